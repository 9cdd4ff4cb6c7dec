/*
 * Keeps 32 flags and 16 numbers in the RTC backup registers. The first access reads the registers
 * into two copies: the boot copy then stays as it was, while writes change the working copy and
 * send it back to the registers at once. A slot reads as valid only if the magic word is present
 * and its bit in a validity mask is set.
 */
#include "Scratchpad.h"

#include "main.h"

namespace {

constexpr uint32_t kMagic = 0x41784519;
constexpr int kRegisters = 20;
constexpr int kMagicWord = 0;
constexpr int kBitValidWord = 1;
constexpr int kBitValueWord = 2;
constexpr int kNumberValidWord = 3;
constexpr int kFirstNumberWord = 4;
constexpr int kBits = 32;
constexpr int kNumbers = 16;

// Words 0..19: the registers as read at the first access after reset (the boot copy);
// words 20..39: the working copy that writes change.
uint32_t RegisterCache[2 * kRegisters];
bool CacheValid = false;

uint32_t* copyOf(int copy) {
    // Any value other than kScratchpadBootCopy selects the working copy.
    return RegisterCache + (copy == kScratchpadBootCopy ? 0 : kRegisters);
}
uint32_t* working() { return copyOf(kScratchpadWorkingCopy); }

bool validIn(const uint32_t* words, int validWord, int n) {
    return words[kMagicWord] == kMagic && ((words[validWord] >> n) & 1U) != 0;
}

// The working copy, ready for a write.
uint32_t* workingForWrite() {
    FillCache();
    uint32_t* words = working();
    if (words[kMagicWord] != kMagic) {
        // A fresh backup domain holds no valid slot, whatever its masks happen to contain.
        words[kBitValidWord] = 0;
        words[kNumberValidWord] = 0;
    }
    return words;
}

} // namespace

void FillCache() {
    // Reading again would overwrite the boot copy with values written since the reset.
    if (CacheValid) {
        return;
    }
    for (int i = 0; i < kRegisters; ++i) {
        RegisterCache[i] = HAL_RTCEx_BKUPRead(&hrtc, static_cast<uint32_t>(i));
        RegisterCache[kRegisters + i] = RegisterCache[i];
    }
    CacheValid = true;
}

void FlushCache() {
    FillCache();
    uint32_t* words = working();
    // Marks the validity masks as meaningful for the next start; only the working copy gets the
    // magic word.
    words[kMagicWord] = kMagic;
    for (int i = 0; i < kRegisters; ++i) {
        // The backup registers are write-protected, so access is opened just around each write.
        HAL_PWR_EnableBkUpAccess();
        HAL_RTCEx_BKUPWrite(&hrtc, static_cast<uint32_t>(i), words[i]);
        HAL_PWR_DisableBkUpAccess();
    }
}

bool ScratchpadIsBitValid(int n) {
    FillCache();
    return n >= 0 && n < kBits && validIn(working(), kBitValidWord, n);
}

bool ScratchpadIsNumberValid(int n) {
    FillCache();
    return n >= 0 && n < kNumbers && validIn(working(), kNumberValidWord, n);
}

bool ScratchpadReadBit(int n, int copy) {
    if (!ScratchpadIsBitValid(n)) {
        return false;
    }
    return ((copyOf(copy)[kBitValueWord] >> n) & 1U) != 0;
}

int32_t ScratchpadReadNumber(int n, int copy) {
    if (!ScratchpadIsNumberValid(n)) {
        return 0;
    }
    // Numbers occupy words 4 to 19, so number 15 is the last register.
    return static_cast<int32_t>(copyOf(copy)[kFirstNumberWord + n]);
}

void ScratchpadWriteBit(int n, bool value) {
    if (n < 0 || n >= kBits) {
        return;
    }
    uint32_t* words = workingForWrite();
    // The unsigned 1U matters for n = 31, where a signed 1 would be shifted into its sign bit.
    words[kBitValidWord] |= 1U << n;
    if (value) {
        words[kBitValueWord] |= 1U << n;
    } else {
        words[kBitValueWord] &= ~(1U << n);
    }
    FlushCache();
}

void ScratchpadWriteNumber(int n, int32_t value) {
    if (n < 0 || n >= kNumbers) {
        return;
    }
    uint32_t* words = workingForWrite();
    words[kNumberValidWord] |= 1U << n;
    words[kFirstNumberWord + n] = static_cast<uint32_t>(value);
    FlushCache();
}
