#include "RemoteInterfaces.h"

#include "RemoteChannelCdc.h"
#include "RemoteChannelUsbtmc.h"
#include "RemoteChannels.h"
#include "Trace.h"
#include "Usb.h"
#include "usb_device.h"

void startRemoteInterfaces(bool serialInterfaceRequested) {
    if (serialInterfaceRequested) {
        Usb::SetActiveInterface(MN::Serial);
    }
    Usb::EnableIRQ();
    MX_USB_DEVICE_Init_COMPOSITE();
    static RemoteChannelCdc cdc;
    TraceTrace(TraceLevel::Info, "Open %s %d %p", cdc.getTypeStr(), cdc.getId(),
               static_cast<void*>(&cdc));
    static RemoteChannelUsbtmc usbtmc;
    RemoteChannels::add(&cdc);
    RemoteChannels::add(&usbtmc);
}
