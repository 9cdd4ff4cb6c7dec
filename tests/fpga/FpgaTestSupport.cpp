/*
 * Prepares the board and the FPGA link for tests and gives them compact helpers for patterns, wire
 * bytes and console text. A test calls startLink() before play(), which resets the FPGA, sends all
 * settings and starts the run last. An ASSERT that fails in these helpers leaves only the helper,
 * so the calling test carries on with its next statement.
 */
#include "FpgaTestSupport.h"

#include "Board/Heap.h"

#include "PllChain.h"
#include "Trace.h"

void FpgaFixture::bringUpBoard() {
    bringUp();
    TraceInit();
}

void FpgaFixture::startLink() {
    bringUpBoard();
    ASSERT_TRUE(FPGA::init());
    fpga().recordWire(true);
}

void FpgaFixture::play(const Playback& setup) {
    ASSERT_TRUE(FPGA::reset());
    ASSERT_TRUE(FPGA::setperiodic(setup.periodic));
    ASSERT_TRUE(FPGA::setinvertoutputmask(setup.mask));
    ASSERT_TRUE(FPGA::downloadPulsePattern(tickList(setup.pattern)));
    ASSERT_TRUE(setup.source());
    ASSERT_TRUE(setup.edge());
    ASSERT_TRUE(FPGA::setmarkerwidth(setup.marker));
    FPGA::PllChain chain = FPGA::PllChain::build(setup.M, setup.D, setup.O);
    ASSERT_TRUE(FPGA::configurePll(&chain));
    ASSERT_TRUE(FPGA::run());
}

std::string FpgaFixture::wire() {
    std::vector<uint8_t> taken = fpga().takeWire();
    return std::string(taken.begin(), taken.end());
}

size_t FpgaFixture::consoleCount(const std::string& text) const {
    const std::string all = console();
    size_t count = 0;
    // Searching on from at + 1 also counts overlapping matches: "aa" occurs twice in "aaa".
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) {
        ++count;
    }
    return count;
}

PSTickTransitionlist tickList(const std::vector<std::pair<uint8_t, int32_t>>& entries) {
    // Stands for the combined list, which the firmware holds once.
    sim::BoardScope harness;
    PSTickTransitionlist list;
    for (const auto& [state, ticks] : entries) {
        list.m_items.push_back({state, ticks});
    }
    list.m_count = static_cast<int32_t>(entries.size());
    list.m_length = static_cast<int32_t>(entries.size());
    return list;
}

std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) {
        // Zero bytes are kept, since push_back does not treat them as an end; 0x80 and above
        // become the char of the same bit pattern.
        text.push_back(static_cast<char>(value));
    }
    return text;
}
