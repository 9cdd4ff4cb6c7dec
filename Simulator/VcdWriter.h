#pragma once

#include "Board/Fpga.h"

#include <string>

namespace sim {

// The FPGA's outputs over one run as a value-change dump: ch1..ch8 and the marker, from the
// start of the pattern at time 0, for a number of sequences of a periodic pattern or the whole
// of a one-shot. The time unit is the coarsest one on which every clock tick falls (1 ns at
// 200 MHz); a clock whose ticks fall on no whole picosecond is rounded to picoseconds.
class VcdWriter {
public:
    VcdWriter(std::string path, unsigned periods) : m_path(std::move(path)), m_periods(periods) {}

    // Writes the file afresh; false (with a message on standard error) when it cannot.
    bool write(const Fpga::Run& run) const;

    static std::string render(const Fpga::Run& run, unsigned periods);

private:
    std::string m_path;
    unsigned m_periods;
};

} // namespace sim
