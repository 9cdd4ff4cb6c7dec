#include "Trace.h"
#include "FirmwareFixture.h"
#include "Restart.h"
#include "StmAssert.h"
#include "main.h"

#include <iterator>
#include <regex>
#include <string>

namespace {

class TraceTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }
    // What the console received since the last call.
    std::string fresh() {
        // console() gives the whole text each time; m_seen is the length already handed out.
        std::string text = console();
        std::string news = text.substr(m_seen);
        m_seen = text.size();
        return news;
    }

private:
    size_t m_seen = 0;
};

TEST_F(TraceTest, LineCarriesBothTimeStampsAndEndsInCrLf) {
    TraceTrace(TraceLevel::Info, "value %d", 42);
    std::regex line(R"(^[ 0-9]{6}\.[0-9]{2} ms \([ 0-9]{5}\.[0-9]{2} ms\)  value 42\r\n$)");
    EXPECT_TRUE(std::regex_match(fresh(), line));
}

TEST_F(TraceTest, LevelFilterAndColours) {
    struct Case {
        uint8_t level;
        bool written;
        const char* prefix;
        const char* suffix;
    };
    // The level is Info here. Higher numbers mean more detail, so Debug (6) is above the limit and
    // dropped, while the other levels are written; only warnings and errors carry colour codes.
    const Case cases[] = {
        {TraceLevel::Debug, false, "", ""},
        {TraceLevel::Info, true, "  text", "text\r\n"},
        {TraceLevel::Warning, true, "  \33[36mtext", "text\33[0m\r\n"},
        {TraceLevel::Error, true, "  \33[1;31mtext", "text\33[0m\r\n"},
        {TraceLevel::Startup, true, "  text", "text\r\n"},
    };
    for (const Case& c : cases) {
        TraceTrace(c.level, "text");
        std::string line = fresh();
        EXPECT_EQ(!line.empty(), c.written) << int(c.level);
        if (c.written) {
            EXPECT_NE(line.find(c.prefix), std::string::npos) << int(c.level);
            EXPECT_EQ(line.substr(line.size() - std::string(c.suffix).size()), c.suffix);
        }
    }
    TraceEnableColors(false);
    TraceTrace(TraceLevel::Error, "plain");
    EXPECT_EQ(fresh().find('\33'), std::string::npos);
}

TEST_F(TraceTest, TimeSinceLastLineIsLimitedTo9999_999Ms) {
    TraceTrace(TraceLevel::Info, "first");
    HAL_Delay(12000);
    TraceTrace(TraceLevel::Info, "second");
    // The limit of 9999.999 ms, printed with two decimals, rounds up to 10000.00; the real gap is
    // 12000 ms.
    EXPECT_NE(fresh().find("(10000.00 ms)  second"), std::string::npos);
}

TEST_F(TraceTest, OverlongMessagesAreCutButKeepTheirEnding) {
    std::string big(2000, 'x');
    TraceTrace(TraceLevel::Error, "%s", big.c_str());
    std::string line = fresh();
    // The limit covers time stamp and ending too: the message gives up characters so that the
    // colour reset (4) and CR LF (2) still fit in the 1023.
    EXPECT_EQ(line.size(), 1023u);
    EXPECT_EQ(line.substr(line.size() - 6), "\33[0m\r\n");
    TraceRaw(TraceLevel::Info, true, "%s", big.c_str());
    EXPECT_EQ(fresh(), std::string(1023, 'x'));
}

TEST_F(TraceTest, RawTextHasNoTimeStampAndHonoursTheLevel) {
    TraceRaw(TraceLevel::Info, true, "a%sc", "b");
    TraceRaw(TraceLevel::Debug, true, "hidden");
    EXPECT_EQ(fresh(), "abc");
}

TEST_F(TraceTest, LevelIsClampedAndKeptInTheScratchpad) {
    TraceSetLevel(9);
    EXPECT_EQ(TraceGetLevel(), TraceLevel::Debug);
    EXPECT_EQ(board().rtc().backup()[4], 6u); // number slot 0
    TraceTrace(TraceLevel::Debug, "debug now shown");
    EXPECT_NE(fresh().find("debug now shown"), std::string::npos);
}

