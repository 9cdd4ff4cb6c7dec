// Formatting answers: ASCII items separated by ',', or definite-length blocks.
#include "ScpiParser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The answer for a value whose type does not fit its parameter.
Error::Info unhandled() { return Error::Info(Error::SyntaxError, "unhandled data type"); }

// "%f" where it reads back as the same number (200000000.000000, 0.000500); otherwise the
// fewest significant digits that do, so that no value is lost to six decimals (a 20 ns pulse
// answers 2e-08, not 0.000000). "%f" of any finite double fits: 309 integer digits, sign,
// point and six decimals.
std::string realText(double value) {
    char buffer[330];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    // The "%f" text is tested before the first round, so 0.1 stays 0.100000. For 2e-8 it reads
    // back as 0, and one digit already gives 2e-08. 17 significant digits are enough for any
    // finite double. NaN equals nothing, so it runs through all rounds and ends as the text printf
    // has for it.
    for (int digits = 1; digits <= 17 && std::strtod(buffer, nullptr) != value; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    }
    return buffer;
}

std::string delimited(const std::string& text, char delimiter) {
    std::string item;
    item.reserve(text.size() + 2);
    item += delimiter;
    item += text;
    item += delimiter;
    return item;
}

// text turns one element into its string. The commas come from appendStringToVector(), and an
// empty list adds nothing.
template <typename T, typename Text>
void appendItems(const std::vector<T>& list, Text text, std::vector<unsigned char>& response) {
    for (const T& element : list) {
        appendStringToVector(text(element), response);
    }
}

// A list value, or the parameter's default list when the value is empty.
template <typename T, typename P>
const std::vector<T>* listOf(Parameter* parameter, const std::any& value,
                             std::vector<T>& defaults) {
    // Null means that the value holds some other type; the callers report that as unhandled.
    const auto* list = std::any_cast<std::vector<T>>(&value);
    if (list == nullptr || !list->empty()) {
        return list;
    }
    // The defaults are copied into the caller's vector, so the returned pointer is valid only as
    // long as that vector. P must be the real class of the parameter.
    defaults = static_cast<P*>(parameter)->getDefault();
    return &defaults;
}

} // namespace

// Takes exactly three letters in either case: "min" and "Max" match, "MINIMUM" does not.
bool isMinMaxDef(const std::string& text) {
    if (text.size() != 3) {
        return false;
    }
    // The fourth character stays zero and ends the string for strcmp.
    char upper[4] = {};
    for (size_t i = 0; i < 3; ++i) {
        // In ASCII a lower-case letter lies 32 above its capital; other characters are kept.
        upper[i] = static_cast<char>(text[i] >= 'a' && text[i] <= 'z' ? text[i] - 32 : text[i]);
    }
    return std::strcmp(upper, "MIN") == 0 || std::strcmp(upper, "MAX") == 0 ||
           std::strcmp(upper, "DEF") == 0;
}

// The comma depends on what response already holds, so it separates the answers of several queries
// in one message as well as the items of a list: 5 and then 7 give 5,7.
void appendStringToVector(const std::string& text, std::vector<unsigned char>& response) {
    if (!response.empty()) {
        response.push_back(',');
    }
    response.insert(response.end(), text.begin(), text.end());
}

// Writes '#', the number of digits in the length, the length and then the data: 12 bytes start
// with "#212", an empty block is "#10". One character holds the digit count, so the length may
// have at most nine digits.
void ScpiParser::appendBlock(const unsigned char* data, size_t length,
                             std::vector<unsigned char>& response) {
    const std::string count = std::to_string(length);
    response.push_back('#');
    response.push_back(static_cast<unsigned char>('0' + count.size()));
    response.insert(response.end(), count.begin(), count.end());
    response.insert(response.end(), data, data + length);
}

// Elements of sizeof(Wire) bytes, least significant byte first unless the byte order is
// swapped.
template <typename Wire, typename T>
void ScpiParser::appendPackedList(const std::vector<T>& list,
                                  std::vector<unsigned char>& response) {
    // The elements are packed into a buffer of their own first, because the block header with the
    // byte count goes in front of them.
    std::vector<unsigned char> bytes;
    bytes.reserve(list.size() * sizeof(Wire));
    for (const T& element : list) {
        const Wire wire = static_cast<Wire>(element);
        // Starts at zero because a four-byte element fills only half of it. Reading the bytes back
        // by shifts relies on a processor that stores the low byte first.
        uint64_t bits = 0;
        std::memcpy(&bits, &wire, sizeof wire);
        for (size_t i = 0; i < sizeof wire; ++i) {
            // The 32-bit number 1 goes out as 01 00 00 00, and swapped, with shifts 3, 2, 1, 0, as
            // 00 00 00 01.
            const size_t shift = m_byteOrder == MN::Swapped ? sizeof wire - 1 - i : i;
            bytes.push_back(static_cast<unsigned char>(bits >> (8 * shift)));
        }
    }
    appendBlock(bytes.data(), bytes.size(), response);
}

