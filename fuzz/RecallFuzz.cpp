// libFuzzer entry point: the recall of the instrument's settings over arbitrary EEPROM contents
// and arbitrary settings texts. Bit 0 of the first byte chooses: clear, the rest is the
// settings text behind a valid header; set, the rest is the EEPROM image from address 0. With
// bit 1 set, generation is switched on after the recall as at start-up, so the recalled values
// drive a generation pass (slow: the pattern goes over the FPGA link). The recalled settings
// must then survive a save and a recall unchanged.
#include "AppDatabase.h"
#include "Blob.h"
#include "Board/Board.h"
#include "Eeprom.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "SignalGeneration.h"
#include "WatchdogTimer.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Harness {
    Harness() {
        board = &bringUpQuietFirmware();
        startQuietSignalGeneration();
        ParseTable::init(&database);
        database.initialize();
    }

    // The records of every persistent parameter: all stored instances exactly.
    std::string persistentState() {
        Blob::m_data.clear();
        Blob blob;
        for (uint32_t id = 0; id < 1000; ++id) {
            Parameter* p = database.lookup(id);
            if (p != nullptr && p->isPersistent()) {
                p->Serialize(blob);
            }
        }
        return Blob::m_data;
    }

    // Factory defaults, the trace level included.
    void preset() {
        database.reset();
        ParseTable::infodebuglevel.reset();
    }

    sim::Board* board = nullptr;
    AppDatabase database;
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
    h.preset();
    h.board->eeprom().load(0, image(data, size));
    h.database.recall();
    if (size > 0 && (data[0] & 2) != 0) {
        ParseTable::sourstate.setValue(1, 0);
        ParseTable::sourstate.setValue(0, 0);
    }

    const std::string recalled = h.persistentState();
    h.database.save();
    h.preset();
    h.database.recall();
    if (h.persistentState() != recalled) {
        std::abort();
    }
    return 0;
}
