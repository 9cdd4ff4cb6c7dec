// libFuzzer entry point: the recall of the settings over arbitrary EEPROM contents and
// arbitrary settings texts. The first byte chooses: even, the rest is the settings text behind
// a valid header; odd, the rest is the EEPROM image from address 0. After the recall the
// settings must survive a save and a recall unchanged, so nothing read was half applied.
#include "AppDatabase.h"
#include "Blob.h"
#include "Board/Board.h"
#include "Clock.h"
#include "Eeprom.h"
#include "Led.h"
#include "SampleDatabase.h"
#include "Trace.h"
#include "WatchdogTimer.h"
#include "main.h"

#include <cstdlib>
#include <vector>

namespace {

struct Harness {
    Harness() {
        sim::BoardConfig config;
        config.clock = sim::ClockMode::Virtual;
        config.captureConsole = false;
        board = &sim::Board::create(config);
        BoardInit();
        clockInit();
        LedInit();
        TraceSetLevel(TraceLevel::Error);
        WatchdogTimer::Init();
    }

    sim::Board* board = nullptr;
    AppDatabase database;
    SampleDatabase sample{database};
};

Harness& harness() {
    static Harness* instance = new Harness;
    return *instance;
}

std::vector<uint8_t> image(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(EEPROM::size(), 0xFF);
    if (size == 0) {
        return bytes;
    }
    const size_t limit = EEPROM::size();
    if ((data[0] & 1) != 0) {
        std::copy(data + 1, data + std::min(size, limit + 1), bytes.begin());
        return bytes;
    }
    const uint32_t length = static_cast<uint32_t>(std::min(size - 1, limit - 8));
    const uint32_t header[2] = {EEPROM::magicCode(), length};
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(header[i / 4] >> (8 * (i % 4)));
    }
    std::copy(data + 1, data + 1 + length, bytes.begin() + 8);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Harness& h = harness();
    // As the main loop does between two commands.
    WatchdogTimer::Refresh();
    h.database.reset();
    h.sample.table.infodebuglevel.reset();
    h.board->eeprom().load(0, image(data, size));
    h.database.recall();

    const std::string recalled = h.sample.persistentState();
    h.database.save();
    h.database.reset();
    h.sample.table.infodebuglevel.reset();
    h.database.recall();
    if (h.sample.persistentState() != recalled) {
        std::abort();
    }
    return 0;
}
