#include "Parameter.h"

#include "Blob.h"
#include "Trace.h"

std::map<long, Parameter::UpdatefunctionInfo> Parameter::m_UpdatefunctionInfos;
std::map<long, Parameter::RetrievefunctionInfo> Parameter::m_RetrievefunctionInfos;
std::map<long, Parameter::Observers> Parameter::m_Observers;
std::map<long, long> Parameter::m__ExpectingMoreBytes;

// Relies on the list types standing next to each other in ParaType, from IntList to ByteList; a
// list type placed outside that range would not be recognised.
bool isListType(ParaType t) {
    return static_cast<uint8_t>(t) >= static_cast<uint8_t>(ParaType::IntList) &&
           static_cast<uint8_t>(t) <= static_cast<uint8_t>(ParaType::ByteList);
}

// any_cast to a pointer asks only whether the value holds that type, which needs no RTTI.
ParaType getParaTypeOf(const std::any& value) {
    // any_cast needs the exact type, so a value stored as int or float, like an empty one, ends up
    // as Unknown.
    if (std::any_cast<long>(&value) != nullptr) {
        return ParaType::Int;
    }
    if (std::any_cast<double>(&value) != nullptr) {
        return ParaType::Double;
    }
    if (std::any_cast<std::string>(&value) != nullptr) {
        return ParaType::String;
    }
    return ParaType::Unknown;
}

Parameter::Parameter(ParaType type, Index dimensions)
    : m_dimensions(std::move(dimensions)), m_type(type) {}

// Accepts an index with one entry per dimension, each below its limit. With dimensions 8 and 2,
// index 7,1 gives the key bytes 8 and 2, while 8,0 is refused. A parameter without dimensions has
// no key.
bool Parameter::computeKey(const Index& index, mapkey& key) const {
    if (index.empty() || index.size() != m_dimensions.size()) {
        return false;
    }
    for (size_t axis = 0; axis < index.size(); ++axis) {
        if (index[axis] >= m_dimensions[axis]) {
            return false;
        }
    }
    return mapkey::fromIndex(index, key);
}

// A refused index gives an empty string, which no valid index can produce.
std::string Parameter::computeIndex(const Index& index) const {
    mapkey key;
    return computeKey(index, key) ? key.toString() : std::string();
}

long Parameter::MoreBytesExpected() const {
    if (!hasFlag(FlagMoreBytes)) {
        return 0;
    }
    const auto it = m__ExpectingMoreBytes.find(m_id);
    return it == m__ExpectingMoreBytes.end() ? 0 : it->second;
}

void Parameter::setMoreBytesExpected(long count) {
    m__ExpectingMoreBytes[m_id] = count;
    setFlag(FlagMoreBytes, true);
}

void Parameter::setUpdateFunction(UpdateFunction fn, void* context) {
    // Read before the move below, after which fn can no longer tell whether it held a function.
    const bool attach = static_cast<bool>(fn);
    if (attach) {
        m_UpdatefunctionInfos[m_id] = UpdatefunctionInfo{std::move(fn), context};
    }
    // Passing an empty function detaches by clearing the flag; the old map entry stays but is no
    // longer called.
    setFlag(FlagHasUpdate, attach);
}

void Parameter::setRetrieveFunction(RetrieveFunction fn, void* context) {
    const bool attach = static_cast<bool>(fn);
    if (attach) {
        m_RetrievefunctionInfos[m_id] = RetrievefunctionInfo{std::move(fn), context};
    }
    setFlag(FlagHasRetrieve, attach);
}

// False means either that no function ran or that the function itself returned false, so the
// caller cannot tell the two apart.
bool Parameter::callUpdateFunction(std::any value, const Index& index, unsigned long flags) {
    if (!hasFlag(FlagHasUpdate) || (flags & ValueFlags::SkipUpdate) != 0) {
        return false;
    }
    const auto it = m_UpdatefunctionInfos.find(m_id);
    return it != m_UpdatefunctionInfos.end() &&
           it->second.function(this, std::move(value), index, it->second.context);
}

