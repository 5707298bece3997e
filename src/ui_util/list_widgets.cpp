/*
 * Connects a list view to one order of a shared list and keeps its selection sensible when the
 * list is read anew. Rows are plain numbers, with -1 for none, and a missing model counts as an
 * empty list. The free functions at the end serve other item views too.
 */
#include "ui_util/list_widgets.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

namespace vx {

ListBox::ListBox(QWidget* parent) : QListView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void ListBox::showList(TextList& list, TextList::Order order, bool selectFirst) {
    list_ = &list;
    order_ = order;
    selectFirst_ = selectFirst;
    QAbstractItemModel* m = list.model(order);
    setModel(m);
    // Connected after setModel, which gives the view a new selection model, and before the first
    // row is chosen, so that choice is signalled too.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                Q_EMIT currentRowChanged(current.isValid() ? current.row() : -1);
            });
    connect(m, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Noted before clear(), after which no entry is current.
        hadCurrent_ = selectionModel()->currentIndex().isValid();
        // Said before the entries go, as a list box that is emptied says it.
        selectionModel()->clear();
    });
    // Runs after the view's own reset, which setModel connected earlier, so the row set here
    // survives. A box that had a current entry is left with none.
    connect(m, &QAbstractItemModel::modelReset, this, [this] {
        if (selectFirst_ && !hadCurrent_ && count() > 0)
            setCurrentRow(0);
    });
    if (selectFirst && count() > 0)
        setCurrentRow(0);
}

int ListBox::count() const {
    return model() ? model()->rowCount() : 0;
}

int ListBox::currentRow() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void ListBox::setCurrentRow(int row) {
    if (!model())
        return;
    if (row < 0 || row >= count()) {
        selectionModel()->clear();
        return;
    }
    setCurrentIndex(model()->index(row, 0));
}

QString ListBox::text(int row) const {
    return model() ? model()->index(row, 0).data().toString() : QString();
}

QRect ListBox::rowRect(int row) const {
    return model() ? visualRect(model()->index(row, 0)) : QRect();
}

QStringList listTexts(const QAbstractItemView* list) {
    QStringList out;
    const QAbstractItemModel* m = list->model();
    for (int i = 0; m && i < m->rowCount(); ++i)
        out.append(m->index(i, 0).data().toString());
    return out;
}

int selectedRow(const QAbstractItemView* list) {
    const QModelIndex i = list->currentIndex();
    // The current entry need not be selected: a Ctrl+click can deselect it and leave it current.
    return i.isValid() && list->selectionModel()->isSelected(i) ? i.row() : -1;
}

QString selectedText(const QAbstractItemView* list) {
    const int row = selectedRow(list);
    return row >= 0 ? list->model()->index(row, 0).data().toString() : QString();
}

} // namespace vx
