#include "ParameterObservers.h"

// Placeholders for the screens: the screen manager and the display driver take these requests
// over when they join the firmware.
namespace GuiRequest {

void showDirectProgramming(bool) {}

void returnHome() {}

void setScreensaverEnabled(bool) {}

void setScreensaverSeconds(unsigned) {}

} // namespace GuiRequest
