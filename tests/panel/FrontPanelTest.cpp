/*
 * Drives the front panel over HTTP on the loopback interface while the simulated board runs the
 * firmware's initialisers and then idles. A test changes the board through Board::call and reads
 * the effect back as JSON, a PNG, a waveform dump or an event stream, or posts a request and looks
 * at the board's outputs. SetUp() starts the panel, powers the board on and waits for the
 * initialisers to finish, so the tests begin with a display and an FPGA link that are ready. What
 * the panel reports on its own time is polled for with waitFor().
 */
#include "FrontPanel.h"
#include "FirmwareFixture.h"
#include "FpgaTestSupport.h"

#include "Board/Png.h"
#include "Clock.h"
#include "Lcd.h"
#include "Led.h"
#include "Touchscreen.h"
#include "Trace.h"
#include "main.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <thread>

namespace {

// The panel serving a board whose CPU runs the display's start-up and the FPGA link, then waits
// for interrupts (keeping the watchdog quiet, as simulated time races on); the tests act on the
// board through Board::call, as the panel does.
class FrontPanelTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        m_panel = std::make_unique<sim::FrontPanel>(board(), 2);
        // Port 0 leaves the choice of port to start(), whose result the clients then connect to.
        m_port = m_panel->start(0);
        ASSERT_GT(m_port, 0);
        board().powerOn([this] {
            BoardInit();
            clockInit();
            LedInit();
            TraceInit();
            Touchscreen::init();
            FPGA::init();
            // Set only after the last initialiser, so SetUp() cannot go on with a half-started
            // board. It is atomic because the loop below never returns and runs alongside the
            // test's thread.
            m_started = true;
            for (;;) {
                HAL_IWDG_Refresh(&hiwdg);
                __WFI();
            }
        });
        ASSERT_TRUE(waitFor([&] { return m_started.load(); }));
    }
    void TearDown() override {
        // The panel holds a reference to the board, so it stops before the base fixture takes the
        // board down.
        m_panel->stop();
        FirmwareFixture::TearDown();
    }

    httplib::Client client() { return httplib::Client("127.0.0.1", m_port); }
    // A failed request gives an empty object, and value() then returns its default. The tests pass
    // the opposite of what they expect as the default, such as true for a "playing" that should be
    // false, so a failed request cannot pass as the right answer.
    nlohmann::json json(const std::string& path) {
        auto result = client().Get(path.c_str());
        return result && result->status == 200 ? nlohmann::json::parse(result->body)
                                               : nlohmann::json::object();
    }
    int post(const std::string& path, const httplib::Headers& headers = {}) {
        auto result = client().Post(path.c_str(), headers, "", "text/plain");
        // No reply at all gives -1, which equals no HTTP status.
        return result ? result->status : -1;
    }
    // The image takes a detour through a file in the state directory because readPng() reads from
    // a path. An undecodable body gives an empty image, which the size checks of the first test
    // catch.
    sim::Rgb565Image frame() {
        auto result = client().Get("/api/frame.png");
        EXPECT_TRUE(result && result->status == 200);
        const std::string path = stateDir().file("frame.png");
        std::ofstream(path, std::ios::binary) << (result ? result->body : std::string());
        return sim::readPng(path).value_or(sim::Rgb565Image{});
    }
    template <typename Condition> static bool waitFor(Condition condition) {
        // Up to 1000 looks 10 ms apart, about ten seconds of real time, not of the board's
        // simulated time.
        for (int i = 0; i < 1000; ++i) {
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<sim::FrontPanel> m_panel;
    int m_port = 0;
    std::atomic<bool> m_started{false};
};

TEST_F(FrontPanelTest, FrameShowsTheScreenAndIsDarkWithTheBacklightOff) {
    board().call([] { LCD_DrawFilledRectangle(10, 10, 20, 20, 0xF800); });
    sim::Rgb565Image shown = frame();
    ASSERT_EQ(shown.width, 480);
    ASSERT_EQ(shown.height, 320);
    EXPECT_EQ(shown.at(15, 15), 0xF800);
    EXPECT_EQ(shown.at(30, 30), 0x0000);

    board().call([] { Touchscreen::setBacklightOff(); });
    shown = frame();
    EXPECT_EQ(shown.at(15, 15), 0x0000);
    EXPECT_FALSE(json("/api/display").value("backlight", true));
    EXPECT_EQ(board().lcd().pixel(15, 15), 0xF800) << "the controller's memory is kept";
}

// The text of the console events in an event stream, joined.
std::string consoleText(const std::string& stream) {
    const std::string marker = "event: console\ndata: ";
    std::string text;
    // Each round moves past the marker, so the next search finds a later event. The payload is one
    // line of JSON, in which a newline within the text is escaped, so the first raw newline ends
    // it.
    for (size_t at = stream.find(marker); at != std::string::npos; at = stream.find(marker, at)) {
        at += marker.size();
        const size_t end = stream.find('\n', at);
        // The stream may have been received only up to the middle of an event; that tail is left
        // for a later call, when the rest has come.
        if (end == std::string::npos) {
            break;
        }
        text += nlohmann::json::parse(stream.substr(at, end - at)).value("text", "");
    }
    return text;
}

TEST_F(FrontPanelTest, EventStreamAnnouncesFramesConsoleTextAndTheLed) {
    std::string received;
    std::mutex mutex;
    std::atomic<bool> done{false};
    // The request blocks for as long as the stream is open, so it needs a thread of its own. The
    // mutex guards received, which this thread extends while the test searches it.
    std::thread reader([&] {
        client().Get("/api/events", [&](const char* data, size_t size) {
            std::lock_guard<std::mutex> lock(mutex);
            received.append(data, size);
            // Returning false ends the request, but this is reached only when data arrives.
            // Setting done is therefore not enough: the drawing at the end of the test causes one
            // more event.
            return !done.load();
        });
    });
    auto seen = [&](const std::string& text) {
        return waitFor([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return received.find(text) != std::string::npos;
        });
    };
    // Console text arrives as it leaves the UART, so a line may span several events.
    auto seenOnConsole = [&](const std::string& text) {
        return waitFor([&] {
            std::lock_guard<std::mutex> lock(mutex);
            return consoleText(received).find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(seen("retry: 500"));
    // Frame 1 is awaited before drawing, so that the line drawn next is what makes frame 2.
    EXPECT_TRUE(seen("event: frame\ndata: {\"number\":1}"));
    board().call([] { LCD_DrawFilledRectangle(0, 0, 480, 1, 0x07E0); });
    EXPECT_TRUE(seen("event: frame\ndata: {\"number\":2}"));
    board().call([] {
        TraceTrace(TraceLevel::Error, "seen on the panel");
        TraceFlushMessageQueue();
    });
    EXPECT_TRUE(seenOnConsole("seen on the panel"));
    EXPECT_TRUE(seen("event: led"));
    done = true;
    board().call([] { LCD_DrawFilledRectangle(0, 0, 480, 1, 0x001F); }); // a last event ends it
    // The reader uses local variables by reference, so it must end before they go out of scope.
    reader.join();

    auto console = client().Get("/api/console");
    ASSERT_TRUE(console);
    EXPECT_NE(console->body.find("seen on the panel"), std::string::npos);
}

TEST_F(FrontPanelTest, TriggerStartsThePatternThatTheWaveformAndTheDumpDescribe) {
    // There is no waveform to describe until a pattern has started.
    EXPECT_EQ(client().Get("/api/waveform")->status, 404);
    bool armed = false;
    board().call([&] {
        // The chain stops at the first step that fails, so armed is true only if the whole
        // sequence down to run() succeeded.
        armed = FPGA::reset() && FPGA::setperiodic(true) &&
                FPGA::downloadPulsePattern(tickList({{0x01, 100}, {0x02, 300}})) &&
                FPGA::settriggersourceext() && FPGA::run();
    });
    ASSERT_TRUE(armed);
    // Running with an external trigger source only arms the outputs; the pulse posted next starts
    // them.
    EXPECT_FALSE(json("/api/outputs").value("playing", true));

    EXPECT_EQ(post("/api/trigger?level=pulse"), 204);
    const nlohmann::json outputs = json("/api/outputs");
    EXPECT_TRUE(outputs.value("playing", false));
    EXPECT_EQ(outputs.value("trigger", ""), "external");

    // 200 MHz: 5 ns a tick; the marker is high for its first 2 ticks.
    const nlohmann::json waveform = json("/api/waveform");
    // Each change is the time in picoseconds, the channel bits and the marker. The marker falls
    // after 2 ticks (10 000 ps), state 0x02 begins after 100 ticks (500 000 ps), and the whole
    // sequence of 400 ticks lasts 2 000 000 ps.
    EXPECT_EQ(waveform["changes"],
              nlohmann::json::parse("[[0,1,true],[10000,1,false],[500000,2,false]]"));
    EXPECT_EQ(waveform["sequencePicos"], 2000000);
    EXPECT_EQ(waveform["periodic"], true);
    EXPECT_EQ(waveform["number"], 1);
    auto dump = client().Get("/api/outputs.vcd");
    ASSERT_TRUE(dump && dump->status == 200);
    EXPECT_NE(dump->body.find("$var wire 1 ! ch1 $end"), std::string::npos);
    EXPECT_NE(dump->body.find("#500\n"), std::string::npos) << "ch1 falls after 500 ns";

    EXPECT_EQ(post("/api/gate?level=high"), 204);
    EXPECT_EQ(post("/api/gate?level=pulse"), 400) << "a gate is held, not pulsed";
}

TEST_F(FrontPanelTest, RefusesOtherSitesAndMalformedInput) {
    struct Case {
        const char* path;
        httplib::Headers headers;
        int status;
    };
    // The first three have a foreign Host or Origin and get 403. The touch cases probe the edges
    // of the 480 x 320 screen: x = 480 is the first column outside, while 479,319 is the last
    // pixel inside and so passes the range check, failing only for want of a touch controller.
    const Case cases[] = {
        {"/api/restart", {{"Host", "kelvo.example:80"}}, 403},
        {"/api/restart", {{"Origin", "http://kelvo.example"}}, 403},
        {"/api/restart", {{"Origin", "null"}}, 403},
        {"/api/trigger?level=up", {}, 400},
        {"/api/touch?action=tap&x=1&y=1", {}, 400},
        {"/api/touch?action=press&x=480&y=0", {}, 400},
        {"/api/touch?action=press&x=-1&y=0", {}, 400},
        {"/api/touch?action=press&x=1&y=99999", {}, 400},
        {"/api/touch?action=press&x=479&y=319", {}, 404}, // no touch controller yet
    };
    for (const Case& c : cases) {
        EXPECT_EQ(post(c.path, c.headers), c.status) << c.path;
    }
    // The host name decides, not the port: localhost is accepted with a port other than the one
    // served.
    auto page = client().Get("/", {{"Host", "localhost:1"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<canvas id=\"display\""), std::string::npos);
}

} // namespace
