#include "places/settings_session.h"

#include <exception>
#include <utility>

#include "runtime/failure.h"
#include "runtime/save_guard.h"

namespace qor {

SettingsSession::SettingsSession(std::string path) : path_(std::move(path)) {}

SettingsSession::~SettingsSession() = default;

OpenedSettings SettingsSession::Open() {
    OpenedSettings opened;
    try {
        opened.existed = LoadSettings(path_, opened.castles, opened.targets, &seen_);
    } catch (const std::exception &failure) {
        loadFailed_ = true;
        opened.failure = failure.what();
    } catch (...) {
        loadFailed_ = true;
        opened.failure = "Unbekannter Fehler";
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
        // An unreadable file is kept before it is replaced; without the copy nothing is saved.
        if (loadFailed_) BackupSettings(path_);
        kept = SaveSettings(path_, castles, targets, &seen_);
    }
    return kept.empty() ? std::string() : OtherVersionKeptNotice(path_, kept);
}

}  // namespace qor
