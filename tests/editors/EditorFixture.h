// The editors on a screen set of the tests' own, built as the screen catalogue builds the
// instrument's: a bottom screen that records the values it is set up with (the editors' return
// values) and every editor screen under its id. Besides the instrument's parameters there are a
// few of the tests' own, with the formats and limits the cases need. Editors are opened as
// screens open them, with NAV_OPEN, and driven by taps on the touch model.
#pragma once

#include "DoubleListEdit.h"
#include "Editor.h"
#include "EnumSelect.h"
#include "GuiFixture.h"
#include "Message.h"
#include "NumberEditPresenter.h"
#include "Screen.h"
#include "ScreenMgr.h"
#include "TextEdit.h"
#include "TouchMonitor.h"

#include <string>
#include <vector>

namespace EditorTest {

// A real value in hertz holding 1.5, format "%6.2f" (-99 to 99, resolution 0.01).
constexpr long kReal = 200;
constexpr long kRealUnit = 201;
// A real value in hertz holding 9, 0 to 10, format "%5.2f".
constexpr long kTen = 202;
constexpr long kTenUnit = 203;
// A string parameter that refuses double quotes.
constexpr long kNoQuotes = 204;
// A mnemonic parameter on Alpha 0, Beta 1, Gamma 2, Delta 2, Epsilon 3, holding 1.
constexpr long kGreek = 205;

// The instrument's parameters the cases use.
constexpr long kChannelNumber = 56; // integer, 32-bit range, 71
constexpr long kSelectChannel = 65; // eight entries, "Channel 1" ... "Channel 8"
constexpr long kUartText = 48;      // text, per channel
constexpr long kBitstream = 51;     // text of 0 and 1, per channel
constexpr long kDurations = 52;     // pulse-train durations, per channel
constexpr long kDurationValue = 54;
constexpr long kDurationValueUnit = 55;
constexpr long kMessage = 72;

class BottomView : public View {
public:
    explicit BottomView(Screenset*);
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override { unregisterWidgets(); }
    void show() override;
    // Home goes to the bottom screen, as on the instrument's main screen.
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;
};

constexpr tScreenId kScreensaver = 999;

// The screensaver as the instrument's: one button over the whole screen, whose release returns
// with value 0 and no arguments.
class ScreensaverView : public View {
public:
    explicit ScreensaverView(Screenset*);
    void setup(long value, ScreenCallArgs args) override;
    void teardown() override { unregisterWidgets(); }
    void show() override {}
    NavCmd handleWidgetEvent(unsigned long x, unsigned long y, Touchscreen::tTapState tap,
                             Widget* widget) override;

private:
    PushButton wake;
};

// The values the bottom screen was set up with, in order.
std::vector<long>& bottomSetups();

} // namespace EditorTest

class EditorFixture : public GuiFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // NAV_OPEN of the editor as the screens send it, and the pass that executes it.
    void open(tScreenId editor, long value, std::vector<ParamDesc> params,
              const std::string& title = "Value", long option = 0);
    // The real-value editor on a test parameter and its unit, as a DoubleAdapter opens it.
    void openReal(long id, long option = 0) {
        open(EditorScreen::DoubleEdit, id, {{id, {0}}, {id + 1, {0}}}, "Value", option);
    }

    tScreenId current() const { return manager.getCurrentScreen()->getId(); }
    template <typename V> V& view() const {
        return *static_cast<V*>(manager.getCurrentScreen()->getView());
    }
    // The last value the bottom screen was set up with, once an editor returned.
    long returned() const;

    // A tap of 100 ms in the middle of the area.
    void tapOn(Touchscreen::rect area) {
        tap((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2, 100);
    }
    // The finger held for ms on the middle of the area.
    void holdOn(Touchscreen::rect area, uint32_t ms) {
        tap((area.x1 + area.x2) / 2, (area.y1 + area.y2) / 2, ms);
    }

    // The finger down on a slider at fromY, moved to toY through the middle and lifted before a
    // long press; then the passes until it is lifted.
    void dragSlider(int fromY, int toY);

    Screenset bottomSet, textSet, binarySet, doubleSet, listSet, integerSet, enumSet, messageSet,
        menuSet, saverSet;
    AppScreen<Presenter, EditorTest::BottomView> bottom{&bottomSet, 1};
    AppScreen<TextEditPresenter, TextEditView> textEdit{&textSet, EditorScreen::TextEdit};
    AppScreen<BinaryEditPresenter, BinaryEditView> binaryEdit{&binarySet, EditorScreen::BinaryEdit};
    AppScreen<DoubleEditPresenter, DoubleEditView> doubleEdit{&doubleSet, EditorScreen::DoubleEdit};
    AppScreen<DoubleListEditPresenter, DoubleListEditView> listEdit{&listSet,
                                                                    EditorScreen::DoubleListEdit};
    NumberEditScreen<long> integerEdit{&integerSet, EditorScreen::IntegerEdit};
    AppScreen<EnumSelectPresenter, EnumSelectView> enumSelect{&enumSet, EditorScreen::EnumSelect};
    AppScreen<MessagePresenter, MessageView> message{&messageSet, EditorScreen::Message};
    AppScreen<MainMenuPresenter, MainMenuView> mainMenu{&menuSet, EditorScreen::MainMenu};
    AppScreen<Presenter, EditorTest::ScreensaverView> screensaver{&saverSet,
                                                                  EditorTest::kScreensaver};
    ScreenMgr manager;
};
