// The message layer between the USB class drivers and the remote channels: USBTMC headers and
// transfers, the USBTMC class requests and notifications, the CDC byte stream, receive flow
// control and the active-interface setting. All members are static.
//
// Contexts: the receive functions and the class requests run in the USB interrupt; the
// transmit services run in the main loop.
#pragma once

#include "Mnemonics.h"
#include "usbd_def.h"

#include <cstddef>
#include <cstdint>

class Usb {
public:
    // USBTMC. One bulk-OUT packet (at most 64 bytes): headers are parsed, message bytes go to
    // the USBTMC channel's line assembler. True when the endpoint is to be armed for the next
    // packet. Within a transfer the next packet is taken only while the channel has room for
    // it; between transfers the endpoint is armed in any case, since the next packet may be a
    // REQUEST_DEV_DEP_MSG_IN, and a message that comes instead while there is no room waits in
    // the endpoint's buffer, the endpoint unarmed, until the main loop has made room.
    static bool handleReceiveUsbtmc(const uint8_t* data, uint32_t len);
    // Main loop: once the channel has room, hands a waiting packet on and arms the endpoint.
    static void resumeReceiveUsbtmc();
    // The host cannot send a request: a message waits in the endpoint's buffer, or the rest of
    // the transfer in progress is held off.
    static bool usbtmcRequestsHeldOff();
    // The bulk-OUT endpoint was left unarmed: the host is held off.
    static bool usbtmcReceiveStopped();
    // Main loop, interrupts masked: the transfer in progress stopped coming; the next packet
    // starts with a header.
    static void abandonUsbtmcTransfer();
    // USBD_OK when answered (or acknowledged, without a data stage); USBD_FAIL when the request
    // is refused, for the class driver to stall.
    static uint8_t handleUsbtmcClassRequest(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
    // Main loop: answers a pending REQUEST_DEV_DEP_MSG_IN with one transfer from the FIFO.
    static void handleTransmitUsbtmc();
    // Sends a two-byte notification on the interrupt endpoint; queued while the endpoint is busy.
    static void notifyUsbtmc(uint8_t first, uint8_t second);
    // USB interrupt: the interrupt endpoint has sent its notification.
    static void usbtmcNotificationSent();
    // The class has been de-initialised (bus reset, configuration change): no transfer is in
    // progress any more.
    static void resetUsbtmc();

    // CDC. One bulk-OUT packet, to the CDC channel's line assembler; 1 while the channel takes
    // further packets, 0 when it has stopped the transport.
    static uint8_t handleReceiveCdc(const uint8_t* data, uint32_t len);
    // Main loop: sends the next packet of the CDC channel's reply.
    static void handleTransmitCdc();
    // SEND_BREAK: the serial port's device clear.
    static void handleBreakCdc(uint16_t duration);

    // The USB device interrupt in the interrupt controller. Once DisableIRQ has returned, no
    // USB interrupt runs.
    static void EnableIRQ();
    static void DisableIRQ();

    static void SetActiveInterface(MN::tUsbInterface interface);
    static MN::tUsbInterface GetActiveInterface();

    // The DEV_DEP_MSG_OUT being received: its TransferSize, the message bytes received so far,
    // and whether it continues in the next packet. All zero between transfers.
    static uint32_t usbtmcBytesExpected() { return m_nBytesExpected; }
    static uint32_t usbtmcBytesReceived() { return m_nBytesReceived; }
    static bool usbtmcTransferContinues() { return m_bPartialMsg; }

private:
    static bool receiveUsbtmcPacket(const uint8_t* data, uint32_t len);
    static void resetUsbtmcReceive();
    // An aborted transfer, a device clear or a bus reset: no packet waits any more, and the
    // endpoint is armed unless armed is false (the class is being de-initialised).
    static void restartUsbtmcReceive(bool arm);
    static void ClearResponse();

    // USB interrupt only: the data stage of the class request being answered, and the
    // DEV_DEP_MSG_OUT being received.
    static uint8_t response[24];
    static uint32_t m_nBytesExpected;
    static uint32_t m_nBytesReceived;
    static bool m_bPartialMsg;
    static bool m_bEom; // the transfer's EOM bit: its end ends the message

    static uint8_t m_ActiveInterface;
};

// The plain entry points of the interface functions.
uint8_t UsbHandleReceiveUsbtmc(uint8_t* data, uint32_t len);
uint8_t UsbHandleUsbtmcClassRequest(USBD_HandleTypeDef* pdev, USBD_SetupReqTypedef* req);
uint8_t UsbHandleReceiveCdc(uint8_t* data, uint32_t len);

// The VISA resource text: a caption line, an empty line and the resource name
// "USB::0x<vid>::0x<pid>::<serial>::INSTR". Writes at most size bytes with the terminating zero.
void getUsbResourceString(char* text, size_t size);
