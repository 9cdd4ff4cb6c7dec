/*
 * Turns the simulated board's state into JSON values: a run's waveform, the LED's colour, the
 * output levels and the display's counters. Each function builds a fresh value and keeps nothing
 * between calls. readLed samples the duty cycles from the board, and ledJson formats such a sample
 * without touching the board, so the two steps need not run together.
 */
#include "PanelJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

namespace {

const char* triggerName(Fpga::TriggerSource source) {
    switch (source) {
    case Fpga::TriggerSource::Auto:
        return "auto";
    case Fpga::TriggerSource::External:
        return "external";
    case Fpga::TriggerSource::Gate:
        return "gate";
    case Fpga::TriggerSource::Bus:
        return "bus";
    case Fpga::TriggerSource::User:
        return "user";
    }
    return "?";
}

// sRGB encoding of a linear light level 0..1, as 0..255.
int srgb(double light) {
    // The curve is linear near black and a power law above. Light 0.5 encodes to about 0.735,
    // which becomes 188.
    const double encoded =
        light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
    return static_cast<int>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255));
}

} // namespace

nlohmann::json waveformJson(const Fpga::Run& run, uint64_t number) {
    const FpgaSequence& sequence = run.sequence;
    const uint64_t length = sequence.lengthTicks();
    // At least one tick, so that a clock whose tick is longer than the whole span still shows the
    // first level.
    const uint64_t spanTicks = std::max<uint64_t>(run.clock.tickAtPicos(kWaveformSpanPicos), 1);
    uint64_t endTick = std::min(length, spanTicks);
    nlohmann::json changes = nlohmann::json::array();
    bool truncated = endTick < length;
    sequence.forEachChange(endTick, [&](uint64_t tick, const FpgaLevels& levels) {
        if (changes.size() == kWaveformChanges) {
            if (!truncated) {
                truncated = true;
                endTick = tick;
            }
            return;
        }
        // One entry is an array of time, channel bits and marker, not an object with keys.
        changes.push_back({run.clock.picosOfTick(tick), levels.channels, levels.marker});
    });
    return {
        {"number", number},
        {"clockHz", run.clock.hz()},
        {"periodic", sequence.periodic()},
        {"sequencePicos", run.clock.picosOfTick(length)},
        {"shownPicos", run.clock.picosOfTick(endTick)},
        {"truncated", truncated},
        {"changes", std::move(changes)},
    };
}

nlohmann::json ledJson(const PanelFeed::Led& led) {
    // Exactly "#rrggbb" and the terminating zero; srgb's clamp keeps each part to two hex digits.
    char css[8];
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        // Duty 0.25 gives light 0.5 and so "bc"; from 0.5 upwards a part stays at "ff".
        rgb[i] = srgb(std::min(1.0, led.duty[i] / 0.5));
    }
    std::snprintf(css, sizeof css, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return {{"duty", {led.duty[0], led.duty[1], led.duty[2]}}, {"css", css}};
}

PanelFeed::Led readLed(Board& board) {
    PanelFeed::Led led;
    for (int channel = 0; channel < 3; ++channel) {
        led.duty[channel] = board.timer(3).duty(channel);
    }
    return led;
}

nlohmann::json outputsJson(Board& board) {
    Fpga& fpga = board.fpga();
    // Read once, so that the levels and the playing flag describe the same instant.
    const Nanos now = board.cpu().now();
    const FpgaLevels levels = fpga.levelsAt(now);
    return {
        {"configured", fpga.configured()}, {"armed", fpga.armed()},
        {"playing", fpga.playing(now)},    {"trigger", triggerName(fpga.triggerSource())},
        {"clockHz", fpga.clock().hz()},    {"clockLocked", fpga.clock().locked},
        {"channels", levels.channels},     {"marker", levels.marker},
    };
}

nlohmann::json displayJson(Board& board) {
    const Lcd& lcd = board.lcd();
    const Lcd::Counters& counters = lcd.counters();
    return {
        {"lit", lcd.lit()},
        {"backlight", lcd.backlightOn()},
        {"displayOn", lcd.displayOn()},
        {"sleeping", lcd.sleeping()},
        {"changes", lcd.changeCount()},
        {"bytes", counters.bytes},
        {"commands", counters.commands},
        {"pixels", counters.pixels},
        {"spiBytes", board.spi2().bytesSent()},
        {"simulatedSeconds", static_cast<double>(board.cpu().now()) / kSecond},
    };
}

} // namespace sim
