// The file operations of places/file_system.h on POSIX systems.

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "places/file_system.h"

namespace qor {

namespace {

[[noreturn]] void Throw(int systemNumber) {
    throw FileErrorOf(systemNumber);
}

// Reads errno as it stands, so it must be called right after the failed call, before another
// library call can change it.
[[noreturn]] void ThrowErrno() {
    Throw(errno);
}

// Turns what stat, lstat or fstat reports into the platform-neutral stamp. Times become one count
// of nanoseconds: 2 seconds and 5 nanoseconds give 2'000'000'005.
FileStamp StampFrom(const struct stat &info) {
    FileStamp stamp;
    if (S_ISREG(info.st_mode)) {
        stamp.kind = FileKind::Regular;
    } else if (S_ISDIR(info.st_mode)) {
        stamp.kind = FileKind::Directory;
    } else {
        stamp.kind = FileKind::Other;
    }
    // A negative size cast to an unsigned type would become a huge number, so it counts as 0.
    stamp.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.modified =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.changed =
        static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return stamp;
}

// ENOTDIR arises when a part of the path before the last is no folder, as in "a.txt/b" with a file
// "a.txt": nothing can exist there, just as with ENOENT.
bool NothingThere(int error) {
    return error == ENOENT || error == ENOTDIR;
}

int Fd(const FileHandle &handle) {
    return static_cast<int>(handle.get());
}

// write may take fewer bytes than it was given, so the loop goes on with the rest: if 4 of 10
// bytes are taken, the next call offers the remaining 6. Empty input writes nothing.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        // Without progress the loop would never end, so this counts as a full disk.
        if (written == 0) Throw(ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void Flush(int fd) {
    // EINVAL: a file system that cannot flush; the data are written all the same.
    if (::fsync(fd) != 0 && errno != EINVAL) ThrowErrno();
}

// A rename is recorded in the folder, not in the file, so the folder needs a flush of its own to
// make the new name last through a power cut.
void SyncFolderOf(const std::string &path) {
    const FileHandle folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.valid()) ::fsync(Fd(folder));  // best effort: the rename has happened either way
}

}  // namespace

// The value is -1 afterwards, so a second call does nothing and cannot close a descriptor that has
// since been given to another file. 0 is a valid descriptor and is closed too.
void FileHandle::Close() {
    if (value_ != -1) ::close(static_cast<int>(value_));
    value_ = -1;
}

// Groups the system's error numbers into the program's few kinds and keeps the number itself
// beside the kind.
FileError FileErrorOf(int systemNumber) {
    switch (systemNumber) {
        case ENOENT:
            return {kFileNotFound, systemNumber};
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return {kBadFileName, systemNumber};
        case EMFILE:
        case ENFILE:
            return {kTooManyOpenFiles, systemNumber};
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return {kFileAccessDenied, systemNumber};
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return {kDiskFull, systemNumber};
        default:
            return {kOtherFileError, systemNumber};
    }
}

// Follows links one at a time and returns the first path that is no link. That path need not
// exist: a link to a missing file gives the missing file's name.
std::string ResolveLinks(const std::string &path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    // The bound ends a ring such as a -> b -> a, which then fails with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current.string();
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) Throw(error.value());
        // A relative target counts from the link's own folder: "/d/link" pointing to "../e/f"
        // becomes "/d/../e/f".
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    Throw(ELOOP);
}

// stat follows links, so the stamp describes the file at their end. A path with nothing there
// gives a default stamp; other failures throw.
FileStamp StampOf(const std::string &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (NothingThere(errno)) return {};
        ThrowErrno();
    }
    return StampFrom(info);
}

bool MayWrite(const std::string &path) {
    return ::access(path.c_str(), W_OK) == 0;
}

// ---- Reading ----------------------------------------------------------------

InputFile::InputFile(const std::string &path) {
    // O_NONBLOCK: a pipe without a writer (or a device) must not hold up the open.
    handle_ = FileHandle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // A missing file is no error here: the handle stays invalid and ReadUpTo then adds nothing.
    if (!handle_.valid()) {
        if (NothingThere(errno)) return;
        ThrowErrno();
    }
    struct stat info {};
    // Asks the open descriptor, not the path, so the stamp belongs to the very file being read
    // even if the name is given to another meanwhile.
    if (::fstat(Fd(handle_), &info) != 0) ThrowErrno();
    stamp_ = StampFrom(info);
}

InputFile::~InputFile() = default;

