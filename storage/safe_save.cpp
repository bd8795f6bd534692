// The save's policy, in six rules:
// 1. Only a regular file is read or replaced: a folder, pipe or device there is refused.
// 2. A version that another writer saved since the load is kept beside the file first.
// 3. The file is replaced atomically: a new file beside it, flushed, renamed over it.
// 4. Only where the folder takes no new file is it written in place, with a journal.
// 5. After a failed load it is copied first, and written only if changed (FileSession).
// 6. Saves of one file come one after the other: from the look at the file to
//    its replacement no other save of it runs (SaveLock), so a later one sees
//    an earlier one and keeps that version by rule 2.

#include "storage/safe_save.h"

#include <new>
#include <optional>

#include "storage/in_place_write.h"

namespace qor {

namespace {

[[noreturn]] void Refuse() {
    throw FileError{kFileAccessDenied, 0};
}

// Rule 2: the version that somebody else saved at target since seen, kept
// beside it unless nothing of it would be lost; its name, or "". now is
// what is at target, and afterwards what was read.
std::string KeepOtherVersion(const std::string &path, const std::string &target,
                             std::string_view bytes, const FileSeen *seen, FileStamp &now);

}  // namespace

std::string SaveFile(const std::string &path, std::string_view bytes, const FileSeen *seen) {
    const SaveLock order(path);  // rule 6
    std::string target;
    FileStamp now;
    try {
        target = ResolveLinks(path);
        now = StampOf(target);
    } catch (const FileError &error) {
        throw SaveFailure(FileFailureMessage(error));
    }
    const std::string kept = KeepOtherVersion(path, target, bytes, seen, now);
    try {
        ReplaceRegularFile(target, bytes, now, Journaling::On);  // rules 1, 3 and 4
    } catch (const InPlaceDamage &damage) {
        throw SaveFailure(FileFailureMessage(damage.error),
                          {true, damage.journal, kept, "", "", ""});
    } catch (const NoJournal &none) {
        SaveOutcome outcome{false, "", kept, "", "", ""};
        try {
            outcome.emergency = KeepEmergencyCopy(target, bytes);
        } catch (const FileError &error) {
            outcome.emergencyFailure = FileFailureMessage(error);
        }
        throw SaveFailure(
            NoJournalCause(path, none.journal, FileFailureMessage(none.error), none.inTheWay),
            outcome);
    } catch (const FileError &error) {
        throw SaveFailure(FileFailureMessage(error), {false, "", kept, "", "", ""});
    } catch (const std::bad_alloc &) {
        // Only the preparations take memory; the file is as it was.
        throw SaveFailure(kOutOfMemory, {false, "", kept, "", "", ""});
    }
    return kept;
}

namespace {

std::string KeepOtherVersion(const std::string &path, const std::string &target,
                             std::string_view bytes, const FileSeen *seen, FileStamp &now) {
    if (seen == nullptr || !seen->loaded || now.kind != FileKind::Regular || now == seen->stamp) {
        return "";
    }
    try {
        std::string other;
        now = ReadRegularFile(target, other);
        if (now.kind == FileKind::Regular && HashOf(other) != seen->contentHash && other != bytes) {
            return KeepVersion(target, other);
        }
    } catch (const FileError &error) {
        throw SaveFailure(OtherVersionNotKeptCause(path, FileFailureMessage(error)));
    }
    return "";
}

// A new file in folder under prefix, made in file; why not, when the folder
// refused it.
std::optional<FileError> MakeNewFile(std::optional<NewFile> &file, const std::string &folder,
                                     const std::string &prefix) {
    try {
        file.emplace(folder, prefix);
    } catch (const FileError &error) {
        return error;
    }
    return std::nullopt;
}

}  // namespace

SaveMethod ChooseSaveMethod(const FileStamp &now, const std::string &folder,
                            const FileError *refused) {
    if (refused == nullptr) return SaveMethod::Replace;
    if (refused->entry == kFileAccessDenied && now.kind == FileKind::Regular &&
        !MayCreateIn(folder)) {
        return SaveMethod::InPlace;
    }
    throw *refused;
}

void ReplaceRegularFile(const std::string &target, std::string_view bytes, const FileStamp &now,
                        Journaling journaling) {
    if (now.kind == FileKind::Directory || now.kind == FileKind::Other) Refuse();
    const bool exists = now.kind == FileKind::Regular;
    // A file the user made read-only stays protected, as it would be if it
    // were opened for writing.
    if (exists && !MayWrite(target)) Refuse();

    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    RemoveAbandonedFiles(folder, prefix);
    std::optional<NewFile> temporary;
    const std::optional<FileError> refused = MakeNewFile(temporary, folder, prefix);
    switch (ChooseSaveMethod(now, folder, refused ? &*refused : nullptr)) {
        case SaveMethod::Replace:
            if (exists) temporary->TakeModeOf(target);
            temporary->Write(bytes);
            temporary->RenameOver(target);
            return;
        case SaveMethod::InPlace:
            WriteInPlace(target, bytes, now, journaling == Journaling::On);
            return;
    }
}

namespace {

// Keeps bytes in folder under stem + ".bak", "-2", "-3" ... added when that is taken.
std::string KeepAs(const std::string &folder, const std::string &prefix, const std::string &stem,
                   std::string_view bytes) {
    NewFile copy(folder, prefix);
    copy.Write(bytes);
    for (int number = 1; number < 1000; ++number) {
        const std::string name =
            stem + (number == 1 ? std::string() : "-" + std::to_string(number)) + ".bak";
        if (copy.RenameToNew(name)) return name;
    }
    Refuse();
}

}  // namespace

std::string KeepVersion(const std::string &target, std::string_view bytes) {
    return KeepAs(FolderOf(target), TemporaryPrefix(target), target + "." + LocalTimeForFileName(),
                  bytes);
}

std::string KeepEmergencyCopy(const std::string &target, std::string_view bytes) {
    const std::string folder = TemporaryFolder();
    return KeepAs(
        folder, TemporaryPrefix(target),
        InFolder(folder, NameOf(PathOf(target).filename()) + "." + LocalTimeForFileName()), bytes);
}

std::string KeepUnreadFile(const std::string &path, const ContentWords &words) {
    std::string target;
    std::string bytes;
    try {
        target = ResolveLinks(path);
        if (ReadRegularFile(target, bytes).kind == FileKind::None) return "";
    } catch (const FileError &error) {
        throw Failure(UnreadFileNotReadMessage(path, FileFailureMessage(error), words));
    }
    try {
        return KeepVersion(target, bytes);
    } catch (const FileError &error) {
        throw Failure(UnreadFileNotKeptMessage(path, FileFailureMessage(error), words));
    }
}

std::string TemporaryPrefix(const std::string &target) {
    return "." + NameOf(PathOf(target).filename()) + ".tmp";
}

}  // namespace qor
