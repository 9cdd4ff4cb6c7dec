// Update and retrieve functions that turn writes of event and state parameters and reads of
// status parameters into actions of the database and the signal-generation controller. An
// update function returns true when it has handled the value, which is then not stored; a
// retrieve function places the value of a query in out and returns true.
#pragma once

#include "Parameter.h"

#include <any>

namespace UPD {

using Index = Parameter::Index;

// Context: the database. Whether the settings were stored (recalled); a failure is queued as
// error -250.
bool updateSave(Parameter* parameter, std::any value, Index index, void* context);
bool updateRecall(Parameter* parameter, std::any value, Index index, void* context);
bool updatePreset(Parameter* parameter, std::any value, Index index, void* context);
bool retrieveWaveformInfo(Parameter* parameter, Index index, void* context, std::any& out);
bool updateDPData(Parameter* parameter, std::any value, Index index, void* context);

// No context.
// Writing ON asks for a pass (run after the command service, or by a query before it), OFF
// stops the outputs; reading runs the pending pass first.
bool updateSourState(Parameter* parameter, std::any value, Index index, void* context);
bool retrieveSourState(Parameter* parameter, Index index, void* context, std::any& out);
bool updateSourGenerate(Parameter* parameter, std::any value, Index index, void* context);
bool updateSourRun(Parameter* parameter, std::any value, Index index, void* context);
bool updateSourStop(Parameter* parameter, std::any value, Index index, void* context);
bool updateBusTrigger(Parameter* parameter, std::any value, Index index, void* context);
bool updateUserTrigger(Parameter* parameter, std::any value, Index index, void* context);
bool updateArmTrigger(Parameter* parameter, std::any value, Index index, void* context);
bool retrieveSourClockAct(Parameter* parameter, Index index, void* context, std::any& out);
// The VISA resource text of the USBTMC function.
bool retrieveUsbResourceString(Parameter* parameter, Index index, void* context, std::any& out);

} // namespace UPD
