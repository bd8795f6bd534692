#pragma once
// Writing a file in place, for a folder that takes no new files: the old
// content is kept in a journal in the user's state folder while the write
// runs, a failed write puts the old bytes back, and a write cut short (the
// program killed, the power gone) is undone at the next start.

#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace qor {

// A write in place that failed and could not put the old content back: the
// file may be cut. The journal (if any) holds the old content.
struct InPlaceDamage {
    FileError error;
    std::string journal;
};

// Writes bytes into the existing regular file target in place, so that its
// old content is never lost: the old bytes are read first (and kept in a
// journal, when journaled), the new ones written over them and past their
// end, and the file cut to the new length last. On a failure the old bytes
// are written back and the file cut to its old length (its blocks are still
// there, so this needs no space) and the FileError raised; when that fails
// too, InPlaceDamage. The file must still be the one of stamp now.
void WriteInPlace(const std::string &target, std::string_view bytes, const FileStamp &now,
                  bool journaled);

// The journal of a write in place of the file at path, in the user's state
// folder, named after the file's absolute name (so every file has its own);
// "" when the user has none.
std::string JournalName(const std::string &path);

// At the start: a write in place of the file at path that was cut short left
// the file neither as it was nor as it was to be; its journal puts the earlier
// content back. Returns the notice to show, "" when there was nothing to do.
// Raises a Failure when the content cannot be put back; the journal then stays.
std::string RecoverInPlaceWrite(const std::string &path);

}  // namespace qor
