// The typed parameter model: every setting and every SCPI value is a Parameter of one ParaType,
// addressed per instance by an index vector. Update and retrieve functions and observers are
// attached by id in static registries, so objects sharing an id share them.
#pragma once

#include "ConstPointerVector.h"
#include "Error.h"
#include "IndexVector.h"
#include "MapKey.h"
#include "ParamDesc.h"

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Blob;

enum class ParaType : uint8_t {
    Int = 0,
    Double = 1,
    Mnemonic = 2,
    String = 3,
    IntList = 4,
    DoubleList = 5,
    MnemonicList = 6,
    StringList = 7,
    ByteList = 8,
    Event = 9,
    Unknown = 10,
};

bool isListType(ParaType t);
// Int for a long, Double for a double, String for a std::string, Unknown for anything else.
ParaType getParaTypeOf(const std::any& value);

class Parameter;

class ParameterObserver {
public:
    virtual void parameterChanged(const Parameter* parameter) = 0;
    virtual ~ParameterObserver() = default;
};

// Bits of the flags argument of the typed setters and getters.
namespace ValueFlags {
constexpr unsigned long SkipUpdate = 1;   // store without calling the update function
constexpr unsigned long SkipNotify = 2;   // store without notifying the observers
constexpr unsigned long SkipRetrieve = 4; // read the stored value, not the retrieve function
} // namespace ValueFlags

class Parameter {
public:
    using Index = IndexVector;
    using Params = ConstPointerVector<Parameter* const>;
    using Args = std::vector<std::any>;
    using UpdateFunction = std::function<bool(Parameter*, std::any, Index, void*)>;
    using RetrieveFunction = std::function<bool(Parameter*, Index, void*, std::any&)>;

    struct UpdatefunctionInfo {
        UpdateFunction function;
        void* context = nullptr;
    };
    struct RetrievefunctionInfo {
        RetrieveFunction function;
        void* context = nullptr;
    };

    virtual ~Parameter() = default;
    virtual void reset() = 0;
    virtual Error::Info setValueParser(const Params* params, const Index& index,
                                       const Args& args) = 0;
    virtual Error::Info getValueParser(const Params* params, const Index& index, const Args& args,
                                       std::any& out) = 0;
    virtual void Serialize(Blob& blob) = 0;
    virtual void DeSerialize(Blob& blob) = 0;

    long getId() const { return m_id; }
    // Given once by the database (or the command table) before anything is attached.
    void setId(long id) { m_id = id; }
    ParaType getType() const { return m_type; }
    const Index& getDimensions() const { return m_dimensions; }

    void setPersistent(bool on) { setFlag(FlagPersistent, on); }
    bool isPersistent() const { return hasFlag(FlagPersistent); }
    void setResettable(bool on) { setFlag(FlagResettable, on); }
    bool isResettable() const { return hasFlag(FlagResettable); }
    void setOptional(bool on) { setFlag(FlagOptional, on); }
    bool isOptional() const { return hasFlag(FlagOptional); }

    // The key text of an instance ("0,2"), or the empty text when the index vector names none.
    std::string computeIndex(const Index& index) const;
    // The same test, giving the key itself; false when the index vector names no instance.
    bool computeKey(const Index& index, mapkey& key) const;

    // Block bytes still expected after the last block conversion of this parameter.
    long MoreBytesExpected() const;

    void setUpdateFunction(UpdateFunction fn, void* context);
    void setRetrieveFunction(RetrieveFunction fn, void* context);
    bool hasUpdateFunction() const { return hasFlag(FlagHasUpdate); }
    bool hasRetrieveFunction() const { return hasFlag(FlagHasRetrieve); }

    void addObserver(ParameterObserver* observer);
    void removeObserver(ParameterObserver* observer);
    void notifyObservers();

protected:
    Parameter(ParaType type, Index dimensions);

    // Calls the update function unless flags suppress it; true when it handled the value.
    // The value goes to the function without another copy.
    bool callUpdateFunction(std::any value, const Index& index, unsigned long flags);
    // Calls the retrieve function unless flags suppress it; true when it placed a value in out.
    bool callRetrieveFunction(const Index& index, unsigned long flags, std::any& out);
    void notifyUnlessSuppressed(unsigned long flags);

    void setMoreBytesExpected(long count);
    void clearMoreBytesExpected() { setFlag(FlagMoreBytes, false); }

    // Reads a record header; true when it is this parameter's record. On any other record the
    // read position goes back to where it was, so nothing of a foreign record is consumed.
    bool readRecordHeader(Blob& blob, unsigned long& count) const;
    // Reads the key field of an instance line and checks that it names an instance.
    bool readKey(Blob& blob, mapkey& key) const;
    void writeRecordHeader(Blob& blob, size_t count) const;
    // Traces the instance whose value its record cannot carry and refuses the settings text.
    void refuseRecord(Blob& blob, const mapkey& key) const;

private:
    enum Flag : uint8_t {
        FlagPersistent = 1 << 0,
        FlagResettable = 1 << 1,
        FlagOptional = 1 << 2,
        FlagHasUpdate = 1 << 3,
        FlagHasRetrieve = 1 << 4,
        FlagObserversInitialised = 1 << 5,
        FlagMoreBytes = 1 << 6,
    };
    bool hasFlag(Flag flag) const { return (m_flags & flag) != 0; }
    void setFlag(Flag flag, bool on) {
        m_flags = static_cast<uint8_t>(on ? m_flags | flag : m_flags & ~flag);
    }

    long m_id = -1;
    Index m_dimensions;
    ParaType m_type;
    uint8_t m_flags = FlagResettable;

    static std::map<long, UpdatefunctionInfo> m_UpdatefunctionInfos;
    static std::map<long, RetrievefunctionInfo> m_RetrievefunctionInfos;
    // The observers of one id, ordered by identity. An observer removed while they are being
    // notified is only marked: it is not called again, and the entry goes once the outermost
    // notification of the id has returned, so that nothing is freed while it is walked.
    struct Observers {
        std::map<ParameterObserver*, bool> members; // observer, still attached
        unsigned notifying = 0;
        bool removedWhileNotifying = false;
    };
    static std::map<long, Observers> m_Observers;
    static std::map<long, long> m__ExpectingMoreBytes;
};

// The parameter as its concrete class T, or nullptr when it is of another type. The type tag
// takes the place of dynamic_cast, since the firmware is built without RTTI.
template <typename T> T* parameterCast(Parameter* parameter) {
    if (parameter == nullptr || parameter->getType() != T::kParaType) {
        return nullptr;
    }
    return static_cast<T*>(parameter);
}
