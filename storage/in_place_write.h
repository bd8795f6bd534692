#pragma once
// Writing a file in place, for a folder that takes no new files: the old
// content is kept in a journal in the user's state folder while the write
// runs, a failed write puts the old bytes back, and a write cut short (the
// program killed, the power gone) is undone at the next start.

#include <cstddef>
#include <cstdint>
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

// A write in place that was not begun because its journal could not be made:
// there is no state folder (journal ""), making the journal failed (error),
// or the journal of an earlier write, which no start could put back yet, is
// still there (inTheWay). The file is untouched.
struct NoJournal {
    FileError error;
    std::string journal;
    bool inTheWay = false;
};

// Writes bytes into the existing regular file target in place, so that its
// old content is never lost: the old bytes are read first (and kept in a
// journal, when journaled), the new ones written over them and past their
// end, and the file cut to the new length last. On a failure the old bytes
// are written back and the file cut to its old length (its blocks are still
// there, so this needs no space) and the FileError raised; when that fails
// too, InPlaceDamage. The file must still be the one of stamp now. Journaled,
// nothing is written without a journal: NoJournal instead.
void WriteInPlace(const std::string &target, std::string_view bytes, const FileStamp &now,
                  bool journaled);

// The pieces in which a disk writes a file: a write cut short by a power
// loss leaves each piece old or new.
inline constexpr std::size_t kSectorSize = 512;

// A hash of each piece of kSectorSize bytes of content (the last one
// shorter), 8 bytes each: what a journal keeps of the new content.
std::string SectorHashes(std::string_view content);

// Whether now can be what a write in place of the new content (nextSize
// bytes, its SectorHashes nextHashes) over old, cut short by a kill or a power
// loss, left: no longer than the longer of the two, and each piece of
// kSectorSize bytes from old (zeros past its end, where the disk had not
// written yet) or a whole piece of the new content (and old past its end).
bool LooksCutBetween(std::string_view now, std::string_view old, std::uint64_t nextSize,
                     std::string_view nextHashes);

// The journal of a write in place of the file at path, in the user's state
// folder, named after the file's absolute name (so every file has its own);
// "" when the user has none.
std::string JournalName(const std::string &path);

// At the start: a write in place of the file at path that was cut short left
// the file neither as it was nor as it was to be; its journal puts the earlier
// content back, but only over that file and a cut content (LooksCutBetween):
// a journal that a later whole save did not see goes without a word. Returns the notice to show, ""
// when there was nothing to do. Raises a Failure when the content cannot be put back, or when the
// journal (or the file) cannot be read to tell; the journal then stays, never overwritten or
// removed, and the next start tries again.
std::string RecoverInPlaceWrite(const std::string &path);

}  // namespace qor
