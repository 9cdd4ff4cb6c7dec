#pragma once

#include <string>

// A TCP connection to 127.0.0.1:port that sends bytes as given, for requests no HTTP client
// would send, and keeps what the server sends back. Reads wait 30 s at most.
class RawConnection {
public:
    explicit RawConnection(int port);
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    void send(const std::string& bytes);
    // Tells the server that nothing more comes.
    void finishSending();
    // Reads until text has come; whether it has.
    bool receiveUntil(const std::string& text);
    // Reads until the server closes the connection; whether it did.
    bool receiveToTheEnd();
    // Takes what has come without waiting; false when the server has closed the connection.
    bool open();
    const std::string& received() const { return m_received; }
    // The status code of the response received, or -1.
    int status() const;

private:
    // Reads once, waiting up to 30 s, or not at all: the bytes read, 0 at the end, -1 for none.
    long receive(bool wait);

    int m_socket;
    std::string m_received;
};

// One request, sent whole; the status of the response, read to the end of the connection.
int exchange(int port, const std::string& request);
