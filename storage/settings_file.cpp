#include "storage/settings_file.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "runtime/cp1252.h"

namespace qor {

namespace {

constexpr char kEndOfFileMark = 26;  // Ctrl-Z at the start of a line ends the file
constexpr std::string_view kRecentHead = "[Recent]";

// The longest prefix "NN=" of the entries from position 1 to count.
std::size_t PrefixRoom(std::size_t count) {
    std::size_t digits = 2;
    for (std::size_t limit = 100; limit <= count && digits < 20; limit *= 10) ++digits;
    return digits + 1;
}

void AppendSection(std::string &out, const EntryList &entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::size_t position = i + 1;
        if (position < 10) out += '0';
        out += std::to_string(position);
        out += '=';
        AppendUtf8AsCp1252(out, entries[i]);
        out += "\r\n";
    }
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
    (inRecent_ ? targets_ : castles_).PushBackCp1252(line.substr(cut));
}

void ParseSettings(std::string_view bytes, EntryList &castles, EntryList &targets) {
    SettingsReader reader(castles, targets);
    reader.Feed(bytes);
    reader.Finish();
}

std::string FormatSettings(const EntryList &castles, const EntryList &targets) {
    // Windows-1252 takes no more bytes than UTF-8, so this is room enough.
    std::string out;
    out.reserve(castles.textSize() + targets.textSize() +
                castles.size() * (PrefixRoom(castles.size()) + 2) +
                targets.size() * (PrefixRoom(targets.size()) + 2) + 32);
    out += "[Burgen]\r\n";
    AppendSection(out, castles);
    out += "\r\n[Recent]\r\n";
    AppendSection(out, targets);
    return out;
}

void ReserveForFile(EntryList &castles, std::uint64_t size) {
    if (size < (std::uint64_t{1} << 40)) {
        castles.reserveText(castles.textSize() + static_cast<std::size_t>(size));
    }
}

bool LoadSettings(const std::string &path, EntryList &castles, EntryList &targets,
                  SettingsSeen *seen) {
    SettingsReader reader(castles, targets);
    const bool existed = LoadFile(
        path, [&reader](std::string_view piece) { reader.Feed(piece); }, seen,
        [&castles](std::uint64_t size) { ReserveForFile(castles, size); });
    // Only a file read whole gives its last line: after a failure (raised above)
    // the whole lines read count, a line cut short does not.
    reader.Finish();
    return existed;
}

std::string SaveSettings(const std::string &path, const EntryList &castles,
                         const EntryList &targets, const SettingsSeen *seen) {
    return SaveFile(path, FormatSettings(castles, targets), seen);
}

}  // namespace qor
