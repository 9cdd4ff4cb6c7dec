#include "FpgaTestSupport.h"
#include "FrontPanelFixture.h"

#include "Lcd.h"
#include "Touchscreen.h"
#include "Trace.h"

#include <mutex>
#include <thread>

namespace {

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

// A failed generation pass stops the outputs: the pattern shown last plays no more.
TEST_F(FrontPanelTest, StoppedOutputsHaveNoWaveformAndNoDump) {
    bool started = false;
    board().call([&] {
        started =
            FPGA::reset() && FPGA::downloadPulsePattern(tickList({{0x01, 100}})) && FPGA::run();
    });
    ASSERT_TRUE(started);
    EXPECT_EQ(client().Get("/api/waveform")->status, 200);
    board().call([] { FPGA::stop(); });
    for (const char* path : {"/api/waveform", "/api/outputs.vcd"}) {
        auto answer = client().Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 404) << path;
        EXPECT_NE(answer->body.find("the outputs are stopped"), std::string::npos) << path;
    }
}

TEST_F(FrontPanelTest, RefusesMalformedInput) {
    const std::pair<const char*, int> cases[] = {
        {"/api/trigger?level=up", 400},
        {"/api/touch?action=tap&x=1&y=1", 400},
        {"/api/touch?action=press&x=480&y=0", 400},
        {"/api/touch?action=press&x=-1&y=0", 400},
        {"/api/touch?action=press&x=1&y=99999", 400},
        {"/api/touch?action=press&x=479&y=319", 404}, // no touch controller yet
    };
    for (const auto& [path, status] : cases) {
        EXPECT_EQ(post(path), status) << path;
    }
}

} // namespace
