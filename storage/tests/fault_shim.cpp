// A library put in front of the C library (LD_PRELOAD) that makes one system
// call on the settings file fail, for the fault tests and for trying the
// real program by hand. It counts the calls on files inside the folders named
// in QOR_FAULT_FOLDERS (absolute, separated by ":"; relative names count as
// inside the current folder), and descriptors opened there; the call numbered
// QOR_FAULT_AT (from 1) fails with the error number QOR_FAULT_ERRNO, or every
// call from there on when QOR_FAULT_STICKY is set; with QOR_FAULT_KILL set the
// process is killed (SIGKILL) instead, before that call. QOR_FAULT_SLOW_FSYNC
// (milliseconds) makes every counted fsync take that long more, as a slow
// disk does, which opens the gap between two saves. With QOR_FAULT_EOF set,
// only reads fail, and they report the end of the file (0 bytes) instead of
// an error: a read that ends early. A failing close
// still closes, as Linux does. QOR_FAULT_LOG names a file that gets one line per
// counted call: its number and name.

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMostDescriptors = 1 << 16;

struct State {
    std::vector<std::string> folders;
    long failAt = 0;
    int error = 0;
    bool sticky = false;
    bool kill = false;
    long slowFsync = 0;
    bool endOfFile = false;
    int log = -1;
    std::atomic<long> count{0};
    std::atomic<bool> paused{false};
    std::atomic<bool> watched[kMostDescriptors] = {};
};

template <class F>
F Real(const char *name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

State &Shim() {
    static State *state = [] {
        auto *made = new State;
        if (const char *folders = std::getenv("QOR_FAULT_FOLDERS")) {
            std::string list = folders;
            std::size_t start = 0;
            while (start <= list.size()) {
                const std::size_t end = std::min(list.find(':', start), list.size());
                if (end > start) made->folders.push_back(list.substr(start, end - start) + "/");
                start = end + 1;
            }
        }
        if (const char *at = std::getenv("QOR_FAULT_AT")) made->failAt = std::atol(at);
        if (const char *error = std::getenv("QOR_FAULT_ERRNO")) made->error = std::atoi(error);
        made->sticky = std::getenv("QOR_FAULT_STICKY") != nullptr;
        made->kill = std::getenv("QOR_FAULT_KILL") != nullptr;
        made->endOfFile = std::getenv("QOR_FAULT_EOF") != nullptr;
        if (const char *slow = std::getenv("QOR_FAULT_SLOW_FSYNC"))
            made->slowFsync = std::atol(slow);
        if (const char *log = std::getenv("QOR_FAULT_LOG")) {
            made->log = Real<int (*)(const char *, int, ...)>("open")(
                log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
        }
        return made;
    }();
    return *state;
}

bool Inside(const char *path) {
    if (path == nullptr) return false;
    State &shim = Shim();
    std::string full = path;
    if (path[0] != '/') {
        char here[4096];
        if (::getcwd(here, sizeof here) == nullptr) return false;
        full = std::string(here) + "/" + path;
    }
    for (const std::string &folder : shim.folders) {
        if (full.compare(0, folder.size(), folder) == 0 || full + "/" == folder) return true;
    }
    return false;
}

bool Watched(int fd) {
    return fd >= 0 && fd < kMostDescriptors && Shim().watched[fd].load();
}

void Watch(int fd, bool on) {
    if (fd >= 0 && fd < kMostDescriptors) Shim().watched[fd].store(on);
}

// Counts a call; true when it is to fail (errno is set then).
bool Fails(const char *name, bool isRead = false) {
    State &shim = Shim();
    if (shim.paused.load()) return false;
    const long number = ++shim.count;
    if (shim.log >= 0) {
        char line[128];
        const int length = std::snprintf(line, sizeof line, "%ld %s\n", number, name);
        Real<ssize_t (*)(int, const void *, size_t)>("write")(shim.log, line,
                                                              static_cast<size_t>(length));
    }
    if (shim.failAt <= 0 || (number != shim.failAt && !(shim.sticky && number > shim.failAt))) {
        return false;
    }
    if (shim.endOfFile && !isRead) return false;
    if (shim.kill) ::kill(::getpid(), SIGKILL);
    errno = shim.error;
    return true;
}

mode_t ModeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(arguments, int))
               : 0;
}

}  // namespace

