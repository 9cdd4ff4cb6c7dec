#include "usbd_cdc_if.h"

#include "CriticalSection.h"
#include "RemoteChannelCdc.h"
#include "Usb.h"
#include "UsbClassTransmit.h"
#include "usb_device.h"

uint8_t Cdc_UserRxBufferFS[kCdcBufferSize];
uint8_t Cdc_UserTxBufferFS[kCdcBufferSize];

namespace {

USBD_CDC_HandleTypeDef* state() {
    return static_cast<USBD_CDC_HandleTypeDef*>(hUsbDeviceFS.pClassData);
}

// The class arms the bulk-OUT endpoint once this has registered the buffers.
int8_t CDC_Init_FS() {
    USBD_CDC_SetTxBuffer(&hUsbDeviceFS, Cdc_UserTxBufferFS, 0);
    USBD_CDC_SetRxBuffer(&hUsbDeviceFS, Cdc_UserRxBufferFS);
    if (RemoteChannelCdc* channel = RemoteChannelCdc::registered()) {
        channel->endpointArmed();
    }
    return USBD_OK;
}

int8_t CDC_DeInit_FS() { return USBD_OK; }

// Requests without a data stage find their setup packet in pbuf.
int8_t CDC_Control_FS(uint8_t cmd, uint8_t* pbuf, uint16_t length) {
    if (cmd == CDC_SEND_BREAK && length == 0 && pbuf != nullptr) {
        Usb::handleBreakCdc(static_cast<uint16_t>(pbuf[2] | pbuf[3] << 8));
    }
    return USBD_OK;
}

int8_t CDC_Receive_FS(uint8_t* buf, uint32_t* len) {
    if (UsbHandleReceiveCdc(buf, *len) != 0) {
        USBD_CDC_SetRxBuffer(&hUsbDeviceFS, buf);
        USBD_CDC_ReceivePacket(&hUsbDeviceFS);
    }
    return USBD_OK;
}

int8_t CDC_TransmitCplt_FS(uint8_t*, uint32_t*, uint8_t) { return USBD_OK; }

} // namespace

USBD_CDC_ItfTypeDef USBD_CDC_Interface_fops_FS = {
    CDC_Init_FS, CDC_DeInit_FS, CDC_Control_FS, CDC_Receive_FS, CDC_TransmitCplt_FS,
};

uint8_t CDC_Transmit_FS(const uint8_t* buf, uint16_t len) {
    return transmitWhenIdle(&hUsbDeviceFS, state, USBD_CDC_SetTxBuffer, USBD_CDC_TransmitPacket,
                            buf, len);
}

void CDC_ReceiveNextPacket() {
    withInterruptsMasked([&] { USBD_CDC_ReceivePacket(&hUsbDeviceFS); });
}

bool CDC_Transmit_GetState() { return transferInFlight(state); }
