#pragma once

#include "EchoDevice.h"
#include "FirmwareFixture.h"

#include <string>
#include <vector>

// The echo device running on the CPU thread, talked to through the board's USB host.
class UsbFixture : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        board().powerOn(echo::run);
    }
    sim::UsbHost& host() { return board().usbHost(); }

    // Reads the echo device's state on the CPU thread.
    template <typename Read> auto device(Read read) {
        decltype(read(echo::state())) value{};
        board().call([&] { value = read(echo::state()); });
        return value;
    }
};

using Bytes = std::vector<uint8_t>;

inline Bytes utf16(const std::string& text) {
    Bytes descriptor{static_cast<uint8_t>(2 + 2 * text.size()), 0x03};
    for (char c : text) {
        descriptor.push_back(static_cast<uint8_t>(c));
        descriptor.push_back(0);
    }
    return descriptor;
}
