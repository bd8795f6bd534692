// Figures for the plain layers: one full calculation, and loading and saving a
// settings file of many castles.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "calc/march.h"
#include "calc/plan.h"
#include "places/castle_entry.h"
#include "storage/settings_file.h"

namespace {

// Feeds the calculation fixed inputs and keeps its output in memory, so no window takes part in
// the timing. A field missing from the map makes at() throw, so a field the calculation newly
// reads needs an entry here.
class BenchPage : public qor::MarchPage {
  public:
    std::map<qor::MarchField, std::string> fields{
        {qor::MarchField::StartX, "512"},  {qor::MarchField::StartY, "388"},
        {qor::MarchField::TargetX, "530"}, {qor::MarchField::TargetY, "377"},
        {qor::MarchField::Horses, "3"},    {qor::MarchField::Foot, "13"},
        {qor::MarchField::Wheels, "1"}};
    std::vector<std::string> report, targets;

    std::string FieldText(qor::MarchField field) const override { return fields.at(field); }
    bool TroopTicked(int row) const override { return row == 0 || row == 8 || row == 11; }
    void ClearReport() override { report.clear(); }
    void AppendReportLine(const std::string &line) override { report.push_back(line); }
    void ShowResult(const std::string &) override {}
    // Replaces the list by the one target, so it does not grow while the page is reused from round
    // to round.
    void RecordTarget(const std::string &target) override { targets.assign(1, target); }
    void ShowNotice(const std::string &) override {}
    // A fixed time instead of the clock: each round gets the same input, 0.75 before the 46372.25
    // that the benchmark passes.
    qor::DateTime Now() override { return 46371.5; }
};

// Mode an_um.
void BM_CalculateMarch(benchmark::State &state) {
    BenchPage page;
    qor::LocaleSettings locale;
    for (auto _ : state) {
        // Set afresh in each round, so whatever the call leaves in it does not become the next
        // round's input.
        qor::DateTime value = 46372.25;
        benchmark::DoNotOptimize(
            qor::CalculateMarch(page, qor::MarchMode::ArriveAt, value, locale));
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_CalculateMarch);

void BM_LoadAndSaveSettings(benchmark::State &state) {
    const auto count = static_cast<int>(state.range(0));
    // mkdtemp overwrites the six X in place, so this must be a writable array and not a pointer to
    // a literal.
    char dirTemplate[] = "/tmp/qor-bench-XXXXXX";
    const std::filesystem::path dir = mkdtemp(dirTemplate);
    const std::string path = (dir / "qor.ini").string();
    qor::EntryList castles, targets;
    for (int i = 0; i < count; ++i) {
        // Remainder and quotient give each castle its own pair of coordinates: i = 12345 becomes
        // 345 and 12.
        castles.push_back(qor::MakeCastleEntry(std::to_string(i % 1000), std::to_string(i / 1000),
                                               "Burg Nr. " + std::to_string(i) + " Südwacht", "3",
                                               "10", "1"));
    }
    for (int i = 0; i < 10; ++i) targets.push_back(std::to_string(i) + ":" + std::to_string(i));
    // Saved once before the timed loop, so the first load already finds a full file.
    qor::SaveSettings(path, castles, targets);

    for (auto _ : state) {
        // Declared inside the loop, so each load starts with empty lists; building and freeing
        // them is part of the time.
        qor::EntryList loadedCastles, loadedTargets;
        qor::LoadSettings(path, loadedCastles, loadedTargets);
        qor::SaveSettings(path, loadedCastles, loadedTargets);
    }
    // Counts castles only; the ten targets are loaded and saved as well but do not enter the rate.
    state.SetItemsProcessed(state.iterations() * count);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadAndSaveSettings)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One line of 10 MB followed by 100,000 short entries.
void BM_ParseHugeInput(benchmark::State &state) {
    std::string bytes = "01=" + std::string(10'000'000, 'x') + "\r\n";
    // Starts at 2 because the long line has taken 01; the lines read "2=e2", "3=e3" and so on.
    for (int i = 2; i <= 100'000; ++i)
        bytes += std::to_string(i) + "=e" + std::to_string(i) + "\r\n";
    for (auto _ : state) {
        qor::EntryList castles, targets;
        qor::ParseSettings(bytes, castles, targets);
        // Using a result of the parsing keeps the optimizer from dropping the work.
        benchmark::DoNotOptimize(castles.textSize());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseHugeInput)->Unit(benchmark::kMillisecond);

// The attack plan: "Alle Burgen" for count castles, every departure worked
// out and sorted, as the window does when it is filled.
qor::EntryList PlanCastles(int count) {
    // Castle 1234 gets the coordinates 234 and 1, so no two castles share a place.
    qor::EntryList castles;
    for (int i = 0; i < count; ++i) {
        castles.push_back(qor::MakeCastleEntry(std::to_string(i % 1000), std::to_string(i / 1000),
                                               "Burg Nr. " + std::to_string(i), "3", "10", "1"));
    }
    return castles;
}

// The plan is worked out in a zone with summer time, as a player's is.
const qor::SharedZone kPlanZone = qor::RuleZone("CET-1CEST,M3.5.0,M10.5.0/3");

void BM_FillAndWorkOutPlan(benchmark::State &state) {
    const qor::EntryList castles = PlanCastles(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new plan in each round, so filling it from empty is timed together with the working
        // out. The castles and the zone are made beforehand and stay out of the figure.
        qor::Plan plan;
        plan.Fill(castles, 500, 500, 0, 46372.25);
        benchmark::DoNotOptimize(qor::WorkOutPlan(plan, *kPlanZone));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillAndWorkOutPlan)->Arg(10000)->Unit(benchmark::kMillisecond);

// The texts of one screen of the table: 30 rows of seven cells.
void BM_PlanScreenOfTexts(benchmark::State &state) {
    qor::Plan plan;
    plan.Fill(PlanCastles(10000), 500, 500, 0, 46372.25);
    // Filling and working out happen once, before the loop; only the making of the texts is timed.
    const std::vector<qor::PlannedMarch> rows = qor::WorkOutPlan(plan, *kPlanZone);
    const qor::LocaleSettings locale;
    const qor::ZonedTime now = qor::ResolveLocal(*kPlanZone, 46371.5);
    for (auto _ : state) {
        // The rows are indexed without a check, so the plan must yield at least 30 of them; keep
        // the castle count well above that.
        for (int row = 0; row < 30; ++row) {
            // The cast relies on the columns being numbered from 0 without gaps up to the count.
            // With seven columns, one round makes 30 * 7 = 210 texts.
            for (int column = 0; column < qor::kPlanColumnCount; ++column) {
                benchmark::DoNotOptimize(
                    qor::PlanCellText(plan, rows[static_cast<std::size_t>(row)],
                                      static_cast<qor::PlanColumn>(column), now, locale));
            }
        }
    }
}
BENCHMARK(BM_PlanScreenOfTexts)->Unit(benchmark::kMicrosecond);

}  // namespace
