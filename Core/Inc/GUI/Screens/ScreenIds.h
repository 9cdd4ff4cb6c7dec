// The ids of the instrument's screens (the editors' are in Editor.h) and the value of a screen
// opened without arguments. The ids of the parameters are in ParamIds.h.
#pragma once

#include "NavCmd.h"
#include "ParamIds.h"

namespace ScreenId {
constexpr tScreenId Main = 1;
constexpr tScreenId SaveRecall = 2;
constexpr tScreenId Usb = 3;
constexpr tScreenId About = 4;
constexpr tScreenId ScreenSettings = 5;
constexpr tScreenId Clock = 8;
constexpr tScreenId Trigger = 9;
constexpr tScreenId Channel = 10;
constexpr tScreenId Channels = 11;
constexpr tScreenId Channels2 = 12;
constexpr tScreenId ChannelClock = 13;
constexpr tScreenId ChannelPulse = 14;
constexpr tScreenId ChannelDPulse = 15;
constexpr tScreenId ChannelDPulse2 = 16;
constexpr tScreenId ChannelUart = 17;
constexpr tScreenId ChannelUart2 = 18;
constexpr tScreenId ChannelBitstream = 19;
constexpr tScreenId ChannelNumber = 20;
constexpr tScreenId ChannelPulseTrain = 21;
constexpr tScreenId ChannelPWM = 22;
constexpr tScreenId PulseDiagram = 23;
constexpr tScreenId WaveformInfo = 24;
constexpr tScreenId DPMode = 25;
constexpr tScreenId Screensaver = 999;
} // namespace ScreenId

namespace NavValue {
// The value of a screen opened without arguments of its own.
constexpr long NoArguments = 123;
} // namespace NavValue

namespace ParamId {
// Not a parameter: it carries the channel's index to the channel screen, and the overview's title.
constexpr long EditChannel = 2;
} // namespace ParamId
