// Parameters holding a whole list per instance, written and read as one piece: from separate
// argument elements or from one definite-length block ("#", digit n, n length digits, bytes).
#pragma once

#include "Mnemonics.h"
#include "Parameter.h"
#include "ScalarParameters.h"
#include "Units.h"

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using ByteView = std::basic_string_view<unsigned char>;

// A definite-length block's header: "#", a digit n, n digits of the byte count. -102 for a
// block shorter than its header or without "#" and a digit; a count that is no number (n = 0
// among them) reads as no block, without an error: headerLength stays 0.
Error::Info readBlockHeader(ByteView block, size_t& headerLength, unsigned long& announced);
// -224 for a block of elements of width bytes (4 or 8) whose length is no whole number of them.
Error::Info wholeElementsExpected(size_t width);

// What the parser needs of a list parameter to build a list from a command's arguments, whatever
// the elements: room on the heap, taken before elements are converted and given back once the
// list is stored or dropped (so that the parameter's lists, with the ones being built, never
// hold more than it allows), and the conversion of block data into elements. The list being
// built travels as an std::any holding the parameter's std::vector of elements.
class ListInput {
public:
    // Room for more elements of a list being built for the instance, which then has elements
    // in all: -223 or -225 when a list of elements could not be stored (checkCapacity), -225
    // when the heap the parameter allows cannot hold them beside its lists.
    virtual Error::Info reserve(const Parameter::Index& index, size_t elements, size_t more) = 0;
    virtual void release(size_t elements) = 0;
    // Bytes an element takes in a block; 0 for a list that takes no blocks.
    virtual size_t blockElementBytes() const = 0;
    // Converts whole elements of block data (in the parser's byte order) and appends them to
    // list; the first element out of range ends it with -224.
    virtual Error::Info appendBlockElements(ByteView data, bool swapped, std::any& list) = 0;
    // The list as the value a set function takes: a SharedList of it, without a copy.
    virtual std::any share(std::any& list) const = 0;

protected:
    ~ListInput() = default;
};

template <typename T> class ListParameter : public Parameter, public ListInput {
public:
    using List = std::vector<T>;
    // A stored list is never changed while others hold it: a write replaces it, so that a reader
    // holding it (the signal generator, an answer going out in parts) keeps a consistent list
    // without a copy of its own.
    using SharedList = std::shared_ptr<const List>;

    // Clears every instance and notifies once.
    void reset() override;
    // Instance (-114), argument present (-109), a list of T (-104: a SharedList, which is
    // stored as it is, or a List, which is copied) and the capacity (-223, -225), then
    // storeList.
    Error::Info setValueParser(const Params* params, const Index& index, const Args& args) override;
    // The stored list as a SharedList, or none (an empty SharedList) for an instance never
    // written.
    Error::Info getValueParser(const Params* params, const Index& index, const Args& args,
                               std::any& out) override;
    void Serialize(Blob& blob) override;
    void DeSerialize(Blob& blob) override;
    List getDefault() const { return *m_default; }
    const SharedList& sharedDefault() const { return m_default; }
    // The stored list, or the default list for an instance never written.
    List getValue(const Index& index) const { return *share(index); }
    // The same list without a copy.
    SharedList share(const Index& index) const;

    // Elements all instances may store together (0: no limit); lists beyond it are refused.
    // While a list is built for an instance, the one it replaces is still stored: together they
    // may take spare elements more. A list that does not fit beside it makes the instance give
    // its list up first (see reserve).
    void setCapacity(size_t elements, size_t spare = 0) {
        m_capacity = elements;
        m_spare = spare;
    }
    size_t capacity() const { return m_capacity; }
    // Elements stored over all instances.
    size_t storedElements() const;
    // Elements the lists hold on the heap: the stored ones, the ones replaced but still held by
    // a reader, and the room taken for lists being built.
    size_t heldElements() const;
    // Whether a list of elements may replace the list of the instance: -223 "Too much data"
    // when it alone exceeds the capacity, -225 "Out of memory" when it does not fit beside
    // the lists of the other instances.
    Error::Info checkCapacity(const Index& index, size_t elements) const;

    // A list that fits the capacity beside the other instances' lists but cannot be held beside
    // the instance's own gets room once that one is given up: the instance then holds an empty
    // list, and its observers are told. Room that even so is not there (readers still hold
    // replaced lists) is refused with -225.
    Error::Info reserve(const Index& index, size_t elements, size_t more) override;
    void release(size_t elements) override { m_reserved -= elements; }
    size_t blockElementBytes() const override { return 0; }
    Error::Info appendBlockElements(ByteView, bool, std::any&) override;
    std::any share(std::any& list) const override;

protected:
    ListParameter(ParaType type, Index dimensions, List def)
        : Parameter(type, std::move(dimensions)),
          m_default(std::make_shared<const List>(std::move(def))) {}

    // Replaces the instance's list and notifies the observers; a list beyond the capacity is
    // not stored.
    virtual void storeList(const Index& index, SharedList list);
    // Stores the list under key. The list it replaces is kept track of while readers hold it;
    // notify: the observers are told (they let go of the replaced list first).
    void putList(const mapkey& key, SharedList list, bool notify);

    // Block conversion with elements of Width bytes, each turned into T by decode (which sees
    // the bytes least significant first) and checked by accept. Records how many block bytes
    // are still to come; a block announcing more elements than the capacity is refused (-223),
    // and so is one whose length is no whole number of elements (-224).
    template <size_t Width, typename Decode, typename Accept>
    Error::Info convertBlock(ByteView block, bool swapped, List& out, Decode decode, Accept accept);
    // The whole elements of data, appended to out; the first out of range ends it with -224.
    template <size_t Width, typename Decode, typename Accept>
    static Error::Info convertElements(ByteView data, bool swapped, List& out, Decode decode,
                                       Accept accept);
    // The same for the parser, on the list it builds.
    template <size_t Width, typename Decode, typename Accept>
    static Error::Info appendElements(ByteView data, bool swapped, std::any& list, Decode decode,
                                      Accept accept);

    std::map<mapkey, SharedList> m_values;
    SharedList m_default;

private:
    size_t elementsExcept(const mapkey& key) const;
    // A record's instance line: its key and element count, within the capacity beside stored.
    bool readListLine(Blob& blob, size_t stored, mapkey& key, size_t& elements) const;
    // The elements of a record's lists, read without keeping them.
    bool measureRecord(Blob& blob, unsigned long count, size_t& elements) const;
    // Lists replaced while a reader held them, for as long as it does.
    void keepTrackOf(SharedList replaced);

    size_t m_capacity = 0;
    size_t m_spare = 0;
    size_t m_reserved = 0;
    mutable std::vector<std::weak_ptr<const List>> m_replaced;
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
    size_t blockElementBytes() const override { return 4; }
    Error::Info appendBlockElements(ByteView data, bool swapped, std::any& list) override;
    long getMin() const { return m_min; }
    long getMax() const { return m_max; }

protected:
    void storeList(const Index& index, SharedList list) override;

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
    size_t blockElementBytes() const override { return 8; }
    Error::Info appendBlockElements(ByteView data, bool swapped, std::any& list) override;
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
    size_t blockElementBytes() const override { return 1; }
    Error::Info appendBlockElements(ByteView data, bool swapped, std::any& list) override;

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
