#include "Trace.h"

#include "Clock.h"
#include "CriticalSection.h"
#include "Scratchpad.h"
#include "main.h"
#include "platform_hooks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kLineSize = 1024;
constexpr size_t kQueueSlots = 64;
constexpr size_t kSlotSize = 10;
constexpr uint32_t kConsoleTimeoutMs = 100;
// Lines wait here while the USART3 transmit interrupt sends them: about 180 ms of the console's
// wire time at 115 200 baud.
constexpr size_t kRingSize = 2048;
// A flush waits this long for the piece the interrupt is sending to leave.
constexpr double kFlushTimeoutMs = 250.0;
constexpr size_t kDroppedMarkerSize = 40;
constexpr double kMaxDeltaMs = 9999.999;
constexpr const char* kErrorColor = "\33[1;31m";
constexpr const char* kWarningColor = "\33[36m";
constexpr const char* kColorOff = "\33[0m";

uint8_t Level = TraceLevel::Info;
bool ColorsEnabled = true;
bool QueueEnabled = false;
bool FlushQueueEnabled = true;
uint64_t tStart = 0;
uint64_t tLast = 0;

// One line buffer for the main loop and one for interrupt handlers: interrupts do not nest, so
// a trace from a handler never overwrites a line the main loop is composing or sending.
char buffers[2][kLineSize];

char MsgQueue[kQueueSlots][kSlotSize];
size_t MsgWriteIdx = 0;
size_t MsgReadIdx = 0;
bool bMessageQueueFull = false;

// The console ring: lines from the main loop and from handlers, whole and in order. tail..head
// waits (head == tail: empty); inFlight bytes from tail on are with the UART, which reads them
// from here until its completion interrupt. Touched with interrupts masked.
char Ring[kRingSize];
size_t RingHead = 0;
size_t RingTail = 0;
size_t RingInFlight = 0;
bool RingFlushing = false;
int DroppedLines = 0;

char* lineBuffer() { return buffers[__get_IPSR() != 0 ? 1 : 0]; }

size_t ringUsed() { return (RingHead + kRingSize - RingTail) % kRingSize; }

// One byte stays free so that a full ring is not taken for an empty one.
size_t ringFree() { return kRingSize - 1 - ringUsed(); }

void ringPut(const char* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        Ring[RingHead] = text[i];
        RingHead = (RingHead + 1) % kRingSize;
    }
}

// Starts the transmit interrupt on the waiting bytes up to the ring's end, if it is idle.
void ringSend() {
    if (RingInFlight != 0 || RingFlushing || RingHead == RingTail) {
        return;
    }
    const size_t piece = RingHead > RingTail ? RingHead - RingTail : kRingSize - RingTail;
    if (HAL_UART_Transmit_IT(&huart3, reinterpret_cast<const uint8_t*>(Ring + RingTail),
                             static_cast<uint16_t>(piece)) == HAL_OK) {
        RingInFlight = piece;
    }
}

// A line goes in whole or not at all; after lines were dropped, a marker that says how many
// goes first, once there is room for it and the line.
void ringEnqueue(const char* text, size_t length) {
    char marker[kDroppedMarkerSize];
    size_t markerLength = 0;
    if (DroppedLines > 0) {
        const int n =
            std::snprintf(marker, sizeof marker, "%d trace lines dropped\r\n", DroppedLines);
        markerLength = static_cast<size_t>(std::max(n, 0));
    }
    if (markerLength + length > ringFree()) {
        ++DroppedLines;
        return;
    }
    ringPut(marker, markerLength);
    ringPut(text, length);
    DroppedLines = 0;
    ringSend();
}

void transmit(const char* text, size_t length) {
    if (length > 0) {
        // A console error loses the line; nothing else can be done about it.
        (void)HAL_UART_Transmit(&huart3, reinterpret_cast<const uint8_t*>(text),
                                static_cast<uint16_t>(length), kConsoleTimeoutMs);
    }
}

void enqueue(const char* text) {
    // Adding kQueueSlots first keeps the unsigned difference from wrapping: write index 2 and read
    // index 60 give (2 + 64 - 60) % 64 = 6.
    size_t fill = (MsgWriteIdx + kQueueSlots - MsgReadIdx) % kQueueSlots;
    if (fill < kQueueSlots - 1 && !bMessageQueueFull) {
        // One slot stays empty, since equal indices mean an empty queue. The 63rd message takes
        // the last usable slot, and a notice replaces its text.
        if (fill == kQueueSlots - 2) {
            text = "Message queue full\r\n";
        }
        // A slot holds 9 characters: a longer text keeps what fits before its ending.
        char* slot = MsgQueue[MsgWriteIdx];
        size_t length = std::strlen(text);
        if (length > kSlotSize - 2) {
            const char* ending = ColorsEnabled ? "...\33[0m\r\n" : "...\r\n";
            size_t keep = kSlotSize - 1 - std::strlen(ending);
            std::memcpy(slot, text, keep);
            std::memcpy(slot + keep, ending, std::strlen(ending) + 1);
        } else {
            std::memcpy(slot, text, length + 1);
        }
        MsgWriteIdx = (MsgWriteIdx + 1) % kQueueSlots;
    }
    // fill was taken before the write, so the flag goes up at 62, together with the notice, and
    // later messages are dropped until a reader takes one.
    bMessageQueueFull = fill > kQueueSlots - 3;
}

void emit(const char* text, size_t length, bool direct) {
    if (direct) {
        TraceFlushConsole();
        transmit(text, length);
    } else if (QueueEnabled) {
        withInterruptsMasked([&] { enqueue(text); });
    } else {
        withInterruptsMasked([&] { ringEnqueue(text, length); });
    }
}

