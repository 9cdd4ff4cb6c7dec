#include "UsbtmcClient.h"

#include "UsbtmcSocketBridge.h"
#include "UsbtmcWire.h"

namespace sim {

namespace {

using namespace usbtmcwire;

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

uint8_t UsbtmcClient::nextTag() {
    m_tag = static_cast<uint8_t>(m_tag % 255 + 1); // 1 .. 255: never 0
    return m_tag;
}

bool UsbtmcClient::connect(Nanos timeout) { return m_host.enumerate(timeout) && requestResponse(); }

bool UsbtmcClient::requestResponse() {
    return m_host
               .bulkOut(kBulkOut, UsbtmcSocketBridge::requestIn(nextTag(), kInTransfer - kHeader),
                        false, 0)
               .status == UsbStatus::Ok;
}

bool UsbtmcClient::send(const std::string& message) {
    return m_host.bulkOut(kBulkOut, UsbtmcSocketBridge::messageOut(nextTag(), message), false, 0)
               .status == UsbStatus::Ok;
}

std::optional<std::string> UsbtmcClient::receive(Nanos timeout) {
    std::string message;
    for (;;) {
        const UsbResult in = m_host.bulkIn(kBulkIn, kInTransfer, timeout);
        if (in.status != UsbStatus::Ok || in.data.size() < kHeader || in.data[0] != kDevDepMsgIn) {
            return std::nullopt;
        }
        const size_t size = std::min<size_t>(le32(in.data, 4), in.data.size() - kHeader);
        message.append(in.data.begin() + kHeader, in.data.begin() + kHeader + size);
        if (!requestResponse()) {
            return std::nullopt;
        }
        if ((in.data[8] & kEndOfMessage) != 0) {
            return message;
        }
    }
}

std::optional<std::string> UsbtmcClient::query(const std::string& message, Nanos timeout) {
    if (!send(message)) {
        return std::nullopt;
    }
    return receive(timeout);
}

} // namespace sim
