#include "ErrorButton.h"

#include "Fonts.h"
#include "GuiColors.h"
#include "View.h"

using namespace GuiColor;

const ButtonStyle ErrorButton::HomeButtonStyle = {3,    Teal, Teal, Black,         Teal,
                                                  Teal, Teal, 0,    &Symbols_24x24};
const ButtonStyle ErrorButton::BusyButtonStyle = {3,   Yellow, Yellow, Black,         Red,
                                                  Red, Yellow, 0,      &Symbols_24x24};
const ButtonStyle ErrorButton::ErrorButtonStyle = {3,   Red,      Red, Black,         Red,
                                                   Red, DarkGrey, 0,   &Symbols_24x24};

CustomPushButton* ErrorButton::ErrButton = nullptr;
CustomPushButton* ErrorButton::BusyButton = nullptr;
CustomPushButton* ErrorButton::HomeButton = nullptr;
bool ErrorButton::m_errstate = false;
bool ErrorButton::m_busystate = false;

namespace {

constexpr Touchscreen::rect kCorner{436, 0, 480, 44};

// Disabled and painted over, without drawing the disabled look first.
void hide(CustomPushButton* button) {
    button->setEnabled(false);
    button->undraw();
}

void show(CustomPushButton* button) {
    button->setEnabled(true);
    button->draw();
}

} // namespace

void ErrorButton::createButton(View* view) {
    if (HomeButton != nullptr) {
        return;
    }
    ErrButton = new CustomPushButton(kErrorId, kCorner, &ErrorButtonStyle, ",", view);
    ErrButton->setEnabled(false);
    BusyButton = new CustomPushButton(kBusyId, kCorner, &BusyButtonStyle, "-", view);
    BusyButton->setEnabled(false);
    HomeButton = new CustomPushButton(kHomeId, kCorner, &HomeButtonStyle, " ", view);
    view->registerWidget(ErrButton);
    view->registerWidget(HomeButton);
}

void ErrorButton::Draw(View* view) {
    if (HomeButton == nullptr) {
        return;
    }
    if (view != nullptr) {
        view->registerWidget(ErrButton);
        view->registerWidget(HomeButton);
    }
    if (m_errstate) {
        hide(HomeButton);
        hide(BusyButton);
        show(ErrButton);
    } else if (m_busystate) {
        hide(HomeButton);
        BusyButton->draw(); // disabled: it shows, but does not react
    } else {
        hide(ErrButton);
        hide(BusyButton);
        show(HomeButton);
    }
}

void ErrorButton::setErrorState(bool hasErrors) {
    m_errstate = hasErrors;
    if (hasErrors) {
        m_busystate = false;
    }
    Draw(nullptr);
}

void ErrorButton::setBusyState(bool busy) {
    if (m_errstate) {
        return;
    }
    m_busystate = busy;
    Draw(nullptr);
}
