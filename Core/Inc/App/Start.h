// The start-up sequence.
#pragma once

// Never returns.
[[noreturn]] void Start();

class Commands;

// The start-up step of the settings: constructs the application database once, publishes it
// in getDatabase(), registers the command table, sets the trace level to INFO, pushes every
// setting to its observers and recalls the saved settings (queueing the error of damaged ones).
// Returns the command registry.
Commands& startDatabase();