extern "C" {

// Counting stops while paused is set (a test does something of its own).
void qor_fault_pause(int paused) {
    Shim().paused.store(paused != 0);
}

#define QOR_PATH_CALL(name, result, signature, arguments, path)    \
    result name signature {                                        \
        static const auto real = Real<result(*) signature>(#name); \
        if (Inside(path) && Fails(#name)) return -1;               \
        return real arguments;                                     \
    }
#define QOR_FD_CALL(name, result, signature, arguments, fd)        \
    result name signature {                                        \
        static const auto real = Real<result(*) signature>(#name); \
        if (Watched(fd) && Fails(#name)) return -1;                \
        return real arguments;                                     \
    }

int open(const char *path, int flags, ...) {
    static const auto real = Real<int (*)(const char *, int, ...)>("open");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const bool inside = Inside(path);
    if (inside && Fails("open")) return -1;
    const int fd = real(path, flags, mode);
    if (inside) Watch(fd, true);
    return fd;
}

int open64(const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return open(path, flags, mode);
}

int openat(int folder, const char *path, int flags, ...) {
    static const auto real = Real<int (*)(int, const char *, int, ...)>("openat");
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    const bool inside = (folder == AT_FDCWD || path[0] == '/') ? Inside(path) : Watched(folder);
    if (inside && Fails("openat")) return -1;
    const int fd = real(folder, path, flags, mode);
    if (inside) Watch(fd, true);
    return fd;
}

int close(int fd) {
    static const auto real = Real<int (*)(int)>("close");
    const bool watched = Watched(fd);
    Watch(fd, false);
    const bool fails = watched && Fails("close");
    const int saved = errno;
    const int result = real(fd);
    if (fails) {
        errno = saved;
        return -1;
    }
    return result;
}

DIR *opendir(const char *path) {
    static const auto real = Real<DIR *(*)(const char *)>("opendir");
    if (Inside(path) && Fails("opendir")) return nullptr;
    return real(path);
}

// The argument of fcntl is a number or a pointer; passed on as the C library takes it.
int fcntl(int fd, int command, ...) {
    static const auto real = Real<int (*)(int, int, ...)>("fcntl");
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    if (Watched(fd) && Fails("fcntl")) return -1;
    return real(fd, command, argument);
}

int fcntl64(int fd, int command, ...) {
    va_list arguments;
    va_start(arguments, command);
    void *argument = va_arg(arguments, void *);
    va_end(arguments);
    return fcntl(fd, command, argument);
}

// A read that fails: an error, or (QOR_FAULT_EOF) the end of the file.
#define QOR_READ_CALL(name, signature, arguments, fd)                            \
    ssize_t name signature {                                                     \
        static const auto real = Real<ssize_t(*) signature>(#name);              \
        if (Watched(fd) && Fails(#name, true)) return Shim().endOfFile ? 0 : -1; \
        return real arguments;                                                   \
    }

QOR_READ_CALL(read, (int fd, void *buffer, size_t size), (fd, buffer, size), fd)
QOR_READ_CALL(pread, (int fd, void *buffer, size_t size, off_t at), (fd, buffer, size, at), fd)
QOR_READ_CALL(pread64, (int fd, void *buffer, size_t size, off_t at), (fd, buffer, size, at), fd)
QOR_FD_CALL(write, ssize_t, (int fd, const void *buffer, size_t size), (fd, buffer, size), fd)
QOR_FD_CALL(pwrite, ssize_t, (int fd, const void *buffer, size_t size, off_t at),
            (fd, buffer, size, at), fd)
QOR_FD_CALL(pwrite64, ssize_t, (int fd, const void *buffer, size_t size, off_t at),
            (fd, buffer, size, at), fd)
int fsync(int fd) {
    static const auto real = Real<int (*)(int)>("fsync");
    if (!Watched(fd)) return real(fd);
    if (Fails("fsync")) return -1;
    if (Shim().slowFsync > 0) ::usleep(static_cast<useconds_t>(Shim().slowFsync * 1000));
    return real(fd);
}
QOR_FD_CALL(fdatasync, int, (int fd), (fd), fd)
QOR_FD_CALL(ftruncate, int, (int fd, off_t size), (fd, size), fd)
QOR_FD_CALL(ftruncate64, int, (int fd, off_t size), (fd, size), fd)
QOR_FD_CALL(fstat, int, (int fd, struct stat *info), (fd, info), fd)
QOR_FD_CALL(fstat64, int, (int fd, struct stat64 *info), (fd, info), fd)
QOR_FD_CALL(flock, int, (int fd, int operation), (fd, operation), fd)
QOR_FD_CALL(fchmod, int, (int fd, mode_t mode), (fd, mode), fd)
QOR_FD_CALL(fchown, int, (int fd, uid_t user, gid_t group), (fd, user, group), fd)
QOR_PATH_CALL(stat, int, (const char *path, struct stat *info), (path, info), path)
QOR_PATH_CALL(stat64, int, (const char *path, struct stat64 *info), (path, info), path)
QOR_PATH_CALL(lstat, int, (const char *path, struct stat *info), (path, info), path)
QOR_PATH_CALL(lstat64, int, (const char *path, struct stat64 *info), (path, info), path)
QOR_PATH_CALL(access, int, (const char *path, int mode), (path, mode), path)
QOR_PATH_CALL(mkdir, int, (const char *path, mode_t mode), (path, mode), path)
QOR_PATH_CALL(unlink, int, (const char *path), (path), path)
QOR_PATH_CALL(readlink, ssize_t, (const char *path, char *buffer, size_t size),
              (path, buffer, size), path)
QOR_PATH_CALL(rename, int, (const char *from, const char *to), (from, to), from)
QOR_PATH_CALL(link, int, (const char *from, const char *to), (from, to), from)

}  // extern "C"
