#include "storage/plan_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/save_messages.h"
#include "storage/tests/settings_file_fixture.h"

// The attack plan's file beside qor.ini: read at the start, written at the
// close, what is not the plan's kept, a file that is no plan kept as it is.

namespace qor {
namespace {

using namespace settings_file_test;

constexpr DateTime kTen = 46371.0 + 10.0 / 24.0;  // 15.12.2026 10:00:00

class PlanStoreTest : public SettingsFileTest {
  protected:
    void SetUp() override {
        SettingsFileTest::SetUp();
        planPath_ = (dir_ / "qor-plan.ini").string();
        plan_.Assign(
            {{"512:388:Nordburg:3:0:1", 530, 377, 14, kTen}, {"1:2:B|x:0:0:0", -5, 0, 0, kTen}}, 2);
    }
    std::string planPath_;
    Plan plan_;
};

const std::string kPlanBytes =
    "[Plan]\r\nAbstand=2\r\n"
    "Marsch1=530|377|14|2026-12-15 10:00:00|512:388:Nordburg:3:0:1\r\n"
    "Marsch2=-5|0|0|2026-12-15 10:00:00|1:2:B|x:0:0:0\r\n";

TEST_F(PlanStoreTest, WrittenAtTheCloseAndReadAtTheNextStart) {
    {
        PlanStore store(planPath_);
        const OpenedPlan opened = store.Open();
        EXPECT_EQ(opened.failure, "");
        EXPECT_EQ(opened.notices, std::vector<std::string>{});
        EXPECT_TRUE(opened.marches.empty());
        EXPECT_EQ(store.Save(plan_), "");
    }
    EXPECT_EQ(ReadBytes(planPath_), kPlanBytes);
    EXPECT_EQ(Names(), std::vector<std::string>{"qor-plan.ini"});  // qor.ini is not touched
    PlanStore again(planPath_);
    const OpenedPlan opened = again.Open();
    EXPECT_EQ(opened.marches, plan_.Marches());
    EXPECT_EQ(opened.spacing, 2);
}

TEST_F(PlanStoreTest, NothingIsWrittenWhileThePlanIsWhatTheStartRead) {
    {
        PlanStore store(planPath_);
        store.Open();
        EXPECT_EQ(store.Save(Plan{}), "");
    }
    EXPECT_EQ(Names(), std::vector<std::string>{});  // no file made for an empty plan
    WriteBytes(planPath_, "[Plan]\nAbstand=2\nMarsch1=1|2|3|2026-12-15 10:00:00|x\n");
    PlanStore store(planPath_);
    const OpenedPlan opened = store.Open();
    Plan same;
    same.Assign(opened.marches, opened.spacing);
    EXPECT_EQ(store.Save(same), "");
    EXPECT_EQ(ReadBytes(planPath_), "[Plan]\nAbstand=2\nMarsch1=1|2|3|2026-12-15 10:00:00|x\n");
}

// A later version's sections and keys survive a save of this one; the
// clock's section is read and written back.
TEST_F(PlanStoreTest, WhatIsNotThePlansIsWrittenBack) {
    WriteBytes(planPath_,
               "[Uhr]\nVersatz=-3\nZone=Europe/Berlin\n[Neu]\nA=1\n[Plan]\nAbstand=0\nFarbe=rot\n");
    PlanStore store(planPath_);
    EXPECT_EQ(store.Open().clock, (ClockSetting{-3000, "Europe/Berlin"}));
    EXPECT_EQ(store.Save(plan_), "");
    EXPECT_EQ(ReadBytes(planPath_), kPlanBytes +
                                        "Farbe=rot\r\n[Neu]\r\nA=1\r\n"
                                        "[Uhr]\r\nVersatz=-3\r\nZone=Europe/Berlin\r\n");
}

// The game clock is kept in [Uhr]: a change of the clock alone is saved;
// the clock as it is by default adds no [Uhr] to a file without one, and no
// file where there was none.
TEST_F(PlanStoreTest, TheGameClockIsKept) {
    {
        PlanStore store(planPath_);
        store.Open();
        store.SetClock({});
        EXPECT_EQ(store.Save(Plan{}), "");
    }
    EXPECT_EQ(Names(), std::vector<std::string>{});
    {
        PlanStore store(planPath_);
        store.Open();
        store.SetClock({1500, "Australia/Sydney"});
        EXPECT_EQ(store.Save(Plan{}), "");
    }
    EXPECT_EQ(ReadBytes(planPath_),
              "[Plan]\r\nAbstand=0\r\n[Uhr]\r\nVersatz=1.5\r\nZone=Australia/Sydney\r\n");
    {
        PlanStore store(planPath_);
        EXPECT_EQ(store.Open().clock, (ClockSetting{1500, "Australia/Sydney"}));
        store.SetClock({});  // back to the system's clock: written as such
        EXPECT_EQ(store.Save(Plan{}), "");
    }
    EXPECT_EQ(ReadBytes(planPath_),
              "[Plan]\r\nAbstand=0\r\n[Uhr]\r\nVersatz=0\r\nZone=Systemzeit\r\n");
    WriteBytes(planPath_, "[Plan]\nAbstand=0\n");
    PlanStore store(planPath_);
    EXPECT_EQ(store.Open().clock, std::nullopt);
    store.SetClock({});
    EXPECT_EQ(store.Save(Plan{}), "");
    EXPECT_EQ(ReadBytes(planPath_), "[Plan]\nAbstand=0\n");
}

// A file that is no plan is said and kept: untouched while the plan stays
// empty, kept under a new name before a plan replaces it.
TEST_F(PlanStoreTest, AFileThatIsNoPlanIsKept) {
    const std::string bad = "[Plan]\nMarsch1=1|2|99|2026-12-15 10:00:00|x\n[Uhr]\nZone=UTC\n";
    WriteBytes(planPath_, bad);
    {
        PlanStore store(planPath_);
        const OpenedPlan opened = store.Open();
        EXPECT_EQ(opened.failure,
                  "Die Datei \u201E" + planPath_ +
                      "\u201C enthält keinen lesbaren Angriffsplan (Zeile 2: Die Truppe "
                      "\u201E99\u201C ist keine Zahl von 0 bis 14). Sie bleibt, wie sie ist; der "
                      "Plan beginnt leer");
        EXPECT_TRUE(opened.marches.empty());
        EXPECT_EQ(store.Save(Plan{}), "");
    }
    EXPECT_EQ(ReadBytes(planPath_), bad);
    EXPECT_EQ(Names(), std::vector<std::string>{"qor-plan.ini"});

    PlanStore store(planPath_);
    store.Open();
    const std::string notice = store.Save(plan_);
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
    const std::string kept = (dir_ / names[1]).string();
    EXPECT_EQ(names[1].substr(0, 13), "qor-plan.ini.");
    EXPECT_EQ(ReadBytes(kept), bad);
    EXPECT_EQ(ReadBytes(planPath_), kPlanBytes);
    EXPECT_EQ(notice, UnreadVersionKeptNotice(planPath_, kept, kPlanWords));
}

// Another window saved the plan meanwhile: its version is kept beside it.
TEST_F(PlanStoreTest, AnotherWritersVersionIsKept) {
    WriteBytes(planPath_, "[Plan]\nAbstand=1\n");
    PlanStore store(planPath_);
    store.Open();
    WriteBytes(dir_ / "other", "[Plan]\nAbstand=5\n");
    fs::rename(dir_ / "other", planPath_);
    const std::string notice = store.Save(plan_);
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 2u) << testing::PrintToString(names);
    const std::string kept = (dir_ / names[1]).string();
    EXPECT_EQ(ReadBytes(kept), "[Plan]\nAbstand=5\n");
    EXPECT_EQ(notice, OtherVersionKeptNotice(planPath_, kept, kPlanWords));
    EXPECT_EQ(ReadBytes(planPath_), kPlanBytes);
}

}  // namespace
}  // namespace qor
