#include "ParameterObservers.h"

#include "ParseTable.h"
#include "Restart.h"

void ifStateIsOnGenerate() {
    if (ParseTable::sourstate.getValue(0) != 0) {
        ParseTable::sourgenerate.setEvent(0);
    }
}

void DPModeObserver::parameterChanged(const Parameter* parameter) {
    const bool on = ObserverDetail::typed<MnemonicParameter>(parameter).getValue(0) != 0;
    GuiRequest::showDirectProgramming(on);
    SignalGeneration::setDPMode(on);
}

void ScreensaverStateObserver::parameterChanged(const Parameter* parameter) {
    GuiRequest::setScreensaverEnabled(
        ObserverDetail::typed<MnemonicParameter>(parameter).getValue(0) != 0);
}

void ScreensaverTimeObserver::parameterChanged(const Parameter* parameter) {
    const double hours = ObserverDetail::typed<DoubleParameter>(parameter).getValue(0);
    GuiRequest::setScreensaverSeconds(static_cast<unsigned>(hours * 3600));
}

void SystBootloaderEventObserver::parameterChanged(const Parameter*) { Bootloader(); }
