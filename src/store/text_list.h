#pragma once
// One list of texts the windows show (the family members, the providers, the
// names of the memorized date ranges): the entries in the order they were
// read from their file and added, and two item models of them for the list
// boxes, one in that order and one sorted (vx::compareListTexts, an entry
// equal to others after them).  Every list box of the list shows one of the
// two models, so a change made here shows in all of them at once; what each
// box has selected is its own.
//
// Only the entries are kept here: writing the list file is left to the
// window that changes it, which changes the list once the file has taken the
// change.

#include <QAbstractListModel>
#include <QObject>
#include <QStringList>

#include <vector>

namespace vx {

class TextList : public QObject {
  public:
    enum class Order { File, Sorted };

    explicit TextList(QObject* parent = nullptr);

    // The model of the entries in this order.
    QAbstractItemModel* model(Order order) const;

    int size() const { return int(texts_.size()); }
    // The entries in file order.
    const QStringList& texts() const { return texts_; }
    // The entries in this order.
    QStringList texts(Order order) const;
    // Entry `row` of this order; the row in file order of it.
    QString text(Order order, int row) const { return texts_.at(fileRow(order, row)); }
    int fileRow(Order order, int row) const;

    // Every entry anew (a read of the list file): the views show the new
    // entries and lose their selection.  Nothing happens when the entries
    // are already these.
    void setTexts(const QStringList& texts);
    // A new last entry, at its sorted place in the sorted order.
    void append(const QString& text);
    // Removes the entry at this row of this order.
    void removeAt(Order order, int row);

  private:
    class OrderModel;

    QStringList texts_;
    // The file rows in sorted order.
    std::vector<int> sorted_;
    OrderModel* file_ = nullptr;
    OrderModel* sortedModel_ = nullptr;
};

} // namespace vx
