#include "WidgetSet.h"

#include <algorithm>

void WidgetSet::add(const std::vector<Widget*>& members) {
    for (Widget* widget : members) {
        if (widget != nullptr &&
            std::find(widgets.begin(), widgets.end(), widget) == widgets.end()) {
            widgets.push_back(widget);
        }
    }
}

void WidgetSet::show() {
    if (shown) {
        return;
    }
    shown = true;
    for (Widget* widget : widgets) {
        widget->setHidden(false);
        widget->enable();
    }
}

void WidgetSet::hide(bool force) {
    if (!shown && !force) {
        return;
    }
    shown = false;
    for (Widget* widget : widgets) {
        widget->undraw();
        widget->setHidden(true);
        widget->disable();
    }
}

void RadioWidgetSets::add(WidgetSet* set, const char* name) {
    if (set != nullptr && name != nullptr) {
        sets.emplace_back(set, name);
    }
}

void RadioWidgetSets::selectByName(const std::string& name) {
    if (!active) {
        return;
    }
    WidgetSet* selected = nullptr;
    for (auto& [set, setName] : sets) {
        if (setName != name) {
            set->hide(false);
        } else if (selected == nullptr) {
            selected = set;
        }
    }
    if (selected != nullptr) {
        selected->show();
    }
}

void RadioWidgetSets::hideAll() {
    for (auto& entry : sets) {
        entry.first->hide(true);
    }
}
