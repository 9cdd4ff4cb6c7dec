#include "RemoteChannelUsbtmc.h"

#include "CriticalSection.h"
#include "Error.h"
#include "RemoteChannels.h"
#include "Trace.h"
#include "Usb.h"
#include "usbd_usbtmc_if.h"

#include <cstring>

namespace {

constexpr uint8_t kSrqNotification = 0x81;
constexpr uint8_t kRequestServiceBit = 0x40;

} // namespace

RemoteChannelUsbtmc::RemoteChannelUsbtmc() : RemoteChannelUsbtmc(new TransmitFifoUsbtmc) {}

RemoteChannelUsbtmc::RemoteChannelUsbtmc(TransmitFifoUsbtmc* fifo)
    : RemoteChannel(USBTMC, fifo), m_usbtmcFifo(fifo) {
    ScpiStatus::registerSrqObserver(this);
    TraceTrace(TraceLevel::Info, "Open %s %d %p", getTypeStr(), getId(), static_cast<void*>(this));
}

RemoteChannelUsbtmc::~RemoteChannelUsbtmc() { ScpiStatus::unregisterSrqObserver(this); }

// Only this class makes channels of type USBTMC.
RemoteChannelUsbtmc* RemoteChannelUsbtmc::registered() {
    return static_cast<RemoteChannelUsbtmc*>(RemoteChannels::getChannels(USBTMC).front());
}

void RemoteChannelUsbtmc::EnableReceive() { Usb::resumeReceiveUsbtmc(); }

bool RemoteChannelUsbtmc::receiveStopped() { return Usb::usbtmcReceiveStopped(); }

bool RemoteChannelUsbtmc::inputIncomplete() {
    return Usb::usbtmcTransferContinues() || RemoteChannel::inputIncomplete();
}

void RemoteChannelUsbtmc::abandonInput() {
    Usb::abandonUsbtmcTransfer();
    RemoteChannel::abandonInput();
}

bool RemoteChannelUsbtmc::isSending() { return Usbtmc_Transmit_GetState(); }

void RemoteChannelUsbtmc::serviceTransmit() { Usb::handleTransmitUsbtmc(); }

Error::errnumber RemoteChannelUsbtmc::stalledReplyError() {
    const bool requested =
        withInterruptsMasked([&] { return m_inHeader.msgId() == Usbtmc::RequestDevDepMsgIn; });
    return !requested && Usb::usbtmcRequestsHeldOff() ? Error::QueryDeadlocked : Error::NoError;
}

void RemoteChannelUsbtmc::handleDeviceClear() { Error::clear(); }

void RemoteChannelUsbtmc::notifySrq(unsigned char statusByte) {
    Usb::notifyUsbtmc(kSrqNotification, static_cast<uint8_t>(statusByte | kRequestServiceBit));
}

void RemoteChannelUsbtmc::SetUsbtmcMsgInHeader(const UsbtmcBulkInHeader* header) {
    if (header != nullptr) {
        m_inHeader = *header;
    } else {
        m_inHeader = UsbtmcBulkInHeader{};
    }
}

bool RemoteChannelUsbtmc::takeMsgInRequest(UsbtmcBulkInHeader& request) {
    return withInterruptsMasked([&] {
        if (m_inHeader.msgId() != Usbtmc::RequestDevDepMsgIn) {
            return false;
        }
        request = m_inHeader;
        m_sendingTag = request.bTag();
        m_inHeader = UsbtmcBulkInHeader{};
        return true;
    });
}

bool RemoteChannelUsbtmc::abortBulkIn(uint8_t tag) {
    const bool pending =
        m_inHeader.msgId() == Usbtmc::RequestDevDepMsgIn && m_inHeader.bTag() == tag;
    if (!pending && !(Usbtmc_Transmit_GetState() && m_sendingTag == tag)) {
        return false;
    }
    m_inHeader = UsbtmcBulkInHeader{};
    abortReply();
    return true;
}
