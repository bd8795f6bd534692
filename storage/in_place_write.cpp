#include "storage/in_place_write.h"

#include <cstdint>
#include <exception>

#include "runtime/failure.h"
#include "storage/safe_save.h"
#include "storage/save_messages.h"
#include "storage/whole_read.h"

namespace qor {

namespace {

constexpr std::string_view kJournalHead = "qor journal 1\n";

std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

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

}  // namespace

std::string JournalName(const std::string &path) {
    const std::string folder = StateFolder();
    if (folder.empty()) return "";
    return InFolder(folder, "journal-" + Hex(StableHash(AbsolutePath(path))));
}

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
        ReplaceRegularFile(target, journal.old, stamp, Journaling::Off);
    } catch (const FileError &error) {
        throw Failure(NotRecoveredMessage(path, FileFailureMessage(error), name));
    } catch (const InPlaceDamage &damage) {
        throw Failure(NotRecoveredMessage(path, FileFailureMessage(damage.error), name));
    }
    RemoveJournal(name);
    return RecoveredNotice(path);
}

}  // namespace qor
