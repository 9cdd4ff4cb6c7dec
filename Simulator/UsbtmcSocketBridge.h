#pragma once

#include "Board/UsbHost.h"
#include "UsbtmcMessageSplitter.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The USBTMC function of the instrument as a raw SCPI socket on the loopback interface, the way
// VISA libraries talk to LAN instruments. Clients are served one after another.
//
// The bridge is the host a USBTMC device expects: it writes program messages in
// DEV_DEP_MSG_OUT transfers and reads each answer before it writes what follows the query. What
// a client wrote goes out in as few transfers as that allows: the messages up to and including
// the next one with a query (a '?' outside strings and blocks) in one transfer with EOM set,
// after the answers to earlier queries have come. A REQUEST_DEV_DEP_MSG_IN is kept pending on the
// device at all times, so that answers come back through bulk-IN transfers as soon as they
// exist. A query that is not answered within kAnswerPatience (an erroneous one) is given up, as a
// client's read would time out.
//
// When a client leaves, the answers still owed to it are taken (up to kDepartureWait, for a
// device still starting) and thrown away, and the bulk-IN transfer of its last request is
// aborted: the next client gets no answer that was not its own. The device is not cleared: its
// error queue, status registers and settings stay for the next client, and the lines it has not
// yet executed still run. The listening socket stays open across resets, so the port stays
// the same.
class UsbtmcSocketBridge {
public:
    static constexpr Nanos kAnswerPatience = 2 * kSecond;
    static constexpr Nanos kDepartureWait = 15 * kSecond;
    // Most message bytes one transfer carries.
    static constexpr size_t kMaxTransfer = 64 * 1024;

    // Listens on 127.0.0.1:port (0: any free port), or takes over the socket kept by the boot
    // before this one.
    UsbtmcSocketBridge(UsbHost& host, uint16_t port, bool powerOn);
    bool ok() const { return m_listener >= 0; }
    uint16_t port() const { return m_port; }
    // Starts serving clients; call once the device is configured.
    void start();

    // A DEV_DEP_MSG_OUT transfer of message (EOM set), padded to a multiple of 4 bytes.
    static std::vector<uint8_t> messageOut(uint8_t tag, const std::string& message);
    // A REQUEST_DEV_DEP_MSG_IN for up to maxSize message bytes.
    static std::vector<uint8_t> requestIn(uint8_t tag, uint32_t maxSize);

private:
    void serveClients();
    void serve(int client);
    void respond(int client);
    void stopResponding();
    // Keeps a REQUEST_DEV_DEP_MSG_IN pending on the device.
    void request();
    void abortResponse();
    // Sends the messages as one transfer, once the answers owed before it have come.
    void sendMessages(const std::string& messages, bool query);
    // Waits up to patience (host time, in simulated units) for the answers owed; false when
    // they did not come.
    bool awaitAnswers(Nanos patience);
    uint8_t nextTag();

    UsbHost& m_host;
    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<unsigned> m_tags{0};
    std::atomic<uint8_t> m_requestTag{0}; // of the last request
    std::atomic<bool> m_clientGone{false};
    std::mutex m_pendingMutex;
    UsbHost::UrbId m_pendingIn = 0;
    // Answers (response messages ended by EOM) still owed for the queries sent.
    std::mutex m_answerMutex;
    std::condition_variable m_answered;
    unsigned m_owed = 0;
};

} // namespace sim
