// Heap held while a reply larger than the transmit FIFO goes out: the command service keeps the
// reply the parser produced and moves it into the FIFO part by part as the FIFO drains. For the
// longest replies (pulse-train durations of one channel, packed and in ASCII, with the list's
// capacity of 128 durations lifted, since no reply of the instrument as it is outgrows the FIFO)
// the table gives the reply's size, the peak heap above what was in use before
// the query (parsing, formatting and the parts going out), and what is still held once the first
// part is in the FIFO. Lines reach the channel through its line assembler in packets of 64 bytes,
// as over USB; the FIFO is emptied as a transport would. Host figures: container headers are
// twice as large as on the chip.
#include "AllocationCounter.h"
#include "ParseTable.h"
#include "QuietFirmware.h"
#include "RemoteChannels.h"
#include "RemoteService.h"
#include "Start.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Phase {
    size_t reply = 0;
    size_t peak = 0;
    size_t held = 0;
    int parts = 0;
};

class Bench {
public:
    Bench() : m_commands(startDatabase()) { RemoteChannels::add(&m_channel); }

    void send(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size(); at += 64) {
            const std::string packet = bytes.substr(at, 64);
            m_channel.BuildCommand(reinterpret_cast<const unsigned char*>(packet.data()),
                                   packet.size(), RemoteChannel::Ends::Nothing);
            serviceRemoteCommands(m_commands);
        }
    }

    // A setting: its reply, if any, is dropped.
    void set(const std::string& line) {
        send(line + "\n");
        drain();
    }

    Phase query(const std::string& line) {
        Phase phase;
        const size_t before = heapBytesInUse();
        resetHeapPeak();
        send(line + "\n");
        phase.held = heapBytesInUse() - before;
        while (size_t bytes = drain()) {
            phase.reply += bytes;
            ++phase.parts;
            serviceRemoteCommands(m_commands);
        }
        phase.peak = heapPeakBytes() - before;
        return phase;
    }

private:
    size_t drain() {
        TransmitFifo& fifo = *m_channel.getFifo();
        const uint32_t unsent = fifo.unsentBytes();
        if (unsent > 0) {
            fifo.pop(unsent);
        }
        return unsent;
    }

    Commands& m_commands;
    RemoteChannel m_channel{RemoteChannel::SOCKET, new TransmitFifo};
};

std::string durationsBlock(size_t count) {
    std::string bytes(count * sizeof(double), '\0');
    for (size_t i = 0; i < count; ++i) {
        const double value = 1.234567e-6;
        std::memcpy(&bytes[i * sizeof(double)], &value, sizeof value);
    }
    const std::string length = std::to_string(bytes.size());
    return "#" + std::to_string(length.size()) + length + bytes;
}

} // namespace

int main() {
    bringUpQuietFirmware();
    startQuietSignalGeneration();
    Bench bench;
    ParseTable::chanpulsetraindurations.setCapacity(0);
    std::printf("%-40s %8s %6s %8s %8s\n", "reply", "bytes", "parts", "peak", "held");
    for (size_t count : {512u, 4096u}) {
        bench.set("FORM:DATA PACK;:CHAN1:PTR:DUR " + durationsBlock(count));
        for (const char* format : {"PACK", "ASC"}) {
            bench.set(std::string("FORM:DATA ") + format);
            const Phase phase = bench.query("CHAN1:PTR:DUR?");
            char label[64];
            std::snprintf(label, sizeof label, "%zu durations, %s", count, format);
            std::printf("%-40s %8zu %6d %8zu %8zu\n", label, phase.reply, phase.parts, phase.peak,
                        phase.held);
        }
    }
    return 0;
}
