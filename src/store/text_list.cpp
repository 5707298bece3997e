/*
 * Keeps one list of texts and serves it to views in two orders without a second copy: texts_ holds
 * the entries in file order, and sorted_ holds their row numbers in sorted order. Both OrderModel
 * objects read straight from these two members through fileRow(), so each change has to be wrapped
 * in the begin and end calls of the model it touches. append() changes the file order first and
 * removeAt() the sorted order first, so that sorted_ names only rows that exist whenever a view is
 * told of a change.
 */
#include "store/text_list.h"

#include "store/claim_store.h"
#include "store/records.h"

#include <algorithm>

namespace vx {

// One order of the entries, read-only: the list boxes select from it and
// never edit it.
class TextList::OrderModel : public QAbstractListModel {
  public:
    // The const_cast only serves to make the list the Qt parent, which deletes the model; the
    // model itself reads through the const reference.
    OrderModel(const TextList& list, Order order)
        : QAbstractListModel(const_cast<TextList*>(&list)), list_(list), order_(order) {}

    // Each order counts its own rows: during a change one order has taken
    // it and the other not yet.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        if (parent.isValid())
            return 0;
        return order_ == Order::File ? int(list_.texts_.size()) : int(list_.sorted_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const QString& text = list_.texts_.at(list_.fileRow(order_, index.row()));
        if (role == Qt::DisplayRole)
            return text;
        // A screen reader reads the entry without the blanks that fill it up
        // to its record's width.
        if (role == Qt::AccessibleTextRole) {
            qsizetype end = text.size();
            while (end > 0 && text[end - 1].isSpace())
                --end;
            return text.left(end);
        }
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    using QAbstractListModel::beginInsertRows;
    using QAbstractListModel::beginRemoveRows;
    using QAbstractListModel::beginResetModel;
    using QAbstractListModel::endInsertRows;
    using QAbstractListModel::endRemoveRows;
    using QAbstractListModel::endResetModel;

  private:
    const TextList& list_;
    Order order_;
};

TextList::TextList(QObject* parent) : QObject(parent) {
    file_ = new OrderModel(*this, Order::File);
    sortedModel_ = new OrderModel(*this, Order::Sorted);
}

QAbstractItemModel* TextList::model(Order order) const {
    return order == Order::File ? file_ : sortedModel_;
}

int TextList::fileRow(Order order, int row) const {
    return order == Order::File ? row : sorted_.at(size_t(row));
}

QStringList TextList::texts(Order order) const {
    if (order == Order::File)
        return texts_;
    QStringList out;
    out.reserve(texts_.size());
    for (int r : sorted_)
        out.append(texts_.at(r));
    return out;
}

void TextList::setTexts(const QStringList& texts) {
    if (texts == texts_)
        return;
    // Both models are reset together, since both read texts_ and the old sorted_ may point past
    // the end of the new list.
    file_->beginResetModel();
    sortedModel_->beginResetModel();
    texts_ = texts;
    // The sort of the list files (sortedListTexts): equal entries keep their
    // file order.
    std::vector<QByteArray> keys;
    keys.reserve(size_t(texts_.size()));
    for (const QString& t : texts_)
        keys.push_back(toCp1252(t));
    sorted_.resize(keys.size());
    for (size_t i = 0; i < sorted_.size(); ++i)
        sorted_[i] = int(i);
    // The row numbers are sorted, not the texts: for B, A, C the result is 1, 0, 2.
    std::stable_sort(sorted_.begin(), sorted_.end(), [&](int a, int b) {
        return compareTextKeys(keys[size_t(a)], keys[size_t(b)]) < 0;
    });
    sortedModel_->endResetModel();
    file_->endResetModel();
}

void TextList::append(const QString& text) {
    // The row the new entry gets in texts_, taken before it is added; it is also the number put
    // into sorted_.
    const int row = size();
    file_->beginInsertRows(QModelIndex(), row, row);
    texts_.append(text);
    file_->endInsertRows();
    // After the entries equal to it.
    const QByteArray key = toCp1252(text);
    const auto at =
        std::upper_bound(sorted_.begin(), sorted_.end(), key, [this](const QByteArray& k, int r) {
            return compareTextKeys(k, toCp1252(texts_.at(r))) < 0;
        });
    const int sortedRow = int(at - sorted_.begin());
    sortedModel_->beginInsertRows(QModelIndex(), sortedRow, sortedRow);
    sorted_.insert(at, row);
    sortedModel_->endInsertRows();
}

void TextList::removeAt(Order order, int row) {
    if (row < 0 || row >= size())
        return;
    const int fileRowToGo = fileRow(order, row);
    // Looked up by file row, since a row given in file order does not tell its sorted place.
    const auto at = std::find(sorted_.begin(), sorted_.end(), fileRowToGo);
    const int sortedRow = int(at - sorted_.begin());
    sortedModel_->beginRemoveRows(QModelIndex(), sortedRow, sortedRow);
    sorted_.erase(at);
    sortedModel_->endRemoveRows();
    file_->beginRemoveRows(QModelIndex(), fileRowToGo, fileRowToGo);
    texts_.removeAt(fileRowToGo);
    // Rows after the removed one have moved up by one. With sorted_ 2, 0, 1 and file row 0
    // removed, 2, 1 is left and becomes 1, 0.
    for (int& r : sorted_)
        if (r > fileRowToGo)
            --r;
    file_->endRemoveRows();
}

} // namespace vx
