/*
 * Turns USB/IP commands from a byte stream into transfers on a port, and their results back into
 * reply bytes. consume() cuts the input into commands; a submit is either answered at once with a
 * status or recorded in m_pending under its seqnum until complete() takes it out. Replies gather
 * in m_replies, and the wake callback tells the connection to fetch them with takeReplies(). The
 * connection and the port's thread meet here, so the pending transfers, their byte count, the
 * replies and the closed flag are used under m_mutex.
 */
#include "UsbipSession.h"

namespace sim {

namespace {

using namespace usbip;

constexpr uint8_t kDirectionIn = 0x80;
constexpr uint32_t kMaxEndpoint = 15;
constexpr uint8_t kRequestSetAddress = 0x05;
constexpr uint8_t kTransferTypeMask = 0x03;
constexpr uint8_t kTypeBulk = 2;
constexpr uint8_t kTypeInterrupt = 3;

int32_t statusOf(UsbStatus status) {
    switch (status) {
    case UsbStatus::Ok:
        return 0;
    case UsbStatus::Stall:
        return -error::kPipe;
    case UsbStatus::Overflow:
        return -error::kOverflow;
    case UsbStatus::Cancelled:
        return -error::kConnectionReset;
    case UsbStatus::NoDevice:
        return -error::kNoDevice;
    case UsbStatus::Nak:
    case UsbStatus::Timeout:
        break;
    }
    // The device did not answer: a transaction error, as a host controller reports it.
    return -error::kProtocol;
}

// Byte 0 of the setup packet must be zero as well: a class or vendor request may use the same
// request number for something else and has to reach the device.
bool isSetAddress(const UrbCommand& command) {
    return command.endpoint == 0 && command.setup[0] == 0x00 &&
           command.setup[1] == kRequestSetAddress;
}

} // namespace

std::shared_ptr<UsbipSession> UsbipSession::create(UrbPort& port,
                                                   const std::vector<uint8_t>& configuration,
                                                   std::function<void()> wake) {
    // The constructor is private, which std::make_shared could not call. Ownership by a shared_ptr
    // is required because submit() uses shared_from_this().
    return std::shared_ptr<UsbipSession>(new UsbipSession(port, configuration, std::move(wake)));
}

UsbipSession::UsbipSession(UrbPort& port, const std::vector<uint8_t>& configuration,
                           std::function<void()> wake)
    : m_port(port), m_wake(std::move(wake)) {
    // Should an address occur more than once in the configuration, the attributes of its last
    // descriptor count.
    for (const EndpointDescriptor& endpoint : endpointsOf(configuration)) {
        m_endpoints[endpoint.address] = endpoint.attributes;
    }
}

bool UsbipSession::consume(std::vector<uint8_t>& input) {
    size_t used = 0;
    bool wellFormed = true;
    for (;;) {
        UrbParse parse = parseUrbCommand(input.data() + used, input.size() - used);
        if (parse.state != Parse::Done) {
            wellFormed = parse.state == Parse::NeedMore;
            break;
        }
        // Only the offset moves here; the bytes are erased once, after the loop. With two commands
        // of 48 bytes and 10 bytes of a third, 96 bytes go and 10 stay for the next call. Commands
        // ahead of a malformed one have been handled by then.
        used += parse.size;
        handle(std::move(parse.message));
    }
    input.erase(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(used));
    return wellFormed;
}

void UsbipSession::handle(UrbCommand command) {
    if (command.command == kCmdUnlink) {
        unlink(command);
    } else {
        submit(std::move(command));
    }
}

std::optional<int32_t> UsbipSession::refusal(const UrbCommand& command) const {
    const bool in = command.direction == kDirIn;
    if (command.endpoint == 0) {
        // The data stage must fit the URB's buffer, in the direction the request names.
        const UsbSetup setup = UsbSetup::fromBytes(command.setup.data());
        // An IN request with wLength 18 needs direction IN and a buffer of at least 18 bytes. An
        // OUT request must bring exactly wLength bytes. Without a data stage the direction does
        // not matter, but there must be no data.
        const bool fits = setup.isIn() && setup.wLength > 0
                              ? in && setup.wLength <= command.length
                              : command.data.size() == setup.wLength && (setup.wLength == 0 || !in);
        return fits ? std::nullopt : std::optional<int32_t>(-error::kInvalid);
    }
    // The cast drops high bits, so endpoint 0x101 would look like endpoint 1; the check against
    // kMaxEndpoint below uses the full number and refuses it.
    const uint8_t address = static_cast<uint8_t>(command.endpoint | (in ? kDirectionIn : 0));
    auto it = m_endpoints.find(address);
    if (command.endpoint > kMaxEndpoint || it == m_endpoints.end()) {
        return -error::kNoEntry;
    }
    const uint8_t type = it->second & kTransferTypeMask;
    if ((type != kTypeBulk && type != kTypeInterrupt) || command.length > kMaxTransferLength) {
        return -error::kInvalid;
    }
    return std::nullopt;
}

// Valid only after refusal() has returned nothing: at() throws for an endpoint that is not in the
// map. The command's data is moved out, so its size must be read before.
UsbTransfer UsbipSession::transferFor(UrbCommand& command) const {
    UsbTransfer transfer;
    transfer.timeout = 0; // a URB waits until it completes or is unlinked
    transfer.data = std::move(command.data);
    if (command.endpoint == 0) {
        transfer.type = UsbTransferType::Control;
        transfer.setup = UsbSetup::fromBytes(command.setup.data());
        return transfer;
    }
    const bool in = command.direction == kDirIn;
    transfer.endpoint = static_cast<uint8_t>(command.endpoint | (in ? kDirectionIn : 0));
    const uint8_t type = m_endpoints.at(transfer.endpoint) & kTransferTypeMask;
    transfer.type = type == kTypeInterrupt ? UsbTransferType::Interrupt : UsbTransferType::Bulk;
    transfer.length = in ? command.length : 0;
    transfer.zeroLengthPacket = (command.flags & kZeroPacket) != 0;
    return transfer;
}

void UsbipSession::submit(UrbCommand command) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) {
        return;
    }
    const uint32_t seqnum = command.seqnum;
    // The checks run from the command itself to the session's state, and the first that fails sets
    // the status. The 129th transfer, for example, is refused while 128 are pending.
    std::optional<int32_t> refused = refusal(command);
    if (!refused && m_pending.count(seqnum) > 0) {
        refused = -error::kInvalid; // a seqnum still pending cannot be told apart
    }
    if (!refused && (m_pending.size() >= kMaxPendingUrbs ||
                     m_pendingOutBytes + command.data.size() > kMaxPendingOutBytes)) {
        refused = -error::kNoMemory;
    }
    if (refused || isSetAddress(command)) {
        // The device keeps the address the server's host gave it; a virtual host controller
        // answers SET_ADDRESS itself as well.
        queue(retSubmit(seqnum, refused.value_or(0), {}, 0));
        return;
    }
    Pending pending;
    pending.outBytes = command.data.size();
    pending.length = command.length;
    pending.flags = command.flags;
    pending.in = command.direction == kDirIn;
    // The callback holds a reference, so the session outlives its owner's pointer for as long as
    // the port keeps the callback.
    auto self = shared_from_this();
    // The lock is held across the call and until the entry is in m_pending. A result arriving at
    // once on the port's thread waits in complete() and then finds its entry.
    pending.id = m_port.submit(transferFor(command), [self, seqnum](const UsbResult& result) {
        self->complete(seqnum, result);
    });
    m_pendingOutBytes += pending.outBytes;
    m_pending.emplace(seqnum, pending);
}

