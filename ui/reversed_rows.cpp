#include "ui/reversed_rows.h"

ReversedRows::ReversedRows(QAbstractItemModel *source, QObject *parent)
    : QSortFilterProxyModel(parent) {
    setSourceModel(source);
    setDynamicSortFilter(true);
    sort(0);
}

bool ReversedRows::lessThan(const QModelIndex &left, const QModelIndex &right) const {
    return left.row() > right.row();
}
