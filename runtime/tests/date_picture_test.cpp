/*
 * Checks that a date picture such as dd/MM/yyyy splits into field and text parts, that parts join
 * into a picture again, and that the parts give the order of day, month and year. Day, Month, Year
 * and Text build the parts by hand, the letters in the case and number they are written. Each test
 * loops over a table of cases.
 */
#include "runtime/date_picture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qor {
namespace {

PicturePart Day(const char *letters) {
    return {DateField::kDay, letters};
}
PicturePart Month(const char *letters) {
    return {DateField::kMonth, letters};
}
PicturePart Year(const char *letters) {
    return {DateField::kYear, letters};
}
// No field marks literal text.
PicturePart Text(const char *text) {
    return {std::nullopt, text};
}

using Parts = std::vector<PicturePart>;

// The separator passed is ".", so each "/" outside quotes turns into the text ".". Neighbouring
// pieces of text join into one part, an empty pair of quotes adds none, and an unclosed quote runs
// to the end.
TEST(ParseDatePicture, SplitsFieldsAndText) {
    const struct {
        const char *picture;
        Parts parts;
    } cases[] = {
        {"dd/MM/yyyy", {Day("dd"), Text("."), Month("MM"), Text("."), Year("yyyy")}},
        {"yyyy-m-D", {Year("yyyy"), Text("-"), Month("m"), Text("-"), Day("D")}},
        {"ddmmyy", {Day("dd"), Month("mm"), Year("yy")}},
        // Quoted letters are text; "/" inside quotes is not the separator.
        {"\"Tag\" d/m 'y/'yy",
         {Text("Tag "), Day("d"), Text("."), Month("m"), Text(" y/"), Year("yy")}},
        {"dd''mm", {Day("dd"), Month("mm")}},
        {"d 'open", {Day("d"), Text(" open")}},
        {"", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ParseDatePicture(c.picture, "."), c.parts) << c.picture;
    }
}

// Text equal to the separator becomes "/". Text holding one kind of quote is wrapped in the other;
// holding both, it has no picture.
TEST(DatePictureOf, WritesFieldsSeparatorAndQuotedText) {
    const struct {
        Parts parts;
        const char *separator;
        std::optional<std::string> picture;
    } cases[] = {
        {{Day("dd"), Text("."), Month("MM"), Text("."), Year("yyyy")}, ".", "dd/MM/yyyy"},
        {{Day("dd"), Text("."), Month("MM"), Text("."), Year("yyyy")}, "", "dd.MM.yyyy"},
        {{Year("yyyy"), Text("年"), Month("m"), Text("月"), Day("d"), Text("日")},
         "",
         "yyyy年m月d日"},
        {{Text("Tag "), Day("d")}, ".", "\"Tag \"d"},
        {{Text("a/b"), Day("d")}, "", "\"a/b\"d"},
        {{Text("it's "), Day("d")}, "", "\"it's \"d"},
        {{Text("\"x\""), Day("d")}, "", "'\"x\"'d"},
        {{Text("'\""), Day("d")}, "", std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DatePictureOf(c.parts, c.separator), c.picture);
    }
}

// With no field left outside quotes the order is month, day, year.
TEST(DateOrderOf, TheFirstFieldDecides) {
    const struct {
        const char *picture;
        DateOrder order;
    } cases[] = {
        {"dd/mm/yyyy", DateOrder::kDayMonthYear},   {"M/d/yy", DateOrder::kMonthDayYear},
        {"yyyy-mm-dd", DateOrder::kYearMonthDay},   {"'day' y/m/d", DateOrder::kYearMonthDay},
        {"\"open d/m/y", DateOrder::kMonthDayYear}, {"", DateOrder::kMonthDayYear},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateOrderOf(ParseDatePicture(c.picture, "/")), c.order) << c.picture;
    }
}

}  // namespace
}  // namespace qor
