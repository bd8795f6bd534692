#pragma once
// The settings file "qor.ini": castle entries and recent targets, Windows-1252,
// lines ending in CR LF. Its format (the two sections, read and written), and
// its load and save by the program's safe save (storage/safe_save.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "places/entry_list.h"
#include "storage/safe_save.h"
#include "storage/whole_read.h"

namespace qor {

inline constexpr const char *kSettingsFileName = "qor.ini";

// Parses the file's bytes as they come, in pieces cut anywhere (a line may
// span pieces), appending the entries to two lists (texts converted to UTF-8):
// the same entries as from all bytes at once.
class SettingsReader {
  public:
    SettingsReader(EntryList &castles, EntryList &targets) : castles_(castles), targets_(targets) {}
    void Feed(std::string_view piece);
    // The end of the bytes: takes a last line without a line feed.
    void Finish();

  private:
    void Line(std::string_view line);

    EntryList &castles_;
    EntryList &targets_;
    bool inRecent_ = false;
    bool ended_ = false;     // after the end-of-file mark
    std::string partLine_;   // the start of a line that a piece ended in
    std::string withoutCr_;  // a line without its stray CRs
};

// Parses all of the file's bytes at once, appending to two lists.
void ParseSettings(std::string_view bytes, EntryList &castles, EntryList &targets);

// The file's bytes for the two lists (UTF-8 texts in, Windows-1252 out).
std::string FormatSettings(const EntryList &castles, const EntryList &targets);

// Makes room in castles for the entries of a file of size bytes (their text
// is about as long as the file).
void ReserveForFile(EntryList &castles, std::uint64_t size);

// What a load saw of the file (see FileSeen).
using SettingsSeen = FileSeen;

// Reads the file at path. Returns false when there is no such file (a
// directory of that name counts as none). Only a regular file is read, and no
// further than the size it had when opened; anything else at that name (a
// pipe, a device) fails at once. The entries are appended to the two lists
// while the file is read piece by piece, so the whole file is never held at
// once. A file that cannot be opened or read raises a Failure with the German
// input/output message, after the lists have received the whole lines read
// before. A load that succeeds fills seen.
bool LoadSettings(const std::string &path, EntryList &castles, EntryList &targets,
                  SettingsSeen *seen = nullptr);

// Saves the two lists to the file at path by SaveFile (storage/safe_save.h):
// replaced atomically, written in place only in a folder that takes no new
// files, another writer's version kept first (its name is the result).
std::string SaveSettings(const std::string &path, const EntryList &castles,
                         const EntryList &targets, const SettingsSeen *seen = nullptr);

}  // namespace qor
