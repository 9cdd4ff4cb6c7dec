#pragma once

#include "ConnectionGate.h"

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>

namespace sim {

// The front panel's HTTP server on the loopback interface: cpp-httplib parses and routes each
// request and writes its response, for the panel's own page and programs on this machine only
// (see PanelAccess). Connections wait in a ConnectionGate, holding no thread, until their
// request's header has come; then one of kThreads threads serves that one request, and the
// connection goes back to the gate to be drained and closed (every response says
// Connection: close). What the panel is told comes in the query: a request body is never read,
// so no thread ever waits for a client to send. A body is refused beyond kMaxBodyBytes (413,
// also in answer to Expect: 100-continue) or without a Content-Length (411). A response must be
// taken within kResponseDeadline, each part within the write timeout (5 s); a stream, such as
// server-sent events, for as long as the client takes each part in time. So slow, idle or
// greedy clients hold neither a thread nor memory beyond these bounds.
class PanelServer : private httplib::Server {
public:
    static constexpr size_t kThreads = 12;
    static constexpr size_t kMaxBodyBytes = 64 * 1024;
    static constexpr std::chrono::seconds kResponseDeadline{10};

    using httplib::Server::Handler;

    PanelServer();
    ~PanelServer() override;
    PanelServer(const PanelServer&) = delete;
    PanelServer& operator=(const PanelServer&) = delete;

    // Routes, before serving: GETs, GETs whose response streams, and POSTs.
    using httplib::Server::Get;
    void getStream(const std::string& path, Handler handler);
    void post(const std::string& path, Handler handler);

    // Binds 127.0.0.1:port (0: any free port); the port, or -1.
    int bindLoopback(int port);
    // Serves until close(); on the calling thread.
    using httplib::Server::listen_after_bind;
    // Stops listening, serves what has been taken on and closes every connection; the first
    // call only.
    void close();

private:
    bool process_and_close_socket(socket_t sock) override;
    void serveRequest(int socket, const std::string& received);
    // Refuses a request from elsewhere (400, 403; see PanelAccess) and a body it would not
    // take (411, 413).
    HandlerResponse screen(const httplib::Request& request, httplib::Response& response) const;

    int m_port = -1;
    std::set<std::string> m_streams; // paths whose responses stream
    httplib::ThreadPool m_threads;
    ConnectionGate m_gate;
    std::once_flag m_closed;
};

} // namespace sim
