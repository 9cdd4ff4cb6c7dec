// Parameters holding one value per instance: integers, reals with units, strings, mnemonic
// table entries, and events that hold nothing.
#pragma once

#include "Mnemonics.h"
#include "Parameter.h"
#include "Units.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

// Converts an integer argument text: decimal, "#H" hexadecimal, "#B" binary and, with
// allowZeroX, "0X" hexadecimal (prefix letters in either case). A form not accepted gives
// -102 "Number expected"; a number beyond the signed 32-bit range gives -224.
Error::Info convertIntegerText(std::string_view text, bool allowZeroX, long& out);

// The keywords that stand for a number's limits and default in the arguments of integer and
// real parameters. They reach the parameter's set and get functions as this type.
enum class NumericKeyword : uint8_t { Minimum, Maximum, Default };
// MIN, MAX or DEF in any case.
bool readNumericKeyword(std::string_view text, NumericKeyword& keyword);

// The storage and the write and read protocol shared by the classes with one value per instance.
template <typename T> class ScalarParameter : public Parameter {
public:
    void reset() override;
    void Serialize(Blob& blob) override;
    void DeSerialize(Blob& blob) override;
    const T& getDefault() const { return m_default; }

protected:
    ScalarParameter(ParaType type, Index dimensions, T def)
        : Parameter(type, std::move(dimensions)), m_default(std::move(def)) {}

    // The update function (unless flags suppress it), then the store. False when the update
    // function handled the value, which is then not stored.
    bool writeValue(const Index& index, const T& value, unsigned long flags);
    // The retrieve function (unless flags suppress it), else the stored value or the default.
    T readValue(const Index& index, unsigned long flags);
    bool hasStoredValue(const Index& index) const;

    // The checks of a parser set: instance (-114), argument present (-109) and of type T
    // (-104). On success value points at the last argument.
    Error::Info checkSetArguments(const Index& index, const Args& args, const T*& value) const;
    // The common query: -114 for no instance, else the current value or the default.
    Error::Info queryValue(const Index& index, std::any& out);

    std::map<mapkey, T> m_values;
    T m_default;
};

// Integer and real parameters: limits, and the keywords MIN, MAX and DEF of the parser.
template <typename T> class NumericParameter : public ScalarParameter<T> {
public:
    using typename Parameter::Args;
    using typename Parameter::Index;
    using typename Parameter::Params;

    void setValue(const Index& index, T value, unsigned long flags);
    T getValue(const Index& index, unsigned long flags) { return this->readValue(index, flags); }
    T getMin() const { return m_min; }
    T getMax() const { return m_max; }

    // A keyword argument sets min, max or the default.
    Error::Info setValueParser(const Params* params, const Index& index, const Args& args) override;
    // One keyword argument answers min, max or the default, whatever the index.
    Error::Info getValueParser(const Params* params, const Index& index, const Args& args,
                               std::any& out) override;

protected:
    NumericParameter(ParaType type, Index dimensions, T min, T max, T def)
        : ScalarParameter<T>(type, std::move(dimensions), def), m_min(min), m_max(max) {}

    T keywordValue(NumericKeyword keyword) const;

    T m_min;
    T m_max;
};

class IntParameter : public NumericParameter<long> {
public:
    static constexpr ParaType kParaType = ParaType::Int;
    // With min equal to max every 32-bit value is accepted.
    IntParameter(Index dimensions, long min, long max, long def);

    std::string getFormat();
    Error::Info validateAndConvert(std::string_view text, long& out) const;

private:
    std::string m_format;
};

// A real number through a unit descriptor: without a descriptor or unit text the value is
// taken as it is; a unit not in the descriptor gives false (out holds the value unchanged).
bool convertWithUnit(const UnitDescriptor* unit, UnitDescriptor::Direction direction, double value,
                     std::string_view unitText, double& out);
// A real argument text with an optional suffix, converted into the base unit and, when
// checkRange is set, tested against min and max. The suffix is a unit of the descriptor (any
// case) or a scale letter (2.5k); any other suffix, also where no unit applies, is refused.
Error::Info convertRealText(const UnitDescriptor* unit, std::string_view text, double min,
                            double max, bool checkRange, double& out);

// The unit handling of real parameters and real lists: the descriptor, the display unit and
// the display format that depends on it.
class RealUnitConversion {
public:
    std::string getUnitOut() const { return m_unitOut; }
    // The suffixes the values accept; null when they take none.
    const UnitDescriptor* getUnitDescriptor() const { return m_unit; }
    // Changes the display unit; the display format follows on its next use.
    void setUnitOut(std::string unit);
    bool convert(UnitDescriptor::Direction direction, double value, std::string unit,
                 double& out) const;
    bool convertIn(double value, std::string unit, double& out) const;
    bool convertOut(double value, double& out) const;

protected:
    explicit RealUnitConversion(const UnitDescriptor* unit) : m_unit(unit) {}
    // The cached printf format of values between min and max at resolution, in the display
    // unit; fallback (when given) is used when the resolution does not convert to a positive
    // value.
    std::string displayFormat(double min, double max, double resolution, const char* fallback);

