// Fatal errors: the code is kept in the scratchpad, the device halts and the watchdog restarts
// it; the next start shows the code.
#pragma once

#include <cstdint>

using ERRH_NO = uint8_t;

namespace FatalCode {
constexpr ERRH_NO WatchdogInit = 5;
constexpr ERRH_NO FifoOverrun = 6;
constexpr ERRH_NO UsbtmcFifoOverrun = 7;
constexpr ERRH_NO FifoUnderrunPop = 8;
constexpr ERRH_NO FifoUnderrunUnsent = 9;
constexpr ERRH_NO BulkHeaderMsgId = 10;
constexpr ERRH_NO TimerTest = 11;
constexpr ERRH_NO LedInit = 12;
constexpr ERRH_NO LedStart = 13; // + channel index 0..2
constexpr ERRH_NO LedStop = 16;  // + channel index 0..2
constexpr ERRH_NO LedColor = 19; // + channel index 0..2
// Authoring faults of the parameter model and the command tree, found at start-up.
constexpr ERRH_NO ParameterModel = 26;
constexpr ERRH_NO CommandTree = 27;
// Drawing-context guards nested deeper than their stacks, or unbalanced.
constexpr ERRH_NO GuiGuardDepth = 28;
// A view registered more widgets than its touch monitor holds.
constexpr ERRH_NO GuiWidgets = 29;
// The main stack grew past the guard below it, into the heap.
constexpr ERRH_NO StackOverflow = 30;
} // namespace FatalCode

// Traces the code, records it in scratchpad number 2 and halts until the watchdog resets.
[[noreturn]] void _Error_Handler(ERRH_NO code);
// Board bring-up failures: interrupts off, halt.
[[noreturn]] void Error_Handler();
