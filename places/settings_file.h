#pragma once
// The settings file "qor.ini": castle entries and recent targets, Windows-1252,
// lines ending in CR LF.

#include <cstdint>
#include <string>
#include <string_view>

#include "places/entry_list.h"
#include "places/file_system.h"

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

// What a load saw of the file, so that the save can tell whether somebody
// else changed it since.
struct SettingsSeen {
    bool loaded = false;  // false: no load has finished, the save checks nothing
    FileStamp stamp;      // kind None when there was no file
    std::uint64_t contentHash = 0;
};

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

// Replaces the file at path atomically (a new file beside it, renamed over it);
// a failure leaves the earlier file whole and raises a Failure. Earlier
// temporary files of killed saves are removed on the way.
// - A symbolic link is followed and the file it leads to is replaced; the link stays.
// - Only a regular file is replaced: a directory, pipe or device in the way
//   fails with "Dateizugriff verweigert" and is left alone, as is a read-only file.
// - A folder that refuses new files gets the file written in place, when it
//   is a regular file that may be written.
// - Given what a load saw, a file that somebody else changed since (or made,
//   where there was none) is first kept under a new name beside it: the
//   result is that name, "" when nothing had to be kept. Without that copy
//   nothing is saved.
std::string SaveSettings(const std::string &path, const EntryList &castles,
                         const EntryList &targets, const SettingsSeen *seen = nullptr);

// After a failed load: copies the file at path byte for byte to path + ".bak",
// replacing an earlier copy the same way SaveSettings replaces files. Raises a
// Failure that names the file, the cause and that the lists were not saved.
void BackupSettings(const std::string &path);

// The notice after a save that kept another version under keptName.
std::string OtherVersionKeptNotice(const std::string &path, const std::string &keptName);

// The warning at the start of a second window on the same file.
std::string SharedFileWarning(const std::string &path);

// The German message of a failed file operation, by the file error table.
std::string FileFailureMessage(const FileError &error);

// The German message for a system error number (errno), by the file error table.
std::string IoFailureMessage(int errorNumber);

}  // namespace qor
