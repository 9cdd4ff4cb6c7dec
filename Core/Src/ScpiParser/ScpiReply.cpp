// Formatting answers: ASCII items separated by ',', or definite-length blocks.
#include "ScpiParser.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "%f" of any finite double fits: 309 integer digits, sign, point and six decimals.
constexpr size_t kRealTextSize = 330;

// The answer for a value whose type does not fit its parameter.
Error::Info unhandled() { return Error::Info(Error::SyntaxError, "unhandled data type"); }

// The decimal digits of value at the end of buffer; the start of the digits.
char* digitsOf(uint64_t value, char* end) {
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

std::string_view integerText(long value, char (&buffer)[kRealTextSize]) {
    const uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char* start = digitsOf(magnitude, buffer + sizeof buffer);
    if (value < 0) {
        *--start = '-';
    }
    return std::string_view(start, static_cast<size_t>(buffer + sizeof buffer - start));
}

// What "%f" writes for a value that six decimals hold exactly, without printf: value * 1e6 is
// then a whole number below 2^53, and that number divided by 1e6 is value again (the division
// rounds correctly, as reading the text back would). False for any other value.
bool sixDecimals(double value, char (&buffer)[kRealTextSize], std::string_view& text) {
    const double scaled = std::fabs(value) * 1e6;
    if (!(scaled < 9007199254740992.0) || std::nearbyint(scaled) != scaled ||
        scaled / 1e6 != std::fabs(value)) {
        return false;
    }
    const uint64_t micro = static_cast<uint64_t>(scaled);
    char* end = buffer + sizeof buffer;
    char* start = digitsOf(micro % 1000000 + 1000000, end);
    *start = '.'; // in place of the leading 1 that kept the decimals' zeros
    start = digitsOf(micro / 1000000, start);
    if (std::signbit(value)) {
        *--start = '-';
    }
    text = std::string_view(start, static_cast<size_t>(end - start));
    return true;
}

// "%f" where it reads back as the same number (200000000.000000, 0.000500); otherwise the
// fewest significant digits that do, so that no value is lost to six decimals (a 20 ns pulse
// answers 2e-08, not 0.000000).
std::string_view realText(double value, char (&buffer)[kRealTextSize]) {
    std::string_view text;
    if (sixDecimals(value, buffer, text)) {
        return text;
    }
    int length = std::snprintf(buffer, sizeof buffer, "%f", value);
    for (int digits = 1; digits <= 17 && std::strtod(buffer, nullptr) != value; ++digits) {
        length = std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    }
    return std::string_view(buffer, static_cast<size_t>(length));
}

template <typename T> using Shared = std::shared_ptr<const std::vector<T>>;

// A list answer: the list the value holds (a SharedList, or a list of its own), or the
// parameter's default list when it holds none or an empty one; null for a value of another
// type. shared keeps the list, when it is one held in common.
template <typename T, typename P>
const std::vector<T>* listOf(Parameter* parameter, const std::any& value, Shared<T>& shared) {
    const std::vector<T>* list = nullptr;
    if (const auto* held = std::any_cast<Shared<T>>(&value)) {
        shared = *held;
        list = shared.get();
    } else if ((list = std::any_cast<std::vector<T>>(&value)) == nullptr) {
        return nullptr;
    }
    if (list == nullptr || list->empty()) {
        shared = static_cast<P*>(parameter)->sharedDefault();
        list = shared.get();
    }
    return list;
}

template <typename Wire> void appendWire(Wire wire, bool swapped, std::vector<unsigned char>& out) {
    uint64_t bits = 0;
    std::memcpy(&bits, &wire, sizeof wire);
    for (size_t i = 0; i < sizeof wire; ++i) {
        const size_t shift = swapped ? sizeof wire - 1 - i : i;
        out.push_back(static_cast<unsigned char>(bits >> (8 * shift)));
    }
}

std::string_view elementText(long value, char (&buffer)[kRealTextSize]) {
    return integerText(value, buffer);
}

std::string_view elementText(double value, char (&buffer)[kRealTextSize]) {
    return realText(value, buffer);
}

} // namespace

void ScpiParser::appendItem(std::string_view text, Response& response) const {
    if (response.size() > m_responseStart) {
        response.push_back(',');
    }
    response.insert(response.end(), text.begin(), text.end());
}

void ScpiParser::appendDelimited(const std::string& text, char delimiter,
                                 Response& response) const {
    appendItem(std::string_view(&delimiter, 1), response);
    response.insert(response.end(), text.begin(), text.end());
    response.push_back(static_cast<unsigned char>(delimiter));
}

void ScpiParser::appendBlockHeader(size_t length, Response& response) const {
    char count[24];
    char* const end = count + sizeof count;
    char* const digits = digitsOf(length, end);
    response.push_back('#');
    response.push_back(static_cast<unsigned char>('0' + (end - digits)));
    response.insert(response.end(), digits, end);
}

