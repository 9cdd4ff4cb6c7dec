// libFuzzer entry point: the recall of the instrument's settings over arbitrary EEPROM contents
// and arbitrary settings texts. Bit 0 of the first byte chooses: clear, the rest is the
// settings text as a recall reads it from behind a valid header; set, the rest is the EEPROM
// image, read through the simulated bus: from address 0, or with bit 2 set its first half at
// the start of each of the two copies of the saved settings, so that checksums, check codes
// and the second copy meet every kind of damage. With bit 1 set, the recalled values then
// drive the channel generators and the combination of a generation pass (without the FPGA
// link, which only adds time). The recalled settings must survive being written and read again
// unchanged, and the heap must stay within its budget.
#include "AppDatabase.h"
#include "Blob.h"
#include "Board/Board.h"
#include "CommandTableBindings.h"
#include "Eeprom.h"
#include "HeapReport.h"
#include "PSTOOLS.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "SavedSettings.h"
#include "SignalGeneration.h"
#include "SignalGenerationProbe.h"
#include "WatchdogTimer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Harness {
    Harness() {
        board = &bringUpQuietFirmware();
        startQuietSignalGeneration();
        // Full chunks of a long pattern stay here: the link adds only time.
        PSTOOLS::setChunkDownloadFunction([](const PSTickTransitionlist&) { return true; });
        initCommandTable(&database);
        database.initialize();
        for (uint32_t id = 0; id < 1000; ++id) {
            Parameter* p = database.lookup(id);
            if (p != nullptr && p->isPersistent()) {
                persistent.push_back(p);
            }
        }
    }

    // The records of every persistent parameter: all stored instances exactly.
    std::string persistentState() {
        sim::BoardScope harness;
        StringStorage text;
        Blob blob(text);
        for (Parameter* p : persistent) {
            p->Serialize(blob);
        }
        return text.text();
    }

    // Factory defaults, the trace level included.
    void preset() {
        database.reset();
        ParseTable::infodebuglevel.reset();
    }

    sim::Board* board = nullptr;
    AppDatabase database;
    std::vector<Parameter*> persistent; // in ascending id, as save and recall walk them
};

Harness& harness() {
    static Harness* instance = new Harness;
    return *instance;
}

// The EEPROM image of an input whose bit 0 is set: the rest from address 0, or with bit 2 the
// rest's halves at the two copies.
std::vector<uint8_t> image(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(EEPROM::size(), 0xFF);
    const uint8_t* rest = data + 1;
    const size_t length = std::min<size_t>(size - 1, EEPROM::size());
    if ((data[0] & 4) == 0) {
        std::copy(rest, rest + length, bytes.begin());
        return bytes;
    }
    const size_t first = (length + 1) / 2;
    const size_t copy = SavedSettings::copySize;
    std::copy(rest, rest + std::min(first, copy), bytes.begin());
    std::copy(rest + first, rest + std::min(length, first + copy), bytes.begin() + copy);
    return bytes;
}

// What recall does once storage has delivered the text.
void readRecords(Harness& h, const std::string& text) {
    StringStorage storage(text);
    Blob blob(storage);
    h.database.readSettings(blob);
}

// The generators and the combination of a pass over the recalled settings, into the
// firmware's own combined list.
void combineChannels() {
    static PSTOOLS::Cursors cursors;
    for (int i = 0; i < SignalGeneration::kChannels; ++i) {
        cursors[static_cast<size_t>(i)].begin(SignalGenerationProbe::channel(i));
    }
    PSTickTransitionlist& out = SignalGenerationProbe::combinedList();
    out.clear();
    uint8_t prescale = 0;
    int32_t ticks = 0;
    PSTOOLS::combineAndTransformTransitionlists(cursors, SignalGeneration::kDefaultClock, out,
                                                prescale, ticks);
    out.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The firmware runs on this thread during an input; between inputs the thread is the
    // fuzzer's, whose allocations are not the firmware's.
    sim::HeapMonitor::setCpuThread(std::this_thread::get_id());
    Harness& h = harness();
    // As the main loop does between two commands.
    WatchdogTimer::Refresh();
    h.preset();
    if (size > 0 && (data[0] & 1) != 0) {
        {
            sim::BoardScope harness;
            h.board->eeprom().load(0, image(data, size));
        }
        h.database.recall();
    } else if (size > 0) {
        readRecords(h, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    }
    if (size > 0 && (data[0] & 2) != 0) {
        combineChannels();
    }

    // Every record read replaces all instances of its parameter.
    const std::string recalled = h.persistentState();
    readRecords(h, recalled);
    if (h.persistentState() != recalled) {
        std::abort();
    }
    if (sim::HeapMonitor::firstCrossing().happened) {
        std::fputs(describeHeapCrossing(sim::HeapMonitor::firstCrossing()).c_str(), stderr);
        std::abort();
    }
    sim::HeapMonitor::setCpuThread(std::thread::id());
    return 0;
}
