#pragma once
// The settings file "qor.ini": castle entries and recent targets, Windows-1252,
// lines ending in CR LF.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "places/entry_list.h"

namespace qor {

inline constexpr const char *kSettingsFileName = "qor.ini";

// Receives what a load reads, in file order (texts converted to UTF-8).
struct SettingsSink {
    std::function<void(std::string)> castle;
    std::function<void(std::string)> target;
};

// Parses the file's bytes.
void ParseSettings(std::string_view bytes, const SettingsSink &sink);

// Parses the file's bytes as they come, in pieces cut anywhere (a line may
// span pieces): the same entries as from all bytes at once, into a sink or
// appended to two lists.
class SettingsReader {
  public:
    explicit SettingsReader(const SettingsSink &sink) : sink_(&sink) {}
    SettingsReader(EntryList &castles, EntryList &targets)
        : castles_(&castles), targets_(&targets) {}
    void Feed(std::string_view piece);
    // The end of the bytes: takes a last line without a line feed.
    void Finish();

  private:
    void Line(std::string_view line);
    void Take(std::string_view entry);  // Windows-1252 bytes

    const SettingsSink *sink_ = nullptr;
    EntryList *castles_ = nullptr;
    EntryList *targets_ = nullptr;
    bool inRecent_ = false;
    bool ended_ = false;     // after the end-of-file mark
    std::string partLine_;   // the start of a line that a piece ended in
    std::string withoutCr_;  // a line without its stray CRs
};

// The file's bytes for the two lists (UTF-8 texts in, Windows-1252 out).
std::string FormatSettings(const std::vector<std::string> &castles,
                           const std::vector<std::string> &targets);
std::string FormatSettingsLists(const EntryList &castles, const EntryList &targets);

// Reads the file at path. Returns false when there is no such file (a
// directory of that name counts as none). A file that cannot be opened or
// read raises a Failure with the German input/output message, after the sink
// has received what was read before.
bool LoadSettings(const std::string &path, const SettingsSink &sink);
// The same, appending to two lists while the file is read piece by piece, so
// the whole file is never held at once.
bool LoadSettings(const std::string &path, EntryList &castles, EntryList &targets);

// Replaces the file at path atomically (a new file beside it, renamed over it);
// a failure leaves the earlier file whole and raises a Failure. A symbolic
// link is followed and the file it leads to is replaced, the link stays; a
// device or pipe at that place is written directly; a directory in the way
// fails with "Dateizugriff verweigert", as does a read-only file.
void SaveSettings(const std::string &path, const std::vector<std::string> &castles,
                  const std::vector<std::string> &targets);
void SaveSettingsLists(const std::string &path, const EntryList &castles, const EntryList &targets);

// Copies the file at path byte for byte to path + ".bak", replacing an earlier
// copy the same atomic way. Raises a Failure that names the copy and the cause.
void BackupSettings(const std::string &path);

// The German message for a system error number (errno), by the file error table.
std::string IoFailureMessage(int errorNumber);

}  // namespace qor
