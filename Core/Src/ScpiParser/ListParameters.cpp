#include "ListParameters.h"

#include "Blob.h"
#include "TextUtils.h"
#include "ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const Error::Info outOfRange() {
    return Error::Info(Error::IllegalParameterValue, "Value out of range");
}

// Integer list elements: the forms of IntParameter without "0X".
Error::Info convertListInteger(std::string_view text, long& out) {
    return convertIntegerText(text, false, out);
}

template <typename T> void appendElement(Blob& blob, const T& value) {
    ValueText::append(blob, value);
    blob << '\t';
}

void appendElement(Blob& blob, unsigned char value) {
    static const char digits[] = "0123456789abcdef";
    blob << digits[value >> 4] << digits[value & 0x0F];
}

// The value line of a list: TAB-terminated elements, then LF.
template <typename T> bool readElements(Blob& blob, unsigned long count, std::vector<T>& out) {
    for (unsigned long i = 0; i < count; ++i) {
        T value{};
        if (!ValueText::read(blob, value)) {
            return false;
        }
        out.push_back(value);
    }
    return blob.readLineEnd();
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(c | 0x20);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The value line of a byte list: two hexadecimal digits per byte, then LF.
bool readElements(Blob& blob, unsigned long count, std::vector<unsigned char>& out) {
    if (count > blob.remaining() / 2) {
        return false;
    }
    std::string line;
    if (!blob.readField(line, static_cast<unsigned>(2 * count)) || line.size() != 2 * count) {
        return false;
    }
    for (size_t i = 0; i < line.size(); i += 2) {
        const int high = hexDigit(line[i]);
        const int low = hexDigit(line[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return true;
}

// What a block that ends inside an element is refused with.
template <size_t Width> const char* wholeElementsText() {
    static_assert(Width == 4 || Width == 8, "integer and real elements");
    return Width == 4 ? "Block of whole 4-byte elements expected"
                      : "Block of whole 8-byte elements expected";
}

template <size_t Width> uint64_t littleEndian(const unsigned char* bytes) {
    uint64_t value = 0;
    for (size_t i = Width; i > 0; --i) {
        value = value << 8 | bytes[i - 1];
    }
    return value;
}

} // namespace

// ---- ListParameter ----

template <typename T> void ListParameter<T>::reset() {
    m_values.clear();
    m_stored = 0;
    notifyObservers();
}

template <typename T> void ListParameter<T>::putList(const mapkey& key, List list) {
    m_stored = elementsExcept(key) + list.size();
    m_values[key] = std::make_shared<const List>(std::move(list));
}

template <typename T> void ListParameter<T>::storeList(const Index& index, const List& list) {
    mapkey key;
    if (computeKey(index, key) && checkCapacity(index, list.size()).m_errnumber == 0) {
        putList(key, list);
    }
    notifyObservers();
}

template <typename T>
typename ListParameter<T>::SharedList ListParameter<T>::share(const Index& index) const {
    mapkey key;
    const auto it = computeKey(index, key) ? m_values.find(key) : m_values.end();
    return it == m_values.end() ? m_default : it->second;
}

template <typename T> size_t ListParameter<T>::elementsExcept(const mapkey& key) const {
    const auto it = m_values.find(key);
    return m_stored - (it == m_values.end() ? 0 : it->second->size());
}

template <typename T>
Error::Info ListParameter<T>::checkCapacity(const Index& index, size_t elements) const {
    mapkey key;
    if (m_capacity == 0 || !computeKey(index, key)) {
        return Error::Info();
    }
    char text[80];
    if (elements > m_capacity) {
        std::snprintf(text, sizeof text, "list of %lu elements, at most %lu",
                      static_cast<unsigned long>(elements), static_cast<unsigned long>(m_capacity));
        return Error::Info(Error::TooMuchData, text);
    }
    const size_t others = elementsExcept(key);
    if (others + elements > m_capacity) {
        std::snprintf(text, sizeof text, "list of %lu elements beside %lu, at most %lu in all",
                      static_cast<unsigned long>(elements), static_cast<unsigned long>(others),
                      static_cast<unsigned long>(m_capacity));
        return Error::Info(Error::OutOfMemory, text);
    }
    return Error::Info();
}

template <typename T>
Error::Info ListParameter<T>::setValueParser(const Params*, const Index& index, const Args& args) {
    mapkey key;
    if (!computeKey(index, key)) {
        return Error::Info(Error::HeaderSuffixOutOfRange);
    }
    if (args.empty()) {
        return Error::Info(Error::MissingParameter);
    }
    const auto* list = std::any_cast<List>(&args.back());
    if (list == nullptr) {
        return Error::Info(Error::DataTypeError);
    }
    const Error::Info fits = checkCapacity(index, list->size());
    if (fits.m_errnumber != 0) {
        return fits;
    }
    storeList(index, *list);
    return Error::Info();
}

template <typename T>
Error::Info ListParameter<T>::getValueParser(const Params*, const Index& index, const Args&,
                                             std::any& out) {
    mapkey key;
    if (!computeKey(index, key)) {
        return Error::Info(Error::HeaderSuffixOutOfRange);
    }
    const auto it = m_values.find(key);
    out = it == m_values.end() ? List() : *it->second;
    return Error::Info();
}

template <typename T> void ListParameter<T>::Serialize(Blob& blob) {
    for (const auto& [key, list] : m_values) {
        if (!std::all_of(list->begin(), list->end(),
                         [](const T& v) { return ValueText::fits(v); })) {
            refuseRecord(blob, key);
            return;
        }
    }
    writeRecordHeader(blob, m_values.size());
    for (const auto& [key, list] : m_values) {
        blob << key.toString() << '\t' << static_cast<unsigned>(list->size()) << '\n';
        for (const T& value : *list) {
            appendElement(blob, value);
        }
        blob << '\n';
    }
}

// As for the scalar parameters, a record is taken only when it reads completely; one that
// holds more elements than the capacity is not taken either.
template <typename T> void ListParameter<T>::DeSerialize(Blob& blob) {
    unsigned long count = 0;
    if (!readRecordHeader(blob, count)) {
        return;
    }
    std::map<mapkey, SharedList> values;
    size_t stored = 0;
    for (unsigned long i = 0; i < count; ++i) {
        mapkey key;
        long elements = 0;
        if (!readKey(blob, key)) {
            return;
        }
        blob >> elements;
        if (!blob.good() || elements < 0 ||
            (m_capacity != 0 && stored + static_cast<unsigned long>(elements) > m_capacity)) {
            return;
        }
        List list;
        if (!readElements(blob, static_cast<unsigned long>(elements), list)) {
            return;
        }
        SharedList& slot = values[key];
        stored = stored - (slot ? slot->size() : 0) + list.size();
        slot = std::make_shared<const List>(std::move(list));
    }
    m_values.swap(values);
    m_stored = stored;
    if (count > 0) {
        notifyObservers();
    }
}

template <typename T>
template <size_t Width, typename Decode, typename Accept>
Error::Info ListParameter<T>::convertBlock(ByteView block, bool swapped, std::vector<T>& out,
                                           Decode decode, Accept accept) {
    clearMoreBytesExpected();
    out.clear();
    if (block.size() <= 2 || block[0] != '#' || block[1] < '0' || block[1] > '9') {
        return Error::Info(Error::SyntaxError);
    }
    const size_t digits = block[1] - '0';
    if (block.size() < 2 + digits) {
        return Error::Info(Error::SyntaxError);
    }
    long announced = 0;
    const std::string_view count(reinterpret_cast<const char*>(block.data()) + 2, digits);
    if (!isInteger(count, &announced)) {
        return Error::Info();
    }
    const ByteView data = block.substr(2 + digits);
    if (announced < 0 || static_cast<unsigned long>(announced) < data.size()) {
        return Error::Info(Error::SyntaxError, "Definite length block");
    }
    setMoreBytesExpected(announced - static_cast<long>(data.size()));
    if (m_capacity != 0 && static_cast<unsigned long>(announced) / Width > m_capacity) {
        char text[80];
        std::snprintf(text, sizeof text, "block of %lu elements, at most %lu",
                      static_cast<unsigned long>(announced) / Width,
                      static_cast<unsigned long>(m_capacity));
        return Error::Info(Error::TooMuchData, text);
    }
    if constexpr (Width > 1) {
        if (announced % Width != 0) {
            return Error::Info(Error::IllegalParameterValue, wholeElementsText<Width>());
        }
    }
    out.reserve(data.size() / Width);
    for (size_t pos = 0; pos + Width <= data.size(); pos += Width) {
        unsigned char bytes[Width];
        std::memcpy(bytes, data.data() + pos, Width);
        if (swapped) {
            std::reverse(bytes, bytes + Width);
        }
        const T value = decode(littleEndian<Width>(bytes));
        if (!accept(value)) {
            return outOfRange();
        }
        out.push_back(value);
    }
    return Error::Info();
}

template class ListParameter<long>;
template class ListParameter<double>;
template class ListParameter<unsigned char>;
template class ListParameter<std::string>;

// ---- IntListParameter ----

IntListParameter::IntListParameter(Index dimensions, long min, long max, std::vector<long> def)
    : ListParameter(ParaType::IntList, std::move(dimensions), std::move(def)), m_min(min),
      m_max(max) {}

void IntListParameter::setValue(const Index& index, std::vector<long> values, unsigned long flags) {
    if (!hasUpdateFunction() || !callUpdateFunction(std::any(values), index, flags)) {
        mapkey key;
        if (computeKey(index, key) && checkCapacity(index, values.size()).m_errnumber == 0) {
            putList(key, std::move(values));
        }
    }
    notifyUnlessSuppressed(flags);
}

void IntListParameter::storeList(const Index& index, const std::vector<long>& list) {
    setValue(index, list, 0);
}

Error::Info IntListParameter::validateAndConvert(std::string_view text, bool, long& out) const {
    Error::Info info = convertListInteger(text, out);
    if (info.m_errnumber == 0 && !inRange(out)) {
        return outOfRange();
    }
    return info;
}

Error::Info IntListParameter::validateAndConvertList(ByteView block, bool swapped,
                                                     std::vector<long>& out) {
    return convertBlock<4>(
        block, swapped, out,
        [](uint64_t bits) { return static_cast<long>(static_cast<int32_t>(bits)); },
        [this](long value) { return inRange(value); });
}

// ---- DoubleListParameter ----

DoubleListParameter::DoubleListParameter(Index dimensions, double min, double max,
                                         std::vector<double> def, double resolution,
                                         const UnitDescriptor* unit)
    : ListParameter(ParaType::DoubleList, std::move(dimensions), std::move(def)),
      RealUnitConversion(unit), m_min(min), m_max(max), m_resolution(resolution) {}

bool DoubleListParameter::inRange(double value) const {
    return std::isfinite(value) && (m_min == m_max || (value >= m_min && value <= m_max));
}

void DoubleListParameter::setValue(const Index& index, const std::vector<double>& values) {
    storeList(index, values);
}

Error::Info DoubleListParameter::validateAndConvert(std::string_view text, bool,
                                                    double& out) const {
    return convertRealText(m_unit, text, m_min, m_max, m_min != m_max, out);
}

Error::Info DoubleListParameter::validateAndConvertList(ByteView block, bool swapped,
                                                        std::vector<double>& out) {
    return convertBlock<8>(
        block, swapped, out,
        [](uint64_t bits) {
            double value = 0;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        },
        [this](double value) { return inRange(value); });
}

// ---- ByteListParameter ----

ByteListParameter::ByteListParameter(Index dimensions, unsigned char min, unsigned char max,
                                     std::vector<unsigned char> def)
    : ListParameter(ParaType::ByteList, std::move(dimensions), std::move(def)), m_min(min),
      m_max(max) {}

Error::Info ByteListParameter::validateAndConvert(std::string_view text, unsigned char& out) const {
    long value = 0;
    Error::Info info = convertListInteger(text, value);
    if (info.m_errnumber != 0) {
        return info;
    }
    out = static_cast<unsigned char>(value & 0xFF);
    return inRange(out) ? info : outOfRange();
}

Error::Info ByteListParameter::validateAndConvertList(ByteView block,
                                                      std::vector<unsigned char>& out) {
    return convertBlock<1>(
        block, false, out, [](uint64_t bits) { return static_cast<unsigned char>(bits); },
        [this](unsigned char value) { return inRange(value); });
}

// ---- MnemonicListParameter ----

MnemonicListParameter::MnemonicListParameter(Index dimensions, const Mnemonic* table,
                                             std::vector<long> def)
    : ListParameter(ParaType::MnemonicList, std::move(dimensions), std::move(def)), m_table(table) {
}

Error::Info MnemonicListParameter::validateAndConvert(std::string_view text, long& out) const {
    return m_table->convert(text, out);
}

long MnemonicListParameter::LookupByMnemonic(std::string_view text) const {
    return m_table->LookupByMnemonic(text);
}

std::string MnemonicListParameter::LookupByValue(long value, bool displayText) const {
    return m_table->LookupByValue(value, displayText);
}

// ---- StringListParameter ----

StringListParameter::StringListParameter(Index dimensions, std::string inDelims, char outDelim,
                                         StringParameter::Validator validator,
                                         std::vector<std::string> def)
    : ListParameter(ParaType::StringList, std::move(dimensions), std::move(def)),
      m_inDelims(std::move(inDelims)), m_outDelim(outDelim), m_validator(std::move(validator)) {}

Error::Info StringListParameter::validateAndConvert(std::string_view text, std::string& out) const {
    return convertDelimitedText(text, m_inDelims, m_validator, "string delimiter expected",
                                "illegal string format", out);
}
