/*
 * Serves rows of a UTF-8 entry list to Qt views, converting text only on request. Reads go through
 * at(), which checks the range; data() then shortens shown and spoken text with StartOf and
 * converts the whole entry for editing. Changes to the number of rows happen between Qt's begin
 * and end calls, so that attached views stay in step.
 */
#include "ui/entry_list_model.h"

#include <algorithm>
#include <string>
#include <utility>

#include "runtime/failure.h"

namespace {

// The first kShownCharacters characters of a UTF-8 text, converting no more
// of it than that takes, never half a character.
QString StartOf(std::string_view text) {
    constexpr qsizetype kShown = EntryListModel::kShownCharacters;
    // A character takes at most 4 bytes in UTF-8 and 2 code units in a QString.
    std::size_t bytes = std::min(text.size(), static_cast<std::size_t>(4 * kShown));
    // Steps back while the first byte left out continues a character: if a 3-byte one starts at
    // 3999, the cut moves from 4000 to 3999 and drops it whole.
    while (bytes < text.size() && bytes > 0 &&
           (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) {
        --bytes;
    }
    QString start = QString::fromUtf8(text.data(), static_cast<qsizetype>(bytes));
    if (start.size() > kShown) {
        qsizetype length = kShown;
        // A surrogate pair across the limit is left out whole, giving 999 code units.
        if (start.at(length - 1).isHighSurrogate()) --length;
        start.truncate(length);
    }
    return start;
}

}  // namespace

int EntryListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
}

QVariant EntryListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const std::string_view entry = at(index.row());
    switch (role) {
        case Qt::AccessibleTextRole:
            // The temporary string from spoken_ lives until StartOf has copied from it.
            return spoken_ != nullptr ? QVariant(StartOf(spoken_(entry))) : QVariant();
        case Qt::DisplayRole:
            return StartOf(entry);
        case Qt::EditRole:
            return QString::fromUtf8(entry.data(), static_cast<qsizetype>(entry.size()));
        default:
            return {};
    }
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
    // The count before the insertion is the new entry's row.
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
    // Qt expects the last row inclusive: removing 3 from row 2 announces 2 to 4.
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    entries_.erase(static_cast<std::size_t>(row), static_cast<std::size_t>(count));
    endRemoveRows();
}
