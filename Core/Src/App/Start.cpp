#include "Start.h"
#include "CommandTableBindings.h"

#include "AppDatabase.h"
#include "BusyTimer.h"
#include "Clock.h"
#include "DeviceIdentity.h"
#include "Eeprom.h"
#include "Error.h"
#include "ErrorButton.h"
#include "FPGA.h"
#include "InitGui.h"
#include "Lcd.h"
#include "MainLoop.h"
#include "ParseTable.h"
#include "RemoteInterfaces.h"
#include "RestartRecord.h"
#include "RlePicture.h"
#include "ScpiStatus.h"
#include "Scratchpad.h"
#include "SignalGeneration.h"
#include "StmAssert.h"
#include "Touchscreen.h"
#include "Trace.h"
#include "Usb.h"
#include "WatchdogTimer.h"
#include "main.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kSplashMs = 5000;

// Two empty lines, five lines of art, three lines of spaces.
constexpr const char* kBanner = "\n"
                                "\n"
                                "      _  __    _\n"
                                "     | |/ /___| |_   _____\n"
                                "     | ' // _ \\ \\ \\ / / _ \\\n"
                                "     | . \\  __/ |\\ V / (_) |\n"
                                "     |_|\\_\\___|_| \\_/ \\___/\n"
                                "                              \n"
                                "                              \n"
                                "                              \n";

// The banner with every line end written as "\r\n".
void printBanner() {
    const char* line = kBanner;
    while (const char* end = std::strchr(line, '\n')) {
        TraceRaw(TraceLevel::Startup, true, "%.*s\r\n", static_cast<int>(end - line), line);
        line = end + 1;
    }
}

void printIdentification() {
    char serial[7];
    GetSerialNo(serial);
    char name[16];
    std::snprintf(name, sizeof name, "%s-%s", getDeviceName(), serial);
    TraceRaw(TraceLevel::Startup, true, "%s, ", name);
    TraceRaw(TraceLevel::Startup, true, "FW-Version: %s,   \r\n", getFWVersion());
}

// The time base must agree with the tick: a time base 1 % or more fast fails.
void testTimer() {
    const int64_t expected = clockSecondsToTimerClocks(0.1);
    uint64_t before = clockGetCurrentTime();
    HAL_Delay(100);
    int64_t measured = clockDeltaClock(clockGetCurrentTime(), before);
    double deviation = static_cast<double>(measured - expected) / static_cast<double>(expected);
    StmAssert::Assert(deviation < 0.01, "testTimer", 94, "Timer test FAILED", FatalCode::TimerTest);
    TraceTrace(TraceLevel::Startup, "Timer test passed");
}

void waitForSplash(uint32_t splashStart) {
    while (HAL_GetTick() - splashStart < kSplashMs) {
        HAL_Delay(100);
    }
}

} // namespace

Commands& startDatabase() {
    static AppDatabase database;
    publishDatabase(&database);
    Commands& commands = initCommandTable(&database);
    ParseTable::infodebuglevel.setValue(TraceLevel::Info, 0);
    INITGUI::AddParameters(database);
    database.initialize();
    // Settings saved and found damaged are worth a client's notice; nothing saved is not.
    const Error::Info recalled = database.recall();
    if (recalled.m_errnumber == Error::CorruptMedia) {
        Error::Signal(recalled);
    }
    return commands;
}

// The start-up sequence. Subsystems join it at their place in this order: trace log; banner
// and restart bookkeeping; timer test; watchdog; touch screen and splash; FPGA link; signal
// generation; EEPROM check; database, command table and recall; USB device; remote channels;
// the rest of the splash time; screens; generation on; main loop.
void Start() {
    TraceInit();
    BUSYTIMER::setIndicator(ErrorButton::setBusyState);
    // No USB traffic before the channels exist.
    Usb::DisableIRQ();
    printBanner();
    printIdentification();
    const RestartRecord& restart = bookkeepRestart();
    ScpiStatus::Device.SetBit(3, restart.startupFlag);
    ScpiStatus::Device.SetBit(2, restart.watchdogReset);
    testTimer();
    WatchdogTimer::Init();
    Touchscreen::init();
    const uint32_t splashStart = HAL_GetTick();
    LCD_DrawRleImage(0, 0, RlePicture.width, RlePicture.height, RlePicture);
    if (!FPGA::init()) {
        Error::Signal(Error::Info(Error::CommunicationError, "FPGA not responding"));
    }
    SignalGeneration::initialize();
    EEPROM::reportConnection();
    Commands& commands = startDatabase();
    startRemoteInterfaces(lastRestart().serialInterfaceRequested);
    // One rising and one falling edge: Device event bit 6 tells a host that the device started.
    ScpiStatus::Device.SetBit(6, true);
    ScpiStatus::Device.ClearBit(6);
    waitForSplash(splashStart);
    setScreenManager(INITGUI::InitializeScreens());
    // Switching the output on generates the first pattern.
    ParseTable::sourstate.setValue(1, 0);
    SignalGeneration::setBusyCheckCallback(checkBusy);
    runMainLoop(commands);
}