    const UnitDescriptor* m_unit;
    std::string m_unitOut;

private:
    std::string m_format;
};

class DoubleParameter : public NumericParameter<double>, public RealUnitConversion {
public:
    static constexpr ParaType kParaType = ParaType::Double;
    // The limits are rounded inwards to whole multiples of the (positive) resolution.
    DoubleParameter(Index dimensions, double min, double max, double def, double resolution,
                    const UnitDescriptor* unit, const char* unitOut);

    using NumericParameter::getValue;
    double getValue(unsigned long flags) { return getValue(Index{0}, flags); }
    double getResolution() const { return m_resolution; }
    std::string getFormat() { return displayFormat(m_min, m_max, m_resolution, "%6.2f"); }
    Error::Info validateAndConvert(std::string_view text, double& out) const;

private:
    double m_resolution;
};

class StringParameter : public ScalarParameter<std::string> {
public:
    static constexpr ParaType kParaType = ParaType::String;
    using Validator = std::function<bool(const std::string&)>;

    StringParameter(Index dimensions, std::string inDelims, char outDelim, Validator validator,
                    std::string def);

    // A value handled by the update function is neither stored nor notified.
    void setValue(const Index& index, std::string value, unsigned long flags);
    void setValue(std::string value, unsigned long flags) {
        setValue(Index{0}, std::move(value), flags);
    }
    std::string getValue(const Index& index, unsigned long flags);
    std::string getValue(unsigned long flags) { return getValue(Index{0}, flags); }
    std::string getInDelim() const { return m_inDelims; }
    char getOutDelim() const { return m_outDelim; }
    // Characters a command may set (0: no limit); a longer text is refused with -223.
    void setCapacity(size_t characters) { m_capacity = characters; }
    size_t capacity() const { return m_capacity; }
    Error::Info validateAndConvert(std::string_view text, std::string& out) const;

    Error::Info setValueParser(const Params* params, const Index& index, const Args& args) override;
    Error::Info getValueParser(const Params* params, const Index& index, const Args& args,
                               std::any& out) override;

private:
    std::string m_inDelims;
    char m_outDelim;
    Validator m_validator;
    size_t m_capacity = 0;
};

// Strips matching delimiters and applies the validator: the rule of string values and of
// string list elements. The two texts are the errors for bad delimiters and a refused value.
Error::Info convertDelimitedText(std::string_view text, const std::string& inDelims,
                                 const StringParameter::Validator& validator,
                                 const char* delimiterError, const char* formatError,
                                 std::string& out);

class MnemonicParameter : public ScalarParameter<long> {
public:
    static constexpr ParaType kParaType = ParaType::Mnemonic;
    // def is a mnemonic of the table; its value is the default.
    MnemonicParameter(Index dimensions, const Mnemonic* table, std::string def);

    void setValue(const Index& index, long value, unsigned long flags);
    void setValue(long value, unsigned long flags) { setValue(Index{0}, value, flags); }
    void setValueByMnemonic(const Index& index, const std::string& mnemonic);
    long getValue(const Index& index, unsigned long flags);
    long getValue(unsigned long flags) { return getValue(Index{0}, flags); }
    std::string getMnemonic(const Index& index, bool displayText);
    std::string getMnemonic(bool displayText) { return getMnemonic(Index{0}, displayText); }
    long LookupByMnemonic(std::string_view text) const;
    std::string LookupByValue(long value, bool displayText) const;
    std::vector<std::string> getNameList(bool displayText) const;
    const Mnemonic& table() const { return *m_table; }
    std::vector<long> getIdList() const;
    Error::Info validateAndConvert(std::string_view text, long& out) const;

    Error::Info setValueParser(const Params* params, const Index& index, const Args& args) override;
    Error::Info getValueParser(const Params* params, const Index& index, const Args& args,
                               std::any& out) override;

private:
    const Mnemonic* m_table;
};

class EventParameter : public Parameter {
public:
    static constexpr ParaType kParaType = ParaType::Event;
    explicit EventParameter(Index dimensions);

    // Runs the update function and notifies; stores nothing. What the update function
    // returned (the event's work succeeded), false without one.
    bool setEvent(const Index& index, unsigned long flags);
    bool setEvent(unsigned long flags) { return setEvent(Index{0}, flags); }

    void reset() override {}
    Error::Info setValueParser(const Params* params, const Index& index, const Args& args) override;
    Error::Info getValueParser(const Params* params, const Index& index, const Args& args,
                               std::any& out) override;
    void Serialize(Blob&) override {}
    void DeSerialize(Blob&) override {}
};
