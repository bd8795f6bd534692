#include "runtime/number_text.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "runtime/failure.h"
#include "runtime/text_steps.h"

namespace qor {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void FailWholeNumber(std::string_view text) {
    throw Failure("'" + std::string(text) + "' ist kein gültiger Integerwert");
}

[[noreturn]] void FailDecimal(std::string_view text) {
    throw Failure("'" + std::string(text) + "' ist kein gültiger Gleitkommawert");
}

// A separator that is not set would make texts unreadable; fall back to ".".
std::string_view SeparatorOf(const LocaleSettings &locale) {
    return locale.decimalSeparator.empty() ? std::string_view(".")
                                           : std::string_view(locale.decimalSeparator);
}

// Keeps the floating-point flags of the caller untouched while a conversion
// runs, so that reading an out-of-range text or printing a value never shows
// up as a failure of the caller's arithmetic.
// Only the flags that changed are put back: restoring all of them at once
// (fesetexceptflag) also rewrites the exception masks in some C libraries
// (MinGW-w64), after which an inexact result traps.
class KeepFloatFlags {
  public:
    KeepFloatFlags() : saved_(std::fetestexcept(FE_ALL_EXCEPT)) {}
    ~KeepFloatFlags() {
        const int now = std::fetestexcept(FE_ALL_EXCEPT);
        if (const int raised = now & ~saved_) std::feclearexcept(raised);
        if (const int cleared = saved_ & ~now) std::feraiseexcept(cleared);
    }
    KeepFloatFlags(const KeepFloatFlags &) = delete;
    KeepFloatFlags &operator=(const KeepFloatFlags &) = delete;

  private:
    int saved_;
};

// The 80-bit extended value as stored: 64-bit significand with an explicit
// integer bit, then 15 exponent bits and the sign.
struct ExtendedBits {
    std::uint64_t significand = 0;
    unsigned exponent = 0;
    bool negative = false;
};

ExtendedBits BitsOf(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    ExtendedBits bits;
    std::memcpy(&bits.significand, bytes, 8);
    const unsigned top = static_cast<unsigned>(bytes[8]) | (static_cast<unsigned>(bytes[9]) << 8);
    bits.exponent = top & 0x7FFFu;
    bits.negative = (top & 0x8000u) != 0;
    return bits;
}

long double ValueOf(const ExtendedBits &bits) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    const unsigned top = bits.exponent | (bits.negative ? 0x8000u : 0u);
    bytes[8] = static_cast<unsigned char>(top & 0xFFu);
    bytes[9] = static_cast<unsigned char>(top >> 8);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

}  // namespace

std::string WholeNumberText(std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::int32_t ReadWholeNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    std::string_view rest = text.substr(pos);

    std::size_t prefix = 0;
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        prefix = 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        prefix = 2;
    }

    if (prefix > 0) {
        const std::string_view digits = rest.substr(prefix);
        if (digits.empty()) FailWholeNumber(text);
        std::uint32_t value = 0;
        int significant = 0;
        for (char c : digits) {
            const int digit = HexDigitValue(c);
            if (digit < 0) FailWholeNumber(text);
            if (significant > 0 || digit != 0) {
                if (++significant > 8) FailWholeNumber(text);
                value = (value << 4) | static_cast<std::uint32_t>(digit);
            }
        }
        // 80000000 to FFFFFFFF are the negative numbers with the same bits.
        return static_cast<std::int32_t>(value);
    }

    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    if (rest.empty()) FailWholeNumber(text);
    // Accumulate the magnitude; one more than INT32_MAX is allowed for the
    // negative limit, anything beyond fails at once (no overflow on long texts).
    constexpr std::int64_t kLimit = std::int64_t{2147483647} + 1;
    std::int64_t magnitude = 0;
    for (char c : rest) {
        if (!IsDigit(c)) FailWholeNumber(text);
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > kLimit) FailWholeNumber(text);
    }
    if (!negative && magnitude == kLimit) FailWholeNumber(text);
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

