#include "UsbtmcSocketBridge.h"

#include "LoopbackListener.h"
#include "UsbtmcWire.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

constexpr const char* kVariable = "KELVO_SIM_USBTMC_FD";
using namespace usbtmcwire;
constexpr size_t kReceiveChunk = 64 * 1024;
constexpr uint8_t kToEndpoint = 0xA2;
constexpr uint8_t kInitiateAbortBulkIn = 3;
constexpr uint8_t kCheckAbortBulkInStatus = 4;
constexpr uint8_t kSuccess = 0x01;
constexpr uint8_t kPending = 0x02;

// The size goes out low byte first: 4084 (0x0FF4) becomes F4 0F 00 00. Byte 2 is the tag's
// complement, so tag 1 gives 0xFE. Bytes not set here stay zero.
void putHeader(std::vector<uint8_t>& transfer, uint8_t id, uint8_t tag, uint32_t size,
               uint8_t attributes) {
    transfer.assign(kHeader, 0);
    transfer[0] = id;
    transfer[1] = tag;
    transfer[2] = static_cast<uint8_t>(~tag);
    for (int i = 0; i < 4; ++i) {
        transfer[4 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
    transfer[8] = attributes;
}

} // namespace

UsbtmcSocketBridge::UsbtmcSocketBridge(UsbHost& host, uint16_t port, bool powerOn)
    : m_host(host), m_listener(keptLoopbackListener(kVariable, port, powerOn)) {
    if (m_listener >= 0) {
        m_port = boundPort(m_listener);
    }
}

std::vector<uint8_t> UsbtmcSocketBridge::messageOut(uint8_t tag, const std::string& message) {
    std::vector<uint8_t> transfer;
    putHeader(transfer, kDevDepMsgOut, tag, static_cast<uint32_t>(message.size()), 0x01);
    transfer.insert(transfer.end(), message.begin(), message.end());
    // The size field leaves the padding out: "*IDN?\n" has 6 bytes, the header makes it 18, and
    // the transfer is filled up to 20.
    transfer.resize((transfer.size() + 3) / 4 * 4, 0);
    return transfer;
}

std::vector<uint8_t> UsbtmcSocketBridge::requestIn(uint8_t tag, uint32_t maxSize) {
    std::vector<uint8_t> transfer;
    putHeader(transfer, kDevDepMsgIn, tag, maxSize, 0);
    return transfer;
}

uint8_t UsbtmcSocketBridge::nextTag() {
    return static_cast<uint8_t>(m_tags++ % 255 + 1); // 1 .. 255: never 0
}

// The detached thread never returns and uses this object, so the bridge must not be destroyed
// while the process runs.
void UsbtmcSocketBridge::start() {
    std::thread([this] { serveClients(); }).detach();
}

void UsbtmcSocketBridge::serveClients() {
    for (;;) {
        int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        serve(client);
        close(client);
    }
}

void UsbtmcSocketBridge::serve(int client) {
    m_clientGone = false;
    {
        std::lock_guard<std::mutex> lock(m_answerMutex);
        m_owed = 0;
    }
    // The first request is pending before the first message, so that no response can go out
    // on a request of an earlier client.
    request();
    std::thread responder([this, client] { respond(client); });

    UsbtmcMessageSplitter splitter;
    std::vector<char> buffer(kReceiveChunk);
    for (;;) {
        ssize_t size = recv(client, buffer.data(), buffer.size(), 0);
        if (size < 0 && errno == EINTR) {
            continue;
        }
        if (size <= 0) {
            break;
        }
        std::string batch;
        for (const UsbtmcMessageSplitter::Message& message :
             splitter.feed(buffer.data(), static_cast<size_t>(size))) {
            if (!batch.empty() && batch.size() + message.text.size() > kMaxTransfer) {
                sendMessages(batch, false);
                batch.clear();
            }
            batch += message.text;
            if (message.query) {
                sendMessages(batch, true);
                batch.clear();
            }
        }
        if (!batch.empty()) {
            sendMessages(batch, false);
        }
    }
    awaitAnswers(kDepartureWait);
    stopResponding();
    responder.join();
    abortResponse();
}

void UsbtmcSocketBridge::request() {
    const uint8_t tag = nextTag();
    m_requestTag = tag;
    m_host.bulkOut(kBulkOut, requestIn(tag, kInTransfer - kHeader), false, 0);
}

void UsbtmcSocketBridge::sendMessages(const std::string& messages, bool query) {
    if (!awaitAnswers(kAnswerPatience)) {
        std::lock_guard<std::mutex> lock(m_answerMutex);
        m_owed = 0; // an erroneous query: no answer comes
    }
    if (query) {
        std::lock_guard<std::mutex> lock(m_answerMutex);
        ++m_owed;
    }
    m_host.bulkOut(kBulkOut, messageOut(nextTag(), messages), false, 0);
}

bool UsbtmcSocketBridge::awaitAnswers(Nanos patience) {
    std::unique_lock<std::mutex> lock(m_answerMutex);
    return m_answered.wait_for(lock, std::chrono::nanoseconds(patience),
                               [this] { return m_owed == 0; });
}

// Takes each response as it comes and asks for the next one at once.
void UsbtmcSocketBridge::respond(int client) {
    while (!m_clientGone) {
        std::promise<UsbResult> done;
        UsbTransfer transfer;
        transfer.endpoint = kBulkIn;
        transfer.length = kInTransfer;
        transfer.timeout = 0;
        {
            std::lock_guard<std::mutex> lock(m_pendingMutex);
            if (m_clientGone) {
                return;
            }
            m_pendingIn = m_host.submit(
                transfer, [&done](const UsbResult& result) { done.set_value(result); });
        }
        UsbResult result = done.get_future().get();
        if (result.status != UsbStatus::Ok) {
            return;
        }
        if (result.data.size() >= kHeader && result.data[0] == kDevDepMsgIn) {
            const uint32_t size = static_cast<uint32_t>(
                result.data[4] | result.data[5] << 8 | result.data[6] << 16 | result.data[7] << 24);
            const size_t payload = std::min<size_t>(size, result.data.size() - kHeader);
            sendAll(client, result.data.data() + kHeader, payload);
            if ((result.data[8] & kEndOfMessage) != 0) {
                std::lock_guard<std::mutex> lock(m_answerMutex);
                if (m_owed > 0) {
                    --m_owed;
                }
                m_answered.notify_all();
            }
        }
        if (!m_clientGone) {
            request();
        }
    }
}

void UsbtmcSocketBridge::stopResponding() {
    std::lock_guard<std::mutex> lock(m_pendingMutex);
    m_clientGone = true;
    m_host.cancel(m_pendingIn);
}

// What a host driver does when a read gives up: abort the bulk-IN transfer of its last request,
// and wait until the device has dropped the rest of the reply. The device is not cleared: its
// error queue, status registers and settings stay for the next client, and so do the lines it
// has not yet executed.
void UsbtmcSocketBridge::abortResponse() {
    const UsbResult initiate =
        m_host.control({kToEndpoint, kInitiateAbortBulkIn, m_requestTag, kBulkIn, 2});
    if (initiate.status != UsbStatus::Ok || initiate.data.empty() || initiate.data[0] != kSuccess) {
        return;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const UsbResult status =
            m_host.control({kToEndpoint, kCheckAbortBulkInStatus, 0, kBulkIn, 8});
        if (status.status != UsbStatus::Ok || status.data.empty() || status.data[0] != kPending) {
            return;
        }
    }
}

} // namespace sim
