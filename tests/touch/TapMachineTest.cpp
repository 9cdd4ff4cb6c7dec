// The tap machine on the touch controller model: the states a touch goes through by how long it
// lasts, timed by the millisecond tick.
#include "TouchFixture.h"
#include "TouchPanel.h"

namespace {

using sim::kMillisecond;
using sim::TouchAction;
using T = Touchscreen;

class TapMachine : public TouchFixture {
protected:
    void SetUp() override {
        TouchFixture::SetUp();
        tp_init();
    }

    // At the first pass after limit ms: a pass that reads the controller takes 2 ms.
    static testing::AssertionResult afterLimit(uint32_t ms, uint32_t limit) {
        if (ms > limit && ms <= limit + 3) {
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << ms << " ms, not just after " << limit << " ms";
    }

    static const TapRun* find(const std::vector<TapRun>& runs, T::tTapState tap) {
        for (const TapRun& run : runs) {
            if (run.tap == tap) {
                return &run;
            }
        }
        return nullptr;
    }
};

TEST_F(TapMachine, TouchGoesThroughItsStatesByHowLongItLasts) {
    struct Case {
        uint32_t holdMs;
        std::vector<T::tTapState> states;
    };
    const std::vector<Case> cases = {
        {150, {T::TAP_PRESS, T::TAP_RELEASE, T::TAP_NONE}},
        {500, {T::TAP_PRESS, T::TAP_HOLD, T::TAP_RELEASE, T::TAP_NONE}},
        {2000, {T::TAP_PRESS, T::TAP_HOLD, T::TAP_LONGPRESS, T::TAP_LONGRELEASE, T::TAP_NONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holdMs);
        const auto samples =
            sampleTaps(sim::tapGesture(430, 100, c.holdMs * kMillisecond), c.holdMs + 50);
        const std::vector<TapRun> seen = runs(samples);
        ASSERT_EQ(sequence(seen), c.states);

        const uint32_t down = seen.front().fromMs;
        const TapSample& first = samples[seen.front().firstSample];
        EXPECT_EQ(first.x, 430u);
        EXPECT_EQ(first.y, 100u);
        // Hold once more than 200 ms have passed, long press once more than 1000 ms have.
        if (const TapRun* hold = find(seen, T::TAP_HOLD)) {
            EXPECT_TRUE(afterLimit(hold->fromMs - down, 200));
        }
        if (const TapRun* longPress = find(seen, T::TAP_LONGPRESS)) {
            EXPECT_TRUE(afterLimit(longPress->fromMs - down, 1000));
        }
        // The release is seen at the first pass after the finger has gone, for one pass only.
        const TapRun& release = seen[seen.size() - 2];
        EXPECT_NEAR(release.fromMs - down, c.holdMs, 3.0);
        EXPECT_EQ(release.passes, 1u);
    }
}

TEST_F(TapMachine, SecondFingerDuringAHoldNeitherRestartsNorEndsIt) {
    const sim::TouchGesture gesture = {
        {TouchAction::Press, 200, 100},
        {TouchAction::Move, 200, 100, 100 * kMillisecond, 2},
        {TouchAction::Move, 200, 100, 200 * kMillisecond, 1},
        {TouchAction::Release, 0, 0, 200 * kMillisecond},
    };
    const std::vector<TapRun> seen = runs(sampleTaps(gesture, 600));
    ASSERT_EQ(sequence(seen),
              (std::vector<T::tTapState>{T::TAP_PRESS, T::TAP_HOLD, T::TAP_RELEASE, T::TAP_NONE}));
    EXPECT_TRUE(afterLimit(seen[1].fromMs - seen[0].fromMs, 200));
}

TEST_F(TapMachine, NextTouchStartsAfreshWithItsOwnPointAndTime) {
    sim::TouchGesture taps = sim::tapGesture(100, 100, 150 * kMillisecond);
    sim::TouchGesture second = sim::tapGesture(300, 200, 300 * kMillisecond);
    second.front().after = 30 * kMillisecond;
    taps.insert(taps.end(), second.begin(), second.end());
    const std::vector<TapSample> samples = sampleTaps(taps, 500);
    const std::vector<TapRun> seen = runs(samples);
    ASSERT_EQ(sequence(seen),
              (std::vector<T::tTapState>{T::TAP_PRESS, T::TAP_RELEASE, T::TAP_NONE, T::TAP_PRESS,
                                         T::TAP_HOLD, T::TAP_RELEASE, T::TAP_NONE}));
    EXPECT_EQ(samples[seen[3].firstSample].x, 300u);
    EXPECT_EQ(samples[seen[3].firstSample].y, 200u);
    EXPECT_TRUE(afterLimit(seen[4].fromMs - seen[3].fromMs, 200));
}

} // namespace
