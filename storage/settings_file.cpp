#include "storage/settings_file.h"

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
    return "." + NameOf(PathOf(target).filename()) + ".tmp";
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

// ---- Writing in place, with a journal ----------------------------------------

// A write in place that failed and could not put the old content back: the
// file may be cut. The journal (if any) holds the old content.
struct InPlaceDamage {
    FileError error;
    std::string journal;
};

constexpr std::string_view kJournalHead = "qor journal 1\n";

// A hash of a short text that stays the same from build to build (FNV-1a).
std::uint64_t StableHash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash;
}

std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

}  // namespace

std::string JournalName(const std::string &path) {
    const std::string folder = StateFolder();
    if (folder.empty()) return "";
    return InFolder(folder, "journal-" + Hex(StableHash(AbsolutePath(path))));
}

namespace {

// What a journal holds: the file it belongs to, its content before the write
// in place, and the length and hash of the content the write gives it.
struct Journal {
    std::string path;
    std::uint64_t nextSize = 0;
    std::uint64_t nextHash = 0;
    std::string old;
};

std::string JournalBytes(const std::string &target, std::string_view old, std::string_view next) {
    std::string bytes(kJournalHead);
    bytes +=
        AbsolutePath(target) + "\n" + std::to_string(next.size()) + " " + Hex(HashOf(next)) + "\n";
    bytes += old;
    return bytes;
}

bool ParseJournal(std::string_view bytes, Journal &journal) {
    if (bytes.substr(0, kJournalHead.size()) != kJournalHead) return false;
    bytes.remove_prefix(kJournalHead.size());
    const std::size_t pathEnd = bytes.find('\n');
    if (pathEnd == std::string_view::npos) return false;
    journal.path = std::string(bytes.substr(0, pathEnd));
    bytes.remove_prefix(pathEnd + 1);
    const std::size_t lineEnd = bytes.find('\n');
    const std::size_t blank = bytes.find(' ');
    if (lineEnd == std::string_view::npos || blank > lineEnd || lineEnd - blank != 17) return false;
    try {
        journal.nextSize = std::stoull(std::string(bytes.substr(0, blank)));
        journal.nextHash = std::stoull(std::string(bytes.substr(blank + 1, 16)), nullptr, 16);
    } catch (const std::exception &) {
        return false;
    }
    journal.old = std::string(bytes.substr(lineEnd + 1));
    return true;
}

// Keeps old, the content of target before it is written in place, with what
// the write will give it, flushed to the disk. Returns the journal's name;
// "" when the user has no state folder.
std::string WriteJournal(const std::string &target, std::string_view old, std::string_view next) {
    const std::string name = JournalName(target);
    if (name.empty()) return "";
    const std::string folder = FolderOf(name);
    MakeFolders(folder);
    RemoveAbandonedFiles(folder, TemporaryPrefix(name));
    NewFile file(folder, TemporaryPrefix(name));
    file.Write(JournalBytes(target, old, next));
    file.RenameOver(name);
    return name;
}

void RemoveJournal(const std::string &name) {
    if (name.empty()) return;
    try {
        RemoveFile(name);
    } catch (const FileError &) {
        // The next start finds the file complete and removes the journal then.
    }
}

// Writes bytes into the existing regular file target in place, so that its
// old content is never lost: the old bytes are read first (and kept in a
// journal, when journaled), the new ones written over them and past their
// end, and the file cut to the new length last. On a failure the old bytes
// are written back and the file cut to its old length (its blocks are still
// there, so this needs no space); when that fails too, InPlaceDamage.
void WriteInPlace(const std::string &target, std::string_view bytes, const FileStamp &now,
                  bool journaled) {
    FileInPlace file(target, now);
    const std::string old = file.ReadAll();
    std::string journal;
    try {
        if (journaled) journal = WriteJournal(target, old, bytes);
    } catch (const FileError &) {
        // Without a journal the old bytes are still written back on a failure;
        // only a kill or a power loss during the write could cut the file then.
    }
    try {
        file.WriteFromStart(bytes);
        file.Flush();
        if (bytes.size() < old.size()) {
            file.Truncate(bytes.size());
            file.Flush();
        }
    } catch (const FileError &error) {
        try {
            file.WriteFromStart(old);
            file.Truncate(old.size());
            file.Flush();
        } catch (const FileError &) {
            throw InPlaceDamage{error, journal};
        }
        RemoveJournal(journal);
        throw;
    }
    RemoveJournal(journal);
}

// Writes bytes as the new content of target, the name links lead to, which
// holds what now describes.
//
// A regular file (or a name not yet taken) is replaced atomically: the bytes
// go to a new file in the same folder, which is flushed to disk and then
// renamed over the old one, so a failure leaves the old file whole. Only a
// folder that really takes no new files gets an existing regular file written
// in place (see WriteInPlace).
void ReplaceRegularFile(const std::string &target, std::string_view bytes, const FileStamp &now,
                        bool journaled = true) {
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
        if (error.entry != kFileAccessDenied || !exists || MayCreateIn(folder)) throw;
        WriteInPlace(target, bytes, now, journaled);
        return;
    }
    if (exists) temporary->TakeModeOf(target);
    temporary->Write(bytes);
    temporary->RenameOver(target);
}

