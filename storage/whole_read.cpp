#include "storage/whole_read.h"

#include <algorithm>
#include <cstddef>

#include "runtime/failure.h"
#include "storage/save_messages.h"

namespace qor {

void ContentHash::Add(std::string_view piece) {
    if (piece.empty()) return;
    value_ = (value_ ^ std::hash<std::string_view>{}(piece)) * 0x100000001b3ULL;
}

std::uint64_t HashOf(std::string_view bytes) {
    ContentHash hash;
    while (!bytes.empty()) {
        const std::size_t size = std::min<std::size_t>(bytes.size(), kPieceSize);
        hash.Add(bytes.substr(0, size));
        bytes.remove_prefix(size);
    }
    return hash.value();
}

FileStamp ReadPieces(const std::string &path, const PieceTaker &take, const SizeTaker &sizeKnown) {
    InputFile file(path);
    const FileStamp stamp = file.stamp();
    if (stamp.kind == FileKind::None || stamp.kind == FileKind::Directory) return {};
    if (stamp.kind != FileKind::Regular) throw FileError{kFileAccessDenied, 0};
    if (sizeKnown) sizeKnown(stamp.size);
    // One byte more than the size shows a file that grew meanwhile (and makes
    // files that report no size fail as they would); it is not taken.
    std::uint64_t left = stamp.size + 1;
    std::string piece;
    int endsSeen = 0;
    while (left > 0) {
        piece.clear();
        file.ReadUpTo(piece, std::min(left, kPieceSize));
        if (piece.empty()) {
            if (left == 1) break;  // the whole size was read
            // The end came before the size the file had when opened: read
            // again, and fail when it stays short.
            if (++endsSeen > kShortReadRetries) throw FileError{kFileEndedEarly, 0};
            continue;
        }
        endsSeen = 0;
        left -= piece.size();
        if (left == 0) piece.pop_back();
        take(piece);
    }
    return stamp;
}

FileStamp ReadRegularFile(const std::string &path, std::string &bytes) {
    return ReadPieces(path, [&bytes](std::string_view piece) { bytes.append(piece); });
}

bool LoadFile(const std::string &path, const PieceTaker &take, FileSeen *seen,
              const SizeTaker &sizeKnown) {
    ContentHash hash;
    FileStamp stamp;
    try {
        stamp = ReadPieces(
            path,
            [&](std::string_view piece) {
                hash.Add(piece);
                take(piece);
            },
            sizeKnown);
    } catch (const FileError &error) {
        throw Failure(FileFailureMessage(error));
    }
    if (seen != nullptr) *seen = {true, stamp, hash.value()};
    return stamp.kind == FileKind::Regular;
}

}  // namespace qor
