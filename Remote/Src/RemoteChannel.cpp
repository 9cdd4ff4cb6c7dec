#include "RemoteChannel.h"

#include "CriticalSection.h"
#include "Trace.h"
#include "stm32f4xx_hal.h"

#include <algorithm>

uint16_t RemoteChannel::curr_id = 1;

RemoteChannel::RemoteChannel(eType type, TransmitFifo* fifo)
    : m_type(type), m_fifo(fifo), m_id(curr_id++) {}

RemoteChannel::~RemoteChannel() { delete m_fifo; }

const char* RemoteChannel::typeStrOf(eType type) {
    switch (type) {
    case CDC:
        return "CDC";
    case USBTMC:
        return "USBTMC";
    case HISLIP:
        return "HISLIP";
    case SOCKET:
        return "SOCKET";
    case WEB:
        return "WEB";
    case POST:
        return "POST";
    case WIFI:
        return "WIFI";
    }
    return "UNDEFINED";
}

void RemoteChannel::open(void* handle) {
    m_handle = handle;
    TraceTrace(TraceLevel::Info, "%s %s %d %p (hdl = %p)", "open", getTypeStr(), m_id,
               static_cast<void*>(this), handle);
}

void RemoteChannel::close() {
    TraceTrace(TraceLevel::Info, "%s %s %d %p (hdl= %p)", "close", getTypeStr(), m_id,
               static_cast<void*>(this), m_handle);
    m_handle = nullptr;
}

void RemoteChannel::IOReset() {
    withInterruptsMasked([&] {
        discardInput();
        m_clearRequests.store(m_clearRequests.load(std::memory_order_relaxed) + 1,
                              std::memory_order_release);
    });
}

void RemoteChannel::abortReply() {
    m_replyAborts.store(m_replyAborts.load(std::memory_order_relaxed) + 1,
                        std::memory_order_release);
}

bool RemoteChannel::replyAbortPending() const {
    return m_replyAborts.load(std::memory_order_acquire) !=
           m_replyAbortsDone.load(std::memory_order_acquire);
}

bool RemoteChannel::deviceClearPending() const {
    return m_clearRequests.load(std::memory_order_acquire) !=
           m_clearsDone.load(std::memory_order_acquire);
}

void RemoteChannel::serviceReceiveSide() {
    abandonQuietInput();
    m_errors.signalAll();
    const uint32_t aborts = m_replyAborts.load(std::memory_order_acquire);
    if (aborts != m_replyAbortsDone.load(std::memory_order_relaxed)) {
        dropReplyInProgress();
        m_replyAbortsDone.store(aborts, std::memory_order_release);
    }
    const uint32_t requests = m_clearRequests.load(std::memory_order_acquire);
    if (requests != m_clearsDone.load(std::memory_order_relaxed)) {
        completeDeviceClear();
        m_clearsDone.store(requests, std::memory_order_release);
    }
}

// Quiet counts from the last byte, or from when the transport last held the host off or the
// main loop still had entries to parse: a host that could not send is not late.
void RemoteChannel::abandonQuietInput() {
    const uint32_t now = HAL_GetTick();
    bool block = false;
    const bool abandoned = withInterruptsMasked([&] {
        const uint32_t received = m_received.load(std::memory_order_acquire);
        const bool waiting = inputIncomplete() || m_parser.bytesExpected() != 0;
        block = m_blockMode || m_parser.bytesExpected() != 0;
        if (!waiting || received != m_receivedSeen || receiveStopped() || !m_queue.empty()) {
            m_receivedSeen = received;
            m_quietSince = now;
            return false;
        }
        if (now - m_quietSince < kBlockQuietMs) {
            return false;
        }
        abandonInput();
        m_quietSince = now;
        return true;
    });
    if (!abandoned) {
        return;
    }
    TraceTrace(TraceLevel::Error, "%s%d: input stopped coming in the middle of a %s; dropped",
               getTypeStr(), m_id, block ? "block" : "transfer");
    if (block) {
        m_parser.clearState();
        m_moreAnswer = false;
        Error::Signal(Error::Info(Error::InvalidBlockData, "Block incomplete"));
    }
}

void RemoteChannel::completeDeviceClear() {
    m_queue.drop();
    dropReplyInProgress();
    m_parser.clearState();
    handleDeviceClear();
}

