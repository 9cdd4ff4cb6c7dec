// The main loop: one pass after another, for ever; nothing in a pass waits for an event.
#pragma once

class Commands;
class ScreenMgr;

// commands: the command registry the remote channels' lines are parsed against.
[[noreturn]] void runMainLoop(Commands& commands);
void mainLoopPass(Commands& commands);
// One breathing step of the status LED when 8 ms have passed since the last.
void pulseLED();
// Shows on the error indicator whether the SCPI error queue holds errors, when that changes.
void monitorErrorQueue();
// The screen manager whose pass runs in every main-loop pass; none until the screens are built.
void setScreenManager(ScreenMgr* manager);
