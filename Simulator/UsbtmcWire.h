// What the simulator's USBTMC host side speaks on the bus: the device's bulk endpoints, the
// bulk message header's ids and EOM bit, and the size of the bulk-IN transfers it asks for.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim::usbtmcwire {

constexpr uint8_t kBulkOut = 0x01;
constexpr uint8_t kBulkIn = 0x81;
constexpr uint8_t kDevDepMsgOut = 1;
constexpr uint8_t kDevDepMsgIn = 2;
constexpr size_t kHeader = 12;
constexpr uint8_t kEndOfMessage = 0x01;
// A bulk-IN transfer of the whole transmit FIFO at most.
constexpr uint32_t kInTransfer = 4096;

} // namespace sim::usbtmcwire
