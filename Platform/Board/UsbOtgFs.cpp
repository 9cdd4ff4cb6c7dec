#include "UsbOtgFs.h"

#include <algorithm>

namespace sim {

namespace {

constexpr uint32_t kUsbClockHz = 48000000;
constexpr uint16_t kMinRxFifoWords = 16;
constexpr uint8_t kDirectionIn = 0x80;

// Words a packet takes in the receive FIFO: its data and one status word.
uint32_t rxWords(size_t bytes) { return static_cast<uint32_t>((bytes + 3) / 4 + 1); }

} // namespace

// Returns false so that a caller can report and leave in one statement. A later success does not
// clear the text.
bool UsbOtgFs::fail(std::string why) {
    m_configurationError = std::move(why);
    return false;
}

// All checks come before the first assignment, so a refused call changes nothing but the error
// text.
bool UsbOtgFs::init(const PCD_InitTypeDef& init) {
    if (!m_rcc.clockEnabled(SIM_CLK_USB_OTG_FS)) {
        return fail("USB OTG FS clock not enabled");
    }
    if (m_rcc.pllQHz() != kUsbClockHz) {
        return fail("USB clock is not 48 MHz");
    }
    if (init.dev_endpoints < 1 || init.dev_endpoints > kEndpoints) {
        return fail("the OTG FS core has 1 to 6 device endpoints");
    }
    if (init.speed != PCD_SPEED_FULL || init.phy_itface != PCD_PHY_EMBEDDED) {
        return fail("the OTG FS core runs at full speed on its embedded PHY");
    }
    if (init.dma_enable != 0) {
        return fail("the OTG FS core has no DMA");
    }
    if (init.Sof_enable != 0) {
        return fail("start-of-frame interrupts are not modelled");
    }
    m_devEndpoints = init.dev_endpoints;
    // With both FIFO sizes at zero, openEndpoint() refuses every endpoint until the firmware has
    // sized the FIFOs again.
    m_rxFifoWords = 0;
    m_txFifoWords.fill(0);
    m_in.fill(Endpoint{});
    m_out.fill(Endpoint{});
    m_rxFifo.clear();
    m_rxFifoWordsUsed = 0;
    m_inComplete = 0;
    m_address = 0;
    m_pendingAddress.reset();
    m_pullUp = false;
    m_initialised = true;
    return true;
}

void UsbOtgFs::deinit() {
    // Goes through setPullUp() so that the listener hears of the disconnection.
    setPullUp(false);
    m_interrupts = false;
    m_initialised = false;
}

uint32_t UsbOtgFs::fifoWordsInUse() const {
    uint32_t words = m_rxFifoWords;
    for (uint16_t tx : m_txFifoWords) {
        words += tx;
    }
    return words;
}

bool UsbOtgFs::setRxFifo(uint16_t words) {
    if (!m_initialised) {
        return fail("FIFO set-up before the core is initialised");
    }
    if (words < kMinRxFifoWords) {
        return fail("receive FIFO smaller than 16 words");
    }
    // The new size is stored first so that the sum counts it in place of the old one, and is put
    // back if the total is too large. Sizes of 128 + 64 + 128 words just fit in 320; one word more
    // is refused.
    const uint16_t before = m_rxFifoWords;
    m_rxFifoWords = words;
    if (fifoWordsInUse() > PCD_FIFO_RAM_WORDS) {
        m_rxFifoWords = before;
        return fail("FIFOs exceed the 320 words of FIFO RAM");
    }
    return true;
}

bool UsbOtgFs::setTxFifo(uint8_t fifo, uint16_t words) {
    if (!m_initialised) {
        return fail("FIFO set-up before the core is initialised");
    }
    if (fifo >= m_devEndpoints) {
        return fail("transmit FIFO of an endpoint the core does not have");
    }
    if (words < PCD_MIN_TX_FIFO_WORDS) {
        return fail("transmit FIFO smaller than 16 words");
    }
    const uint16_t before = m_txFifoWords[fifo];
    m_txFifoWords[fifo] = words;
    if (fifoWordsInUse() > PCD_FIFO_RAM_WORDS) {
        m_txFifoWords[fifo] = before;
        return fail("FIFOs exceed the 320 words of FIFO RAM");
    }
    return true;
}

bool UsbOtgFs::eventsPending() const {
    return m_resetEvent || m_suspendEvent || m_resumeEvent || !m_rxFifo.empty() ||
           m_inComplete != 0;
}

// Events are recorded even while interrupts are off, so switching them on raises the interrupt at
// once for whatever has gathered.
void UsbOtgFs::enableInterrupts(bool on) {
    m_interrupts = on;
    endOfInterrupt();
}

void UsbOtgFs::endOfInterrupt() {
    if (eventsPending()) {
        raise();
    }
}

void UsbOtgFs::setPullUp(bool on) {
    if (m_pullUp != on) {
        m_pullUp = on;
        notifyReady(kAnyEndpoint);
    }
}

// Only noted here: the device must still answer at its old address until the status stage is over,
// and in() makes the switch.
void UsbOtgFs::setAddress(uint8_t address) { m_pendingAddress = address & 0x7FU; }

// Bit 7 selects the direction and the low four bits the number: 0x81 is m_in[1], 0x01 is m_out[1].
// init() keeps m_devEndpoints within the array size, so the check also bounds the index; before
// the first init() it is 0 and every lookup gives null.
UsbOtgFs::Endpoint* UsbOtgFs::endpointAt(uint8_t address) {
    const uint8_t number = address & 0x0FU;
    if (number >= m_devEndpoints) {
        return nullptr;
    }
    return (address & kDirectionIn) ? &m_in[number] : &m_out[number];
}

const UsbOtgFs::Endpoint* UsbOtgFs::endpointAt(uint8_t address) const {
    return const_cast<UsbOtgFs*>(this)->endpointAt(address);
}

bool UsbOtgFs::openEndpoint(uint8_t address, uint16_t maxPacket, uint8_t type) {
    Endpoint* ep = m_initialised ? endpointAt(address) : nullptr;
    if (ep == nullptr) {
        return fail("endpoint beyond the core's device endpoints");
    }
    if (maxPacket == 0 || maxPacket > kMaxPacket) {
        return fail("full-speed packets are 1 to 64 bytes");
    }
    // FIFO sizes are in words of four bytes: 16 words hold exactly one 64-byte packet.
    if ((address & kDirectionIn) && m_txFifoWords[address & 0x0FU] * 4U < maxPacket) {
        return fail("transmit FIFO cannot hold one packet of its endpoint");
    }
    // The status word counts too: 64 bytes need 16 + 1 = 17 words, so a 16-word receive FIFO
    // passes setRxFifo() but is refused here.
    if (!(address & kDirectionIn) && m_rxFifoWords < rxWords(maxPacket)) {
        return fail("receive FIFO cannot hold one packet of the endpoint");
    }
    *ep = Endpoint{};
    ep->open = true;
    ep->maxPacket = maxPacket;
    ep->type = type;
    return true;
}

void UsbOtgFs::closeEndpoint(uint8_t address) {
    if (Endpoint* ep = endpointAt(address)) {
        *ep = Endpoint{};
    }
}

// Starts a receive of length bytes, which may span several packets. The listener is called last,
// when the endpoint is fully set up for a transaction.
bool UsbOtgFs::armOut(uint8_t number, uint32_t length) {
    Endpoint* ep = endpointAt(number & 0x0FU);
    if (ep == nullptr || !ep->open) {
        return fail("receive on an endpoint that is not open");
    }
    ep->armed = true;
    ep->length = length;
    ep->moved = 0;
    notifyReady(number & 0x0FU);
    return true;
}

bool UsbOtgFs::armIn(uint8_t number, const uint8_t* data, uint32_t length) {
    Endpoint* ep = endpointAt(static_cast<uint8_t>(kDirectionIn | (number & 0x0FU)));
    if (ep == nullptr || !ep->open) {
        return fail("transmit on an endpoint that is not open");
    }
    ep->armed = true;
    // Only the pointer is kept, so the buffer must stay valid and unchanged until the transfer has
    // finished.
    ep->data = data;
    ep->length = length;
    ep->moved = 0;
    notifyReady(static_cast<uint8_t>(kDirectionIn | (number & 0x0FU)));
    return true;
}

void UsbOtgFs::setStall(uint8_t address, bool on) {
    Endpoint* ep = endpointAt(address);
    if (ep == nullptr) {
        return;
    }
    // Either way the host's next try of a NAKed transaction gets another answer: the STALL, or
    // the endpoint's data.
    ep->stall = on;
    notifyReady(address);
}

bool UsbOtgFs::stalled(uint8_t address) const {
    const Endpoint* ep = endpointAt(address);
    return ep != nullptr && ep->stall;
}

// Stops the transfer in progress without reporting it as finished. For an OUT endpoint its queued
// data packets go as well, while setup packets and those of other endpoints keep their order.
void UsbOtgFs::flush(uint8_t address) {
    Endpoint* ep = endpointAt(address);
    if (ep == nullptr) {
        return;
    }
    ep->armed = false;
    if (!(address & kDirectionIn)) {
        const uint8_t number = address & 0x0FU;
        auto dropped = std::remove_if(m_rxFifo.begin(), m_rxFifo.end(), [number](const RxEntry& e) {
            return !e.setup && e.endpoint == number;
        });
        m_rxFifo.erase(dropped, m_rxFifo.end());
        // The fill level is counted afresh from the packets that remain, as it must match the
        // queue for rxFifoHasRoom() to be right.
        m_rxFifoWordsUsed = 0;
        for (const RxEntry& entry : m_rxFifo) {
            m_rxFifoWordsUsed += rxWords(entry.bytes.size());
        }
    }
}

std::optional<UsbOtgFs::RxEntry> UsbOtgFs::popRx() {
    if (m_rxFifo.empty()) {
        return std::nullopt;
    }
    RxEntry entry = std::move(m_rxFifo.front());
    m_rxFifo.pop_front();
    m_rxFifoWordsUsed -= rxWords(entry.bytes.size());
    // The space is shared, so any OUT endpoint that was refused for lack of room may now succeed.
    notifyReady(kAnyEndpoint);
    return entry;
}

uint32_t UsbOtgFs::takeInComplete() {
    uint32_t bits = m_inComplete;
    m_inComplete = 0;
    return bits;
}

// Without interrupts enabled the event just stays recorded; enableInterrupts() picks it up later.
void UsbOtgFs::raise() {
    if (m_interrupts) {
        m_cpu.setPending(OTG_FS_IRQn);
    }
}

void UsbOtgFs::notifyReady(uint8_t address) {
    if (m_readyListener) {
        m_readyListener(address);
    }
}

bool UsbOtgFs::answers(uint8_t address) const {
    return m_initialised && m_pullUp && address == m_address;
}

// An empty packet still takes one word for its status, and an 8-byte setup packet takes three.
bool UsbOtgFs::rxFifoHasRoom(size_t bytes) const {
    return m_rxFifoWordsUsed + rxWords(bytes) <= m_rxFifoWords;
}

void UsbOtgFs::pushRx(RxEntry entry) {
    m_rxFifoWordsUsed += rxWords(entry.bytes.size());
    m_rxFifo.push_back(std::move(entry));
    raise();
}

void UsbOtgFs::busReset() {
    m_address = 0;
    m_pendingAddress.reset();
    for (int n = 0; n < kEndpoints; ++n) {
        // The control endpoint stays enabled; the others are deactivated until opened again.
        const bool keep = n == 0 && m_in[0].open;
        // Read before the entries are blanked below; the IN side's size then serves both
        // directions of endpoint 0.
        const uint16_t mps = m_in[0].maxPacket;
        m_in[n] = Endpoint{};
        m_out[n] = Endpoint{};
        if (keep) {
            m_in[0].open = m_out[0].open = true;
            m_in[0].maxPacket = m_out[0].maxPacket = mps;
        }
    }
    m_rxFifo.clear();
    m_rxFifoWordsUsed = 0;
    m_inComplete = 0;
    m_suspendEvent = false;
    m_resetEvent = true;
    raise();
}

void UsbOtgFs::busSuspend() {
    m_suspendEvent = true;
    raise();
}

void UsbOtgFs::busResume() {
    m_resumeEvent = true;
    raise();
}

UsbHandshake UsbOtgFs::setup(uint8_t address, const std::array<uint8_t, 8>& packet) {
    // A setup packet is never answered with NAK: without room in the FIFO the host gets no answer
    // at all.
    if (!answers(address) || !m_out[0].open || !rxFifoHasRoom(packet.size())) {
        return UsbHandshake::NoAnswer;
    }
    // A setup packet always gets through: it ends a stall of the control endpoint and whatever
    // control transfer was still in progress.
    m_in[0].stall = m_out[0].stall = false;
    m_in[0].armed = m_out[0].armed = false;
    // Bit 0 is endpoint 0: a finished IN transfer not yet reported belongs to the abandoned
    // control transfer, and the handler must not take it for part of the new one.
    m_inComplete &= ~1U;
    RxEntry entry;
    entry.setup = true;
    entry.bytes.assign(packet.begin(), packet.end());
    pushRx(std::move(entry));
    return UsbHandshake::Ack;
}

UsbHandshake UsbOtgFs::out(uint8_t address, uint8_t number, const uint8_t* data, size_t size) {
    Endpoint* ep = answers(address) ? endpointAt(number & 0x0FU) : nullptr;
    if (ep == nullptr || !ep->open || size > ep->maxPacket) {
        return UsbHandshake::NoAnswer;
    }
    if (ep->stall) {
        return UsbHandshake::Stall;
    }
    // Nothing has been changed at this point, so the host can send the same packet again later.
    if (!ep->armed || !rxFifoHasRoom(size)) {
        return UsbHandshake::Nak;
    }
    ep->moved += static_cast<uint32_t>(size);
    RxEntry entry;
    entry.endpoint = number & 0x0FU;
    entry.bytes.assign(data, data + size);
    // A short packet or the full byte count ends the transfer. With 100 bytes armed and 64-byte
    // packets, 64 bytes leave it armed and the next 36 end it; with 128 armed, the second full
    // packet ends it by count.
    entry.completesTransfer = size < ep->maxPacket || ep->moved >= ep->length;
    if (entry.completesTransfer) {
        ep->armed = false;
    }
    pushRx(std::move(entry));
    return UsbHandshake::Ack;
}

UsbHandshake UsbOtgFs::in(uint8_t address, uint8_t number, std::vector<uint8_t>& packet) {
    Endpoint* ep = answers(address)
                       ? endpointAt(static_cast<uint8_t>(kDirectionIn | (number & 0x0FU)))
                       : nullptr;
    if (ep == nullptr || !ep->open) {
        return UsbHandshake::NoAnswer;
    }
    if (ep->stall) {
        return UsbHandshake::Stall;
    }
    if (!ep->armed) {
        return UsbHandshake::Nak;
    }
    // The last packet carries the rest: 130 bytes leave as 64, 64 and 2. A length of 0 gives one
    // empty packet, which finishes the transfer at once.
    const uint32_t size = std::min<uint32_t>(ep->maxPacket, ep->length - ep->moved);
    // Without a buffer the packet is filled with zeros of the right length.
    if (ep->data != nullptr) {
        packet.assign(ep->data + ep->moved, ep->data + ep->moved + size);
    } else {
        packet.assign(size, 0);
    }
    ep->moved += size;
    // The interrupt comes once for the whole transfer, not for each packet. A length that is a
    // multiple of the packet size gets no empty packet at its end.
    if (ep->moved >= ep->length) {
        ep->armed = false;
        m_inComplete |= 1U << (number & 0x0FU);
        // The new address takes effect once the status stage of SET_ADDRESS has left.
        if ((number & 0x0FU) == 0 && size == 0 && m_pendingAddress) {
            m_address = *m_pendingAddress;
            m_pendingAddress.reset();
        }
        raise();
    }
    return UsbHandshake::Ack;
}

} // namespace sim
