/*
 * Checks the two ways of getting an x and y pair out of text: a strict parse, in which the pair
 * must be the whole text apart from blanks, brackets and direction marks, and a lenient one for
 * pasted text, which looks for a single pair among other words. Each test runs a table of inputs
 * through one loop and compares the result with the expected pair or with none. The two differ on
 * purpose: "Burg (512|390)" is refused by the first and gives 512 and 390 in the second.
 */
#include "places/coordinate_pair.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qor {
namespace {

// Rows are filled by position, so a reordered or inserted member changes the meaning of every row
// in both tables.
struct PairCase {
    // Printed when a row fails. All rows of a table share one check, so this label is what tells
    // them apart.
    const char *what;
    std::string text;
    // Empty when the text must be refused. An empty optional equals only another empty one, so a
    // pair found where none is due fails as well.
    std::optional<CoordinatePair> pair;
};

const std::optional<CoordinatePair> kNone;

// Both halves stay text, so signs and leading zeros count: "-5|007" must give "007", and "7" would
// fail.
CoordinatePair P(const char *x, const char *y) {
    return {x, y};
}

TEST(CoordinatePair, ParseCoordinatePair) {
    // Some literals are split after a hex escape because an escape takes in every hex digit that
    // follows: joined, \xA0 and 512 would be read as one escape too large for a char. Brackets
    // need not match, as "((512|390" shows, but a closing one before the numbers or any between
    // them is refused.
    const PairCase cases[] = {
        {"bar", "512|390", P("512", "390")},
        {"colon", "512:390", P("512", "390")},
        {"semicolon", "512;390", P("512", "390")},
        {"round brackets", "(512|390)", P("512", "390")},
        {"square and curly brackets", "[{512|390}]", P("512", "390")},
        {"unbalanced brackets around", "((512|390", P("512", "390")},
        {"blanks everywhere", " \t( 512 | 390 )\r\n", P("512", "390")},
        {"no-break spaces",
         "\xC2\xA0"
         "512\xC2\xA0|\xC2\xA0"
         "390",
         P("512", "390")},
        {"direction marks around the numbers",
         "\xE2\x80\xAD(\xE2\x80\xAA"
         "512\xE2\x80\xAC|\xE2\x80\x8E"
         "390\xE2\x81\xA9)\xEF\xBB\xBF",
         P("512", "390")},
        {"minus signs and leading zeros kept", "-5|007", P("-5", "007")},
        {"long numbers are left to the calculation", "99999999999|1", P("99999999999", "1")},
        {"single digits", "0:0", P("0", "0")},

        {"empty", "", kNone},
        {"blanks only", "  ", kNone},
        {"one number", "512", kNone},
        {"no separator", "512 390", kNone},
        {"comma is no separator", "512,390", kNone},
        {"missing y", "512|", kNone},
        {"missing x", "|390", kNone},
        {"two separators", "512||390", kNone},
        {"three numbers", "512|390|7", kNone},
        {"two pairs", "512|390 513|391", kNone},
        {"decimal number", "512.5|390", kNone},
        {"plus sign", "+512|390", kNone},
        {"minus without digits", "-|390", kNone},
        {"minus after the blank", "- 5|390", kNone},
        {"closing bracket before", ")512|390(", kNone},
        {"bracket between", "(512)|(390)", kNone},
        {"text around", "Burg (512|390)", kNone},
        {"text after", "512|390 K45", kNone},
        {"other digits", "\xD9\xA5|390", kNone},
        {"a lone lead byte", "512|390\xE2", kNone},
        {"a direction-mark prefix cut short", "\xE2\x80", kNone},
    };
    for (const PairCase &c : cases) {
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(ParseCoordinatePair(c.text), c.pair) << c.what;
    }
}

// A pair by itself as above, or the one "x|y" pair inside a longer text.
TEST(CoordinatePair, PastedCoordinatePair) {
    // A colon or semicolon separates only when the pair stands alone, so the time in "Angriff auf
    // 530|377 um 20:00" does not compete with the bar pair. Two pairs give none, even equal ones.
    // A hyphen after a letter is skipped ("Dorf-13|14" gives 13 and 14), while after a digit it
    // makes a range and "5-13|14" gives none. Letters outside ASCII stand unescaped here, so the
    // file must stay UTF-8.
    const PairCase cases[] = {
        {"a pair by itself", " (512:390) ", P("512", "390")},
        {"village with its continent", "Dorf (13|14) K45", P("13", "14")},
        {"chat line", "Angriff auf 530|377 um 20:00", P("530", "377")},
        {"text around", "Burg (512|390)", P("512", "390")},
        {"text after", "512|390 K45", P("512", "390")},
        {"blanks around the bar", "Ziel: 512 | 390.", P("512", "390")},
        {"no-break spaces and direction marks",
         "Dorf \xE2\x80\xAD(\xE2\x80\xAA"
         "13\xE2\x80\xAC|\xE2\x80\xAD"
         "14\xE2\x80\xAC)",
         P("13", "14")},
        {"brackets of another kind", "Dorf [13|14], Burg", P("13", "14")},
        {"line breaks around", "Dorf\n(13|14)\nK45", P("13", "14")},
        {"minus signs", "Feld (-13|-14)", P("-13", "-14")},
        {"a hyphen after a word is no sign", "Dorf-13|14", P("13", "14")},
        {"a number glued to a word elsewhere", "K45 Dorf 13|14", P("13", "14")},
        {"a pair and a time", "530|377 um 20:00:00", P("530", "377")},
        {"a word with umlauts before", "Größe 5|3", P("5", "3")},
        {"a word beyond Latin before", "Крепость 5|3", P("5", "3")},
        {"German quotes around", "„530|377“", P("530", "377")},
        {"guillemets and a dash around", "»13|14« – Dorf", P("13", "14")},
        {"an arrow and an emoji around", "➡️13|14 ⚔", P("13", "14")},
        {"a hyphen after an umlaut is no sign", "Südwall-13|14", P("13", "14")},

        {"two pairs", "Dorf (13|14) und Burg (15|16)", kNone},
        {"the same pair twice", "13|14 oder 13|14", kNone},
        {"colon pairs only inside words", "um 12:30 oder 13:40", kNone},
        {"a semicolon pair inside words", "Dorf 13;14 K45", kNone},
        {"three numbers", "Dorf 1|2|3", kNone},
        {"three numbers, a blank after the second bar", "1|2| 3", kNone},
        {"three numbers, a blank before the first bar", "1 |2|3", kNone},
        {"three numbers, blanks around every bar", "1 | 2 | 3", kNone},
        {"three numbers, no-break spaces",
         "1\xC2\xA0|2|\xC2\xA0"
         "3",
         kNone},
        {"three numbers, the last with a sign", "1|2|-3", kNone},
        {"glued to an umlaut after", "5|9Ä", kNone},
        {"glued to an umlaut before", "Ä5|9", kNone},
        {"glued to a word with an umlaut", "Kä45|3", kNone},
        {"glued to a word beyond Latin", "Ж5|9", kNone},
        {"glued to a letter before", "K45|3 Dorf", kNone},
        {"glued to a letter after", "Dorf 13|14a", kNone},
        {"a decimal before the bar", "Wert 1.5|3", kNone},
        {"a decimal after the bar", "Wert 3|1,5", kNone},
        {"a range before", "Wert 5-13|14", kNone},
        {"a bracket between", "Dorf (13)|(14)", kNone},
        {"no second number", "Dorf 13| K45", kNone},
        {"a bar without numbers", "Dorf | K45", kNone},
        {"no pair at all", "Nordburg", kNone},
        {"empty", "", kNone},
    };
    for (const PairCase &c : cases) {
        EXPECT_EQ(PastedCoordinatePair(c.text), c.pair) << c.what;
    }
}

}  // namespace
}  // namespace qor
