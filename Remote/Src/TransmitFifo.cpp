#include "TransmitFifo.h"

#include "ScpiStatus.h"
#include "StmAssert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char kMessageAvailableBit = 4;

// FIFOs that hold a reply. The status byte's message-available bit is shared by all channels: it
// stays set while any of them still holds one.
unsigned s_filled = 0;

} // namespace

void TransmitFifo::Push(const unsigned char* data, unsigned long len) {
    StmAssert::Assert(GetNumEmptyBytes() >= len, "TransmitFifo::Push", __LINE__, "Fifo overrun",
                      m_overrunCode);
    if (len == 0) {
        return;
    }
    if (m_end == 0) {
        ++s_filled;
        ScpiStatus::Stb.SetBit(kMessageAvailableBit, true);
        m_end = m_headerSize;
    }
    std::memcpy(m_buf + m_end, data, len);
    m_end += static_cast<uint32_t>(len);
}

unsigned char* TransmitFifo::pop(unsigned long size) {
    StmAssert::Assert(unsentBytes() >= size, "TransmitFifo::pop", __LINE__, "Fifo underrun",
                      FatalCode::FifoUnderrunPop);
    unsigned char* bytes = m_buf + m_sent;
    m_sent += static_cast<uint32_t>(size);
    if (m_sent == m_end) {
        Reset();
    }
    return bytes;
}

uint32_t TransmitFifo::unsentBytes() const {
    StmAssert::Assert(m_end >= m_sent, "TransmitFifo::unsentBytes", __LINE__, "Fifo underrun",
                      FatalCode::FifoUnderrunUnsent);
    return m_end - m_sent;
}

uint32_t TransmitFifo::GetNumEmptyBytes() const {
    return kBufferSize - std::max(m_end, m_headerSize);
}

void TransmitFifo::Reset() {
    if (m_end != 0 && --s_filled == 0) {
        ScpiStatus::Stb.ClearBit(kMessageAvailableBit);
    }
    m_end = 0;
    m_sent = 0;
    m_continues = false;
}
