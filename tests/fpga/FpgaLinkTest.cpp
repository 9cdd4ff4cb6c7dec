#include "FPGA.h"
#include "FpgaTestSupport.h"
#include "PllChain.h"
#include "Uart.h"
#include "WatchdogTimer.h"
#include "main.h"

#include <functional>

namespace {

using Operation = std::function<bool()>;

// Adapts a function without a result to Operation. The true says nothing about success, so for the
// two triggers the byte on the wire is the real check.
bool noResult(void (*operation)()) {
    operation();
    return true;
}

class FpgaLink : public FpgaFixture {};

TEST_F(FpgaLink, EveryCommandSendsItsBytesAndGetsItsAcknowledgement) {
    startLink();
    FPGA::PllChain chain = FPGA::PllChain::build(12, 1, 3);
    const std::string chainBytes = "L" + std::string(chain.bytes, chain.bytes + 18);
    struct Case {
        const char* name;
        Operation operation;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {"reset", FPGA::reset, "R"},
        {"run", FPGA::run, "S"},
        {"stop", FPGA::stop, "P"},
        {"source auto", FPGA::settriggersourceauto, "T "},
        {"source external", FPGA::settriggersourceext, "Te"},
        {"source gate", FPGA::settriggersourceextgate, "Tg"},
        {"source bus", FPGA::settriggersourcebus, "Tb"},
        {"source user", FPGA::settriggersourceuser, "Tu"},
        {"edge rising", FPGA::settriggeredgerising, "Er"},
        {"edge falling", FPGA::settriggeredgefalling, "Ef"},
        {"periodic", [] { return FPGA::setperiodic(true); }, bytes({'M', 0x00})},
        {"one-shot", [] { return FPGA::setperiodic(false); }, "Mo"},
        {"inversion", [] { return FPGA::setinvertoutputmask(0xA5); }, bytes({'I', 0xA5})},
        {"marker 0", [] { return FPGA::setmarkerwidth(0); }, bytes({'K', 2, 0})},
        {"marker -5", [] { return FPGA::setmarkerwidth(-5); }, bytes({'K', 2, 0})},
        {"marker 3", [] { return FPGA::setmarkerwidth(3); }, bytes({'K', 3, 0})},
        {"marker 1000", [] { return FPGA::setmarkerwidth(1000); }, bytes({'K', 0xE8, 0x03})},
        {"marker 65535", [] { return FPGA::setmarkerwidth(65535); }, bytes({'K', 0xFF, 0xFF})},
        {"marker 100000", [] { return FPGA::setmarkerwidth(100000); }, bytes({'K', 0xFF, 0xFF})},
        {"pll 200 MHz", [&chain] { return FPGA::configurePll(&chain); }, chainBytes},
        {"bus trigger", [] { return noResult(FPGA::bustrigger); }, "t"},
        {"user trigger", [] { return noResult(FPGA::usertrigger); }, "u"},
    };
    // A reply is taken as soon as it is there: a command lasts its bytes on the wire both ways
    // and the polling around them (a few milliseconds at most when interrupts are held back),
    // not the 20 ms of fixed waits.
    for (const Case& c : cases) {
        const sim::Nanos start = now();
        EXPECT_TRUE(c.operation()) << c.name;
        EXPECT_LT(now() - start, 5 * sim::kMillisecond) << c.name;
        EXPECT_EQ(wire(), c.sent) << c.name;
    }
    EXPECT_EQ(consoleCount("Timeout waiting"), 0u);
}

// After D and a 16-bit count, an entry is a state byte and 24 bits of ticks minus one, low byte
// first. 1000 ticks become 999 = 0x0003E7 and go out as E7 03 00. A length of 1 is sent as 2
// ticks, and 16777216 is the longest that fits, sent as FF FF FF.
TEST_F(FpgaLink, PatternEntriesGoOutAsStateAndTicksMinusOne) {
    startLink();
    const PSTickTransitionlist list =
        tickList({{0x01, 2}, {0x80, 1}, {0xFF, 16777216}, {0x00, 1000}, {0x03, 16777217}});
    ASSERT_TRUE(FPGA::downloadPulsePattern(list));
    EXPECT_EQ(wire(), bytes({'D',  5,    0,    0x01, 1,    0,    0, 0x80, 1, 0, 0, 0xFF,
                             0xFF, 0xFF, 0xFF, 0x00, 0xE7, 0x03, 0, 0x03, 0, 0, 0}));
    // The lengths the model decodes after adding the one back; the second entry shows the shortest
    // length of 2.
    const std::vector<uint32_t> ticks = {2, 2, 16777216, 1000, 1};
    ASSERT_EQ(fpga().pattern().size(), ticks.size());
    for (size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_EQ(fpga().pattern()[i].ticks, ticks[i]) << i;
        EXPECT_EQ(fpga().pattern()[i].state, list.m_items[i].m_state) << i;
    }
}

// m_count, not the number of items, decides how many entries go out. With 0 a bare header is sent
// and still acknowledged; with 2 the third item stays behind. Ten ticks appear as 9.
TEST_F(FpgaLink, OnlyTheEntriesNotYetDownloadedAreSent) {
    startLink();
    PSTickTransitionlist list = tickList({{1, 10}, {2, 10}, {3, 10}});
    list.m_count = 0;
    ASSERT_TRUE(FPGA::downloadPulsePattern(list));
    EXPECT_EQ(wire(), bytes({'D', 0, 0}));
    list.m_count = 2;
    ASSERT_TRUE(FPGA::downloadPulsePattern(list));
    EXPECT_EQ(wire(), bytes({'D', 2, 0, 1, 9, 0, 0, 2, 9, 0, 0}));
}

// The watchdog is refreshed before each group of 100 entries, the last one after 39 groups.
TEST_F(FpgaLink, AFullChunkTakesItsTimeOnTheWireAndKeepsTheWatchdogRefreshed) {
    startLink();
    WatchdogTimer::Init();
    std::vector<std::pair<uint8_t, int32_t>> entries(4000, {0x01, 2});
    // A byte takes ten bit times including its start and stop bits, 14467 ns at 691200 baud. The
    // division rounds down, so the lower bounds below are never too strict.
    const sim::Nanos frame = 10 * sim::kSecond / 691200;
    const sim::Nanos start = now();
    ASSERT_TRUE(FPGA::downloadPulsePattern(tickList(entries)));
    // 3 header bytes and 4000 x 4 entry bytes, about 231.5 ms on the wire.
    EXPECT_EQ(wire().size(), 16003u);
    EXPECT_GE(now() - start, 16003 * frame);
    EXPECT_EQ(fpga().pattern().size(), 4000u);
    // The deadline less the timeout is the moment of the last refresh. With 40 groups of 400 bytes
    // it comes after the header and 39 groups, that is 15603 bytes or about 225.7 ms after the
    // start.
    const sim::Nanos lastRefresh = board().iwdg().nextDeadline() - board().iwdg().timeout();
    EXPECT_GE(lastRefresh, start + (3 + 39 * 400) * frame);
}

TEST_F(FpgaLink, AnAbsentFpgaFailsTheLoopbackTestWithinItsRetries) {
    configure([](sim::BoardConfig& config) { config.fpgaAbsent = true; });
    bringUpBoard();
    const sim::Nanos start = now();
    EXPECT_FALSE(FPGA::init());
    // Each attempt traces one empty reply, so this counts the attempts. Ten of them at about 86
    // ms, after a first pulse of 60 ms, come to some 920 ms, which just fits the limit of one
    // second below.
    EXPECT_EQ(consoleCount("FPGA loopback reply <>"), 10u);
    EXPECT_EQ(consoleCount("FPGA loopback test failed"), 1u);
    EXPECT_EQ(consoleCount("passed"), 0u);
    // The first pulse, then ten attempts of 10 ms wait, 10 ms reception, a trace line on the
    // console and a new pulse of 60 ms.
    EXPECT_LE(now() - start, sim::kSecond);
}

TEST_F(FpgaLink, CommandsToAnAbsentFpgaGiveUpAfterTheirRetries) {
    configure([](sim::BoardConfig& config) { config.fpgaAbsent = true; });
    bringUpBoard();
    // Sets up the link alone, because FPGA::init() would run the loopback test, which cannot pass
    // here.
    FPGA::g_UartIO.init();
    FPGA::PllChain chain = FPGA::PllChain::build(12, 1, 3);
    const PSTickTransitionlist empty = tickList({});
    // One attempt waits 10 ms after sending and ten receptions of 10 ms and a 1 ms pause.
    constexpr sim::Nanos kAttempt = 120 * sim::kMillisecond;
    // Ten receptions with their pauses, 10 x 11 ms, without the 10 ms wait after sending that is
    // part of a full attempt.
    constexpr sim::Nanos kReply = 110 * sim::kMillisecond;
    constexpr sim::Nanos kDiscard = 10 * sim::kMillisecond;
    // A trace line takes about 6 ms on the 115 200 baud console.
    constexpr sim::Nanos kTraceLine = 8 * sim::kMillisecond;
    // trace is the end of the timeout message and traces is how often it must appear; longest is
    // the nominal duration, which the checks below widen in both directions.
    struct Case {
        const char* name;
        Operation operation;
        const char* trace;
        size_t traces;
        sim::Nanos longest;
    };
    // Reset, trigger source and marker make 100 attempts, 10 + 100 x 120 = 12010 ms. The marker
    // reports a timeout for each attempt, the other two report one in all. The remaining commands
    // are given a single attempt.
    const std::vector<Case> cases = {
        {"reset", FPGA::reset, "reply R", 1, kDiscard + 100 * kAttempt},
        {"trigger source", FPGA::settriggersourcebus, "reply T", 1, kDiscard + 100 * kAttempt},
        {"marker", [] { return FPGA::setmarkerwidth(10); }, "reply K", 100,
         kDiscard + 100 * kAttempt},
        {"periodic", [] { return FPGA::setperiodic(true); }, "reply M", 1, kReply},
        {"inversion", [] { return FPGA::setinvertoutputmask(1); }, "reply I", 1, kReply},
        {"pll", [&chain] { return FPGA::configurePll(&chain); }, "reply L", 1, kDiscard + kReply},
        {"pattern", [&empty] { return FPGA::downloadPulsePattern(empty); }, "reply D", 1,
         kDiscard + kReply},
    };
    for (const Case& c : cases) {
        HAL_IWDG_Refresh(&hiwdg); // each case alone stays within the watchdog's time
        const sim::Nanos start = now();
        EXPECT_FALSE(c.operation()) << c.name;
        const sim::Nanos took = now() - start;
        // For reset this allows 12010 + 120 + 8 ms, and the next check asks for at least 9608 ms,
        // so giving up early fails as well as trying too long.
        EXPECT_LE(took, c.longest + c.longest / 100 + c.traces * kTraceLine) << c.name;
        EXPECT_GE(took, c.longest * 8 / 10) << c.name;
        EXPECT_EQ(consoleCount(std::string("Timeout waiting for FPGA ") + c.trace), c.traces)
            << c.name;
    }
}

TEST_F(FpgaLink, ALateLoopbackAnswerSucceedsAfterTwoReconfigurations) {
    bringUpBoard();
    // Both letters stay unanswered for two attempts, which is why the two traced replies are
    // empty. The third attempt passes.
    fpga().answerFromAttempt('A', 3);
    fpga().answerFromAttempt('B', 3);
    EXPECT_TRUE(FPGA::init());
    EXPECT_EQ(fpga().received('A'), 3u);
    EXPECT_EQ(consoleCount("FPGA loopback reply <>"), 2u);
    EXPECT_EQ(consoleCount("FPGA loopback test passed. Version = <1>\r\n"), 1u);
}

TEST_F(FpgaLink, ACorruptedLoopbackReplyIsTracedAndRetried) {
    bringUpBoard();
    // The replacement holds for one reply. The answer to A is still right, so AC is traced, and
    // the second attempt succeeds.
    fpga().replaceReply('B', "C");
    EXPECT_TRUE(FPGA::init());
    EXPECT_EQ(fpga().received('A'), 2u);
    EXPECT_EQ(consoleCount("FPGA loopback reply <AC>"), 1u);
}

TEST_F(FpgaLink, WrongOrLateAcknowledgementsAreRetriedUpToEachCommandsAttempts) {
    startLink();
    struct Case {
        const char* name;
        std::function<void(sim::Fpga&)> fault;
        Operation operation;
        char command;
        bool result;
        uint64_t sent;
    };
    const std::vector<Case> cases = {
        {"answer from the 5th attempt", [](sim::Fpga& f) { f.answerFromAttempt('R', 5); },
         FPGA::reset, 'R', true, 5},
        {"late acknowledgement just before the reply: dropped, the reply taken",
         [](sim::Fpga& f) { f.replaceReply('R', "PR"); }, FPGA::reset, 'R', true, 1},
        {"a flood longer than the receive buffer",
         [](sim::Fpga& f) { f.replaceReply('R', std::string(300, 'x')); }, FPGA::reset, 'R', true,
         2},
        {"always wrong", [](sim::Fpga& f) { f.replaceReply('S', "s", 1000); }, FPGA::run, 'S',
         false, 100},
        {"marker answered late", [](sim::Fpga& f) { f.answerFromAttempt('K', 3); },
         [] { return FPGA::setmarkerwidth(7); }, 'K', true, 3},
        {"periodic flag is not retried", [](sim::Fpga& f) { f.replaceReply('M', "N"); },
         [] { return FPGA::setperiodic(false); }, 'M', false, 1},
    };
    for (const Case& c : cases) {
        const uint64_t before = fpga().received(c.command);
        c.fault(fpga());
        EXPECT_EQ(c.operation(), c.result) << c.name;
        EXPECT_EQ(fpga().received(c.command) - before, c.sent) << c.name;
    }
    EXPECT_EQ(consoleCount("Timeout waiting for FPGA reply S"), 1u);
    EXPECT_EQ(consoleCount("Timeout waiting for FPGA reply K"), 2u);
    EXPECT_EQ(consoleCount("Timeout waiting for FPGA reply M"), 1u);
    EXPECT_EQ(consoleCount("Timeout waiting for FPGA reply R"), 0u);
}

// Bytes that arrive while interrupts are held off overrun the receiver; the link loses them
// but keeps receiving.
TEST_F(FpgaLink, ReceptionContinuesAfterAnOverrun) {
    startLink();
    UART_HandleTypeDef* uart4 = &huart4;
    sim::Usart& usart = *board().usart(uart4->Instance);
    // One command is answered with four bytes of about 14.5 us each, so they all arrive within the
    // 1 ms without interrupts. The first stays in the receiver and the other three count as
    // overruns.
    fpga().replaceReply('B', "BCDE");
    FPGA::g_UartIO.transmit(std::string("B"));
    __disable_irq();
    board().cpu().delay(sim::kMillisecond);
    __enable_irq();
    EXPECT_EQ(usart.overrunCount(), 3u);
    std::string text;
    EXPECT_TRUE(FPGA::g_UartIO.receive(text, 2));
    EXPECT_EQ(text, "B");
    // A complete command shows that reception goes on after the overrun, and not just that the
    // first byte was saved.
    EXPECT_TRUE(FPGA::reset());
}

TEST_F(FpgaLink, TheReceiveBufferDropsWhatDoesNotFit) {
    startLink();
    std::string text;
    // Fed in directly, so the fill level is exact. In a buffer of 100, yz after 98 characters is
    // dropped whole, not cut to y. The w makes 99 and still leaves a place for the NUL.
    FPGA::g_UartIO.irqreceive(std::string(98, 'x').c_str());
    FPGA::g_UartIO.irqreceive("yz"); // 100 characters would leave no room for the NUL
    FPGA::g_UartIO.irqreceive("w");
    ASSERT_TRUE(FPGA::g_UartIO.receive(text, 1));
    EXPECT_EQ(text, std::string(98, 'x') + "w");
    // The first call emptied the buffer. A call that gets nothing returns false and clears the
    // text instead of leaving the old content.
    EXPECT_FALSE(FPGA::g_UartIO.receive(text, 1));
    EXPECT_EQ(text, "");
}

// A Uart hands each received byte to its receive function and, after each interrupt-driven
// transmission, sends what its transmit function gives next.
TEST_F(FpgaLink, UartRoutesBothCallbacksToItsFunctions) {
    startLink();
    std::string received;
    const std::vector<std::string> blocks = {"AB", "V"};
    size_t next = 0;
    HAL_UART_AbortReceive(&huart4); // the link's own reception ends; this Uart takes over
    Uart uart(&huart4);
    // Both functions hold references to the locals above. These are declared before the Uart and
    // so outlive it; keep that order.
    uart.init([&received](const char* text) { received += text; },
              [&blocks, &next](uint32_t* count) -> const uint8_t* {
                  *count = 0;
                  // A null pointer with a count of 0 ends the chain of transmissions.
                  if (next == blocks.size()) {
                      return nullptr;
                  }
                  // A reference into blocks, not a copy, because the returned pointer is still
                  // read after this function has ended.
                  const std::string& block = blocks[next++];
                  *count = static_cast<uint32_t>(block.size());
                  return reinterpret_cast<const uint8_t*>(block.data());
              });
    EXPECT_EQ(Uart::getObject(&huart4), &uart);
    // Starts the chain; V follows from the end of AB without a further call. The model echoes A
    // and B and answers V with V1, so four characters come back for three sent.
    uart.HandleTransmit();
    HAL_Delay(2);
    EXPECT_EQ(wire(), "ABV");
    EXPECT_EQ(received, "ABV1");
    EXPECT_EQ(next, blocks.size());
}

} // namespace
