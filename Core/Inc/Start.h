// Start-up sequence and main loop, and the device's identity.
#pragma once

// Never returns.
[[noreturn]] void Start();

// The six-digit serial number derived from the unique device ID; dst holds at least 7 bytes.
void GetSerialNo(char* dst);
const char* getDeviceName();
const char* getFWVersion();
