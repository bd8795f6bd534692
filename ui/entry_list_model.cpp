#include "ui/entry_list_model.h"

#include <utility>

int EntryListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return QString::fromStdString(at(index.row()));
}

void EntryListModel::assign(std::vector<std::string> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void EntryListModel::append(std::string entry) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    entries_.push_back(std::move(entry));
    endInsertRows();
}

void EntryListModel::replace(int row, std::string entry) {
    entries_.at(static_cast<std::size_t>(row)) = std::move(entry);
    emit dataChanged(index(row), index(row));
}

void EntryListModel::remove(int row, int count) {
    if (count <= 0 || row < 0 || row + count > rowCount()) return;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    entries_.erase(entries_.begin() + row, entries_.begin() + row + count);
    endRemoveRows();
}
