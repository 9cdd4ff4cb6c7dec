// libFuzzer entry point: the whole firmware's USB device, driven through the board's USB host
// with arbitrary sequences of setup packets, bulk-OUT packets and transfers, USBTMC messages and
// IN requests. The firmware boots once per process; every input starts from a freshly enumerated
// device. A firmware that stops (a fatal error, a hang ended by the watchdog) fails the input.
//
// Input: a sequence of operations, each an opcode byte and its operands (see run()): the low
// four bits modulo 6 choose the operation, bit 4 the USBTMC side, bits 5 and 6 a variant. Data that
// would restart the instrument (SYSTem:RESTart, SYSTem:FPReset) is left out: a reset ends the
// firmware for this process and is no fault.
#include "Board/Board.h"
#include "Board/FirmwareEntry.h"
#include "FuzzInput.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr sim::Nanos kShort = 20 * sim::kMillisecond;
constexpr sim::Nanos kBoot = 30 * sim::kSecond;

struct Harness;
Harness& harness();

struct Harness {
    Harness() {
        sim::BoardConfig config;
        config.clock = sim::ClockMode::Virtual;
        config.captureConsole = false;
        board = &sim::Board::create(config);
        board->powerOn([] { kelvo_firmware_main(); });
        enumerate();
        // The firmware's statics are destroyed at exit: stop it first. Registered once it runs
        // its main loop, so that this runs before the destructors of every static it built.
        while (board->cpu().passCount() == 0) {
            std::this_thread::yield();
        }
        std::atexit([] { harness().board->powerOff(); });
    }

    void enumerate() {
        if (!board->usbHost().enumerate(kBoot)) {
            std::fprintf(stderr, "usb_device_fuzzer: the device does not enumerate\n");
            std::abort();
        }
        tails.fill(std::string());
    }

    // True when bytes sent to this OUT endpoint, together with what went before, could spell a
    // command that restarts the instrument.
    bool restarts(uint8_t endpoint, const Bytes& data) {
        std::string& tail = tails[endpoint & 0x0FU];
        for (uint8_t byte : data) {
            tail.push_back(static_cast<char>(std::tolower(byte)));
        }
        const bool found =
            tail.find("rest") != std::string::npos || tail.find("fpr") != std::string::npos;
        tail.erase(0, tail.size() > 3 ? tail.size() - 3 : 0);
        return found;
    }

    void checkRunning() {
        if (std::optional<sim::StopCause> stop = board->waitForStop(0)) {
            std::fprintf(stderr, "usb_device_fuzzer: the firmware stopped: %s\n",
                         sim::toString(*stop));
            std::abort();
        }
    }

    sim::Board* board = nullptr;
    std::array<std::string, 16> tails;
};

Harness& harness() {
    static Harness* instance = new Harness;
    return *instance;
}

// A USBTMC bulk-OUT header: DEV_DEP_MSG_OUT (1) or REQUEST_DEV_DEP_MSG_IN (2).
Bytes usbtmcHeader(uint8_t id, uint8_t tag, uint32_t size, uint8_t attributes) {
    Bytes header(12, 0);
    header[0] = id;
    header[1] = tag;
    header[2] = static_cast<uint8_t>(~tag);
    for (int i = 0; i < 4; ++i) {
        header[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
    header[8] = attributes;
    return header;
}

void sendOut(Harness& h, uint8_t endpoint, Bytes data, bool singlePacket) {
    if (h.restarts(endpoint, data)) {
        return;
    }
    sim::UsbHost& host = h.board->usbHost();
    if (singlePacket) {
        host.bulkOutPacket(endpoint, std::move(data), kShort);
        return;
    }
    const bool wholePackets = data.size() % 64 == 0;
    host.bulkOut(endpoint, std::move(data), wholePackets, kShort);
}

// Returns true when the operation may have changed the device's address or configuration.
bool run(Harness& h, FuzzInput& in) {
    sim::UsbHost& host = h.board->usbHost();
    const uint8_t op = in.byte();
    const uint8_t out = (op & 0x10) ? 0x01 : 0x02;
    const uint8_t inEndpoint = static_cast<uint8_t>(0x80 | ((op & 0x10) ? 1 : 2));
    switch ((op & 0x0F) % 6) {
    case 0: { // a control transfer: setup packet, then its OUT data if any
        Bytes raw = in.bytes(8);
        raw.resize(8, 0);
        sim::UsbSetup setup = sim::UsbSetup::fromBytes(raw.data());
        Bytes data = setup.isIn() ? Bytes{} : in.bytes(std::min<size_t>(setup.wLength, 256));
        host.control(setup, std::move(data), kShort);
        return true;
    }
    case 1: // one bulk-OUT packet
        sendOut(h, out, in.bytes(in.byte() % 65), true);
        return false;
    case 2: // a bulk-OUT transfer of several packets
        sendOut(h, out, in.bytes(in.word() % 1024), false);
        return false;
    case 3: { // a USBTMC message with a valid header around the text, and a request for the answer
        const uint8_t tag = in.byte();
        Bytes text = in.bytes(in.byte());
        Bytes message = usbtmcHeader(1, tag, static_cast<uint32_t>(text.size()), 1);
        message.insert(message.end(), text.begin(), text.end());
        message.resize((message.size() + 3) / 4 * 4, 0);
        sendOut(h, 0x01, std::move(message), false);
        sendOut(h, 0x01, usbtmcHeader(2, static_cast<uint8_t>(tag + 1), in.word(), in.byte()),
                false);
        host.bulkIn(0x81, 4096, kShort);
        return false;
    }
    case 4: // an IN request: bulk data or a notification
        if (op & 0x20) {
            host.interruptIn((op & 0x10) ? 0x84 : 0x83, 0, kShort);
        } else {
            host.bulkIn(inEndpoint, in.word() % 4097, kShort);
        }
        return false;
    default: { // a class request to the USBTMC function (interface 0) or the CDC function (1)
        const bool toHost = (op & 0x40) != 0;
        sim::UsbSetup setup{static_cast<uint8_t>(toHost ? 0xA1 : 0x21), in.byte(), in.word(),
                            static_cast<uint16_t>((op & 0x10) ? 0 : 1),
                            static_cast<uint16_t>(in.byte() % 64)};
        host.control(setup, toHost ? Bytes{} : in.bytes(setup.wLength), kShort);
        return false;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = harness();
    FuzzInput in(data, size);
    bool changed = false;
    while (in.more()) {
        changed |= run(h, in);
    }
    h.checkRunning();
    if (changed) {
        h.enumerate();
    }
    return 0;
}
