#include "RawConnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

RawConnection::RawConnection(int port) : m_socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    timeval timeout{30, 0};
    setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
}

RawConnection::~RawConnection() { close(m_socket); }

void RawConnection::send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t n = ::send(m_socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return; // the server has closed the connection: what it answered is still there
        }
        sent += static_cast<size_t>(n);
    }
}

void RawConnection::finishSending() { shutdown(m_socket, SHUT_WR); }

long RawConnection::receive(bool wait) {
    char chunk[16 * 1024];
    ssize_t n;
    do {
        n = recv(m_socket, chunk, sizeof chunk, wait ? 0 : MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    if (n > 0) {
        m_received.append(chunk, static_cast<size_t>(n));
    }
    return n;
}

bool RawConnection::receiveUntil(const std::string& text) {
    while (m_received.find(text) == std::string::npos) {
        if (receive(true) <= 0) {
            return false;
        }
    }
    return true;
}

bool RawConnection::receiveToTheEnd() {
    long n;
    while ((n = receive(true)) > 0) {
    }
    return n == 0 || errno == ECONNRESET;
}

bool RawConnection::open() {
    long n;
    while ((n = receive(false)) > 0) {
    }
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

int RawConnection::status() const {
    const std::string prefix = "HTTP/1.1 ";
    if (m_received.compare(0, prefix.size(), prefix) != 0) {
        return -1;
    }
    return std::atoi(m_received.c_str() + prefix.size());
}

int exchange(int port, const std::string& request) {
    RawConnection connection(port);
    connection.send(request);
    connection.finishSending();
    connection.receiveToTheEnd();
    return connection.status();
}
