#include "storage/in_place_write.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <optional>

#include "runtime/failure.h"
#include "storage/safe_save.h"
#include "storage/save_messages.h"
#include "storage/whole_read.h"

namespace qor {

namespace {

// A journal of the first form holds the file's name, the length and hash of
// the content the write gives it and the old content; such journals may be
// left by earlier versions of the program and are still put back. The second
// form holds the file's name, its identity (device and file number, which a
// write in place keeps), the lengths of the old and the new content, the old
// content and a hash of each piece of the new one (SectorHashes): only a
// file that is the same file and a mix of the two (see LooksCutBetween) is
// put back; any other content was saved later.
constexpr std::string_view kJournalHead1 = "qor journal 1\n";
constexpr std::string_view kJournalHead2 = "qor journal 2\n";

std::string Hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

struct Journal {
    int form = 2;
    std::string path;
    std::uint64_t device = 0;  // form 2
    std::uint64_t inode = 0;   // form 2
    std::uint64_t nextSize = 0;
    std::uint64_t nextHash = 0;  // form 1
    std::string nextHashes;      // form 2
    std::string old;
};

std::string JournalBytes(const std::string &target, const FileStamp &stamp, std::string_view old,
                         std::string_view next) {
    std::string bytes(kJournalHead2);
    bytes += AbsolutePath(target) + "\n" + std::to_string(stamp.device) + " " +
             std::to_string(stamp.inode) + " " + std::to_string(old.size()) + " " +
             std::to_string(next.size()) + "\n";
    bytes += old;
    bytes += SectorHashes(next);
    return bytes;
}

// The line up to its end, taken off bytes; false when there is no line end.
bool TakeLine(std::string_view &bytes, std::string &line) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return false;
    line = std::string(bytes.substr(0, end));
    bytes.remove_prefix(end + 1);
    return true;
}

bool ParseJournal(std::string_view bytes, Journal &journal) {
    const bool first = bytes.substr(0, kJournalHead1.size()) == kJournalHead1;
    if (!first && bytes.substr(0, kJournalHead2.size()) != kJournalHead2) return false;
    bytes.remove_prefix(kJournalHead2.size());
    std::string line;
    if (!TakeLine(bytes, journal.path) || !TakeLine(bytes, line)) return false;
    try {
        if (first) {
            const std::size_t blank = line.find(' ');
            if (blank == std::string::npos || line.size() - blank != 17) return false;
            journal.form = 1;
            journal.nextSize = std::stoull(line.substr(0, blank));
            journal.nextHash = std::stoull(line.substr(blank + 1), nullptr, 16);
            journal.old = std::string(bytes);
            return true;
        }
        std::uint64_t numbers[4];
        std::size_t at = 0;
        for (std::uint64_t &number : numbers) {
            std::size_t used = 0;
            if (at >= line.size()) return false;
            number = std::stoull(line.substr(at), &used);
            at += used + 1;
        }
        journal.form = 2;
        journal.device = numbers[0];
        journal.inode = numbers[1];
        const std::uint64_t sectors = (numbers[3] + kSectorSize - 1) / kSectorSize;
        if (numbers[2] > bytes.size() || bytes.size() - numbers[2] != sectors * 8) return false;
        journal.old = std::string(bytes.substr(0, static_cast<std::size_t>(numbers[2])));
        journal.nextHashes = std::string(bytes.substr(static_cast<std::size_t>(numbers[2])));
        journal.nextSize = numbers[3];
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Keeps old, the content of target before it is written in place, with what
// the write will give it, flushed to the disk. Returns the journal's name;
// "" when the user has no state folder.
std::string WriteJournal(const std::string &target, const FileStamp &stamp, std::string_view old,
                         std::string_view next) {
    const std::string name = JournalName(target);
    if (name.empty()) throw NoJournal{};
    // A journal that a start could not read holds the only whole content.
    FileStamp there;
    try {
        there = StampOf(name);
    } catch (const FileError &error) {
        throw NoJournal{error, name};
    }
    if (there.kind != FileKind::None) throw NoJournal{{kFileAccessDenied, 0}, name, true};
    const std::string folder = FolderOf(name);
    MakeFolders(folder);
    RemoveAbandonedFiles(folder, TemporaryPrefix(name));
    NewFile file(folder, TemporaryPrefix(name));
    file.Write(JournalBytes(target, stamp, old, next));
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

std::string SectorHashes(std::string_view content) {
    std::string hashes;
    for (std::size_t start = 0; start < content.size(); start += kSectorSize) {
        std::uint64_t hash = StableHash(content.substr(start, kSectorSize));
        for (int i = 0; i < 8; ++i, hash >>= 8) hashes += static_cast<char>(hash & 0xff);
    }
    return hashes;
}

bool LooksCutBetween(std::string_view now, std::string_view old, std::uint64_t nextSize,
                     std::string_view nextHashes) {
    if (now.size() > std::max<std::uint64_t>(old.size(), nextSize)) return false;
    for (std::size_t start = 0; start < now.size(); start += kSectorSize) {
        const std::size_t end = std::min(now.size(), start + kSectorSize);
        bool fromOld = true;
        for (std::size_t i = start; i < end && fromOld; ++i) {
            fromOld = i < old.size() ? now[i] == old[i] : now[i] == '\0';
        }
        if (fromOld) continue;
        // A piece of the new content, whole; past its end the old bytes.
        if (start >= nextSize) return false;
        const std::size_t nextEnd =
            static_cast<std::size_t>(std::min<std::uint64_t>(nextSize, start + kSectorSize));
        if (end < nextEnd) return false;
        const std::string_view hash = SectorHashes(now.substr(start, nextEnd - start));
        if (nextHashes.substr(start / kSectorSize * 8, 8) != hash) return false;
        for (std::size_t i = nextEnd; i < end; ++i) {
            if (i >= old.size() || now[i] != old[i]) return false;
        }
    }
    return true;
}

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
    // Without a journal a kill or a power loss during the write would leave
    // a cut file that nothing could put back: no write then.
    if (journaled) {
        try {
            journal = WriteJournal(target, now, old, bytes);
        } catch (const FileError &error) {
            throw NoJournal{error, JournalName(target)};
        }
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
    std::optional<SaveLock> order;
    try {
        target = ResolveLinks(path);
        name = JournalName(target);
        if (name.empty() || StampOf(name).kind == FileKind::None) return "";
    } catch (const FileError &error) {
        // A state folder this user may not look into holds no journal of his.
        if (error.entry == kFileAccessDenied) return "";
        throw Failure(JournalNotReadMessage(path, FileFailureMessage(error), name));
    }
    try {
        // A write in place that another window makes right now is no cut one:
        // it is waited for, and the journal looked at again.
        order.emplace(path);
        if (StampOf(name).kind == FileKind::None) return "";
        std::string bytes;
        ReadRegularFile(name, bytes);
        if (!ParseJournal(bytes, journal) || journal.path != AbsolutePath(target)) return "";
        stamp = ReadRegularFile(target, now);
    } catch (const FileError &error) {
        // Nothing to judge by now: the file may be cut; the journal stays
        // for the next start.
        throw Failure(JournalNotReadMessage(path, FileFailureMessage(error), name));
    }
    if (stamp.kind == FileKind::Regular &&
        (now == journal.old ||
         (journal.form == 1 && now.size() == journal.nextSize && HashOf(now) == journal.nextHash) ||
         (journal.form == 2 && now.size() == journal.nextSize &&
          SectorHashes(now) == journal.nextHashes))) {
        RemoveJournal(name);  // the write was done, or had not begun
        return "";
    }
    if (journal.form == 2 &&
        (!SameRegularFile(stamp, FileStamp{FileKind::Regular, 0, journal.device, journal.inode}) ||
         !LooksCutBetween(now, journal.old, journal.nextSize, journal.nextHashes))) {
        // Another file stands there, or the file was saved whole since (by a
        // start that did not see this journal): nothing to put back.
        RemoveJournal(name);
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
