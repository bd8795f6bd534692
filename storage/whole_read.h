#pragma once
// Reading a file whole: only a regular file, no further than the size it had
// when opened, in pieces of a fixed size, with a hash of its content that a
// later save compares with what it finds.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace qor {

// The pieces in which a file is read and handed on.
inline constexpr std::uint64_t kPieceSize = std::uint64_t{1} << 18;

// A hash of a file's content, taken piece by piece as it is read: each piece
// of kPieceSize bytes (the last one shorter) is hashed by the library and the
// piece hashes are combined in order. Loading reads the file in exactly these
// pieces, so HashOf of the same bytes gives the same value.
class ContentHash {
  public:
    void Add(std::string_view piece);
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

std::uint64_t HashOf(std::string_view bytes);

// What a load saw of a file, so that the save can tell whether somebody else
// changed it since.
struct FileSeen {
    bool loaded = false;  // false: no load has finished, the save checks nothing
    FileStamp stamp;      // kind None when there was no file
    std::uint64_t contentHash = 0;
};

using PieceTaker = std::function<void(std::string_view piece)>;
using SizeTaker = std::function<void(std::uint64_t size)>;

// Reads the file at path piece by piece (of kPieceSize bytes, the last one
// shorter), no further than the size it had when opened, handing each piece
// to take; sizeKnown, when given, learns that size first. Returns its stamp;
// kind None (and no pieces) when there is nothing of that name or a
// directory. Anything but a regular file (a pipe, a device) is refused at
// once with "access denied". A read that ends before that size is made again;
// when the file stays shorter, kFileEndedEarly. A FileError comes after the
// pieces read before it.
FileStamp ReadPieces(const std::string &path, const PieceTaker &take,
                     const SizeTaker &sizeKnown = nullptr);

// The whole regular file at path appended to bytes; see ReadPieces.
FileStamp ReadRegularFile(const std::string &path, std::string &bytes);

// Reads the file at path as ReadPieces does and fills seen when the whole
// file was read. Returns whether there was a file (a directory of that name
// counts as none). A failure raises a Failure with the German message of the
// file error table, after take has received the pieces read before it.
bool LoadFile(const std::string &path, const PieceTaker &take, FileSeen *seen = nullptr,
              const SizeTaker &sizeKnown = nullptr);

}  // namespace qor
