// SCPI errors raised in the USB interrupt, signalled to the error queue by the main loop. The
// error queue and the status byte belong to the main loop; an interrupt handler that changed
// them could meet the main loop half-way through an update. One writer (the interrupt) and one
// reader (the main loop), without a lock, like the command queue.
#pragma once

#include "Error.h"

#include <atomic>
#include <cstdint>

class DeferredErrors {
public:
    // Writer. The text must be a literal. A repeat of the newest error not yet signalled is
    // dropped, as the error queue would drop it; when full, the error is lost.
    void post(Error::errnumber number, const char* text);
    // Reader: signals every posted error, oldest first.
    void signalAll();

private:
    struct Entry {
        Error::errnumber number = Error::NoError;
        const char* text = nullptr;
    };
    static constexpr uint32_t kSlots = 8;

    std::atomic<uint32_t> m_head{0};
    std::atomic<uint32_t> m_tail{0};
    Entry m_entries[kSlots];
};
