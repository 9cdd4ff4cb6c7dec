// Start-up of the remote interfaces.
#pragma once

// The USB device on the bus (with the serial port as the active interface when the restart
// asked for it), then its two channels, CDC first.
void startRemoteInterfaces(bool serialInterfaceRequested);
