#pragma once
// The few file operations the program's files need from the system. Each
// platform has its own implementation (file_system_posix.cpp,
// file_system_win32.cpp), chosen by the build; file_system.cpp holds what
// they share. What a save does with them stays in safe_save.cpp.
//
// The save is written here rather than with Qt's QSaveFile, and only here:
// storage/ is a plain layer that its tests, the fuzz targets and the benchmarks
// use without Qt; a save must refuse anything but a regular file (QSaveFile
// writes into a pipe or device that stands at the name); the temporary files
// of killed saves must be found and removed by later ones, which needs the
// lock that NewFile holds; and the save must see whether somebody else changed
// the file since it was read, and keep that version. Extend these functions
// rather than adding a second way of saving.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

// Entries of the file error table; kOtherFileError shows the system's number.
inline constexpr int kOtherFileError = 0;
inline constexpr int kFileNotFound = 2;
inline constexpr int kBadFileName = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kFileAccessDenied = 5;
inline constexpr int kDiskFull = 101;
// A whole read that ended before the size the file had when it was opened,
// also after it was made again kShortReadRetries times.
inline constexpr int kFileEndedEarly = 1001;
inline constexpr int kShortReadRetries = 2;

// A failed file operation: its entry in the file error table and the
// system's own error number.
struct FileError {
    int entry = kOtherFileError;
    int system = 0;
};

// The table entry of a system error number (errno, or GetLastError on Windows).
FileError FileErrorOf(int systemNumber);

enum class FileKind { None, Regular, Directory, Other };

// What is at a name, enough to tell whether it changed: two stamps of a file
// stay equal until somebody writes, replaces or removes it.
struct FileStamp {
    FileKind kind = FileKind::None;
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds, the last change of data or attributes
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// Names are UTF-8 on every platform. These turn one into a std::filesystem
// path and back; std::filesystem::path(std::string) and .string() would take
// the bytes in the system's narrow code page on Windows, and spoil every name
// beyond ASCII (a user folder such as C:\Users\Jürgen).
std::filesystem::path PathOf(const std::string &name);
std::string NameOf(const std::filesystem::path &path);

// The name of the entry name in folder.
std::string InFolder(const std::string &folder, const std::string &name);

// The folder that the file name path is in; "." for a name without one.
std::string FolderOf(const std::string &path);

// Whether now is a regular file and the same one as expected (same device and
// file number), whatever was written to it in between.
bool SameRegularFile(const FileStamp &now, const FileStamp &expected);

// The name that the symbolic links starting at path finally lead to; it need
// not exist. Without links, path itself.
std::string ResolveLinks(const std::string &path);

// The stamp of what is at path now, links followed. Kind None when nothing is
// there, also for a path that leads through a plain file.
FileStamp StampOf(const std::string &path);

// Whether this process may write into the existing file at path.
bool MayWrite(const std::string &path);

// Whether the existing folder takes new files from this process (its rights
// say so; a full disk is not looked at).
bool MayCreateIn(const std::string &folder);

// Makes the folder at path and the folders above it that are missing.
void MakeFolders(const std::string &path);

// Removes the file at path, if there is one, and flushes its folder.
void RemoveFile(const std::string &path);

// The folder where this program keeps its own state for the user
// ($XDG_STATE_HOME/qor or ~/.local/state/qor; %LOCALAPPDATA%\qor on Windows);
// "" when the environment names none. It need not exist.
std::string StateFolder();

// The system's folder for temporary files ($TMPDIR or /tmp; the user's
// temporary folder on Windows), where a save that cannot write its file
// keeps a copy of the content.
std::string TemporaryFolder();

// A hash of a short text that stays the same from build to build and on
// every platform (FNV-1a), for names made from other names.
std::uint64_t StableHash(std::string_view text);

// The name as an absolute path, without asking the file system.
std::string AbsolutePath(const std::string &path);

// An open descriptor (POSIX) or handle (Windows), closed when the object goes.
class FileHandle {
  public:
    FileHandle() = default;
    explicit FileHandle(std::intptr_t value) : value_(value) {}
    ~FileHandle() { Close(); }
    FileHandle(FileHandle &&other) noexcept : value_(other.value_) { other.value_ = -1; }
    FileHandle &operator=(FileHandle &&other) noexcept {
        if (this != &other) {
            Close();
            value_ = other.value_;
            other.value_ = -1;
        }
        return *this;
    }

