#include "ListParameters.h"

#include "Blob.h"
#include "TextUtils.h"
#include "Trace.h"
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
            // Elements read so far stay in the output; DeSerialize discards that list when this
            // fails.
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
    // Setting this bit folds upper case into lower case: F is 0x46, becomes 0x66 and yields 15.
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

long decodeInteger(uint64_t bits) { return static_cast<long>(static_cast<int32_t>(bits)); }

double decodeReal(uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

unsigned char decodeByte(uint64_t bits) { return static_cast<unsigned char>(bits); }

template <size_t Width> uint64_t littleEndian(const unsigned char* bytes) {
    uint64_t value = 0;
    // Starts at the highest byte, so the bytes 0x34, 0x12 give 0x1234 whatever the byte order of
    // the processor. The index runs one ahead because an unsigned counter cannot go below 0.
    for (size_t i = Width; i > 0; --i) {
        value = value << 8 | bytes[i - 1];
    }
    return value;
}

} // namespace

Error::Info readBlockHeader(ByteView block, size_t& headerLength, unsigned long& announced) {
    headerLength = 0;
    announced = 0;
    if (block.size() <= 2 || block[0] != '#' || block[1] < '0' || block[1] > '9') {
        return Error::Info(Error::SyntaxError);
    }
    const size_t digits = block[1] - '0';
    if (block.size() < 2 + digits) {
        return Error::Info(Error::SyntaxError);
    }
    long count = 0;
    const std::string_view text(reinterpret_cast<const char*>(block.data()) + 2, digits);
    if (!isInteger(text, &count) || count < 0) {
        return Error::Info();
    }
    headerLength = 2 + digits;
    announced = static_cast<unsigned long>(count);
    return Error::Info();
}

Error::Info wholeElementsExpected(size_t width) {
    return Error::Info(Error::IllegalParameterValue,
                       width == 4 ? "Block of whole 4-byte elements expected"
                                  : "Block of whole 8-byte elements expected");
}

// ---- ListParameter ----

template <typename T> void ListParameter<T>::reset() {
    std::map<mapkey, SharedList> replaced;
    replaced.swap(m_values);
    notifyObservers();
    for (auto& entry : replaced) {
        keepTrackOf(std::move(entry.second));
    }
}

template <typename T>
void ListParameter<T>::putList(const mapkey& key, SharedList list, bool notify) {
    SharedList replaced = std::move(m_values[key]);
    m_values[key] = std::move(list);
    if (notify) {
        notifyObservers();
    }
    keepTrackOf(std::move(replaced));
}

template <typename T> void ListParameter<T>::keepTrackOf(SharedList replaced) {
    if (replaced && replaced.use_count() > 1) {
        m_replaced.push_back(replaced);
    }
}

template <typename T> void ListParameter<T>::storeList(const Index& index, SharedList list) {
    mapkey key;
    if (computeKey(index, key) && checkCapacity(index, list->size()).m_errnumber == 0) {
        putList(key, std::move(list), true);
    } else {
        notifyObservers();
    }
}

// Returns shared ownership, so the caller can go on using the list after another one has been
// stored under the same key.
template <typename T>
typename ListParameter<T>::SharedList ListParameter<T>::share(const Index& index) const {
    mapkey key;
    const auto it = computeKey(index, key) ? m_values.find(key) : m_values.end();
    return it == m_values.end() ? m_default : it->second;
}

template <typename T> size_t ListParameter<T>::storedElements() const {
    size_t elements = 0;
    for (const auto& entry : m_values) {
        elements += entry.second->size();
    }
    return elements;
}

template <typename T> size_t ListParameter<T>::heldElements() const {
    size_t elements = m_reserved;
    for (const auto& entry : m_values) {
        elements += entry.second->capacity();
    }
    m_replaced.erase(std::remove_if(m_replaced.begin(), m_replaced.end(),
                                    [](const std::weak_ptr<const List>& replaced) {
                                        return replaced.expired();
                                    }),
                     m_replaced.end());
    for (const std::weak_ptr<const List>& replaced : m_replaced) {
        if (const SharedList list = replaced.lock()) {
            elements += list->capacity();
        }
    }
    return elements;
}

