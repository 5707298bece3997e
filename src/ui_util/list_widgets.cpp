/*
 * Keeps list boxes in order and reads them by row with linear scans. Insertion counts on the
 * entries already being in order, and both selection readers share one test of what is selected.
 */
#include "ui_util/list_widgets.h"

#include "store/claim_store.h"
#include "store/records.h"

#include <QListWidget>

namespace vx {

void insertSorted(QListWidget* list, const QString& text) {
    int row = list->count();
    for (int i = 0; i < list->count(); ++i) {
        // Strictly less, so the scan runs past equal texts; with nothing greater, row stays at the
        // end.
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
            // takeItem gives up the list's ownership, so the entry is deleted here.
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
    // The current item may be unselected, so both are tested.
    return item && item->isSelected() ? list->row(item) : -1;
}

QString selectedText(const QListWidget* list) {
    const int row = selectedRow(list);
    return row >= 0 ? list->item(row)->text() : QString();
}

} // namespace vx
