#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace sim {

// The debug console on USART3: what the firmware transmits is written to a file descriptor
// (standard output, a file, or none: -1) and, when capturing, kept for tests, which may wait
// for a text to appear.
class Console {
public:
    Console(int fd, bool capture) : m_fd(fd), m_capture(capture) {}

    // Output to the descriptor is line-buffered; flush() writes what is pending.
    void write(const uint8_t* data, size_t size);
    void flush();
    // Also hands every byte written to listener, on the CPU thread.
    void setListener(std::function<void(const uint8_t*, size_t)> listener) {
        m_listener = std::move(listener);
    }

    // Any thread.
    std::string text() const;
    bool contains(const std::string& needle) const;
    // Waits up to hostMillis of host time for needle to appear after position from.
    bool waitFor(const std::string& needle, int hostMillis, size_t from = 0) const;

private:
    int m_fd;
    bool m_capture;
    std::string m_pending;
    std::function<void(const uint8_t*, size_t)> m_listener;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_text;
};

} // namespace sim
