/*
 * Runs USB transfers and bus operations on simulated time, one transaction at a time. Each entry
 * of m_urbs has a stage, a time from which it may run and an expiry; nextDeadline() derives the
 * next moment of interest from these, and onDeadline() ends expired entries and then runs at most
 * one transaction. A NAK parks an entry at kNever until the device's ready listener wakes it, and
 * m_busFreeAt keeps transactions from overlapping. The list has no lock and belongs to the CPU
 * thread; the endpoint table has a mutex because UsbHost uses it from calling threads.
 */
#include "UsbHostController.h"

#include <algorithm>
#include <bitset>

namespace sim {

namespace {

constexpr uint8_t kDirectionIn = 0x80;
constexpr Nanos kResetTime = 10 * kMillisecond;
constexpr uint16_t kDefaultMaxPacket = 64;

// Bus time of a transaction at 12 Mbit/s: the data and about 13 bytes of token, sync, CRC,
// handshake and inter-packet gaps (a 64-byte packet takes about 51 us).
Nanos transactionTime(size_t bytes) { return static_cast<Nanos>(bytes + 13) * 2000 / 3; }

} // namespace

// The device's listener and the Cpu both hold on to this object's address, so it must not move
// while they use it.
UsbHostController::UsbHostController(Cpu& cpu, UsbOtgFs& device) : m_cpu(cpu), m_device(device) {
    m_device.setReadyListener([this](uint8_t address) { onEndpointReady(address); });
    m_cpu.addDevice(this);
}

UsbHostController::Stage UsbHostController::firstStage(const UsbTransfer& transfer) {
    if (transfer.type == UsbTransferType::Control) {
        return Stage::Setup;
    }
    return (transfer.endpoint & kDirectionIn) ? Stage::DataIn : Stage::DataOut;
}

void UsbHostController::submit(UrbId id, UsbTransfer transfer, Completion done) {
    Urb urb;
    urb.id = id;
    urb.stage = firstStage(transfer);
    const Nanos now = m_cpu.now();
    // A time-out of 0 becomes kNever, so the entry does not expire.
    urb.expiry = transfer.timeout == 0 ? kNever : now + transfer.timeout;
    urb.transfer = std::move(transfer);
    urb.done = std::move(done);
    // Must follow the lines above: pollTime() reads the stage, type and endpoint from the entry.
    urb.readyAt = pollTime(urb, now);
    m_urbs.push_back(std::move(urb));
}

// An id that is not in the list has completed already, and nothing happens.
void UsbHostController::cancel(UrbId id) {
    auto it = std::find_if(m_urbs.begin(), m_urbs.end(), [id](const Urb& u) { return u.id == id; });
    if (it != m_urbs.end()) {
        finish(it, UsbStatus::Cancelled);
    }
}

// Bus operations share the list with transfers, so they obey the same expiry, suspend and bus-busy
// rules. Their transfer member keeps its defaults and is not sent.
void UsbHostController::addOperation(Stage stage, Nanos readyAt, Nanos expiry, Completion done) {
    Urb urb;
    urb.stage = stage;
    urb.readyAt = readyAt;
    urb.expiry = expiry;
    urb.done = std::move(done);
    m_urbs.push_back(std::move(urb));
}

void UsbHostController::waitForConnection(Nanos timeout, Completion done) {
    // Ready at once, so a device that is already connected is noticed without waiting for the
    // listener.
    addOperation(Stage::Connect, m_cpu.now(), m_cpu.now() + timeout, std::move(done));
}

void UsbHostController::resetBus(Completion done) {
    addOperation(Stage::Reset, m_cpu.now(), kNever, std::move(done));
}

void UsbHostController::wait(Nanos duration, Completion done) {
    addOperation(Stage::Wait, m_cpu.now() + duration, kNever, std::move(done));
}

void UsbHostController::suspend(bool on) {
    // While set, no entry runs, bus operations included, but expiries still count.
    m_suspended = on;
    if (on) {
        m_device.busSuspend();
    } else {
        m_device.busResume();
    }
}

void UsbHostController::setEndpoints(const std::vector<UsbEndpointInfo>& endpoints) {
    std::lock_guard<std::mutex> lock(m_endpointMutex);
    m_endpoints.clear();
    for (const UsbEndpointInfo& info : endpoints) {
        // When an address occurs twice, for example in two alternate settings, the later entry
        // wins.
        m_endpoints[info.address] = info;
    }
}

std::optional<UsbEndpointInfo> UsbHostController::endpoint(uint8_t address) const {
    std::lock_guard<std::mutex> lock(m_endpointMutex);
    auto it = m_endpoints.find(address);
    if (it == m_endpoints.end()) {
        return std::nullopt;
    }
    return it->second;
}

uint16_t UsbHostController::maxPacket(uint8_t address) const {
    std::optional<UsbEndpointInfo> info = endpoint(address);
    return info ? info->maxPacket : kDefaultMaxPacket;
}

uint8_t UsbHostController::interval(uint8_t address) const {
    std::optional<UsbEndpointInfo> info = endpoint(address);
    // An interval of 0 or an unknown endpoint counts as 1 ms; pollTime() divides by the result.
    return info && info->interval > 0 ? info->interval : 1;
}

// Endpoint address, with direction bit, that the current stage talks to. It selects the packet
// size and tells onEndpointReady() which parked entries to wake. A control transfer changes
// between 0x00 and 0x80 as its stages advance.
uint8_t UsbHostController::stageEndpoint(const Urb& urb) const {
    switch (urb.stage) {
    case Stage::Setup:
    case Stage::StatusOut:
        return 0x00;
    case Stage::StatusIn:
        return kDirectionIn;
    case Stage::DataOut:
    case Stage::DataIn:
        if (urb.transfer.type == UsbTransferType::Control) {
            return urb.stage == Stage::DataIn ? kDirectionIn : 0x00;
        }
        return urb.transfer.endpoint;
    case Stage::Connect:
    case Stage::Reset:
    case Stage::Wait:
        break;
    }
    return UsbOtgFs::kAnyEndpoint;
}

// Interrupt endpoints are polled at the start of every interval-th frame.
Nanos UsbHostController::pollTime(const Urb& urb, Nanos now) const {
    if (urb.transfer.type != UsbTransferType::Interrupt || isBusOperation(urb.stage)) {
        return now;
    }
    const Nanos period = interval(urb.transfer.endpoint) * kMillisecond;
    // Rounds up to a multiple of the period: with 10 ms, a time of 23 ms gives 30 ms, while
    // exactly 30 ms stays 30 ms.
    return (now + period - 1) / period * period;
}

void UsbHostController::onEndpointReady(uint8_t address) {
    const Nanos now = m_cpu.now();
    for (Urb& urb : m_urbs) {
        // Only parked entries are woken. Otherwise an event for any endpoint would cut a Wait
        // short, or bring an interrupt poll forward.
        if (urb.readyAt != kNever) {
            continue;
        }
        // A Connect entry wakes on any event and tests the pull-up again, parking itself once more
        // if there is still none.
        if (address == UsbOtgFs::kAnyEndpoint || address == stageEndpoint(urb) ||
            urb.stage == Stage::Connect) {
            urb.readyAt = pollTime(urb, now);
        }
    }
}

// Transfers to one endpoint run one after the other, in the order of their submission; a
// transfer waits while an earlier one to the same endpoint is pending.
template <typename Urbs, typename Visit>
void UsbHostController::forEachHead(Urbs& urbs, Visit visit) {
    std::bitset<256> busy;
    for (auto it = urbs.begin(); it != urbs.end(); ++it) {
        const bool control = it->transfer.type == UsbTransferType::Control;
        // The key includes the direction bit, so 0x81 and 0x01 do not hold each other up. With two
        // transfers on 0x81 and one on 0x01, the first on 0x81 and the one on 0x01 are visited.
        // All control transfers share key 0.
        const uint8_t key = control ? 0x00 : it->transfer.endpoint;
        // Bus operations neither wait nor block; with their default endpoint 0, a pending Wait
        // would otherwise hold back control transfers.
        const bool transfer = !isBusOperation(it->stage);
        if (transfer && busy.test(key)) {
            continue;
        }
        if (transfer) {
            busy.set(key);
        }
        visit(it);
    }
}

Nanos UsbHostController::nextDeadline() const {
    Nanos next = kNever;
    for (const Urb& urb : m_urbs) {
        // Taken from all entries, as a transfer can expire while it still queues behind another.
        next = std::min(next, urb.expiry);
    }
    if (!m_suspended) {
        forEachHead(m_urbs, [&](auto it) {
            if (it->readyAt != kNever) {
                // Not before the bus is free: onDeadline() starts nothing until then, and an
                // earlier time would be asked for again and again.
                next = std::min(next, std::max(it->readyAt, m_busFreeAt));
            }
        });
    }
    return next;
}

// Picks the head that has been ready longest; on a tie the older entry stays. As an acknowledged
// entry becomes ready anew at the time of its transaction, a long transfer lets other endpoints
// take turns.
std::list<UsbHostController::Urb>::iterator UsbHostController::readyUrb(Nanos now) {
    auto best = m_urbs.end();
    forEachHead(m_urbs, [&](auto it) {
        if (it->readyAt <= now && (best == m_urbs.end() || it->readyAt < best->readyAt)) {
            best = it;
        }
    });
    return best;
}

void UsbHostController::onDeadline(Nanos) {
    const Nanos now = m_cpu.now();
    for (auto it = m_urbs.begin(); it != m_urbs.end();) {
        // Fetched first, because finish() erases the entry.
        auto next = std::next(it);
        if (it->expiry <= now) {
            finish(it, UsbStatus::Timeout);
        }
        it = next;
    }
    // Tested after the expiry loop, so that transfers time out even on a suspended or busy bus.
    if (m_suspended || now < m_busFreeAt) {
        return;
    }
    auto it = readyUrb(now);
    if (it == m_urbs.end()) {
        return;
    }
    if (std::optional<UsbStatus> status = runTransaction(*it, now)) {
        finish(it, *status);
    }
}

// One transaction of urb; the transfer's status once it is complete.
std::optional<UsbStatus> UsbHostController::runTransaction(Urb& urb, Nanos now) {
    const uint8_t address = m_address;
    UsbHandshake handshake = UsbHandshake::Ack;
    size_t busBytes = 0;
    bool finished = false;
    switch (urb.stage) {
    case Stage::Connect:
        if (m_device.pulledUp()) {
            return UsbStatus::Ok;
        }
        // No polling: the entry sleeps until the listener reports an event or its expiry passes.
        urb.readyAt = kNever;
        return std::nullopt;
    case Stage::Reset:
        m_device.busReset();
        m_address = 0;
        // The operation completes now, but the bus stays occupied for the reset time, which delays
        // whatever is submitted next.
        m_busFreeAt = now + kResetTime;
        return UsbStatus::Ok;
    case Stage::Wait:
        return UsbStatus::Ok;
    case Stage::Setup:
        handshake = m_device.setup(address, urb.transfer.setup.bytes());
        busBytes = 8;
        if (handshake == UsbHandshake::Ack) {
            const UsbSetup& setup = urb.transfer.setup;
            // Without a data stage the status stage is IN. An OUT request that announces a length
            // but has no data also goes there directly.
            if (setup.wLength == 0 || (!setup.isIn() && urb.transfer.data.empty())) {
                urb.stage = Stage::StatusIn;
            } else {
                urb.stage = setup.isIn() ? Stage::DataIn : Stage::DataOut;
            }
        }
        break;
    case Stage::DataOut:
        handshake = runOut(urb, finished, busBytes);
        break;
    case Stage::DataIn:
        handshake = runIn(urb, finished, busBytes);
        break;
    case Stage::StatusOut:
        handshake = m_device.out(address, 0, nullptr, 0);
        finished = true;
        break;
    case Stage::StatusIn: {
        std::vector<uint8_t> packet;
        handshake = m_device.in(address, 0, packet);
        // Counts only with an ACK: after a NAK the stage is unchanged and the status transaction
        // is repeated.
        finished = true;
        break;
    }
    }
    // Charged whatever the answer. A setup packet takes (8 + 13) * 2000 / 3 = 14000 ns.
    m_busFreeAt = now + transactionTime(busBytes);

    const bool control = urb.transfer.type == UsbTransferType::Control;
    switch (handshake) {
    case UsbHandshake::Ack:
        // The end of a control transfer's data stage is not the end of the transfer: the status
        // stage follows in the opposite direction, so finished is cleared.
        if (finished && control && urb.stage == Stage::DataOut) {
            urb.stage = Stage::StatusIn;
            finished = false;
        } else if (finished && control && urb.stage == Stage::DataIn) {
            urb.stage = Stage::StatusOut;
            finished = false;
        }
        urb.readyAt = pollTime(urb, now);
        if (!finished) {
            return std::nullopt;
        }
        // For a control transfer, an overflow in the data stage is reported here only after the
        // status stage has been acknowledged.
        return urb.overflow ? UsbStatus::Overflow : UsbStatus::Ok;
    case UsbHandshake::Nak:
        if (urb.transfer.singlePacket) {
            return UsbStatus::Nak;
        }
        // Parked until onEndpointReady() names this endpoint; only the expiry can end it
        // meanwhile, apart from a cancel.
        urb.readyAt = kNever;
        return std::nullopt;
    case UsbHandshake::Stall:
        return UsbStatus::Stall;
    case UsbHandshake::NoAnswer:
        break;
    }
    // No answer ends the transfer without a retry. A connected device at the address used here
    // gives Timeout, anything else NoDevice.
    const bool present = m_device.pulledUp() && m_device.address() == address;
    return present ? UsbStatus::Timeout : UsbStatus::NoDevice;
}

UsbHandshake UsbHostController::runOut(Urb& urb, bool& finished, size_t& busBytes) {
    const std::vector<uint8_t>& data = urb.transfer.data;
    const uint8_t endpoint = stageEndpoint(urb);
    const size_t maxPacketSize = maxPacket(endpoint);
    const size_t chunk =
        urb.transfer.singlePacket ? data.size() : std::min(maxPacketSize, data.size() - urb.offset);
    busBytes = chunk;
    UsbHandshake handshake =
        m_device.out(m_address, endpoint & 0x0FU, data.data() + urb.offset, chunk);
    if (handshake != UsbHandshake::Ack) {
        return handshake;
    }
    // Advanced only after an ACK, so a retry after NAK sends the same bytes again.
    urb.offset += chunk;
    urb.result.transferred = urb.offset;
    urb.result.packets.push_back(chunk);
    const bool control = urb.transfer.type == UsbTransferType::Control;
    const bool wholePackets = data.size() % maxPacketSize == 0;
    // A closing zero-length packet marks the end where the packet sizes cannot. A control transfer
    // needs it when it sends less than wLength announced: 64 bytes of an announced 100 look
    // unfinished after one full packet.
    const bool closingPacket = control ? wholePackets && data.size() < urb.transfer.setup.wLength
                                       : wholePackets && urb.transfer.zeroLengthPacket;
    // With 64-byte packets, 130 bytes go as 64, 64, 2. 128 bytes end after 64, 64, or go on to a
    // chunk of 0 if a closing packet is due. Empty data is sent as one zero-length packet in
    // either case.
    finished = urb.transfer.singlePacket ||
               (urb.offset == data.size() && (chunk < maxPacketSize || !closingPacket));
    return handshake;
}

UsbHandshake UsbHostController::runIn(Urb& urb, bool& finished, size_t& busBytes) {
    const uint8_t endpoint = stageEndpoint(urb);
    const size_t maxPacketSize = maxPacket(endpoint);
    const bool control = urb.transfer.type == UsbTransferType::Control;
    size_t limit = control ? urb.transfer.setup.wLength : urb.transfer.length;
    if (limit == 0 && urb.transfer.type == UsbTransferType::Interrupt) {
        limit = maxPacketSize;
    }
    std::vector<uint8_t> packet;
    UsbHandshake handshake = m_device.in(m_address, endpoint & 0x0FU, packet);
    busBytes = packet.size();
    if (handshake != UsbHandshake::Ack) {
        return handshake;
    }
    std::vector<uint8_t>& data = urb.result.data;
    // Cannot wrap below zero: the transfer is finished as soon as the data reaches the limit.
    const size_t room = limit - data.size();
    const size_t taken = std::min(room, packet.size());
    data.insert(data.end(), packet.begin(), packet.begin() + static_cast<std::ptrdiff_t>(taken));
    urb.result.transferred = data.size();
    // Records the size on the bus, while transferred counts the bytes kept. With a limit of 10, a
    // 64-byte packet gives 64 here, 10 bytes of data and an overflow.
    urb.result.packets.push_back(packet.size());
    urb.overflow = packet.size() > room;
    // A reply of 18 bytes in 8-byte packets arrives as 8, 8, 2 and ends on the short packet. A
    // limit of 128 with 64-byte packets ends after two full ones, without asking for a zero-length
    // packet.
    finished = packet.size() > room || packet.size() < maxPacketSize || data.size() >= limit ||
               urb.transfer.type == UsbTransferType::Interrupt || urb.transfer.singlePacket;
    return handshake;
}

// Result and callback are moved out and the entry erased before the callback runs, so the callback
// sees a list without this transfer. The iterator is invalid afterwards.
void UsbHostController::finish(std::list<Urb>::iterator it, UsbStatus status) {
    UsbResult result = std::move(it->result);
    result.status = status;
    Completion done = std::move(it->done);
    m_urbs.erase(it);
    if (done) {
        done(result);
    }
}

} // namespace sim
