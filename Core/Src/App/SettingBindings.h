// What the command table's parameters drive.
#pragma once

class AppDatabase;

// Attaches the observers and the update and retrieve functions of the settings table to the
// command table's parameters; once, after ParseTable::init.
void bindSettings(AppDatabase* database);