template <typename T> size_t ListParameter<T>::elementsExcept(const mapkey& key) const {
    const auto it = m_values.find(key);
    return storedElements() - (it == m_values.end() ? 0 : it->second->size());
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
Error::Info ListParameter<T>::reserve(const Index& index, size_t elements, size_t more) {
    const Error::Info fits = checkCapacity(index, elements);
    if (fits.m_errnumber != 0 || m_capacity == 0) {
        if (fits.m_errnumber == 0) {
            m_reserved += more;
        }
        return fits;
    }
    const size_t room = m_capacity + m_spare;
    mapkey key;
    computeKey(index, key);
    const auto own = m_values.find(key);
    if (heldElements() + more > room && own != m_values.end() && !own->second->empty()) {
        TraceTrace(TraceLevel::Info, "list %s of parameter %ld given up for the one replacing it",
                   key.toString().c_str(), getId());
        putList(key, std::make_shared<const List>(), true);
    }
    const size_t held = heldElements();
    if (held + more > room) {
        char text[80];
        std::snprintf(text, sizeof text, "list of %lu elements beside %lu held, at most %lu",
                      static_cast<unsigned long>(elements),
                      static_cast<unsigned long>(held - (elements - more)),
                      static_cast<unsigned long>(room));
        return Error::Info(Error::OutOfMemory, text);
    }
    m_reserved += more;
    return Error::Info();
}

template <typename T> Error::Info ListParameter<T>::appendBlockElements(ByteView, bool, std::any&) {
    return Error::Info(Error::DataTypeError);
}

template <typename T> std::any ListParameter<T>::share(std::any& list) const {
    List* elements = std::any_cast<List>(&list);
    if (elements == nullptr) {
        return SharedList(std::make_shared<const List>());
    }
    if (elements->capacity() > elements->size()) {
        elements->shrink_to_fit();
    }
    return SharedList(std::make_shared<const List>(std::move(*elements)));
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
    SharedList list;
    if (const auto* shared = std::any_cast<SharedList>(&args.back())) {
        list = *shared;
    } else if (const auto* copy = std::any_cast<List>(&args.back())) {
        list = std::make_shared<const List>(*copy);
    }
    if (!list) {
        return Error::Info(Error::DataTypeError);
    }
    const Error::Info fits = checkCapacity(index, list->size());
    if (fits.m_errnumber != 0) {
        return fits;
    }
    storeList(index, std::move(list));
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
    out = it == m_values.end() ? SharedList() : it->second;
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

template <typename T>
bool ListParameter<T>::readListLine(Blob& blob, size_t stored, mapkey& key,
                                    size_t& elements) const {
    long count = 0;
    if (!readKey(blob, key)) {
        return false;
    }
    blob >> count;
    elements = static_cast<size_t>(count);
    return blob.good() && count >= 0 && (m_capacity == 0 || stored + elements <= m_capacity);
}

template <typename T>
bool ListParameter<T>::measureRecord(Blob& blob, unsigned long count, size_t& elements) const {
    elements = 0;
    for (unsigned long i = 0; i < count; ++i) {
        mapkey key;
        size_t size = 0;
        if (!readListLine(blob, elements, key, size) || !blob.skipLine()) {
            return false;
        }
        elements += size;
    }
    return true;
}

// As for the scalar parameters, a record is taken only when it reads completely; one that
// holds more elements than the capacity is not taken either. The record replaces every list:
// when the lists it holds may not fit beside the stored ones, it is measured first, and the
// stored lists go before it is read if they do not. (Its text has passed the saved settings'
// checksum, so a record that then fails to read is one a faulty writer made.)
template <typename T> void ListParameter<T>::DeSerialize(Blob& blob) {
    unsigned long count = 0;
    if (!readRecordHeader(blob, count)) {
        return;
    }
    if (m_capacity != 0 && heldElements() > m_spare) {
        const size_t start = blob.position();
        size_t elements = 0;
        if (!measureRecord(blob, count, elements)) {
            return;
        }
        blob.rewind(start);
        if (heldElements() + elements > m_capacity + m_spare) {
            reset();
        }
    }
    std::map<mapkey, SharedList> values;
    size_t stored = 0;
    for (unsigned long i = 0; i < count; ++i) {
        mapkey key;
        size_t elements = 0;
        if (!readListLine(blob, stored, key, elements)) {
            return;
        }
        List list;
        list.reserve(std::min(elements, blob.remaining()));
        if (!readElements(blob, static_cast<unsigned long>(elements), list)) {
            return;
        }
        SharedList& slot = values[key];
        stored = stored - (slot ? slot->size() : 0) + list.size();
        slot = std::make_shared<const List>(std::move(list));
    }
    m_values.swap(values);
    if (count > 0) {
        notifyObservers();
    }
    for (auto& entry : values) {
        keepTrackOf(std::move(entry.second));
    }
}

template <typename T>
template <size_t Width, typename Decode, typename Accept>
Error::Info ListParameter<T>::convertElements(ByteView data, bool swapped, std::vector<T>& out,
                                              Decode decode, Accept accept) {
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

template <typename T>
template <size_t Width, typename Decode, typename Accept>
Error::Info ListParameter<T>::appendElements(ByteView data, bool swapped, std::any& list,
                                             Decode decode, Accept accept) {
    List* out = std::any_cast<List>(&list);
    if (out == nullptr) {
        return Error::Info(Error::DataTypeError);
    }
    return convertElements<Width>(data, swapped, *out, decode, accept);
}

template <typename T>
template <size_t Width, typename Decode, typename Accept>
Error::Info ListParameter<T>::convertBlock(ByteView block, bool swapped, std::vector<T>& out,
                                           Decode decode, Accept accept) {
    clearMoreBytesExpected();
    out.clear();
    size_t headerLength = 0;
    unsigned long announced = 0;
    const Error::Info header = readBlockHeader(block, headerLength, announced);
    if (header.m_errnumber != 0 || headerLength == 0) {
        return header;
    }
    const ByteView data = block.substr(headerLength);
    if (announced < data.size()) {
        return Error::Info(Error::SyntaxError, "Definite length block");
    }
    setMoreBytesExpected(static_cast<long>(announced - data.size()));
    if (m_capacity != 0 && announced / Width > m_capacity) {
        char text[80];
        std::snprintf(text, sizeof text, "list of %lu elements, at most %lu", announced / Width,
                      static_cast<unsigned long>(m_capacity));
        return Error::Info(Error::TooMuchData, text);
    }
    if (announced % Width != 0) {
        return wholeElementsExpected(Width);
    }
    out.reserve(data.size() / Width);
    return convertElements<Width>(data, swapped, out, decode, accept);
}

// The member functions are defined in this source file, so each element type used elsewhere has to
// be instantiated here.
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
            putList(key, std::make_shared<const List>(std::move(values)), false);
        }
    }
    notifyUnlessSuppressed(flags);
}

