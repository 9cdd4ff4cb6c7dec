#pragma once

#include "Cpu.h"
#include "UsbHost.h"
#include "UsbOtgFs.h"

#include <atomic>
#include <list>
#include <map>
#include <mutex>

namespace sim {

// The host controller behind UsbHost: runs the transactions of the submitted transfers on the
// bus of the OTG FS model, one at a time, each taking its bus time. A transfer the device NAKs
// waits without bus traffic until the device signals that the endpoint is ready. Everything but
// setEndpoints() and setAddress() runs on the CPU thread.
class UsbHostController : public TimedDevice {
public:
    using Completion = UsbHost::Completion;
    using UrbId = UsbHost::UrbId;

    UsbHostController(Cpu& cpu, UsbOtgFs& device);

    void submit(UrbId id, UsbTransfer transfer, Completion done);
    void cancel(UrbId id);
    // Completes once the device has connected its pull-up (Ok) or after timeout.
    void waitForConnection(Nanos timeout, Completion done);
    // Drives a bus reset: the device sees it at once; the bus is busy for 10 ms.
    void resetBus(Completion done);
    // Completes after duration of simulated time.
    void wait(Nanos duration, Completion done);
    void suspend(bool on);

    // Any thread: what enumeration learnt about the endpoints, and the device's address.
    void setEndpoints(const std::vector<UsbEndpointInfo>& endpoints);
    std::optional<UsbEndpointInfo> endpoint(uint8_t address) const;
    void setAddress(uint8_t address) { m_address = address; }
    uint8_t address() const { return m_address; }

    Nanos nextDeadline() const override;
    void onDeadline(Nanos deadline) override;

private:
    enum class Stage { Connect, Reset, Wait, Setup, DataOut, DataIn, StatusOut, StatusIn };

    struct Urb {
        UrbId id = 0;
        UsbTransfer transfer;
        Completion done;
        UsbResult result;
        Stage stage = Stage::Setup;
        size_t offset = 0;     // OUT: bytes of data acknowledged
        bool overflow = false; // IN: the device sent more than was asked for
        Nanos readyAt = 0;     // kNever while waiting for the device
        Nanos expiry = kNever;
    };

    static Stage firstStage(const UsbTransfer& transfer);
    static bool isBusOperation(Stage stage) {
        return stage == Stage::Connect || stage == Stage::Reset || stage == Stage::Wait;
    }
    void addOperation(Stage stage, Nanos readyAt, Nanos expiry, Completion done);
    uint8_t stageEndpoint(const Urb& urb) const;
    uint16_t maxPacket(uint8_t address) const;
    uint8_t interval(uint8_t address) const;
    Nanos pollTime(const Urb& urb, Nanos now) const;
    void onEndpointReady(uint8_t address);
    std::optional<UsbStatus> runTransaction(Urb& urb, Nanos now);
    UsbHandshake runOut(Urb& urb, bool& finished, size_t& busBytes);
    UsbHandshake runIn(Urb& urb, bool& finished, size_t& busBytes);
    void finish(std::list<Urb>::iterator it, UsbStatus status);
    std::list<Urb>::iterator readyUrb(Nanos now);
    // Visits the first pending transfer of each endpoint, and the bus operations.
    template <typename Urbs, typename Visit> static void forEachHead(Urbs& urbs, Visit visit);

    Cpu& m_cpu;
    UsbOtgFs& m_device;
    std::list<Urb> m_urbs;
    Nanos m_busFreeAt = 0;
    bool m_suspended = false;
    std::atomic<uint8_t> m_address{0};
    mutable std::mutex m_endpointMutex;
    std::map<uint8_t, UsbEndpointInfo> m_endpoints;
};

} // namespace sim
