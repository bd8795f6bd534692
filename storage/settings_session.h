#pragma once
// The settings file in the life of one window: read once at the start,
// written once at the end, with what the start saw kept in between; qor.ini
// through the program's FileSession (storage/file_session.h).

#include <string>
#include <vector>

#include "places/entry_list.h"
#include "storage/file_session.h"
#include "storage/settings_file.h"

namespace qor {

// What the start read, and what the window is to show about it.
struct OpenedSettings {
    EntryList castles;
    EntryList targets;
    bool existed = false;  // whether there was a file
    // The load failed: the message to show. The lists hold what was read
    // before the failure.
    std::string failure;
    // Notices to show once the window shows (another window uses the file,
    // the file was put back after a write that was cut short).
    std::vector<std::string> notices;
};

class SettingsSession {
  public:
    explicit SettingsSession(std::string path = kSettingsFileName);
    ~SettingsSession();
    SettingsSession(const SettingsSession &) = delete;
    SettingsSession &operator=(const SettingsSession &) = delete;

    // Reads the file; never raises. Called once, at the start.
    OpenedSettings Open();
    // Writes the lists to the file; returns a notice to show, "" for none. A
    // failure raises a Failure whose message says what became of the lists
    // and names every copy made. After a failed start nothing is written
    // unless the lists differ from what it read; then the file is first kept
    // under a new name. Called once, at the end; an end signal waits until it
    // is done.
    std::string Save(const EntryList &castles, const EntryList &targets);

    // Keeps the lists in the temporary folder after a failed save at the
    // program's end; the copy's name, "" when the save kept them there
    // already. Raises a FileError.
    std::string KeepEmergencyCopy(const EntryList &castles, const EntryList &targets);

  private:
    FileSession file_;
    EntryList readCastles_;  // after a failed start: the lists it gave
    EntryList readTargets_;
};

}  // namespace qor
