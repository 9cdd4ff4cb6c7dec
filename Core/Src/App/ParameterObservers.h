// The observers that copy parameter values into the signal-generation controller. A channel
// observer copies the values of every channel, not only of the one that changed, and then
// marks the pattern stale: the main loop regenerates once (GenerationPass). The observers hold
// no state.
#pragma once

#include "ListParameters.h"
#include "PSChannel.h"
#include "PSSerialGenerators.h"
#include "ScalarParameters.h"
#include "SignalGeneration.h"

#include <string>
#include <type_traits>
#include <vector>

// Marks the pattern stale; the main loop runs one pass when the output is on.
void ifStateIsOnGenerate();

// What the observers and update functions ask of the GUI. The screens fill these in; until they
// exist the requests have no effect.
namespace GuiRequest {
// Opens the direct-programming screen (on) or returns to the home screen (off).
void showDirectProgramming(bool on);
// Returns to the home screen after a preset.
void returnHome();
void setScreensaverEnabled(bool enabled);
void setScreensaverSeconds(unsigned seconds);
} // namespace GuiRequest

namespace ObserverDetail {

// Observers are told with a const pointer, but reading a value may run the parameter's retrieve
// function, so the typed getters are not const. The parameter objects themselves are not const.
template <typename P> P& typed(const Parameter* parameter) {
    return static_cast<P&>(const_cast<Parameter&>(*parameter));
}

inline long read(MnemonicParameter& p, const Parameter::Index& i) { return p.getValue(i, 0); }
inline long read(IntParameter& p, const Parameter::Index& i) { return p.getValue(i, 0); }
inline double read(DoubleParameter& p, const Parameter::Index& i) { return p.getValue(i, 0); }
inline std::string read(StringParameter& p, const Parameter::Index& i) { return p.getValue(i, 0); }
inline DoubleListParameter::SharedList read(DoubleListParameter& p, const Parameter::Index& i) {
    return p.share(i);
}

// Mnemonic values reach enumerated settings by their number, as the enumeration's 8-bit type
// (a recalled value outside it stays defined), and switches as value != 0.
template <typename Setting, typename Value> Setting as(const Value& value) {
    if constexpr (std::is_enum_v<Setting>) {
        return static_cast<Setting>(static_cast<std::underlying_type_t<Setting>>(value));
    } else {
        return static_cast<Setting>(value);
    }
}

} // namespace ObserverDetail

// One setting of the whole instrument: Set(value of instance {0}), then regenerate.
template <typename P, typename Value, void (*Set)(Value)>
class SettingObserver : public ParameterObserver {
public:
    void parameterChanged(const Parameter* parameter) override {
        using namespace ObserverDetail;
        Set(as<Value>(read(typed<P>(parameter), {0})));
        ifStateIsOnGenerate();
    }
};

// One setting per channel: Set(i, value of instance {i}) for every channel, then regenerate.
template <typename P, typename Value, void (*Set)(long, Value)>
class ChannelObserver : public ParameterObserver {
public:
    void parameterChanged(const Parameter* parameter) override {
        using namespace ObserverDetail;
        P& p = typed<P>(parameter);
        const unsigned long channels = p.getDimensions()[0];
        for (unsigned long i = 0; i < channels; ++i) {
            Set(static_cast<long>(i), as<std::decay_t<Value>>(read(p, {i})));
        }
        ifStateIsOnGenerate();
    }
};

// The two pulses or pauses of a double pulse: Set(i, k, value of instance {i, k}).
template <void (*Set)(long, long, double)>
class ChannelPulsePairObserver : public ParameterObserver {
public:
    void parameterChanged(const Parameter* parameter) override {
        using namespace ObserverDetail;
        DoubleParameter& p = typed<DoubleParameter>(parameter);
        const Parameter::Index dimensions = p.getDimensions();
        for (unsigned long i = 0; i < dimensions[0]; ++i) {
            for (unsigned long k = 0; k < dimensions[1]; ++k) {
                Set(static_cast<long>(i), static_cast<long>(k), read(p, {i, k}));
            }
        }
        ifStateIsOnGenerate();
    }
};

// Direct programming: the GUI shows its screen or returns home, then the controller enters or
// leaves DP mode (entering empties the combined list). No regeneration.
class DPModeObserver : public ParameterObserver {
public:
    void parameterChanged(const Parameter* parameter) override;
};

// The screen saver's switch and its time in hours, handed to the display.
class ScreensaverStateObserver : public ParameterObserver {
public:
    void parameterChanged(const Parameter* parameter) override;
};

class ScreensaverTimeObserver : public ParameterObserver {
public:
    void parameterChanged(const Parameter* parameter) override;
};

// Restarts into the boot loader; does not return.
class SystBootloaderEventObserver : public ParameterObserver {
public:
    void parameterChanged(const Parameter* parameter) override;
};
