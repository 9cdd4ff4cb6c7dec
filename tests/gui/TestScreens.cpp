/*
 * Builds a small set of real screens whose views and presenters write the calls they receive into
 * one shared log, which tests compare with the expected order. Catalogue::build() registers the
 * screens and opens the main set, so it has to run before anything asks for the current screen.
 * Widget events go through the view first and reach the presenter only if the view has no command
 * for them. On the main screen the presenter ties a toggle to a parameter through an adapter that
 * lives from one setup to the next.
 */
#include "TestScreens.h"

#include "DbUtil.h"
#include "Fonts.h"

namespace TestScreens {

// The list lasts for the whole process and is not emptied between tests, so a test clears it
// before the steps it checks.
std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
}

void record(const std::string& what, tScreenId id, long value) {
    log().push_back(what + " " + std::to_string(id) + " " + std::to_string(value));
}

void record(const std::string& what, tScreenId id) {
    log().push_back(what + " " + std::to_string(id));
}

uint16_t colourOf(tScreenId id) {
    switch (id) {
    case kMain:
        return 0x0257;
    case kFirst:
        return 0xF800;
    case kSecond:
        return 0x07E0;
    case kMiddle:
        return 0x001F;
    default:
        return 0xF81F;
    }
}

LoggingView::LoggingView(Screenset* set, tScreenId id)
    : NavigationView(set), RotaryEncoderSupport(this), id(id),
      title({0, 0, 434, 26}, 3, colourOf(id), 0x0000, &Font_NotoMono16x25,
            "Screen " + std::to_string(id)),
      pushButton(kButtonId, kButtonRect, "Go", this) {
    noClose = id == kMain;
    record("create", id);
}

LoggingView::~LoggingView() { record("destroy", id); }

// The widgets are registered at each setup, even one without a teardown before it; the monitor
// keeps the first widget of an id, so the repeat adds nothing.
void LoggingView::setup(long value, ScreenCallArgs args) {
    NavigationView::setup(value, std::move(args));
    registerWidget(&pushButton);
    registerWidget(&placeholderButton);
    record("setup", id, value);
}

void LoggingView::teardown() {
    NavigationView::teardown();
    record("teardown", id);
}

void LoggingView::show() {
    NavigationView::show();
    title.draw();
    pushButton.draw();
    ErrorButton::Draw(this);
    record("show", id);
}

NavCmd LoggingView::handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                                      Widget* widget) {
    NavCmd cmd = NavigationView::handleWidgetEvent(x, y, tap, widget);
    if (!cmd.isEmpty()) {
        return cmd;
    }
    if (tap == Touchscreen::TAP_RELEASE && widget->getId() == ErrorButton::kHomeId) {
        cmd.type = NAV_HOME;
        return cmd;
    }
    // Calls the base View directly because NavigationView's handler has already had this event
    // above.
    return ::View::handleWidgetEvent(x, y, tap, widget);
}

MainView::MainView(Screenset* set)
    : LoggingView(set, kMain), periodic(kPeriodicId, kPeriodicRect, "Off", "On", this) {
    ErrorButton::createButton(this);
}

void MainView::setup(long value, ScreenCallArgs args) {
    LoggingView::setup(value, std::move(args));
    registerWidget(&periodic);
}

void MainView::show() {
    LoggingView::show();
    periodic.draw();
}

void MainView::setPeriodic(long value, bool redraw) {
    periodic.setState(value != 0 ? Button::ON : Button::OFF, redraw);
}

void MainPresenter::setup(long value, ScreenCallArgs args) {
    LoggingPresenter::setup(value, std::move(args));
    auto* mainView = static_cast<MainView*>(view);
    // The callback holds a bare pointer to the view, so the adapter must stop observing before the
    // view is destroyed. On a repeated setup the new adapter is built before the assignment
    // deletes the old one.
    periodic = std::make_unique<MnemonicValueAdapter>(
        ParamDesc{kPeriodicParameter, {0}},
        [mainView](long v, bool redraw) { mainView->setPeriodic(v, redraw); });
}

void MainPresenter::teardown() {
    // Teardown may come before the first setup, when there is no adapter yet.
    if (periodic) {
        periodic->teardown();
    }
}

NavCmd MainPresenter::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                        Widget* widget) {
    if (tap == Touchscreen::TAP_RELEASE && widget->getId() == kPeriodicId) {
        const long on = DbUtil::getMnemonicParameterValue(kPeriodicParameter);
        // Only the parameter is written here; the toggle follows through the adapter's callback.
        // Any value other than 0 counts as on and becomes 0.
        DbUtil::setMnemonicParameterValue(kPeriodicParameter, on != 0 ? 0 : 1);
    }
    return {};
}

// Unlike the instrument's static screens, these go with the test.
Catalogue::~Catalogue() {
    // Runs before any member is destructed, so the sets and the manager still exist while the
    // views go. The list type is spelled out because the screens are of different types.
    for (Screen* screen : std::initializer_list<Screen*>{&main, &first, &second, &middle, &top}) {
        screen->destroy();
    }
}

void Catalogue::build() {
    for (Screen* screen : std::initializer_list<Screen*>{&first, &top, &main, &second, &middle}) {
        manager.addScreen(screen);
    }
    manager.open(&mainSet, 0, {});
}

NavigationView* Catalogue::view(tScreenId id) const {
    Screen* screen = manager.getScreen(id);
    // Null for an unknown id and also for a known screen that has no view at the moment, as after
    // its set was closed.
    return screen == nullptr ? nullptr : static_cast<NavigationView*>(screen->getView());
}

LoggingView* Catalogue::testView(tScreenId id) const { return static_cast<LoggingView*>(view(id)); }

} // namespace TestScreens
