#pragma once
// The short date picture ("dd/mm/yyyy", "yyyy-mm-dd", "d. m. yy"): split into
// its day, month and year fields and the text between them, written back as a
// picture, and used to write a date.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

enum class DateField { kDay, kMonth, kYear };

// A run of one field's letters, or text that a date shows as it is.
struct PicturePart {
    std::optional<DateField> field;  // none for text
    // A field's letters as the picture writes them ("dd", "MM", "yyyy"); the
    // text as a date shows it, the date separator in place of "/".
    std::string text;

    friend bool operator==(const PicturePart &, const PicturePart &) = default;
};

// Splits a picture. A run of one of the letters d, m and y, in either case, is
// a field; text in double or single quotes (to the end when the quote is not
// closed) is text without its quotes; "/" stands for the date separator; any
// other character is text. Text next to text makes one part; empty quotes
// make none.
std::vector<PicturePart> ParseDatePicture(std::string_view picture, std::string_view dateSeparator);

// The picture of the parts: each field as its letters, a text equal to the
// date separator (when that is not empty) as "/", any other text as it is, in
// quotes when it holds a letter, a quote or "/". None when a text holds both
// kinds of quote.
std::optional<std::string> DatePictureOf(const std::vector<PicturePart> &parts,
                                         std::string_view dateSeparator);

enum class DateOrder { kDayMonthYear, kMonthDayYear, kYearMonthDay };

// The order in which dates give their numbers: the first field decides, as
// reading takes it; a picture without fields is month-day-year.
DateOrder DateOrderOf(const std::vector<PicturePart> &parts);

// The picture for a locale whose own picture cannot be used as it stands
// (characters the edit fields cannot hold, mixed separators, names, words
// between the fields): the locale's order of day, month and year, as reading
// takes it from the first field, with two-digit day and month, the year with
// four digits where the locale writes it whole (three letters or more) and two
// otherwise, and "/" between them: "dd/mm/yyyy", "yyyy/mm/dd", "mm/dd/yy".
// None for a picture without any day, month or year.
std::optional<std::string> FallbackDatePicture(const std::vector<PicturePart> &parts);

// The date by the picture. Day and month: one letter gives the number without
// a leading zero, two or more with it. Year: one or two letters give the last
// two digits, three or more all four.
std::string DateByPicture(int year, unsigned month, unsigned day, std::string_view picture,
                          std::string_view dateSeparator);

}  // namespace qor
