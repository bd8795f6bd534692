#include "places/settings_file.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>

#include "runtime/cp1252.h"
#include "runtime/failure.h"

namespace qor {

namespace {

constexpr char kEndOfFileMark = 26;  // Ctrl-Z at the start of a line ends the file
constexpr std::string_view kRecentHead = "[Recent]";
constexpr std::string_view kListsNotSaved =
    ". Die Listen wurden nicht gespeichert, die Datei bleibt unverändert";

[[noreturn]] void Refuse() {
    throw FileError{kFileAccessDenied, 0};
}

void HandleLine(std::string_view line, bool &inRecent, const SettingsSink &sink) {
    if (line == kRecentHead) {
        inRecent = true;
        return;
    }
    if (line.empty() || line[0] < '0' || line[0] > '9') return;
    // "01=entry": the number and "=" are three characters. Numbers of three or
    // more digits (positions from 100 on) are cut after their "=".
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    std::size_t cut = std::min<std::size_t>(3, line.size());
    if (digits >= 3 && digits < line.size() && line[digits] == '=') cut = digits + 1;
    std::string entry = Cp1252ToUtf8(line.substr(cut));
    const auto &receive = inRecent ? sink.target : sink.castle;
    if (receive) receive(std::move(entry));
}

void AppendSection(std::string &out, const std::vector<std::string> &entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t position = i + 1;
        if (position < 10) out += '0';
        out += std::to_string(position);
        out += '=';
        out += Utf8ToCp1252(entries[i]);
        out += "\r\n";
    }
}

std::size_t ContentHash(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
}

std::string Quoted(const std::string &name) {
    return "„" + name + "“";
}

std::string FolderOf(const std::string &path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// The prefix of the temporary files that saves of target make beside it.
std::string TemporaryPrefix(const std::string &target) {
    return "." + std::filesystem::path(target).filename().string() + ".tmp";
}

// Reads the regular file at path, no further than the size it had when
// opened. Returns its stamp; kind None (and no bytes) when there is nothing of
// that name or a directory. A failure keeps in bytes what was read before it.
FileStamp ReadRegularFile(const std::string &path, std::string &bytes) {
    InputFile file(path);
    const FileStamp &stamp = file.stamp();
    if (stamp.kind == FileKind::None || stamp.kind == FileKind::Directory) return {};
    if (stamp.kind != FileKind::Regular) Refuse();
    // One byte more than the size shows a file that grew meanwhile (and makes
    // files that report no size fail as they would); it is not taken.
    file.ReadUpTo(bytes, stamp.size + 1);
    if (bytes.size() > stamp.size) bytes.resize(static_cast<std::size_t>(stamp.size));
    return stamp;
}

// Writes bytes as the new content of target, the name links lead to, which
// holds what now describes.
//
// A regular file (or a name not yet taken) is replaced atomically: the bytes
// go to a new file in the same folder, which is flushed to disk and then
// renamed over the old one, so a failure leaves the old file whole. A folder
// that refuses the new file gets an existing regular file written in place.
void ReplaceRegularFile(const std::string &target, std::string_view bytes, const FileStamp &now) {
    if (now.kind == FileKind::Directory || now.kind == FileKind::Other) Refuse();
    const bool exists = now.kind == FileKind::Regular;
    // A file the user made read-only stays protected, as it would be if it
    // were opened for writing.
    if (exists && !MayWrite(target)) Refuse();

    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    RemoveAbandonedFiles(folder, prefix);
    std::optional<NewFile> temporary;
    try {
        temporary.emplace(folder, prefix);
    } catch (const FileError &error) {
        if (error.entry != kFileAccessDenied || !exists) throw;
        OverwriteFile(target, bytes, now);
        return;
    }
    if (exists) temporary->TakeModeOf(target);
    temporary->Write(bytes);
    temporary->RenameOver(target);
}

// Keeps bytes, the version of target somebody else saved, under a name that
// no file has: target + "." + local time + ".bak", with "-2", "-3" ... added
// when that is taken. Returns the name.
std::string KeepOtherVersion(const std::string &target, std::string_view bytes) {
    const std::string stem = target + "." + LocalTimeForFileName();
    for (int number = 1; number < 1000; ++number) {
        const std::string name =
            stem + (number == 1 ? std::string() : "-" + std::to_string(number)) + ".bak";
        NewFile copy(name);
        if (!copy.created()) continue;
        copy.Write(bytes);
        copy.Keep();
        return name;
    }
    throw FileError{kFileAccessDenied, 0};
}

}  // namespace

void ParseSettings(std::string_view bytes, const SettingsSink &sink) {
    bool inRecent = false;
    std::string withoutCr;
    std::size_t position = 0;
    while (position < bytes.size()) {
        if (bytes[position] == kEndOfFileMark) break;
        const std::size_t lineFeed = bytes.find('\n', position);
        const std::size_t end = lineFeed == std::string_view::npos ? bytes.size() : lineFeed;
        std::string_view line = bytes.substr(position, end - position);
        position = lineFeed == std::string_view::npos ? bytes.size() : lineFeed + 1;
        // The CR of a CR LF ends the line; any other CR is left out.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos) {
            withoutCr.clear();
            for (char c : line) {
                if (c != '\r') withoutCr += c;
            }
            line = withoutCr;
        }
        HandleLine(line, inRecent, sink);
    }
}

