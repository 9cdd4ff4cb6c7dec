// The reply buffer of a remote channel. Linear, not a ring: a reply is written from the start of
// the empty buffer, taken for sending front to back, and the buffer is reset when all of it has
// been taken. While it holds a reply, bit 4 of the status byte (message available) is set.
// Written and read only by the main loop.
#pragma once

#include "FatalError.h"

#include <cstdint>

class TransmitFifo {
public:
    static constexpr uint32_t kBufferSize = 4000;

    TransmitFifo() : TransmitFifo(0, FatalCode::FifoOverrun) {}
    virtual ~TransmitFifo() = default;
    TransmitFifo(const TransmitFifo&) = delete;
    TransmitFifo& operator=(const TransmitFifo&) = delete;

    // Appends len bytes; the caller has checked GetNumEmptyBytes() (fatal assertion
    // "Fifo overrun" otherwise).
    virtual void Push(const unsigned char* data, unsigned long len);
    // The next size unsent bytes, marked sent (fatal assertion "Fifo underrun" when fewer are
    // unsent). The bytes stay in place until the next Push.
    unsigned char* pop(unsigned long size);
    uint32_t unsentBytes() const;
    // Bytes that one more Push can take.
    uint32_t GetNumEmptyBytes() const;
    // Bytes of reply the empty FIFO takes.
    uint32_t capacity() const { return kBufferSize - m_headerSize; }
    void Reset();

    // Whether the reply goes on beyond the bytes in the buffer (a reply sent in parts), so that
    // the last byte here does not end the response message.
    bool messageContinues() const { return m_continues; }
    void setMessageContinues(bool continues) { m_continues = continues; }

protected:
    // headerSize bytes in front of every reply are kept free for the transport's header.
    TransmitFifo(uint32_t headerSize, ERRH_NO overrunCode)
        : m_headerSize(headerSize), m_overrunCode(overrunCode) {}

    unsigned char m_buf[kBufferSize] = {};
    uint32_t m_end = 0;
    uint32_t m_sent = 0;

private:
    const uint32_t m_headerSize;
    const ERRH_NO m_overrunCode;
    bool m_continues = false;
};
