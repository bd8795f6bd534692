/*
 * Shows the worked-out marches of a plan as table rows. WorkOutPlan fills rows_ in the constructor
 * and again in Refresh, while cell texts are made in data with the clock's time at that moment.
 * Each row keeps its march's index in the plan, and edits and lookups go by that index, because a
 * row's number is only its place in the table. An edit in a cell changes the plan, then the rows,
 * and is told last.
 */
#include "ui/plan_table_model.h"

#include <utility>

#include "calc/troops.h"

PlanTableModel::PlanTableModel(qor::Plan &plan, const qor::LocaleSettings &locale,
                               qor::GameClock clock, QObject *parent)
    : QAbstractTableModel(parent), plan_(plan), locale_(locale), clock_(std::move(clock)) {
    rows_ = qor::WorkOutPlan(plan_, clock_.Zone());
}

int PlanTableModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int PlanTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : qor::kPlanColumnCount;
}

QVariant PlanTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const qor::PlannedMarch &march = rows_[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<qor::PlanColumn>(index.column());
    // Editors get the troop's number, not its name: TroopDelegate uses it directly as a row of its
    // chooser.
    if (role == Qt::EditRole && column == qor::PlanColumn::Troop) {
        return plan_.Marches().at(march.index).troop;
    }
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole && role != Qt::ToolTipRole) {
        return {};
    }
    return QString::fromStdString(qor::PlanCellText(plan_, march, column, clock_.Now(), locale_));
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= qor::kPlanColumnCount) return {};
    return QString::fromUtf8(qor::PlanColumnTitle(static_cast<qor::PlanColumn>(section)));
}

Qt::ItemFlags PlanTableModel::flags(const QModelIndex &index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == static_cast<int>(qor::PlanColumn::Troop)) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

bool PlanTableModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !index.isValid() ||
        index.column() != static_cast<int>(qor::PlanColumn::Troop)) {
        return false;
    }
    bool ok = false;
    const int troop = value.toInt(&ok);
    if (!ok || troop < 0 || troop >= qor::kTroopCount) return false;
    // The index is read before Refresh, which replaces rows_ and may put the march in another row.
    plan_.SetTroop(rows_.at(static_cast<std::size_t>(index.row())).index, troop);
    Refresh();
    emit planEdited();
    return true;
}

void PlanTableModel::Refresh() {
    // A reset makes views drop their selection, so whoever wants a march to stay selected has to
    // find it again with RowOfMarch.
    beginResetModel();
    rows_ = qor::WorkOutPlan(plan_, clock_.Zone());
    endResetModel();
}

void PlanTableModel::TimeLeftChanged(int first, int last) {
    // With 3 rows, 0 to 2 passes and 0 to 3 is dropped; an empty table lets no range through.
    if (first < 0 || last < first || last >= rowCount()) return;
    const int column = static_cast<int>(qor::PlanColumn::Left);
    emit dataChanged(index(first, column), index(last, column), {Qt::DisplayRole});
}

int PlanTableModel::MarchOfRow(int row) const {
    if (row < 0 || row >= rowCount()) return -1;
    return static_cast<int>(rows_[static_cast<std::size_t>(row)].index);
}

int PlanTableModel::RowOfMarch(std::size_t march) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (rows_[row].index == march) return static_cast<int>(row);
    }
    return -1;
}
