#include "usb_device.h"

#include "main.h"
#include "usbd_cdc_if.h"
#include "usbd_composite.h"
#include "usbd_core.h"
#include "usbd_desc.h"
#include "usbd_usbtmc_if.h"

USBD_HandleTypeDef hUsbDeviceFS;

void MX_USB_DEVICE_Init_COMPOSITE() {
    if (USBD_Init(&hUsbDeviceFS, &FS_DescComposite, DEVICE_FS) != USBD_OK) {
        Error_Handler();
    }
    if (USBD_RegisterClass(&hUsbDeviceFS, &USBD_COMPOSITE) != USBD_OK) {
        Error_Handler();
    }
    if (USBD_Composite_RegisterInterfaces(&hUsbDeviceFS, &USBD_CDC_Interface_fops_FS,
                                          &USBD_USBTMC_Interface_fops_FS) != USBD_OK) {
        Error_Handler();
    }
    if (USBD_Start(&hUsbDeviceFS) != USBD_OK) {
        Error_Handler();
    }
}
