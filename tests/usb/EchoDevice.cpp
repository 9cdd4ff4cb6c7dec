#include "EchoDevice.h"

#include "Board/Heap.h"
#include "Clock.h"
#include "WatchdogTimer.h"
#include "main.h"
#include "usbd_cdc.h"
#include "usbd_core.h"

#include <cstring>

namespace echo {

namespace {

// Two-byte fields are stored low byte first, so 0x00, 0x02 reads as USB 2.00. The 64 is the packet
// size of the control endpoint.
uint8_t deviceDescriptor[USB_LEN_DEV_DESC] = {USB_LEN_DEV_DESC,
                                              USB_DESC_TYPE_DEVICE,
                                              0x00,
                                              0x02,
                                              0x02,
                                              0x00,
                                              0x00,
                                              64,
                                              LOBYTE(kVendorId),
                                              HIBYTE(kVendorId),
                                              LOBYTE(kProductId),
                                              HIBYTE(kProductId),
                                              0x00,
                                              0x01,
                                              USBD_IDX_MFC_STR,
                                              USBD_IDX_PRODUCT_STR,
                                              USBD_IDX_SERIAL_STR,
                                              1};
uint8_t languageIds[USB_LEN_LANGID_STR_DESC] = {USB_LEN_LANGID_STR_DESC, USB_DESC_TYPE_STRING, 0x09,
                                                0x04};
// Shared by all the string callbacks: each request overwrites the text of the one before.
uint8_t stringBuffer[USBD_MAX_STR_DESC_SIZ];
uint8_t rxBuffer[CDC_DATA_FS_OUT_PACKET_SIZE];
uint8_t txBuffer[CDC_DATA_FS_IN_PACKET_SIZE];

uint8_t* device(USBD_SpeedTypeDef, uint16_t* length) {
    *length = sizeof deviceDescriptor;
    return deviceDescriptor;
}

uint8_t* languages(USBD_SpeedTypeDef, uint16_t* length) {
    *length = sizeof languageIds;
    return languageIds;
}

uint8_t* text(const char* value, uint16_t* length) {
    USBD_GetString(value, stringBuffer, length);
    return stringBuffer;
}

uint8_t* manufacturer(USBD_SpeedTypeDef, uint16_t* length) { return text(kManufacturer, length); }
uint8_t* product(USBD_SpeedTypeDef, uint16_t* length) { return text(kProduct, length); }
uint8_t* serial(USBD_SpeedTypeDef, uint16_t* length) { return text(kSerial, length); }
uint8_t* configuration(USBD_SpeedTypeDef, uint16_t* length) { return text(kConfiguration, length); }
uint8_t* interface(USBD_SpeedTypeDef, uint16_t* length) { return text(kInterface, length); }

// The entries are positional and have to keep the order of the struct's fields.
USBD_DescriptorsTypeDef descriptors = {device, languages,     manufacturer, product,
                                       serial, configuration, interface};

int8_t init() {
    ++state().inits;
    // Nothing is waiting to be sent yet, hence length 0. The receive buffer has to be set here
    // because the class arms the OUT endpoint with it after this call.
    USBD_CDC_SetTxBuffer(&state().device, txBuffer, 0);
    USBD_CDC_SetRxBuffer(&state().device, rxBuffer);
    return 0;
}

int8_t deinit() {
    ++state().deinits;
    return 0;
}

int8_t control(uint8_t command, uint8_t* data, uint16_t length) {
    // The test's own record, not the firmware's work in the USB interrupt.
    sim::BoardScope record;
    state().controls.push_back({command, std::vector<uint8_t>(data, data + length)});
    return 0;
}

int8_t receive(uint8_t* data, uint32_t* length) {
    // Overwriting txBuffer is possible here because reception is not armed again until the
    // previous echo has left it.
    std::memcpy(txBuffer, data, *length);
    USBD_CDC_SetTxBuffer(&state().device, txBuffer, *length);
    USBD_CDC_TransmitPacket(&state().device);
    return 0;
}

int8_t transmitted(uint8_t*, uint32_t*, uint8_t) {
    // The host's next packet is refused with NAK until this call.
    USBD_CDC_ReceivePacket(&state().device);
    return 0;
}

USBD_CDC_ItfTypeDef interfaceFunctions = {init, deinit, control, receive, transmitted};

} // namespace

State& state() {
    static State s;
    return s;
}

void run() {
    BoardInit();
    clockInit();
    USBD_HandleTypeDef* dev = &state().device;
    // The order matters: the class and its interface have to be registered before the start makes
    // the device visible to the host. The first failure skips the remaining calls.
    if (USBD_Init(dev, &descriptors, DEVICE_FS) != USBD_OK ||
        USBD_RegisterClass(dev, &USBD_CDC) != USBD_OK ||
        USBD_CDC_RegisterInterface(dev, &interfaceFunctions) != USBD_OK ||
        USBD_Start(dev) != USBD_OK) {
        Error_Handler();
    }
    for (;;) {
        // Each interrupt wakes the loop for one refresh, without which the watchdog would reset
        // the board.
        HAL_IWDG_Refresh(&hiwdg);
        __WFI();
    }
}

} // namespace echo