bool Parameter::callRetrieveFunction(const Index& index, unsigned long flags, std::any& out) {
    if (!hasFlag(FlagHasRetrieve) || (flags & ValueFlags::SkipRetrieve) != 0) {
        return false;
    }
    const auto it = m_RetrievefunctionInfos.find(m_id);
    return it != m_RetrievefunctionInfos.end() &&
           it->second.function(this, index, it->second.context, out);
}

void Parameter::notifyUnlessSuppressed(unsigned long flags) {
    if ((flags & ValueFlags::SkipNotify) == 0) {
        notifyObservers();
    }
}

void Parameter::addObserver(ParameterObserver* observer) {
    Observers& observers = m_Observers[m_id];
    // The first observer of this object must not inherit entries left under the same id. They are
    // switched off, and erased at once unless a notification is walking the map; in that case the
    // end of the walk removes them.
    if (!hasFlag(FlagObserversInitialised)) {
        for (auto& member : observers.members) {
            member.second = false;
        }
        observers.removedWhileNotifying = observers.notifying > 0;
        if (observers.notifying == 0) {
            observers.members.clear();
        }
        setFlag(FlagObserversInitialised, true);
    }
    // Adding an observer twice keeps one entry, and adding one again that was removed during a
    // walk switches it back on.
    observers.members[observer] = true;
}

void Parameter::removeObserver(ParameterObserver* observer) {
    const auto it = m_Observers.find(m_id);
    if (it == m_Observers.end()) {
        return;
    }
    Observers& observers = it->second;
    const auto member = observers.members.find(observer);
    if (member == observers.members.end()) {
        return;
    }
    // Erasing now could invalidate the iterator of the running walk, so the entry is only switched
    // off and the walk skips it.
    if (observers.notifying > 0) {
        member->second = false;
        observers.removedWhileNotifying = true;
    } else {
        observers.members.erase(member);
    }
}

void Parameter::notifyObservers() {
    const auto it = m_Observers.find(m_id);
    if (it == m_Observers.end()) {
        return;
    }
    Observers& observers = it->second;
    // A counter rather than a flag, because an observer may trigger another notification for the
    // same id; only the outermost call cleans up.
    ++observers.notifying;
    // Map iterators stay valid while observers are added, and none is erased during the walk.
    for (const auto& [observer, attached] : observers.members) {
        if (attached) {
            observer->parameterChanged(this);
        }
    }
    if (--observers.notifying == 0 && observers.removedWhileNotifying) {
        observers.removedWhileNotifying = false;
        for (auto member = observers.members.begin(); member != observers.members.end();) {
            member = member->second ? std::next(member) : observers.members.erase(member);
        }
    }
}

void Parameter::writeRecordHeader(Blob& blob, size_t count) const {
    blob << m_id << '\t' << static_cast<unsigned>(count) << '\n';
}

void Parameter::refuseRecord(Blob& blob, const mapkey& key) const {
    TraceTrace(TraceLevel::Error, "Parameter %ld [%s] cannot be saved: TAB, LF or too long", m_id,
               key.toString().c_str());
    blob.refuseWrite();
}

bool Parameter::readRecordHeader(Blob& blob, unsigned long& count) const {
    const size_t start = blob.position();
    // A field an earlier record could not read belongs to that record, not to this one.
    blob.rewind(start);
    long id = 0;
    long n = 0;
    blob >> id >> n;
    if (!blob.good() || id != m_id || n < 0) {
        blob.rewind(start);
        return false;
    }
    count = static_cast<unsigned long>(n);
    return true;
}

bool Parameter::readKey(Blob& blob, mapkey& key) const {
    std::string text;
    if (!blob.readField(text, Blob::keyFieldLimit) || !mapkey::fromText(text, key)) {
        return false;
    }
    Index index;
    for (unsigned level = 0; level < mapkey::keysize && key.byte(level) != 0; ++level) {
        // Key bytes hold the index plus one, so the shift is undone before the index is checked.
        index.push_back(key.byte(level) - 1u);
    }
    // Text that parses may still lie outside the dimensions of this parameter: "8" is refused
    // where the only dimension is 8, since the last index is 7.
    return computeKey(index, key);
}
