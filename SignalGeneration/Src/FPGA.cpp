#include "FPGA.h"

#include "PSTickTransitionlist.h"
#include "PllChain.h"
#include "Trace.h"
#include "WatchdogTimer.h"
#include "main.h"

#include <algorithm>

UartIO FPGA::g_UartIO(&huart4);

namespace {

constexpr int kLoopbackAttempts = 10;
constexpr int kReplyAttempts = 10;
constexpr int kCommandAttempts = 100;
// How long a command waits for the first reception of its reply; an FPGA that answers is
// taken at once, the wait only bounds one that does not.
constexpr uint32_t kReplyDelayMs = 10;
constexpr int kEntriesPerGroup = 100;
constexpr int kEntryBytes = 4;

constexpr long kMinMarkerWidth = 2;
constexpr long kMaxMarkerWidth = 65535;

// A segment goes out as ticks - 1, except that 1 tick is sent as 1; only 24 bits are sent.
uint32_t encodedTicks(int32_t ticks) {
    const uint32_t value = ticks == 1 ? 1U : static_cast<uint32_t>(ticks) - 1U;
    return value & 0xFFFFFFU;
}

void putEntry(uint8_t* at, const PSTickTransition& entry) {
    const uint32_t value = encodedTicks(entry.m_ticks);
    at[0] = entry.m_state;
    at[1] = static_cast<uint8_t>(value);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value >> 16);
}

} // namespace

bool FPGA::reconfigure() {
    HAL_GPIO_WritePin(FPGA_RECONFIG_GPIO_Port, FPGA_RECONFIG_Pin, GPIO_PIN_RESET);
    HAL_Delay(10);
    HAL_GPIO_WritePin(FPGA_RECONFIG_GPIO_Port, FPGA_RECONFIG_Pin, GPIO_PIN_SET);
    HAL_Delay(50);
    return true;
}

bool FPGA::init() {
    reconfigure();
    g_UartIO.init();
    for (int attempt = 0; attempt < kLoopbackAttempts; ++attempt) {
        g_UartIO.transmit(std::string("AB"));
        HAL_Delay(kReplyDelayMs);
        std::string text;
        g_UartIO.receive(text, 5);
        if (text == "AB") {
            discardPending();
            g_UartIO.transmit(std::string("V"));
            g_UartIO.waitFor(2, kReplyDelayMs);
            std::string version;
            g_UartIO.receive(version, 2);
            const char* number = version.empty() ? "" : version.c_str() + 1;
            TraceTrace(TraceLevel::Info, "FPGA loopback test passed. Version = <%s>", number);
            return true;
        }
        TraceTrace(TraceLevel::Error, "FPGA loopback reply <%s>", text.c_str());
        reconfigure();
    }
    TraceTrace(TraceLevel::Error, "FPGA loopback test failed");
    return false;
}

void FPGA::discardPending() { g_UartIO.discard(); }

bool FPGA::waitForReply(const std::string& expected, bool trace) {
    for (int attempt = 0; attempt < kReplyAttempts; ++attempt) {
        std::string text;
        if (g_UartIO.receive(text, static_cast<unsigned>(expected.size())) && text == expected) {
            return true;
        }
        HAL_Delay(1);
    }
    if (trace) {
        TraceTrace(TraceLevel::Error, "Timeout waiting for FPGA reply %s", expected.c_str());
    }
    return false;
}

bool FPGA::sendWithRetries(const std::string& command, const std::string& expected, int attempts,
                           bool traceEachAttempt) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        g_UartIO.transmit(command);
        g_UartIO.waitFor(static_cast<unsigned>(expected.size()), kReplyDelayMs);
        if (waitForReply(expected, traceEachAttempt)) {
            return true;
        }
    }
    return false;
}

bool FPGA::sendAndWaitForReply(const std::string& command, const std::string& expected) {
    const std::string& reply = expected.empty() ? command : expected;
    discardPending();
    if (sendWithRetries(command, reply, kCommandAttempts, false)) {
        return true;
    }
    TraceTrace(TraceLevel::Error, "Timeout waiting for FPGA reply %s", reply.c_str());
    return false;
}

bool FPGA::reset() { return sendAndWaitForReply("R", "R"); }

bool FPGA::run() { return sendAndWaitForReply("S", "S"); }

bool FPGA::stop() { return sendAndWaitForReply("P", "P"); }

bool FPGA::settriggersource(char c) { return sendAndWaitForReply(std::string{'T', c}, "T"); }

bool FPGA::settriggersourceauto() { return settriggersource(' '); }

bool FPGA::settriggersourceext() { return settriggersource('e'); }

bool FPGA::settriggersourceextgate() { return settriggersource('g'); }

bool FPGA::settriggersourcebus() { return settriggersource('b'); }

bool FPGA::settriggersourceuser() { return settriggersource('u'); }

bool FPGA::settriggeredge(char c) { return sendAndWaitForReply(std::string{'E', c}, "E"); }

bool FPGA::settriggeredgerising() { return settriggeredge('r'); }

bool FPGA::settriggeredgefalling() { return settriggeredge('f'); }

void FPGA::bustrigger() { g_UartIO.transmit(std::string("t")); }

void FPGA::usertrigger() { g_UartIO.transmit(std::string("u")); }

bool FPGA::setperiodic(bool periodic) {
    g_UartIO.transmit(std::string{'M', periodic ? '\0' : 'o'});
    return waitForReply("M", true);
}

bool FPGA::setinvertoutputmask(unsigned char mask) {
    g_UartIO.transmit(std::string{'I', static_cast<char>(mask)});
    return waitForReply("I", true);
}

bool FPGA::setmarkerwidth(long width) {
    const long limited = std::clamp(width, kMinMarkerWidth, kMaxMarkerWidth);
    const std::string command{'K', static_cast<char>(limited & 0xFF),
                              static_cast<char>((limited >> 8) & 0xFF)};
    discardPending();
    return sendWithRetries(command, "K", kCommandAttempts, true);
}

bool FPGA::configurePll(PllChain* chain) {
    uint8_t command[1 + PllChain::kSize];
    command[0] = 'L';
    std::copy(chain->bytes, chain->bytes + PllChain::kSize, command + 1);
    discardPending();
    g_UartIO.transmit(command, sizeof command);
    return waitForReply("L", true);
}

bool FPGA::downloadPulsePattern(const PSTickTransitionlist& list) {
    const int count = std::max<int32_t>(list.m_count, 0);
    const uint8_t header[3] = {'D', static_cast<uint8_t>(count & 0xFF),
                               static_cast<uint8_t>((count >> 8) & 0xFF)};
    discardPending();
    g_UartIO.transmit(header, sizeof header);
    uint8_t group[kEntriesPerGroup * kEntryBytes];
    for (int first = 0; first < count; first += kEntriesPerGroup) {
        const int entries = std::min(kEntriesPerGroup, count - first);
        for (int i = 0; i < entries; ++i) {
            putEntry(group + i * kEntryBytes, list.m_items[first + i]);
        }
        WatchdogTimer::Refresh();
        g_UartIO.transmit(group, static_cast<size_t>(entries * kEntryBytes));
    }
    return waitForReply("D", true);
}
