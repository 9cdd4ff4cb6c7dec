// The CDC half of the message layer: received packets into the CDC channel's line assembler,
// replies sent from its FIFO one packet at a time.
#include "Usb.h"

#include "RemoteChannelCdc.h"
#include "Trace.h"
#include "stm32f4xx_hal.h"
#include "usbd_cdc_if.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kPacketSize = CDC_DATA_FS_MAX_PACKET_SIZE;
// How long a packet may wait for the host to take the one before it.
constexpr uint32_t kTransmitTimeoutMs = 1000;

// Since when the next packet waits for the transfer in flight; main loop only.
bool s_waiting = false;
uint32_t s_waitStart = 0;

} // namespace

uint8_t UsbHandleReceiveCdc(uint8_t* data, uint32_t len) {
    return Usb::handleReceiveCdc(data, len);
}

uint8_t Usb::handleReceiveCdc(const uint8_t* data, uint32_t len) {
    if (len > kPacketSize) {
        TraceTrace(TraceLevel::Error, "Usb: Buffer overrun   ");
        len = kPacketSize;
    }
    RemoteChannelCdc* channel = RemoteChannelCdc::registered();
    if (channel == nullptr) {
        return 1;
    }
    // A line ends only at its line end; a short packet ends the host's transfer.
    channel->BuildCommand(data, len,
                          len < kPacketSize ? RemoteChannel::Ends::Transfer
                                            : RemoteChannel::Ends::Nothing);
    return channel->receiveNext() ? 1 : 0;
}

// One packet per call, so that the main loop goes on while the host fetches a long reply. Each
// packet is copied to the class's own buffer: the FIFO may take the next reply while the last
// packet of this one is still in flight. A host that takes nothing for a second is not reading:
// the reply in progress waits for it whole, and replies that find no room behind it are dropped
// (RemoteChannel::pushReply) until it takes a packet again.
void Usb::handleTransmitCdc() {
    RemoteChannelCdc* channel = RemoteChannelCdc::registered();
    TransmitFifo* fifo = channel != nullptr ? channel->getFifo() : nullptr;
    if (fifo == nullptr) {
        return;
    }
    const uint32_t size = std::min(fifo->unsentBytes(), kPacketSize);
    if (size == 0) {
        return;
    }
    if (CDC_Transmit_GetState()) {
        if (!s_waiting) {
            s_waiting = true;
            s_waitStart = HAL_GetTick();
        } else if (HAL_GetTick() - s_waitStart >= kTransmitTimeoutMs) {
            channel->setHostStalled(true);
        }
        return;
    }
    s_waiting = false;
    channel->setHostStalled(false);
    channel->reportDroppedReplies();
    std::memcpy(Cdc_UserTxBufferFS, fifo->pop(size), size);
    CDC_Transmit_FS(Cdc_UserTxBufferFS, static_cast<uint16_t>(size));
}

// A break (any duration but 0, which ends a break) clears the serial port as a device clear
// clears an instrument: pending input, the reply and the parser's state.
void Usb::handleBreakCdc(uint16_t duration) {
    if (duration == 0) {
        return;
    }
    if (RemoteChannelCdc* channel = RemoteChannelCdc::registered()) {
        channel->IOReset();
    }
}
