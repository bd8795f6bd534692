#include "places/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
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

// The longest prefix "NN=" of the entries from position 1 to count.
std::size_t PrefixRoom(std::size_t count) {
    std::size_t digits = 2;
    for (std::size_t limit = 100; limit <= count && digits < 20; limit *= 10) ++digits;
    return digits + 1;
}

template <class Entries>
void AppendSection(std::string &out, const Entries &entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t position = i + 1;
        if (position < 10) out += '0';
        out += std::to_string(position);
        out += '=';
        AppendUtf8AsCp1252(out, entries[i]);
        out += "\r\n";
    }
}

// Windows-1252 takes no more bytes than UTF-8, so this is room enough.
template <class Entries>
std::string FormatLists(const Entries &castles, const Entries &targets, std::size_t textSize) {
    std::string out;
    out.reserve(textSize + castles.size() * (PrefixRoom(castles.size()) + 2) +
                targets.size() * (PrefixRoom(targets.size()) + 2) + 32);
    out += "[Burgen]\r\n";
    AppendSection(out, castles);
    out += "\r\n[Recent]\r\n";
    AppendSection(out, targets);
    return out;
}

std::size_t TextSize(const std::vector<std::string> &entries) {
    std::size_t size = 0;
    for (const std::string &entry : entries) size += entry.size();
    return size;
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

// Reads the file piece by piece. Sets size to the file's size (0 when it has
// none) before the first piece. A failure comes after the pieces read before.
// Returns false when there is no file (or a directory) of that name.
bool ReadPieces(const std::string &path, std::size_t &size,
                const std::function<void(std::string_view)> &receive) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        Raise(errno);
    }
    Descriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) Raise(errno);
    if (S_ISDIR(info.st_mode)) return false;
    size = S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    std::vector<char> buffer(std::size_t{1} << 18);
    for (;;) {
        const ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            Raise(errno);
        }
        if (count == 0) break;
        receive(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    return true;
}

// Reads the whole file. A failure after some bytes leaves them in bytes.
// Returns false when there is no file (or a directory) of that name.
bool ReadWholeFile(const std::string &path, std::string &bytes) {
    std::size_t size = 0;
    return ReadPieces(path, size, [&](std::string_view piece) {
        if (bytes.empty()) bytes.reserve(size);
        bytes.append(piece);
    });
}

// Reads the file at path through reader; see LoadSettings.
bool LoadThrough(const std::string &path, SettingsReader &reader,
                 const std::function<void(std::size_t)> &sizeKnown) {
    std::size_t size = 0;
    bool first = true;
    try {
        const bool found = ReadPieces(path, size, [&](std::string_view piece) {
            if (first && sizeKnown) sizeKnown(size);
            first = false;
            reader.Feed(piece);
        });
        if (!found) return false;
    } catch (const IoError &error) {
        // What was read before the failure counts, up to its last whole line.
        throw Failure(IoFailureMessage(error.number));
    }
    reader.Finish();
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
    Take(line.substr(cut));
}

void SettingsReader::Take(std::string_view entry) {
    if (sink_ != nullptr) {
        const auto &receive = inRecent_ ? sink_->target : sink_->castle;
        if (receive) receive(Cp1252ToUtf8(entry));
        return;
    }
    (inRecent_ ? targets_ : castles_)->PushBackCp1252(entry);
}

void ParseSettings(std::string_view bytes, const SettingsSink &sink) {
    SettingsReader reader(sink);
    reader.Feed(bytes);
    reader.Finish();
}

std::string FormatSettings(const std::vector<std::string> &castles,
                           const std::vector<std::string> &targets) {
    return FormatLists(castles, targets, TextSize(castles) + TextSize(targets));
}

std::string FormatSettingsLists(const EntryList &castles, const EntryList &targets) {
    return FormatLists(castles, targets, castles.textSize() + targets.textSize());
}

bool LoadSettings(const std::string &path, const SettingsSink &sink) {
    SettingsReader reader(sink);
    return LoadThrough(path, reader, nullptr);
}

bool LoadSettings(const std::string &path, EntryList &castles, EntryList &targets) {
    SettingsReader reader(castles, targets);
    // The entries' text is about as long as the file.
    return LoadThrough(path, reader, [&castles](std::size_t size) {
        castles.reserveText(castles.textSize() + size);
    });
}

void SaveSettings(const std::string &path, const std::vector<std::string> &castles,
                  const std::vector<std::string> &targets) {
    try {
        ReplaceFile(path, FormatSettings(castles, targets));
    } catch (const IoError &error) {
        throw Failure(IoFailureMessage(error.number));
    }
}

void SaveSettingsLists(const std::string &path, const EntryList &castles,
                       const EntryList &targets) {
    try {
        ReplaceFile(path, FormatSettingsLists(castles, targets));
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
