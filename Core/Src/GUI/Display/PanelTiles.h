// What the panel may show, in tiles of 8 x 8 pixels, so that a new picture clears only what it
// does not draw over. A tile is dirty while it may show anything but black, and stale while a
// pending clear has still to blacken it. Every drawing window passes through beforeWindow: the
// stale tiles it touches are blackened first where the window does not cover them, so a pixel
// that the new picture draws is never cleared first.
#pragma once

#include <cstdint>

namespace PanelTiles {

// The window about to be written, both corners included; it makes its tiles dirty.
void beforeWindow(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
// An area the caller is about to draw over whole, in several windows: a pending clear blackens
// what lies around it on its stale tiles and leaves the area itself alone. False for an area off
// the panel.
bool claim(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1);
// The area has just been filled black: the tiles it covers whole are clean.
void blackened(uint16_t x, uint16_t y, uint16_t w, uint16_t h);
// Calls fill for each part of the area (clipped to the panel) that lies on tiles which may show
// anything but black: a black fill needs only these.
using AreaFill = void (*)(uint16_t x, uint16_t y, uint16_t w, uint16_t h);
void forEachDirtyPart(uint16_t x, uint16_t y, uint16_t w, uint16_t h, AreaFill fill);
// Every dirty tile becomes stale.
void clearLater();
// Blackens every tile still stale.
void finishClear();
// After a reset of the controller the panel may show anything.
void forgetAll();

} // namespace PanelTiles
