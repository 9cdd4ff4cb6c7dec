#include "ButtonStyle.h"
#include "Fonts.h"
#include "GuiColors.h"

using namespace GuiColor;

const ButtonStyle PushButtonStyle = {
    3, Black, Black, White, Grey, Grey, DarkGrey, 0, &Font_NotoMono16x25};
const ButtonStyle Togglebuttonstyle = {
    3, Black, Black, White, Grey, Grey, DarkGrey, 0, &Font_NotoMono16x25};
const ButtonStyle KeyButtonStyle = {
    3, Teal, Teal, White, Grey, Grey, DarkGrey, 0, &Font_NotoMono16x25};
const ButtonStyle MenubuttonStyle = {3, Teal, Teal, Black, Teal, Teal, DarkGrey, 0, &Symbols_24x24};
const ButtonStyle ButtonInfoStyle = {3, Black, Black, White, Grey, Grey, DarkGrey, 0, &Font_11x18};
const ButtonStyle PulseTrainEditButtonStyle = {3,    Black,    Black, White,         Grey,
                                               Grey, DarkGrey, 0,     &Symbols_24x24};
