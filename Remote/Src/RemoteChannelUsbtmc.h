// The USBTMC channel (interface 0 of the composite device): its replies go out in transfers
// the host requests one at a time, it sends the service requests of the status byte on the
// interrupt endpoint, and it holds the host off with NAKs on the bulk-OUT endpoint while its
// command queue has no room for the next packet (Usb::handleReceiveUsbtmc).
#pragma once

#include "RemoteChannel.h"
#include "ScpiStatus.h"
#include "TransmitFifoUsbtmc.h"
#include "UsbtmcHeaders.h"

class RemoteChannelUsbtmc : public RemoteChannel, public ISrqObserver {
public:
    RemoteChannelUsbtmc();
    ~RemoteChannelUsbtmc() override;

    void EnableReceive() override;
    bool receiveStopped() override;
    // A DEV_DEP_MSG_OUT transfer, too, can stop coming before its TransferSize has arrived.
    bool inputIncomplete() override;
    void abandonInput() override;
    bool isOpen() override { return true; }
    bool isSending() override;
    // Answers a pending REQUEST_DEV_DEP_MSG_IN with one transfer.
    void serviceTransmit() override;
    // The host cannot send the request for the waiting reply: the device holds off the rest of
    // the transfer the host is sending, or keeps its next message waiting in the endpoint. The
    // deadlock is broken as IEEE 488.2 has it: the replies that find no room are dropped.
    Error::errnumber stalledReplyError() override;
    // The main loop's part of INITIATE_CLEAR: the error queue is emptied too.
    void handleDeviceClear() override;
    void notifySrq(unsigned char statusByte) override;

    // USB interrupt: the pending REQUEST_DEV_DEP_MSG_IN (replacing one still pending), or none.
    void SetUsbtmcMsgInHeader(const UsbtmcBulkInHeader* header);
    // Main loop: takes the pending request, if there is one; its bTag is that of the transfer
    // that answers it.
    bool takeMsgInRequest(UsbtmcBulkInHeader& request);
    // USB interrupt, INITIATE_ABORT_BULK_IN: when tag names the request pending or the transfer
    // in flight, the request is forgotten and the reply aborted (the caller flushes the
    // endpoint); false when no such transfer is in progress.
    bool abortBulkIn(uint8_t tag);

    TransmitFifoUsbtmc& fifo() { return *m_usbtmcFifo; }

    // The USBTMC channel registered with RemoteChannels, or null before start-up has added it.
    static RemoteChannelUsbtmc* registered();

private:
    explicit RemoteChannelUsbtmc(TransmitFifoUsbtmc* fifo);

    UsbtmcBulkInHeader m_inHeader{};
    uint8_t m_sendingTag = 0;         // of the transfer last started
    TransmitFifoUsbtmc* m_usbtmcFifo; // owned by the base
};
