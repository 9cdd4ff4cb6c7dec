#include "RemoteInterfaces.h"

#include "RemoteChannelCdc.h"
#include "RemoteChannelUsbtmc.h"
#include "RemoteChannels.h"
#include "Trace.h"
#include "Usb.h"
#include "usb_device.h"

// The channels are registered before the device connects, so that the first packet a host sends
// finds them. From then on the USB interrupt runs: what hosts send during the rest of start-up
// waits in the command queues (held off with NAKs when they are full) for the main loop.
void startRemoteInterfaces(bool serialInterfaceRequested) {
    if (serialInterfaceRequested) {
        Usb::SetActiveInterface(MN::Serial);
    }
    static RemoteChannelCdc cdc;
    TraceTrace(TraceLevel::Info, "Open %s %d %p", cdc.getTypeStr(), cdc.getId(),
               static_cast<void*>(&cdc));
    static RemoteChannelUsbtmc usbtmc;
    RemoteChannels::add(&cdc);
    RemoteChannels::add(&usbtmc);
    Usb::EnableIRQ();
    MX_USB_DEVICE_Init_COMPOSITE();
}
