/*
 * Renders a run of the FPGA as the text of a value-change dump, then writes it to a file in one
 * go. render() picks the time unit, emits the header and walks the sequence's changes, printing a
 * timestamp and the outputs that differ from the previous levels. Bit positions tie the parts
 * together: output n is bit n of the level word and has the identifier kFirstId + n, in the header
 * as in the changes.
 */
#include "VcdWriter.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace sim {

namespace {

constexpr int kChannels = 8;
constexpr char kFirstId = '!'; // ch1..ch8, then the marker

struct TimeUnit {
    uint64_t picos;
    const char* name;
};

// Tried from coarse to fine, so the first match is the coarsest. A tick of 5 ns fits 1 ns; one of
// 2.5 ns needs 100 ps.
TimeUnit unitFor(const FpgaClock& clock) {
    static const TimeUnit kUnits[] = {{1000, "1 ns"}, {100, "100 ps"}, {10, "10 ps"}};
    for (const TimeUnit& unit : kUnits) {
        if (clock.ticksAlignTo(unit.picos)) {
            return unit;
        }
    }
    return {1, "1 ps"};
}

// Declared apart from the definition because GCC takes the attribute in this place only on a
// declaration; it has the compiler check the arguments against the format.
void appendf(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

void appendf(std::string& out, const char* format, ...) {
    char line[128];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0) {
        // vsnprintf returns the length the full text would have had, so a longer line is cut to
        // the 127 characters in the buffer.
        out.append(line, std::min(static_cast<size_t>(n), sizeof line - 1));
    }
}

void appendHeader(std::string& out, const Fpga::Run& run, const TimeUnit& unit) {
    appendf(out, "$version kelvo-sim $end\n");
    appendf(out, "$comment FPGA clock %.6f MHz, %llu ticks per sequence $end\n",
            run.clock.hz() / 1e6, static_cast<unsigned long long>(run.sequence.lengthTicks()));
    appendf(out, "$timescale %s $end\n", unit.name);
    appendf(out, "$scope module kelvo $end\n");
    for (int channel = 0; channel < kChannels; ++channel) {
        appendf(out, "$var wire 1 %c ch%d $end\n", kFirstId + channel, channel + 1);
    }
    appendf(out, "$var wire 1 %c marker $end\n", kFirstId + kChannels);
    appendf(out, "$upscope $end\n$enddefinitions $end\n");
}

// The nine outputs as bits: ch1..ch8, then the marker.
unsigned outputBits(const FpgaLevels& levels) {
    return levels.channels | (levels.marker ? 1U << kChannels : 0U);
}

void appendChanges(std::string& out, unsigned bits, unsigned changed) {
    for (int output = 0; output <= kChannels; ++output) {
        if ((changed >> output) & 1U) {
            appendf(out, "%c%c\n", (bits >> output) & 1U ? '1' : '0', kFirstId + output);
        }
    }
}

} // namespace

std::string VcdWriter::render(const Fpga::Run& run, unsigned periods) {
    const TimeUnit unit = unitFor(run.clock);
    const uint64_t length = run.sequence.lengthTicks();
    const uint64_t endTick = run.sequence.periodic() ? length * periods : length;
    auto timeOf = [&](uint64_t tick) { return run.clock.unitsOfTick(tick, unit.picos); };

    std::string out;
    appendHeader(out, run, unit);
    constexpr unsigned kAllOutputs = (1U << (kChannels + 1)) - 1;
    unsigned last = 0;
    unsigned changed = kAllOutputs; // the first change gives every output its level
    run.sequence.forEachChange(endTick, [&](uint64_t tick, const FpgaLevels& levels) {
        const unsigned bits = outputBits(levels);
        appendf(out, "#%llu\n", static_cast<unsigned long long>(timeOf(tick)));
        // At first changed is 0x1FF and all nine outputs are printed. Later only differences
        // count: from 0x005 to 0x004 the mask is 0x001, which prints "0!".
        appendChanges(out, bits, changed | (bits ^ last));
        last = bits;
        changed = 0;
    });
    // A closing timestamp without changes, so that the last levels extend to the end of the run.
    appendf(out, "#%llu\n", static_cast<unsigned long long>(timeOf(endTick)));
    return out;
}

bool VcdWriter::write(const Fpga::Run& run) const {
    const std::string text = render(run, m_periods);
    std::FILE* file = std::fopen(m_path.c_str(), "w");
    bool written = file != nullptr && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Buffered data may reach the disk only on closing, so a full disk can show up here after
    // fwrite has succeeded.
    if (file != nullptr && std::fclose(file) != 0) {
        written = false;
    }
    if (!written) {
        std::fprintf(stderr, "kelvo-sim: cannot write the value-change dump %s\n", m_path.c_str());
    }
    return written;
}

} // namespace sim
