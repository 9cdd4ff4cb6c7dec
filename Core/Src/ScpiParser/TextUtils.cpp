#include "TextUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The digits Number evaluates as a long: nine always fit 32 bits.
constexpr long kValueDigits = 9;
constexpr long long kMaxExponent = 999999999;
constexpr long long kInt32Max = 2147483647LL;

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
constexpr long kTableMax = static_cast<long>(std::size(kPowersOfTen)) - 1;

// A position in a text that is not necessarily terminated: reading stops at end.
struct Cursor {
    const char* p;
    const char* end;

    bool atEnd() const { return p == end; }
    bool at(char ch) const { return p != end && *p == ch; }
};

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }
bool isLetter(char ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }

Cursor cursorOf(std::string_view text) { return {text.data(), text.data() + text.size()}; }
Cursor cursorOf(const char* text) { return {text, text + std::strlen(text)}; }

// 10^n for any n >= 0: the table where it reaches, computed beyond it.
double powerOfTen(long n) { return n <= kTableMax ? kPowersOfTen[n] : std::pow(10.0, n); }

// value multiplied by 10^e for e > 0, divided by 10^-e for e < 0. Zero stays zero even when
// the power overflows.
double scaleByPowerOfTen(double value, long e) {
    // Without the test for zero, 0 times an infinite power would give NaN.
    if (value == 0.0 || e == 0) {
        return value;
    }
    // Negative exponents divide because 1000 is exact as a double while 0.001 is not: 5e-3 becomes
    // 5 / 1000, rounded once.
    return e > 0 ? value * powerOfTen(e) : value / powerOfTen(-e);
}

// A '+' is not skipped, so it counts as a missing digit for the callers.
bool skipMinus(Cursor& c) {
    if (c.at('-')) {
        ++c.p;
        return true;
    }
    return false;
}

// An optional sign; true for "-".
bool skipSign(Cursor& c) {
    if (c.at('+')) {
        ++c.p;
        return false;
    }
    return skipMinus(c);
}

// Callers pass at most kValueDigits digits, which keeps the result within a 32-bit long.
long digitsValue(const char* digits, long count) {
    long value = 0;
    for (long i = 0; i < count; ++i) {
        value = value * 10 + (digits[i] - '0');
    }
    return value;
}

// The value of a whole digit run, limited to limit.
long long saturatingValue(const char* digits, long count, long long limit) {
    long long value = 0;
    // Stopping once the limit is passed keeps value below about ten times the limit, so a run of
    // any length cannot overflow. With a limit of 2147483649, "99999999999" stops after ten digits
    // and returns the limit.
    for (long i = 0; i < count && value <= limit; ++i) {
        value = value * 10 + (digits[i] - '0');
    }
    return std::min(value, limit);
}

// Moves past the digit run at the cursor; its length, 0 without a digit.
long digitRun(Cursor& c) {
    const char* begin = c.p;
    while (!c.atEnd() && isDigit(*c.p)) {
        ++c.p;
    }
    return c.p - begin;
}

bool exponent(Cursor& c, long* value) {
    if (value != nullptr) {
        *value = 0;
    }
    if (!c.at('E') && !c.at('e')) {
        return false;
    }
    Cursor run{c.p + 1, c.end};
    bool negative = skipSign(run);
    const char* digits = run.p;
    long count = digitRun(run);
    if (count == 0) {
        return false;
    }
    c = run;
    if (value != nullptr) {
        long magnitude = static_cast<long>(saturatingValue(digits, count, kMaxExponent));
        *value = negative ? -magnitude : magnitude;
    }
    return true;
}

// The real value of a whole integer run, however long.
double runValue(const char* digits, long count) {
    // Up to nine digits are exact through the integer path. Longer runs accumulate in a double,
    // which may round or reach infinity; readFloat and valueAndUnit reject the latter.
    if (count <= kValueDigits) {
        return static_cast<double>(digitsValue(digits, count));
    }
    double value = 0.0;
    for (long i = 0; i < count; ++i) {
        value = value * 10.0 + (digits[i] - '0');
    }
    return value;
}

// A fraction's digits: nine significant digits count. Leading zeros are not among the nine, so
// a small fraction such as .0000000001 keeps its value instead of reading as 0.
double fractionValue(const char* digits, long count) {
    long zeros = 0;
    while (zeros < count && digits[zeros] == '0') {
        ++zeros;
    }
    // For ".0012345678912" there are 2 zeros and 9 of the 11 remaining digits count: 123456789 /
    // 10^11 = 0.00123456789. A fraction of zeros only gives 0.
    long significant = std::min(count - zeros, kValueDigits);
    return static_cast<double>(digitsValue(digits + zeros, significant)) /
           powerOfTen(zeros + significant);
}

