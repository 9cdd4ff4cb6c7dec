// The self-test of the firmware, run alike on the host and on the chip, through the instrument's
// command table with its observers and the output off (the FPGA's link is not there on QEMU):
// the SCPI mix of the benchmarks; every channel mode with every one of its parameters set and
// read back, and the combined pattern each makes; the largest patterns the capacities allow,
// through the settings and as the worst-case pass itself; a save of the settings with the text
// it wrote, and a recall from it; the error queue's texts. Patterns are combined at 200 MHz
// without the wire and printed with the FNV-1a checksum of every tick and state of every chunk.
// The text must be the same on both, byte for byte: a difference shows what only one of them
// does (32-bit size_t and long, alignment, floating point, the C library).
#pragma once

class SelfTest {
public:
    using Print = void (*)(const char* text);

    // The firmware's parts as start-up leaves them with the output off: board bring-up, time
    // base, LED, trace log at level ERR, controller, database and command table. The board must
    // be there (on the host, the simulated one).
    static void bringUp();
    // Parses one line through the command table and prints it with its reply.
    static void runLine(const char* line, Print print);
    // One pass of the worst-case pattern; prints its transitions, prescaler, sequence length and
    // checksum.
    static bool runPass(Print print);
    // bringUp(), then every part above; false when a pass failed.
    static bool run(Print print);
};
