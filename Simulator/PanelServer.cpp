#include "PanelServer.h"

#include "PanelAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

// The listener hands each connection it accepts straight to the gate, on its own thread.
class ToTheGate final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// One request's connection for cpp-httplib: it reads what the gate read, the header and what
// came with it, and nothing more; it writes to the socket, each part within the write timeout
// and all of it before the deadline.
class RequestStream final : public httplib::Stream {
public:
    RequestStream(int socket, const std::string& received, Clock::duration writeTimeout)
        : m_socket(socket), m_received(received), m_writeTimeout(writeTimeout) {}

    // Lets the response be written for as long as the client takes each part in time.
    void streamResponse() { m_deadline = Clock::time_point::max(); }

    bool is_readable() const override { return m_offset < m_received.size(); }
    bool is_writable() const override {
        const Clock::time_point now = Clock::now();
        return now < m_deadline &&
               ready(std::min<Clock::duration>(m_writeTimeout, m_deadline - now));
    }

    ssize_t read(char* ptr, size_t size) override {
        const size_t count = std::min(size, m_received.size() - m_offset);
        std::memcpy(ptr, m_received.data() + m_offset, count);
        m_offset += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) {
            return -1;
        }
        ssize_t sent;
        do {
            sent = send(m_socket, ptr, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        } while (sent < 0 && errno == EINTR);
        return sent;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(getpeername, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(getsockname, ip, port);
    }
    socket_t socket() const override { return m_socket; }

private:
    bool ready(Clock::duration timeout) const {
        const auto milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
        pollfd fd{m_socket, POLLOUT, 0};
        int result;
        do {
            result = ::poll(&fd, 1, static_cast<int>(milliseconds));
        } while (result < 0 && errno == EINTR);
        return result > 0;
    }

    template <typename NameOf> void address(NameOf nameOf, std::string& ip, int& port) const {
        sockaddr_storage storage{};
        socklen_t length = sizeof storage;
        char host[NI_MAXHOST];
        char service[NI_MAXSERV];
        if (nameOf(m_socket, reinterpret_cast<sockaddr*>(&storage), &length) == 0 &&
            getnameinfo(reinterpret_cast<sockaddr*>(&storage), length, host, sizeof host, service,
                        sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) == 0) {
            ip = host;
            port = std::atoi(service);
        }
    }

    const int m_socket;
    const std::string& m_received;
    size_t m_offset = 0;
    const Clock::duration m_writeTimeout;
    Clock::time_point m_deadline = Clock::now() + PanelServer::kResponseDeadline;
};

} // namespace

PanelServer::PanelServer()
    : m_threads(kThreads), m_gate([this](int socket, std::string received) {
          m_threads.enqueue(
              [this, socket, received = std::move(received)] { serveRequest(socket, received); });
      }) {
    new_task_queue = [] { return new ToTheGate; };
    // Not inherited by the process a reset re-executes; rebinding the port at once must work.
    set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        fcntl(sock, F_SETFD, FD_CLOEXEC);
    });
    set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        return screen(request, response);
    });
    // A client that asks before it sends its body learns at once what the server takes.
    set_expect_100_continue_handler(
        [this](const httplib::Request& request, httplib::Response& response) {
            return screen(request, response) == HandlerResponse::Handled ? response.status : 100;
        });
}

PanelServer::~PanelServer() { close(); }

void PanelServer::getStream(const std::string& path, Handler handler) {
    m_streams.insert(path);
    Get(path, std::move(handler));
}

void PanelServer::post(const std::string& path, Handler handler) {
    // A handler given the body's reader is routed without the body being read.
    Post(path, [handler](const httplib::Request& request, httplib::Response& response,
                         const httplib::ContentReader&) { handler(request, response); });
}

int PanelServer::bindLoopback(int port) {
    const char* host = "127.0.0.1";
    m_port = port == 0 ? bind_to_any_port(host) : (bind_to_port(host, port) ? port : -1);
    return m_port;
}

void PanelServer::close() {
    std::call_once(m_closed, [this] {
        stop();
        m_gate.stop();
        m_threads.shutdown();
    });
}

bool PanelServer::process_and_close_socket(socket_t sock) {
    fcntl(sock, F_SETFD, FD_CLOEXEC);
    m_gate.admit(sock);
    return true;
}

void PanelServer::serveRequest(int socket, const std::string& received) {
    RequestStream stream(socket, received,
                         std::chrono::seconds(write_timeout_sec_) +
                             std::chrono::microseconds(write_timeout_usec_));
    bool closed = true;
    process_request(stream, true, closed, [&](httplib::Request& request) {
        if (request.method == "GET" && m_streams.count(request.path) > 0) {
            stream.streamResponse();
        }
    });
    m_gate.release(socket);
}

httplib::Server::HandlerResponse PanelServer::screen(const httplib::Request& request,
                                                     httplib::Response& response) const {
    std::optional<Refusal> refusal = refusalOf(request, m_port);
    if (!refusal && request.has_header("Transfer-Encoding")) {
        refusal = Refusal{411, "a request body needs a Content-Length"};
    }
    if (!refusal && request.get_header_value<uint64_t>("Content-Length") > kMaxBodyBytes) {
        refusal = Refusal{413, "a request body may have " + std::to_string(kMaxBodyBytes) +
                                   " bytes at most"};
    }
    if (!refusal) {
        return HandlerResponse::Unhandled;
    }
    response.status = refusal->status;
    response.set_content("refused: " + refusal->reason +
                             ". The front panel serves its own page, http://127.0.0.1:" +
                             std::to_string(m_port) + "/, and programs on this machine.\n",
                         "text/plain");
    return HandlerResponse::Handled;
}

} // namespace sim
