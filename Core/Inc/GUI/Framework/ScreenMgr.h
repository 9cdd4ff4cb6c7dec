// The screen manager: a stack of screen sets whose top set's current screen is shown, and the
// execution of the navigation commands that screen's touch evaluation returns. The screens and
// sets are static objects the manager does not own.
#pragma once

#include "NavCmd.h"
#include "Screen.h"

#include <cstddef>
#include <deque>
#include <map>

class ScreenMgr {
public:
    // The deepest stack of screen sets. Opening sets on top of each other beyond it (a command
    // repeated from outside) is refused, so the stack cannot grow without bound.
    static constexpr size_t kMaxDepth = 16;

    // Appends the screen to its set; a set seen for the first time is entered under the id of
    // its first screen. The order of the calls fixes the order of the screens in each set.
    void addScreen(Screen* screen);
    // Pushes the set and opens its current screen (start-up opens the main set this way).
    void open(Screenset* set, long value, ScreenCallArgs args);
    // create(), setup() and show() of the screen with that id.
    void open(tScreenId id, long value, ScreenCallArgs args);
    // One pass: the current screen's touch evaluation and the command it returns. Commands the
    // screens never give (an unknown set, previous on the first or next on the last screen)
    // are ignored, and the current screen stays as it is.
    void start();

    Screen* getCurrentScreen() const;
    size_t depth() const { return stack.size(); }
    Screen* getScreen(tScreenId id) const;

private:
    // Tears down the leaving screen and destroys it, except the bottom set's first screen,
    // whose view is the callback of the indicator buttons for the whole run.
    void leave(Screen* current, bool destroy);
    bool isBottomScreen(const Screen* screen) const;
    // Pops the top set and, unless it is still open further down, destroys its screens: those
    // the user left for another screen of the set or for a set above were only torn down.
    void pop();

    std::map<tScreenId, Screen*> screens;
    std::map<tScreenId, Screenset*> screensets; // by the id of the set's first screen
    std::deque<Screenset*> stack;               // the bottom element is the main set
};
