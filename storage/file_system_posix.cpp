// The file operations of storage/file_system.h on POSIX systems. Every call
// that a signal can interrupt (EINTR) is made again.

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "storage/file_system.h"

namespace qor {

namespace {

[[noreturn]] void Throw(int systemNumber) {
    throw FileErrorOf(systemNumber);
}

[[noreturn]] void ThrowErrno() {
    Throw(errno);
}

// Makes call again for as long as a signal interrupts it.
template <class Call>
auto Retried(Call call) {
    auto result = call();
    while (result == -1 && errno == EINTR) result = call();
    return result;
}

int Fd(const FileHandle &handle) {
    return static_cast<int>(handle.get());
}

FileHandle OpenFile(const std::string &path, int flags, mode_t mode = 0) {
    return FileHandle(Retried([&] { return ::open(path.c_str(), flags | O_CLOEXEC, mode); }));
}

FileStamp StampFrom(const struct stat &info) {
    FileStamp stamp;
    if (S_ISREG(info.st_mode)) {
        stamp.kind = FileKind::Regular;
    } else if (S_ISDIR(info.st_mode)) {
        stamp.kind = FileKind::Directory;
    } else {
        stamp.kind = FileKind::Other;
    }
    stamp.size = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    stamp.device = static_cast<std::uint64_t>(info.st_dev);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    stamp.modified =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.changed =
        static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return stamp;
}

FileStamp StampOfOpen(int fd) {
    struct stat info {};
    if (Retried([&] { return ::fstat(fd, &info); }) != 0) ThrowErrno();
    return StampFrom(info);
}

bool NothingThere(int error) {
    return error == ENOENT || error == ENOTDIR;
}

void WriteAllAt(int fd, std::string_view bytes, off_t offset) {
    while (!bytes.empty()) {
        const ssize_t written =
            Retried([&] { return ::pwrite(fd, bytes.data(), bytes.size(), offset); });
        if (written < 0) ThrowErrno();
        if (written == 0) Throw(ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += written;
    }
}

void Flush(int fd) {
    // EINVAL: a file system that cannot flush; the data are written all the same.
    if (Retried([&] { return ::fsync(fd); }) != 0 && errno != EINVAL) ThrowErrno();
}

void SyncFolderOf(const std::string &path) {
    const FileHandle folder = OpenFile(FolderOf(path), O_RDONLY | O_DIRECTORY);
    // Best effort: the change of the folder has happened either way.
    if (folder.valid()) Retried([&] { return ::fsync(Fd(folder)); });
}

}  // namespace

void FileHandle::Close() {
    // Not made again on EINTR: the descriptor is gone all the same.
    if (value_ != -1) ::close(static_cast<int>(value_));
    value_ = -1;
}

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

std::string ResolveLinks(const std::string &path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (Retried([&] { return ::lstat(current.c_str(), &info); }) != 0 ||
            !S_ISLNK(info.st_mode)) {
            return current.string();
        }
        char target[4096];
        const ssize_t length =
            Retried([&] { return ::readlink(current.c_str(), target, sizeof target); });
        if (length < 0) ThrowErrno();
        if (static_cast<std::size_t>(length) == sizeof target) Throw(ENAMETOOLONG);
        const fs::path next(std::string(target, static_cast<std::size_t>(length)));
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    Throw(ELOOP);
}

FileStamp StampOf(const std::string &path) {
    struct stat info {};
    if (Retried([&] { return ::stat(path.c_str(), &info); }) != 0) {
        if (NothingThere(errno)) return {};
        ThrowErrno();
    }
    return StampFrom(info);
}

bool MayWrite(const std::string &path) {
    return Retried([&] { return ::access(path.c_str(), W_OK); }) == 0;
}

bool MayCreateIn(const std::string &folder) {
    return Retried([&] { return ::access(folder.c_str(), W_OK | X_OK); }) == 0;
}

void MakeFolders(const std::string &path) {
    std::filesystem::path made;
    for (const std::filesystem::path &part : std::filesystem::path(path)) {
        made /= part;
        if (Retried([&] { return ::mkdir(made.c_str(), 0700); }) != 0 && errno != EEXIST) {
            ThrowErrno();
        }
    }
}

void RemoveFile(const std::string &path) {
    if (Retried([&] { return ::unlink(path.c_str()); }) != 0) {
        if (NothingThere(errno)) return;
        ThrowErrno();
    }
    SyncFolderOf(path);
}

std::string StateFolder() {
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') return std::string(state) + "/qor";
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/qor";
    return "";
}

std::string TemporaryFolder() {
    const char *folder = std::getenv("TMPDIR");
    if (folder != nullptr && folder[0] == '/') return folder;
    return "/tmp";
}

// ---- Reading ----------------------------------------------------------------

InputFile::InputFile(const std::string &path) {
    // O_NONBLOCK: a pipe without a writer (or a device) must not hold up the open.
    handle_ = OpenFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
    if (!handle_.valid()) {
        if (NothingThere(errno)) return;
        ThrowErrno();
    }
    stamp_ = StampOfOpen(Fd(handle_));
}

InputFile::~InputFile() = default;

void InputFile::ReadUpTo(std::string &bytes, std::uint64_t limit) {
    if (!handle_.valid()) return;
    const int fd = Fd(handle_);
    const std::uint64_t room = bytes.size() + limit;
    if (room < (std::uint64_t{1} << 40)) bytes.reserve(static_cast<std::size_t>(room));
    char buffer[1 << 16];
    while (limit > 0) {
        const std::size_t want =
            limit < sizeof buffer ? static_cast<std::size_t>(limit) : sizeof buffer;
        const ssize_t count = Retried([&] { return ::read(fd, buffer, want); });
        if (count < 0) ThrowErrno();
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
    static unsigned counter = 0;
    const std::string start = InFolder(folder, prefix) + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        std::string name = start + std::to_string(++counter) + "-" + std::to_string(tick % 1000000);
        FileHandle file = OpenFile(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
        if (!file.valid()) {
            if (errno == EEXIST) continue;
            ThrowErrno();
        }
        // A cleaner that came between the open and the lock has taken the
        // file away (or is about to): start again under another name.
        struct stat info {};
        if (Retried([&] { return ::flock(Fd(file), LOCK_EX | LOCK_NB); }) != 0 ||
            Retried([&] { return ::fstat(Fd(file), &info); }) != 0 || info.st_nlink == 0) {
            continue;
        }
        handle_ = std::move(file);
        name_ = std::move(name);
        return;
    }
    Throw(EEXIST);
}

NewFile::~NewFile() {
    if (handle_.valid() && !keep_) Retried([&] { return ::unlink(name_.c_str()); });
}

void NewFile::TakeModeOf(const std::string &path) {
    struct stat info {};
    if (Retried([&] { return ::stat(path.c_str(), &info); }) != 0) ThrowErrno();
    const int fd = Fd(handle_);
    if (Retried([&] { return ::fchmod(fd, info.st_mode & 07777); }) != 0) ThrowErrno();
    if (Retried([&] { return ::fchown(fd, info.st_uid, info.st_gid); }) != 0) {
        // Not the owner: the new file keeps ours.
    }
}

void NewFile::Write(std::string_view bytes) {
    WriteAllAt(Fd(handle_), bytes, 0);
    Flush(Fd(handle_));
}

void NewFile::RenameOver(const std::string &target) {
    if (Retried([&] { return ::rename(name_.c_str(), target.c_str()); }) != 0) ThrowErrno();
    name_ = target;
    keep_ = true;
    SyncFolderOf(target);
}

bool NewFile::RenameToNew(const std::string &target) {
    // A second name for the file, which the system gives only when it is free;
    // then the first one goes.
    if (Retried([&] { return ::link(name_.c_str(), target.c_str()); }) != 0) {
        if (errno == EEXIST) return false;
        // A file system without such names: the name is taken only when free.
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) ThrowErrno();
        if (StampOf(target).kind != FileKind::None) return false;
        RenameOver(target);
        return true;
    }
    Retried([&] { return ::unlink(name_.c_str()); });
    name_ = target;
    keep_ = true;
    SyncFolderOf(target);
    return true;
}

FileInPlace::FileInPlace(const std::string &path, const FileStamp &expected) {
    handle_ = OpenFile(path, O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (!handle_.valid()) ThrowErrno();
    const FileStamp now = StampOfOpen(Fd(handle_));
    if (!SameRegularFile(now, expected)) throw FileError{kFileAccessDenied, 0};
    size_ = now.size;
}

std::string FileInPlace::ReadAll() {
    std::string bytes(static_cast<std::size_t>(size_), '\0');
    std::size_t done = 0;
    int endsSeen = 0;
    while (done < bytes.size()) {
        const ssize_t count = Retried([&] {
            return ::pread(Fd(handle_), bytes.data() + done, bytes.size() - done,
                           static_cast<off_t>(done));
        });
        if (count < 0) ThrowErrno();
        if (count == 0) {
            // Shorter than it said: read again; cut meanwhile when it stays so.
            if (++endsSeen > kShortReadRetries) throw FileError{kFileEndedEarly, 0};
            continue;
        }
        endsSeen = 0;
        done += static_cast<std::size_t>(count);
    }
    return bytes;
}

void FileInPlace::WriteFromStart(std::string_view bytes) {
    WriteAllAt(Fd(handle_), bytes, 0);
}

void FileInPlace::Truncate(std::uint64_t size) {
    if (Retried([&] { return ::ftruncate(Fd(handle_), static_cast<off_t>(size)); }) != 0) {
        ThrowErrno();
    }
}

void FileInPlace::Flush() {
    qor::Flush(Fd(handle_));
}

void RemoveAbandonedFiles(const std::string &folder, const std::string &prefix) {
    DIR *opened = nullptr;
    do {
        opened = ::opendir(folder.c_str());
    } while (opened == nullptr && errno == EINTR);
    const std::unique_ptr<DIR, int (*)(DIR *)> directory(opened, &::closedir);
    if (directory == nullptr) return;
    while (const dirent *entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix) continue;
        const std::string path = InFolder(folder, std::string(name));
        const FileHandle file = OpenFile(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
        if (!file.valid()) continue;
        struct stat held {};
        struct stat named {};
        // Removed only while locked by us, and only if the name still is that file.
        if (Retried([&] { return ::fstat(Fd(file), &held); }) == 0 && S_ISREG(held.st_mode) &&
            Retried([&] { return ::flock(Fd(file), LOCK_EX | LOCK_NB); }) == 0 &&
            Retried([&] { return ::lstat(path.c_str(), &named); }) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
            Retried([&] { return ::unlink(path.c_str()); });
        }
    }
}

// ---- Windows on the same file -----------------------------------------------

// Every window holds a shared lock on one byte of its file's folder, at a
// place made from the file's name (the folder stays while the file is
// replaced). A window that finds another open folder's lock on that byte
// knows that another window uses the file. Locks of open file descriptions
// (F_OFD_*) see the other windows of this process too.
UseMark::UseMark(const std::string &path) {
    try {
        const std::string file = ResolveLinks(path);
        handle_ = OpenFile(FolderOf(file), O_RDONLY | O_DIRECTORY);
        if (!handle_.valid()) return;
        const int fd = Fd(handle_);
        struct flock mark {};
        mark.l_type = F_RDLCK;
        mark.l_whence = SEEK_SET;
        mark.l_start = static_cast<off_t>(StableHash(NameOf(PathOf(file).filename())) >> 2);
        mark.l_len = 1;
        if (Retried([&] { return ::fcntl(fd, F_OFD_SETLK, &mark); }) != 0) return;
        struct flock other = mark;
        other.l_type = F_WRLCK;
        if (Retried([&] { return ::fcntl(fd, F_OFD_GETLK, &other); }) == 0) {
            shared_ = other.l_type != F_UNLCK;
        }
    } catch (const FileError &) {
        // No mark, no warning: the mark must never keep the program from starting.
    }
}

UseMark::~UseMark() = default;

// ---- Saves of the same file, one at a time -------------------------------------

// An exclusive lock on the file's folder (flock: a folder opened for reading
// takes one; the use marks' fcntl locks on bytes of it are separate). It
// orders the saves of every file of that folder, which costs nothing: a save
// is short and they are rare.
SaveLock::SaveLock(const std::string &path) {
    try {
        handle_ = OpenFile(FolderOf(ResolveLinks(path)), O_RDONLY | O_DIRECTORY);
    } catch (const FileError &) {
        return;
    }
    if (!handle_.valid()) return;
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kSaveLockPatience);
    for (;;) {
        if (Retried([&] { return ::flock(Fd(handle_), LOCK_EX | LOCK_NB); }) == 0) {
            held_ = true;
            return;
        }
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= until) {
            handle_.Close();
            return;
        }
        ::usleep(2000);
    }
}

SaveLock::~SaveLock() = default;  // closing the folder ends the lock

}  // namespace qor
