#pragma once

#include "FirmwareFixture.h"
#include "PSTickTransitionlist.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "FPGA.h"

// What a generation pass sends to the FPGA.
struct Playback {
    std::vector<std::pair<uint8_t, int32_t>> pattern;
    bool periodic = true;
    uint8_t mask = 0;
    long marker = 2;
    uint8_t M = 12, D = 1, O = 3;
    bool (*source)() = FPGA::settriggersourceauto;
    bool (*edge)() = FPGA::settriggeredgerising;
};

// The firmware brought up on the test thread, with the FPGA link in the test's hands.
class FpgaFixture : public FirmwareFixture {
protected:
    // Board bring-up and the trace log; the FPGA link is not initialised yet.
    void bringUpBoard();
    // Bring-up and FPGA::init(), which must succeed; records the wire from then on.
    void startLink();

    // Sends everything of a generation pass, in its order, ending with the start.
    void play(const Playback& setup);

    sim::Fpga& fpga() { return board().fpga(); }
    sim::Nanos now() { return board().cpu().now(); }
    std::string wire();
    size_t consoleCount(const std::string& text) const;
};

// A list holding the given (state, ticks) entries, all not yet downloaded.
PSTickTransitionlist tickList(const std::vector<std::pair<uint8_t, int32_t>>& entries);
std::string bytes(std::initializer_list<int> values);
