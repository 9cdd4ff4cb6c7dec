// The screen catalogue: one static screen object per screen id, one static screen set per
// navigation level, the screen manager, the main menu's table and parameter, and the help texts.
// Built once at start-up.
#pragma once

#include "Mnemonics.h"
#include "ScalarParameters.h"
#include "ScreenMgr.h"

class Database;

namespace INITGUI {

constexpr long kMainMenuParameter = 77;
constexpr long kHelpStringParameter = 5;
constexpr unsigned long kHelpStrings = 100;

// The entries of the main menu: each one's value is the screen it opens.
extern const Mnemonic MainMenu;
// The entry last chosen in the main menu; -1 before the first choice.
extern MnemonicParameter mainmenu;
// Instance k holds the help text of the parameter with id k.
extern StringParameter helpstring;

extern ScreenMgr screenManager;

// Registers mainmenu and helpstring; before the database is initialised.
void AddParameters(Database& database);
// Registers every screen in the catalogue's order, opens the main screen and returns the
// manager for the main loop.
ScreenMgr* InitializeScreens();

} // namespace INITGUI