// Keeps bytes, a version of target, under a name that no file has: target +
// "." + local time + ".bak", with "-2", "-3" ... added when that is taken. It
// is written like a save (a new file, flushed, then named), so a copy cut
// short never bears that name. Returns the name.
std::string KeepVersion(const std::string &target, std::string_view bytes) {
    NewFile copy(FolderOf(target), TemporaryPrefix(target));
    copy.Write(bytes);
    const std::string stem = target + "." + LocalTimeForFileName();
    for (int number = 1; number < 1000; ++number) {
        const std::string name =
            stem + (number == 1 ? std::string() : "-" + std::to_string(number)) + ".bak";
        if (copy.RenameToNew(name)) return name;
    }
    throw FileError{kFileAccessDenied, 0};
}

std::string NotSaved(const std::string &path) {
    return "Die Listen wurden nicht gespeichert; " + Quoted(path) + " ist unverändert.";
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
        throw SaveFailure(FileFailureMessage(error));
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
                kept = KeepVersion(target, other);
            }
        } catch (const FileError &error) {
            throw SaveFailure(Quoted(path) +
                              " wurde inzwischen von einem anderen Fenster oder Programm geändert, "
                              "und diese Fassung konnte nicht gesichert werden: " +
                              FileFailureMessage(error));
        }
    }
    try {
        ReplaceRegularFile(target, bytes, now);
    } catch (const InPlaceDamage &damage) {
        throw SaveFailure(FileFailureMessage(damage.error), kept, damage.journal, true);
    } catch (const FileError &error) {
        throw SaveFailure(FileFailureMessage(error), kept);
    }
    return kept;
}

}  // namespace

std::string SaveSettings(const std::string &path, const EntryList &castles,
                         const EntryList &targets, const SettingsSeen *seen) {
    return SaveBytes(path, FormatSettings(castles, targets), seen);
}

std::string KeepUnreadFile(const std::string &path) {
    std::string target;
    std::string bytes;
    try {
        target = ResolveLinks(path);
        if (ReadRegularFile(target, bytes).kind == FileKind::None) return "";
    } catch (const FileError &error) {
        throw Failure(Quoted(path) + " konnte nicht gelesen werden: " + FileFailureMessage(error) +
                      ". " + NotSaved(path));
    }
    try {
        return KeepVersion(target, bytes);
    } catch (const FileError &error) {
        throw Failure("Von " + Quoted(path) + " konnte keine Sicherungskopie angelegt werden: " +
                      FileFailureMessage(error) + ". " + NotSaved(path));
    }
}

std::string RecoverInPlaceWrite(const std::string &path) {
    std::string target;
    std::string name;
    Journal journal;
    std::string now;
    FileStamp stamp;
    try {
        target = ResolveLinks(path);
        name = JournalName(target);
        if (name.empty() || StampOf(name).kind != FileKind::Regular) return "";
        std::string bytes;
        ReadRegularFile(name, bytes);
        if (!ParseJournal(bytes, journal) || journal.path != AbsolutePath(target)) return "";
        stamp = ReadRegularFile(target, now);
    } catch (const FileError &) {
        // Nothing to judge by now; the journal stays for a later start.
        return "";
    }
    if (stamp.kind == FileKind::Regular &&
        (now == journal.old ||
         (now.size() == journal.nextSize && HashOf(now) == journal.nextHash))) {
        RemoveJournal(name);  // the write was done, or had not begun
        return "";
    }
    try {
        ReplaceRegularFile(target, journal.old, stamp, false);
    } catch (const FileError &error) {
        throw Failure(Quoted(path) +
                      " ist unvollständig, weil sein Speichern abgebrochen wurde, und konnte nicht "
                      "wiederhergestellt werden: " +
                      FileFailureMessage(error) + ". Die Fassung davor liegt in " + Quoted(name));
    } catch (const InPlaceDamage &damage) {
        throw Failure(Quoted(path) +
                      " ist unvollständig, weil sein Speichern abgebrochen wurde, und konnte nicht "
                      "wiederhergestellt werden: " +
                      FileFailureMessage(damage.error) + ". Die Fassung davor liegt in " +
                      Quoted(name));
    }
    RemoveJournal(name);
    return Quoted(path) +
           " war unvollständig, weil sein Speichern abgebrochen wurde. Die Fassung davor wurde "
           "wiederhergestellt.";
}

std::string ClosingFailureMessage(const std::string &path, const SaveFailure &failure,
                                  const std::string &copy) {
    std::string text = std::string(failure.what()) + ". ";
    if (!failure.damaged()) {
        text += NotSaved(path);
    } else if (failure.journal().empty()) {
        text += "Die Listen wurden nicht gespeichert; " + Quoted(path) +
                " ist womöglich unvollständig.";
    } else {
        text += "Die Listen wurden nicht gespeichert; " + Quoted(path) +
                " ist womöglich unvollständig. Seine vorige Fassung liegt in " +
                Quoted(failure.journal()) + " und wird beim nächsten Start zurückgeschrieben.";
    }
    if (!failure.kept().empty()) {
        text += " Die Fassung des anderen Fensters oder Programms liegt in " +
                Quoted(failure.kept()) + ".";
    }
    if (!copy.empty()) text += " Eine Kopie davon liegt in " + Quoted(copy) + ".";
    return text;
}

std::string PartlyReadMessage(const std::string &path, const std::string &cause) {
    return cause + ". Die Listen wurden nur zum Teil gelesen; " + Quoted(path) +
           " bleibt unverändert, solange sie nicht geändert werden.";
}

std::string UnreadVersionKeptNotice(const std::string &path, const std::string &keptName) {
    return Quoted(path) +
           " konnte beim Start nicht ganz gelesen werden. Diese Fassung liegt jetzt in " +
           Quoted(keptName) + ", gespeichert wurden die Listen dieses Fensters.";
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
