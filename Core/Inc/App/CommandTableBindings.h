// The command table bound to the rest of the instrument.
#pragma once

class AppDatabase;
class Commands;

// Registers the command table (ParseTable::init), attaches the observers that drive signal
// generation, the GUI and the boot loader and the update and retrieve functions to its
// parameters, and lets the FORMat commands act on the parser of the channel being served.
// Returns the command registry.
Commands& initCommandTable(AppDatabase* database);