// "[sign][digits][.[digits]][exponent]" as read so far; value() is meaningful also after a
// failure.
struct Decimal {
    bool negative = false;
    double mantissa = 0.0;
    long exponent = 0;
    bool hasExponent = false;

    double value() const {
        double magnitude = scaleByPowerOfTen(mantissa, exponent);
        return negative ? -magnitude : magnitude;
    }
};

// Decimal numeric program data: an optional sign, digits with an optional point on either side
// of them, an optional exponent. False without a digit in front of the exponent.
bool readDecimal(Cursor& c, Decimal& d) {
    d.negative = skipSign(c);
    const char* digits = c.p;
    long count = digitRun(c);
    d.mantissa = runValue(digits, count);
    long fractionCount = 0;
    if (c.at('.')) {
        ++c.p;
        const char* fraction = c.p;
        fractionCount = digitRun(c);
        d.mantissa += fractionValue(fraction, fractionCount);
    }
    if (count == 0 && fractionCount == 0) {
        return false;
    }
    d.hasExponent = exponent(c, &d.exponent);
    return true;
}

// The factor of a scale letter; 0 for any other character.
double scaleFactor(char letter) {
    // Case matters here: 'm' is a thousandth, 'M' a million.
    switch (letter) {
    case 'u':
        return 1e-6;
    case 'm':
        return 1e-3;
    case 'k':
        return 1e3;
    case 'M':
        return 1e6;
    case 'G':
        return 1e9;
    default:
        return 0.0;
    }
}

bool readFloat(Cursor& c, double* value) {
    if (value != nullptr) {
        *value = 0.0;
    }
    // The caller's cursor moves only on success, and then to the end of the text; on failure it
    // stays where it was.
    Cursor run = c;
    Decimal d;
    if (!readDecimal(run, d)) {
        return false;
    }
    double factor = 1.0;
    // A scale letter is an alternative to an exponent: "2.5k" gives 2500, while "1E3k" leaves the
    // 'k' unread and fails the end test below.
    if (!d.hasExponent && !run.atEnd() && scaleFactor(*run.p) != 0.0) {
        factor = scaleFactor(*run.p);
        ++run.p;
    }
    double result = d.value() * factor;
    if (!run.atEnd() || !std::isfinite(result)) {
        return false;
    }
    c = run;
    if (value != nullptr) {
        *value = result;
    }
    return true;
}

// Runs a Cursor reader on a caller's char* cursor.
template <typename Reader> bool onCharCursor(char*& cursor, Reader read) {
    Cursor c = cursorOf(cursor);
    bool found = read(c);
    // Advancing by the distance keeps the caller's pointer non-const without casting away the
    // const of c.p.
    cursor += c.p - cursor;
    return found;
}

template <typename Predicate> bool allOf(std::string_view text, Predicate predicate) {
    return !text.empty() && std::all_of(text.begin(), text.end(), predicate);
}

} // namespace

// Consumes the whole digit run but evaluates only its first nine digits: "12345678901" stores
// 123456789 and a count of 9, with the cursor after all eleven digits.
bool Number(char*& cursor, long* value, long* count) {
    return onCharCursor(cursor, [&](Cursor& c) {
        const char* digits = c.p;
        long length = digitRun(c);
        long counted = std::min(length, kValueDigits);
        if (count != nullptr) {
            *count = counted;
        }
        if (value != nullptr) {
            *value = digitsValue(digits, counted);
        }
        return length > 0;
    });
}

bool Exponent(char*& cursor, long* value) {
    return onCharCursor(cursor, [&](Cursor& c) { return exponent(c, value); });
}

bool isInteger(std::string_view text, long* value) {
    if (value != nullptr) {
        *value = 0;
    }
    Cursor c = cursorOf(text);
    bool negative = skipMinus(c);
    const char* digits = c.p;
    long count = digitRun(c);
    if (count == 0) {
        return false;
    }
    long long magnitude = saturatingValue(digits, count, kInt32Max + 2);
    if (magnitude > kInt32Max + (negative ? 1 : 0)) {
        return false;
    }
    if (value != nullptr) {
        *value = static_cast<long>(negative ? -magnitude : magnitude);
    }
    return c.atEnd();
}

bool isFloat(char*& cursor, double* value) {
    return onCharCursor(cursor, [&](Cursor& c) { return readFloat(c, value); });
}

bool isFloat(std::string_view text, double* value) {
    Cursor c = cursorOf(text);
    return readFloat(c, value);
}

