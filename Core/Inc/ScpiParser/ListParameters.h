// Parameters holding a whole list per instance, written and read as one piece: from separate
// argument elements or from one definite-length block ("#", digit n, n length digits, bytes).
#pragma once

#include "Mnemonics.h"
#include "Parameter.h"
#include "ScalarParameters.h"
#include "Units.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using ByteView = std::basic_string_view<unsigned char>;

template <typename T> class ListParameter : public Parameter {
public:
    using List = std::vector<T>;
    // A stored list is never changed in place: a write replaces it, so that a reader holding it
    // (the signal generator) keeps a consistent list without a copy of its own.
    using SharedList = std::shared_ptr<const List>;

    // Clears every instance and notifies once.
    void reset() override;
    // Instance (-114), argument present (-109), a list of T (-104) and the capacity (-223,
    // -225), then storeList.
    Error::Info setValueParser(const Params* params, const Index& index, const Args& args) override;
    // A copy of the stored list, or an empty list for an instance never written.
    Error::Info getValueParser(const Params* params, const Index& index, const Args& args,
                               std::any& out) override;
    void Serialize(Blob& blob) override;
    void DeSerialize(Blob& blob) override;
    List getDefault() const { return *m_default; }
    // The stored list, or the default list for an instance never written.
    List getValue(const Index& index) const { return *share(index); }
    // The same list without a copy.
    SharedList share(const Index& index) const;

    // Elements all instances may hold together; 0: no limit. Lists beyond it are refused.
    void setCapacity(size_t elements) { m_capacity = elements; }
    size_t capacity() const { return m_capacity; }
    // Elements stored over all instances.
    size_t storedElements() const { return m_stored; }
    // Whether a list of elements may replace the list of the instance: -223 "Too much data"
    // when it alone exceeds the capacity, -225 "Out of memory" when it does not fit beside
    // the lists of the other instances.
    Error::Info checkCapacity(const Index& index, size_t elements) const;

protected:
    ListParameter(ParaType type, Index dimensions, List def)
        : Parameter(type, std::move(dimensions)),
          m_default(std::make_shared<const List>(std::move(def))) {}

    // Replaces the instance's list and notifies the observers; a list beyond the capacity is
    // not stored.
    virtual void storeList(const Index& index, const List& list);
    // Stores the list under key, keeping the element count.
    void putList(const mapkey& key, List list);

    // Block conversion with elements of Width bytes, each turned into T by decode (which sees
    // the bytes least significant first) and checked by accept. Records how many block bytes
    // are still to come; a block announcing more elements than the capacity is refused (-223),
    // and so is one whose length is no whole number of elements (-224).
    template <size_t Width, typename Decode, typename Accept>
    Error::Info convertBlock(ByteView block, bool swapped, List& out, Decode decode, Accept accept);

    std::map<mapkey, SharedList> m_values;
    SharedList m_default;

private:
    size_t elementsExcept(const mapkey& key) const;

    size_t m_capacity = 0;
    size_t m_stored = 0;
};

class IntListParameter : public ListParameter<long> {
public:
    IntListParameter(Index dimensions, long min, long max, std::vector<long> def);

    // The write protocol of the scalar parameters: update function, store, notify.
    void setValue(const Index& index, std::vector<long> values, unsigned long flags);
    // swapped is the parser's byte order; it matters only for blocks.
    Error::Info validateAndConvert(std::string_view text, bool swapped, long& out) const;
    // Elements are 32-bit two's-complement values.
    Error::Info validateAndConvertList(ByteView block, bool swapped, std::vector<long>& out);
    long getMin() const { return m_min; }
    long getMax() const { return m_max; }

protected:
    void storeList(const Index& index, const std::vector<long>& list) override;

private:
    bool inRange(long value) const { return m_min == m_max || (value >= m_min && value <= m_max); }

    long m_min;
    long m_max;
};

class DoubleListParameter : public ListParameter<double>, public RealUnitConversion {
public:
    static constexpr ParaType kParaType = ParaType::DoubleList;
    DoubleListParameter(Index dimensions, double min, double max, std::vector<double> def,
                        double resolution, const UnitDescriptor* unit);

    void setValue(const Index& index, const std::vector<double>& values);
    std::string getFormat() { return displayFormat(m_min, m_max, m_resolution, nullptr); }
    Error::Info validateAndConvert(std::string_view text, bool swapped, double& out) const;
    // Elements are IEEE 754 doubles; values that are not finite are refused as out of range.
    Error::Info validateAndConvertList(ByteView block, bool swapped, std::vector<double>& out);
    double getMin() const { return m_min; }
    double getMax() const { return m_max; }
    double getResolution() const { return m_resolution; }

private:
    bool inRange(double value) const;

    double m_min;
    double m_max;
    double m_resolution;
};

class ByteListParameter : public ListParameter<unsigned char> {
public:
    ByteListParameter(Index dimensions, unsigned char min, unsigned char max,
                      std::vector<unsigned char> def);

    // The number is reduced to its low 8 bits before the range test.
    Error::Info validateAndConvert(std::string_view text, unsigned char& out) const;
    // Bytes are taken as they are, in any byte order.
    Error::Info validateAndConvertList(ByteView block, std::vector<unsigned char>& out);

private:
    bool inRange(unsigned char value) const {
        return m_min == m_max || (value >= m_min && value <= m_max);
    }

    unsigned char m_min;
    unsigned char m_max;
};

// Element conversions and reply helpers of the parser for lists of mnemonics and strings.
class MnemonicListParameter : public ListParameter<long> {
public:
    MnemonicListParameter(Index dimensions, const Mnemonic* table, std::vector<long> def);

    Error::Info validateAndConvert(std::string_view text, long& out) const;
    long LookupByMnemonic(std::string_view text) const;
    std::string LookupByValue(long value, bool displayText) const;

private:
    const Mnemonic* m_table;
};

class StringListParameter : public ListParameter<std::string> {
public:
    StringListParameter(Index dimensions, std::string inDelims, char outDelim,
                        StringParameter::Validator validator, std::vector<std::string> def);

    // Without accepted delimiters the element is taken as it is.
    Error::Info validateAndConvert(std::string_view text, std::string& out) const;
    char getOutDelim() const { return m_outDelim; }

private:
    std::string m_inDelims;
    char m_outDelim;
    StringParameter::Validator m_validator;
};
