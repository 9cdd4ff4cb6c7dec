// The ways the firmware restarts itself.
#pragma once

// Traces "Restart" and resets the device.
[[noreturn]] void Restart();
// Resets the device with PB9 held high, which the board turns into a start of the boot loader.
[[noreturn]] void Bootloader();
// Restart() when the restart request line PB9 reads high.
void checkRestartButton();
