#include "ScalarParameters.h"

#include <cstdio>

#include "Blob.h"
#include "FatalError.h"
#include "StmAssert.h"
#include "TextUtils.h"
#include "ValueText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool isKeyword(const std::any& value, const NumericKeyword*& keyword) {
    keyword = std::any_cast<NumericKeyword>(&value);
    return keyword != nullptr;
}

// Digits of base 16 or 2 into a value of at most 32 bits; false when it does not fit.
bool accumulateDigits(std::string_view digits, unsigned base, long& out) {
    uint64_t value = 0;
    for (char c : digits) {
        const unsigned digit = c <= '9' ? static_cast<unsigned>(c - '0')
                                        : static_cast<unsigned>((c | 0x20) - 'a' + 10);
        value = value * base + digit;
        if (value > INT32_MAX) {
            return false;
        }
    }
    out = static_cast<long>(value);
    return true;
}

// An optional '-' and at least one decimal digit, nothing else.
bool isDecimalForm(std::string_view text) {
    const size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    return text.size() > start &&
           text.find_first_not_of("0123456789", start) == std::string_view::npos;
}

bool hasPrefix(std::string_view text, char first, char second) {
    return text.size() > 2 && text[0] == first && (text[1] | 0x20) == (second | 0x20);
}

} // namespace

bool readNumericKeyword(std::string_view text, NumericKeyword& keyword) {
    static constexpr std::pair<const char*, NumericKeyword> keywords[] = {
        {"MIN", NumericKeyword::Minimum},
        {"MAX", NumericKeyword::Maximum},
        {"DEF", NumericKeyword::Default},
    };
    for (const auto& [name, value] : keywords) {
        if (text.size() == 3 && toUpper(text[0]) == name[0] && toUpper(text[1]) == name[1] &&
            toUpper(text[2]) == name[2]) {
            keyword = value;
            return true;
        }
    }
    return false;
}

Error::Info convertIntegerText(std::string_view text, bool allowZeroX, long& out) {
    if (isInteger(text, &out)) {
        return Error::Info();
    }
    const std::string_view digits = text.size() > 2 ? text.substr(2) : std::string_view();
    unsigned base = 0;
    if (hasPrefix(text, '#', 'H') && isHexNumber(digits)) {
        base = 16;
    } else if (allowZeroX && hasPrefix(text, '0', 'X') && isHexNumber(digits)) {
        base = 16;
    } else if (hasPrefix(text, '#', 'B') && isBinNumber(digits)) {
        base = 2;
    }
    if (base == 0) {
        // isInteger also refuses decimal numbers beyond 32 bits: those are out of range.
        return isDecimalForm(text) ? Error::Info(Error::IllegalParameterValue, "Value out of range")
                                   : Error::Info(Error::SyntaxError, "Number expected");
    }
    if (!accumulateDigits(digits, base, out)) {
        return Error::Info(Error::IllegalParameterValue, "Value out of range");
    }
    return Error::Info();
}

// ---- ScalarParameter ----

template <typename T> void ScalarParameter<T>::reset() {
    // Emptying the map is enough, because a missing key reads as the default. The update function
    // is not called on this path.
    m_values.clear();
    notifyObservers();
}

// Returns false only when the update function took the value over. True does not prove that the
// value was stored, since an index outside the dimensions is dropped without an error.
template <typename T>
bool ScalarParameter<T>::writeValue(const Index& index, const T& value, unsigned long flags) {
    if (hasUpdateFunction() && callUpdateFunction(std::any(value), index, flags)) {
        return false;
    }
    mapkey key;
    if (computeKey(index, key)) {
        m_values[key] = value;
    }
    return true;
}

// Never fails: a refused retrieve and an index outside the dimensions both end in a stored or
// default value. Callers that must report a bad index check it first, as queryValue does.
template <typename T> T ScalarParameter<T>::readValue(const Index& index, unsigned long flags) {
    if (hasRetrieveFunction()) {
        std::any out;
        if (callRetrieveFunction(index, flags, out)) {
            // The type must match T exactly. A retrieve function that puts an int into out for a
            // long parameter ends in the assertion.
            const T* value = std::any_cast<T>(&out);
            StmAssert::Assert(value != nullptr, __func__, __LINE__, "retrieve function value type",
                              FatalCode::ParameterModel);
            return *value;
        }
    }
    mapkey key;
    if (!computeKey(index, key)) {
        return m_default;
    }
    // Uses find because operator[] would insert an entry, and Serialize would then write a value
    // that nobody had set.
    const auto it = m_values.find(key);
    return it == m_values.end() ? m_default : it->second;
}

