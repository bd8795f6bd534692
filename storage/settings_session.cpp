/*
 * Ties the castle and target lists to the general file session. On Open the session feeds the
 * file's pieces to a reader that fills both lists; Save and KeepEmergencyCopy hand it the
 * formatting as a callback. Open must come before Save, because it may leave behind the lists that
 * Save compares with.
 */
#include "storage/settings_session.h"

#include <cstdint>
#include <string_view>
#include <utility>

namespace qor {

namespace {

// qor.ini's bytes into the two lists, as they are read.
class ListsReader : public ContentReader {
  public:
    ListsReader(EntryList &castles, EntryList &targets)
        : castles_(castles), reader_(castles, targets) {}
    // The size is used for the castles alone; nothing is reserved here for the targets.
    void Size(std::uint64_t size) override { ReserveForFile(castles_, size); }
    void Feed(std::string_view piece) override { reader_.Feed(piece); }
    void Finish() override { reader_.Finish(); }

  private:
    EntryList &castles_;
    SettingsReader reader_;
};

}  // namespace

SettingsSession::SettingsSession(std::string path) : file_(std::move(path), kListsWords) {}

SettingsSession::~SettingsSession() = default;

OpenedSettings SettingsSession::Open() {
    OpenedSettings opened;
    ListsReader reader(opened.castles, opened.targets);
    FileOpening opening = file_.Open(reader);
    opened.existed = opening.existed;
    opened.failure = std::move(opening.failure);
    opened.notices = std::move(opening.notices);
    // Without a failed load both members stay empty.
    if (file_.loadFailed()) {
        readCastles_ = opened.castles;
        readTargets_ = opened.targets;
    }
    return opened;
}

std::string SettingsSession::Save(const EntryList &castles, const EntryList &targets) {
    // The callbacks refer to the caller's lists, so they are good only during this call. A
    // difference in either list makes the second one true.
    return file_.Save([&] { return FormatSettings(castles, targets); },
                      [&] { return !(castles == readCastles_ && targets == readTargets_); });
}

std::string SettingsSession::KeepEmergencyCopy(const EntryList &castles, const EntryList &targets) {
    return file_.KeepEmergencyCopy([&] { return FormatSettings(castles, targets); });
}

}  // namespace qor
