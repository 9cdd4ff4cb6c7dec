#pragma once

#include "Board/Fpga.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// What the front panel serves, as copies: fed on the CPU thread (screen changes, console text, a
// pattern that starts) and by the panel's sampler (frames, the LED), read by the HTTP server's
// threads, none of which touches the board. Every change bumps a version and wakes the waiters.
class PanelFeed {
public:
    // Console text kept for the page: the latest this many bytes.
    static constexpr size_t kConsoleCapacity = 256 * 1024;
    static constexpr size_t kMaxWatchers = 4;

    struct Versions {
        uint64_t frame = 0;
        uint64_t console = 0; // bytes of console text since power-on
        uint64_t pattern = 0;
        uint64_t led = 0;
        bool operator==(const Versions& other) const;
        bool operator!=(const Versions& other) const { return !(*this == other); }
    };

    // The LED's three PWM duty cycles (0..1), red, green, blue.
    struct Led {
        double duty[3] = {0, 0, 0};
    };

    // CPU thread.
    void screenChanged();
    void appendConsole(const uint8_t* data, size_t size);
    void patternStarted(const Fpga::Run& run);
    // The panel's sampler: the outputs rest since the pattern shown last, which the pages are
    // told by a new pattern version; that version.
    uint64_t patternStopped();

    // The sampler: a frame the screen changed to, and the LED.
    void setFrame(std::vector<uint8_t> png);
    void setLed(const Led& led);
    // Whether the screen changed since the last call; clears the mark.
    bool takeScreenChange();

    // Any thread.
    Versions versions() const;
    // Waits until the versions differ from seen, the watcher's stream is to end (see below),
    // stop() or the time-out; the versions then.
    Versions waitForChange(const Versions& seen, uint64_t watcher,
                           std::chrono::milliseconds timeout) const;
    std::shared_ptr<const std::vector<uint8_t>> frame() const;
    // The console text from offset on (from the oldest text kept when that is later); offset
    // becomes the end of the text.
    std::string consoleSince(uint64_t& offset) const;
    std::shared_ptr<const Fpga::Run> pattern() const;
    Led led() const;

    // The pages' event streams, for the sampler, which works only while a page watches. At
    // most kMaxWatchers watch at once: a new one ends the stream that has watched longest, so
    // that pages left open cannot hold every thread of the server. Each gets its number.
    uint64_t addWatcher();
    void removeWatcher(uint64_t watcher);
    // Whether the watcher's stream may go on: neither ended by a newer one nor removed.
    bool watching(uint64_t watcher) const;
    // Waits until a page watches and the screen changed, a page watches and timeout passed, or
    // stop(); whether a page watches.
    bool waitForWork(std::chrono::milliseconds timeout) const;

    void stop();
    bool stopping() const;

private:
    bool isWatching(uint64_t watcher) const; // with m_mutex held

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Versions m_versions;
    bool m_screenChanged = true; // the first frame is a change
    std::shared_ptr<const std::vector<uint8_t>> m_frame;
    std::string m_console;
    uint64_t m_consoleStart = 0; // offset of m_console's first byte
    std::shared_ptr<const Fpga::Run> m_pattern;
    Led m_led;
    std::deque<uint64_t> m_watchers; // the longest watching first
    uint64_t m_lastWatcher = 0;
    bool m_stopping = false;
};

} // namespace sim
