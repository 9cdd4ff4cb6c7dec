/*
 * Sets up a running set of editor screens for each test and drives it through navigation commands
 * and simulated touches. The database is started first, then the test parameters are added, the
 * screens are registered and the bottom screen is opened. A test opens an editor with a forced
 * navigation command and lets the main loop run; when the editor returns, the bottom screen is set
 * up again and records the value, which the fixture reads back as the result. That record is
 * shared by all tests of the process and is therefore emptied at the end of each set-up.
 */
#include "EditorFixture.h"

#include "Database.h"
#include "ErrorButton.h"
#include "GuiColors.h"
#include "MainLoop.h"
#include "ParseTable.h"
#include "Start.h"
#include "TouchMonitor.h"

namespace EditorTest {

namespace {

constexpr const char* kQuotes = "\"'";

// Gamma and Delta share the value 2 on purpose, for the selector's handling of equal values. The
// count given to the table below has to match the number of entries.
const MnemonicEntry kGreekEntries[] = {
    {0, "A", "Alpha"}, {1, "B", "Beta"}, {2, "C", "Gamma"}, {2, "D", "Delta"}, {3, "E", "Epsilon"},
};
const Mnemonic kGreekTable(kGreekEntries, 5);

// Registered in the application database, as the screen catalogue registers its own (the help
// texts among them).
void addTestParameters() {
    const Parameter::Index single{1};
    // Static, because the database is given the addresses of these objects and they have to
    // outlive this call.
    static DoubleParameter real(single, -99, 99, 1.5, 0.01, &ParseTable::udHz, "Hz");
    static MnemonicParameter realUnit(single, &MN::FreqUnit, "HZ");
    static DoubleParameter ten(single, 0, 10, 9, 0.01, &ParseTable::udHz, "Hz");
    static MnemonicParameter tenUnit(single, &MN::FreqUnit, "HZ");
    static StringParameter noQuotes(
        single, kQuotes, '"',
        [](const std::string& text) { return text.find('"') == std::string::npos; }, "");
    static MnemonicParameter greek(single, &kGreekTable, "B");
    Database* database = getDatabase();
    // A unit is registered under the id of its value plus one, 201 for 200, and openReal depends
    // on that.
    database->add(&real, kReal, false, true);
    database->add(&realUnit, kRealUnit, false, true);
    database->add(&ten, kTen, false, true);
    database->add(&tenUnit, kTenUnit, false, true);
    database->add(&noQuotes, kNoQuotes, false, true);
    database->add(&greek, kGreek, false, true);
}

} // namespace

std::vector<long>& bottomSetups() {
    static std::vector<long> values;
    return values;
}

BottomView::BottomView(Screenset*) { ErrorButton::createButton(this); }

void BottomView::setup(long value, ScreenCallArgs args) {
    View::setup(value, std::move(args));
    bottomSetups().push_back(value);
}

// The fill has to come first, as it would paint over the button.
void BottomView::show() {
    Touchscreen::setBackgroundColor(GuiColor::Black);
    Touchscreen::fill();
    ErrorButton::Draw(this);
}

// Only the release on the home button navigates. The widget is tested for null before its id is
// read, and in the other cases the command stays as constructed.
NavCmd BottomView::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                     Widget* widget) {
    NavCmd cmd;
    if (tap == Touchscreen::TAP_RELEASE && widget != nullptr &&
        widget->getId() == ErrorButton::kHomeId) {
        cmd.type = NAV_HOME;
    }
    return cmd;
}

ScreensaverView::ScreensaverView(Screenset*) : wake(1, {0, 0, 480, 320}, "", this) {}

void ScreensaverView::setup(long value, ScreenCallArgs args) {
    View::setup(value, std::move(args));
    registerWidget(&wake);
}

NavCmd ScreensaverView::handleWidgetEvent(unsigned long, unsigned long, Touchscreen::tTapState tap,
                                          Widget*) {
    return tap == Touchscreen::TAP_RELEASE ? EditorValue::back(0) : NavCmd{};
}

} // namespace EditorTest

void EditorFixture::SetUp() {
    GuiFixture::SetUp();
    startDatabase();
    EditorTest::addTestParameters();
    for (Screen* screen : std::initializer_list<Screen*>{
             &textEdit, &binaryEdit, &doubleEdit, &listEdit, &integerEdit, &enumSelect, &message,
             &mainMenu, &screensaver, &bottom}) {
        manager.addScreen(screen);
    }
    manager.open(&bottomSet, 0, {});
    setScreenManager(&manager);
    // The first push of the settings at start-up asks for the bottom screen; the first passes
    // take that request.
    runPasses(5);
    // Opening the bottom screen has itself recorded a value. Clearing it leaves returned() with
    // only what comes back after set-up.
    EditorTest::bottomSetups().clear();
}

void EditorFixture::TearDown() {
    // Detached before the screens are destroyed, so that the application no longer holds a manager
    // whose screens are gone.
    setScreenManager(nullptr);
    for (Screen* screen : std::initializer_list<Screen*>{
             &textEdit, &binaryEdit, &doubleEdit, &listEdit, &integerEdit, &enumSelect, &message,
             &mainMenu, &screensaver, &bottom}) {
        screen->destroy();
    }
    GuiFixture::TearDown();
}

void EditorFixture::open(tScreenId editor, long value, std::vector<ParamDesc> params,
                         const std::string& title, long option) {
    NavCmd cmd;
    cmd.type = NAV_OPEN;
    cmd.screen = editor;
    cmd.value = value;
    cmd.args.text = title;
    cmd.args.params = std::move(params);
    cmd.args.option = option;
    // This only places the request; the passes that follow carry it out, so the editor is on the
    // screen when open returns.
    TouchMonitor::forceNavigate(cmd);
    runPasses(5);
}

void EditorFixture::dragSlider(int fromY, int toY) {
    constexpr int x = 458;
    // Each time counts from the action before it, which puts the release 550 ms after the press.
    // The passes have to outlast that, or the finger would still be down for the next step of a
    // test.
    board().touch({{sim::TouchAction::Press, x, fromY, 0},
                   {sim::TouchAction::Move, x, (fromY + toY) / 2, 250 * sim::kMillisecond},
                   {sim::TouchAction::Move, x, toY, 100 * sim::kMillisecond},
                   {sim::TouchAction::Release, 0, 0, 200 * sim::kMillisecond}});
    runPasses(600);
}

// Gives 0 when nothing has been recorded, which looks the same as a screen that returned 0.
long EditorFixture::returned() const {
    const std::vector<long>& values = EditorTest::bottomSetups();
    return values.empty() ? 0 : values.back();
}
