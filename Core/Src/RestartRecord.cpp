#include "RestartRecord.h"

#include "Scratchpad.h"
#include "Trace.h"
#include "WatchdogTimer.h"

namespace {
RestartRecord s_restart;
} // namespace

const RestartRecord& bookkeepRestart() {
    RestartRecord& record = s_restart;
    record.count = ScratchpadReadNumber(ScratchpadNumber::RestartCount, kScratchpadWorkingCopy);
    record.watchdogReset = WatchdogTimer::GetResetFlag();
    record.startupFlag = ScratchpadReadBit(ScratchpadBit::StartupFlag, kScratchpadWorkingCopy);
    ScratchpadWriteBit(ScratchpadBit::StartupFlag, false);
    record.serialInterfaceRequested =
        ScratchpadReadBit(ScratchpadBit::StartSerialInterface, kScratchpadWorkingCopy);
    ScratchpadWriteBit(ScratchpadBit::StartSerialInterface, false);

    if (record.watchdogReset && !record.startupFlag) {
        ++record.count;
        ScratchpadWriteNumber(ScratchpadNumber::RestartCount, record.count);
    }
    TraceRaw(TraceLevel::Startup, true, "Restart: %2d,   ", static_cast<int>(record.count));
    record.fatalCode = ScratchpadReadNumber(ScratchpadNumber::FatalCode, kScratchpadWorkingCopy);
    if (record.fatalCode != 0) {
        TraceRaw(TraceLevel::Startup, true, ",   \33[1;31mError: 0x%04x\33[0m",
                 static_cast<unsigned>(record.fatalCode));
    }
    TraceRaw(TraceLevel::Startup, true, "\r\n\n");
    ScratchpadWriteNumber(ScratchpadNumber::FatalCode, 0);

    if (record.watchdogReset) {
        TraceTrace(TraceLevel::Error, "Watchdog reset");
        WatchdogTimer::ClearResetFlag();
    }
    return record;
}

const RestartRecord& lastRestart() { return s_restart; }