template <> bool isValidNumber<long>(const std::string& text, long* value) {
    return isInteger(text, value);
}

// The result of isInteger is ignored: "12abc" gives 12, while text without leading digits or out
// of range gives 0.
template <> long fromString<long>(std::string text) {
    long value = 0;
    isInteger(text, &value);
    return value;
}

// Stricter than the long version: readFloat stores a value only when the whole text is a number,
// so "12abc" gives 0.
template <> double fromString<double>(std::string text) {
    double value = 0.0;
    isFloat(text, &value);
    return value;
}

bool valueAndUnit(std::string_view text, double& value, std::string_view& unit) {
    unit = std::string_view();
    Cursor c = cursorOf(text);
    Decimal d;
    bool valid = readDecimal(c, d);
    value = d.value();
    if (!valid || !std::isfinite(value)) {
        return false;
    }
    const char* number = c.p;
    while (c.at(' ')) {
        ++c.p;
    }
    const char* letters = c.p;
    while (!c.atEnd() && isLetter(*c.p)) {
        ++c.p;
    }
    unit = std::string_view(letters, static_cast<size_t>(c.p - letters));
    // White space only in front of a unit.
    return c.atEnd() && (letters == number || !unit.empty());
}

double scaleLetterFactor(std::string_view suffix) {
    return suffix.size() == 1 ? scaleFactor(suffix[0]) : 0.0;
}

bool isHexNumber(std::string_view text) {
    return allOf(text,
                 [](char ch) { return isDigit(ch) || (toLower(ch) >= 'a' && toLower(ch) <= 'f'); });
}

bool isBinNumber(std::string_view text) {
    return allOf(text, [](char ch) { return ch == '0' || ch == '1'; });
}

bool iequals(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return toLower(x) == toLower(y);
           });
}

std::string str_toupper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), toUpper);
    return text;
}

std::string toString(std::basic_string_view<unsigned char> bytes) {
    // Passing the size keeps zero bytes inside the data.
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

std::string strip(const std::string& text, char ch) {
    size_t first = text.find_first_not_of(ch);
    if (first == std::string::npos) {
        return std::string();
    }
    // Some other character exists at this point, so the second search cannot fail. For "--ab-" and
    // '-', first is 2, the last match is 3 and the length is 2.
    return text.substr(first, text.find_last_not_of(ch) - first + 1);
}

std::vector<std::string> split(const std::string& text, char ch, bool keepEmpty) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t cut = text.find(ch); cut != std::string::npos; cut = text.find(ch, start)) {
        if (keepEmpty || cut > start) {
            pieces.emplace_back(text, start, cut - start);
        }
        start = cut + 1;
    }
    // The rest after the last separator is added whatever keepEmpty says, so the result has at
    // least one piece, even for empty text.
    pieces.emplace_back(text, start);
    return pieces;
}

std::string replace(std::string text, std::string pattern, std::string replacement) {
    // An empty pattern matches at every position, so the loop below would not end.
    if (pattern.empty()) {
        return text;
    }
    // The search resumes behind the inserted text; otherwise replacing "a" with "aa" would find
    // its own output forever.
    for (size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size())) {
        text.replace(at, pattern.size(), replacement);
    }
    return text;
}

// The width comes from the digits of max, plus one for a sign if min is negative: -5 to 100 gives
// "%4d".
std::string computeIntegerFormat(long min, long max) {
    int digits = 0;
    for (long rest = max; rest > 0; rest /= 10) {
        ++digits;
    }
    if (min < 0) {
        ++digits;
    }
    char format[16];
    std::snprintf(format, sizeof format, "%%%dd", digits);
    return format;
}

// For -10 to 100 at a resolution of 0.1 there is 1 decimal and max has 3 digits; with the point
// and the sign the width is 6, giving "%6.1f".
std::string computeDoubleFormat(double min, double max, double resolution) {
    int decimals = 0;
    // A resolution of 0 or below would never reach 1: it counts as 1.
    for (double r = resolution; r > 0.0 && r < 1.0; r *= 10.0) {
        ++decimals;
    }
    int digits = 0;
    // Dividing infinity would never bring it below 1, hence the test for a finite value.
    for (double rest = max; std::isfinite(rest) && rest >= 1.0; rest /= 10.0) {
        ++digits;
    }
    int width = std::max(digits, 1) + decimals + (decimals != 0 ? 1 : 0) + (min < 0 ? 1 : 0);
    char format[24];
    std::snprintf(format, sizeof format, "%%%d.%df", width, decimals);
    return format;
}
