#include "UpdFunctions.h"

#include "Database.h"
#include "Error.h"
#include "GenerationPass.h"
#include "ParameterObservers.h"
#include "SignalGeneration.h"
#include "Usb.h"

#include <vector>

namespace UPD {

namespace {

Database& database(void* context) { return *static_cast<Database*>(context); }

// Signals a failure; whether there was none.
bool succeeded(const Error::Info& info) {
    Error::Signal(info);
    return info.m_errnumber == Error::NoError;
}

} // namespace

// What keeps a save or a recall from happening goes to the error queue; the result says
// whether it happened (the save and recall screen shows it).
bool updateSave(Parameter*, std::any, Index, void* context) {
    return succeeded(database(context).save());
}

bool updateRecall(Parameter*, std::any, Index, void* context) {
    return succeeded(database(context).recall());
}

bool updatePreset(Parameter*, std::any, Index, void* context) {
    GenerationPass::forget();
    SignalGeneration::reset();
    database(context).reset();
    GuiRequest::returnHome();
    return true;
}

bool retrieveWaveformInfo(Parameter*, Index, void*, std::any& out) {
    GenerationPass::runPending();
    out = SignalGeneration::getWaveformInfo();
    return true;
}

bool updateDPData(Parameter*, std::any value, Index, void*) {
    const auto* data = std::any_cast<std::vector<long>>(&value);
    if (data == nullptr || !SignalGeneration::setDPTransitions(*data)) {
        Error::Signal(Error::Info(Error::ParameterError,
                                  "direct-programming data refused: DP mode off, or a start "
                                  "index, state or duration out of range"));
        return false;
    }
    ifStateIsOnGenerate();
    return false;
}

bool updateSourState(Parameter*, std::any value, Index, void*) {
    const auto* state = std::any_cast<long>(&value);
    GenerationPass::switchState(state == nullptr || *state != 0);
    return false;
}

bool retrieveSourState(Parameter* parameter, Index index, void*, std::any& out) {
    GenerationPass::runPending();
    out = static_cast<MnemonicParameter*>(parameter)->getValue(index, ValueFlags::SkipRetrieve);
    return true;
}

bool updateSourGenerate(Parameter*, std::any, Index, void*) {
    GenerationPass::run();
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
    GenerationPass::runPending();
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
