/*
 * Turns the bytes of the plan's file into a PlanFileContent and back. ParsePlanFile goes over the
 * lines once, and the section it is in decides what becomes of a line: the plan's own keys are
 * read into values, the clock's lines are gathered for ReadClockSetting after the loop, and
 * foreign lines are stored as text. FormatPlanFile writes these parts in a fixed order, so
 * sections that stood in another order are moved when a file is read and written again. Anything
 * that does not read ends the parse with a Failure, so the caller gets no partial plan.
 */
#include "calc/plan_file.h"

#include <charconv>
#include <cstdint>
#include <optional>

#include "calc/troops.h"
#include "runtime/failure.h"
#include "runtime/number_text.h"

namespace qor {

namespace {

constexpr std::string_view kPlanSection = "[Plan]";
constexpr std::string_view kSpacingKey = "Abstand";
constexpr std::string_view kMarchKey = "Marsch";
constexpr int kLongestSpacing = 86'400;

// Whether a line heads the clock's section "[Uhr]", as ReadClockSetting
// finds it: the name in any case, blanks around the line and the name.
bool IsClockSection(std::string_view line) {
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
            text.remove_prefix(1);
        while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
        return text;
    };
    line = trimmed(line);
    // A lone "[" would be both front and back, so the length is tested before the brackets are cut
    // off.
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
    const std::string_view name = trimmed(line.substr(1, line.size() - 2));
    // The length test also keeps the index below within both the name and "uhr".
    if (name.size() != 3) return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = name[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != "uhr"[i]) return false;
    }
    return true;
}

// Dates as the file writes them: year, month and day joined by "-", a
// 24-hour time with leading zeros.
LocaleSettings FileDates() {
    // The settings are fixed here and not taken from the user's locale, so that a file written
    // under one locale reads under another. The slashes of the picture come out as the date
    // separator, "-".
    LocaleSettings settings;
    settings.decimalSeparator = ".";
    settings.dateSeparator = "-";
    settings.timeSeparator = ":";
    settings.shortDatePicture = "yyyy/mm/dd";
    settings.hourLeadingZero = true;
    settings.clock24 = true;
    return settings;
}

