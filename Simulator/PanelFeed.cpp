#include "PanelFeed.h"

#include <algorithm>

namespace sim {

bool PanelFeed::Versions::operator==(const Versions& other) const {
    return frame == other.frame && console == other.console && pattern == other.pattern &&
           led == other.led;
}

void PanelFeed::screenChanged() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Sets the mark without raising a version: event streams that wake find nothing new and
        // wait on until setFrame() has stored the image.
        m_screenChanged = true;
    }
    m_changed.notify_all();
}

void PanelFeed::appendConsole(const uint8_t* data, size_t size) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_console.append(reinterpret_cast<const char*>(data), size);
        // Keeps m_consoleStart + m_console.size() equal to the bytes ever appended. With the
        // buffer full, 100 new bytes drop the oldest 100 and move the start by 100, so offsets
        // held by readers keep their meaning.
        if (m_console.size() > kConsoleCapacity) {
            const size_t excess = m_console.size() - kConsoleCapacity;
            m_console.erase(0, excess);
            m_consoleStart += excess;
        }
        m_versions.console += size;
    }
    m_changed.notify_all();
}

void PanelFeed::patternStarted(const Fpga::Run& run) {
    // Copied before taking the lock, so readers are not held up; those still using the previous
    // run keep it through their own pointer.
    auto copy = std::make_shared<const Fpga::Run>(run);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pattern = std::move(copy);
        ++m_versions.pattern;
    }
    m_changed.notify_all();
}

uint64_t PanelFeed::patternStopped() {
    uint64_t version;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        version = ++m_versions.pattern;
    }
    m_changed.notify_all();
    return version;
}

void PanelFeed::setFrame(std::vector<uint8_t> png) {
    auto frame = std::make_shared<const std::vector<uint8_t>>(std::move(png));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frame = std::move(frame);
        ++m_versions.frame;
    }
    m_changed.notify_all();
}

void PanelFeed::setLed(const Led& led) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Equal duties raise no version, so regular sampling of a steady LED sends no events.
        if (std::equal(std::begin(led.duty), std::end(led.duty), std::begin(m_led.duty))) {
            return;
        }
        m_led = led;
        ++m_versions.led;
    }
    m_changed.notify_all();
}

bool PanelFeed::takeScreenChange() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool changed = m_screenChanged;
    m_screenChanged = false;
    return changed;
}

PanelFeed::Versions PanelFeed::versions() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_versions;
}

PanelFeed::Versions PanelFeed::waitForChange(const Versions& seen, uint64_t watcher,
                                             std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, timeout,
                       [&] { return m_stopping || m_versions != seen || !isWatching(watcher); });
    return m_versions;
}

std::shared_ptr<const std::vector<uint8_t>> PanelFeed::frame() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frame;
}

std::string PanelFeed::consoleSince(uint64_t& offset) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With the kept text covering 100 to 150, an offset of 30 yields all 50 bytes and becomes 150;
    // asking again with 150 yields nothing.
    const uint64_t from = std::max(offset, m_consoleStart);
    offset = m_consoleStart + m_console.size();
    return from >= offset ? std::string() : m_console.substr(from - m_consoleStart);
}

std::shared_ptr<const Fpga::Run> PanelFeed::pattern() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pattern;
}

PanelFeed::Led PanelFeed::led() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_led;
}

uint64_t PanelFeed::addWatcher() {
    uint64_t watcher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        watcher = ++m_lastWatcher;
        m_watchers.push_back(watcher);
        if (m_watchers.size() > kMaxWatchers) {
            m_watchers.pop_front();
        }
    }
    m_changed.notify_all();
    return watcher;
}

void PanelFeed::removeWatcher(uint64_t watcher) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = std::find(m_watchers.begin(), m_watchers.end(), watcher);
    if (found != m_watchers.end()) {
        m_watchers.erase(found);
    }
}

bool PanelFeed::watching(uint64_t watcher) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return isWatching(watcher);
}

bool PanelFeed::isWatching(uint64_t watcher) const {
    return std::find(m_watchers.begin(), m_watchers.end(), watcher) != m_watchers.end();
}

bool PanelFeed::waitForWork(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return m_stopping || !m_watchers.empty(); });
    m_changed.wait_for(lock, timeout, [&] { return m_stopping || m_screenChanged; });
    return !m_watchers.empty();
}

void PanelFeed::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
}

bool PanelFeed::stopping() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

} // namespace sim
