#include "StmAssert.h"

#include "Trace.h"

bool StmAssert::bEnable = true;

void StmAssert::Assert(bool condition, const char* function, int line, const char* text,
                       ERRH_NO code) {
    if (bEnable && !condition) {
        TraceTrace(TraceLevel::Error, "Assert: %s (%d): %s", function, line, text);
        TraceFlushMessageQueue();
        TraceFlushConsole();
        _Error_Handler(code);
    }
}
