#include "CdcPtyBridge.h"

#include "KeptDescriptor.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

constexpr const char* kVariable = "KELVO_SIM_CDC_FD";
constexpr uint8_t kBulkOut = 0x02;
constexpr uint8_t kBulkIn = 0x82;
constexpr size_t kChunk = 1024;
// While no client has the terminal open, the master reports a hang-up: look again this often.
constexpr auto kIdlePoll = std::chrono::milliseconds(20);

int openTerminal() {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("kelvo-sim: cannot open a pseudo-terminal");
        if (master >= 0) {
            close(master);
        }
        return -1;
    }
    termios raw{};
    tcgetattr(master, &raw);
    cfmakeraw(&raw);
    tcsetattr(master, TCSANOW, &raw);
    return master;
}

// Continues after partial writes and interrupted calls. A size of 0 writes nothing and succeeds,
// which toTerminal() relies on when its wait ends with an empty queue.
bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A reset unplugs the device: what the client wrote and the bridge had not yet taken, and what
// the boot before wrote and the client has not yet read, go with it, as they go with a ttyACM
// port that disappears. The client's side is flushed through a descriptor of its own.
void discardPending(int master) {
    tcflush(master, TCIFLUSH);
    const char* name = ptsname(master);
    const int terminal = name != nullptr ? open(name, O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;
    if (terminal >= 0) {
        tcflush(terminal, TCIFLUSH);
        close(terminal);
    }
}

} // namespace

CdcPtyBridge::CdcPtyBridge(UsbHost& host, bool powerOn) : m_host(host) {
    m_master = keptDescriptor(kVariable, powerOn);
    if (m_master >= 0) {
        discardPending(m_master);
    } else {
        m_master = openTerminal();
    }
    if (m_master < 0) {
        return;
    }
    keepAcrossReset(kVariable, m_master);
    if (const char* name = ptsname(m_master)) {
        m_path = name;
    }
}

void CdcPtyBridge::start() {
    // Both threads are detached and loop forever on this object, so it must live as long as the
    // process.
    std::thread([this] { toDevice(); }).detach();
    std::thread([this] { toTerminal(); }).detach();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_polling = true;
    }
    pollDevice();
}

void CdcPtyBridge::toDevice() {
    std::vector<uint8_t> buffer(kChunk);
    for (;;) {
        pollfd fd{m_master, POLLIN, 0};
        if (poll(&fd, 1, -1) < 0) {
            continue;
        }
        // poll() reports a hang-up without being asked and returns at once, so without the pause
        // this loop would spin while no client is connected.
        if (!(fd.revents & POLLIN)) {
            std::this_thread::sleep_for(kIdlePoll); // no client: the slave side is closed
            continue;
        }
        ssize_t size = read(m_master, buffer.data(), buffer.size());
        if (size <= 0) {
            std::this_thread::sleep_for(kIdlePoll);
            continue;
        }
        m_host.bulkOut(kBulkOut, std::vector<uint8_t>(buffer.begin(), buffer.begin() + size), false,
                       0);
    }
}

void CdcPtyBridge::pollDevice() {
    UsbTransfer transfer;
    transfer.endpoint = kBulkIn;
    transfer.length = kChunk;
    transfer.timeout = 0;
    m_host.submit(transfer, [this](const UsbResult& result) { received(result); });
}

// CPU thread: hands the data to the terminal's writer and polls again at once, unless the
// terminal is backed up, or the device is not there (then the writer polls again later).
void CdcPtyBridge::received(const UsbResult& result) {
    bool again = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (result.status == UsbStatus::Ok && !result.data.empty()) {
            m_waitingBytes += result.data.size();
            m_waiting.push_back(result.data);
        }
        // With 64 chunks of 1024 bytes waiting the count is 65536, which is no longer below the
        // limit, and polling stops. Once toTerminal() takes one chunk, 64512 remain and it resumes
        // the polling.
        again = (result.status == UsbStatus::Ok || result.status == UsbStatus::Timeout) &&
                m_waitingBytes < kThrottleBytes;
        m_polling = again;
    }
    m_arrived.notify_one();
    // Submitted after the lock is released, because the completion takes m_mutex again.
    if (again) {
        pollDevice();
    }
}

void CdcPtyBridge::toTerminal() {
    for (;;) {
        std::vector<uint8_t> data;
        bool poll = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The time limit matters when the queue stays empty: after a failed transfer nothing
            // new arrives, and the thread must still wake to poll the device again.
            m_arrived.wait_for(lock, kIdlePoll, [this] { return !m_waiting.empty(); });
            if (!m_waiting.empty()) {
                data = std::move(m_waiting.front());
                m_waiting.pop_front();
                m_waitingBytes -= data.size();
            }
            poll = !m_polling && m_waitingBytes < kThrottleBytes;
            m_polling = m_polling || poll;
        }
        // Polling and writing happen outside the lock, so a terminal write that blocks does not
        // hold up received() on the CPU thread.
        if (poll) {
            pollDevice();
        }
        // Without a client the bytes have nowhere to go, as on a port nobody has open.
        writeAll(m_master, data.data(), data.size());
    }
}

} // namespace sim
