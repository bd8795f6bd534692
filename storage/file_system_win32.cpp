// The file operations of storage/file_system.h on Windows. Names are UTF-8 and
// go to the system as UTF-16; error numbers are the system's (GetLastError).
// Windows has no signals that interrupt a file call half-way (no EINTR), so
// no call here needs to be made again for that reason.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "runtime/wide_text.h"
#include "storage/file_system.h"

namespace qor {

namespace {

[[noreturn]] void Throw(DWORD systemNumber) {
    throw FileErrorOf(static_cast<int>(systemNumber));
}

[[noreturn]] void ThrowLastError() {
    Throw(GetLastError());
}

bool NothingThere(DWORD error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// INVALID_HANDLE_VALUE is stored as -1, the value of no handle.
FileHandle Held(HANDLE handle) {
    return FileHandle(reinterpret_cast<std::intptr_t>(handle));
}

HANDLE AsHandle(const FileHandle &handle) {
    return reinterpret_cast<HANDLE>(handle.get());
}

// Opens what is at path with the given access, links followed; folders too.
HANDLE Open(const std::string &path, DWORD access, DWORD share, DWORD disposition,
            DWORD flags = 0) {
    return CreateFileW(WideFromUtf8(path).c_str(), access, share, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::int64_t Nanoseconds(LARGE_INTEGER fileTime) {
    return fileTime.QuadPart * 100;  // 100-nanosecond ticks
}

FileStamp StampFrom(HANDLE handle) {
    FileStamp stamp;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        stamp.kind = FileKind::Other;  // a device or a pipe
        return stamp;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandle(handle, &info) ||
        !GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        ThrowLastError();
    }
    stamp.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory
                                                                    : FileKind::Regular;
    stamp.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    stamp.modified = Nanoseconds(basic.LastWriteTime);
    stamp.changed = Nanoseconds(basic.ChangeTime);
    return stamp;
}

void WriteAll(HANDLE handle, std::string_view bytes) {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) ThrowLastError();
    while (!bytes.empty()) {
        const DWORD want = bytes.size() < (1u << 30) ? static_cast<DWORD>(bytes.size()) : 1u << 30;
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), want, &written, nullptr)) ThrowLastError();
        if (written == 0) Throw(ERROR_DISK_FULL);
        bytes.remove_prefix(written);
    }
}

void Flush(HANDLE handle) {
    if (!FlushFileBuffers(handle)) ThrowLastError();
}

// Removes the file when its last handle closes; the handle needs DELETE access.
bool DeleteOnClose(HANDLE handle) {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                      sizeof disposition) != 0;
}

// A new file's writer holds a lock on one byte far beyond any data while the
// file is open: RemoveAbandonedFiles leaves locked files alone, and a killed
// writer's lock goes with it.
constexpr DWORD kInUseOffsetHigh = 0x40000000;

bool LockInUseByte(HANDLE handle) {
    OVERLAPPED at{};
    at.OffsetHigh = kInUseOffsetHigh;
    return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) !=
           0;
}

}  // namespace

void FileHandle::Close() {
    if (value_ != -1) CloseHandle(reinterpret_cast<HANDLE>(value_));
    value_ = -1;
}

FileError FileErrorOf(int systemNumber) {
    switch (systemNumber) {
        case ERROR_FILE_NOT_FOUND:
            return {kFileNotFound, systemNumber};
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_DIRECTORY:
            return {kBadFileName, systemNumber};
        case ERROR_TOO_MANY_OPEN_FILES:
            return {kTooManyOpenFiles, systemNumber};
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return {kFileAccessDenied, systemNumber};
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return {kDiskFull, systemNumber};
        default:
            return {kOtherFileError, systemNumber};
    }
}

// Windows links are followed by the system where they are opened; the name
// itself is what a save replaces.
std::string ResolveLinks(const std::string &path) {
    return path;
}

FileStamp StampOf(const std::string &path) {
    const FileHandle file = Held(Open(path, FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        if (NothingThere(error)) return {};
        Throw(error);
    }
    return StampFrom(AsHandle(file));
}

// The read-only attribute counts for every user, administrators included.
bool MayWrite(const std::string &path) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) {
        return false;
    }
    return Held(Open(path, FILE_WRITE_DATA, kShareAll, OPEN_EXISTING)).valid();
}

bool MayCreateIn(const std::string &folder) {
    return Held(Open(folder, FILE_ADD_FILE, kShareAll, OPEN_EXISTING)).valid();
}

