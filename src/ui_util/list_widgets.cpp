#include "ui_util/list_widgets.h"

#include "store/claim_store.h"
#include "store/records.h"

#include <QKeyEvent>
#include <QListWidget>

namespace vx {

namespace {
class ArrowChooses : public QObject {
  public:
    explicit ArrowChooses(QListWidget* list) : QObject(list), list_(list) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != list_ || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            break;
        default:
            return false;
        }
        QListWidgetItem* current = list_->currentItem();
        if (!current || !list_->selectedItems().isEmpty())
            return false;
        list_->setCurrentItem(current, QItemSelectionModel::ClearAndSelect);
        return true;
    }

  private:
    QListWidget* list_;
};
} // namespace

void insertSorted(QListWidget* list, const QString& text) {
    int row = list->count();
    for (int i = 0; i < list->count(); ++i) {
        if (compareListTexts(text, list->item(i)->text()) < 0) {
            row = i;
            break;
        }
    }
    list->insertItem(row, text);
}

bool removeMatching(QListWidget* list, const QString& text) {
    const QString key = trimRight(text);
    for (int i = 0; i < list->count(); ++i) {
        if (trimRight(list->item(i)->text()) == key) {
            delete list->takeItem(i);
            return true;
        }
    }
    return false;
}

QStringList listTexts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

int selectedRow(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

QString selectedText(const QListWidget* list) {
    const int row = selectedRow(list);
    return row >= 0 ? list->item(row)->text() : QString();
}

void chooseWithArrowKeys(QListWidget* list) {
    list->installEventFilter(new ArrowChooses(list));
}

} // namespace vx
