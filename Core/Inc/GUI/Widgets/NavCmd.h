// Navigation commands: what a view's touch evaluation hands to the screen manager, and the
// arguments an opened screen is set up with.
#pragma once

#include "ParamDesc.h"

#include <cstdint>
#include <string>
#include <vector>

using tScreenId = int;

enum NavType : uint8_t {
    NAV_NONE = 0,
    NAV_OPEN = 1, // enter the set whose first screen is `screen`
    NAV_BACK = 2, // leave the current set, destroying the current screen
    NAV_HOME = 3, // return to the bottom set
    NAV_PREV = 4, // previous screen of the current set
    NAV_NEXT = 5, // next screen of the current set
};

struct ScreenCallArgs {
    std::string text;              // title or caption for the opened screen
    std::vector<ParamDesc> params; // the parameters the opened screen works on
    long option = 0;               // an option for editors
};

struct NavCmd {
    NavType type = NAV_NONE;
    tScreenId screen = 0;
    long value = 0;
    ScreenCallArgs args;

    bool isEmpty() const { return type == NAV_NONE; }
};

// A navigation value with bit 31 set. On the chip's 32-bit long that value is negative, which
// tells the screen below to keep its own arguments; computing it in 32 bits gives the same
// negative value where long is wider.
constexpr long navValueWithBit31(long value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) | 0x80000000u);
}