// Packed: elements of sizeof(Wire) bytes, least significant byte first unless the byte order is
// swapped. ASCII: items, each after a ',' but the answer's first.
template <typename Wire, typename T>
size_t ScpiParser::appendListPart(const std::vector<T>& list, size_t first,
                                  Response& response) const {
    const bool packed = m_dataFormat == MN::Packed;
    const size_t start = response.size();
    if (packed && first == 0) {
        appendBlockHeader(list.size() * sizeof(Wire), response);
    }
    char buffer[kRealTextSize];
    size_t next = first;
    for (; next < list.size() && response.size() - start < answerPartBytes; ++next) {
        if (packed) {
            appendWire(static_cast<Wire>(list[next]), m_byteOrder == MN::Swapped, response);
            continue;
        }
        if (next > 0 || response.size() > m_responseStart) {
            response.push_back(',');
        }
        const std::string_view text = elementText(list[next], buffer);
        response.insert(response.end(), text.begin(), text.end());
    }
    return next;
}

template <typename Wire, typename T, typename P>
Error::Info ScpiParser::formatListAnswer(Parameter* answerParam, const std::any& value,
                                         Response& response) {
    Shared<T> shared;
    const std::vector<T>* list = listOf<T, P>(answerParam, value, shared);
    if (list == nullptr) {
        return unhandled();
    }
    const size_t next = appendListPart<Wire>(*list, 0, response);
    if (next < list->size()) {
        m_listAnswer.list = shared ? shared : std::make_shared<const std::vector<T>>(*list);
        m_listAnswer.type = answerParam->getType();
        m_listAnswer.next = next;
        m_moreAnswer = true;
    }
    return Error::Info();
}

template <typename Wire, typename T> void ScpiParser::continueListAnswer(Response& response) {
    const std::vector<T>& list = **std::any_cast<Shared<T>>(&m_listAnswer.list);
    m_listAnswer.next = appendListPart<Wire>(list, m_listAnswer.next, response);
    if (m_listAnswer.next == list.size()) {
        m_listAnswer = ListAnswer();
        m_moreAnswer = false;
    }
}

void ScpiParser::continueListAnswer(Response& response) {
    if (m_listAnswer.type == ParaType::IntList) {
        continueListAnswer<int32_t, long>(response);
    } else {
        continueListAnswer<double, double>(response);
    }
}

Error::Info ScpiParser::formatReply(Parameter* answerParam, const std::any& value,
                                    Response& response) {
    if (answerParam == nullptr) {
        return unhandled();
    }
    switch (answerParam->getType()) {
    case ParaType::Int:
        if (const long* number = std::any_cast<long>(&value)) {
            char buffer[kRealTextSize];
            appendItem(integerText(*number, buffer), response);
            return Error::Info();
        }
        return unhandled();
    case ParaType::Double:
        if (const double* number = std::any_cast<double>(&value)) {
            char buffer[kRealTextSize];
            appendItem(realText(*number, buffer), response);
            return Error::Info();
        }
        return unhandled();
    case ParaType::Mnemonic:
        if (const long* number = std::any_cast<long>(&value)) {
            appendItem(static_cast<MnemonicParameter*>(answerParam)->LookupByValue(*number, false),
                       response);
            return Error::Info();
        }
        return unhandled();
    case ParaType::String:
        if (const std::string* text = std::any_cast<std::string>(&value)) {
            appendDelimited(*text, static_cast<StringParameter*>(answerParam)->getOutDelim(),
                            response);
            return Error::Info();
        }
        return unhandled();
    default:
        return formatList(answerParam, value, response);
    }
}

Error::Info ScpiParser::formatList(Parameter* answerParam, const std::any& value,
                                   Response& response) {
    switch (answerParam->getType()) {
    case ParaType::IntList:
        return formatListAnswer<int32_t, long, IntListParameter>(answerParam, value, response);
    case ParaType::DoubleList:
        return formatListAnswer<double, double, DoubleListParameter>(answerParam, value, response);
    case ParaType::MnemonicList: {
        Shared<long> shared;
        auto* parameter = static_cast<MnemonicListParameter*>(answerParam);
        const auto* list = listOf<long, MnemonicListParameter>(answerParam, value, shared);
        if (list == nullptr) {
            return unhandled();
        }
        for (long element : *list) {
            appendItem(parameter->LookupByValue(element, false), response);
        }
        return Error::Info();
    }
    case ParaType::StringList: {
        Shared<std::string> shared;
        auto* parameter = static_cast<StringListParameter*>(answerParam);
        const auto* list = listOf<std::string, StringListParameter>(answerParam, value, shared);
        if (list == nullptr) {
            return unhandled();
        }
        for (const std::string& element : *list) {
            appendDelimited(element, parameter->getOutDelim(), response);
        }
        return Error::Info();
    }
    case ParaType::ByteList: {
        Shared<unsigned char> shared;
        const auto* list = listOf<unsigned char, ByteListParameter>(answerParam, value, shared);
        if (list == nullptr) {
            return unhandled();
        }
        if (!m_moreAnswer) {
            // A get function that answers in parts writes the one block header itself.
            appendBlockHeader(list->size(), response);
        }
        response.insert(response.end(), list->begin(), list->end());
        return Error::Info();
    }
    default:
        return unhandled();
    }
}