// Appends one answer to response, or nothing if it returns an error. The parameter decides which
// type value must hold, and the match is exact: an Int parameter needs a long, so a get function
// that stores an int is answered with the unhandled error.
Error::Info ScpiParser::formatReply(Parameter* answerParam, const std::any& value,
                                    std::vector<unsigned char>& response) {
    if (answerParam == nullptr) {
        return unhandled();
    }
    switch (answerParam->getType()) {
    case ParaType::Int:
        if (const long* number = std::any_cast<long>(&value)) {
            appendStringToVector(std::to_string(*number), response);
            return Error::Info();
        }
        return unhandled();
    case ParaType::Double:
        if (const double* number = std::any_cast<double>(&value)) {
            appendStringToVector(realText(*number), response);
            return Error::Info();
        }
        return unhandled();
    case ParaType::Mnemonic:
        // A mnemonic is handled as its number and becomes text only here.
        if (const long* number = std::any_cast<long>(&value)) {
            appendStringToVector(
                static_cast<MnemonicParameter*>(answerParam)->LookupByValue(*number, false),
                response);
            return Error::Info();
        }
        return unhandled();
    case ParaType::String:
        if (const std::string* text = std::any_cast<std::string>(&value)) {
            appendStringToVector(
                delimited(*text, static_cast<StringParameter*>(answerParam)->getOutDelim()),
                response);
            return Error::Info();
        }
        return unhandled();
    // Everything that is not a scalar goes on to formatList(), which also rejects types that have
    // no answer, such as Event.
    default:
        return formatList(answerParam, value, response);
    }
}

// The data format matters for integer and real lists only. Mnemonic and string lists are text in
// either format, byte lists are blocks in either format.
Error::Info ScpiParser::formatList(Parameter* answerParam, const std::any& value,
                                   std::vector<unsigned char>& response) {
    const bool packed = m_dataFormat == MN::Packed;
    switch (answerParam->getType()) {
    case ParaType::IntList: {
        // Declared here because the pointer from listOf() may refer to it until the list has been
        // written.
        std::vector<long> defaults;
        const auto* list = listOf<long, IntListParameter>(answerParam, value, defaults);
        if (list == nullptr) {
            return unhandled();
        }
        if (packed) {
            // Four bytes for each element: three integers give 12 data bytes behind "#212".
            appendPackedList<int32_t>(*list, response);
        } else {
            appendItems(
                *list, [](long v) { return std::to_string(v); }, response);
        }
        return Error::Info();
    }
    case ParaType::DoubleList: {
        std::vector<double> defaults;
        const auto* list = listOf<double, DoubleListParameter>(answerParam, value, defaults);
        if (list == nullptr) {
            return unhandled();
        }
        if (packed) {
            // Eight bytes for each element: two reals give 16 data bytes behind "#216".
            appendPackedList<double>(*list, response);
        } else {
            appendItems(*list, realText, response);
        }
        return Error::Info();
    }
    case ParaType::MnemonicList: {
        std::vector<long> defaults;
        auto* parameter = static_cast<MnemonicListParameter*>(answerParam);
        // The values are long as in an integer list, but the default list must come from the
        // mnemonic class.
        const auto* list = listOf<long, MnemonicListParameter>(answerParam, value, defaults);
        if (list == nullptr) {
            return unhandled();
        }
        appendItems(
            *list, [parameter](long v) { return parameter->LookupByValue(v, false); }, response);
        return Error::Info();
    }
    case ParaType::StringList: {
        std::vector<std::string> defaults;
        auto* parameter = static_cast<StringListParameter*>(answerParam);
        const auto* list = listOf<std::string, StringListParameter>(answerParam, value, defaults);
        if (list == nullptr) {
            return unhandled();
        }
        // Each string gets its own pair of delimiters, so a comma inside a string differs from one
        // between items.
        appendItems(
            *list,
            [parameter](const std::string& v) { return delimited(v, parameter->getOutDelim()); },
            response);
        return Error::Info();
    }
    case ParaType::ByteList: {
        std::vector<unsigned char> defaults;
        const auto* list = listOf<unsigned char, ByteListParameter>(answerParam, value, defaults);
        if (list == nullptr) {
            return unhandled();
        }
        // This holds for the first part and the last one too: executeQuery() sets the flag before
        // formatting, and continueAnswer() clears it only afterwards.
        if (m_moreAnswer) {
            // A get function that answers in parts writes the one block header itself.
            response.insert(response.end(), list->begin(), list->end());
        } else {
            appendBlock(list->data(), list->size(), response);
        }
        return Error::Info();
    }
    default:
        return unhandled();
    }
}
