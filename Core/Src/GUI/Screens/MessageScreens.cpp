#include "MessageScreens.h"

#include "DbUtil.h"
#include "DeviceIdentity.h"
#include "ScreenParts.h"

#include <string>

// The menu opens these screens with value 0; they show the same text on every setup.
void PresenterUsb::setup(long, ScreenCallArgs) {
    MessagePresenter::setup(NavValue::NoArguments, callArgs("USB", ParamId::usbresource, {0}));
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
                            callArgs("Waveform Info", ParamId::waveforminfo, {0}));
    DbUtil::addObservers({ParamId::sourgenerate, ParamId::sourstate}, this);
}

void PresenterWaveformInfo::teardown() {
    DbUtil::removeObservers({ParamId::sourgenerate, ParamId::sourstate}, this);
}

void PresenterWaveformInfo::parameterChanged(const Parameter*) {
    if (DbUtil::getMnemonicParameterValue(ParamId::dpmode) != 0) {
        return;
    }
    auto* info = static_cast<MessageView*>(view);
    info->setText(DbUtil::getStringParameter(ParamId::waveforminfo));
    info->drawText();
}
