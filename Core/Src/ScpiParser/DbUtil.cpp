#include "DbUtil.h"

#include "Database.h"
#include "FatalError.h"
#include "ListParameters.h"
#include "ScalarParameters.h"
#include "StmAssert.h"

#include <type_traits>

namespace {

// The registered parameter of the expected class (any class for Parameter itself); anything
// else is an authoring error.
template <typename T> T& parameter(long id) {
    Database* database = getDatabase();
    // A database that does not exist yet is treated like an unknown id, so both reach the
    // assertion below as a null pointer.
    Parameter* registered =
        database == nullptr ? nullptr : database->lookup(static_cast<uint32_t>(id));
    T* found = nullptr;
    // Decided at compile time: for Parameter itself the pointer is used as found, and
    // parameterCast is instantiated only for the derived classes.
    if constexpr (std::is_same_v<T, Parameter>) {
        found = registered;
    } else {
        found = parameterCast<T>(registered);
    }
    // A missing database, an unknown id and a wrong class all end here, before the pointer is
    // dereferenced.
    StmAssert::Assert(found != nullptr, __func__, __LINE__, "parameter id and class",
                      FatalCode::ParameterModel);
    return *found;
}

} // namespace

// The template body is visible only in this source file, so other files can link only against the
// classes instantiated below. Another class needs its own line here.
template <typename T> T& DbUtil::getParameter(long id) { return parameter<T>(id); }
template IntParameter& DbUtil::getParameter<IntParameter>(long);
template DoubleParameter& DbUtil::getParameter<DoubleParameter>(long);
template StringParameter& DbUtil::getParameter<StringParameter>(long);
template MnemonicParameter& DbUtil::getParameter<MnemonicParameter>(long);
template DoubleListParameter& DbUtil::getParameter<DoubleListParameter>(long);

std::string DbUtil::getStringParameter(long id) {
    return parameter<StringParameter>(id).getValue(0);
}

std::string DbUtil::getStringParameter(long id, Index index) {
    return parameter<StringParameter>(id).getValue(index, 0);
}

std::string DbUtil::getStringParameter(const ParamDesc& desc) {
    return getStringParameter(desc.id, desc.index);
}

void DbUtil::setStringParameter(long id, const std::string& value) {
    parameter<StringParameter>(id).setValue(value, 0);
}

void DbUtil::setStringParameter(const ParamDesc& desc, const std::string& value) {
    parameter<StringParameter>(desc.id).setValue(desc.index, value, 0);
}

std::string DbUtil::getMnemonicParameterMnemonic(long id) {
    return parameter<MnemonicParameter>(id).getMnemonic(true);
}

std::string DbUtil::getMnemonicParameterMnemonic(long id, Index index) {
    return parameter<MnemonicParameter>(id).getMnemonic(index, true);
}

std::string DbUtil::getMnemonicParameterMnemonic(const ParamDesc& desc) {
    return getMnemonicParameterMnemonic(desc.id, desc.index);
}

void DbUtil::setMnemonicParameterMnemonic(const ParamDesc& desc, const std::string& text) {
    parameter<MnemonicParameter>(desc.id).setValueByMnemonic(desc.index, text);
}

long DbUtil::getMnemonicParameterValue(long id) {
    return parameter<MnemonicParameter>(id).getValue(0);
}

long DbUtil::getMnemonicParameterValue(long id, Index index) {
    return parameter<MnemonicParameter>(id).getValue(index, 0);
}

long DbUtil::getMnemonicParameterValue(const ParamDesc& desc) {
    return getMnemonicParameterValue(desc.id, desc.index);
}

void DbUtil::setMnemonicParameterValue(long id, long value) {
    parameter<MnemonicParameter>(id).setValue(value, 0);
}

void DbUtil::setMnemonicParameterValue(long id, Index index, long value) {
    parameter<MnemonicParameter>(id).setValue(index, value, 0);
}

void DbUtil::setMnemonicParameterValue(const ParamDesc& desc, long value) {
    setMnemonicParameterValue(desc.id, desc.index, value);
}

bool DbUtil::setEventParameter(long id) { return parameter<EventParameter>(id).setEvent(0); }

// Asks for the base class, so ids of different parameter classes can be mixed in one list. The ids
// are resolved one after another: if the third is unknown, the first two have already been given
// the observer when the assertion trips.
void DbUtil::addObservers(std::vector<long> ids, ParameterObserver* observer) {
    for (long id : ids) {
        parameter<Parameter>(id).addObserver(observer);
    }
}

// Takes the same ids and the same observer pointer as addObservers.
void DbUtil::removeObservers(std::vector<long> ids, ParameterObserver* observer) {
    for (long id : ids) {
        parameter<Parameter>(id).removeObserver(observer);
    }
}
