// The ways the firmware restarts itself.
#pragma once

// Traces "Restart" and resets the device.
[[noreturn]] void Restart();
// Resets the device with PB9 held high, which the board turns into a start of the boot loader.
[[noreturn]] void Bootloader();
// Restart() when the restart request line PB9 reads high.
void checkRestartButton();
// Marks the saved settings in the EEPROM as empty: the invalid marker goes to the start of the
// user storage, length and text stay but are no longer read. False when it could not be written.
bool invalidateUserStorage();
