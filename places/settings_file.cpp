#include "places/settings_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

// Pieces in which a file is read and handed to the parser.
constexpr std::uint64_t kPieceSize = std::uint64_t{1} << 18;

// The longest prefix "NN=" of the entries from position 1 to count.
std::size_t PrefixRoom(std::size_t count) {
    std::size_t digits = 2;
    for (std::size_t limit = 100; limit <= count && digits < 20; limit *= 10) ++digits;
    return digits + 1;
}

void AppendSection(std::string &out, const EntryList &entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t position = i + 1;
        if (position < 10) out += '0';
        out += std::to_string(position);
        out += '=';
        AppendUtf8AsCp1252(out, entries[i]);
        out += "\r\n";
    }
}

// A hash of a file's content, taken piece by piece as it is read: each piece
// of kPieceSize bytes (the last one shorter) is hashed by the library and the
// piece hashes are combined in order. Loading reads the file in exactly these
// pieces, so HashOf of the same bytes gives the same value.
class ContentHash {
  public:
    void Add(std::string_view piece) {
        if (piece.empty()) return;
        value_ = (value_ ^ std::hash<std::string_view>{}(piece)) * 0x100000001b3ULL;
    }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

std::uint64_t HashOf(std::string_view bytes) {
    ContentHash hash;
    while (!bytes.empty()) {
        const std::size_t size = std::min<std::size_t>(bytes.size(), kPieceSize);
        hash.Add(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
    return hash.value();
}

std::string Quoted(const std::string &name) {
    return "„" + name + "“";
}

// The prefix of the temporary files that saves of target make beside it.
std::string TemporaryPrefix(const std::string &target) {
    return "." + std::filesystem::path(target).filename().string() + ".tmp";
}

// Reads the file at path piece by piece (of kPieceSize bytes, the last one
// shorter), no further than the size it had when opened, handing each piece
// to take. Returns its stamp; kind None (and no pieces) when there is nothing
// of that name or a directory. Anything but a regular file is refused. A
// failure comes after the pieces read before it.
FileStamp ReadPieces(const std::string &path, const std::function<void(std::string_view)> &take,
                     const std::function<void(std::uint64_t)> &sizeKnown = nullptr) {
    InputFile file(path);
    const FileStamp stamp = file.stamp();
    if (stamp.kind == FileKind::None || stamp.kind == FileKind::Directory) return {};
    if (stamp.kind != FileKind::Regular) Refuse();
    if (sizeKnown) sizeKnown(stamp.size);
    // One byte more than the size shows a file that grew meanwhile (and makes
    // files that report no size fail as they would); it is not taken.
    std::uint64_t left = stamp.size + 1;
    std::string piece;
    while (left > 0) {
        piece.clear();
        file.ReadUpTo(piece, std::min(left, kPieceSize));
        if (piece.empty()) break;
        left -= piece.size();
        if (left == 0) piece.pop_back();
        take(piece);
    }
    return stamp;
}

// The whole regular file at path; see ReadPieces.
FileStamp ReadRegularFile(const std::string &path, std::string &bytes) {
    return ReadPieces(path, [&bytes](std::string_view piece) { bytes.append(piece); });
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

void SettingsReader::Feed(std::string_view piece) {
    while (!piece.empty() && !ended_) {
        const std::size_t lineFeed = piece.find('\n');
        if (lineFeed == std::string_view::npos) {
            partLine_.append(piece);
            return;
        }
        const std::string_view end = piece.substr(0, lineFeed);
        piece.remove_prefix(lineFeed + 1);
        if (partLine_.empty()) {
            Line(end);
        } else {
            partLine_.append(end);
            Line(partLine_);
            partLine_.clear();
        }
    }
}

void SettingsReader::Finish() {
    if (!ended_ && !partLine_.empty()) Line(partLine_);
    partLine_.clear();
    ended_ = true;
}

void SettingsReader::Line(std::string_view line) {
    if (!line.empty() && line[0] == kEndOfFileMark) {
        ended_ = true;
        return;
    }
    // The CR of a CR LF ends the line; any other CR is left out.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) {
        withoutCr_.clear();
        for (char c : line) {
            if (c != '\r') withoutCr_ += c;
        }
        line = withoutCr_;
    }
    if (line == kRecentHead) {
        inRecent_ = true;
        return;
    }
    if (line.empty() || line[0] < '0' || line[0] > '9') return;
    // "01=entry": the number and "=" are three characters. Numbers of three or
    // more digits (positions from 100 on) are cut after their "=".
    std::size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    std::size_t cut = std::min<std::size_t>(3, line.size());
    if (digits >= 3 && digits < line.size() && line[digits] == '=') cut = digits + 1;
    (inRecent_ ? targets_ : castles_).PushBackCp1252(line.substr(cut));
}

void ParseSettings(std::string_view bytes, EntryList &castles, EntryList &targets) {
    SettingsReader reader(castles, targets);
    reader.Feed(bytes);
    reader.Finish();
}

std::string FormatSettings(const EntryList &castles, const EntryList &targets) {
    // Windows-1252 takes no more bytes than UTF-8, so this is room enough.
    std::string out;
    out.reserve(castles.textSize() + targets.textSize() +
                castles.size() * (PrefixRoom(castles.size()) + 2) +
                targets.size() * (PrefixRoom(targets.size()) + 2) + 32);
    out += "[Burgen]\r\n";
    AppendSection(out, castles);
    out += "\r\n[Recent]\r\n";
    AppendSection(out, targets);
    return out;
}

bool LoadSettings(const std::string &path, EntryList &castles, EntryList &targets,
                  SettingsSeen *seen) {
    SettingsReader reader(castles, targets);
    ContentHash hash;
    FileStamp stamp;
    try {
        stamp = ReadPieces(
            path,
            [&](std::string_view piece) {
                hash.Add(piece);
                reader.Feed(piece);
            },
            [&castles](std::uint64_t size) {
                // The entries' text is about as long as the file.
                if (size < (std::uint64_t{1} << 40)) {
                    castles.reserveText(castles.textSize() + static_cast<std::size_t>(size));
                }
            });
    } catch (const FileError &error) {
        // The whole lines read before the failure count; a line cut short does not.
        throw Failure(FileFailureMessage(error));
    }
    reader.Finish();
    if (seen != nullptr) *seen = {true, stamp, hash.value()};
    return stamp.kind == FileKind::Regular;
}

namespace {

// Saves bytes as the file's new content; see SaveSettings.
std::string SaveBytes(const std::string &path, const std::string &bytes, const SettingsSeen *seen) {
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
            if (now.kind == FileKind::Regular && HashOf(other) != seen->contentHash &&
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

}  // namespace

std::string SaveSettings(const std::string &path, const EntryList &castles,
                         const EntryList &targets, const SettingsSeen *seen) {
    return SaveBytes(path, FormatSettings(castles, targets), seen);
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
