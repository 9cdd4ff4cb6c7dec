// The trace log on the debug console (USART3): time-stamped, level-filtered, coloured lines.
#pragma once

#include <cstdint>

namespace TraceLevel {
constexpr uint8_t Startup = 2;
constexpr uint8_t Error = 3;
constexpr uint8_t Warning = 4;
constexpr uint8_t Info = 5;
constexpr uint8_t Debug = 6;
} // namespace TraceLevel

// Starts the time stamps and takes the level and the flush flag from the scratchpad.
void TraceInit();
// Sets the level (at most Debug) and keeps it in the scratchpad across resets.
void TraceSetLevel(uint8_t level);
uint8_t TraceGetLevel();
// Lines go to a ring that the USART3 transmit interrupt sends, from the main loop and from
// handlers alike, whole and in order; a caller never waits for the console. When the ring is
// full a line is dropped, and the next line that fits follows a marker line
// "<n> trace lines dropped".
//
// "<ms since start> ms (<ms since last line> ms)  <text>\r\n", if level passes the filter.
// Messages longer than the 1024-byte line buffer are cut; the line end is always written.
void TraceTrace(uint8_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The formatted text as it is; direct bypasses the message queue and the ring: it flushes them
// and writes with the caller waiting (start-up's lines).
void TraceRaw(uint8_t level, bool direct, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The oldest queued message, removed from the queue; nullptr when there is none.
const char* TraceGetMessageFromQueue();
// Writes and removes every queued message, unless flushing is disabled.
void TraceFlushMessageQueue();
// Writes what waits in the ring, with the caller waiting, from any context: before a reset or
// a halt (assertions, fatal errors) nothing may stay behind.
void TraceFlushConsole();
// The USART3 transmit interrupt's completion: the next waiting piece goes out.
void TraceConsoleTransmitted();
// Queued output: off unless a caller turns it on (nothing in the firmware does).
void TraceEnableQueue(bool enabled);
void TraceEnableColors(bool enabled);

extern "C" int __io_putchar(int ch);
