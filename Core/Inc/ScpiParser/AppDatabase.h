// The database of the instrument: settings kept in the EEPROM, the generic handlers through
// which commands reach their parameter, the factory preset, and the trace level (id 3).
#pragma once

#include "Database.h"
#include "Parameter.h"

#include <any>
#include <functional>
#include <vector>

class AppDatabase : public Database, public ParameterObserver {
public:
    using Params = ConstPointerVector<Parameter* const>;
    using SetFunction = std::function<Error::Info(const Params*, std::vector<unsigned long>,
                                                  std::vector<std::any>)>;
    using GetFunction = std::function<Error::Info(const Params*, std::vector<unsigned long>,
                                                  std::vector<std::any>, std::any&)>;

    // Builds the handlers and becomes theObject.
    AppDatabase();
    ~AppDatabase() override = default;

    bool saveToStorage(Blob& blob) override;
    bool recallFromStorage(Blob& blob) override;
    // Follows the trace level: the low 8 bits of parameter 3.
    void parameterChanged(const Parameter* parameter) override;

    // The command's last parameter does the work.
    Error::Info setValueParser(const Params* params, std::vector<unsigned long> index,
                               std::vector<std::any> args);
    Error::Info getValueParser(const Params* params, std::vector<unsigned long> index,
                               std::vector<std::any> args, std::any& out);
    // Marks the saved settings empty and restarts: the instrument comes back with all defaults.
    Error::Info factoryPresetParser(const Params* params, std::vector<unsigned long> index,
                                    std::vector<std::any> args);

    SetFunction m_Setfunc;
    GetFunction m_Getfunc;
    SetFunction m_FactoryPresetfunc;

    static AppDatabase* theObject;

    // Parameter id of the trace level.
    static constexpr uint32_t traceLevelId = 3;
};