// The scratchpad as the previous run left it, with the trace level in number slot 0.
void leaveLevelInScratchpad(sim::Board& board, uint32_t level) {
    board.rtc().setBackup(0, 0x41784519);
    board.rtc().setBackup(3, 1); // number 0 valid
    board.rtc().setBackup(4, level);
}

TEST_F(TraceTest, InitTakesTheLevelLeftBeforeTheReset) {
    leaveLevelInScratchpad(board(), 3);
    TraceInit();
    EXPECT_EQ(TraceGetLevel(), TraceLevel::Error);
    TraceTrace(TraceLevel::Warning, "hidden");
    EXPECT_EQ(fresh(), "");
}

TEST_F(TraceTest, OutOfRangeLevelLeftInTheScratchpadIsClamped) {
    leaveLevelInScratchpad(board(), 1000);
    TraceInit();
    EXPECT_EQ(TraceGetLevel(), TraceLevel::Debug);
}

// An interrupt handler that traces while the main loop's line is on the wire.
void traceFromInterrupt() { TraceTrace(TraceLevel::Info, "from interrupt"); }

// Fires one interrupt at a chosen simulated time, while the code under test is busy sending.
class Alarm : public sim::TimedDevice {
public:
    Alarm(sim::Cpu& cpu, sim::Nanos at) : m_cpu(cpu), m_at(at) {}
    sim::Nanos nextDeadline() const override { return m_at; }
    void onDeadline(sim::Nanos) override {
        // One-shot: without kNever the same deadline would stay due.
        m_at = sim::kNever;
        m_cpu.setPending(TIM3_IRQn);
    }

private:
    sim::Cpu& m_cpu;
    sim::Nanos m_at;
};

// The main loop's line is on the wire when the handler traces: both arrive whole, in order, and
// the main loop does not wait for the wire.
TEST_F(TraceTest, TraceFromAnInterruptWhileALineGoesOutKeepsBothWholeInOrder) {
    sim::Cpu& cpu = board().cpu();
    cpu.setHandler(16 + TIM3_IRQn, traceFromInterrupt);
    cpu.enable(TIM3_IRQn, true);
    Alarm alarm(cpu, cpu.now() + 5 * sim::kMillisecond); // the line takes 20 ms
    cpu.addDevice(&alarm);
    std::string body(200, 'm');
    const sim::Nanos start = cpu.now();
    TraceTrace(TraceLevel::Info, "%s", body.c_str());
    EXPECT_LT(cpu.now() - start, sim::kMillisecond) << "the caller waited for the wire";

    const std::regex lines(
        R"([ 0-9]{6}\.[0-9]{2} ms \([ 0-9]{5}\.[0-9]{2} ms\)  m{200}\r\n)"
        R"([ 0-9]{6}\.[0-9]{2} ms \([ 0-9]{5}\.[0-9]{2} ms\)  from interrupt\r\n)");
    const std::string text = fresh();
    EXPECT_TRUE(std::regex_match(text, lines)) << text;
    EXPECT_EQ(sim::InterruptWork::traces(16 + TIM3_IRQn, TraceLevel::Info), 1u);
    sim::InterruptWork::clear(); // the handler traced on purpose
}

