#pragma once
// Shows a list newest first: the rows of a one-column list model in reverse
// order. The rows are mapped by arithmetic, so following the source's changes
// costs nothing beyond passing them on.

#include <QAbstractListModel>

class ReversedRows : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit ReversedRows(QAbstractItemModel *source, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  private:
    // The row shown for source row `row` (and back: the mapping is its own inverse).
    int Mirrored(int row) const;

    QAbstractItemModel *source_;
};
