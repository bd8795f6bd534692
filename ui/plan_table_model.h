#pragma once
// The attack plan's table: one row a march, soonest departure first, with the
// columns "Burg", "Ziel", "Truppe", "Laufzeit", "Abmarsch", "Ankunft" and
// "Noch". Texts are made when a view asks for a cell, so a plan of thousands
// of marches costs its views only the rows they show. The troop of a march
// can be changed in its cell.

#include <QAbstractTableModel>
#include <vector>

#include "calc/plan.h"
#include "runtime/datetime.h"
#include "runtime/game_clock.h"
#include "runtime/locale_settings.h"

class PlanTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // plan and locale outlive the model; clock gives the time left and
    // the zone the marches are worked out in.
    PlanTableModel(qor::Plan &plan, const qor::LocaleSettings &locale, qor::GameClock clock,
                   QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The troop's row in the troop table (Qt::EditRole).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Works the plan out afresh after it changed.
    void Refresh();
    // The time left of rows first to last is told anew: only that column.
    void TimeLeftChanged(int first, int last);

    const std::vector<qor::PlannedMarch> &Rows() const { return rows_; }
    // The march in the plan's order that a row shows; -1 for no row.
    int MarchOfRow(int row) const;
    int RowOfMarch(std::size_t march) const;

  signals:
    void planEdited();  // a march was changed in its cell

  private:
    qor::Plan &plan_;
    const qor::LocaleSettings &locale_;
    qor::GameClock clock_;
    std::vector<qor::PlannedMarch> rows_;
};
