#include "MainLoop.h"

#include "BusyTimer.h"
#include "Clock.h"
#include "Error.h"
#include "ErrorButton.h"
#include "FatalError.h"
#include "Led.h"
#include "RemoteService.h"
#include "Restart.h"
#include "ScreenMgr.h"
#include "SntpTime.h"
#include "Trace.h"
#include "WatchdogTimer.h"
#include "main.h"
#include "platform_hooks.h"

namespace {
constexpr uint64_t kLedStepMs = 8;
constexpr double kBusyPeriodSeconds = 0.1;
ScreenMgr* s_screenManager = nullptr;
} // namespace

void setScreenManager(ScreenMgr* manager) { s_screenManager = manager; }

void pulseLED() {
    static uint16_t col = 1;
    static int8_t inc = +1;
    static uint64_t lastStep = 0;

    uint64_t now = HAL_GetTick();
    if (now - lastStep < kLedStepMs) {
        return;
    }
    lastStep = now;
    uint16_t sum = static_cast<uint16_t>(col + inc);
    if (sum > 255) {
        col = 255;
        inc = -1;
    } else if (sum == 0) {
        col = 1;
        inc = +1;
    } else {
        col = sum;
    }
    uint8_t level = static_cast<uint8_t>(col);
    LED::SetColor(level, level, level);
}

void monitorErrorQueue() {
    static bool errorstateTm1 = false;
    bool state = Error::Count() != 0;
    if (state != errorstateTm1) {
        ErrorButton::setErrorState(state);
    }
    errorstateTm1 = state;
}

void mainLoopPass(Commands& commands) {
    if (!PLATFORM_StackGuardIntact()) {
        _Error_Handler(FatalCode::StackOverflow);
    }
    clockUpdate();
    TraceFlushMessageQueue();
    SNTPTIME::serviceAlarms();
    pulseLED();
    checkRestartButton();
    WatchdogTimer::Refresh();
    serviceRemoteCommands(commands);
    serviceRemoteTransmit();
    if (s_screenManager != nullptr) {
        s_screenManager->start();
    }
    monitorErrorQueue();
    BUSYTIMER::init(kBusyPeriodSeconds);
    PLATFORM_EndOfMainLoopPass();
}

void runMainLoop(Commands& commands) {
    for (;;) {
        mainLoopPass(commands);
    }
}