// Looks only at the map, so a value that a retrieve function would supply does not count.
template <typename T> bool ScalarParameter<T>::hasStoredValue(const Index& index) const {
    mapkey key;
    return computeKey(index, key) && m_values.count(key) != 0;
}

// Reports a bad index before a missing argument, and that before a wrong type. On success value
// points into args and must not be used after args is gone.
template <typename T>
Error::Info ScalarParameter<T>::checkSetArguments(const Index& index, const Args& args,
                                                  const T*& value) const {
    mapkey key;
    if (!computeKey(index, key)) {
        return Error::Info(Error::HeaderSuffixOutOfRange);
    }
    if (args.empty()) {
        return Error::Info(Error::MissingParameter);
    }
    // The value is the last argument, whatever comes before it.
    value = std::any_cast<T>(&args.back());
    return value == nullptr ? Error::Info(Error::DataTypeError) : Error::Info();
}

template <typename T>
Error::Info ScalarParameter<T>::queryValue(const Index& index, std::any& out) {
    mapkey key;
    if (!computeKey(index, key)) {
        return Error::Info(Error::HeaderSuffixOutOfRange);
    }
    // Either source is read through readValue, so retrieve, map and default keep the same order
    // for commands as for direct reads.
    if (hasRetrieveFunction() || m_values.count(key) != 0) {
        out = readValue(index, 0);
    } else {
        out = m_default;
    }
    return Error::Info();
}

template <typename T> void ScalarParameter<T>::Serialize(Blob& blob) {
    for (const auto& [key, value] : m_values) {
        if (!ValueText::fits(value)) {
            refuseRecord(blob, key);
            return;
        }
    }
    writeRecordHeader(blob, m_values.size());
    for (const auto& [key, value] : m_values) {
        blob << key.toString() << '\t';
        ValueText::append(blob, value);
        blob << '\n';
    }
}

// The record is read completely before anything changes: a record that ends early or holds a
// malformed field leaves the parameter as it was.
template <typename T> void ScalarParameter<T>::DeSerialize(Blob& blob) {
    unsigned long count = 0;
    if (!readRecordHeader(blob, count)) {
        return;
    }
    // Filled on the side, so each early return below leaves m_values untouched.
    std::map<mapkey, T> values;
    for (unsigned long i = 0; i < count; ++i) {
        mapkey key;
        T value{};
        if (!readKey(blob, key) || !ValueText::read(blob, value)) {
            return;
        }
        // If a key occurs twice in the record, the later value wins.
        values[key] = value;
    }
    // Replaces the map instead of merging into it: an index that the record does not mention goes
    // back to the default. The update function is not called for loaded values.
    m_values.swap(values);
    if (count > 0) {
        notifyObservers();
    }
}

// The template bodies are in this source file, so other files can link only against the types
// instantiated here. The long version serves integers and mnemonics alike.
template class ScalarParameter<long>;
template class ScalarParameter<double>;
template class ScalarParameter<std::string>;

// ---- NumericParameter ----

template <typename T> T NumericParameter<T>::keywordValue(NumericKeyword keyword) const {
    switch (keyword) {
    case NumericKeyword::Minimum:
        return m_min;
    case NumericKeyword::Maximum:
        return m_max;
    default:
        return this->m_default;
    }
}

template <typename T>
void NumericParameter<T>::setValue(const Index& index, T value, unsigned long flags) {
    // The result is ignored on purpose of the notification: observers are told even when the
    // update function took the value, unlike in StringParameter.
    this->writeValue(index, value, flags);
    this->notifyUnlessSuppressed(flags);
}

