/*
 * Gathers transmitted bytes in m_pending and sends them to the descriptor in larger writes, while
 * the listener and the captured text get them at once. m_mutex guards the captured text alone, so
 * write() and flush() need to stay on one thread.
 */
#include "Console.h"

#include <chrono>
#include <unistd.h>

namespace sim {

void Console::flush() {
    size_t done = 0;
    // The descriptor may accept only part of the data, so each round continues at done.
    while (m_fd >= 0 && done < m_pending.size()) {
        ssize_t n = ::write(m_fd, m_pending.data() + done, m_pending.size() - done);
        if (n <= 0) {
            break; // a console nobody reads is not the firmware's problem
        }
        done += static_cast<size_t>(n);
    }
    m_pending.clear();
}

void Console::write(const uint8_t* data, size_t size) {
    if (m_fd >= 0) {
        constexpr size_t kFlushSize = 512;
        m_pending.append(reinterpret_cast<const char*>(data), size);
        // Only the last byte is checked: "a\nb" stays pending until a later newline or 512 bytes.
        if (m_pending.back() == '\n' || m_pending.size() >= kFlushSize) {
            flush();
        }
    }
    if (m_listener) {
        m_listener(data, size);
    }
    if (!m_capture) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text.append(reinterpret_cast<const char*>(data), size);
    }
    m_changed.notify_all();
}

std::string Console::text() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

bool Console::contains(const std::string& needle) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text.find(needle) != std::string::npos;
}

// The match must start at or after from; a text still shorter than from keeps the caller waiting.
bool Console::waitFor(const std::string& needle, int hostMillis, size_t from) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(hostMillis), [&] {
        return m_text.size() >= from && m_text.find(needle, from) != std::string::npos;
    });
}

} // namespace sim
