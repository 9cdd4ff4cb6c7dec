#include "MessageScreens.h"

#include "DbUtil.h"
#include "ScreenParts.h"
#include "Start.h"

#include <string>

namespace {

constexpr long kUsbResource = 6;
constexpr long kSourceState = 10;
constexpr long kSourceGenerate = 11;
constexpr long kWaveformInfo = 22;
constexpr long kDirectProgramming = 73;

} // namespace

// The menu opens these screens with value 0; they show the same text on every setup.
void PresenterUsb::setup(long, ScreenCallArgs) {
    MessagePresenter::setup(NavValue::NoArguments, callArgs("USB", kUsbResource, {0}));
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
    MessagePresenter::setup(NavValue::NoArguments, callArgs("Waveform Info", kWaveformInfo, {0}));
    DbUtil::addObservers({kSourceGenerate, kSourceState}, this);
}

void PresenterWaveformInfo::teardown() {
    DbUtil::removeObservers({kSourceGenerate, kSourceState}, this);
}

void PresenterWaveformInfo::parameterChanged(const Parameter*) {
    if (DbUtil::getMnemonicParameterValue(kDirectProgramming) != 0) {
        return;
    }
    auto* info = static_cast<MessageView*>(view);
    info->setText(DbUtil::getStringParameter(kWaveformInfo));
    info->drawText();
}
