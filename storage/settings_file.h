#pragma once
// The settings file "qor.ini": castle entries and recent targets, Windows-1252,
// lines ending in CR LF.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "places/entry_list.h"
#include "storage/file_system.h"
#include "runtime/failure.h"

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

// A save that failed: why (what()), and what became of the files.
class SaveFailure : public Failure {
  public:
    explicit SaveFailure(const std::string &cause, std::string kept = "", std::string journal = "",
                         bool damaged = false)
        : Failure(cause), kept_(std::move(kept)), journal_(std::move(journal)), damaged_(damaged) {}
    // Another version that was kept before the failure, or "".
    const std::string &kept() const { return kept_; }
    // Whether the file may be cut (a write in place that could not be undone).
    bool damaged() const { return damaged_; }
    // Then the file's content before the write, kept for the next start, or "".
    const std::string &journal() const { return journal_; }

  private:
    std::string kept_;
    std::string journal_;
    bool damaged_;
};

// Replaces the file at path atomically (a new file beside it, renamed over it);
// a failure leaves the earlier file whole and raises a SaveFailure. Earlier
// temporary files of killed saves are removed on the way.
// - A symbolic link is followed and the file it leads to is replaced; the link stays.
// - Only a regular file is replaced: a directory, pipe or device in the way
//   fails with "Dateizugriff verweigert" and is left alone, as is a read-only file.
// - Only a folder that takes no new files gets the file written in place,
//   when it is a regular file that may be written. Its old content is never
//   lost: it stays in the file on a failure, and in a journal in the user's
//   state folder while the write runs (see RecoverInPlaceWrite).
// - Given what a load saw, a file that somebody else changed since (or made,
//   where there was none) is first kept under a new name beside it: the
//   result is that name, "" when nothing had to be kept. Without that copy
//   nothing is saved.
std::string SaveSettings(const std::string &path, const EntryList &castles,
                         const EntryList &targets, const SettingsSeen *seen = nullptr);

// After a failed load: keeps the file at path, byte for byte, under a name
// that no file has (as for another version) and returns that name; "" when
// there is no file. Raises a Failure that names the file, the cause and that
// the lists were not saved.
std::string KeepUnreadFile(const std::string &path);

// At the start: a write in place of the file at path that was cut short (the
// program was killed, the power failed) left the file neither as it was nor
// as it was to be; its journal puts the earlier content back. Returns the
// notice to show, "" when there was nothing to do. Raises a Failure when the
// content cannot be put back; the journal then stays.
std::string RecoverInPlaceWrite(const std::string &path);

// The journal of a write in place of the file at path, in the user's state
// folder; "" when the user has none.
std::string JournalName(const std::string &path);

// The message of a failed save at the close: its cause, and what became of
// the lists and the files (copy: a copy of the file made before the save).
std::string ClosingFailureMessage(const std::string &path, const SaveFailure &failure,
                                  const std::string &copy = "");

// The message of a load that failed with cause.
std::string PartlyReadMessage(const std::string &path, const std::string &cause);

// The notice after a save that kept the file that a failed load could not
// read whole under keptName.
std::string UnreadVersionKeptNotice(const std::string &path, const std::string &keptName);

// The notice after a save that kept another version under keptName.
std::string OtherVersionKeptNotice(const std::string &path, const std::string &keptName);

// The warning at the start of a second window on the same file.
std::string SharedFileWarning(const std::string &path);

// The German message of a failed file operation, by the file error table.
std::string FileFailureMessage(const FileError &error);

// The German message for a system error number (errno), by the file error table.
std::string IoFailureMessage(int errorNumber);

}  // namespace qor
