// Every screen in its default state, against its golden picture in tests/screens/golden
// (tests/display/update_goldens.sh renews them): the instrument as it starts, channel 1 on the
// channel screens, no pattern on the pulse diagram; and the diagram of two patterns.
#include "GoldenImage.h"
#include "ScreenParts.h"
#include "ScreensFixture.h"
#include "SignalGeneration.h"
#include "SignalGenerationProbe.h"

#include <functional>
#include <string>

namespace {

class ScreensGolden : public ScreensFixture {
protected:
    void openOnChannel1(tScreenId screen) { openModeScreen(screen, 0); }
    // Reaches a second screen through the arrow on the first, which has the same place on the
    // channel overview, the double pulse and the Uart screens.
    void openSecondOf(tScreenId screen) {
        openOnChannel1(screen);
        tapOn({120, 279, 160, 319});
    }
};

TEST_F(ScreensGolden, EveryScreenInItsDefaultState) {
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    // Each entry pairs a picture's name with the steps that lead there from the main screen.
    // "main" needs no step, as the loop has already gone home. All cases share one instrument, so
    // an entry must not change a setting, or the pictures after it would no longer show the
    // default state.
    const Case cases[] = {
        {"main", [] {}},
        {"menu",
         [this] {
             tapOn({20, 279, 60, 319});
         }},
        {"channels", [this] { open(ScreenId::Channels, 2); }},
        {"channels2", [this] { openSecondOf(ScreenId::Channels); }},
        {"channel",
         [this] { open(ScreenId::Channel, NavValue::NoArguments, callArgs("", 2, {0})); }},
        {"channel-clock", [this] { openOnChannel1(ScreenId::ChannelClock); }},
        {"channel-pulse", [this] { openOnChannel1(ScreenId::ChannelPulse); }},
        {"channel-dpulse", [this] { openOnChannel1(ScreenId::ChannelDPulse); }},
        {"channel-dpulse2", [this] { openSecondOf(ScreenId::ChannelDPulse); }},
        {"channel-uart", [this] { openOnChannel1(ScreenId::ChannelUart); }},
        {"channel-uart2", [this] { openSecondOf(ScreenId::ChannelUart); }},
        {"channel-bitstream", [this] { openOnChannel1(ScreenId::ChannelBitstream); }},
        {"channel-number", [this] { openOnChannel1(ScreenId::ChannelNumber); }},
        {"channel-pulsetrain", [this] { openOnChannel1(ScreenId::ChannelPulseTrain); }},
        {"channel-pwm", [this] { openOnChannel1(ScreenId::ChannelPWM); }},
        {"pulse-diagram", [this] { open(ScreenId::PulseDiagram, 0); }},
        {"waveform-info", [this] { open(ScreenId::WaveformInfo, 0); }},
        {"dpmode", [this] { open(ScreenId::DPMode, 0); }},
        {"clock", [this] { open(ScreenId::Clock, 0); }},
        {"trigger", [this] { open(ScreenId::Trigger, 0); }},
        {"screen", [this] { open(ScreenId::ScreenSettings, 0); }},
        {"save-recall", [this] { open(ScreenId::SaveRecall, 0); }},
        {"usb", [this] { open(ScreenId::Usb, 0); }},
        {"about", [this] { open(ScreenId::About, 0); }},
    };
    for (const Case& c : cases) {
        // Going home first gives each case the same starting point, whatever the one before left
        // open.
        navigate(NavCmd{NAV_HOME, 0, 0, {}});
        c.open();
        // An EXPECT, so that one differing picture does not keep the rest from being compared.
        EXPECT_TRUE(matchesGolden(board().lcd().screen(), c.name));
    }
}

TEST_F(ScreensGolden, PulseDiagramOfAPageAndOfTheFirstOfThree) {
    // Channels 1 to 3 with edges at different segments: a clock, its half, a single pulse.
    for (int segments : {40, 183}) {
        PSTickTransitionlist& list = SignalGenerationProbe::combinedList();
        list.clear();
        for (int i = 0; i < segments; ++i) {
            const uint8_t state =
                static_cast<uint8_t>((i % 2 == 0 ? 1 : 0) | (i % 4 < 2 ? 2 : 0) | (i == 5 ? 4 : 0));
            list.append(state, 100 + 10 * (i % 3));
        }
        navigate(NavCmd{NAV_HOME, 0, 0, {}});
        open(ScreenId::PulseDiagram, 0);
        EXPECT_TRUE(
            matchesGolden(board().lcd().screen(), "pulse-diagram-" + std::to_string(segments)));
    }
}

} // namespace
