#pragma once

#include <string>

// What the firmware's interrupt handlers did beyond recording (sim::InterruptWork) that is not
// expected of them, one line per handler and kind; empty when there was nothing. No handler
// allocates, and only the USB interrupt traces: the control requests of the USB device and its
// USBTMC function log what the host asked for and what could not be answered, at the levels
// ERR, INFO and DEBUG, while the request is served. They are rare (a host's control requests,
// not its data), go into the trace ring without waiting for the console, and their data are
// gone by the next main-loop pass.
std::string describeUnexpectedInterruptWork();
