// Values that survive resets, in the RTC backup registers behind a cache: 32 bit slots and 16
// signed 32-bit number slots, each with a valid mark. A slot never written reads false or 0.
#pragma once

#include <cstdint>

namespace ScratchpadBit {
constexpr int TraceFlush = 0;
constexpr int StartupFlag = 3;
constexpr int StartSerialInterface = 5;
} // namespace ScratchpadBit

namespace ScratchpadNumber {
constexpr int TraceLevel = 0;
constexpr int RestartCount = 1;
constexpr int FatalCode = 2;
} // namespace ScratchpadNumber

// copy 0: the value as it was when the device started; copy 1: the current value.
constexpr int kScratchpadBootCopy = 0;
constexpr int kScratchpadWorkingCopy = 1;

void FillCache();
void FlushCache();
bool ScratchpadIsBitValid(int n);
bool ScratchpadIsNumberValid(int n);
bool ScratchpadReadBit(int n, int copy);
int32_t ScratchpadReadNumber(int n, int copy);
void ScratchpadWriteBit(int n, bool value);
void ScratchpadWriteNumber(int n, int32_t value);
