#pragma once

#include "SimTime.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sim {

class Cpu;
class UsbOtgFs;
class UsbHostController;

// Outcome of a transfer.
enum class UsbStatus {
    Ok,        // every stage was acknowledged; an IN transfer ended on a short packet or length
    Nak,       // single-packet transfers only: the device answered NAK
    Stall,     // the device answered STALL (a refused request, a halted endpoint)
    Timeout,   // not complete within the transfer's simulated time-out, or the host backstop
    Cancelled, // cancelled by UsbHost::cancel
    NoDevice,  // no device answers: not connected (no pull-up) or not at this address
    Overflow,  // the device sent more than was asked for; data holds what fitted
};
const char* toString(UsbStatus status);

// A setup packet; bytes() and fromBytes() give its 8 bytes as they travel on the wire.
struct UsbSetup {
    uint8_t bmRequestType = 0;
    uint8_t bRequest = 0;
    uint16_t wValue = 0;
    uint16_t wIndex = 0;
    uint16_t wLength = 0;

    bool isIn() const { return (bmRequestType & 0x80U) != 0; }
    std::array<uint8_t, 8> bytes() const;
    static UsbSetup fromBytes(const uint8_t* bytes);
};

enum class UsbTransferType { Control, Bulk, Interrupt };

// One transfer, as a host driver submits it (a URB).
//  - Control: the setup packet, then the data stage (OUT: data; IN: up to setup.wLength bytes),
//    then the status stage. `endpoint` is ignored (endpoint 0).
//  - Bulk and Interrupt: direction from bit 7 of `endpoint`. OUT sends data as packets of the
//    endpoint's packet size, plus a zero-length packet when zeroLengthPacket is set and the data
//    fills whole packets (or is empty). IN takes packets until a short packet or `length` bytes;
//    an interrupt IN transfer ends after one packet (one report).
//  - singlePacket: exactly one transaction, not retried after NAK (status Nak). For OUT the
//    packet is `data` as it stands, even if it is longer than the endpoint's packet size (the
//    device then does not answer: Timeout).
// A NAKed transaction is retried as soon as the device arms the endpoint (interrupt endpoints:
// at their next polling interval), so waiting costs no bus time.
struct UsbTransfer {
    UsbTransferType type = UsbTransferType::Bulk;
    uint8_t endpoint = 0;
    UsbSetup setup;
    std::vector<uint8_t> data;
    uint32_t length = 0;
    bool zeroLengthPacket = false;
    bool singlePacket = false;
    Nanos timeout = kSecond; // simulated time from the submission; 0: no time-out
};

struct UsbResult {
    UsbStatus status = UsbStatus::Timeout;
    std::vector<uint8_t> data;   // IN: the bytes received
    size_t transferred = 0;      // bytes acknowledged (OUT) or received (IN) in the data stage
    std::vector<size_t> packets; // sizes of the data packets moved, in order
};

// An endpoint of the configuration, as enumerate() found it.
struct UsbEndpointInfo {
    uint8_t address = 0;    // with the direction bit
    uint8_t attributes = 0; // transfer type in bits 0 and 1
    uint16_t maxPacket = 64;
    uint8_t interval = 1; // frames (ms) between polls of an interrupt endpoint
};

// The host side of the board's USB port: a host controller on the bus of the OTG FS model, and
// the API that tests, the simulator's bridges and a USB/IP server use to talk to the device. It
// is the one path into the device: everything goes through transactions on the bus model.
//
// Threads: every member may be called from any thread. The work runs on the CPU thread: a
// submitted transfer's first transaction runs at the CPU's next interrupt point, and the
// completion callback runs on the CPU thread too (it must not block; it may submit). The blocking
// forms wait on the calling thread and must not be called on the CPU thread.
//
// Time: transactions take simulated bus time (about 50 us for a 64-byte packet at full speed;
// frames are 1 ms). Time-outs are simulated time; a blocking call also gives up after
// kBackstopHostMillis of host time, so that a test never hangs when the firmware has stopped.
// Under the virtual clock, simulated time runs on while the calling thread prepares its next
// call: when the device gives up on the host after a simulated time (a reply it cannot send), or
// a transfer must wait for the caller's next step, submit it first or give it no time-out (0).
class UsbHost {
public:
    using Completion = std::function<void(const UsbResult&)>;
    using UrbId = uint64_t;
    static constexpr int kBackstopHostMillis = 20000;
    static constexpr uint8_t kAddress = 1; // the address enumerate() gives the device

