#include "FatalError.h"

#include "Scratchpad.h"
#include "Trace.h"
#include "main.h"

void _Error_Handler(ERRH_NO code) {
    TraceTrace(TraceLevel::Error, "Error_Handler (0x%04x)", code);
    TraceFlushMessageQueue();
    TraceFlushConsole();
    ScratchpadWriteNumber(ScratchpadNumber::FatalCode, code);
    // Interrupts keep running; the watchdog ends the halt.
    for (;;) {
        __WFI();
    }
}

void Error_Handler() {
    __disable_irq();
    for (;;) {
        __WFI();
    }
}
