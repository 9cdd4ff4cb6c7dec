// The device's identity: its name, its firmware version and the serial number derived from the
// microcontroller's unique ID.
#pragma once

// The six-digit serial number derived from the unique device ID; dst holds at least 7 bytes.
void GetSerialNo(char* dst);
const char* getDeviceName();
const char* getFWVersion();
