// Groups of widgets shown and hidden together, and radio groups of such sets of which one is
// shown at a time.
#pragma once

#include "Widget.h"

#include <string>
#include <utility>
#include <vector>

class WidgetSet {
public:
    // Adds the widgets not yet in the set, in order.
    void add(const std::vector<Widget*>& widgets);
    // Unhides, enables and so draws every member; nothing if already shown.
    void show();
    // Paints over, hides and disables every member; nothing if not shown, unless forced.
    void hide(bool force);
    bool isShown() const { return shown; }

private:
    std::vector<Widget*> widgets; // not owned
    bool shown = false;
};

class RadioWidgetSets {
public:
    void add(WidgetSet* set, const char* name);
    // Hides every set of another name, then shows the set of that name if there is one; nothing
    // before the group is active. A widget in both the old and the new set stays visible.
    void selectByName(const std::string& name);
    // Hides every set, forced, also while not active.
    void hideAll();
    // The owning view activates the group when it first draws it.
    void setActive(bool on) { active = on; }
    bool isActive() const { return active; }

private:
    std::vector<std::pair<WidgetSet*, std::string>> sets; // not owned
    bool active = false;
};
