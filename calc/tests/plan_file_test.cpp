/*
 * Checks reading and writing of plan files against each other. ParsePlanFile turns the bytes into
 * a PlanFileContent holding spacing, marches, an optional clock setting and the lines it has no
 * use for, and FormatPlanFile turns that back into text. Fixed files pin exact fields and exact
 * bytes, and a table of bad files pins the German messages. Two tests with seeded random input
 * then check that writing and reading again gives an equal content, first from made-up contents
 * and then from made-up bytes.
 */
#include "calc/plan_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "runtime/failure.h"
#include "runtime/tests/locale_test_support.h"

namespace qor {
namespace {

// Takes the dotted German form while the files hold year-first times, so an expected arrival never
// goes through the file's own time format.
DateTime At(const char *germanText) {
    return ReadDateTime(germanText, test_locales::GermanDottedSettings(), 2021);
}

// Already in the form the writer produces, with CRLF ends and marches numbered from 1, because the
// test expects these very bytes back. The blank line inside [Neu] and the comment ahead of [Plan]
// are there to show that neither gets lost.
const std::string kFile =
    "; vom Spieler\r\n"
    "[Plan]\r\n"
    "Abstand=2\r\n"
    "Marsch1=530|377|14|2026-12-15 20:00:00|512:388:Nordburg:3:0:1\r\n"
    "Marsch2=-5|0|0|2026-12-15 20:00:00.250|1:2:Burg|mit Strich:0:0:0\r\n"
    "Farbe=rot\r\n"
    "[Neu]\r\n"
    "Wert=-3\r\n"
    "\r\n"
    "Zone=Europe/Berlin\r\n";

TEST(PlanFile, ReadsThePlanAndKeepsWhatIsNotThePlans) {
    const PlanFileContent content = ParsePlanFile(kFile);
    EXPECT_EQ(content.spacing, 2);
    ASSERT_EQ(content.marches.size(), 2u);
    EXPECT_EQ(content.marches[0],
              (PlanMarch{"512:388:Nordburg:3:0:1", 530, 377, 14, At("15.12.2026 20:00:00")}));
    // The first four bars separate the fields; whatever follows is the castle entry, further bars
    // included.
    EXPECT_EQ(content.marches[1].castle, "1:2:Burg|mit Strich:0:0:0");
    EXPECT_EQ(content.marches[1].targetX, -5);
    // A DateTime is a fractional day count, so the quarter second is checked in whole
    // milliseconds: .250 in the file is 250 on the time line.
    EXPECT_EQ(TimeLineMilliseconds(content.marches[1].arrival),
              *TimeLineMilliseconds(At("15.12.2026 20:00:00")) + 250);
    EXPECT_EQ(content.preamble, std::vector<std::string>{"; vom Spieler"});
    EXPECT_EQ(content.otherPlanLines, std::vector<std::string>{"Farbe=rot"});
    EXPECT_EQ(content.otherSections,
              (std::vector<std::string>{"[Neu]", "Wert=-3", "", "Zone=Europe/Berlin"}));
    // No [Uhr] section gives no setting at all, which differs from a section with default values.
    EXPECT_EQ(content.clock, std::nullopt);
    // Written back byte for byte.
    EXPECT_EQ(FormatPlanFile(content), kFile);
}

// The section [Uhr] is the game clock's: read wherever it stands and in
// whatever case, written last in its own form; the other sections stay.
TEST(PlanFile, TheClocksSection) {
    // The header has blanks and lower case and the lead a decimal comma: -1,5 seconds become -1500
    // milliseconds. The two clock sections act as one in which the later Zone wins, and the
    // unknown key Alt is dropped instead of joining otherSections.
    const PlanFileContent content = ParsePlanFile(
        "[Plan]\r\nAbstand=0\r\n"
        " [ uhr ] \r\nversatz = -1,5\r\nZone=America/New_York\r\nAlt=1\r\n"
        "[Neu]\r\nA=1\r\n"
        "[UHR]\r\nZone=Europe/Berlin\r\n");
    EXPECT_EQ(content.clock, (ClockSetting{-1500, "Europe/Berlin"}));
    EXPECT_EQ(content.otherSections, (std::vector<std::string>{"[Neu]", "A=1"}));
    // The clock moves behind [Neu], its two sections become one, and the lead is written with a
    // point whatever the input used.
    EXPECT_EQ(FormatPlanFile(content),
              "[Plan]\r\nAbstand=0\r\n[Neu]\r\nA=1\r\n"
              "[Uhr]\r\nVersatz=-1.5\r\nZone=Europe/Berlin\r\n");
    // The system's zone and no lead, and an empty section, which is that too.
    EXPECT_EQ(ParsePlanFile("[Uhr]\nZone=Systemzeit\n").clock, ClockSetting{});
    EXPECT_EQ(ParsePlanFile("[Uhr]\n").clock, ClockSetting{});
    PlanFileContent written;
    // The lead is held in milliseconds and written in seconds, so 3'600'000 becomes 3600. The
    // empty zone name is written as Systemzeit and must read back as empty.
    written.clock = ClockSetting{3'600'000, ""};
    EXPECT_EQ(FormatPlanFile(written),
              "[Plan]\r\nAbstand=0\r\n[Uhr]\r\nVersatz=3600\r\nZone=Systemzeit\r\n");
    EXPECT_EQ(ParsePlanFile(FormatPlanFile(written)), written);
}

TEST(PlanFile, TakesLineFeedsAByteOrderMarkAndNoFile) {
    // Marsch9 and Marsch1 give equal contents, so a march's number is not kept. The last line
    // needs no line end, and the castle "x" is taken as it stands.
    EXPECT_EQ(ParsePlanFile("\xEF\xBB\xBF[Plan]\nAbstand=7\nMarsch9=1|2|3|2026-01-02 03:04:05|x"),
              ParsePlanFile("[Plan]\r\nAbstand=7\r\nMarsch1=1|2|3|2026-01-02 03:04:05|x\r\n"));
    EXPECT_EQ(ParsePlanFile(""), PlanFileContent{});
    // A default content still writes its [Plan] section and a spacing of zero.
    EXPECT_EQ(FormatPlanFile({}), "[Plan]\r\nAbstand=0\r\n");
}

struct BadCase {
    // Becomes part of the test's name, so it may hold just letters, digits and underscores.
    const char *name;
    std::string bytes;
    const char *message;
};

class BadPlanFile : public testing::TestWithParam<BadCase> {};

TEST_P(BadPlanFile, IsRefusedNamingTheLine) {
    const BadCase &c = GetParam();
    try {
        ParsePlanFile(c.bytes);
        // Reached when nothing was thrown. FAIL returns from the test instead of throwing, so the
        // handler below cannot swallow it.
        FAIL() << "read";
    } catch (const Failure &failure) {
        EXPECT_STREQ(failure.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlanFile, BadPlanFile,
    testing::Values(
        BadCase{"NotUtf8", "[Plan]\r\nMarsch1=1|2|3|2026-01-02 03:04:05|S\xFC\x64\r\n",
                "Zeile 2: Der Text ist kein UTF-8"},
        BadCase{"NotUtf8InAnotherSection", "[Uhr]\r\nZone=\xC3\r\n",
                "Zeile 2: Der Text ist kein UTF-8"},
        BadCase{"ClockLeadNoNumber", "[Plan]\r\n[Uhr]\r\nVersatz=zwei\r\n",
                "Die Uhr in [Uhr]: 'zwei' ist kein gültiger Gleitkommawert"},
        BadCase{"SpacingNoNumber", "[Plan]\r\nAbstand=zwei\r\n",
                "Zeile 2: Der Abstand \u201Ezwei\u201C ist keine Zahl von 0 bis 86400 Sekunden"},
        BadCase{"SpacingNegative", "[Plan]\nAbstand=-1\n",
                "Zeile 2: Der Abstand \u201E-1\u201C ist keine Zahl von 0 bis 86400 Sekunden"},
        BadCase{"MarchTooShort", "[Plan]\n\nMarsch1=1|2|3\n",
                "Zeile 3: Der Marsch \u201E1|2|3\u201C hat nicht die Form "
                "Ziel-x|Ziel-y|Truppe|Ankunft|Burg"},
        BadCase{"TargetNoNumber", "[Plan]\nMarsch1=1|+2|3|2026-01-02 03:04:05|x\n",
                "Zeile 2: Das Ziel \u201E1|+2\u201C ist keine Koordinate"},
        BadCase{"TroopUnknown", "[Plan]\nMarsch1=1|2|15|2026-01-02 03:04:05|x\n",
                "Zeile 2: Die Truppe \u201E15\u201C ist keine Zahl von 0 bis 14"},
        BadCase{"ArrivalInAnotherForm", "[Plan]\nMarsch1=1|2|3|02.01.2026 03:04:05|x\n",
                "Zeile 2: Die Ankunft \u201E02.01.2026 03:04:05\u201C ist keine Zeit der Form "
                "JJJJ-MM-TT hh:mm:ss"},
        BadCase{"ArrivalNoDay", "[Plan]\nMarsch1=1|2|3|2026-02-30 03:04:05|x\n",
                "Zeile 2: Die Ankunft \u201E2026-02-30 03:04:05\u201C ist keine Zeit der Form "
                "JJJJ-MM-TT hh:mm:ss"}),
    [](const auto &param) { return std::string(param.param.name); });

// Draws up to the given number of pieces, not bytes, as some take several bytes in UTF-8. The
// pieces include the format's own separators and a lone carriage return, but no line feed, since
// that would split the line being built.
std::string RandomText(std::mt19937 &random, std::size_t longest) {
    static const std::vector<std::string> pieces = {"a", "Z", "0", "9", ":", "|",  "=", "[",
                                                    "]", " ", ";", "ü", "→", "\r", "-", "."};
    std::uniform_int_distribution<std::size_t> length(0, longest);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    std::string text;
    for (std::size_t n = length(random); n > 0; --n) text += pieces[piece(random)];
    return text;
}

// Any plan written reads back as it was; its unknown lines stay where they were.
TEST(PlanFile, AnyPlanWrittenReadsBack) {
    std::mt19937 random(2029);
    std::uniform_int_distribution<std::int32_t> coordinate(-2'000'000, 2'000'000);
    std::uniform_int_distribution<int> troop(0, 14);
    // Year 1 to 9999, to the millisecond.
    std::uniform_int_distribution<std::int64_t> ms(-693'593LL * 86'400'000,
                                                   2'958'465LL * 86'400'000 - 1);
    for (int round = 0; round < 2000; ++round) {
        PlanFileContent content;
        content.spacing = std::uniform_int_distribution<int>(0, 86'400)(random);
        for (int n = std::uniform_int_distribution<int>(0, 5)(random); n > 0; --n) {
            // Braces evaluate left to right, so the draws from the generator come in a fixed
            // order.
            content.marches.push_back({RandomText(random, 12), coordinate(random),
                                       coordinate(random), troop(random),
                                       FromTimeLineMilliseconds(ms(random))});
        }
        // The fixed "Neu=" keeps random text from forming a section header or a key the plan
        // knows.
        if (round % 3 == 0) content.otherPlanLines.push_back("Neu=" + RandomText(random, 8));
        if (round % 4 == 0) content.otherSections = {"[Neu]", "Wert=" + RandomText(random, 5)};
        // Round 0 and each 60th after it carry all three extras at once, as 60 is the least common
        // multiple of 3, 4 and 5. Among the clock rounds, even ones take the system's zone and odd
        // ones a named zone.
        if (round % 5 == 0) {
            const std::int64_t lead =
                std::uniform_int_distribution<std::int64_t>(-kMaxLeadMs, kMaxLeadMs)(random);
            content.clock = ClockSetting{lead, round % 2 == 0 ? "" : "Australia/Sydney"};
        }
        const std::string bytes = FormatPlanFile(content);
        SCOPED_TRACE(bytes);
        const PlanFileContent read = ParsePlanFile(bytes);
        // Stops the test on different sizes, because the loop uses one index for both lists.
        ASSERT_EQ(read.marches.size(), content.marches.size());
        for (std::size_t i = 0; i < read.marches.size(); ++i) {
            EXPECT_EQ(TimeLineMilliseconds(read.marches[i].arrival),
                      TimeLineMilliseconds(content.marches[i].arrival));
        }
        EXPECT_EQ(read, content);
    }
}

// Bytes of any kind either fail cleanly or read to a content that writes and
// reads back to itself.
TEST(PlanFile, AnyBytesFailOrSurviveAWriteAndARead) {
    std::mt19937 random(4711);
    // Fragments of valid files, so that chance can build whole marches. \xC3 and \xBC make one
    // character side by side and are broken UTF-8 when apart, and the byte order mark can land in
    // the middle of a file.
    const std::string pieces[] = {"[Plan]",  "[Uhr]",    "\r\n",
                                  "\n",      "Abstand=", "Marsch1=",
                                  "Marsch=", "1|2|3|",   "2026-01-02 03:04:05",
                                  ".005",    "|",        "=",
                                  "\xC3",    "\xBC",     "\xEF\xBB\xBF",
                                  "x",       "-",        "9"};
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    int read = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string bytes;
        for (int n = std::uniform_int_distribution<int>(0, 20)(random); n > 0; --n) {
            bytes += pieces[piece(random)];
        }
        PlanFileContent content;
        try {
            content = ParsePlanFile(bytes);
        } catch (const Failure &) {
            // A Failure is an accepted outcome; an exception of another type is not caught here
            // and fails the test.
            continue;
        }
        ++read;
        SCOPED_TRACE(bytes);
        // Contents are compared and not bytes, since line ends, a byte order mark or march numbers
        // may be written differently from how they came.
        EXPECT_EQ(ParsePlanFile(FormatPlanFile(content)), content);
    }
    EXPECT_GT(read, 500);  // the pieces make files that read, not only failures
}

}  // namespace
}  // namespace qor
