// The USBTMC half of the message layer: DEV_DEP_MSG_OUT transfers into the channel's line
// assembler, REQUEST_DEV_DEP_MSG_IN answered from its FIFO, and the notifications of the
// interrupt endpoint.
#include "Usb.h"

#include "CriticalSection.h"
#include "RemoteChannelUsbtmc.h"
#include "Trace.h"
#include "UsbtmcHeaders.h"
#include "stm32f4xx_hal.h"
#include "usbd_usbtmc_if.h"

#include <cstring>

namespace {

constexpr uint32_t kTransmitAttempts = 100;
constexpr uint8_t kSrqNotification = 0x81;

// Notifications of the interrupt endpoint, oldest first; the oldest is in flight while
// s_sending. They come from the main loop (service requests) and from the USB interrupt
// (READ_STATUS_BYTE), so they are touched only in a critical section. A service request that
// has not started yet is replaced by a newer one: the host wants the current status byte.
struct Notification {
    uint8_t bytes[2];
};
constexpr uint32_t kNotificationSlots = 4;
Notification s_notifications[kNotificationSlots];
uint32_t s_firstNotification = 0;
uint32_t s_notificationCount = 0;
bool s_sending = false;

// The bulk-OUT endpoint was left unarmed after a packet, and the packet that waits in its buffer
// for room in the queue, if any. USB interrupt, or the main loop with interrupts masked.
bool s_receiveStopped = false;
const uint8_t* s_heldPacket = nullptr;
uint32_t s_heldLength = 0;

Notification& notificationAt(uint32_t position) {
    return s_notifications[(s_firstNotification + position) % kNotificationSlots];
}

void dropFirstNotification() {
    s_firstNotification = (s_firstNotification + 1) % kNotificationSlots;
    --s_notificationCount;
}

// Without a configured class a notification cannot be sent and is dropped.
void startNotification() {
    while (!s_sending && s_notificationCount > 0) {
        if (Usbtmc_Transmit_IRQ(notificationAt(0).bytes, sizeof(Notification::bytes)) == USBD_OK) {
            s_sending = true;
        } else {
            dropFirstNotification();
        }
    }
}

} // namespace

uint8_t UsbHandleReceiveUsbtmc(uint8_t* data, uint32_t len) {
    return Usb::handleReceiveUsbtmc(data, len) ? 1 : 0;
}

bool Usb::handleReceiveUsbtmc(const uint8_t* data, uint32_t len) {
    const bool next = receiveUsbtmcPacket(data, len);
    s_receiveStopped = !next;
    return next;
}

bool Usb::receiveUsbtmcPacket(const uint8_t* data, uint32_t len) {
    RemoteChannelUsbtmc* channel = RemoteChannelUsbtmc::registered();
    const uint8_t* message = data;
    uint32_t count = len;
    if (!m_bPartialMsg) {
        if (len < Usbtmc::kHeaderSize) {
            TraceTrace(TraceLevel::Error, "UsbHandleReceiveUsbtmc: Short header");
            return true;
        }
        UsbtmcBulkInHeader header;
        std::memcpy(header.bytes, data, Usbtmc::kHeaderSize);
        if (!header.tagValid()) {
            TraceTrace(TraceLevel::Error, "UsbHandleReceiveUsbtmc: Tag != TagInverse");
            return true;
        }
        if (header.msgId() == Usbtmc::RequestDevDepMsgIn) {
            if (channel != nullptr) {
                channel->SetUsbtmcMsgInHeader(&header);
            }
            return true;
        }
        if (header.msgId() != Usbtmc::DevDepMsgOut) {
            TraceTrace(TraceLevel::Error, "UsbHandleReceiveUsbtmc: Unknown Message Type");
            return true;
        }
        if (len == Usbtmc::kHeaderSize) {
            return true;
        }
        if (channel != nullptr && !channel->canTakePacket()) {
            s_heldPacket = data;
            s_heldLength = len;
            return false;
        }
        m_nBytesExpected = header.transferSize();
        m_nBytesReceived = 0;
        m_bEom = (header.attributes() & Usbtmc::kEom) != 0;
        message += Usbtmc::kHeaderSize;
        count -= Usbtmc::kHeaderSize;
    }
    // The transfer ends when its TransferSize has arrived; the 0 to 3 alignment bytes behind the
    // message are dropped.
    const uint32_t missing = m_nBytesExpected - m_nBytesReceived;
    const bool complete = count >= missing;
    // A message a host writes in several transfers ends with the one that has EOM set.
    RemoteChannel::Ends ends = RemoteChannel::Ends::Nothing;
    if (complete) {
        count = missing;
        ends = m_bEom ? RemoteChannel::Ends::Message : RemoteChannel::Ends::Transfer;
        resetUsbtmcReceive();
    } else {
        m_nBytesReceived += count;
        m_bPartialMsg = true;
    }
    if (channel == nullptr) {
        return true;
    }
    channel->BuildCommand(message, count, ends);
    return complete || channel->canTakePacket();
}

