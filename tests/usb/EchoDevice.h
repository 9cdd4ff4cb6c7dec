// A small CDC device for the tests of the USB platform: the core with its CDC class behind the
// firmware's glue, with descriptors of its own. Every packet received on the bulk-OUT endpoint is
// sent back on the bulk-IN endpoint; the OUT endpoint is armed again once the host has taken the
// echo, so a second packet waits (NAK) until then.
#pragma once

#include "usbd_def.h"

#include <cstdint>
#include <string>
#include <vector>

namespace echo {

inline constexpr uint16_t kVendorId = 0x1209;
inline constexpr uint16_t kProductId = 0x0001;
inline constexpr const char* kManufacturer = "Test Maker";
inline constexpr const char* kProduct = "CDC Echo";
inline constexpr const char* kSerial = "0042";
inline constexpr const char* kConfiguration = "Echo Config";
// 31 characters: its descriptor is exactly one 64-byte packet.
inline constexpr const char* kInterface = "Echo interface of the test rig.";

struct ControlCall {
    uint8_t command;
    std::vector<uint8_t> data;
};

// State of the device, touched on the CPU thread only (read it through Board::call).
struct State {
    USBD_HandleTypeDef device{};
    int inits = 0;
    int deinits = 0;
    std::vector<ControlCall> controls;
};
State& state();

// The firmware entry of the test: board bring-up, the device started, then an idle loop.
void run();

} // namespace echo
