// Adapters on the instrument's own parameters: the value each kind hands to its setter, without
// drawing at first and with drawing on every change until teardown, and the editor commands.
#include "Adapter.h"
#include "FirmwareFixture.h"
#include "ParseTable.h"
#include "Start.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records setter calls as text, so that values of different kinds can share one list. The board is
// brought up before the database starts, and both are ready before a test builds its adapters.
class AdapterTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        startDatabase();
    }

    // "value/redraw" per call of a setter.
    template <typename T> std::function<void(T, bool)> recorder() {
        // The overload of text() follows from T, so a long, a double and a string each get their
        // own form. The lambda refers to the fixture, whose calls list outlives the adapters local
        // to a test body.
        return [this](T value, bool redraw) {
            calls.push_back(text(value) + (redraw ? "/draw" : ""));
        };
    }
    static std::string text(long value) { return std::to_string(value); }
    // std::to_string prints six decimals, so 200.0 is recorded as "200.000000".
    static std::string text(double value) { return std::to_string(value); }
    static std::string text(const std::string& value) { return value; }

    std::vector<std::string> calls;
};

TEST_F(AdapterTest, FillsWithoutDrawingThenDrawsEveryChangeUntilTeardown) {
    IntAdapter adapter({56, {2}}, recorder<long>());
    // Construction alone makes this first call, without drawing, so the view has a value before
    // any change.
    EXPECT_EQ(calls, std::vector<std::string>{"71"});
    ParseTable::channumbervalue.setValue({2}, 99, 0);
    ParseTable::channumbervalue.setValue({3}, 5, 0); // another instance: the field shows its own
    EXPECT_EQ(calls, (std::vector<std::string>{"71", "99/draw", "99/draw"}));
    // Ends the observation while the adapter still exists; the next change therefore leaves the
    // count at 3.
    adapter.teardown();
    ParseTable::channumbervalue.setValue({2}, 7, 0);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(AdapterTest, EachKindHandsItsValueToTheView) {
    std::string format;
    std::vector<std::string> order;
    // Both lambdas write to one list, which makes the order of format and value testable. They
    // bypass calls, so this adapter does not show up in the list checked further down.
    DoubleAdapter clock(
        {15, {0}}, {16, {0}}, [&](double v, bool) { order.push_back("value " + text(v)); },
        [&](const std::string& f, bool) {
            format = f;
            order.push_back("format");
        });
    EXPECT_EQ(order, (std::vector<std::string>{"format", "value " + text(200.0)}))
        << "the format first, then 200 MHz in the display unit";
    EXPECT_EQ(format.substr(format.size() - 3), ".3f") << "1 kHz resolution in MHz";

    StringAdapter uart({48, {0}}, recorder<const std::string&>());
    MnemonicValueAdapter modeValue({23, {1}}, recorder<long>());
    // Observes the same parameter and instance as modeValue; one hands on the number 0, the other
    // its text "Off".
    MnemonicStringAdapter modeText({23, {1}}, recorder<const std::string&>());
    EXPECT_EQ(calls, (std::vector<std::string>{"GG", "0", "Off"}));
    calls.clear();
    ParseTable::chanmode.setValueByMnemonic({1}, "PULSe");
    // One change reaches two adapters. Sorting keeps the test independent of which is notified
    // first; the digit sorts before the letter.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"2/draw", "Pulse/draw"}));
}

TEST_F(AdapterTest, CallEditorOpensTheMatchingEditor) {
    IntAdapter integer({56, {4}}, recorder<long>(), true);
    DoubleAdapter real({15, {0}}, {16, {0}}, recorder<double>(), nullptr);
    MnemonicStringAdapter mnemonic({23, {6}}, recorder<const std::string&>());
    const struct {
        NavCmd cmd;
        tScreenId editor;
        long value;
        std::vector<long> params;
        long option;
    } cases[] = {
        {integer.callEditor("Number Value"), 30, 56, {56}, 1},
        {real.callEditor("Number Value"), 28, 15, {15, 16}, 0},
        {mnemonic.callEditor("Number Value"), 31, 23, {23}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.cmd.type, NAV_OPEN);
        EXPECT_EQ(c.cmd.screen, c.editor);
        EXPECT_EQ(c.cmd.value, c.value);
        EXPECT_EQ(c.cmd.args.text, "Number Value");
        EXPECT_EQ(c.cmd.args.option, c.option);
        ASSERT_EQ(c.cmd.args.params.size(), c.params.size());
        for (size_t i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(c.cmd.args.params[i].id, c.params[i]);
        }
    }
    EXPECT_EQ(cases[0].cmd.args.params[0].index, Parameter::Index{4});
    EXPECT_EQ(cases[2].cmd.args.params[0].index, Parameter::Index{6});
}

TEST_F(AdapterTest, UnboundAdaptersAndDeletedOnesCallNothing) {
    IntAdapter noParameter({0, {0}}, recorder<long>());
    IntAdapter noSetter({56, {0}}, nullptr);
    auto deleted = std::make_unique<IntAdapter>(ParamDesc{56, {0}}, recorder<long>());
    // The single call comes from the third adapter: the first has parameter id 0 and the second
    // has no setter to call.
    ASSERT_EQ(calls.size(), 1u);
    deleted.reset(); // without a teardown: the adapter stops observing on its own
    // Changes the very instance that noSetter and the deleted adapter were built on, so a call
    // through either would show here.
    ParseTable::channumbervalue.setValue({0}, 1, 0);
    EXPECT_EQ(calls.size(), 1u);
}

} // namespace
