#pragma once
// The program's list boxes: ListBox, a list box that shows one order of a
// shared list (vx::TextList), and helpers for every list box.

#include "store/text_list.h"

#include <QListView>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;

namespace vx {

// A list box showing one order of a TextList.  Many boxes show the same list;
// each keeps its own selection.  Entries are chosen, never edited.
class ListBox : public QListView {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent = nullptr);

    // Shows this order of the list from now on.  With selectFirst, entry 0
    // becomes the selected entry, as a click would select it, now and
    // whenever the list is read anew while the box has no selected entry.
    void showList(TextList& list, TextList::Order order, bool selectFirst);
    TextList* textList() const { return list_; }
    TextList::Order order() const { return order_; }

    int count() const;
    // The current entry (-1: none); setting it selects it, -1 clears the
    // selection.
    int currentRow() const;
    void setCurrentRow(int row);
    QString text(int row) const;
    // Where entry `row` is shown, in the viewport.
    QRect rowRect(int row) const;

  Q_SIGNALS:
    // The current entry changed, also when the entry was removed or the list
    // read anew (-1: none).
    void currentRowChanged(int row);

  private:
    QPointer<TextList> list_;
    TextList::Order order_ = TextList::Order::File;
    bool selectFirst_ = false;
    bool hadCurrent_ = false;
};

// The texts of the entries, in the order shown.
QStringList listTexts(const QAbstractItemView* list);
// The row of the selected entry, -1 when none is selected.
int selectedRow(const QAbstractItemView* list);
// The text of the selected entry, empty when none is selected.
QString selectedText(const QAbstractItemView* list);

} // namespace vx
