#include "UpdFunctions.h"

#include "Database.h"
#include "Error.h"
#include "ParameterObservers.h"
#include "SignalGeneration.h"
#include "Usb.h"

#include <vector>

namespace UPD {

namespace {

Database& database(void* context) { return *static_cast<Database*>(context); }

void signalIfFailed(bool generated) {
    if (!generated) {
        Error::Signal(
            Error::Info(Error::ParameterError, "Cannot generate signal for the given parameters"));
    }
}

} // namespace

// What keeps a save or a recall from happening goes to the error queue.
bool updateSave(Parameter*, std::any, Index, void* context) {
    Error::Signal(database(context).save());
    return true;
}

bool updateRecall(Parameter*, std::any, Index, void* context) {
    Error::Signal(database(context).recall());
    return true;
}

bool updatePreset(Parameter*, std::any, Index, void* context) {
    SignalGeneration::reset();
    database(context).reset();
    GuiRequest::returnHome();
    return true;
}

bool retrieveWaveformInfo(Parameter*, Index, void*, std::any& out) {
    out = SignalGeneration::getWaveformInfo();
    return true;
}

bool updateDPData(Parameter*, std::any value, Index, void*) {
    const auto* data = std::any_cast<std::vector<long>>(&value);
    const bool accepted = data != nullptr && SignalGeneration::setDPTransitions(*data);
    signalIfFailed(accepted);
    if (accepted) {
        ifStateIsOnGenerate();
    }
    return false;
}

bool updateSourState(Parameter*, std::any value, Index, void*) {
    const auto* state = std::any_cast<long>(&value);
    if (state != nullptr && *state == 0) {
        SignalGeneration::stop();
    } else {
        signalIfFailed(SignalGeneration::generate());
    }
    return false;
}

bool updateSourGenerate(Parameter*, std::any, Index, void*) {
    signalIfFailed(SignalGeneration::generate());
    return true;
}

bool updateSourRun(Parameter*, std::any, Index, void*) {
    SignalGeneration::run();
    return true;
}

bool updateSourStop(Parameter*, std::any, Index, void*) {
    SignalGeneration::stop();
    return true;
}

bool updateBusTrigger(Parameter*, std::any, Index, void*) {
    SignalGeneration::bustrigger();
    return true;
}

bool updateUserTrigger(Parameter*, std::any, Index, void*) {
    SignalGeneration::usertrigger();
    return true;
}

bool updateArmTrigger(Parameter*, std::any, Index, void*) {
    SignalGeneration::stop();
    SignalGeneration::run();
    return true;
}

bool retrieveSourClockAct(Parameter*, Index, void*, std::any& out) {
    out = SignalGeneration::getActualClock();
    return true;
}

bool retrieveUsbResourceString(Parameter*, Index, void*, std::any& out) {
    char text[96];
    getUsbResourceString(text, sizeof text);
    out = std::string(text);
    return true;
}

} // namespace UPD