// Appends at most limit bytes to what the string already holds, and stops early at the end of the
// file.
void InputFile::ReadUpTo(std::string &bytes, std::uint64_t limit) {
    if (!handle_.valid()) return;
    const int fd = Fd(handle_);
    const std::uint64_t room = bytes.size() + limit;
    // Reserving spares repeated moves of the text. From 2^40 bytes on, the string grows as data
    // arrive instead of asking for that much memory at once.
    if (room < (std::uint64_t{1} << 40)) bytes.reserve(static_cast<std::size_t>(room));
    char buffer[1 << 16];
    while (limit > 0) {
        // With a limit of 70000, the first read asks for 65536 bytes and, if it gets them, the
        // second for 4464.
        const std::size_t want =
            limit < sizeof buffer ? static_cast<std::size_t>(limit) : sizeof buffer;
        const ssize_t count = ::read(fd, buffer, want);
        if (count < 0) {
            if (errno == EINTR) continue;
            ThrowErrno();
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
        limit -= static_cast<std::uint64_t>(count);
    }
}

// ---- Writing ----------------------------------------------------------------

// A new file is held under an exclusive lock while it is open, which tells
// RemoveAbandonedFiles that its writer still runs; a killed writer's lock goes
// with it.
NewFile::NewFile(const std::string &folder, const std::string &prefix) {
    // Shared by all calls in this process, so two names made within the same clock tick still
    // differ; the process number keeps other running processes apart.
    static unsigned counter = 0;
    const std::string start =
        (std::filesystem::path(folder) / prefix).string() + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        std::string name = start + std::to_string(++counter) + "-" + std::to_string(tick % 1000000);
        // O_EXCL makes the open fail when the name exists, so a file already there is never opened
        // or changed.
        FileHandle file(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!file.valid()) {
            if (errno == EEXIST) continue;
            ThrowErrno();
        }
        // A cleaner that came between the open and the lock has taken the
        // file away (or is about to): start again under another name.
        struct stat info {};
        if (::flock(Fd(file), LOCK_EX | LOCK_NB) != 0 || ::fstat(Fd(file), &info) != 0 ||
            info.st_nlink == 0) {
            continue;
        }
        handle_ = std::move(file);
        name_ = std::move(name);
        return;
    }
    Throw(EEXIST);
}

// Creates exactly this name or nothing: if it is taken, the handle stays invalid without an
// exception, and the caller must check for that.
NewFile::NewFile(const std::string &name) {
    handle_ = FileHandle(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!handle_.valid()) {
        if (errno == EEXIST) return;
        ThrowErrno();
    }
    name_ = name;
}

// Removes a file that never reached RenameOver. An invalid handle means this object created
// nothing, so there is nothing of its own to remove.
NewFile::~NewFile() {
    if (handle_.valid() && !keep_) ::unlink(name_.c_str());
}

void NewFile::TakeModeOf(const std::string &path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) ThrowErrno();
    const int fd = Fd(handle_);
    // The mask drops the file type and keeps the permission bits: 0100644 becomes 0644.
    if (::fchmod(fd, info.st_mode & 07777) != 0) ThrowErrno();
    if (::fchown(fd, info.st_uid, info.st_gid) != 0) {
        // Not the owner: the new file keeps ours.
    }
}

// Flushes before returning, so that a following RenameOver gives the target's name to a file whose
// data are already written out.
void NewFile::Write(std::string_view bytes) {
    WriteAll(Fd(handle_), bytes);
    Flush(Fd(handle_));
}

// rename replaces the target in one step: other programs see the old file or the new one, never a
// half-written one. If it fails, keep_ stays false and the destructor removes the new file.
void NewFile::RenameOver(const std::string &target) {
    if (::rename(name_.c_str(), target.c_str()) != 0) ThrowErrno();
    name_ = target;
    keep_ = true;
    SyncFolderOf(target);
}

// Writes into the existing file, which keeps its inode, and with it its hard links.
void OverwriteFile(const std::string &path, std::string_view bytes, const FileStamp &expected) {
    FileHandle file(::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid()) ThrowErrno();
    const int fd = Fd(file);
    struct stat info {};
    if (::fstat(fd, &info) != 0) ThrowErrno();
    const FileStamp now = StampFrom(info);
    // The check runs on the open descriptor and before the truncation, which is why the open does
    // not use O_TRUNC: a file put in place of the expected one keeps its content.
    if (!SameRegularFile(now, expected)) throw FileError{kFileAccessDenied, 0};
    if (::ftruncate(fd, 0) != 0) ThrowErrno();
    WriteAll(fd, bytes);
    Flush(fd);
    // Closed by hand because some file systems report a failed write only at the close.
    if (::close(static_cast<int>(file.release())) != 0 && errno != EINTR) ThrowErrno();
}

// A file whose writer still has it open is locked, so the attempt to lock it fails at once and it
// is passed over. A folder that cannot be opened is left alone without an error.
void RemoveAbandonedFiles(const std::string &folder, const std::string &prefix) {
    DIR *directory = ::opendir(folder.c_str());
    if (directory == nullptr) return;
    while (const dirent *entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string path = (std::filesystem::path(folder) / std::string(name)).string();
        const FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        if (!file.valid()) continue;
        // held is the file that was opened, named is what the name stands for at the moment of
        // removal; equal device and inode numbers show they are the same.
        struct stat held {};
        struct stat named {};
        // Removed only while locked by us, and only if the name still is that file.
        if (::fstat(Fd(file), &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(Fd(file), LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            ::unlink(path.c_str());
        }
    }
    ::closedir(directory);
}

// ---- Windows on the same file -----------------------------------------------

// Every window holds a shared lock on the folder of its file. A window that
// cannot take the lock exclusively for a moment at its start knows that
// another one holds it.
UseMark::UseMark(const std::string &path) {
    try {
        // Links are resolved first, so windows that reach the file through different links lock
        // the same folder.
        handle_ = FileHandle(
            ::open(FolderOf(ResolveLinks(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!handle_.valid()) return;
        const int fd = Fd(handle_);
        // The exclusive lock is granted only when nobody else holds one; it is then turned into
        // the shared lock, so that later windows can join.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::flock(fd, LOCK_SH);
        } else {
            // Only EWOULDBLOCK means that another holder exists; a file system without locks fails
            // differently and must not count as a second window. errno is read before the next
            // flock can change it.
            shared_ = errno == EWOULDBLOCK;
            ::flock(fd, LOCK_SH | LOCK_NB);
        }
    } catch (const FileError &) {
        // No mark, no warning: the mark must never keep the program from starting.
    }
}

UseMark::~UseMark() = default;

}  // namespace qor