template <typename T>
Error::Info NumericParameter<T>::setValueParser(const Params*, const Index& index,
                                                const Args& args) {
    const NumericKeyword* keyword = nullptr;
    if (!args.empty() && isKeyword(args.back(), keyword)) {
        mapkey key;
        if (!this->computeKey(index, key)) {
            return Error::Info(Error::HeaderSuffixOutOfRange);
        }
        setValue(index, keywordValue(*keyword), 0);
        return Error::Info();
    }
    const T* value = nullptr;
    Error::Info info = this->checkSetArguments(index, args, value);
    if (info.m_errnumber == 0) {
        setValue(index, *value, 0);
    }
    return info;
}

template <typename T>
Error::Info NumericParameter<T>::getValueParser(const Params*, const Index& index, const Args& args,
                                                std::any& out) {
    const NumericKeyword* keyword = nullptr;
    if (args.size() == 1 && isKeyword(args[0], keyword)) {
        out = keywordValue(*keyword);
        return Error::Info();
    }
    return this->queryValue(index, out);
}

template class NumericParameter<long>;
template class NumericParameter<double>;

// ---- IntParameter ----

IntParameter::IntParameter(Index dimensions, long min, long max, long def)
    : NumericParameter(ParaType::Int, std::move(dimensions), min, max, def) {}

std::string IntParameter::getFormat() {
    // Computed on first use and then kept, which works because the limits it depends on are not
    // changed here.
    if (m_format.empty()) {
        m_format = computeIntegerFormat(m_min, m_max);
    }
    return m_format;
}

Error::Info IntParameter::validateAndConvert(std::string_view text, long& out) const {
    Error::Info info = convertIntegerText(text, true, out);
    if (info.m_errnumber == 0 && m_min != m_max && (out < m_min || out > m_max)) {
        return Error::Info(Error::IllegalParameterValue, "Value out of range");
    }
    return info;
}

// ---- DoubleParameter ----

bool convertWithUnit(const UnitDescriptor* unit, UnitDescriptor::Direction direction, double value,
                     std::string_view unitText, double& out) {
    out = value;
    if (unit == nullptr || unitText.empty()) {
        return true;
    }
    return unit->convert(unitText, direction, out);
}

namespace {

// A unit of the descriptor, or a scale letter (which also stands alone where no unit applies).
bool convertSuffix(const UnitDescriptor* unit, double value, std::string_view suffix, double& out) {
    out = value;
    if (suffix.empty() || (unit != nullptr && unit->convert(suffix, UnitDescriptor::In, out))) {
        return true;
    }
    const double factor = scaleLetterFactor(suffix);
    out = value * factor;
    return factor != 0.0;
}

} // namespace

Error::Info convertRealText(const UnitDescriptor* unit, std::string_view text, double min,
                            double max, bool checkRange, double& out) {
    double value = 0;
    std::string_view suffix;
    if (!valueAndUnit(text, value, suffix)) {
        return Error::Info(Error::SyntaxError, "Float value expected");
    }
    if (!convertSuffix(unit, value, suffix, out)) {
        return Error::Info(Error::SyntaxError, "Illegal unit");
    }
    if (checkRange && !(out >= min && out <= max)) {
        return Error::Info(Error::IllegalParameterValue, "Value out of range");
    }
    return Error::Info();
}

void RealUnitConversion::setUnitOut(std::string unit) {
    m_unitOut = std::move(unit);
    // The format depends on the display unit, so the cached one is dropped and displayFormat
    // builds a new one on its next call.
    m_format.clear();
}

bool RealUnitConversion::convert(UnitDescriptor::Direction direction, double value,
                                 std::string unit, double& out) const {
    return convertWithUnit(m_unit, direction, value, unit, out);
}

bool RealUnitConversion::convertIn(double value, std::string unit, double& out) const {
    return convert(UnitDescriptor::In, value, std::move(unit), out);
}

// Output always uses the chosen display unit, whereas convertIn takes the unit that came with the
// number.
bool RealUnitConversion::convertOut(double value, double& out) const {
    return convert(UnitDescriptor::Out, value, m_unitOut, out);
}

std::string RealUnitConversion::displayFormat(double min, double max, double resolution,
                                              const char* fallback) {
    // The arguments matter only while the cache is empty. Later calls return the first format,
    // even with other limits, until setUnitOut clears it.
    if (m_format.empty()) {
        double outResolution = 0;
        double outMin = 0;
        double outMax = 0;
        convertOut(resolution, outResolution);
        convertOut(min, outMin);
        convertOut(max, outMax);
        // The fallback is for parameters without a usable step. A step of 1e-9 s shown in us
        // becomes 0.001, so the format is computed from it.
        m_format = fallback != nullptr && !(outResolution > 0)
                       ? fallback
                       : computeDoubleFormat(outMin, outMax, outResolution);
    }
    return m_format;
}

