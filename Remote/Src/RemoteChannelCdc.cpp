#include "RemoteChannelCdc.h"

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

// While the endpoint is unarmed no packet arrives, so the receive side cannot run meanwhile.
void RemoteChannelCdc::EnableReceive() {
    if (!receiving() && queueHasRoom()) {
        m_receiving.store(true, std::memory_order_release);
        CDC_ReceiveNextPacket();
    }
}

void RemoteChannelCdc::DisableReceive() { m_receiving.store(false, std::memory_order_release); }

void RemoteChannelCdc::serviceTransmit() { Usb::handleTransmitCdc(); }
