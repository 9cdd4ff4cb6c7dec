#pragma once

#include "Cpu.h"
#include "Rcc.h"
#include "stm32f4xx_hal_pcd.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// What a device answers to a transaction on the bus.
enum class UsbHandshake {
    Ack,
    Nak,
    Stall,
    NoAnswer, // no device at the address, no such endpoint, or a packet it cannot take
};

// The OTG full-speed core of the MCU in device mode, at the level of its endpoints and FIFOs.
//
// Device side (the HAL, CPU thread): the FIFO RAM is divided as the firmware configures it and
// checked as the core would need it; endpoints are opened, armed, stalled and closed. Events for
// the interrupt handler (bus reset, suspend, resume, received packets in the receive FIFO,
// finished IN transfers) raise OTG_FS_IRQn while the core's interrupts are enabled.
//
// Bus side (the host controller, CPU thread): setup, OUT and IN transactions. An OUT endpoint
// takes packets only while it is armed and the receive FIFO has room: the packet that completes a
// transfer disarms it, and it NAKs until the firmware arms it again, so a packet that waits in the
// FIFO while the interrupt is masked holds back the next ones. An IN endpoint NAKs until a
// transfer is started; its bytes are read from the firmware's buffer as each packet leaves.
// Data toggles are not modelled.
class UsbOtgFs {
public:
    static constexpr int kEndpoints = PCD_MAX_ENDPOINTS;
    static constexpr uint32_t kMaxPacket = 64;
    // Passed to the ready listener when any OUT endpoint may take packets again (FIFO drained)
    // or the connection changed.
    static constexpr uint8_t kAnyEndpoint = 0xFF;

    struct RxEntry {
        bool setup = false;
        uint8_t endpoint = 0;
        std::vector<uint8_t> bytes;
        bool completesTransfer = false; // OUT data: the last packet of the armed transfer
    };

    UsbOtgFs(Cpu& cpu, const Rcc& rcc) : m_cpu(cpu), m_rcc(rcc) {}

    // ---- Device side ----
    bool init(const PCD_InitTypeDef& init);
    void deinit();
    bool setRxFifo(uint16_t words);
    bool setTxFifo(uint8_t fifo, uint16_t words);
    void enableInterrupts(bool on);
    void setPullUp(bool on);
    void setAddress(uint8_t address);
    bool openEndpoint(uint8_t address, uint16_t maxPacket, uint8_t type);
    void closeEndpoint(uint8_t address);
    bool armOut(uint8_t number, uint32_t length);
    bool armIn(uint8_t number, const uint8_t* data, uint32_t length);
    void setStall(uint8_t address, bool on);
    bool stalled(uint8_t address) const;
    void flush(uint8_t address);
    // Interrupt sources, each read and cleared by the interrupt handler.
    bool takeReset() { return take(m_resetEvent); }
    bool takeSuspend() { return take(m_suspendEvent); }
    bool takeResume() { return take(m_resumeEvent); }
    std::optional<RxEntry> popRx();
    uint32_t takeInComplete(); // bit n: the IN transfer of endpoint n has finished
    // The handler returns: the interrupt line stays active while events remain, so the
    // interrupt comes again as soon as it may.
    void endOfInterrupt();
    // Why the last device-side call failed (set-up, opening or arming an endpoint); empty when
    // none has.
    const std::string& configurationError() const { return m_configurationError; }

    // ---- Bus side ----
    bool pulledUp() const { return m_pullUp; }
    uint8_t address() const { return m_address; }
    void busReset();
    void busSuspend();
    void busResume();
    UsbHandshake setup(uint8_t address, const std::array<uint8_t, 8>& packet);
    UsbHandshake out(uint8_t address, uint8_t number, const uint8_t* data, size_t size);
    UsbHandshake in(uint8_t address, uint8_t number, std::vector<uint8_t>& packet);
    // Called with an endpoint address (or kAnyEndpoint) when a transaction the device NAKed may
    // now be answered otherwise: the endpoint was armed, stalled or its stall cleared, the FIFO
    // drained, or the device connected.
    void setReadyListener(std::function<void(uint8_t)> listener) {
        m_readyListener = std::move(listener);
    }

private:
    struct Endpoint {
        bool open = false;
        uint16_t maxPacket = 0;
        uint8_t type = EP_TYPE_CTRL;
        bool stall = false;
        bool armed = false;
        uint32_t length = 0;
        uint32_t moved = 0;
        const uint8_t* data = nullptr; // IN: the firmware's buffer
    };

    static bool take(bool& flag) {
        bool was = flag;
        flag = false;
        return was;
    }
    bool fail(std::string why);
    bool eventsPending() const;
    uint32_t fifoWordsInUse() const;
    bool answers(uint8_t address) const;
    Endpoint* endpointAt(uint8_t address);
    const Endpoint* endpointAt(uint8_t address) const;
    bool rxFifoHasRoom(size_t bytes) const;
    void pushRx(RxEntry entry);
    void raise();
    void notifyReady(uint8_t address);

    Cpu& m_cpu;
    const Rcc& m_rcc;
    bool m_initialised = false;
    uint32_t m_devEndpoints = 0;
    uint16_t m_rxFifoWords = 0;
    std::array<uint16_t, kEndpoints> m_txFifoWords{};
    std::array<Endpoint, kEndpoints> m_in{};
    std::array<Endpoint, kEndpoints> m_out{};
    std::deque<RxEntry> m_rxFifo;
    uint32_t m_rxFifoWordsUsed = 0;
    uint32_t m_inComplete = 0;
    bool m_resetEvent = false;
    bool m_suspendEvent = false;
    bool m_resumeEvent = false;
    bool m_interrupts = false;
    bool m_pullUp = false;
    uint8_t m_address = 0;
    std::optional<uint8_t> m_pendingAddress;
    std::string m_configurationError;
    std::function<void(uint8_t)> m_readyListener;
};

} // namespace sim
