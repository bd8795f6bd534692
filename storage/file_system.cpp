// The parts of storage/file_system.h that are the same on every platform.

#include "storage/file_system.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runtime/local_clock.h"

namespace qor {

std::filesystem::path PathOf(const std::string &name) {
    return std::u8string_view(reinterpret_cast<const char8_t *>(name.data()), name.size());
}

std::string NameOf(const std::filesystem::path &path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

std::string InFolder(const std::string &folder, const std::string &name) {
    // An absolute name replaces the folder: on POSIX, "/a" and "/b" give "/b".
    return NameOf(PathOf(folder) / PathOf(name));
}

std::string FolderOf(const std::string &path) {
    const std::string folder = NameOf(PathOf(path).parent_path());
    // "qor.ini" has an empty parent path and gives ".", while "data/qor.ini" gives "data".
    return folder.empty() ? "." : folder;
}

bool SameRegularFile(const FileStamp &now, const FileStamp &expected) {
    return now.kind == FileKind::Regular && now.device == expected.device &&
           now.inode == expected.inode;
}

std::uint64_t StableHash(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    // Without the cast, a byte above 127 would be sign-extended where char is signed, and the hash
    // would differ between platforms. The product wraps modulo 2^64.
    for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash;
}

std::string AbsolutePath(const std::string &path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(PathOf(path), error);
    // On an error the name comes back as it was given, possibly relative.
    return error ? path : NameOf(absolute);
}

std::string LocalTimeForFileName() {
    LocalTime now;
    ReadLocalClock(now);
    // Six 32-bit ints of up to 11 characters, the hyphen and the terminator need 68.
    char text[80];
    // Zero padding keeps the width fixed, so names sort by time: 5 March 2024, 07:08:09 gives
    // "20240305-070809".
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    return text;
}

}  // namespace qor