// The update function takes the list as a value of its own.
void IntListParameter::storeList(const Index& index, SharedList list) { setValue(index, *list, 0); }

Error::Info IntListParameter::validateAndConvert(std::string_view text, bool, long& out) const {
    Error::Info info = convertListInteger(text, out);
    if (info.m_errnumber == 0 && !inRange(out)) {
        return outOfRange();
    }
    return info;
}

Error::Info IntListParameter::validateAndConvertList(ByteView block, bool swapped,
                                                     std::vector<long>& out) {
    return convertBlock<4>(block, swapped, out, decodeInteger,
                           [this](long value) { return inRange(value); });
}

Error::Info IntListParameter::appendBlockElements(ByteView data, bool swapped, std::any& list) {
    return appendElements<4>(data, swapped, list, decodeInteger,
                             [this](long value) { return inRange(value); });
}

// ---- DoubleListParameter ----

DoubleListParameter::DoubleListParameter(Index dimensions, double min, double max,
                                         std::vector<double> def, double resolution,
                                         const UnitDescriptor* unit)
    : ListParameter(ParaType::DoubleList, std::move(dimensions), std::move(def)),
      RealUnitConversion(unit), m_min(min), m_max(max), m_resolution(resolution) {}

bool DoubleListParameter::inRange(double value) const {
    // Equal limits mean that there is no range. Infinity and NaN are refused even then.
    return std::isfinite(value) && (m_min == m_max || (value >= m_min && value <= m_max));
}

void DoubleListParameter::setValue(const Index& index, const std::vector<double>& values) {
    storeList(index, std::make_shared<const List>(values));
}

Error::Info DoubleListParameter::validateAndConvert(std::string_view text, bool,
                                                    double& out) const {
    return convertRealText(m_unit, text, m_min, m_max, m_min != m_max, out);
}

Error::Info DoubleListParameter::validateAndConvertList(ByteView block, bool swapped,
                                                        std::vector<double>& out) {
    return convertBlock<8>(block, swapped, out, decodeReal,
                           [this](double value) { return inRange(value); });
}

Error::Info DoubleListParameter::appendBlockElements(ByteView data, bool swapped, std::any& list) {
    return appendElements<8>(data, swapped, list, decodeReal,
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
    return convertBlock<1>(block, false, out, decodeByte,
                           [this](unsigned char value) { return inRange(value); });
}

// Bytes are never reordered.
Error::Info ByteListParameter::appendBlockElements(ByteView data, bool, std::any& list) {
    return appendElements<1>(data, false, list, decodeByte,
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
