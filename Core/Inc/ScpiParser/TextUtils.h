// Text and number helpers of the SCPI side and the GUI's editors. Numbers are read here, not by
// a general-purpose conversion, so the accepted forms are exactly those described below.
// Letters, digits and case are those of ASCII; nothing keeps state.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A decimal digit run at the cursor: the cursor moves past the whole run; count is the number
// of digits, at most 9, and value the value of those first digits, so it always fits 32 bits.
// A longer run shows in the cursor's movement; the readers below evaluate such runs in full.
// Without a digit at the cursor: false, cursor unchanged, count and value 0. value may be null.
bool Number(char*& cursor, long* value, long* count);
// "E" or "e", an optional sign and a digit run. On success the cursor is behind the run and
// value the exponent (a run too large for 32 bits saturates at +-999999999). Without a run the
// cursor stays on the "E" and the result is false.
bool Exponent(char*& cursor, long* value);

// An optional "-" and decimal digits, nothing else, within the signed 32-bit range. value (may
// be null) is 0 without leading digits, else the value of the leading digits with their sign;
// a value outside 32 bits is rejected and leaves 0, never a wrapped or shortened value.
bool isInteger(std::string_view text, long* value);

// A decimal number as IEEE 488.2 writes it: an optional sign, digits with an optional point on
// either side of them ("1.", ".5"; of the fraction's digits the first nine significant ones
// count), an optional exponent with an optional sign ("1e+06"); without an exponent one scale
// letter (u m k M G) may follow; nothing more. Integer parts of any length are read in full; a
// result that is not finite is rejected. On success the cursor form leaves the cursor at the
// end of the text, else where it was.
bool isFloat(char*& cursor, double* value);
bool isFloat(std::string_view text, double* value);

template <typename T> bool isValidNumber(const std::string& text, T* value);
template <> bool isValidNumber<long>(const std::string& text, long* value);

// isInteger's value (also when it fails) for long; isFloat's value or 0 for double.
template <typename T> T fromString(std::string text);
template <> long fromString<long>(std::string text);
template <> double fromString<double>(std::string text);

// A number in the form isFloat reads, without the scale letter, followed by an optional run of
// letters, the unit, which spaces may separate from the number ("20 ns"). value is computed
// and stored also when the result is false; a value that is not finite makes the result false.
bool valueAndUnit(std::string_view text, double& value, std::string_view& unit);
// The factor of a suffix that is one scale letter of isFloat (case matters: m is 1e-3, M 1e6);
// 0 for any other suffix.
double scaleLetterFactor(std::string_view suffix);

bool isHexNumber(std::string_view text);
bool isBinNumber(std::string_view text);
bool iequals(const std::string& a, const std::string& b);
// ASCII letters only: SCPI texts are compared without regard to their case.
inline char toLower(char ch) {
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}
inline char toUpper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}
std::string str_toupper(std::string text);
std::string toString(std::basic_string_view<unsigned char> bytes);
// text without its leading and trailing occurrences of ch.
std::string strip(const std::string& text, char ch);
// Pieces between occurrences of ch; empty pieces are kept only with keepEmpty, except the last
// piece, which is always kept.
std::vector<std::string> split(const std::string& text, char ch, bool keepEmpty);
// Every occurrence of pattern replaced; the search continues behind each replacement. An empty
// pattern leaves the text as it is.
std::string replace(std::string text, std::string pattern, std::string replacement);
// "%Nd": N digits of max (0 when max <= 0), one more for a negative min.
std::string computeIntegerFormat(long min, long max);
// "%W.Pf": P decimals for resolution (which must be > 0), W wide enough for max and a sign.
std::string computeDoubleFormat(double min, double max, double resolution);
