/*
 * Describes the settings screens of the channel modes as tables: a row holds the label, numbers
 * and caption of one setting, and a SettingsLayout joins a table with a title suffix.
 * ChannelModePresenter works with one layout and one channel: bind connects the rows to the view
 * for that channel, and handleWidgetEvent passes a release on to the rows and returns their
 * command. The presenter code names no setting, so a setting is changed in its table.
 */
#include "ChannelModeScreens.h"

namespace ChannelModes {
namespace {

using Row = SettingRow;

constexpr Row kClock[] = {
    Row::real("Frequency", 105, 106, 246, 414, 26, 27, "Clock Frequency"),
    Row::real("Duty", 107, 108, 246, 414, 30, 31, "Clock Duty"),
    Row::real("Phase", 109, 110, 246, 414, 28, 29, "Clock Phase"),
};
constexpr Row kPulse[] = {
    Row::real("Delay", 111, 112, 212, 436, 32, 33, "Pulse Delay"),
    Row::real("Pulse", 113, 114, 212, 436, 34, 35, "Pulse Pulse"),
    Row::real("Pause", 115, 116, 212, 436, 36, 37, "Pulse Pause"),
};
constexpr Row kDPulse[] = {
    Row::real("Delay", 117, 118, 228, 436, 38, 39, "DPulse Delay"),
    Row::real("Pulse 1", 119, 120, 228, 436, 40, 41, "DPulse Pulse1", 0),
    Row::real("Pause 1", 121, 122, 228, 436, 42, 43, "DPulse Pause1", 0),
};
// Pulse 2 repeats the pair 40, 41 of Pulse 1 and differs in the last argument, 1 in place of 0;
// the two pauses do the same with 42, 43.
constexpr Row kDPulse2[] = {
    Row::real("Pulse 2", 123, 124, 228, 436, 40, 41, "DPulse Pulse2", 1),
    Row::real("Pause 2", 125, 126, 228, 436, 42, 43, "DPulse Pause2", 1),
};
constexpr Row kUart[] = {
    Row::of(Row::Choice, "Baudrate", 127, 254, 480, 46, "Uart Baudrate"),
    Row::of(Row::Text, "String", 128, 254, 480, 48, "Uart String", EditorScreen::TextEdit),
};
constexpr Row kUart2[] = {
    Row::of(Row::Choice, "Data Bits", 129, 326, 480, 44, "Uart Data Bits"),
    Row::of(Row::Choice, "Stop Bits", 130, 326, 480, 45, "Uart Stop Bits"),
    Row::of(Row::Choice, "Parity", 131, 326, 480, 47, "Uart Parity"),
};
// The String row names BinaryEdit as its editor, where the UART one names TextEdit.
constexpr Row kBitstream[] = {
    Row::real("TBit", 132, 133, 244, 436, 49, 50, "Bitstream TBit"),
    Row::of(Row::Text, "String", 134, 244, 480, 51, "Bitstream String", EditorScreen::BinaryEdit),
};
constexpr Row kNumber[] = {
    Row::real("TBit", 135, 136, 228, 436, 59, 60, "Number TBit"),
    Row::of(Row::Integer, "Value", 137, 228, 436, 56, "Number Value"),
    Row::of(Row::Integer, "Bits", 138, 228, 436, 57, "Number Bits"),
    Row::of(Row::Switch, "LsbFirst", 139, 228, 480, 58, ""),
};
constexpr Row kPulseTrain[] = {
    Row::of(Row::PulseTrain, "Edit Data", 140, 326, 480, 52, ""),
};
constexpr Row kPWM[] = {
    Row::real("Frequency", 141, 142, 246, 414, 61, 62, "PWM Frequency"),
    Row::real("Phase", 143, 144, 246, 414, 63, 64, "PWM Phase"),
};

// N is deduced from the array, so the row count follows the table when a row is added or removed.
template <size_t N> constexpr SettingsLayout layout(const char* suffix, const Row (&rows)[N]) {
    return {suffix, rows, N};
}

} // namespace

const SettingsLayout Clock = layout(" Clock", kClock);
const SettingsLayout Pulse = layout(" Pulse", kPulse);
const SettingsLayout DPulse = layout(" DPulse1", kDPulse);
const SettingsLayout DPulse2 = layout(" DPulse2", kDPulse2);
const SettingsLayout Uart = layout(" Uart", kUart);
const SettingsLayout Uart2 = layout(" Uart", kUart2);
const SettingsLayout Bitstream = layout(" Bitstream", kBitstream);
const SettingsLayout Number = layout(" Number", kNumber);
const SettingsLayout PulseTrain = layout(" Pulse Train", kPulseTrain);
const SettingsLayout PWM = layout(" PWM", kPWM);

} // namespace ChannelModes

void ChannelModePresenter::bind() {
    auto& modeView = *static_cast<ChannelModeView*>(view);
    rows.bind(modeView, channel);
    // channel counts from 0 and the suffix brings its own space: channel 0 with the Clock layout
    // gives "Channel 1 Clock".
    modeView.setCaption("Channel " + std::to_string(channel + 1) + layout.title);
}

NavCmd ChannelModePresenter::handleWidgetEvent(unsigned long, unsigned long,
                                               Touchscreen::tTapState tap, Widget* widget) {
    return isRelease(tap) ? rows.act(*widget) : NavCmd{};
}