std::string FormatSettings(const std::vector<std::string> &castles,
                           const std::vector<std::string> &targets) {
    std::string out = "[Burgen]\r\n";
    AppendSection(out, castles);
    out += "\r\n[Recent]\r\n";
    AppendSection(out, targets);
    return out;
}

bool LoadSettings(const std::string &path, const SettingsSink &sink, SettingsSeen *seen) {
    std::string bytes;
    FileStamp stamp;
    try {
        stamp = ReadRegularFile(path, bytes);
    } catch (const FileError &error) {
        // What was read before the failure counts, up to its last whole line.
        const std::size_t lastLineFeed = bytes.rfind('\n');
        if (lastLineFeed != std::string::npos) {
            ParseSettings(std::string_view(bytes).substr(0, lastLineFeed + 1), sink);
        }
        throw Failure(FileFailureMessage(error));
    }
    ParseSettings(bytes, sink);
    if (seen != nullptr) *seen = {true, stamp, ContentHash(bytes)};
    return stamp.kind == FileKind::Regular;
}

std::string SaveSettings(const std::string &path, const std::vector<std::string> &castles,
                         const std::vector<std::string> &targets, const SettingsSeen *seen) {
    const std::string bytes = FormatSettings(castles, targets);
    std::string target;
    FileStamp now;
    try {
        target = ResolveLinks(path);
        now = StampOf(target);
    } catch (const FileError &error) {
        throw Failure(FileFailureMessage(error));
    }

    // Somebody else saved the file since it was read: that version is kept
    // beside it, unless nothing of it would be lost.
    std::string kept;
    if (seen != nullptr && seen->loaded && now.kind == FileKind::Regular && now != seen->stamp) {
        try {
            std::string other;
            now = ReadRegularFile(target, other);
            if (now.kind == FileKind::Regular && ContentHash(other) != seen->contentHash &&
                other != bytes) {
                kept = KeepOtherVersion(target, other);
            }
        } catch (const FileError &error) {
            throw Failure(Quoted(path) +
                          " wurde inzwischen von einem anderen Fenster oder Programm geändert, "
                          "und diese Fassung konnte nicht gesichert werden: " +
                          FileFailureMessage(error) + std::string(kListsNotSaved));
        }
    }
    try {
        ReplaceRegularFile(target, bytes, now);
    } catch (const FileError &error) {
        throw Failure(FileFailureMessage(error));
    }
    return kept;
}

void BackupSettings(const std::string &path) {
    const std::string backup = path + ".bak";
    std::string bytes;
    try {
        if (ReadRegularFile(path, bytes).kind == FileKind::None) {
            throw FileError{kFileNotFound, 0};
        }
    } catch (const FileError &error) {
        throw Failure(Quoted(path) + " konnte nicht gelesen werden: " + FileFailureMessage(error) +
                      std::string(kListsNotSaved));
    }
    try {
        const std::string target = ResolveLinks(backup);
        ReplaceRegularFile(target, bytes, StampOf(target));
    } catch (const FileError &error) {
        throw Failure("Von " + Quoted(path) + " konnte keine Sicherungskopie " + Quoted(backup) +
                      " angelegt werden: " + FileFailureMessage(error) +
                      std::string(kListsNotSaved));
    }
}

std::string OtherVersionKeptNotice(const std::string &path, const std::string &keptName) {
    return Quoted(path) +
           " wurde seit dem Start von einem anderen Fenster oder Programm geändert. Diese "
           "Fassung liegt jetzt in " +
           Quoted(keptName) + ", gespeichert wurden die Listen dieses Fensters.";
}

std::string SharedFileWarning(const std::string &path) {
    return "Ein anderes Fenster dieses Programms benutzt schon " + Quoted(path) +
           " in diesem Ordner. Wer zuletzt schließt, ersetzt die Datei; die Fassung des "
           "anderen Fensters bleibt dann als Sicherungskopie daneben erhalten.";
}

std::string FileFailureMessage(const FileError &error) {
    switch (error.entry) {
        case kFileNotFound:
            return "Datei nicht gefunden";
        case kBadFileName:
            return "Ungültiger Dateiname";
        case kTooManyOpenFiles:
            return "Zu viele geöffnete Dateien";
        case kFileAccessDenied:
            return "Dateizugriff verweigert";
        case kDiskFull:
            return "Zu wenig Speicherplatz";
        default:
            return "E/A-Fehler " + std::to_string(error.system);
    }
}

std::string IoFailureMessage(int errorNumber) {
    return FileFailureMessage(FileErrorOf(errorNumber));
}

}  // namespace qor
