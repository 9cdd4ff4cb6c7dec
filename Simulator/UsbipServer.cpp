#include "UsbipServer.h"

#include "LoopbackListener.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

using namespace usbip;

constexpr const char* kVariable = "KELVO_SIM_USBIP_FD";
constexpr const char* kPath = "/sys/devices/platform/kelvo-sim/usb1/1-1";
constexpr uint32_t kBusNumber = 1;
constexpr uint32_t kFullSpeed = 2;
// Simulated time an import or the first listing waits for the firmware to connect and answer.
constexpr Nanos kEnumerateWait = 30 * kSecond;
// Replies waiting for a client that does not read: beyond this, its commands are not read.
constexpr size_t kMaxQueuedReplies = 4U << 20;
constexpr size_t kReceiveChunk = 64 * 1024;
constexpr auto kAcceptRetry = std::chrono::milliseconds(50);

// One operation request, and not a byte beyond it (URB commands may follow an import at once).
// Empty when the client sends something else, goes, or takes longer than kRequestWait.
std::optional<OpRequest> readOpRequest(int client) {
    const auto deadline = std::chrono::steady_clock::now() + UsbipServer::kRequestWait;
    std::vector<uint8_t> bytes;
    for (;;) {
        const OpParse parse = parseOpRequest(bytes.data(), bytes.size());
        if (parse.state != Parse::NeedMore) {
            return parse.state == Parse::Done ? std::optional<OpRequest>(parse.message)
                                              : std::nullopt;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{client, POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) == 0) {
            return std::nullopt;
        }
        uint8_t chunk[kImportRequestSize];
        const ssize_t got = recv(client, chunk, parse.size - bytes.size(), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return std::nullopt;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

// Sends what the socket takes now; false when the client has gone.
bool sendQueued(int client, std::vector<uint8_t>& output, size_t& sent) {
    while (sent < output.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
        // end the process.
        const ssize_t n = send(client, output.data() + sent, output.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The unsent rest stays in output from sent onwards, for the next call.
            return true;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    // The buffer and its offset are reset together, and only once everything has gone out.
    output.clear();
    sent = 0;
    return true;
}

// Appends what the socket holds now; false when the client has gone.
bool receiveAvailable(int client, std::vector<uint8_t>& input) {
    const size_t had = input.size();
    // Grown by a full chunk to receive in place, then cut back to what arrived, so a failed read
    // leaves input as it was.
    input.resize(had + kReceiveChunk);
    ssize_t n;
    do {
        n = recv(client, input.data() + had, kReceiveChunk, 0);
    } while (n < 0 && errno == EINTR);
    input.resize(had + static_cast<size_t>(n > 0 ? n : 0));
    // A result of 0 means the client closed its side; an empty non-blocking socket still counts as
    // open.
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

} // namespace

UsbipServer::UsbipServer(UsbHost& host, uint16_t port, bool powerOn)
    : m_host(host), m_listener(keptLoopbackListener(kVariable, port, powerOn)) {
    if (m_listener >= 0) {
        m_port = boundPort(m_listener);
    }
}

UsbHost::UrbId UsbipServer::submit(UsbTransfer transfer, UsbHost::Completion done) {
    return m_host.submit(std::move(transfer), std::move(done));
}

void UsbipServer::cancel(UsbHost::UrbId id) { m_host.cancel(id); }

void UsbipServer::start() {
    std::thread([this] { acceptClients(); }).detach();
}

void UsbipServer::acceptClients() {
    for (;;) {
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            std::this_thread::sleep_for(kAcceptRetry); // out of descriptors, or interrupted
            continue;
        }
        if (!takeSlot(client)) {
            close(client);
            continue;
        }
        std::thread([this, client] {
            serve(client);
            close(client);
        }).detach();
    }
}

bool UsbipServer::takeSlot(int client) {
    std::lock_guard<std::mutex> lock(m_slotMutex);
    if (m_connections == kMaxConnections) {
        if (m_waiting.empty()) {
            return false;
        }
        // Its thread sees the end of the stream and leaves the slot to this connection.
        shutdown(m_waiting.front(), SHUT_RDWR);
        m_waiting.pop_front();
    } else {
        ++m_connections;
    }
    m_waiting.push_back(client);
    return true;
}

bool UsbipServer::stopWaiting(int client) {
    std::lock_guard<std::mutex> lock(m_slotMutex);
    const auto found = std::find(m_waiting.begin(), m_waiting.end(), client);
    if (found == m_waiting.end()) {
        return false;
    }
    m_waiting.erase(found);
    return true;
}

void UsbipServer::serve(int client) {
    const std::optional<OpRequest> request = readOpRequest(client);
    if (!stopWaiting(client)) {
        return; // closed for a newer connection, which has taken the slot
    }
    if (request && request->code == kOpReqDevlist) {
        list(client);
    } else if (request) {
        import(client, request->busId);
    }
    std::lock_guard<std::mutex> lock(m_slotMutex);
    --m_connections;
}

std::optional<DeviceRecord> UsbipServer::device(bool reset) {
    // Held through the enumeration and the reading of its results, so a listing cannot see the
    // descriptors while an import here is replacing them.
    std::lock_guard<std::mutex> lock(m_enumerationMutex);
    // A listing enumerates only if no descriptor is known, so it does not reset a device that is
    // in use.
    if ((reset || m_host.deviceDescriptor().empty()) && !m_host.enumerate(kEnumerateWait)) {
        return std::nullopt;
    }
    const DeviceLocation location{kPath, kBusId, kBusNumber, m_host.address(), kFullSpeed};
    return describeDevice(location, m_host.deviceDescriptor(), m_host.configurationDescriptor());
}

void UsbipServer::list(int client) {
    const std::vector<uint8_t> reply = devlistReply(device(false));
    sendAll(client, reply.data(), reply.size());
}

void UsbipServer::import(int client, const std::string& busId) {
    // The id is compared first, so a wrong one never sets the flag. The exchange returns the old
    // value, so of two clients racing for the device just one sees false.
    if (busId != kBusId || m_imported.exchange(true)) {
        const std::vector<uint8_t> refused = importReply(std::nullopt);
        sendAll(client, refused.data(), refused.size());
        return;
    }
    const std::optional<DeviceRecord> record = device(true);
    const std::vector<uint8_t> reply = importReply(record);
    // The reply goes out even if enumeration failed, then with status 1; a session needs both a
    // record and a complete send.
    const bool imported = sendAll(client, reply.data(), reply.size()) && record;
    if (imported) {
        std::fprintf(stderr, "kelvo-sim: USB/IP client imported %s\n", kBusId);
        runSession(client, m_host.configurationDescriptor());
    }
    // Reached by every path after the claim, so a failed import also frees the device for the next
    // client.
    m_imported = false;
    if (imported) {
        std::fprintf(stderr, "kelvo-sim: USB/IP client left\n");
    }
}

void UsbipServer::runSession(int client, const std::vector<uint8_t>& configuration) {
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake < 0) {
        return;
    }
    const int yes = 1;
    // Small replies go out at once instead of waiting to be merged with later ones.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Needed by the loop below: a blocking send or receive would stop it from noticing finished
    // transfers.
    fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
    auto session = UsbipSession::create(*this, configuration, [wake] {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = write(wake, &one, sizeof one);
    });
    std::vector<uint8_t> input;
    std::vector<uint8_t> output;
    size_t sent = 0;
    bool open = true;
    while (open) {
        // A client that does not take its replies is not read from until it does.
        const bool reading = output.size() - sent <= kMaxQueuedReplies;
        // Even with no events requested, poll reports a hang-up or an error, so a paused client
        // that goes away is noticed.
        const short events =
            static_cast<short>((reading ? POLLIN : 0) | (sent < output.size() ? POLLOUT : 0));
        pollfd fds[2] = {{client, events, 0}, {wake, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            open = errno == EINTR;
            continue;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            // The counter is cleared before the replies are taken, so a wake-up arriving in
            // between causes another round and is not lost.
            [[maybe_unused]] ssize_t n = read(wake, &count, sizeof count);
            session->takeReplies(output);
        }
        // Tried in every round, so new replies need not wait for a POLLOUT first.
        open = sendQueued(client, output, sent);
        if (open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            open = receiveAvailable(client, input) && session->consume(input);
        }
    }
    // The session is closed before the eventfd, because its callback writes to that descriptor.
    session->close();
    close(wake);
}

} // namespace sim
