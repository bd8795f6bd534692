#pragma once
// The settings file "qor.ini": castle entries and recent targets, Windows-1252,
// lines ending in CR LF.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

inline constexpr const char *kSettingsFileName = "qor.ini";

// Receives what a load reads, in file order (texts converted to UTF-8).
struct SettingsSink {
    std::function<void(std::string)> castle;
    std::function<void(std::string)> target;
};

// Parses the file's bytes.
void ParseSettings(std::string_view bytes, const SettingsSink &sink);

// The file's bytes for the two lists (UTF-8 texts in, Windows-1252 out).
std::string FormatSettings(const std::vector<std::string> &castles,
                           const std::vector<std::string> &targets);

// Reads the file at path. Returns false when there is no such file (a
// directory of that name counts as none). A file that cannot be opened or
// read raises a Failure with the German input/output message, after the sink
// has received what was read before.
bool LoadSettings(const std::string &path, const SettingsSink &sink);

// Replaces the file at path atomically (a new file beside it, renamed over it);
// a failure leaves the earlier file whole and raises a Failure. A symbolic
// link is followed and the file it leads to is replaced, the link stays; a
// device or pipe at that place is written directly; a directory in the way
// fails with "Dateizugriff verweigert", as does a read-only file.
void SaveSettings(const std::string &path, const std::vector<std::string> &castles,
                  const std::vector<std::string> &targets);

// Copies the file at path byte for byte to path + ".bak", replacing an earlier
// copy the same atomic way. Raises a Failure that names the copy and the cause.
void BackupSettings(const std::string &path);

// The German message for a system error number (errno), by the file error table.
std::string IoFailureMessage(int errorNumber);

}  // namespace qor
