#include "ConnectionGate.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr char kHeaderEnd[] = "\r\n\r\n";
constexpr size_t kHeaderEndSize = sizeof kHeaderEnd - 1;

// The gate's own answer to a request that never reaches the server.
std::string refusal(int status) {
    const bool late = status == 408;
    const std::string text = late ? "the request's header did not come in time\n"
                                  : "the request's header is too large\n";
    return "HTTP/1.1 " + std::to_string(status) +
           (late ? " Request Timeout" : " Request Header Fields Too Large") +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(text.size()) +
           "\r\nConnection: close\r\n\r\n" + text;
}

bool wouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR; }

} // namespace

ConnectionGate::ConnectionGate(Ready ready)
    : m_ready(std::move(ready)), m_wake(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    m_thread = std::thread([this] { run(); });
}

ConnectionGate::~ConnectionGate() {
    stop();
    ::close(m_wake);
}

void ConnectionGate::admit(int socket) { arrive(m_admitted, socket); }

void ConnectionGate::release(int socket) { arrive(m_released, socket); }

void ConnectionGate::arrive(std::vector<int>& queue, int socket) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_stopping) {
            queue.push_back(socket);
            socket = -1;
        }
    }
    if (socket >= 0) {
        ::close(socket);
        return;
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(m_wake, &one, sizeof one);
}

void ConnectionGate::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(m_wake, &one, sizeof one);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ConnectionGate::run() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopping) {
                break;
            }
        }
        takeArrivals();
        poll();
    }
    takeArrivals();
    for (Connection& connection : m_connections) {
        close(connection);
    }
    m_connections.clear();
}

void ConnectionGate::takeArrivals() {
    std::vector<int> admitted;
    std::vector<int> released;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        admitted.swap(m_admitted);
        released.swap(m_released);
    }
    for (int socket : released) {
        --m_serving;
        Connection connection{socket, State::Draining, {}, {}};
        startDraining(connection);
        m_connections.push_back(std::move(connection));
    }
    for (int socket : admitted) {
        if (m_connections.size() + m_serving >= kMaxConnections) {
            if (m_connections.empty()) {
                ::close(socket);
                continue;
            }
            close(m_connections.front());
            m_connections.erase(m_connections.begin());
        }
        m_connections.push_back({socket, State::Header, Clock::now() + kHeaderDeadline, {}});
    }
}

void ConnectionGate::poll() {
    std::vector<pollfd> fds{{m_wake, POLLIN, 0}};
    Clock::time_point next = Clock::time_point::max();
    for (const Connection& connection : m_connections) {
        fds.push_back({connection.socket, POLLIN, 0});
        next = std::min(next, connection.deadline);
    }
    int timeout = -1;
    if (!m_connections.empty()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
        timeout = static_cast<int>(std::max<decltype(left)>(left + 1, 0));
    }
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
        return; // interrupted: the next pass polls again
    }
    if (fds[0].revents & POLLIN) {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t got = read(m_wake, &count, sizeof count);
    }
    const Clock::time_point now = Clock::now();
    for (size_t i = 0; i < m_connections.size(); ++i) {
        Connection& connection = m_connections[i];
        if (fds[i + 1].revents != 0) {
            connection.state == State::Header ? readHeader(connection) : drain(connection);
        }
        if (connection.socket >= 0 && now >= connection.deadline) {
            expire(connection);
        }
    }
    m_connections.erase(std::remove_if(m_connections.begin(), m_connections.end(),
                                       [](const Connection& c) { return c.socket < 0; }),
                        m_connections.end());
}

void ConnectionGate::readHeader(Connection& connection) {
    std::string& received = connection.received;
    const size_t had = received.size();
    received.resize(kMaxHeaderBytes + 1);
    const ssize_t got =
        recv(connection.socket, &received[had], received.size() - had, MSG_DONTWAIT);
    received.resize(had + static_cast<size_t>(std::max<ssize_t>(got, 0)));
    if (got < 0 && wouldBlock()) {
        return;
    }
    if (got <= 0) {
        close(connection); // the client has gone
        return;
    }
    const size_t end = received.find(kHeaderEnd, had < kHeaderEndSize ? 0 : had - kHeaderEndSize);
    if (end != std::string::npos && end + kHeaderEndSize <= kMaxHeaderBytes) {
        ++m_serving;
        m_ready(connection.socket, std::move(received));
        connection.socket = -1; // the server's now
    } else if (received.size() > kMaxHeaderBytes) {
        refuse(connection, 431);
    }
}

void ConnectionGate::drain(Connection& connection) {
    char dropped[16 * 1024];
    const ssize_t got = recv(connection.socket, dropped, sizeof dropped, MSG_DONTWAIT);
    if (got < 0 && wouldBlock()) {
        return;
    }
    connection.drained += static_cast<size_t>(std::max<ssize_t>(got, 0));
    if (got <= 0 || connection.drained > kMaxDrainBytes) {
        close(connection);
    }
}

void ConnectionGate::expire(Connection& connection) {
    if (connection.state == State::Header && !connection.received.empty()) {
        refuse(connection, 408);
    } else {
        close(connection); // an idle connection, or one drained long enough
    }
}

void ConnectionGate::refuse(Connection& connection, int status) {
    const std::string response = refusal(status);
    [[maybe_unused]] ssize_t sent =
        send(connection.socket, response.data(), response.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    connection.received.clear();
    startDraining(connection);
}

void ConnectionGate::startDraining(Connection& connection) {
    shutdown(connection.socket, SHUT_WR);
    connection.state = State::Draining;
    connection.deadline = Clock::now() + kDrainTime;
    connection.drained = 0;
}

void ConnectionGate::close(Connection& connection) {
    ::close(connection.socket);
    connection.socket = -1;
}

} // namespace sim
