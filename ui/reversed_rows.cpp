/*
 * Presents a list bottom up without storing a row: reads go to the source at the mirrored row, and
 * its change signals are passed on with mirrored ranges. Each signal before a change opens what
 * its partner after the change closes, so views see matched begin and end calls. Inserts, removals
 * and data changes under a valid parent are skipped, as the list is flat.
 */
#include "ui/reversed_rows.h"

ReversedRows::ReversedRows(QAbstractItemModel *source, QObject *parent)
    : QAbstractListModel(parent), source_(source) {
    // Rows inserted at source rows first..last of a list of n: shown at
    // n - first .. n - first + (last - first), counted before the change.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex &under, int first, int last) {
                if (under.isValid()) return;
                // With 5 rows, inserting source rows 1..2 opens shown rows 4..5; afterwards, with
                // 7 rows, Mirrored gives the same places.
                const int shownFirst = rowCount() - first;
                beginInsertRows(QModelIndex(), shownFirst, shownFirst + (last - first));
            });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &under) {
        if (!under.isValid()) endInsertRows();
    });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &under, int first, int last) {
                if (under.isValid()) return;
                // Mirroring swaps the ends: of 5 rows, source rows 0..1 are shown at 3..4. The
                // rows are still there, so the old count applies.
                beginRemoveRows(QModelIndex(), Mirrored(last), Mirrored(first));
            });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &under) {
        if (!under.isValid()) endRemoveRows();
    });
    connect(source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight,
                   const QList<int> &roles) {
                if (topLeft.parent().isValid()) return;
                emit dataChanged(index(Mirrored(bottomRight.row())), index(Mirrored(topLeft.row())),
                                 roles);
            });
    // Anything else that reorders the source shows anew.
    const auto reset = [this] { beginResetModel(); };
    const auto shown = [this] { endResetModel(); };
    connect(source, &QAbstractItemModel::modelAboutToBeReset, this, reset);
    connect(source, &QAbstractItemModel::modelReset, this, shown);
    connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this, reset);
    connect(source, &QAbstractItemModel::layoutChanged, this, shown);
    connect(source, &QAbstractItemModel::rowsAboutToBeMoved, this, reset);
    connect(source, &QAbstractItemModel::rowsMoved, this, shown);
}

int ReversedRows::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : source_->rowCount();
}

int ReversedRows::Mirrored(int row) const {
    return rowCount() - 1 - row;
}

QVariant ReversedRows::data(const QModelIndex &index, int role) const {
    // An index that is invalid, out of range or from another model is turned away before its row
    // is mirrored into the source.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
    return source_->data(source_->index(Mirrored(index.row()), 0), role);
}

Qt::ItemFlags ReversedRows::flags(const QModelIndex &index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
    return source_->flags(source_->index(Mirrored(index.row()), 0));
}