namespace {

// value moved to a whole number of resolution steps by round (std::ceil or std::floor). A
// quotient within rounding noise of a whole number is that number, and a resolution of 1/n is
// applied by dividing by n, so that a limit of 12 steps of 1e-9 is exactly the 12e-9 a user
// types, not one bit above it.
double toWholeSteps(double value, double resolution, double (*round)(double)) {
    // Take 12.5e-9 with a step of 1e-9: 12.5 is not close to a whole number, so ceil gives 13 and
    // floor gives 12. A quotient such as 12.000000000000002 counts as 12 in both cases.
    double steps = value / resolution;
    double nearest = std::nearbyint(steps);
    steps = std::fabs(steps - nearest) <= 1e-9 * std::max(1.0, std::fabs(nearest)) ? nearest
                                                                                   : round(steps);
    // For a step of 0.1, perUnit is 10 and three steps give 3 / 10 = 0.3, where 3 * 0.1 would be
    // slightly more. For a step of 1000, perUnit rounds to 0, so the steps are multiplied instead.
    double perUnit = std::nearbyint(1.0 / resolution);
    bool wholePerUnit = perUnit >= 1 && std::fabs(1.0 / resolution - perUnit) <= 1e-9 * perUnit;
    return wholePerUnit ? steps / perUnit : steps * resolution;
}

} // namespace

// The minimum is rounded up and the maximum down, so the final limits never lie outside the given
// ones. The default is taken as it is, and the resolution must not be zero because it is divided
// by.
DoubleParameter::DoubleParameter(Index dimensions, double min, double max, double def,
                                 double resolution, const UnitDescriptor* unit, const char* unitOut)
    : NumericParameter(ParaType::Double, std::move(dimensions),
                       toWholeSteps(min, resolution, std::ceil),
                       toWholeSteps(max, resolution, std::floor), def),
      RealUnitConversion(unit), m_resolution(resolution) {
    // The null test matters because a std::string must not be assigned from a null pointer.
    if (unit != nullptr && unitOut != nullptr) {
        m_unitOut = unitOut;
    }
}

Error::Info DoubleParameter::validateAndConvert(std::string_view text, double& out) const {
    return convertRealText(m_unit, text, m_min, m_max, true, out);
}

// ---- StringParameter ----

Error::Info convertDelimitedText(std::string_view text, const std::string& inDelims,
                                 const StringParameter::Validator& validator,
                                 const char* delimiterError, const char* formatError,
                                 std::string& out) {
    if (inDelims.empty()) {
        out.assign(text.data(), text.size());
    } else {
        if (text.empty() || inDelims.find(text.front()) == std::string::npos ||
            text.back() != text.front()) {
            return Error::Info(Error::SyntaxError, delimiterError);
        }
        // Without the delimiter's occurrences at either end.
        const size_t first = text.find_first_not_of(text.front());
        const std::string_view inner =
            first == std::string_view::npos
                ? std::string_view()
                : text.substr(first, text.find_last_not_of(text.front()) - first + 1);
        out.assign(inner.data(), inner.size());
    }
    if (validator && !validator(out)) {
        return Error::Info(Error::SyntaxError, formatError);
    }
    return Error::Info();
}

StringParameter::StringParameter(Index dimensions, std::string inDelims, char outDelim,
                                 Validator validator, std::string def)
    : ScalarParameter(kParaType, std::move(dimensions), std::move(def)),
      m_inDelims(std::move(inDelims)), m_outDelim(outDelim), m_validator(std::move(validator)) {}

void StringParameter::setValue(const Index& index, std::string value, unsigned long flags) {
    // Observers hear only of values that the update function did not take over.
    if (writeValue(index, value, flags)) {
        notifyUnlessSuppressed(flags);
    }
}

std::string StringParameter::getValue(const Index& index, unsigned long flags) {
    return readValue(index, flags);
}