// Appends the formatted text at buffer[used], keeping reserve bytes free; the new length.
size_t appendFormatted(char* buffer, size_t used, size_t reserve, const char* format,
                       va_list args) {
    size_t room = kLineSize - reserve - used;
    // vsnprintf returns the length the whole text would have had, so the result is capped at what
    // was stored: with 1024 bytes of room, a text of 2000 characters counts as 1023.
    int n = std::vsnprintf(buffer + used, room, format, args);
    return n < 0 ? used : used + std::min(static_cast<size_t>(n), room - 1);
}

} // namespace

void TraceInit() {
    tStart = clockGetCurrentTime();
    tLast = tStart;
    if (ScratchpadIsBitValid(ScratchpadBit::TraceFlush)) {
        FlushQueueEnabled = ScratchpadReadBit(ScratchpadBit::TraceFlush, kScratchpadWorkingCopy);
    }
    if (ScratchpadIsNumberValid(ScratchpadNumber::TraceLevel)) {
        int32_t level = ScratchpadReadNumber(ScratchpadNumber::TraceLevel, kScratchpadWorkingCopy);
        Level = static_cast<uint8_t>(std::clamp<int32_t>(level, 0, TraceLevel::Debug));
    }
}

void TraceSetLevel(uint8_t level) {
    // The capped level is also stored in the scratchpad, where TraceInit looks for it.
    Level = std::min(level, TraceLevel::Debug);
    ScratchpadWriteNumber(ScratchpadNumber::TraceLevel, Level);
}

uint8_t TraceGetLevel() { return Level; }

void TraceEnableQueue(bool enabled) { QueueEnabled = enabled; }

void TraceEnableColors(bool enabled) { ColorsEnabled = enabled; }

void TraceTrace(uint8_t level, const char* format, ...) {
    PLATFORM_Traced(level);
    if (level > Level) {
        return;
    }
    if (tStart == 0) {
        TraceInit();
    }
    double sinceStart = 0;
    double sinceLast = 0;
    withInterruptsMasked([&] {
        const uint64_t now = clockGetCurrentTime();
        sinceStart = clockGetDifftimeMs(now, tStart);
        sinceLast = std::min(clockGetDifftimeMs(now, tLast), kMaxDeltaMs);
        tLast = now;
    });

    const char* prefix = "";
    const char* suffix = "";
    if (ColorsEnabled && level == TraceLevel::Error) {
        prefix = kErrorColor;
        suffix = kColorOff;
    } else if (ColorsEnabled && level == TraceLevel::Warning) {
        prefix = kWarningColor;
        suffix = kColorOff;
    }

    char* buffer = lineBuffer();
    int head =
        std::snprintf(buffer, kLineSize, "%9.2f ms (%8.2f ms)  %s", sinceStart, sinceLast, prefix);
    size_t ending = std::strlen(suffix) + 2;
    va_list args;
    va_start(args, format);
    size_t length = appendFormatted(buffer, static_cast<size_t>(head), ending, format, args);
    va_end(args);
    length +=
        static_cast<size_t>(std::snprintf(buffer + length, kLineSize - length, "%s\r\n", suffix));
    emit(buffer, length, false);
}

void TraceRaw(uint8_t level, bool direct, const char* format, ...) {
    PLATFORM_Traced(level);
    if (level > Level) {
        return;
    }
    char* buffer = lineBuffer();
    va_list args;
    va_start(args, format);
    size_t length = appendFormatted(buffer, 0, 0, format, args);
    va_end(args);
    emit(buffer, length, direct);
}

const char* TraceGetMessageFromQueue() {
    return withInterruptsMasked([]() -> const char* {
        if (MsgReadIdx == MsgWriteIdx) {
            return nullptr;
        }
        const char* message = MsgQueue[MsgReadIdx];
        MsgReadIdx = (MsgReadIdx + 1) % kQueueSlots;
        bMessageQueueFull = false;
        return message;
    });
}

void TraceFlushMessageQueue() {
    if (!FlushQueueEnabled) {
        return;
    }
    while (const char* message = TraceGetMessageFromQueue()) {
        TraceFlushConsole();
        transmit(message, std::strlen(message));
    }
}

void TraceConsoleTransmitted() {
    withInterruptsMasked([] {
        RingTail = (RingTail + RingInFlight) % kRingSize;
        RingInFlight = 0;
        ringSend();
    });
}

// With interrupts masked the transmit interrupt cannot run: the piece with the UART is waited
// for by serving the UART's interrupt here, the rest goes out by blocking writes.
void TraceFlushConsole() {
    withInterruptsMasked([] {
        if (RingHead == RingTail) {
            return;
        }
        RingFlushing = true;
        const uint64_t start = clockGetCurrentTime();
        while (RingInFlight != 0 &&
               clockGetDifftimeMs(clockGetCurrentTime(), start) < kFlushTimeoutMs) {
            HAL_UART_IRQHandler(&huart3);
        }
        if (RingInFlight == 0) {
            if (RingHead < RingTail) {
                transmit(Ring + RingTail, kRingSize - RingTail);
                RingTail = 0;
            }
            transmit(Ring + RingTail, RingHead - RingTail);
        }
        // A console that does not finish loses what waits; the next lines start afresh.
        RingHead = RingTail = 0;
        RingInFlight = 0;
        RingFlushing = false;
    });
}

extern "C" int __io_putchar(int ch) {
    TraceFlushConsole();
    uint8_t byte = static_cast<uint8_t>(ch);
    (void)HAL_UART_Transmit(&huart3, &byte, 1, 0xFFFF);
    return ch;
}