void MakeFolders(const std::string &path) {
    std::filesystem::path made;
    for (const std::filesystem::path &part : PathOf(path)) {
        made /= part;
        if (!made.has_relative_path()) continue;  // the drive or the root
        if (!CreateDirectoryW(made.wstring().c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS) {
            ThrowLastError();
        }
    }
}

void RemoveFile(const std::string &path) {
    if (!DeleteFileW(WideFromUtf8(path).c_str()) && !NothingThere(GetLastError())) {
        ThrowLastError();
    }
}

std::string StateFolder() {
    wchar_t folder[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return "";
    return NameOf(std::filesystem::path(folder) / "qor");
}

std::string TemporaryFolder() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return "C:\\Windows\\Temp";
    return NameOf(std::filesystem::path(folder));
}

// ---- Reading ----------------------------------------------------------------

InputFile::InputFile(const std::string &path) {
    handle_ = Held(Open(path, GENERIC_READ, kShareAll, OPEN_EXISTING));
    if (!handle_.valid()) {
        const DWORD error = GetLastError();
        if (NothingThere(error)) return;
        Throw(error);
    }
    stamp_ = StampFrom(AsHandle(handle_));
}

InputFile::~InputFile() = default;

void InputFile::ReadUpTo(std::string &bytes, std::uint64_t limit) {
    if (!handle_.valid()) return;
    const std::uint64_t room = bytes.size() + limit;
    if (room < (std::uint64_t{1} << 40)) bytes.reserve(static_cast<std::size_t>(room));
    char buffer[1 << 16];
    while (limit > 0) {
        const DWORD want = limit < sizeof buffer ? static_cast<DWORD>(limit) : sizeof buffer;
        DWORD count = 0;
        if (!ReadFile(AsHandle(handle_), buffer, want, &count, nullptr)) {
            const DWORD error = GetLastError();
            if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE) break;
            Throw(error);
        }
        if (count == 0) break;
        bytes.append(buffer, count);
        limit -= count;
    }
}

// ---- Writing ----------------------------------------------------------------

NewFile::NewFile(const std::string &folder, const std::string &prefix) {
    static unsigned counter = 0;
    const std::string start =
        InFolder(folder, prefix) + std::to_string(GetCurrentProcessId()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name =
            start + std::to_string(++counter) + "-" + std::to_string(GetTickCount64() % 1000000);
        // Others may read it, and rename or remove it; RemoveAbandonedFiles
        // only removes it once the lock is gone.
        FileHandle file = Held(
            Open(name, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE, CREATE_NEW));
        if (!file.valid()) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            Throw(error);
        }
        if (!LockInUseByte(AsHandle(file))) {
            DeleteOnClose(AsHandle(file));
            continue;
        }
        handle_ = std::move(file);
        name_ = std::move(name);
        return;
    }
    Throw(ERROR_FILE_EXISTS);
}

NewFile::~NewFile() {
    if (handle_.valid() && !keep_) DeleteOnClose(AsHandle(handle_));
}

void NewFile::TakeModeOf(const std::string &path) {
    // The attributes a user sets (hidden, not indexed, ...); the rights come
    // from the folder, as for any new file there.
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) ThrowLastError();
    FILE_BASIC_INFO basic{};
    basic.FileAttributes =
        attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(AsHandle(handle_), FileBasicInfo, &basic, sizeof basic)) {
        ThrowLastError();
    }
}

void NewFile::Write(std::string_view bytes) {
    WriteAll(AsHandle(handle_), bytes);
    Flush(AsHandle(handle_));
}

