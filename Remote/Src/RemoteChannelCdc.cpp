#include "RemoteChannelCdc.h"

#include "CriticalSection.h"
#include "RemoteChannels.h"
#include "Usb.h"
#include "usbd_cdc_if.h"

RemoteChannelCdc::RemoteChannelCdc() : RemoteChannel(CDC, new TransmitFifo) {
    setCarriageReturnEndsLine(true);
}

// Only this class makes channels of type CDC.
RemoteChannelCdc* RemoteChannelCdc::registered() {
    return static_cast<RemoteChannelCdc*>(RemoteChannels::getChannels(CDC).front());
}

bool RemoteChannelCdc::receiveNext() {
    const bool next = canTakePacket();
    m_receiving.store(next, std::memory_order_release);
    return next;
}

// Masked, so that no packet and no re-initialisation of the class comes between the look at the
// queue and the arming.
void RemoteChannelCdc::EnableReceive() {
    withInterruptsMasked([&] {
        if (!m_receiving.load(std::memory_order_acquire) && canTakePacket()) {
            m_receiving.store(true, std::memory_order_release);
            CDC_ReceiveNextPacket();
        }
    });
}

void RemoteChannelCdc::serviceTransmit() { Usb::handleTransmitCdc(); }
