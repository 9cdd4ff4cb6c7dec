#pragma once

#include "FirmwareFixture.h"
#include "main.h"

#include <cstdint>
#include <vector>

// The firmware brought up on a board whose EEPROM keeps its contents in the state directory.
class EepromFixture : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
    }

    sim::At24& chip() { return board().eeprom(); }

    // Power off and on: a new board with the same state directory, brought up again. The
    // trace lines already written reach the console first: the trace ring lives on in the
    // test's process, and a line in flight would hold back those of the new board.
    void powerCycle() {
        console();
        rebuild([](sim::BoardConfig&) {});
    }

    // A new board with the configuration changed by edit, brought up as after a reset.
    template <typename Edit> void rebuild(Edit edit) {
        configure(edit);
        clearHalHandles();
        bringUp();
    }

    std::vector<uint8_t> bytesAt(uint32_t address, uint32_t length) {
        const auto& memory = chip().contents();
        return {memory.begin() + address, memory.begin() + address + length};
    }

    static std::vector<uint8_t> pattern(uint32_t length, uint8_t seed = 1) {
        std::vector<uint8_t> bytes(length);
        for (uint32_t i = 0; i < length; ++i) {
            bytes[i] = static_cast<uint8_t>(seed + 7 * i);
        }
        return bytes;
    }
};
