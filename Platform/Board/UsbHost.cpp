/*
 * Carries USB requests from any calling thread to the CPU thread: each one is posted to the Cpu as
 * a closure that calls the host controller, and its result comes back through a callback. The
 * blocking transfer calls fill a UsbTransfer and go through run(), bus operations go through
 * busOperation(), and both end in await(), which sleeps until a result is stored or the host-time
 * backstop expires. Enumeration is a sequence of such blocking calls, which updates the
 * controller's packet sizes and address between steps because the next transactions depend on
 * them. The descriptors it reads are kept under m_mutex.
 */
#include "UsbHost.h"

#include "UsbHostController.h"

#include <chrono>
#include <condition_variable>

namespace sim {

namespace {

constexpr uint8_t kRequestGetDescriptor = 0x06;
constexpr uint8_t kRequestSetAddress = 0x05;
constexpr uint8_t kRequestSetConfiguration = 0x09;
constexpr uint8_t kDescriptorDevice = 0x01;
constexpr uint8_t kDescriptorConfiguration = 0x02;
constexpr uint8_t kDescriptorEndpoint = 0x05;
constexpr uint8_t kDirectionIn = 0x80;
// Between two attempts to enumerate.
constexpr Nanos kRetryPause = 100 * kMillisecond;

// Endpoint descriptors of a configuration descriptor; the walk stops at a malformed entry.
std::vector<UsbEndpointInfo> parseEndpoints(const std::vector<uint8_t>& configuration) {
    std::vector<UsbEndpointInfo> endpoints;
    size_t offset = 0;
    while (offset + 2 <= configuration.size()) {
        const uint8_t length = configuration[offset];
        // A length below 2 cannot cover the entry's own length and type bytes, and a length of 0
        // would keep the loop at the same offset for ever.
        if (length < 2 || offset + length > configuration.size()) {
            break;
        }
        // Other descriptor types, and endpoint entries too short for the fields read below, are
        // stepped over by their length.
        if (configuration[offset + 1] == kDescriptorEndpoint && length >= 7) {
            UsbEndpointInfo info;
            info.address = configuration[offset + 2];
            info.attributes = configuration[offset + 3];
            // Sent low byte first: 0x40 0x00 gives 64, 0x00 0x02 gives 512.
            info.maxPacket =
                static_cast<uint16_t>(configuration[offset + 4] | configuration[offset + 5] << 8);
            info.interval = configuration[offset + 6];
            endpoints.push_back(info);
        }
        offset += length;
    }
    return endpoints;
}

} // namespace

// Without a default branch, a compiler that checks switches over enums can point out a status that
// has no text; the question mark is left for values outside the enum.
const char* toString(UsbStatus status) {
    switch (status) {
    case UsbStatus::Ok:
        return "ok";
    case UsbStatus::Nak:
        return "NAK";
    case UsbStatus::Stall:
        return "STALL";
    case UsbStatus::Timeout:
        return "time-out";
    case UsbStatus::Cancelled:
        return "cancelled";
    case UsbStatus::NoDevice:
        return "no device";
    case UsbStatus::Overflow:
        return "overflow";
    }
    return "?";
}

// The 16-bit fields go out low byte first, whatever the byte order of the machine. A request for
// the 18-byte device descriptor becomes 80 06 00 01 00 00 12 00: wValue 0x0100, wIndex 0, wLength
// 0x0012.
std::array<uint8_t, 8> UsbSetup::bytes() const {
    return {bmRequestType,
            bRequest,
            static_cast<uint8_t>(wValue & 0xFF),
            static_cast<uint8_t>(wValue >> 8),
            static_cast<uint8_t>(wIndex & 0xFF),
            static_cast<uint8_t>(wIndex >> 8),
            static_cast<uint8_t>(wLength & 0xFF),
            static_cast<uint8_t>(wLength >> 8)};
}

// Inverse of bytes(); the pointer must give access to 8 bytes, as no length is passed to check.
UsbSetup UsbSetup::fromBytes(const uint8_t* bytes) {
    UsbSetup setup;
    setup.bmRequestType = bytes[0];
    setup.bRequest = bytes[1];
    setup.wValue = static_cast<uint16_t>(bytes[2] | bytes[3] << 8);
    setup.wIndex = static_cast<uint16_t>(bytes[4] | bytes[5] << 8);
    setup.wLength = static_cast<uint16_t>(bytes[6] | bytes[7] << 8);
    return setup;
}

UsbHost::UsbHost(Cpu& cpu, UsbOtgFs& device)
    : m_cpu(cpu), m_controller(std::make_unique<UsbHostController>(cpu, device)) {}

// Defined here because destroying the unique_ptr needs the complete UsbHostController, which the
// header only declares.
UsbHost::~UsbHost() = default;

UsbHost::UrbId UsbHost::submit(UsbTransfer transfer, Completion done) {
    // The id is drawn on the calling thread, from an atomic counter, so that it can be returned
    // before the CPU thread has seen the transfer. The first id is 1.
    const UrbId id = ++m_nextId;
    UsbHostController* controller = m_controller.get();
    m_cpu.post([controller, id, transfer = std::move(transfer), done = std::move(done)]() mutable {
        controller->submit(id, std::move(transfer), std::move(done));
    });
    return id;
}

// Ends nothing if it reaches the controller before the submit of the same id, so the two closures
// must run in the order they were posted.
void UsbHost::cancel(UrbId id) {
    UsbHostController* controller = m_controller.get();
    m_cpu.post([controller, id] { controller->cancel(id); });
}

// The Waiter is shared by this call and the callback. After a backstop time-out this call returns,
// and a late completion still finds a live Waiter to write to.
UsbResult UsbHost::await(std::function<void(Completion)> start, std::function<void()> abandon) {
    struct Waiter {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<UsbResult> result;
    };
    auto waiter = std::make_shared<Waiter>();
    start([waiter](const UsbResult& result) {
        std::lock_guard<std::mutex> lock(waiter->mutex);
        waiter->result = result;
        waiter->done.notify_all();
    });
    std::unique_lock<std::mutex> lock(waiter->mutex);
    // Measured in host time, so it also expires when simulated time stands still. The predicate
    // covers a completion that arrived before the wait began, as well as spurious wake-ups.
    if (!waiter->done.wait_for(lock, std::chrono::milliseconds(kBackstopHostMillis),
                               [&] { return waiter->result.has_value(); })) {
        // Abandoning can lead to the callback, which takes this mutex.
        lock.unlock();
        abandon();
        // A default result has status Timeout and no data.
        return UsbResult{};
    }
    return *waiter->result;
}

UsbResult UsbHost::run(UsbTransfer transfer) {
    // Shared by both lambdas: the first stores the id that the second needs to cancel the transfer
    // after the backstop. await() calls the first before it waits, so the id is set by then.
    auto id = std::make_shared<UrbId>(0);
    return await(
        [this, id, &transfer](Completion done) { *id = submit(std::move(transfer), done); },
        [this, id] { cancel(*id); });
}

UsbResult UsbHost::busOperation(const std::function<void(UsbHostController&, Completion)>& start) {
    UsbHostController* controller = m_controller.get();
    return await(
        [this, controller, &start](Completion done) {
            // The closure copies start, because it may still be queued when the backstop has ended
            // this call. The outer lambda can hold a reference, since await() calls it before
            // returning.
            m_cpu.post([controller, start, done] { start(*controller, done); });
        },
        [] {});
}

bool UsbHost::connect(Nanos timeout) {
    UsbResult attached = busOperation(
        [timeout](UsbHostController& c, Completion done) { c.waitForConnection(timeout, done); });
    if (attached.status != UsbStatus::Ok) {
        return false;
    }
    // The result arrives as soon as the reset is issued; the controller then keeps the bus busy
    // for the reset time, so transfers submitted next wait by themselves.
    UsbResult reset = busOperation([](UsbHostController& c, Completion done) { c.resetBus(done); });
    return reset.status == UsbStatus::Ok;
}

// As an operating system does, enumeration starts again with a bus reset after a failure, until
// the time is up: a device may not answer at once after connecting.
bool UsbHost::enumerate(Nanos timeout) {
    const Nanos deadline = m_cpu.now() + timeout;
    for (;;) {
        const Nanos now = m_cpu.now();
        if (now >= deadline) {
            return false;
        }
        // connect() gets only the time that is left: with a timeout of 1 s, a failure after 300 ms
        // and the 100 ms pause leave 600 ms. The deadline is tested between attempts, so an
        // attempt under way is not cut short by it.
        if (connect(deadline - now) && enumerateOnce()) {
            return true;
        }
        busOperation([](UsbHostController& c, Completion done) { c.wait(kRetryPause, done); });
    }
}

// One pass, starting at address 0 after a bus reset. A failed step ends the pass, and enumerate()
// starts over.
bool UsbHost::enumerateOnce() {
    // Asks for 64 bytes but needs just the first 8, as byte 7 holds the packet size of endpoint 0.
    // A device with 8-byte packets sends 8 bytes, which counts as a short packet against an
    // assumed size of 64 and ends the data stage.
    UsbResult device = getDescriptor(kDescriptorDevice, 0, 64);
    if (device.status != UsbStatus::Ok || device.data.size() < 8) {
        return false;
    }
    m_controller->setEndpoints(
        {{0x00, 0, device.data[7], 0}, {kDirectionIn, 0, device.data[7], 0}});
    UsbSetup setAddress{0x00, kRequestSetAddress, kAddress, 0, 0};
    if (control(setAddress).status != UsbStatus::Ok) {
        return false;
    }
    // Only after the whole request has succeeded: its status stage still runs at address 0.
    m_controller->setAddress(kAddress);
    device = getDescriptor(kDescriptorDevice, 0, 18);
    if (device.status != UsbStatus::Ok || device.data.size() != 18) {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_deviceDescriptor = device.data;
    }
    if (!readConfiguration()) {
        return false;
    }
    UsbSetup setConfiguration{0x00, kRequestSetConfiguration, 1, 0, 0};
    return control(setConfiguration).status == UsbStatus::Ok;
}

bool UsbHost::readConfiguration() {
    UsbResult header = getDescriptor(kDescriptorConfiguration, 0, 9);
    if (header.status != UsbStatus::Ok || header.data.size() < 4) {
        return false;
    }
    // Bytes 2 and 3 hold the length of the configuration with all its interface and endpoint
    // descriptors: 0x20 0x00 means 32 bytes to read in the second request.
    const uint16_t total = static_cast<uint16_t>(header.data[2] | header.data[3] << 8);
    UsbResult configuration = getDescriptor(kDescriptorConfiguration, 0, total);
    if (configuration.status != UsbStatus::Ok || configuration.data.size() != total) {
        return false;
    }
    std::vector<UsbEndpointInfo> endpoints = parseEndpoints(configuration.data);
    // Relies on enumerateOnce() having stored an 18-byte device descriptor. The getter locks
    // m_mutex, which is not recursive, so it must be called before the lock below.
    const uint8_t ep0 = deviceDescriptor()[7];
    // Endpoint 0 has no descriptor of its own, and setEndpoints() replaces the whole table, so
    // both directions are added by hand.
    endpoints.push_back({0x00, 0, ep0, 0});
    endpoints.push_back({kDirectionIn, 0, ep0, 0});
    m_controller->setEndpoints(endpoints);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_configurationDescriptor = configuration.data;
    return true;
}

void UsbHost::suspend() {
    UsbHostController* controller = m_controller.get();
    m_cpu.post([controller] { controller->suspend(true); });
}

void UsbHost::resume() {
    UsbHostController* controller = m_controller.get();
    m_cpu.post([controller] { controller->suspend(false); });
}

// setup.wLength must be set by the caller; it is not derived from outData. With wLength 0 the
// controller goes straight to the status stage and sends none of the data.
UsbResult UsbHost::control(const UsbSetup& setup, std::vector<uint8_t> outData, Nanos timeout) {
    UsbTransfer transfer;
    transfer.type = UsbTransferType::Control;
    transfer.setup = setup;
    transfer.data = std::move(outData);
    transfer.timeout = timeout;
    return run(std::move(transfer));
}

UsbResult UsbHost::getDescriptor(uint8_t type, uint8_t index, uint16_t length,
                                 uint16_t languageId) {
    // wValue has the type in its high byte and the index in its low byte: type 2, index 0 gives
    // 0x0200.
    UsbSetup setup{kDirectionIn, kRequestGetDescriptor, static_cast<uint16_t>(type << 8 | index),
                   languageId, length};
    return control(setup);
}

namespace {

UsbTransfer bulkTransfer(uint8_t endpoint, Nanos timeout) {
    UsbTransfer transfer;
    transfer.type = UsbTransferType::Bulk;
    transfer.endpoint = endpoint;
    transfer.timeout = timeout;
    return transfer;
}

} // namespace

UsbResult UsbHost::bulkOutPacket(uint8_t endpoint, std::vector<uint8_t> packet, Nanos timeout) {
    UsbTransfer transfer = bulkTransfer(endpoint, timeout);
    transfer.data = std::move(packet);
    transfer.singlePacket = true;
    return run(std::move(transfer));
}

UsbResult UsbHost::bulkOut(uint8_t endpoint, std::vector<uint8_t> data, bool zeroLengthPacket,
                           Nanos timeout) {
    UsbTransfer transfer = bulkTransfer(endpoint, timeout);
    transfer.data = std::move(data);
    transfer.zeroLengthPacket = zeroLengthPacket;
    return run(std::move(transfer));
}

UsbResult UsbHost::bulkInPacket(uint8_t endpoint, Nanos timeout) {
    UsbTransfer transfer = bulkTransfer(endpoint, timeout);
    // Room for one full packet, so that a packet of the endpoint's size is not reported as
    // Overflow. An endpoint missing from the table counts as 64 bytes.
    transfer.length = m_controller->endpoint(endpoint).value_or(UsbEndpointInfo{}).maxPacket;
    transfer.singlePacket = true;
    return run(std::move(transfer));
}

UsbResult UsbHost::bulkIn(uint8_t endpoint, uint32_t length, Nanos timeout) {
    UsbTransfer transfer = bulkTransfer(endpoint, timeout);
    transfer.length = length;
    return run(std::move(transfer));
}

UsbResult UsbHost::interruptIn(uint8_t endpoint, uint32_t length, Nanos timeout) {
    UsbTransfer transfer = bulkTransfer(endpoint, timeout);
    // Replaces the Bulk type set by the helper; the controller then waits for the polling interval
    // and ends after one packet.
    transfer.type = UsbTransferType::Interrupt;
    transfer.length = length;
    return run(std::move(transfer));
}

// Returns a copy made under the lock, as enumerate() may replace the vector from another thread.
std::vector<uint8_t> UsbHost::deviceDescriptor() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deviceDescriptor;
}

std::vector<uint8_t> UsbHost::configurationDescriptor() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_configurationDescriptor;
}

std::optional<UsbEndpointInfo> UsbHost::endpoint(uint8_t address) const {
    return m_controller->endpoint(address);
}

uint8_t UsbHost::address() const { return m_controller->address(); }

} // namespace sim
