#include "usbd_usbtmc_if.h"

#include "CriticalSection.h"
#include "Usb.h"
#include "UsbClassTransmit.h"
#include "usb_device.h"
#include "usbd_core.h"

uint8_t Usbtmc_UserRxBufferFS[kUsbtmcBufferSize];
uint8_t Usbtmc_UserTxBufferFS[kUsbtmcBufferSize];

namespace {

USBD_USBTMC_HandleTypeDef* state() {
    return static_cast<USBD_USBTMC_HandleTypeDef*>(hUsbDeviceFS.pClassDataUsbtmc);
}

int8_t USBTMC_Init_FS() {
    USBD_USBTMC_SetTxBuffer(&hUsbDeviceFS, Usbtmc_UserTxBufferFS, 0);
    USBD_USBTMC_SetRxBuffer(&hUsbDeviceFS, Usbtmc_UserRxBufferFS);
    return USBD_OK;
}

int8_t USBTMC_DeInit_FS() {
    Usb::resetUsbtmc();
    return USBD_OK;
}

int8_t USBTMC_Control_FS(uint8_t, uint8_t*, uint16_t) { return USBD_OK; }

// The packet is handled before the endpoint is armed again, and the endpoint is armed only while
// the channel takes the next packet (receive flow control).
int8_t USBTMC_Receive_FS(uint8_t* buf, uint32_t* len) {
    if (UsbHandleReceiveUsbtmc(buf, *len) != 0) {
        USBD_USBTMC_SetRxBuffer(&hUsbDeviceFS, buf);
        USBD_USBTMC_ReceivePacket(&hUsbDeviceFS);
    }
    return USBD_OK;
}

int8_t USBTMC_TransmitCplt_FS(uint8_t*, uint32_t*, uint8_t) { return USBD_OK; }

} // namespace

USBD_USBTMC_ItfTypeDef USBD_USBTMC_Interface_fops_FS = {
    USBTMC_Init_FS, USBTMC_DeInit_FS, USBTMC_Control_FS, USBTMC_Receive_FS, USBTMC_TransmitCplt_FS,
};

uint8_t USBTMC_Transmit_FS(const uint8_t* data, uint32_t size) {
    return transmitWhenIdle(&hUsbDeviceFS, state, USBD_USBTMC_SetTxBuffer,
                            USBD_USBTMC_TransmitPacket, data, size);
}

bool Usbtmc_Transmit_GetState() { return transferInFlight(state); }

void USBTMC_ReceiveNextPacket() {
    withInterruptsMasked([&] { USBD_USBTMC_ReceivePacket(&hUsbDeviceFS); });
}

uint8_t Usbtmc_Transmit_IRQ(const uint8_t* data, uint16_t size) {
    return withInterruptsMasked([&]() -> uint8_t {
        if (state() == nullptr) {
            return USBD_FAIL;
        }
        return USBD_LL_Transmit(&hUsbDeviceFS, USBTMC_INT_EP, data, size);
    });
}
