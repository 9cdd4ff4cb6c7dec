#include "UsbFirmwareFixture.h"

#include "Error.h"
#include "ScpiStatus.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace usbtmc {

namespace {

void putLe32(Bytes& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint32_t le32(const Bytes& bytes, size_t at) {
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

Bytes header(uint8_t msgId, uint8_t tag, uint32_t transferSize) {
    Bytes bytes(12, 0);
    bytes[0] = msgId;
    bytes[1] = tag;
    bytes[2] = static_cast<uint8_t>(~tag);
    putLe32(bytes, 4, transferSize);
    return bytes;
}

} // namespace

// transferSize goes into the header as given and is not checked against the message, so a test can
// announce more or less than it sends.
Bytes messageOut(const std::string& message, uint8_t tag, uint32_t transferSize,
                 uint8_t alignment) {
    Bytes bytes = header(1, tag, transferSize);
    bytes[8] = 0x01; // EOM
    bytes.insert(bytes.end(), message.begin(), message.end());
    // The header counts towards the multiple of 4: a 5-byte message makes 17 bytes and gets three
    // alignment bytes. They are not part of transferSize.
    while (bytes.size() % 4 != 0) {
        bytes.push_back(alignment);
    }
    return bytes;
}

Bytes requestIn(uint32_t transferSize, uint8_t tag, int termChar) {
    Bytes bytes = header(2, tag, transferSize);
    if (termChar >= 0) {
        bytes[8] = 0x02;
        bytes[9] = static_cast<uint8_t>(termChar);
    }
    return bytes;
}

// A transfer that is too short, has another message ID or a wrong inverted tag gives a default
// Response with ok false. If only the announced size exceeds what arrived, the header fields are
// filled in but message stays empty.
Response parseResponse(const Bytes& transfer) {
    Response response;
    if (transfer.size() < 12 || transfer[0] != 2 ||
        transfer[2] != static_cast<uint8_t>(~transfer[1])) {
        return response;
    }
    response.tag = transfer[1];
    response.transferSize = le32(transfer, 4);
    response.attributes = transfer[8];
    response.length = transfer.size();
    response.ok = response.transferSize + 12 <= transfer.size();
    if (response.ok) {
        response.message.assign(transfer.begin() + 12,
                                transfer.begin() + 12 + response.transferSize);
    }
    return response;
}

} // namespace usbtmc

void UsbFirmwareFixture::SetUp() {
    FirmwareFixture::SetUp();
    boot();
    waitForMainLoop();
    ASSERT_TRUE(host().enumerate());
}

void UsbFirmwareFixture::waitForMainLoop() {
    for (int i = 0; i < 2000 && board().cpu().passCount() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(board().cpu().passCount(), 0u) << "the main loop runs";
}

void UsbFirmwareFixture::passes(unsigned count) {
    const uint64_t until = board().cpu().passCount() + count;
    for (int i = 0; i < 2000 && board().cpu().passCount() < until; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_GE(board().cpu().passCount(), until);
}

void UsbFirmwareFixture::waitSimulated(sim::Nanos duration) {
    const sim::Nanos until = board().cpu().now() + duration;
    for (int i = 0; i < 20000 && board().cpu().now() < until; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(board().cpu().now(), until);
}

uint8_t UsbFirmwareFixture::nextTag() {
    // Wraps from 255 to 1 (255 % 255 + 1) and so skips 0, which USBTMC does not allow as a tag.
    m_tag = static_cast<uint8_t>(m_tag % 255 + 1); // 1..255
    return m_tag;
}

sim::UsbResult UsbFirmwareFixture::write(const std::string& message) {
    return host().bulkOut(usbtmc::kBulkOut, usbtmc::messageOut(message, nextTag()));
}

usbtmc::Response UsbFirmwareFixture::read(uint32_t transferSize, int termChar) {
    const uint8_t tag = nextTag();
    if (host().bulkOut(usbtmc::kBulkOut, usbtmc::requestIn(transferSize, tag, termChar)).status !=
        sim::UsbStatus::Ok) {
        return {};
    }
    // Leaves room for the header and one packet more than was asked for: a request for 10 reads up
    // to 86 bytes.
    const sim::UsbResult in = host().bulkIn(usbtmc::kBulkIn, transferSize + 12 + 64);
    if (in.status != sim::UsbStatus::Ok) {
        return {};
    }
    usbtmc::Response response = usbtmc::parseResponse(in.data);
    // A transfer with another tag answers some earlier request and must not pass as the reply to
    // this one.
    response.ok = response.ok && response.tag == tag;
    return response;
}

// Joins the parts until one has EOM, for at most 1000 requests. A failed read records a test
// failure and returns what has arrived so far; the failed response is not added to transfers.
std::string UsbFirmwareFixture::readMessage(uint32_t transferSize,
                                            std::vector<usbtmc::Response>* transfers) {
    std::string message;
    for (int i = 0; i < 1000; ++i) {
        const usbtmc::Response response = read(transferSize);
        if (!response.ok) {
            ADD_FAILURE() << "no response";
            break;
        }
        message += response.message;
        if (transfers != nullptr) {
            transfers->push_back(response);
        }
        if ((response.attributes & 0x01) != 0) {
            break;
        }
    }
    return message;
}

sim::UsbResult UsbFirmwareFixture::classRequest(uint8_t type, uint8_t request, uint16_t value,
                                                uint16_t index, uint16_t length,
                                                sim::Nanos timeout) {
    return host().control(sim::UsbSetup{type, request, value, index, length}, {}, timeout);
}

// The main loop completes the clear in its next pass, which may be a long one.
void UsbFirmwareFixture::deviceClear() {
    // Request 5 is INITIATE_CLEAR and 6 is CHECK_CLEAR_STATUS. In their answers 0x01 means success
    // and 0x02 pending.
    const sim::UsbResult initiate = classRequest(usbtmc::kToInterface, 5, 0, 0, 1);
    ASSERT_EQ(initiate.data, Bytes{0x01}) << sim::toString(initiate.status);
    for (int i = 0; i < 100; ++i) {
        const sim::UsbResult status = classRequest(usbtmc::kToInterface, 6, 0, 0, 2);
        ASSERT_EQ(status.status, sim::UsbStatus::Ok);
        if (status.data == Bytes{0x01, 0x00}) {
            return;
        }
        ASSERT_EQ(status.data, (Bytes{0x02, 0x00})) << "pending";
        // The clear is finished by the main loop, so each further poll first lets it complete a
        // pass.
        passes(1);
    }
    FAIL() << "the clear never completes";
}

sim::UsbResult UsbFirmwareFixture::cdcWrite(const std::string& bytes) {
    return host().bulkOut(0x02, Bytes(bytes.begin(), bytes.end()));
}

namespace {

// A chain of bulk-IN transfers on the CDC endpoint, each submitted by the completion of the one
// before, on the CPU thread, so that no packet waits for the host.
class CdcReader {
public:
    // The first read is submitted in the constructor body, when the mutex and the other members
    // already exist for its completion to use.
    CdcReader(sim::UsbHost& host, size_t length) : m_host(host), m_length(length) { submit(); }

    std::string wait(std::vector<size_t>* transfers) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_finished; })) {
            // After 20 s the pending read is cancelled, yet the wait goes on until its completion
            // has run: done() uses this object, which the caller destroys soon after. The lock is
            // released meanwhile because done() takes the same mutex.
            const sim::UsbHost::UrbId id = m_urb;
            lock.unlock();
            m_host.cancel(id);
            lock.lock();
            m_done.wait(lock, [this] { return m_finished; });
        }
        if (transfers != nullptr) {
            *transfers = m_transfers;
        }
        return m_text;
    }

private:
    void submit() {
        sim::UsbTransfer transfer;
        transfer.endpoint = 0x82;
        transfer.length = 64;
        transfer.timeout = 0;
        // Held across the submit so that a completion on the CPU thread cannot get ahead of the
        // assignment to m_urb. The host must therefore not call done() from inside submit(), as
        // the mutex is not recursive.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_urb = m_host.submit(transfer, [this](const sim::UsbResult& result) { done(result); });
    }

    void done(const sim::UsbResult& result) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text.append(result.data.begin(), result.data.end());
            // Empty transfers are left out of the sizes but do not end the chain.
            if (!result.data.empty()) {
                m_transfers.push_back(result.data.size());
            }
            // Any status but Ok ends the chain, a cancelled read included. The last transfer is
            // kept whole, so the text can be longer than m_length.
            if (result.status != sim::UsbStatus::Ok || m_text.size() >= m_length) {
                m_finished = true;
                m_done.notify_all();
                return;
            }
        }
        // Outside the braces on purpose: submit() locks m_mutex again.
        submit();
    }

    sim::UsbHost& m_host;
    const size_t m_length;
    std::mutex m_mutex;
    std::condition_variable m_done;
    sim::UsbHost::UrbId m_urb = 0;
    bool m_finished = false;
    std::string m_text;
    std::vector<size_t> m_transfers;
};

} // namespace

// The reader is created first so that a read is already pending when the command goes out. On a
// timeout the text that did arrive is returned.
std::string UsbFirmwareFixture::cdcQuery(const std::string& bytes, size_t length,
                                         std::vector<size_t>* transfers) {
    CdcReader reader(host(), length);
    if (!bytes.empty()) {
        EXPECT_EQ(cdcWrite(bytes).status, sim::UsbStatus::Ok);
    }
    return reader.wait(transfers);
}

std::string UsbFirmwareFixture::errors() {
    std::string all;
    // The lambda writes to a local by reference, so onCpu() has to return only after it has run;
    // the same holds in statusByte().
    onCpu([&] { all = Error::Count() == 0 ? std::string() : Error::All(); });
    return all;
}

uint8_t UsbFirmwareFixture::statusByte() {
    uint8_t value = 0;
    onCpu([&] { value = ScpiStatus::Stb.Get(); });
    return value;
}
