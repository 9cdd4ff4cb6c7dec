#include "AppDatabase.h"

#include "Restart.h"
#include "SavedSettings.h"
#include "ScalarParameters.h"
#include "StmAssert.h"
#include "Trace.h"

AppDatabase* AppDatabase::theObject = nullptr;

namespace {

// A command bound to the generic handlers names at least one parameter: the command table is
// built that way, so an empty list is an authoring fault.
void checkTarget(const AppDatabase::Params* params) {
    StmAssert::Assert(params != nullptr && params->back() != nullptr, __func__, __LINE__,
                      "command without parameter", FatalCode::ParameterModel);
}

} // namespace

AppDatabase::AppDatabase()
    : m_Setfunc([this](const Params* p, const Index& i, const Args& a) {
          return setValueParser(p, i, a);
      }),
      m_Getfunc([this](const Params* p, const Index& i, const Args& a, std::any& out) {
          return getValueParser(p, i, a, out);
      }),
      m_FactoryPresetfunc([this](const Params* p, const Index& i, const Args& a) {
          return factoryPresetParser(p, i, a);
      }) {
    theObject = this;
}

Error::Info AppDatabase::setValueParser(const Params* params, const Index& index,
                                        const Args& args) {
    checkTarget(params);
    return params->back()->setValueParser(params, index, args);
}

Error::Info AppDatabase::getValueParser(const Params* params, const Index& index, const Args& args,
                                        std::any& out) {
    checkTarget(params);
    return params->back()->getValueParser(params, index, args, out);
}

Error::Info AppDatabase::factoryPresetParser(const Params*, const Index&, const Args&) {
    if (!SavedSettings::markEmpty()) {
        TraceTrace(TraceLevel::Error, "Error writing EEprom");
    }
    Restart();
}

void AppDatabase::parameterChanged(const Parameter* parameter) {
    if (parameter->getId() != static_cast<long>(traceLevelId)) {
        return;
    }
    // The observer interface hands out a const parameter; reading the value does not change it.
    auto* level = parameterCast<MnemonicParameter>(const_cast<Parameter*>(parameter));
    if (level != nullptr) {
        TraceSetLevel(static_cast<uint8_t>(level->getValue(0) & 0xFF));
    }
}

Error::Info AppDatabase::saveToStorage(size_t length) { return SavedSettings::save(*this, length); }

Error::Info AppDatabase::recallFromStorage() { return SavedSettings::recall(*this); }
