// The parts of places/file_system.h that are the same on every platform.

#include "places/file_system.h"

#include <filesystem>

namespace qor {

std::string FolderOf(const std::string &path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Size and times are left out on purpose, since writing to a file changes them without making it
// another file.
bool SameRegularFile(const FileStamp &now, const FileStamp &expected) {
    return now.kind == FileKind::Regular && now.device == expected.device &&
           now.inode == expected.inode;
}

}  // namespace qor
