#pragma once

// The firmware's main(), renamed for the host build: what the reset handler calls.
int kelvo_firmware_main();
