#include "ConnectionGate.h"
#include "FrontPanelFixture.h"
#include "PanelFeed.h"
#include "PanelServer.h"
#include "RawConnection.h"

#include "Lcd.h"

#include <chrono>
#include <vector>

namespace {

using Connections = std::vector<std::unique_ptr<RawConnection>>;

// Pages left open cannot hold the server's threads: a new event stream ends the oldest beyond
// the bound, which is told so by a last event and a proper end of its response.
TEST_F(FrontPanelTest, NewEventStreamsEndTheOldestBeyondTheBound) {
    const std::string request = "GET /api/events HTTP/1.1\r\n" + hostLine() + "\r\n";
    Connections streams;
    for (size_t i = 0; i < sim::PanelServer::kThreads + 2; ++i) {
        streams.push_back(std::make_unique<RawConnection>(m_port));
        streams.back()->send(request);
        ASSERT_TRUE(streams.back()->receiveUntil("retry: 500")) << "stream " << i;
    }
    const size_t ended = streams.size() - sim::PanelFeed::kMaxWatchers;
    for (size_t i = 0; i < ended; ++i) {
        ASSERT_TRUE(streams[i]->receiveToTheEnd()) << "stream " << i;
        const std::string& received = streams[i]->received();
        EXPECT_NE(received.find("event: closed\n"), std::string::npos) << "stream " << i;
        EXPECT_EQ(received.substr(received.size() - 5), "0\r\n\r\n") << "stream " << i;
    }
    auto led = client().Get("/api/led");
    ASSERT_TRUE(led);
    EXPECT_EQ(led->status, 200);
    for (size_t i = ended; i < streams.size(); ++i) {
        EXPECT_TRUE(streams[i]->open()) << "stream " << i;
    }
}

// A response has a deadline; an event stream goes on past it while its page reads.
TEST_F(FrontPanelTest, EventStreamOutlivesTheResponseDeadline) {
    RawConnection stream(m_port);
    stream.send("GET /api/events HTTP/1.1\r\n" + hostLine() + "\r\n");
    ASSERT_TRUE(stream.receiveUntil("event: frame\ndata: {\"number\":1}"));
    std::this_thread::sleep_for(sim::PanelServer::kResponseDeadline + std::chrono::seconds(1));
    board().call([] { LCD_DrawFilledRectangle(0, 0, 480, 1, 0x07E0); });
    EXPECT_TRUE(stream.receiveUntil("event: frame\ndata: {\"number\":2}"));
}

// Clients that send slowly wait without a thread: one whose header does not end, one whose body
// never comes (bodies are not read). Others are served meanwhile; a late header gets 408.
TEST_F(FrontPanelTest, SlowClientsHoldNoThread) {
    const auto opened = std::chrono::steady_clock::now();
    Connections slowHeaders;
    for (size_t i = 0; i < 2 * sim::PanelServer::kThreads; ++i) {
        slowHeaders.push_back(std::make_unique<RawConnection>(m_port));
        slowHeaders.back()->send("GET /api/led HTTP/1.1\r\n" + hostLine());
    }
    Connections missingBodies;
    for (size_t i = 0; i < 2 * sim::PanelServer::kThreads; ++i) {
        missingBodies.push_back(std::make_unique<RawConnection>(m_port));
        missingBodies.back()->send("POST /api/trigger?level=low HTTP/1.1\r\n" + hostLine() +
                                   "Content-Length: 100\r\n\r\n");
    }
    for (auto& connection : missingBodies) {
        EXPECT_TRUE(connection->receiveUntil("\r\n\r\n"));
        EXPECT_EQ(connection->status(), 204);
    }
    auto led = client().Get("/api/led");
    ASSERT_TRUE(led);
    EXPECT_EQ(led->status, 200);
    // On a loaded machine the deadline may have passed meanwhile; then a 408 is right.
    const bool withinDeadline = std::chrono::steady_clock::now() - opened <
                                sim::ConnectionGate::kHeaderDeadline - std::chrono::seconds(1);
    for (auto& connection : slowHeaders) {
        if (withinDeadline) {
            EXPECT_TRUE(connection->open());
            EXPECT_EQ(connection->received(), "") << "answered before its deadline";
        }
    }
    ASSERT_TRUE(slowHeaders.front()->receiveToTheEnd());
    EXPECT_EQ(slowHeaders.front()->status(), 408);
}

TEST_F(FrontPanelTest, RefusesBodiesAndHeadersBeyondTheLimits) {
    const size_t limit = sim::PanelServer::kMaxBodyBytes;
    const std::string trigger = "POST /api/trigger?level=low HTTP/1.1\r\n" + hostLine();
    const std::string padded = "GET /api/led HTTP/1.1\r\n" + hostLine() + "X-Padding: ";
    const std::string padding(sim::ConnectionGate::kMaxHeaderBytes - padded.size() - 4, 'p');
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"a body of the limit",
         trigger + "Content-Length: " + std::to_string(limit) + "\r\n\r\n" +
             std::string(limit, 'b'),
         204},
        {"a body beyond the limit",
         trigger + "Content-Length: " + std::to_string(limit + 1) + "\r\n\r\n", 413},
        {"256 MiB, asking first",
         trigger + "Content-Length: 268435456\r\nExpect: 100-continue\r\n\r\n", 413},
        {"a body without its length",
         trigger + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 411},
        {"a header of the limit", padded + padding + "\r\n\r\n", 200},
        {"a header beyond the limit", padded + padding + "p\r\n\r\n", 431},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exchange(m_port, c.request), c.status) << c.what;
    }
    // An HTTP client that sends all of a large body before it reads still gets the answer.
    auto answer = client().Post("/api/trigger?level=low", std::string(512 * 1024, 'b'),
                                "application/octet-stream");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 413);
}

} // namespace