void Usb::resumeReceiveUsbtmc() {
    withInterruptsMasked([&] {
        RemoteChannelUsbtmc* channel = RemoteChannelUsbtmc::registered();
        if (!s_receiveStopped || channel == nullptr || !channel->canTakePacket()) {
            return;
        }
        bool next = true;
        if (s_heldPacket != nullptr) {
            const uint8_t* packet = s_heldPacket;
            s_heldPacket = nullptr;
            next = receiveUsbtmcPacket(packet, s_heldLength);
        }
        s_receiveStopped = !next;
        if (next) {
            USBTMC_ReceiveNextPacket();
        }
    });
}

bool Usb::usbtmcRequestsHeldOff() {
    return withInterruptsMasked(
        [] { return s_heldPacket != nullptr || (s_receiveStopped && m_bPartialMsg); });
}

bool Usb::usbtmcReceiveStopped() {
    return withInterruptsMasked([] { return s_receiveStopped; });
}

void Usb::abandonUsbtmcTransfer() {
    resetUsbtmcReceive();
    restartUsbtmcReceive(true);
}

void Usb::restartUsbtmcReceive(bool arm) {
    withInterruptsMasked([&] {
        s_heldPacket = nullptr;
        if (s_receiveStopped && arm) {
            USBTMC_ReceiveNextPacket();
        }
        s_receiveStopped = false;
    });
}

void Usb::resetUsbtmcReceive() {
    m_bPartialMsg = false;
    m_bEom = false;
    m_nBytesReceived = 0;
    m_nBytesExpected = 0;
}

// Each request is answered by exactly one transfer; the rest of a longer reply waits in the
// FIFO for the next request.
void Usb::handleTransmitUsbtmc() {
    RemoteChannelUsbtmc* channel = RemoteChannelUsbtmc::registered();
    if (channel == nullptr || Usbtmc_Transmit_GetState() || channel->fifo().unsentBytes() == 0) {
        return;
    }
    UsbtmcBulkInHeader request;
    if (!channel->takeMsgInRequest(request)) {
        return;
    }
    const uint32_t size = channel->fifo().PatchBulkHeader(&request);
    if (size == 0) {
        return;
    }
    const uint8_t* data = channel->fifo().pop(size);
    for (uint32_t attempt = 1; USBTMC_Transmit_FS(data, size) == USBD_BUSY; ++attempt) {
        if (attempt == kTransmitAttempts) {
            TraceTrace(TraceLevel::Error, "Cannot send %d bytes", static_cast<int>(size));
            return;
        }
        HAL_Delay(1);
    }
}

void Usb::notifyUsbtmc(uint8_t first, uint8_t second) {
    withInterruptsMasked([&] {
        if (first == kSrqNotification) {
            for (uint32_t i = s_sending ? 1 : 0; i < s_notificationCount; ++i) {
                if (notificationAt(i).bytes[0] == kSrqNotification) {
                    notificationAt(i).bytes[1] = second;
                    return;
                }
            }
        }
        if (s_notificationCount == kNotificationSlots) {
            TraceTrace(TraceLevel::Warning, "Usb: notification 0x%x 0x%x dropped", first, second);
            return;
        }
        notificationAt(s_notificationCount++) = Notification{{first, second}};
        startNotification();
    });
}

void Usb::usbtmcNotificationSent() {
    withInterruptsMasked([&] {
        if (s_sending) {
            s_sending = false;
            dropFirstNotification();
        }
        startNotification();
    });
}

void Usb::resetUsbtmc() {
    withInterruptsMasked([&] {
        s_sending = false;
        s_notificationCount = 0;
        // A transfer cut off by a bus reset or a new configuration never ends: its bytes must
        // not begin the next host's first message.
        RemoteChannelUsbtmc* channel = RemoteChannelUsbtmc::registered();
        if (m_bPartialMsg && channel != nullptr) {
            channel->discardInput();
        }
        resetUsbtmcReceive();
        restartUsbtmcReceive(false);
    });
}
