/*
 * Reads the plan file into a parsed baseline and later saves an edited copy of it, so sections the
 * plan does not own survive. Open must come first because it fills that baseline and the clock;
 * SetClock must precede Save, which writes only when copy and baseline differ.
 */
#include "storage/plan_store.h"

#include <string_view>
#include <utility>

#include "runtime/failure.h"
#include "storage/safe_save.h"
#include "storage/save_messages.h"

namespace qor {

namespace {

struct WholeText : ContentReader {
    void Feed(std::string_view piece) override { text.append(piece); }
    std::string text;
};

}  // namespace

std::string UnreadablePlanMessage(const std::string &path, const std::string &cause) {
    return "Die Datei " + Quoted(path) + " enthält keinen lesbaren Angriffsplan (" + cause +
           "). Sie bleibt, wie sie ist; der Plan beginnt leer";
}

// path_ is initialised before session_, so it copies the name before the move empties it.
PlanStore::PlanStore(std::string path) : path_(path), session_(std::move(path), kPlanWords) {}

OpenedPlan PlanStore::Open() {
    WholeText bytes;
    FileOpening opening = session_.Open(bytes);
    OpenedPlan opened;
    opened.notices = std::move(opening.notices);
    opened.failure = std::move(opening.failure);
    if (!opened.failure.empty()) return opened;
    try {
        read_ = ParsePlanFile(bytes.text);
    } catch (const Failure &failure) {
        unreadable_ = true;
        opened.failure = UnreadablePlanMessage(path_, failure.what());
        return opened;
    }
    opened.marches = read_.marches;
    opened.spacing = read_.spacing;
    opened.clock = read_.clock;
    clock_ = read_.clock;
    return opened;
}

std::string PlanStore::Save(const Plan &plan) {
    // After a failed parse read_ still has its defaults, so an untouched empty plan compares equal
    // below and the unreadable file is not replaced.
    PlanFileContent content = unreadable_ ? PlanFileContent{} : read_;
    content.marches = plan.Marches();
    content.spacing = plan.Spacing();
    content.clock = clock_;
    if (content == read_) return "";  // unchanged, or still empty
    std::string kept;
    // Must precede the session's save, which writes to the same path.
    if (unreadable_) kept = KeepUnreadFile(path_, kPlanWords);
    const std::string notice =
        session_.Save([&] { return FormatPlanFile(content); }, [&] { return !(content == read_); });
    if (!kept.empty()) return UnreadVersionKeptNotice(path_, kept, kPlanWords);
    return notice;
}

void PlanStore::SetClock(const ClockSetting &clock) {
    // A clock read at the start is stored even when set back to the default, so its section stays.
    if (!read_.clock && clock == ClockSetting{}) {
        clock_.reset();
    } else {
        clock_ = clock;
    }
}

}  // namespace qor