Error::Info StringParameter::validateAndConvert(std::string_view text, std::string& out) const {
    return convertDelimitedText(text, m_inDelims, m_validator, "string delimiter expected",
                                "illegal string format", out);
}

Error::Info StringParameter::setValueParser(const Params*, const Index& index, const Args& args) {
    const std::string* value = nullptr;
    Error::Info info = checkSetArguments(index, args, value);
    if (info.m_errnumber == 0 && m_capacity != 0 && value->size() > m_capacity) {
        char text[80];
        std::snprintf(text, sizeof text, "text of %lu characters, at most %lu",
                      static_cast<unsigned long>(value->size()),
                      static_cast<unsigned long>(m_capacity));
        return Error::Info(Error::TooMuchData, text);
    }
    if (info.m_errnumber == 0) {
        setValue(index, *value, 0);
    }
    return info;
}

Error::Info StringParameter::getValueParser(const Params*, const Index& index, const Args&,
                                            std::any& out) {
    return queryValue(index, out);
}

// ---- MnemonicParameter ----

MnemonicParameter::MnemonicParameter(Index dimensions, const Mnemonic* table, std::string def)
    : ScalarParameter(kParaType, std::move(dimensions), table->LookupByMnemonic(def)),
      m_table(table) {}

// Stops on a bad index instead of dropping the value, so callers check the index first, as
// setValueParser does. The number is not compared with the table.
void MnemonicParameter::setValue(const Index& index, long value, unsigned long flags) {
    mapkey key;
    StmAssert::Assert(computeKey(index, key), __func__, __LINE__, "!index.empty()",
                      FatalCode::ParameterModel);
    writeValue(index, value, flags);
    notifyUnlessSuppressed(flags);
}

// The lookup result is not tested here, so the name must be one from the table.
void MnemonicParameter::setValueByMnemonic(const Index& index, const std::string& mnemonic) {
    setValue(index, LookupByMnemonic(mnemonic), 0);
}

long MnemonicParameter::getValue(const Index& index, unsigned long flags) {
    return readValue(index, flags);
}

std::string MnemonicParameter::getMnemonic(const Index& index, bool displayText) {
    return LookupByValue(getValue(index, 0), displayText);
}

long MnemonicParameter::LookupByMnemonic(std::string_view text) const {
    return m_table->LookupByMnemonic(text);
}

std::string MnemonicParameter::LookupByValue(long value, bool displayText) const {
    return m_table->LookupByValue(value, displayText);
}

std::vector<std::string> MnemonicParameter::getNameList(bool displayText) const {
    return m_table->getNameList(displayText);
}

std::vector<long> MnemonicParameter::getIdList() const { return m_table->getIdList(); }

Error::Info MnemonicParameter::validateAndConvert(std::string_view text, long& out) const {
    return m_table->convert(text, out);
}

Error::Info MnemonicParameter::setValueParser(const Params*, const Index& index, const Args& args) {
    const long* value = nullptr;
    Error::Info info = checkSetArguments(index, args, value);
    if (info.m_errnumber == 0) {
        setValue(index, *value, 0);
    }
    return info;
}

// The answer in out is the number of the entry and not its name; getMnemonic gives the text.
Error::Info MnemonicParameter::getValueParser(const Params*, const Index& index, const Args&,
                                              std::any& out) {
    return queryValue(index, out);
}

// ---- EventParameter ----

EventParameter::EventParameter(Index dimensions) : Parameter(kParaType, std::move(dimensions)) {}

bool EventParameter::setEvent(const Index& index, unsigned long flags) {
    const bool done = callUpdateFunction(std::any(0), index, flags);
    notifyUnlessSuppressed(flags);
    return done;
}

Error::Info EventParameter::setValueParser(const Params*, const Index& index, const Args& args) {
    mapkey key;
    if (!computeKey(index, key)) {
        return Error::Info(Error::HeaderSuffixOutOfRange);
    }
    // An event accepts no arguments at all, and a refused command must return before setEvent
    // runs.
    if (!args.empty()) {
        return Error::Info(Error::ParameterNotAllowed);
    }
    setEvent(index, 0);
    return Error::Info();
}

// A query succeeds but leaves out untouched, so the caller must be prepared for an empty answer.
Error::Info EventParameter::getValueParser(const Params*, const Index&, const Args&, std::any&) {
    return Error::Info();
}
