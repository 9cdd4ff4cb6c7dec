// The ids of the instrument's screens (the editors' are in Editor.h), the value of a screen
// opened without arguments, and the ids of the parameters the screens show.
#pragma once

#include "NavCmd.h"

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
constexpr long UsbResource = 6;
constexpr long ScreensaverState = 7;
constexpr long ScreensaverTime = 8;
constexpr long ScreensaverTimeUnit = 9;
constexpr long SourceState = 10;
constexpr long SourceGenerate = 11;
constexpr long SourceStop = 12;
constexpr long SourcePeriodic = 14;
constexpr long Clock = 15;
constexpr long ClockUnit = 16;
constexpr long ActualClock = 17;
constexpr long ClockMode = 19;
constexpr long TriggerSource = 20;
constexpr long TriggerEdge = 21;
constexpr long WaveformInfo = 22;
constexpr long ChannelMode = 23;
constexpr long ChannelPeriodic = 24;
constexpr long ChannelInvert = 25;
constexpr long PulseTrainDurations = 52;
constexpr long PulseTrainDurationsUnit = 53;
constexpr long PulseTrainValue = 54;
constexpr long PulseTrainValueUnit = 55;
// Carries the channel's index to the mode screens.
constexpr long SelectChannel = 65;
constexpr long Save = 66;
constexpr long Recall = 67;
constexpr long Preset = 68;
constexpr long UserTrigger = 70;
constexpr long ArmTrigger = 71;
// The text of the message screen: the error list.
constexpr long Message = 72;
constexpr long DirectProgramming = 73;
} // namespace ParamId
