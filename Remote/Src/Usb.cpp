#include "Usb.h"

#include "stm32f4xx_hal.h"

#include <cstring>

uint8_t Usb::response[24] = {};
uint32_t Usb::m_nBytesExpected = 0;
uint32_t Usb::m_nBytesReceived = 0;
bool Usb::m_bPartialMsg = false;
bool Usb::m_bEom = false;
uint8_t Usb::m_ActiveInterface = MN::UsbTmc;

void Usb::EnableIRQ() { HAL_NVIC_EnableIRQ(OTG_FS_IRQn); }

void Usb::DisableIRQ() {
    HAL_NVIC_DisableIRQ(OTG_FS_IRQn);
    __DSB();
    __ISB();
}

void Usb::SetActiveInterface(MN::tUsbInterface interface) { m_ActiveInterface = interface; }

MN::tUsbInterface Usb::GetActiveInterface() {
    return static_cast<MN::tUsbInterface>(m_ActiveInterface);
}

void Usb::ClearResponse() { std::memset(response, 0, sizeof response); }
