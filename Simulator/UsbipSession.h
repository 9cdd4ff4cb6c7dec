#pragma once

#include "Board/UsbHost.h"
#include "UsbipProtocol.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sim {

// Where a session's transfers go: the board's USB host in the server, a stand-in in the fuzzer.
// done runs later, on another thread or call, never inside submit() or cancel().
class UrbPort {
public:
    virtual ~UrbPort() = default;
    virtual UsbHost::UrbId submit(UsbTransfer transfer, UsbHost::Completion done) = 0;
    virtual void cancel(UsbHost::UrbId id) = 0;
};

// The URB traffic of one imported device. Each CMD_SUBMIT is checked against the endpoints of
// the device's configuration and runs as one transfer on the port; its result becomes the
// RET_SUBMIT. CMD_UNLINK cancels a pending transfer: the client then gets RET_UNLINK with
// -ECONNRESET and no RET_SUBMIT, or, when the transfer finished first, RET_SUBMIT and then
// RET_UNLINK with 0. What a client may hold is bounded: a submit beyond kMaxPendingUrbs
// transfers, or beyond kMaxPendingOutBytes of OUT data waiting, fails with -ENOMEM.
//
// Threads: consume(), handle() and takeReplies() are called by the connection; results arrive on
// the port's thread. wake() is called, from either, whenever replies have been queued; it must not
// block.
class UsbipSession : public std::enable_shared_from_this<UsbipSession> {
public:
    static constexpr size_t kMaxPendingUrbs = 128;
    static constexpr size_t kMaxPendingOutBytes = 16U << 20;

    static std::shared_ptr<UsbipSession>
    create(UrbPort& port, const std::vector<uint8_t>& configuration, std::function<void()> wake);
    // Handles the complete commands at the front of input and drops their bytes; false when
    // the stream holds something that is no command (the connection must then be closed).
    bool consume(std::vector<uint8_t>& input);
    void handle(usbip::UrbCommand command);
    // Appends the replies queued so far to out.
    void takeReplies(std::vector<uint8_t>& out);
    // The client has gone: every pending transfer is cancelled and its result dropped.
    void close();
    size_t pendingUrbs() const;

private:
    struct Pending {
        UsbHost::UrbId id = 0;
        size_t outBytes = 0;
        uint32_t length = 0; // transfer_buffer_length
        uint32_t flags = 0;
        bool in = false;
        std::optional<uint32_t> unlinkSeqnum;
    };

    UsbipSession(UrbPort& port, const std::vector<uint8_t>& configuration,
                 std::function<void()> wake);
    void submit(usbip::UrbCommand command);
    void unlink(const usbip::UrbCommand& command);
    // The transfer a CMD_SUBMIT asks for, or the error status that refuses it.
    std::optional<int32_t> refusal(const usbip::UrbCommand& command) const;
    UsbTransfer transferFor(usbip::UrbCommand& command) const;
    void complete(uint32_t seqnum, const UsbResult& result);
    void queue(std::vector<uint8_t> reply);

    UrbPort& m_port;
    std::map<uint8_t, uint8_t> m_endpoints; // address with direction bit: bmAttributes
    std::function<void()> m_wake;
    mutable std::mutex m_mutex;
    std::map<uint32_t, Pending> m_pending; // by seqnum
    size_t m_pendingOutBytes = 0;
    std::vector<uint8_t> m_replies;
    bool m_closed = false;
};

} // namespace sim
