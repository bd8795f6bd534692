#include "ui/entry_list_model.h"

#include <string>
#include <utility>

#include "runtime/failure.h"

int EntryListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::string_view entry = at(index.row());
    if (role == Qt::AccessibleTextRole && spoken_ != nullptr) {
        return QString::fromStdString(spoken_(entry));
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
}

std::string_view EntryListModel::at(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= entries_.size()) {
        throw qor::Failure("Listenindex überschreitet das Maximum (" + std::to_string(row) + ")");
    }
    return entries_[static_cast<std::size_t>(row)];
}

void EntryListModel::assign(qor::EntryList entries) {
    beginResetModel();
    entries_ = std::move(entries);
    endResetModel();
}

void EntryListModel::append(std::string_view entry) {
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    entries_.push_back(entry);
    endInsertRows();
}

void EntryListModel::replace(int row, std::string_view entry) {
    at(row);  // fails for a row outside the list
    entries_.replace(static_cast<std::size_t>(row), entry);
    emit dataChanged(index(row), index(row));
}

void EntryListModel::remove(int row, int count) {
    if (count <= 0 || row < 0 || row + count > rowCount()) return;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    entries_.erase(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    endRemoveRows();
}