// More lines than the ring holds: those that do not fit are dropped whole, and a marker says
// how many before the next line that fits.
TEST_F(TraceTest, BurstBeyondTheRingDropsWholeLinesAndSaysHowMany) {
    TraceEnableColors(false);
    const std::string body(90, 'b');
    constexpr int kBurst = 60;
    for (int i = 0; i < kBurst; ++i) {
        TraceRaw(TraceLevel::Info, false, "%02d %s\r\n", i, body.c_str());
    }
    std::string text = fresh();
    TraceRaw(TraceLevel::Info, false, "after\r\n");
    text += fresh();
    std::smatch marker;
    ASSERT_TRUE(std::regex_search(text, marker,
                                  std::regex("\r\n([0-9]+) trace lines dropped\r\nafter\r\n$")))
        << text;
    const int dropped = std::stoi(marker[1]);
    const std::regex whole("[0-9]{2} b{90}\r\n");
    const auto first = std::sregex_iterator(text.begin(), text.end(), whole);
    const auto kept = std::distance(first, std::sregex_iterator());
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(kept + dropped, kBurst);
    EXPECT_EQ(text.size(), kept * (body.size() + 5) + marker.length(0) - 2);
}

// A restart follows the trace at once: what waits for the transmit interrupt goes out first.
TEST_F(TraceTest, RestartWritesEveryWaitingLineBeforeTheReset) {
    auto cause = runUntilStop([] {
        for (int i = 0; i < 10; ++i) {
            TraceTrace(TraceLevel::Info, "line %d of the last pass", i);
        }
        Restart();
    });
    ASSERT_EQ(cause, sim::StopCause::SoftwareReset);
    const std::string text = console();
    for (int i = 0; i < 10; ++i) {
        EXPECT_NE(text.find("line " + std::to_string(i) + " of the last pass\r\n"),
                  std::string::npos)
            << i;
    }
    EXPECT_NE(text.find("  Restart\r\n"), std::string::npos);
}

TEST_F(TraceTest, QueuedMessagesAreCutToTheirSlotAndFlushedInOrder) {
    TraceEnableQueue(true);
    TraceRaw(TraceLevel::Info, false, "short");
    TraceRaw(TraceLevel::Info, false, "0123456789");
    TraceEnableColors(false);
    TraceRaw(TraceLevel::Info, false, "0123456789");
    EXPECT_EQ(fresh(), "");
    EXPECT_STREQ(TraceGetMessageFromQueue(), "short");
    TraceFlushMessageQueue();
    // A slot holds nine characters. With colours on, the dots (3), the colour reset (4) and CR LF
    // (2) take all nine, so no text is left; with colours off, four characters of it remain. The
    // five of "short" fit and get no ending.
    EXPECT_EQ(fresh(), "...\33[0m\r\n0123...\r\n");
    EXPECT_EQ(TraceGetMessageFromQueue(), nullptr);
}

TEST_F(TraceTest, FullQueueSaysSoAndStoresNothingMore) {
    TraceEnableQueue(true);
    TraceEnableColors(false);
    for (int i = 0; i < 70; ++i) {
        TraceRaw(TraceLevel::Info, false, "%d", i);
    }
    int stored = 0;
    std::string last;
    while (const char* message = TraceGetMessageFromQueue()) {
        last = message;
        ++stored;
    }
    // Of 70 messages 63 entries come out, and the last is the notice that the queue is full, cut
    // to nine characters like any long message.
    EXPECT_EQ(stored, 63);
    EXPECT_EQ(last, "Mess...\r\n");
}

TEST_F(TraceTest, FailedAssertionRecordsItsCodeAndHaltsUntilTheWatchdog) {
    auto cause = runUntilStop([] {
        // A true condition returns without a trace; the false one traces, records code 11 and
        // halts, so that the watchdog, no longer refreshed, ends the run.
        StmAssert::Assert(true, "testTimer", 94, "never", FatalCode::TimerTest);
        StmAssert::Assert(false, "testTimer", 94, "Timer test FAILED", FatalCode::TimerTest);
    });
    ASSERT_EQ(cause, sim::StopCause::WatchdogReset);
    std::string text = console();
    EXPECT_EQ(text.find("never"), std::string::npos);
    EXPECT_NE(text.find("\33[1;31mAssert: testTimer (94): Timer test FAILED\33[0m\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("\33[1;31mError_Handler (0x000b)\33[0m\r\n"), std::string::npos);
    EXPECT_EQ(board().rtc().backup()[6], 11u); // number slot 2
}

} // namespace
