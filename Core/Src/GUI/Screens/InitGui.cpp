#include "InitGui.h"

#include "ChannelModeScreens.h"
#include "ChannelOverview.h"
#include "ChannelScreen.h"
#include "ClockScreen.h"
#include "Database.h"
#include "FullScreens.h"
#include "MainScreen.h"
#include "PulseDiagram.h"
#include "ScreenIds.h"
#include "SystemScreens.h"
#include "TriggerScreen.h"

#include <iterator>

namespace INITGUI {

namespace {

constexpr MnemonicEntry kMainMenu[] = {
    {ScreenId::PulseDiagram, "Pulse Diagram", "Pulse Diagram"},
    {ScreenId::WaveformInfo, "Waveform Info", "Waveform Info"},
    {ScreenId::Channels, "Channels", "Channels"},
    {ScreenId::Clock, "Clock", "Clock"},
    {ScreenId::Trigger, "Trigger", "Trigger"},
    {ScreenId::SaveRecall, "Save/Recall/Preset", "Save/Recall/Preset"},
    {ScreenId::Usb, "USB", "USB"},
    {ScreenId::About, "About", "About"},
    {ScreenId::ScreenSettings, "Screen", "Screen"},
    {ScreenId::DPMode, "DPMode", "DPMode"},
};

} // namespace

const Mnemonic MainMenu(kMainMenu, static_cast<unsigned>(std::size(kMainMenu)));
// No entry is a mnemonic of the table: the default is -1, no choice yet.
MnemonicParameter mainmenu({1}, &MainMenu, "");
StringParameter helpstring({kHelpStrings}, "\"'", '"', nullptr, "");

ScreenMgr screenManager;

Screenset levelMain, levelSaveRecall, levelUsb, levelAbout, levelScreen, levelClock, levelTrigger,
    levelChannel, levelChannels, levelChannelClock, levelChannelPulse, levelChannelDPulse,
    levelChannelUart, levelChannelBitstream, levelChannelNumber, levelChannelPulseTrain,
    levelChannelPWM, levelPulseDiagram, levelWaveformInfo, levelDPMode, texteditlevel,
    binaryeditlevel, doubleeditlevel, doublelisteditlevel, integereditlevel, enumselectlevel,
    messagelevel, levelMainMenu, screensaverlevel;

AppScreen<ScreensaverPresenter, ScreensaverView> screensaverScreen{&screensaverlevel,
                                                                   ScreenId::Screensaver};
AppScreen<PresenterSaveRecall, ViewSaveRecall> screenSaveRecall{&levelSaveRecall,
                                                                ScreenId::SaveRecall};
AppScreen<PresenterScreen, ViewScreen> screenScreen{&levelScreen, ScreenId::ScreenSettings};
AppScreen<PresenterMain, ViewMain> screenMain{&levelMain, ScreenId::Main};
AppScreen<PresenterClock, ViewClock> screenClock{&levelClock, ScreenId::Clock};
AppScreen<PresenterTrigger, ViewTrigger> screenTrigger{&levelTrigger, ScreenId::Trigger};
AppScreen<PresenterChannel, ViewChannel> screenChannel{&levelChannel, ScreenId::Channel};
AppScreen<PresenterChannels, ViewChannels> screenChannels{&levelChannels, ScreenId::Channels};
AppScreen<PresenterChannels2, ViewChannels2> screenChannels2{&levelChannels, ScreenId::Channels2};
AppScreen<PresenterChannelClock, ViewChannelClock> screenChannelClock{&levelChannelClock,
                                                                      ScreenId::ChannelClock};
AppScreen<PresenterChannelPulse, ViewChannelPulse> screenChannelPulse{&levelChannelPulse,
                                                                      ScreenId::ChannelPulse};
AppScreen<PresenterChannelDPulse, ViewChannelDPulse> screenChannelDPulse{&levelChannelDPulse,
                                                                         ScreenId::ChannelDPulse};
AppScreen<PresenterChannelDPulse2, ViewChannelDPulse2> screenChannelDPulse2{
    &levelChannelDPulse, ScreenId::ChannelDPulse2};
AppScreen<PresenterChannelUart, ViewChannelUart> screenChannelUart{&levelChannelUart,
                                                                   ScreenId::ChannelUart};
AppScreen<PresenterChannelUart2, ViewChannelUart2> screenChannelUart2{&levelChannelUart,
                                                                      ScreenId::ChannelUart2};
AppScreen<PresenterChannelBitstream, ViewChannelBitstream> screenChannelBitstream{
    &levelChannelBitstream, ScreenId::ChannelBitstream};
AppScreen<PresenterChannelNumber, ViewChannelNumber> screenChannelNumber{&levelChannelNumber,
                                                                         ScreenId::ChannelNumber};
AppScreen<PresenterChannelPulseTrain, ViewChannelPulseTrain> screenChannelPulseTrain{
    &levelChannelPulseTrain, ScreenId::ChannelPulseTrain};
AppScreen<PresenterChannelPWM, ViewChannelPWM> screenChannelPWM{&levelChannelPWM,
                                                                ScreenId::ChannelPWM};
AppScreen<PresenterPulseDiagram, ViewPulseDiagram> screenPulseDiagram{&levelPulseDiagram,
                                                                      ScreenId::PulseDiagram};
AppScreen<PresenterDPMode, ViewDPMode> screendpmode{&levelDPMode, ScreenId::DPMode};

void AddParameters(Database& database) {
    database.add(&mainmenu, kMainMenuParameter, false, false);
    database.add(&helpstring, kHelpStringParameter, false, false);
}

ScreenMgr* InitializeScreens() {
    // This order makes the first screen of each set of two the one registered first.
    Screen* const catalogue[] = {
        &screenMain,          &screenChannel,           &screenChannelClock,
        &screenChannelPulse,  &screenChannelDPulse,     &screenChannelDPulse2,
        &screenChannelUart,   &screenChannelUart2,      &screenChannelBitstream,
        &screenChannelNumber, &screenChannelPulseTrain, &screenChannelPWM,
        &screenChannels,      &screenChannels2,         &screenPulseDiagram,
        &screendpmode,
    };
    for (Screen* screen : catalogue) {
        screenManager.addScreen(screen);
    }
    screenManager.open(&levelMain, 0, {});
    return &screenManager;
}

} // namespace INITGUI