    UsbHost(Cpu& cpu, UsbOtgFs& device);
    ~UsbHost();
    UsbHost(const UsbHost&) = delete;
    UsbHost& operator=(const UsbHost&) = delete;

    // Asynchronous form. submit() returns at once; done runs on the CPU thread with the result.
    // cancel() ends a transfer that has not completed with status Cancelled (the bytes already
    // moved are reported); a transfer that has completed is not affected.
    UrbId submit(UsbTransfer transfer, Completion done);
    void cancel(UrbId id);

    // Waits until the device connects its pull-up, then resets the bus (10 ms) and talks to
    // address 0. False when no device connects within timeout.
    bool connect(Nanos timeout = kSecond);
    // connect(), then the device descriptor, SET_ADDRESS kAddress, the configuration descriptor
    // and SET_CONFIGURATION 1, as an operating system enumerates. After a failure it waits
    // 100 ms and starts again with a bus reset; false when timeout (simulated) has passed first.
    bool enumerate(Nanos timeout = kSecond);
    // Bus suspend (idle bus, no frames) and resume signalling.
    void suspend();
    void resume();

    // Blocking forms, each built on submit().
    UsbResult run(UsbTransfer transfer);
    UsbResult control(const UsbSetup& setup, std::vector<uint8_t> outData = {},
                      Nanos timeout = kSecond);
    UsbResult getDescriptor(uint8_t type, uint8_t index, uint16_t length, uint16_t languageId = 0);
    // One OUT packet, no retry: Ok (ACK), Nak or Stall.
    UsbResult bulkOutPacket(uint8_t endpoint, std::vector<uint8_t> packet, Nanos timeout = kSecond);
    UsbResult bulkOut(uint8_t endpoint, std::vector<uint8_t> data, bool zeroLengthPacket = false,
                      Nanos timeout = kSecond);
    // One IN transaction, no retry: Ok with the packet, Nak or Stall.
    UsbResult bulkInPacket(uint8_t endpoint, Nanos timeout = kSecond);
    UsbResult bulkIn(uint8_t endpoint, uint32_t length, Nanos timeout = kSecond);
    // One report; length 0 asks for the endpoint's packet size.
    UsbResult interruptIn(uint8_t endpoint, uint32_t length = 0, Nanos timeout = kSecond);

    // What enumerate() read; empty before.
    std::vector<uint8_t> deviceDescriptor() const;
    std::vector<uint8_t> configurationDescriptor() const;
    std::optional<UsbEndpointInfo> endpoint(uint8_t address) const;
    uint8_t address() const;

private:
    // Runs start(done) on the CPU thread and waits for done, up to the host backstop.
    UsbResult await(std::function<void(Completion)> start, std::function<void()> abandon);
    // Runs an operation of the host controller on the CPU thread and waits for it.
    UsbResult busOperation(const std::function<void(UsbHostController&, Completion)>& start);
    bool enumerateOnce();
    bool readConfiguration();

    Cpu& m_cpu;
    std::unique_ptr<UsbHostController> m_controller;
    std::atomic<UrbId> m_nextId{0};
    mutable std::mutex m_mutex;
    std::vector<uint8_t> m_deviceDescriptor;
    std::vector<uint8_t> m_configurationDescriptor;
};

} // namespace sim
