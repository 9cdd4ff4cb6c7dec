// Access to parameters by id for the GUI and other code. The ids must be registered in the
// application database and be of the class named by the function.
#pragma once

#include "Parameter.h"

#include <string>
#include <vector>

class DbUtil {
public:
    using Index = Parameter::Index;

    // The registered parameter of class T; anything else is an authoring error.
    template <typename T> static T& getParameter(long id);

    static std::string getStringParameter(long id);
    static std::string getStringParameter(long id, Index index);
    static std::string getStringParameter(const ParamDesc& desc);
    static void setStringParameter(long id, const std::string& value);
    static void setStringParameter(const ParamDesc& desc, const std::string& value);

    // The screen text of the current value.
    static std::string getMnemonicParameterMnemonic(long id);
    static std::string getMnemonicParameterMnemonic(long id, Index index);
    static std::string getMnemonicParameterMnemonic(const ParamDesc& desc);
    // Matches text against the SCPI mnemonics (long or short form, any case).
    static void setMnemonicParameterMnemonic(const ParamDesc& desc, const std::string& text);
    static long getMnemonicParameterValue(long id);
    static long getMnemonicParameterValue(long id, Index index);
    static long getMnemonicParameterValue(const ParamDesc& desc);
    static void setMnemonicParameterValue(long id, long value);
    static void setMnemonicParameterValue(long id, Index index, long value);
    static void setMnemonicParameterValue(const ParamDesc& desc, long value);

    // Fires the event; whether its work succeeded.
    static bool setEventParameter(long id);

    static void addObservers(std::vector<long> ids, ParameterObserver* observer);
    static void removeObservers(std::vector<long> ids, ParameterObserver* observer);
};
