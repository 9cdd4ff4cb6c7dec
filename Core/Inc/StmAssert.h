#pragma once

#include "FatalError.h"

// Checks internal invariants. A false condition is a programming error: it is traced with the
// function, line and text and ends in _Error_Handler(code). Outside input is never asserted.
class StmAssert {
public:
    static bool bEnable;
    static void Assert(bool condition, const char* function, int line, const char* text,
                       ERRH_NO code);
};
