/*
 * Owns the global screens of the user interface, the sets they belong to, the screen manager and
 * the two parameters behind the main menu and the help text. Each screen ties a presenter and a
 * view to a set and a screen id. AddParameters hands the parameters to the database, and
 * InitializeScreens registers the screens and opens the main one. The main screen reads the menu
 * parameter through its presenter, so AddParameters has to run before the menu is used.
 */
#include "InitGui.h"

#include "ChannelModeScreens.h"
#include "ChannelOverview.h"
#include "ChannelScreen.h"
#include "ClockScreen.h"
#include "Database.h"
#include "DoubleListEdit.h"
#include "EnumSelect.h"
#include "FullScreens.h"
#include "MainScreen.h"
#include "Message.h"
#include "MessageScreens.h"
#include "NumberEditPresenter.h"
#include "NumberEditView.h"
#include "PulseDiagram.h"
#include "ScreenIds.h"
#include "SystemScreens.h"
#include "TextEdit.h"
#include "TriggerScreen.h"

#include <iterator>

namespace INITGUI {

namespace {

// The first field of an entry is the screen to open. It becomes the value of the menu parameter,
// and PresenterMain::setup casts that value straight to tScreenId. A new menu item therefore needs
// an entry here and a screen with the same id in the catalogue of InitializeScreens.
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

// The count comes from the array, ten entries at present, so the table can grow without a second
// number to keep in step. MainMenu is defined before mainmenu because the parameter takes its
// address, and objects in one source file are constructed in the order of their definitions.
const Mnemonic MainMenu(kMainMenu, static_cast<unsigned>(std::size(kMainMenu)));
// No entry is a mnemonic of the table: the default is -1, no choice yet.
MnemonicParameter mainmenu({1}, &MainMenu, "");
StringParameter helpstring({kHelpStrings}, "\"'", '"', nullptr, "");

// One manager serves the whole interface. InitializeScreens fills it and returns its address, so
// the caller must not delete it.
ScreenMgr screenManager;

// The sets are defined ahead of the screens because each screen receives the address of its set
// while it is being constructed. Moving a set below its screen would hand out an object whose
// constructor has not run yet. There are 29 sets for 32 screens, since three sets hold two screens
// each.
Screenset levelMain, levelSaveRecall, levelUsb, levelAbout, levelScreen, levelClock, levelTrigger,
    levelChannel, levelChannels, levelChannelClock, levelChannelPulse, levelChannelDPulse,
    levelChannelUart, levelChannelBitstream, levelChannelNumber, levelChannelPulseTrain,
    levelChannelPWM, levelPulseDiagram, levelWaveformInfo, levelDPMode, texteditlevel,
    binaryeditlevel, doubleeditlevel, doublelisteditlevel, integereditlevel, enumselectlevel,
    messagelevel, levelMainMenu, screensaverlevel;

// The editor screens are shared: callers name the parameter to edit in the call arguments, so one
// text editor or one message screen serves many parameters.
AppScreen<TextEditPresenter, TextEditView> textEditScreen{&texteditlevel, EditorScreen::TextEdit};
AppScreen<BinaryEditPresenter, BinaryEditView> binaryEditScreen{&binaryeditlevel,
                                                                EditorScreen::BinaryEdit};
AppScreen<DoubleEditPresenter, DoubleEditView> doubleEditScreen{&doubleeditlevel,
                                                                EditorScreen::DoubleEdit};
AppScreen<DoubleListEditPresenter, DoubleListEditView> doubleListEditScreen{
    &doublelisteditlevel, EditorScreen::DoubleListEdit};
NumberEditScreen<long> integerEditScreen{&integereditlevel, EditorScreen::IntegerEdit};
AppScreen<EnumSelectPresenter, EnumSelectView> enumSelectScreen{&enumselectlevel,
                                                                EditorScreen::EnumSelect};
AppScreen<MessagePresenter, MessageView> messageScreen{&messagelevel, EditorScreen::Message};
AppScreen<PresenterAbout, ViewAbout> aboutScreen{&levelAbout, ScreenId::About};
AppScreen<ScreensaverPresenter, ScreensaverView> screensaverScreen{&screensaverlevel,
                                                                   ScreenId::Screensaver};
AppScreen<PresenterSaveRecall, ViewSaveRecall> screenSaveRecall{&levelSaveRecall,
                                                                ScreenId::SaveRecall};
AppScreen<PresenterUsb, ViewUsb> screenUsb{&levelUsb, ScreenId::Usb};
AppScreen<PresenterScreen, ViewScreen> screenScreen{&levelScreen, ScreenId::ScreenSettings};
AppScreen<MainMenuPresenter, MainMenuView> mainMenuScreen{&levelMainMenu, EditorScreen::MainMenu};
AppScreen<PresenterMain, ViewMain> screenMain{&levelMain, ScreenId::Main};
AppScreen<PresenterClock, ViewClock> screenClock{&levelClock, ScreenId::Clock};
AppScreen<PresenterTrigger, ViewTrigger> screenTrigger{&levelTrigger, ScreenId::Trigger};
AppScreen<PresenterChannel, ViewChannel> screenChannel{&levelChannel, ScreenId::Channel};
AppScreen<PresenterChannels, ViewChannels> screenChannels{&levelChannels, ScreenId::Channels};
// Shares levelChannels with screenChannels, as the second double pulse and UART screens share the
// set of their first. Which of the two comes first in its set depends on the registration order in
// InitializeScreens and not on the order of these definitions.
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
AppScreen<PresenterWaveformInfo, ViewWaveformInfo> screenWaveformInfo{&levelWaveformInfo,
                                                                      ScreenId::WaveformInfo};
AppScreen<PresenterDPMode, ViewDPMode> screendpmode{&levelDPMode, ScreenId::DPMode};

// The database receives the addresses of globals, which stay valid until the program ends. The ids
// used here are the ones the main screen passes to DbUtil and to the menu screen.
void AddParameters(Database& database) {
    database.add(&mainmenu, kMainMenuParameter, false, false);
    database.add(&helpstring, kHelpStringParameter, false, false);
}

// Each call adds the whole catalogue to the same global manager and opens the main set again, so
// call it once at start-up.
ScreenMgr* InitializeScreens() {
    // This order makes the first screen of each set of two the one registered first.
    Screen* const catalogue[] = {
        &textEditScreen,
        &binaryEditScreen,
        &doubleEditScreen,
        &doubleListEditScreen,
        &integerEditScreen,
        &enumSelectScreen,
        &messageScreen,
        &aboutScreen,
        &screensaverScreen,
        &screenSaveRecall,
        &screenUsb,
        &screenScreen,
        &mainMenuScreen,
        &screenMain,
        &screenClock,
        &screenTrigger,
        &screenChannel,
        &screenChannelClock,
        &screenChannelPulse,
        &screenChannelDPulse,
        &screenChannelDPulse2,
        &screenChannelUart,
        &screenChannelUart2,
        &screenChannelBitstream,
        &screenChannelNumber,
        &screenChannelPulseTrain,
        &screenChannelPWM,
        &screenChannels,
        &screenChannels2,
        &screenPulseDiagram,
        &screenWaveformInfo,
        &screendpmode,
    };
    // Defining a screen above is not enough: one that is left out of the catalogue is not handed
    // to the manager here.
    for (Screen* screen : catalogue) {
        screenManager.addScreen(screen);
    }
    // Opening comes last, when all screens are registered, so navigation from the main screen can
    // find its targets. The value 0 marks a plain start; it differs from the value with which
    // PresenterMain::setup recognises a return from the menu.
    screenManager.open(&levelMain, 0, {});
    return &screenManager;
}

} // namespace INITGUI
