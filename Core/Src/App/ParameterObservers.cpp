#include "ParameterObservers.h"

#include "GenerationPass.h"
#include "ParseTable.h"
#include "Restart.h"

void ifStateIsOnGenerate() { GenerationPass::request(); }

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
    DoubleParameter& time = ObserverDetail::typed<DoubleParameter>(parameter);
    double hours = time.getValue(0);
    // A recalled text may hold any number; outside the limits the default applies.
    if (!(hours >= time.getMin() && hours <= time.getMax())) {
        hours = time.getDefault();
    }
    GuiRequest::setScreensaverSeconds(static_cast<unsigned>(hours * 3600));
}

void SystBootloaderEventObserver::parameterChanged(const Parameter*) { Bootloader(); }
