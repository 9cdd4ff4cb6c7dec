#include "MessageScreens.h"

#include "DbUtil.h"
#include "DeviceIdentity.h"
#include "ScreenParts.h"

#include <string>

// The menu opens these screens with value 0; they show the same text on every setup.
void PresenterUsb::setup(long, ScreenCallArgs) {
    MessagePresenter::setup(NavValue::NoArguments, callArgs("USB", ParamId::UsbResource, {0}));
}

void PresenterAbout::setup(long, ScreenCallArgs) {
    char serial[7];
    GetSerialNo(serial);
    auto* about = static_cast<MessageView*>(view);
    about->setCaption("About");
    about->setText(std::string(getDeviceName()) + "\nSerial: " + serial +
                   "\nFW: " + getFWVersion());
}

PresenterWaveformInfo::~PresenterWaveformInfo() { teardown(); }

void PresenterWaveformInfo::setup(long, ScreenCallArgs) {
    MessagePresenter::setup(NavValue::NoArguments,
                            callArgs("Waveform Info", ParamId::WaveformInfo, {0}));
    DbUtil::addObservers({ParamId::SourceGenerate, ParamId::SourceState}, this);
}

void PresenterWaveformInfo::teardown() {
    DbUtil::removeObservers({ParamId::SourceGenerate, ParamId::SourceState}, this);
}

void PresenterWaveformInfo::parameterChanged(const Parameter*) {
    if (DbUtil::getMnemonicParameterValue(ParamId::DirectProgramming) != 0) {
        return;
    }
    auto* info = static_cast<MessageView*>(view);
    info->setText(DbUtil::getStringParameter(ParamId::WaveformInfo));
    info->drawText();
}
