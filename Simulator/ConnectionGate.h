#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sim {

// Where an HTTP server's connections wait while they need no server thread: until the header of
// their request has come in full, and after their response, while what the client still sends
// is read and dropped, so that closing the socket does not reset the connection before the
// client has read the response. One thread polls them all, so slow or idle clients hold no
// server thread. A header must come within kHeaderDeadline (else 408) and fit into
// kMaxHeaderBytes (else 431). At most kMaxConnections connections are open, those being served
// included; a new one beyond closes the one here that came first.
class ConnectionGate {
public:
    static constexpr std::chrono::seconds kHeaderDeadline{5};
    static constexpr size_t kMaxHeaderBytes = 8 * 1024;
    static constexpr std::chrono::seconds kDrainTime{1};
    static constexpr size_t kMaxDrainBytes = 1 << 20;
    static constexpr size_t kMaxConnections = 256;

    // Gets each connection whose request header has come, with what was read of it: the header
    // and perhaps the start of the body. Runs on the gate's thread and must not block; the
    // connection comes back through release().
    using Ready = std::function<void(int socket, std::string received)>;

    explicit ConnectionGate(Ready ready);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate&) = delete;
    ConnectionGate& operator=(const ConnectionGate&) = delete;

    // A connection just accepted.
    void admit(int socket);
    // A connection whose response has gone out: drained, then closed.
    void release(int socket);
    // Closes every connection here and those admitted or released later; waits for the thread.
    void stop();

private:
    using Clock = std::chrono::steady_clock;
    enum class State { Header, Draining };
    struct Connection {
        int socket;
        State state;
        Clock::time_point deadline;
        std::string received;
        size_t drained = 0;
    };

    void arrive(std::vector<int>& queue, int socket);
    void run();
    void takeArrivals();
    void poll();
    void readHeader(Connection& connection);
    void drain(Connection& connection);
    void expire(Connection& connection);
    void refuse(Connection& connection, int status);
    void startDraining(Connection& connection);
    static void close(Connection& connection);

    Ready m_ready;
    const int m_wake;
    std::mutex m_mutex;
    std::vector<int> m_admitted;
    std::vector<int> m_released;
    bool m_stopping = false;
    // The gate's thread alone touches these.
    std::vector<Connection> m_connections; // in the order they came
    size_t m_serving = 0;                  // given to m_ready and not released yet
    std::thread m_thread;
};

} // namespace sim
