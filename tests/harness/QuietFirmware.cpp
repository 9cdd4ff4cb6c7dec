/*
 * Runs the firmware's own initialisers on a newly created simulated board. bringUpQuietFirmware()
 * comes first, as it creates the board that startQuietSignalGeneration() then works on.
 */
#include "QuietFirmware.h"

#include "Clock.h"
#include "FPGA.h"
#include "Led.h"
#include "SignalGeneration.h"
#include "Trace.h"
#include "WatchdogTimer.h"
#include "main.h"

sim::Board& bringUpQuietFirmware() {
    sim::BoardConfig config;
    config.clock = sim::ClockMode::Virtual;
    config.captureConsole = false;
    sim::Board& board = sim::Board::create(config);
    BoardInit();
    clockInit();
    LedInit();
    TraceInit();
    TraceSetLevel(TraceLevel::Error);
    return board;
}

void startQuietSignalGeneration() {
    WatchdogTimer::Init();
    FPGA::init();
    SignalGeneration::initialize();
}
