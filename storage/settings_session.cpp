#include "storage/settings_session.h"

#include <exception>
#include <utility>

#include "runtime/failure.h"
#include "runtime/save_guard.h"

namespace qor {

namespace {

// The message of any exception, as the failure display shows it.
template <class Action>
std::string FailureOf(Action action) {
    try {
        action();
    } catch (const std::exception &failure) {
        return failure.what();
    } catch (...) {
        return "Unbekannter Fehler";
    }
    return "";
}

}  // namespace

SettingsSession::SettingsSession(std::string path) : path_(std::move(path)) {}

SettingsSession::~SettingsSession() = default;

OpenedSettings SettingsSession::Open() {
    OpenedSettings opened;
    // A write in place that was cut short is undone before the file is read.
    std::string notice;
    const std::string recovery = FailureOf([&] { notice = RecoverInPlaceWrite(path_); });
    if (!notice.empty()) opened.notices.push_back(notice);
    const std::string failure = FailureOf(
        [&] { opened.existed = LoadSettings(path_, opened.castles, opened.targets, &seen_); });
    if (!failure.empty() || !recovery.empty()) {
        loadFailed_ = true;
        opened.failure = PartlyReadMessage(path_, failure.empty() ? recovery : failure);
        readCastles_ = opened.castles;
        readTargets_ = opened.targets;
    }
    // Another window on the same file is worth a word.
    useMark_ = std::make_unique<UseMark>(path_);
    if (useMark_->shared()) opened.notices.push_back(SharedFileWarning(path_));
    return opened;
}

std::string SettingsSession::Save(const EntryList &castles, const EntryList &targets) {
    std::string kept;
    {
        const SaveGuard saving;  // an end signal now waits until the file is written
        if (loadFailed_) return SaveAfterFailedLoad(castles, targets);
        try {
            kept = SaveSettings(path_, castles, targets, &seen_);
        } catch (const SaveFailure &failure) {
            throw Failure(ClosingFailureMessage(path_, failure));
        }
    }
    return kept.empty() ? std::string() : OtherVersionKeptNotice(path_, kept);
}

// The file could not be read whole: it is written only when the lists were
// changed, and kept under a new name before.
std::string SettingsSession::SaveAfterFailedLoad(const EntryList &castles,
                                                 const EntryList &targets) {
    if (castles == readCastles_ && targets == readTargets_) return "";
    const std::string copy = KeepUnreadFile(path_);
    try {
        SaveSettings(path_, castles, targets);
    } catch (const SaveFailure &failure) {
        throw Failure(ClosingFailureMessage(path_, failure, copy));
    }
    return copy.empty() ? std::string() : UnreadVersionKeptNotice(path_, copy);
}

}  // namespace qor
