// The database of the instrument: settings kept in the EEPROM, the generic handlers through
// which commands reach their parameter, the factory preset, and the trace level (id 3).
#pragma once

#include "Commands.h"
#include "Database.h"
#include "Parameter.h"

#include <any>

class AppDatabase : public Database, public ParameterObserver {
public:
    using Params = Parameter::Params;
    using Index = Parameter::Index;
    using Args = Parameter::Args;

    // Builds the handlers and becomes theObject.
    AppDatabase();
    ~AppDatabase() override = default;

    // Follows the trace level: the low 8 bits of parameter 3.
    void parameterChanged(const Parameter* parameter) override;

    // The command's last parameter does the work.
    Error::Info setValueParser(const Params* params, const Index& index, const Args& args);
    Error::Info getValueParser(const Params* params, const Index& index, const Args& args,
                               std::any& out);
    // Marks the saved settings empty and restarts: the instrument comes back with all defaults.
    Error::Info factoryPresetParser(const Params* params, const Index& index, const Args& args);

    SetFunc m_Setfunc;
    GetFunc m_Getfunc;
    SetFunc m_FactoryPresetfunc;

    static AppDatabase* theObject;

    // Parameter id of the trace level.
    static constexpr uint32_t traceLevelId = 3;

protected:
    // The settings in the EEPROM (SavedSettings).
    Error::Info saveToStorage(size_t length) override;
    Error::Info recallFromStorage() override;
};