    bool valid() const { return value_ != -1; }
    std::intptr_t get() const { return value_; }
    // Closes now, ignoring any failure; nothing when it is closed already.
    void Close();
    // Gives up the descriptor or handle without closing it.
    std::intptr_t release() {
        const std::intptr_t value = value_;
        value_ = -1;
        return value;
    }

  private:
    std::intptr_t value_ = -1;  // -1 when none
};

// A file opened for reading. Opening never waits: a pipe without a writer or
// a device opens at once, and stamp() tells what was opened.
class InputFile {
  public:
    // Kind None in stamp() when nothing is at path (see StampOf).
    explicit InputFile(const std::string &path);
    ~InputFile();
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;

    const FileStamp &stamp() const { return stamp_; }
    // Appends at most limit bytes to bytes, fewer at the end of the file. A
    // failure keeps in bytes what was read before it.
    void ReadUpTo(std::string &bytes, std::uint64_t limit);

  private:
    FileHandle handle_;
    FileStamp stamp_;
};

// A new file, written and then given its final name. While it is open it
// counts as in use: RemoveAbandonedFiles leaves it alone.
class NewFile {
  public:
    // Creates a file in folder under prefix + a part no other file has.
    NewFile(const std::string &folder, const std::string &prefix);
    ~NewFile();  // closes; removes the file unless it was renamed
    bool created() const { return handle_.valid(); }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    const std::string &name() const { return name_; }
    // Gives the file the permissions and, where allowed, the owner of the file at path.
    void TakeModeOf(const std::string &path);
    // Writes all bytes and flushes them to the disk.
    void Write(std::string_view bytes);
    // Moves the file over target in one step (the earlier file at target stays
    // whole until then) and flushes the folder.
    void RenameOver(const std::string &target);
    // Gives the file the name target when no file has that name (false when
    // one has, and the file stays as it is), and flushes the folder.
    bool RenameToNew(const std::string &target);
    // Keeps the file under its name when the object goes.
    void Keep() { keep_ = true; }

  private:
    FileHandle handle_;
    std::string name_;
    bool keep_ = false;
};

// The existing regular file at path, opened to be written in place, as long
// as it is still the file of stamp expected (else access is refused).
class FileInPlace {
  public:
    FileInPlace(const std::string &path, const FileStamp &expected);
    FileInPlace(const FileInPlace &) = delete;
    FileInPlace &operator=(const FileInPlace &) = delete;

    // The whole content; fails (kFileEndedEarly) when the file is not as long
    // as its stamp said.
    std::string ReadAll();
    // Writes all bytes from the file's start on, over what is there and past
    // its end; nothing is cut off.
    void WriteFromStart(std::string_view bytes);
    // Cuts the file to size bytes.
    void Truncate(std::uint64_t size);
    // Flushes what was written to the disk.
    void Flush();

  private:
    FileHandle handle_;
    std::uint64_t size_ = 0;
};

// Removes the files in folder whose names start with prefix and that no
// running NewFile holds; failures are ignored.
void RemoveAbandonedFiles(const std::string &folder, const std::string &prefix);

// Local date and time as "YYYYMMDD-HHMMSS", for file names.
std::string LocalTimeForFileName();

// Marks the file at path as in use by this window while the object lives.
// shared() tells whether another window (of this process or another one) had
// marked the same file already; marks of other files, also in the same
// folder, do not count. Never fails.
class UseMark {
  public:
    explicit UseMark(const std::string &path);
    ~UseMark();
    UseMark(const UseMark &) = delete;
    UseMark &operator=(const UseMark &) = delete;
    bool shared() const { return shared_; }

  private:
    FileHandle handle_;
    bool shared_ = false;
};

// Orders the saves of the file at path: while the object lives, no other
// save of that file (of this process or another one) holds one, so a save
// that checks whether somebody changed the file and then replaces it does
// both in one step. It waits for the save that holds it, at most
// kSaveLockPatience milliseconds; when the lock cannot be had (a file system
// without locks, a save that hangs), the save goes on without it: a lock
// never keeps the content from being saved. held() tells which. Never fails.
class SaveLock {
  public:
    explicit SaveLock(const std::string &path);
    ~SaveLock();
    SaveLock(const SaveLock &) = delete;
    SaveLock &operator=(const SaveLock &) = delete;
    bool held() const { return held_; }

  private:
    FileHandle handle_;
    bool held_ = false;
};

inline constexpr int kSaveLockPatience = 30000;

}  // namespace qor