void RemoteChannel::dropReplyInProgress() {
    dropReply();
    if (m_fifo != nullptr) {
        m_fifo->Reset();
    }
    if (m_moreAnswer) {
        m_parser.clearState();
        m_moreAnswer = false;
    }
}

void RemoteChannel::Push(const unsigned char* data, unsigned long len) {
    if (m_fifo != nullptr) {
        m_fifo->Push(data, len);
    }
}

const CCommandQueue::Entry* RemoteChannel::GetCommand() {
    return m_queue.empty() ? nullptr : &m_queue.front();
}

void RemoteChannel::commandDone() {
    if (!m_queue.empty()) {
        m_queue.pop_front();
    }
}

bool RemoteChannel::transmitIdle() {
    return (m_fifo == nullptr || m_fifo->unsentBytes() == 0) && !isSending();
}

// A reply is appended behind one that waits: the bytes in flight lie in front of the unsent
// ones and are not touched. Once the FIFO has been emptied, the next reply starts again at its
// front, which only an idle transport allows.
uint32_t RemoteChannel::replyRoom() {
    if (transmitIdle()) {
        return partSize();
    }
    uint32_t room = 0;
    if (m_fifo != nullptr && m_fifo->unsentBytes() != 0 && m_replySent == m_reply.size()) {
        room = m_fifo->GetNumEmptyBytes();
    }
    return room == 0 && stalledReplyError() != Error::NoError ? partSize() : room;
}

// Only the rest of a long reply is kept, in a buffer of its own size: the parser's may have
// grown to twice the reply, and it is given back at once.
void RemoteChannel::pushReply(std::vector<unsigned char> reply) {
    if (dropStalledReply(reply)) {
        return;
    }
    dropReply();
    const size_t part = pushPart(reply.data(), reply.size());
    if (part < reply.size()) {
        m_reply.assign(reply.begin() + static_cast<std::ptrdiff_t>(part), reply.end());
    }
}

bool RemoteChannel::sendNextPart() {
    if (m_replySent >= m_reply.size()) {
        return false;
    }
    m_replySent += pushPart(m_reply.data() + m_replySent, m_reply.size() - m_replySent);
    if (m_replySent == m_reply.size()) {
        dropReply();
    }
    return true;
}

size_t RemoteChannel::pushPart(const unsigned char* data, size_t length) {
    const size_t part = std::min<size_t>(length, m_fifo != nullptr ? m_fifo->GetNumEmptyBytes()
                                                                   : TransmitFifo::kBufferSize);
    Push(data, part);
    if (m_fifo != nullptr) {
        m_fifo->setMessageContinues(part < length || m_moreAnswer);
    }
    return part;
}

// Whole, so that the host never gets a reply cut off and followed by the next. An answer in parts
// is given up with its first part.
bool RemoteChannel::dropStalledReply(const std::vector<unsigned char>& reply) {
    const uint32_t room =
        m_fifo != nullptr && m_replySent == m_reply.size() ? m_fifo->GetNumEmptyBytes() : 0;
    if (reply.size() <= room) {
        return false;
    }
    const Error::errnumber error = stalledReplyError();
    if (error == Error::NoError) {
        return false;
    }
    if (m_droppedReplies == 0) {
        TraceTrace(TraceLevel::Error, "%s%d: the host does not take the reply; replies are dropped",
                   getTypeStr(), m_id);
    }
    m_droppedBytes += static_cast<uint32_t>(reply.size());
    ++m_droppedReplies;
    Error::Signal(Error::Info(error));
    if (m_moreAnswer) {
        m_parser.clearState();
        m_moreAnswer = false;
    }
    return true;
}

void RemoteChannel::reportDroppedReplies() {
    if (m_droppedReplies == 0) {
        return;
    }
    TraceTrace(TraceLevel::Error, "%s%d: %u bytes in %u replies dropped", getTypeStr(), m_id,
               static_cast<unsigned>(m_droppedBytes), static_cast<unsigned>(m_droppedReplies));
    m_droppedBytes = 0;
    m_droppedReplies = 0;
}

void RemoteChannel::dropReply() {
    std::vector<unsigned char>().swap(m_reply);
    m_replySent = 0;
}
