// The colours of the widgets and screens, RGB565.
#pragma once

#include <cstdint>

namespace GuiColor {
constexpr uint16_t Black = 0x0000;
constexpr uint16_t White = 0xFFFF;
constexpr uint16_t Teal = 0x0257; // the accent of menu buttons and title bars
constexpr uint16_t Grey = 0x8430;
constexpr uint16_t DarkGrey = 0x1082;
constexpr uint16_t Yellow = 0xFFE0;
constexpr uint16_t Red = 0xE000;
} // namespace GuiColor