void NewFile::RenameOver(const std::string &target) {
    if (!MoveFileExW(WideFromUtf8(name_).c_str(), WideFromUtf8(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ThrowLastError();
    }
    name_ = target;
    keep_ = true;
}

bool NewFile::RenameToNew(const std::string &target) {
    if (!MoveFileExW(WideFromUtf8(name_).c_str(), WideFromUtf8(target).c_str(),
                     MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
        Throw(error);
    }
    name_ = target;
    keep_ = true;
    return true;
}

FileInPlace::FileInPlace(const std::string &path, const FileStamp &expected) {
    handle_ = Held(Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, OPEN_EXISTING));
    if (!handle_.valid()) ThrowLastError();
    const FileStamp now = StampFrom(AsHandle(handle_));
    if (!SameRegularFile(now, expected)) throw FileError{kFileAccessDenied, 0};
    size_ = now.size;
}

std::string FileInPlace::ReadAll() {
    const HANDLE handle = AsHandle(handle_);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) ThrowLastError();
    std::string bytes(static_cast<std::size_t>(size_), '\0');
    std::size_t done = 0;
    int endsSeen = 0;
    while (done < bytes.size()) {
        const std::size_t left = bytes.size() - done;
        const DWORD want = left < (1u << 30) ? static_cast<DWORD>(left) : 1u << 30;
        DWORD count = 0;
        if (!ReadFile(handle, bytes.data() + done, want, &count, nullptr)) ThrowLastError();
        if (count == 0) {
            // Shorter than it said: read again; cut meanwhile when it stays so.
            if (++endsSeen > kShortReadRetries) throw FileError{kFileEndedEarly, 0};
            continue;
        }
        endsSeen = 0;
        done += count;
    }
    return bytes;
}

void FileInPlace::WriteFromStart(std::string_view bytes) {
    WriteAll(AsHandle(handle_), bytes);
}

void FileInPlace::Truncate(std::uint64_t size) {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(AsHandle(handle_), end, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(AsHandle(handle_))) {
        ThrowLastError();
    }
}

void FileInPlace::Flush() {
    qor::Flush(AsHandle(handle_));
}

void RemoveAbandonedFiles(const std::string &folder, const std::string &prefix) {
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        FindFirstFileExW(WideFromUtf8(InFolder(folder, prefix + "*")).c_str(), FindExInfoBasic,
                         &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string name = Utf8FromWide(found.cFileName);
        if (name.compare(0, prefix.size(), prefix) != 0) continue;  // a short-name match
        const FileHandle file = Held(Open(InFolder(folder, name), GENERIC_READ | DELETE, kShareAll,
                                          OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT));
        if (!file.valid()) continue;
        // Removed only while locked by us: by then its writer has gone.
        const HANDLE handle = AsHandle(file);
        if (GetFileType(handle) == FILE_TYPE_DISK && LockInUseByte(handle)) DeleteOnClose(handle);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// ---- Windows on the same file -----------------------------------------------

// Every window holds a named object made from the identity of its file's
// folder and the file's name; a window that finds the object already there
// knows that another one uses that file. The object goes with the last window
// that holds it.
namespace {

// The name of a mutex of kind for the file at path: its folder's volume and
// number and a hash of its name in small letters; "" when the folder cannot
// be opened.
std::wstring FileMutexName(const wchar_t *kind, const std::string &path) {
    BY_HANDLE_FILE_INFORMATION info{};
    {
        const FileHandle folder =
            Held(Open(FolderOf(path), FILE_READ_ATTRIBUTES, kShareAll, OPEN_EXISTING));
        if (!folder.valid() || !GetFileInformationByHandle(AsHandle(folder), &info)) return L"";
    }
    // Names differ in case only when they name the same file.
    std::string file = NameOf(PathOf(path).filename());
    for (char &c : file) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    wchar_t name[96];
    std::swprintf(name, 96, L"Local\\qor-%ls-%08lx-%08lx%08lx-%016llx", kind,
                  info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
                  static_cast<unsigned long long>(StableHash(file)));
    return name;
}

}  // namespace

UseMark::UseMark(const std::string &path) {
    const std::wstring name = FileMutexName(L"file", path);
    if (name.empty()) return;  // no mark, no warning
    const HANDLE mark = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mark == nullptr) return;
    shared_ = GetLastError() == ERROR_ALREADY_EXISTS;
    handle_ = Held(mark);
}

UseMark::~UseMark() = default;

// A named mutex per file, owned for the save; a save whose process died
// leaves it abandoned, which the next one takes.
SaveLock::SaveLock(const std::string &path) {
    std::wstring name;
    try {
        name = FileMutexName(L"save", ResolveLinks(path));
    } catch (const FileError &) {
        return;
    }
    if (name.empty()) return;
    handle_ = Held(CreateMutexW(nullptr, FALSE, name.c_str()));
    if (AsHandle(handle_) == nullptr) {
        handle_.release();
        return;
    }
    const DWORD waited = WaitForSingleObject(AsHandle(handle_), kSaveLockPatience);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

SaveLock::~SaveLock() {
    if (held_) ReleaseMutex(AsHandle(handle_));
}

}  // namespace qor
