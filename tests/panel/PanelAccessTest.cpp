#include "FrontPanelFixture.h"
#include "RawConnection.h"

namespace {

std::string request(const char* method, const char* path, const std::string& headers) {
    return std::string(method) + " " + path + " HTTP/1.1\r\n" + headers +
           "Content-Length: 0\r\n\r\n";
}

// Who is served: the page in a browser, from its own origin, and programs on this machine; not
// other pages, not other hosts (DNS rebinding), not requests that name two hosts.
TEST_F(FrontPanelTest, ServesItsOwnPageAndProgramsOnThisMachineOnly) {
    const std::string port = std::to_string(m_port);
    const std::string host = hostLine();
    const std::string own = "http://127.0.0.1:" + port;
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"a script", request("GET", "/api/led", host), 200},
        {"a loopback name without the port", request("GET", "/api/led", "Host: localhost\r\n"),
         200},
        {"the IPv6 loopback", request("GET", "/api/led", "Host: [::1]:" + port + "\r\n"), 200},
        {"a name in capitals", request("GET", "/", "Host: LocalHost:" + port + "\r\n"), 200},
        {"the address bar", request("GET", "/", host + "Sec-Fetch-Site: none\r\n"), 200},
        {"the page's own frame",
         request("GET", "/api/frame.png",
                 host + "Sec-Fetch-Site: same-origin\r\nReferer: " + own + "/\r\n"),
         200},
        {"the page's own change",
         request("POST", "/api/trigger?level=low",
                 host + "Origin: " + own + "\r\nSec-Fetch-Site: same-origin\r\nReferer: " + own +
                     "/\r\n"),
         204},
        {"the page opened at localhost",
         request("POST", "/api/gate?level=low",
                 "Host: localhost:" + port + "\r\nOrigin: http://localhost:" + port + "\r\n"),
         204},
        {"the page opened at [::1]",
         request("POST", "/api/gate?level=low",
                 "Host: [::1]:" + port + "\r\nOrigin: http://[::1]:" + port + "\r\n"),
         204},

        {"events for another site's page",
         request("GET", "/api/events", host + "Origin: http://kelvo.example\r\n"), 403},
        {"a page on another local port",
         request("POST", "/api/restart", host + "Origin: http://localhost:1\r\n"), 403},
        {"a page on this port over https",
         request("POST", "/api/restart", host + "Origin: https://127.0.0.1:" + port + "\r\n"), 403},
        {"an opaque origin", request("POST", "/api/restart", host + "Origin: null\r\n"), 403},
        {"cross-site, without Origin",
         request("POST", "/api/touch?action=press&x=1&y=1",
                 host + "Sec-Fetch-Site: cross-site\r\n"),
         403},
        {"same-site from another origin, without Origin",
         request("GET", "/api/console", host + "Sec-Fetch-Site: same-site\r\n"), 403},
        {"another site's page as Referer",
         request("GET", "/api/frame.png", host + "Referer: http://kelvo.example/panel\r\n"), 403},
        {"another local port's page as Referer",
         request("POST", "/api/restart", host + "Referer: http://127.0.0.1:1/\r\n"), 403},
        {"a Referer with user information",
         request("GET", "/api/console", host + "Referer: " + own + "@kelvo.example/\r\n"), 403},
        {"a loopback name as a prefix",
         request("GET", "/", "Host: localhost.example.org:" + port + "\r\n"), 403},
        {"another port in Host", request("GET", "/", "Host: localhost:1\r\n"), 403},
        {"another host", request("GET", "/api/led", "Host: kelvo.example:" + port + "\r\n"), 403},
        {"two Host headers", request("GET", "/", host + "Host: kelvo.example\r\n"), 400},
        {"two Origin headers",
         request("POST", "/api/restart",
                 host + "Origin: " + own + "\r\nOrigin: http://kelvo.example\r\n"),
         400},
        {"no Host header", "GET / HTTP/1.0\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(exchange(m_port, c.request), c.status) << c.what;
    }

    RawConnection page(m_port);
    page.send(request("GET", "/", host + "Sec-Fetch-Site: none\r\n"));
    EXPECT_TRUE(page.receiveUntil("<canvas id=\"display\""));
}

} // namespace
