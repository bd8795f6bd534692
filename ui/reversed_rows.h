#pragma once
// Shows a list newest first: the source rows in reverse order.

#include <QSortFilterProxyModel>

class ReversedRows : public QSortFilterProxyModel {
  public:
    // Sorted once here; the order follows the source's changes by itself.
    explicit ReversedRows(QAbstractItemModel *source, QObject *parent = nullptr);

  protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