// Values that no arithmetic of the program yields still get a text: infinities
// are written "INF" and "-INF"; NaNs and the encodings that the processor
// refuses as operands (unnormals, pseudo-infinities, pseudo-NaNs) are "NAN".
// Pseudo-denormals are read as the normal value with the same bits.
std::string DecimalText(long double value, const LocaleSettings &locale) {
    ExtendedBits bits = BitsOf(value);
    const bool integerBit = (bits.significand & kIntegerBit) != 0;
    if (bits.exponent == 0x7FFF) {
        if (integerBit && (bits.significand & ~kIntegerBit) == 0) {
            return bits.negative ? "-INF" : "INF";
        }
        return "NAN";
    }
    if (bits.exponent != 0 && !integerBit) return "NAN";
    if (bits.exponent == 0 && integerBit) bits.exponent = 1;
    if (bits.significand == 0) return "0";
    const bool negative = bits.negative;
    bits.negative = false;
    const long double magnitude = ValueOf(bits);

    // 18 significant digits, rounded to nearest: "d.ddddddddddddddddde+x".
    char buffer[48];
    std::to_chars_result printed;
    {
        KeepFloatFlags keep;
        printed = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                std::chars_format::scientific, 17);
    }
    if (printed.ec != std::errc()) return "NAN";  // cannot happen with this buffer
    const std::string_view scientific(buffer, static_cast<std::size_t>(printed.ptr - buffer));
    const std::size_t e = scientific.find('e');
    if (e == std::string_view::npos || e + 1 >= scientific.size()) return "NAN";  // as above
    char printedDigits[18];
    std::size_t printedCount = 0;
    for (char c : scientific.substr(0, e)) {
        if (IsDigit(c) && printedCount < sizeof printedDigits) printedDigits[printedCount++] = c;
    }
    if (printedCount != sizeof printedDigits) return "NAN";  // as above
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
                    scientific.data() + scientific.size(), exponent);

    // The 16th digit decides: 5 to 9 round the first 15 up, 0 to 4 cut them.
    std::string digits(printedDigits, 15);
    if (printedDigits[15] >= '5') {
        std::size_t i = 15;
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        if (i > 0) {
            ++digits[i - 1];
        } else {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const std::string_view separator = SeparatorOf(locale);
    std::string text = negative ? "-" : "";
    const int count = static_cast<int>(digits.size());
    if (exponent >= 15 || exponent < -4) {
        text += digits[0];
        if (count > 1) {
            text += separator;
            text.append(digits, 1);
        }
        text += 'E';
        text += WholeNumberText(exponent);
    } else if (exponent >= 0) {
        const int whole = exponent + 1;
        if (count <= whole) {
            text += digits;
            text.append(static_cast<std::size_t>(whole - count), '0');
        } else {
            text.append(digits, 0, static_cast<std::size_t>(whole));
            text += separator;
            text.append(digits, static_cast<std::size_t>(whole));
        }
    } else {
        text += '0';
        text += separator;
        text.append(static_cast<std::size_t>(-exponent - 1), '0');
        text += digits;
    }
    return text;
}

// Reading decimals: a value whose leading digit stands for a higher power of
// ten than this is out of range (the largest extended value is 1.19E4932);
// one below the smallest power reads as 0 (the smallest denormal is
// 3.65E-4951). A midpoint between two extended values has at most 11,515
// significant digits, so that many digits and a nonzero one in place of the
// rest round like the whole text.
constexpr std::int64_t kLargestLeadingPower = 4933;
constexpr std::int64_t kSmallestLeadingPower = -4952;
constexpr std::size_t kDecidingDigits = 11'600;

long double ReadDecimal(std::string_view text, const LocaleSettings &locale) {
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);

    // The text is rebuilt in the one form the C conversion reads, whatever
    // the process locale: [-]digits[e[-]digits].
    std::string plain;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        if (rest.front() == '-') plain += '-';
        rest.remove_prefix(1);
    }

    const std::string_view separator = SeparatorOf(locale);
    std::string whole;
    std::string fraction;
    bool seenSeparator = false;
    while (!rest.empty()) {
        if (IsDigit(rest.front())) {
            (seenSeparator ? fraction : whole) += rest.front();
            rest.remove_prefix(1);
        } else if (!seenSeparator && rest.starts_with(separator)) {
            seenSeparator = true;
            rest.remove_prefix(separator.size());
        } else {
            break;
        }
    }
    // A lone separator reads as 0; without digits or separator there is no number.
    if (whole.empty() && fraction.empty() && !seenSeparator) FailDecimal(text);

    // The exponent saturates far beyond any reachable power of ten, so that a
    // long run of exponent digits cannot overflow the count.
    constexpr std::int64_t kExponentCap = 1'000'000'000;
    std::int64_t exponent = 0;
    if (!rest.empty() && (rest.front() == 'E' || rest.front() == 'e')) {
        rest.remove_prefix(1);
        bool negativeExponent = false;
        if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
            negativeExponent = rest.front() == '-';
            rest.remove_prefix(1);
        }
        while (!rest.empty() && IsDigit(rest.front())) {
            if (exponent < kExponentCap) exponent = exponent * 10 + (rest.front() - '0');
            rest.remove_prefix(1);
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (!rest.empty()) FailDecimal(text);

    // The digits as one whole number, the separator's place moved into the
    // exponent: no decimal point is left for the process locale to change.
    std::string digits = whole + fraction;
    exponent -= static_cast<std::int64_t>(fraction.size());
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        digits = "0";
        exponent = 0;
    } else {
        // Zeros at either end go into the exponent, and digits far beyond the
        // last one that can decide the rounding become a single nonzero one.
        // Some C libraries (MinGW-w64's) misread a text whose exponent runs
        // past 19999, so the written exponent stays well below that.
        digits.erase(0, first);
        const std::size_t last = digits.find_last_not_of('0');
        exponent += static_cast<std::int64_t>(digits.size() - 1 - last);
        digits.resize(last + 1);
        // The leading digit stands for 10 to this power.
        const std::int64_t lead = exponent + static_cast<std::int64_t>(digits.size()) - 1;
        if (lead > kLargestLeadingPower) FailDecimal(text);
        if (lead < kSmallestLeadingPower) {
            digits = "0";
            exponent = 0;
        } else if (digits.size() > kDecidingDigits) {
            exponent += static_cast<std::int64_t>(digits.size() - kDecidingDigits - 1);
            digits.resize(kDecidingDigits);
            digits += '1';
        }
    }
    plain += digits;
    if (exponent != 0) {
        plain += 'e';
        plain += WholeNumberText(exponent);
    }

    long double value;
    {
        KeepFloatFlags keep;
        char *end = nullptr;
        value = std::strtold(plain.c_str(), &end);
        if (end != plain.c_str() + plain.size()) FailDecimal(text);
    }
    // Too large for extended precision: out of range. Too small ones read as
    // the nearest value, a denormal or 0.
    if (std::isinf(value)) FailDecimal(text);
    return value;
}

}  // namespace qor
