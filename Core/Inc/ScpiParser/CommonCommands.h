// The handlers of the IEEE 488.2 common commands, the error-queue queries and the STATus
// subsystem. Set handlers read their first argument as an integer; query handlers answer a
// long (a string for *IDN? and the error texts).
#pragma once

#include "Error.h"
#include "Parameter.h"

#include <any>

namespace CMD {

using Params = Parameter::Params;
using Index = Parameter::Index;
using Args = Parameter::Args;

Error::Info clearStatus(const Params* params, const Index& index, const Args& args);
Error::Info setEse(const Params* params, const Index& index, const Args& args);
Error::Info readEse(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info readEsr(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info getIdn(const Params* params, const Index& index, const Args& args, std::any& out);
// *OPC and *OPC? first complete the operations still pending (the hook start-up sets).
Error::Info setOpc(const Params* params, const Index& index, const Args& args);
Error::Info readOpc(const Params* params, const Index& index, const Args& args, std::any& out);
void setPendingOperations(void (*complete)());
Error::Info readStb(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info setSre(const Params* params, const Index& index, const Args& args);
Error::Info readSre(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info gotoLocal(const Params* params, const Index& index, const Args& args);

Error::Info systErrCount(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info systErrAll(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info systErrNext(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info restart(const Params* params, const Index& index, const Args& args);

Error::Info statusPreset(const Params* params, const Index& index, const Args& args);
Error::Info readDevCond(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info readOperCond(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info readDevEvent(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info readOperEvent(const Params* params, const Index& index, const Args& args,
                          std::any& out);
Error::Info setDevEnable(const Params* params, const Index& index, const Args& args);
Error::Info setOperEnable(const Params* params, const Index& index, const Args& args);
Error::Info readDevEnable(const Params* params, const Index& index, const Args& args,
                          std::any& out);
Error::Info readOperEnable(const Params* params, const Index& index, const Args& args,
                           std::any& out);
Error::Info setDevNtr(const Params* params, const Index& index, const Args& args);
Error::Info setOperNtr(const Params* params, const Index& index, const Args& args);
Error::Info readDevNtr(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info readOperNtr(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info setDevPtr(const Params* params, const Index& index, const Args& args);
Error::Info setOperPtr(const Params* params, const Index& index, const Args& args);
Error::Info readDevPtr(const Params* params, const Index& index, const Args& args, std::any& out);
Error::Info readOperPtr(const Params* params, const Index& index, const Args& args, std::any& out);

} // namespace CMD
