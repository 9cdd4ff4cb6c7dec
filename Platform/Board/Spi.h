#pragma once

#include "Cpu.h"
#include "Rcc.h"

#include <cstddef>
#include <cstdint>
#include <deque>

namespace sim {

// A device on an SPI bus: takes the bytes the master clocks out, in order, once the last bit of
// each is out. What the device makes of them depends on its select and control lines.
class SpiDevice {
public:
    virtual ~SpiDevice() = default;
    virtual void receive(const uint8_t* data, size_t size) = 0;
};

// SPI2 as a transmitting master with 8-bit frames, and its transmit DMA stream (DMA1 stream 4).
//
// Bytes shift out at the bus clock (APB1 over the prescaler, eight clocks a byte), one transfer
// after the other. Nothing moves while the peripheral's clock is gated off or it is disabled: the
// bytes are lost. A DMA transfer reads its bytes from memory as they go out (a buffer changed
// under a running transfer changes what the device gets) and does not run without the DMA
// controller's clock; its end sets the stream's transfer-complete flag and raises the stream's
// interrupt. Deliveries are lazy: catchUp() hands the device every byte that is out by now, and
// the board calls it before any line the device watches changes.
class Spi : public TimedDevice {
public:
    Spi(Cpu& cpu, const Rcc& rcc, IRQn_Type dmaIrq);

    void attach(SpiDevice* device) { m_device = device; }

    void setPrescaler(uint32_t divisor) { m_prescaler = divisor; }
    void enable() { m_enabled = true; }
    bool enabled() const { return m_enabled; }
    // Whether bytes written now would go out: clock on and peripheral enabled.
    bool canShift() const;
    uint32_t clockHz() const;
    // Bus time of count bytes at the current clock.
    Nanos busTime(uint64_t count) const;

    // Queues count bytes from data, which must stay valid until they are out; the time the last
    // one is out. A DMA transfer ends in the stream's flag and interrupt.
    Nanos send(const uint8_t* data, size_t count, bool dma);

    // The data and status registers. A byte written while the transmit buffer is full takes the
    // place of the one waiting there, as on the chip.
    void writeData(uint8_t byte);
    uint8_t readData();
    bool transmitEmpty();
    bool receiveNotEmpty();
    bool busy();

    bool dmaRunning() const;
    // The stream's transfer-complete flag, cleared by taking it.
    bool takeDmaComplete();
    // Disables the stream: the bytes already out stay delivered, the rest of each DMA transfer
    // is never read, and no completion follows. The stream has stopped when this returns.
    void stopDma();
    // Test hook: while stalled, a DMA transfer takes no bytes from memory (a stream starved by a
    // bus master of higher priority); releasing it lets the transfers go on from now.
    void stallDma(bool stalled);

    void catchUp();

    // Bytes that went out on the bus since power-on, and the bus time they took.
    uint64_t bytesSent() const { return m_bytesSent; }
    Nanos busTimeSpent() const { return busTime(m_bytesSent); }

    Nanos nextDeadline() const override;
    void onDeadline(Nanos deadline) override;

private:
    struct Transfer {
        const uint8_t* data; // nullptr: the single byte written to the data register
        size_t count;
        size_t delivered;
        Nanos start;
        uint32_t hz;
        bool dma;
        uint8_t byte;
    };

    static Nanos outAt(const Transfer& transfer, size_t bytes);
    static size_t bytesOutWithin(const Transfer& transfer, Nanos elapsed);
    Nanos enqueue(const Transfer& transfer);
    size_t pending();
    void deliverUpTo(Nanos time);
    void restartQueue();

    Cpu& m_cpu;
    const Rcc& m_rcc;
    const IRQn_Type m_dmaIrq;
    SpiDevice* m_device = nullptr;
    uint32_t m_prescaler = 2;
    bool m_enabled = false;
    std::deque<Transfer> m_queue;
    Nanos m_busyUntil = 0;
    bool m_received = false;
    bool m_dmaComplete = false;
    bool m_dmaStalled = false;
    uint64_t m_bytesSent = 0;
};

} // namespace sim
