// The whole firmware on the simulated board, enumerated by the board's USB host: USBTMC and CDC
// traffic at packet level, and the firmware's state read on its CPU thread.
#pragma once

#include "FirmwareFixture.h"
#include "ParseTable.h"
#include "ScpiBlock.h"

#include <functional>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

namespace usbtmc {

constexpr uint8_t kBulkOut = 0x01;
constexpr uint8_t kBulkIn = 0x81;
constexpr uint8_t kInterrupt = 0x84;

// bmRequestType of a class request, device to host, to an interface or an endpoint.
constexpr uint8_t kToInterface = 0xA1;
constexpr uint8_t kToEndpoint = 0xA2;

// A DEV_DEP_MSG_OUT transfer: header, message, alignment bytes up to a multiple of 4.
Bytes messageOut(const std::string& message, uint8_t tag, uint32_t transferSize,
                 uint8_t alignment = 0);
inline Bytes messageOut(const std::string& message, uint8_t tag) {
    return messageOut(message, tag, static_cast<uint32_t>(message.size()));
}
Bytes requestIn(uint32_t transferSize, uint8_t tag, int termChar = -1);

// One DEV_DEP_MSG_IN transfer as the host received it.
struct Response {
    bool ok = false;
    uint8_t tag = 0;
    uint32_t transferSize = 0;
    uint8_t attributes = 0;
    std::string message;
    size_t length = 0; // of the whole transfer
};
Response parseResponse(const Bytes& transfer);

} // namespace usbtmc

class UsbFirmwareFixture : public FirmwareFixture {
protected:
    // Boots the firmware, waits for its main loop and enumerates the device.
    void SetUp() override;
    // No reply of the instrument outgrows the transmit FIFO with its lists at their
    // capacities; a test of the transport's own limit lifts the capacity and the heap budget.
    void liftListCapacity() {
        board().call([] { ParseTable::chanpulsetraindurations.setCapacity(0); });
        liftHeapBudget();
    }

    sim::UsbHost& host() { return board().usbHost(); }
    // Waits (host time) until the firmware's main loop runs.
    void waitForMainLoop();
    // Waits for count more passes of the main loop: what has been received is served.
    void passes(unsigned count = 2);
    // Waits until duration of simulated time has passed.
    void waitSimulated(sim::Nanos duration);
    // Runs fn on the CPU thread between two of its steps.
    void onCpu(const std::function<void()>& fn) { ASSERT_TRUE(board().call(fn)); }

    // USBTMC: a message in one DEV_DEP_MSG_OUT transfer; the next tag each time.
    sim::UsbResult write(const std::string& message);
    // A REQUEST_DEV_DEP_MSG_IN and the transfer that answers it.
    usbtmc::Response read(uint32_t transferSize = 4096, int termChar = -1);
    // Requests until a transfer with EOM: the whole response message.
    std::string readMessage(uint32_t transferSize = 4096,
                            std::vector<usbtmc::Response>* transfers = nullptr);
    std::string query(const std::string& message) {
        write(message);
        return readMessage();
    }
    sim::UsbResult classRequest(uint8_t type, uint8_t request, uint16_t value, uint16_t index,
                                uint16_t length, sim::Nanos timeout = sim::kSecond);
    // INITIATE_CLEAR, then CHECK_CLEAR_STATUS until it reports success.
    void deviceClear();

    // CDC.
    sim::UsbResult cdcWrite(const std::string& bytes);
    // Writes bytes while bulk-IN transfers are kept pending, one after the other, until length
    // bytes have arrived: the host is always ready for the reply, as a terminal is. The sizes of
    // the transfers in transfers.
    std::string cdcQuery(const std::string& bytes, size_t length,
                         std::vector<size_t>* transfers = nullptr);
    // The same without writing first.
    std::string cdcRead(size_t length, std::vector<size_t>* transfers = nullptr) {
        return cdcQuery("", length, transfers);
    }

    uint8_t nextTag();
    // Queued SCPI errors, oldest first; empty when none. Empties the queue.
    std::string errors();
    uint8_t statusByte();

private:
    uint8_t m_tag = 0;
};