// Decodes each sequence to its code point, since byte patterns alone would let overlong forms and
// surrogates through. C0 and C1 could only begin overlong forms, 80 to BF only continue a
// sequence, and F5 upwards lies beyond Unicode; none of them is taken as a first byte.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int follow = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            follow = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            follow = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        // The last byte of the sequence is at i + follow and must still lie in the text; this
        // guards the reads in the loop below.
        if (i + static_cast<std::size_t>(follow) >= text.size()) return false;
        for (int k = 1; k <= follow; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
            // 0x20AC, the euro sign.
            code = (code << 6) | (next & 0x3F);
        }
        // No overlong forms, no surrogates, nothing beyond U+10FFFF.
        if ((follow == 2 && code < 0x800) || (follow == 3 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

// A whole number in plain decimal digits with an optional "-".
std::optional<std::int32_t> Whole(std::string_view text) {
    std::int32_t value = 0;
    if (text.empty() || text.front() == '+') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reading must stop at the very end, so "12a" fails instead of giving 12; a number too large
    // for 32 bits comes back as an error.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

[[noreturn]] void Bad(std::size_t line, const std::string &what) {
    throw Failure("Zeile " + WholeNumberText(static_cast<std::int64_t>(line)) + ": " + what);
}

std::string Quoted(std::string_view text) {
    return "\u201E" + std::string(text) + "\u201C";
}

// "Marsch" followed by digits.
bool IsMarchKey(std::string_view key) {
    // A bare "Marsch" without digits is no march and stays among the plan's other lines.
    if (key.substr(0, kMarchKey.size()) != kMarchKey || key.size() == kMarchKey.size()) {
        return false;
    }
    for (const char c : key.substr(kMarchKey.size())) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

PlanMarch ReadMarch(std::string_view value, std::size_t line) {
    std::string_view parts[4];
    std::string_view rest = value;
    // Cuts off the four fields before the castle, each ending at a bar. What is left in rest is
    // the castle's entry, which may therefore hold bars itself; it is stored without being checked
    // here.
    for (std::string_view &part : parts) {
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos) {
            Bad(line, "Der Marsch " + Quoted(value) +
                          " hat nicht die Form Ziel-x|Ziel-y|Truppe|Ankunft|Burg");
        }
        part = rest.substr(0, bar);
        rest.remove_prefix(bar + 1);
    }
    const std::optional<std::int32_t> x = Whole(parts[0]);
    const std::optional<std::int32_t> y = Whole(parts[1]);
    // The message quotes the value up to its second bar, as "a|377" for "a|377|14|...". Both bars
    // exist, or the loop above would have failed.
    if (!x || !y)
        Bad(line, "Das Ziel " + Quoted(value.substr(0, value.find('|', value.find('|') + 1))) +
                      " ist keine Koordinate");
    const std::optional<std::int32_t> troop = Whole(parts[2]);
    // The row is checked here so that no march leaves with a troop outside the table. The message
    // spells out the range, so it has to follow kTroopCount.
    if (!troop || *troop < 0 || *troop >= kTroopCount) {
        Bad(line, "Die Truppe " + Quoted(parts[2]) + " ist keine Zahl von 0 bis 14");
    }
    PlanMarch march;
    march.targetX = *x;
    march.targetY = *y;
    march.troop = *troop;
    // ReadPlanArrival does not know the line, so its failure is thrown anew with the line's number
    // in front.
    try {
        march.arrival = ReadPlanArrival(parts[3]);
    } catch (const Failure &failure) {
        Bad(line, failure.what());
    }
    march.castle = std::string(rest);
    return march;
}

}  // namespace

std::string PlanArrivalText(DateTime arrival) {
    const DateAndTime texts = DateAndTimeTexts(arrival, FileDates());
    std::string text = texts.date + " " + texts.time;
    const std::optional<std::int64_t> ms = TimeLineMilliseconds(arrival);
    // The remainder of a negative number is negative in C++; adding 1000 brings it into 0 to 999,
    // so -250 gives 750.
    const std::int64_t part = ms ? ((*ms % 1000) + 1000) % 1000 : 0;
    if (part != 0) {
        // Filled up to three digits, because ReadPlanArrival takes exactly three: 45 is written
        // ".045".
        const std::string digits = WholeNumberText(part);
        text += "." + std::string(3 - digits.size(), '0') + digits;
    }
    return text;
}

DateTime ReadPlanArrival(std::string_view text) {
    // "yyyy-mm-dd hh:mm:ss", optionally ".mmm".
    constexpr std::string_view kForm = "0000-00-00 00:00:00";
    // Only 19 characters, or 23 with milliseconds, can fit. In the form a "0" stands for any
    // digit, and every other character must match itself.
    bool shaped = text.size() == kForm.size() || text.size() == kForm.size() + 4;
    for (std::size_t i = 0; shaped && i < text.size(); ++i) {
        const char expected = i < kForm.size() ? kForm[i] : (i == kForm.size() ? '.' : '0');
        const char c = text[i];
        shaped = expected == '0' ? (c >= '0' && c <= '9') : c == expected;
    }
    if (shaped) {
        // A text can have the right shape and still be no date, such as month 13. That failure is
        // dropped so that both cases end in the same message below.
        try {
            return ReadDateTime(text, FileDates(), 2000);
        } catch (const Failure &) {
        }
    }
    throw Failure("Die Ankunft " + Quoted(text) + " ist keine Zeit der Form JJJJ-MM-TT hh:mm:ss");
}

PlanFileContent ParsePlanFile(std::string_view bytes) {
    PlanFileContent content;
    while (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // The section of the current line; it lasts until the next line that starts with "[".
    enum class Where { Preamble, Plan, ClockSection, Other } where = Where::Preamble;
    std::string clockText;  // the lines of [Uhr], for ReadClockSetting
    std::size_t number = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        ++number;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Checked line by line, in foreign sections too, so that the message can name the line.
        if (!IsUtf8(line)) Bad(number, "Der Text ist kein UTF-8");

        // Comes before the general test for "[", which would put the clock's section among the
        // others. The header is stored in one spelling, and several such sections are joined into
        // one text.
        if (IsClockSection(line)) {
            where = Where::ClockSection;
            clockText += "[Uhr]\n";
            continue;
        }
        // The name must match exactly here, unlike the clock's. The "[Plan]" line is not stored,
        // as FormatPlanFile writes it itself, while any other header falls through and becomes the
        // first line of its section.
        if (!line.empty() && line.front() == '[') {
            where = line == kPlanSection ? Where::Plan : Where::Other;
            if (where == Where::Plan) continue;
        }
        if (where == Where::ClockSection) {
            clockText.append(line).append("\n");
            continue;
        }
        if (where == Where::Preamble) {
            content.preamble.emplace_back(line);
            continue;
        }
        if (where == Where::Other) {
            content.otherSections.emplace_back(line);
            continue;
        }
        const std::size_t equals = line.find('=');
        const std::string_view key = line.substr(0, equals);
        const std::string_view value =
            equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
        // When the key comes twice, the later spacing holds.
        if (equals != std::string_view::npos && key == kSpacingKey) {
            const std::optional<std::int32_t> spacing = Whole(value);
            if (!spacing || *spacing < 0 || *spacing > kLongestSpacing) {
                Bad(number,
                    "Der Abstand " + Quoted(value) + " ist keine Zahl von 0 bis 86400 Sekunden");
            }
            content.spacing = *spacing;
        } else if (equals != std::string_view::npos && IsMarchKey(key)) {
            // The digits after "Marsch" are not used: marches keep the order of their lines, and
            // FormatPlanFile numbers them anew from 1.
            content.marches.push_back(ReadMarch(value, number));
        } else if (!line.empty()) {
            content.otherPlanLines.emplace_back(line);
        }
    }
    // The text is empty only when no clock header was found, and then the content has no clock.
    if (!clockText.empty()) {
        try {
            content.clock = ReadClockSetting(clockText);
        } catch (const Failure &failure) {
            throw Failure(std::string("Die Uhr in [Uhr]: ") + failure.what());
        }
    }
    // A last line break ends the last line; it starts no empty one.
    return content;
}

std::string FormatPlanFile(const PlanFileContent &content) {
    std::string out;
    const auto line = [&out](std::string_view text) {
        out += text;
        out += "\r\n";
    };
    // The order matters for reading back: the preamble has to stand before any header, and the
    // plan's other lines before the other sections, or they would be taken as part of those.
    for (const std::string &text : content.preamble) line(text);
    line(kPlanSection);
    line(std::string(kSpacingKey) + "=" + WholeNumberText(content.spacing));
    std::int64_t number = 0;
    for (const PlanMarch &march : content.marches) {
        line(std::string(kMarchKey) + WholeNumberText(++number) + "=" +
             WholeNumberText(march.targetX) + "|" + WholeNumberText(march.targetY) + "|" +
             WholeNumberText(march.troop) + "|" + PlanArrivalText(march.arrival) + "|" +
             march.castle);
    }
    for (const std::string &text : content.otherPlanLines) line(text);
    for (const std::string &text : content.otherSections) line(text);
    if (content.clock) out += ClockSettingText(*content.clock);
    return out;
}

}  // namespace qor