void UsbipSession::unlink(const UrbCommand& command) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed) {
        return;
    }
    auto it = m_pending.find(command.unlinkSeqnum);
    if (it == m_pending.end() || it->second.unlinkSeqnum) {
        queue(retUnlink(command.seqnum, 0)); // done already, or its unlink is under way
        return;
    }
    // The entry stays in m_pending, and counts against the limits, until complete() runs; the
    // unlink is answered there, when it is known whether the cancel or the transfer won.
    it->second.unlinkSeqnum = command.seqnum;
    m_port.cancel(it->second.id);
}

void UsbipSession::complete(uint32_t seqnum, const UsbResult& result) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_pending.find(seqnum);
    if (m_closed || it == m_pending.end()) {
        return;
    }
    // A copy, since erasing the entry invalidates the iterator.
    const Pending pending = it->second;
    m_pending.erase(it);
    m_pendingOutBytes -= pending.outBytes;
    if (pending.unlinkSeqnum && result.status == UsbStatus::Cancelled) {
        queue(retUnlink(*pending.unlinkSeqnum, -error::kConnectionReset));
        return;
    }
    int32_t status = statusOf(result.status);
    std::vector<uint8_t> data;
    uint32_t actual = static_cast<uint32_t>(result.transferred);
    if (pending.in) {
        data = result.data;
        if (data.size() > pending.length) {
            data.resize(pending.length); // never more than the client's buffer holds
            status = status == 0 ? -error::kOverflow : status;
        }
        actual = static_cast<uint32_t>(data.size());
        // With 512 bytes asked for and 100 received, the client gets the error status together
        // with the 100 bytes.
        if (status == 0 && (pending.flags & kShortNotOk) != 0 && actual < pending.length) {
            status = -error::kRemoteIo;
        }
    }
    queue(retSubmit(seqnum, status, data, actual));
    if (pending.unlinkSeqnum) {
        queue(retUnlink(*pending.unlinkSeqnum, 0));
    }
}

// Called with m_mutex held, and so is m_wake(): a callback that called takeReplies() directly
// would lock the same mutex twice.
void UsbipSession::queue(std::vector<uint8_t> reply) {
    m_replies.insert(m_replies.end(), reply.begin(), reply.end());
    m_wake();
}

void UsbipSession::takeReplies(std::vector<uint8_t>& out) {
    std::lock_guard<std::mutex> lock(m_mutex);
    out.insert(out.end(), m_replies.begin(), m_replies.end());
    m_replies.clear();
}

// Results that arrive after this find m_closed set and are dropped, as are further commands.
// Cancelling under the lock is possible because the port never completes a transfer inside
// cancel().
void UsbipSession::close() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    for (const auto& entry : m_pending) {
        m_port.cancel(entry.second.id);
    }
    m_pending.clear();
    m_pendingOutBytes = 0;
}

size_t UsbipSession::pendingUrbs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pending.size();
}

} // namespace sim
