// The file operations of storage/file_system.h on files that live in this
// process's memory only: for the fuzz targets, which save and load many times
// a second. Names are plain texts; links, folders and other processes do not
// exist here, and nothing fails except a name that is not there.

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "storage/file_system.h"

namespace qor {

namespace {

// A file lives as long as a name in Files() or an open handle shares it, so one whose name is
// erased or taken over can still be read through handles opened before.
struct MemoryFile {
    std::string bytes;
    std::uint64_t number = 0;
    std::int64_t written = 0;
};

struct Open {
    std::shared_ptr<MemoryFile> file;
    // Belongs to this open alone: two readers of one file do not move each other's place.
    std::uint64_t position = 0;
};

std::map<std::string, std::shared_ptr<MemoryFile>> &Files() {
    static std::map<std::string, std::shared_ptr<MemoryFile>> files;
    return files;
}

std::map<std::intptr_t, Open> &Handles() {
    static std::map<std::intptr_t, Open> handles;
    return handles;
}

// Counts up on every call instead of reading a clock, so two writes in quick succession still get
// different times in their stamps.
std::int64_t Tick() {
    static std::int64_t tick = 0;
    return ++tick;
}

// The file has no name yet; the caller enters it in Files(). Its number serves as the inode, so a
// file that replaces another under the same name can be told apart.
std::shared_ptr<MemoryFile> MakeFile() {
    static std::uint64_t number = 0;
    auto file = std::make_shared<MemoryFile>();
    file->number = ++number;
    file->written = Tick();
    return file;
}

// Handle values start at 1 and are not used again, so they never meet the -1 that Close takes for
// no handle.
FileHandle Hold(std::shared_ptr<MemoryFile> file) {
    static std::intptr_t next = 0;
    Handles()[++next] = {std::move(file), 0};
    return FileHandle(next);
}

// The handle must be open: at() throws std::out_of_range for one that Handles() does not hold.
MemoryFile &Held(const FileHandle &handle) {
    return *Handles().at(handle.get()).file;
}

FileStamp StampFrom(const MemoryFile &file) {
    FileStamp stamp;
    stamp.kind = FileKind::Regular;
    stamp.size = file.bytes.size();
    stamp.device = 1;
    stamp.inode = file.number;
    stamp.modified = file.written;
    stamp.changed = file.written;
    return stamp;
}

}  // namespace

void FileHandle::Close() {
    if (value_ != -1) Handles().erase(value_);
    value_ = -1;
}

FileError FileErrorOf(int systemNumber) {
    return {systemNumber == ENOENT ? kFileNotFound : kOtherFileError, systemNumber};
}

std::string ResolveLinks(const std::string &path) {
    return path;
}

FileStamp StampOf(const std::string &path) {
    const auto found = Files().find(path);
    return found == Files().end() ? FileStamp{} : StampFrom(*found->second);
}

bool MayWrite(const std::string &) {
    return true;
}

bool MayCreateIn(const std::string &) {
    return true;
}

void MakeFolders(const std::string &) {}

void RemoveFile(const std::string &path) {
    Files().erase(path);
}

std::string StateFolder() {
    return "";
}

std::string TemporaryFolder() {
    return "/tmp";
}

// For a missing name handle_ stays invalid, and ReadUpTo then adds nothing.
InputFile::InputFile(const std::string &path) {
    const auto found = Files().find(path);
    if (found == Files().end()) return;
    handle_ = Hold(found->second);
    stamp_ = StampFrom(*found->second);
}

InputFile::~InputFile() = default;

// Appends to bytes and goes on where the last call ended: with 10 bytes of content and a limit of
// 4, successive calls add 4, 4, 2 and then none.
void InputFile::ReadUpTo(std::string &bytes, std::uint64_t limit) {
    if (!handle_.valid()) return;
    Open &open = Handles().at(handle_.get());
    const std::string &content = open.file->bytes;
    // Truncate may have cut the file below position meanwhile; without this check the unsigned
    // subtraction below would wrap.
    if (open.position >= content.size()) return;
    const std::uint64_t count = std::min<std::uint64_t>(limit, content.size() - open.position);
    bytes.append(content, static_cast<std::size_t>(open.position), static_cast<std::size_t>(count));
    open.position += count;
}

NewFile::NewFile(const std::string &folder, const std::string &prefix) {
    static unsigned counter = 0;
    name_ = folder + "/" + prefix + std::to_string(++counter);
    auto file = MakeFile();
    Files()[name_] = file;
    handle_ = Hold(std::move(file));
}

NewFile::~NewFile() {
    if (handle_.valid() && !keep_) Files().erase(name_);
}

void NewFile::TakeModeOf(const std::string &) {}

// Replaces the whole content, so a shorter second write leaves no tail of the first.
void NewFile::Write(std::string_view bytes) {
    MemoryFile &file = Held(handle_);
    file.bytes.assign(bytes);
    file.written = Tick();
}

// Whoever has the former target open keeps its old bytes, as only the map entry changes. With
// keep_ set, the destructor leaves the new name alone.
void NewFile::RenameOver(const std::string &target) {
    Files()[target] = Handles().at(handle_.get()).file;
    Files().erase(name_);
    name_ = target;
    keep_ = true;
}

// On false the file keeps its temporary name and keep_ is unchanged, so the destructor still
// removes it.
bool NewFile::RenameToNew(const std::string &target) {
    if (Files().count(target) != 0) return false;
    RenameOver(target);
    return true;
}

FileInPlace::FileInPlace(const std::string &path, const FileStamp &expected) {
    const auto found = Files().find(path);
    if (found == Files().end()) throw FileErrorOf(ENOENT);
    // Refuses a file that was replaced or is otherwise no longer the one the caller stamped.
    if (!SameRegularFile(StampFrom(*found->second), expected)) {
        throw FileError{kFileAccessDenied, 0};
    }
    handle_ = Hold(found->second);
    size_ = found->second->bytes.size();
}

std::string FileInPlace::ReadAll() {
    return Held(handle_).bytes;
}

// Bytes beyond the new ones stay: "XY" over "abcdef" gives "XYcdef", until Truncate cuts the rest.
void FileInPlace::WriteFromStart(std::string_view bytes) {
    std::string &content = Held(handle_).bytes;
    if (content.size() < bytes.size()) content.resize(bytes.size());
    content.replace(0, bytes.size(), bytes);
    Held(handle_).written = Tick();
}

void FileInPlace::Truncate(std::uint64_t size) {
    Held(handle_).bytes.resize(static_cast<std::size_t>(size));
}

void FileInPlace::Flush() {}

void RemoveAbandonedFiles(const std::string &folder, const std::string &prefix) {
    const std::string start = folder + "/" + prefix;
    for (auto it = Files().begin(); it != Files().end();) {
        // Held by a NewFile that still runs: its handle is open.
        bool open = false;
        // Compares the file objects, not names, so a reader's open handle protects a file as well.
        for (const auto &[handle, held] : Handles()) open = open || held.file == it->second;
        if (it->first.compare(0, start.size(), start) == 0 && !open) {
            // erase returns the next entry; stepping the erased iterator would be undefined.
            it = Files().erase(it);
        } else {
            ++it;
        }
    }
}

UseMark::UseMark(const std::string &) {}

UseMark::~UseMark() = default;

// Held at once without waiting, even when another SaveLock for the same path exists.
SaveLock::SaveLock(const std::string &) : held_(true) {}

SaveLock::~SaveLock() = default;

}  // namespace qor
