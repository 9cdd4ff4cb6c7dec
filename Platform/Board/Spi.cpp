#include "Spi.h"

#include "Heap.h"

#include <algorithm>

namespace sim {

namespace {
constexpr uint64_t kBitsPerByte = 8;
} // namespace

Spi::Spi(Cpu& cpu, const Rcc& rcc, IRQn_Type dmaIrq) : m_cpu(cpu), m_rcc(rcc), m_dmaIrq(dmaIrq) {}

bool Spi::canShift() const { return m_enabled && m_rcc.clockEnabled(SIM_CLK_SPI2); }

uint32_t Spi::clockHz() const { return m_rcc.pclk1Hz() / m_prescaler; }

Nanos Spi::busTime(uint64_t count) const { return count * kBitsPerByte * kSecond / clockHz(); }

Nanos Spi::outAt(const Transfer& transfer, size_t bytes) {
    return transfer.start + bytes * kBitsPerByte * kSecond / transfer.hz;
}

// The bytes k whose time outAt(k) has come: floor(k * 8 s / hz) <= elapsed.
size_t Spi::bytesOutWithin(const Transfer& transfer, Nanos elapsed) {
    // Inverts the rounding of outAt exactly. At 21 MHz the first byte is out at 380 ns: elapsed
    // 380 gives 1, elapsed 379 gives 0.
    return static_cast<size_t>(((elapsed + 1) * transfer.hz - 1) / (kBitsPerByte * kSecond));
}

Nanos Spi::enqueue(const Transfer& transfer) {
    BoardScope board; // the bus's queue, not the firmware's memory
    Transfer queued = transfer;
    queued.start = std::max(m_busyUntil, m_cpu.now());
    queued.hz = clockHz();
    m_busyUntil = outAt(queued, queued.count);
    m_queue.push_back(queued);
    return m_busyUntil;
}

Nanos Spi::send(const uint8_t* data, size_t count, bool dma) {
    const bool moves = canShift() && (!dma || m_rcc.clockEnabled(SIM_CLK_DMA1));
    // Lost or empty transfers are never queued, so they raise no DMA completion either.
    if (!moves || count == 0) {
        return m_cpu.now();
    }
    return enqueue(Transfer{data, count, 0, 0, 0, dma, 0});
}

void Spi::writeData(uint8_t byte) {
    if (!canShift()) {
        return;
    }
    if (transmitEmpty()) {
        enqueue(Transfer{nullptr, 1, 0, 0, 0, false, byte});
        return;
    }
    // A write into a full transmit buffer overwrites the byte waiting there.
    Transfer& waiting = m_queue.back();
    // Only a byte from the data register can be replaced; if a buffer transfer is last in the
    // queue, the new byte is dropped.
    if (waiting.data == nullptr && waiting.delivered == 0) {
        waiting.byte = byte;
    }
}

uint8_t Spi::readData() {
    // Delivers first, so that a byte already out cannot set the flag again after this read has
    // cleared it.
    catchUp();
    m_received = false;
    return 0xFF; // nothing drives the bus's input line
}

size_t Spi::pending() {
    catchUp();
    size_t bytes = 0;
    for (const Transfer& transfer : m_queue) {
        bytes += transfer.count - transfer.delivered;
    }
    return bytes;
}

// The byte in the shift register leaves the transmit buffer empty; a second one fills it.
bool Spi::transmitEmpty() { return canShift() && pending() <= 1; }

bool Spi::receiveNotEmpty() {
    catchUp();
    return m_received;
}

bool Spi::busy() { return pending() > 0; }

// Does not catch up, so a transfer counts as running until a delivery retires it.
bool Spi::dmaRunning() const {
    return std::any_of(m_queue.begin(), m_queue.end(),
                       [](const Transfer& transfer) { return transfer.dma; });
}

bool Spi::takeDmaComplete() {
    const bool complete = m_dmaComplete;
    m_dmaComplete = false;
    return complete;
}

void Spi::stopDma() {
    catchUp();
    auto dma = [](const Transfer& transfer) { return transfer.dma; };
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), dma), m_queue.end());
    m_dmaComplete = false;
    restartQueue();
}

void Spi::stallDma(bool stalled) {
    catchUp();
    m_dmaStalled = stalled;
    restartQueue();
}

// The transfers still queued start over from now, one after the other.
void Spi::restartQueue() {
    m_busyUntil = m_cpu.now();
    for (Transfer& transfer : m_queue) {
        const size_t left = transfer.count - transfer.delivered;
        transfer.data = transfer.data ? transfer.data + transfer.delivered : nullptr;
        transfer.count = left;
        transfer.delivered = 0;
        transfer.start = m_busyUntil;
        m_busyUntil = outAt(transfer, left);
    }
}

void Spi::catchUp() { deliverUpTo(m_cpu.now()); }

void Spi::deliverUpTo(Nanos time) {
    BoardScope board; // the device keeps what it receives
    while (!m_queue.empty()) {
        Transfer& transfer = m_queue.front();
        if (transfer.dma && m_dmaStalled) {
            return;
        }
        size_t out = transfer.count;
        if (outAt(transfer, out) > time) {
            out = time < transfer.start ? 0 : bytesOutWithin(transfer, time - transfer.start);
        }
        if (out > transfer.delivered) {
            const uint8_t* bytes = transfer.data ? transfer.data : &transfer.byte;
            if (m_device != nullptr) {
                m_device->receive(bytes + transfer.delivered, out - transfer.delivered);
            }
            m_bytesSent += out - transfer.delivered;
            transfer.delivered = out;
            m_received = true;
        }
        if (transfer.delivered < transfer.count) {
            return;
        }
        if (transfer.dma) {
            m_dmaComplete = true;
            m_cpu.setPending(m_dmaIrq);
        }
        m_queue.pop_front();
    }
}

Nanos Spi::nextDeadline() const {
    const bool stalled = !m_queue.empty() && m_queue.front().dma && m_dmaStalled;
    return m_queue.empty() || stalled ? kNever : outAt(m_queue.front(), m_queue.front().count);
}

void Spi::onDeadline(Nanos deadline) { deliverUpTo(deadline); }

} // namespace sim
