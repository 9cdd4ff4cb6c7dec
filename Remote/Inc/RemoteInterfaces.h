// Start-up of the remote interfaces.
#pragma once

// The two channels, CDC first, then the USB device on the bus (with the serial port as the
// active interface when the restart asked for it).
void startRemoteInterfaces(bool serialInterfaceRequested);
