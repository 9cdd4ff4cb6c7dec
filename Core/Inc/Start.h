// Start-up sequence and main loop, and the device's identity.
#pragma once

// Never returns.
[[noreturn]] void Start();

class Commands;

// The start-up step of the settings: constructs the application database once, publishes it
// in getDatabase(), registers the command table, sets the trace level to INFO, pushes every
// setting to its observers and recalls the saved settings. Returns the command registry.
Commands& startDatabase();

// The six-digit serial number derived from the unique device ID; dst holds at least 7 bytes.
void GetSerialNo(char* dst);
const char* getDeviceName();
const char* getFWVersion();
