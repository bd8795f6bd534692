#include "places/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "runtime/cp1252.h"
#include "runtime/failure.h"

namespace qor {

namespace {

constexpr char kEndOfFileMark = 26;  // Ctrl-Z at the start of a line ends the file
constexpr std::string_view kRecentHead = "[Recent]";

// A failed system call inside this file; the public functions turn it into a
// Failure with the German message.
struct IoError {
    int number;
};

[[noreturn]] void Raise(int number) {
    throw IoError{number};
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and reports a failure of the close itself.
    void Close() {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR) Raise(errno);
    }

  private:
    int fd_;
};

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

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            Raise(errno);
        }
        if (written == 0) Raise(ENOSPC);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Reads the whole file. A failure after some bytes leaves them in bytes.
// Returns false when there is no file (or a directory) of that name.
bool ReadWholeFile(const std::string &path, std::string &bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        Raise(errno);
    }
    Descriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) Raise(errno);
    if (S_ISDIR(info.st_mode)) return false;
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR) continue;
            Raise(errno);
        }
        if (count == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

// Follows symbolic links from path to the name they finally lead to, which
// need not exist yet.
std::string ResolveLinks(const std::string &path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current.string();
        }
        std::error_code error;
        const fs::path target = fs::read_symlink(current, error);
        if (error) Raise(error.value());
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    Raise(ELOOP);
}

// Opens a new file beside target, under a name nobody uses, created with the
// usual permissions less the umask.
int CreateTemporaryBeside(const std::string &target, std::string &temporaryName) {
    namespace fs = std::filesystem;
    const fs::path targetPath = target;
    const fs::path directory = targetPath.parent_path();
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
        const std::string name = "." + targetPath.filename().string() + ".tmp" +
                                 std::to_string(::getpid()) + "-" + std::to_string(++counter) +
                                 "-" + std::to_string(tick % 1000000);
        temporaryName = (directory / name).string();
        const int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        if (errno != EEXIST) Raise(errno);
    }
    Raise(EEXIST);
}

void SyncDirectoryOf(const std::string &path) {
    std::string directory = std::filesystem::path(path).parent_path().string();
    if (directory.empty()) directory = ".";
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: the rename has happened either way
    ::close(fd);
}

// Writes bytes as the new content of the file at path.
//
// A regular file (or a name not yet taken) is replaced atomically: the bytes
// go to a new file in the same directory, which is flushed to disk and then
// renamed over the old one, so a failure leaves the old file whole. A
// symbolic link is followed and the file it leads to is replaced; the link
// stays. Anything else that is not a directory (a device, a pipe) cannot be
// renamed over and is written in place.
void ReplaceFile(const std::string &path, std::string_view bytes) {
    const std::string target = ResolveLinks(path);
    struct stat info {};
    const bool exists = ::stat(target.c_str(), &info) == 0;
    if (!exists && errno != ENOENT) Raise(errno);
    if (exists && S_ISDIR(info.st_mode)) Raise(EISDIR);

    if (exists && !S_ISREG(info.st_mode)) {
        const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0) Raise(errno);
        Descriptor file(fd);
        WriteAll(fd, bytes);
        file.Close();
        return;
    }
    // A file the user made read-only stays protected, as it would be if it
    // were opened for writing.
    if (exists && ::access(target.c_str(), W_OK) != 0) Raise(errno);

    std::string temporary;
    Descriptor file(CreateTemporaryBeside(target, temporary));
    try {
        if (exists) {
            // Keep the old file's permissions and, where allowed, its owner.
            if (::fchmod(file.get(), info.st_mode & 07777) != 0) Raise(errno);
            if (::fchown(file.get(), info.st_uid, info.st_gid) != 0) {
                // Not the owner: the new file keeps ours.
            }
        }
        WriteAll(file.get(), bytes);
        if (::fsync(file.get()) != 0 && errno != EINVAL) Raise(errno);
        file.Close();
        if (::rename(temporary.c_str(), target.c_str()) != 0) Raise(errno);
    } catch (const IoError &) {
        ::unlink(temporary.c_str());
        throw;
    }
    SyncDirectoryOf(target);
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

bool LoadSettings(const std::string &path, const SettingsSink &sink) {
    std::string bytes;
    try {
        if (!ReadWholeFile(path, bytes)) return false;
    } catch (const IoError &error) {
        // What was read before the failure counts, up to its last whole line.
        const std::size_t lastLineFeed = bytes.rfind('\n');
        if (lastLineFeed != std::string::npos) {
            ParseSettings(std::string_view(bytes).substr(0, lastLineFeed + 1), sink);
        }
        throw Failure(IoFailureMessage(error.number));
    }
    ParseSettings(bytes, sink);
    return true;
}

void SaveSettings(const std::string &path, const std::vector<std::string> &castles,
                  const std::vector<std::string> &targets) {
    try {
        ReplaceFile(path, FormatSettings(castles, targets));
    } catch (const IoError &error) {
        throw Failure(IoFailureMessage(error.number));
    }
}

void BackupSettings(const std::string &path) {
    const std::string backup = path + ".bak";
    try {
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) Raise(ENOENT);
        ReplaceFile(backup, bytes);
    } catch (const IoError &error) {
        throw Failure("Sicherungskopie „" + backup +
                      "“ konnte nicht angelegt werden: " + IoFailureMessage(error.number));
    }
}

std::string IoFailureMessage(int errorNumber) {
    switch (errorNumber) {
        case ENOENT:
            return "Datei nicht gefunden";
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
        case EINVAL:
            return "Ungültiger Dateiname";
        case EMFILE:
        case ENFILE:
            return "Zu viele geöffnete Dateien";
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY:
            return "Dateizugriff verweigert";
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return "Zu wenig Speicherplatz";
        default:
            return "E/A-Fehler " + std::to_string(errorNumber);
    }
}

}  // namespace qor
