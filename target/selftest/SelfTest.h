// The self-test of the firmware's engine, run alike on the host and on the chip: the SCPI mix
// of the benchmarks through the instrument's command table with its observers (output off),
// and one generation pass of the 7 999-transition pattern without the wire. Its text, the
// replies and a checksum of the combined list, must be the same on both: a difference shows
// what only one of them does (32-bit size_t, alignment, floating point, the C library).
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
    // One generation pass; prints its transitions, prescaler, sequence length and the FNV-1a
    // checksum of the combined list, every chunk in order.
    static bool runPass(Print print);
    // bringUp(), every line of the mix, one pass; false when the pass failed.
    static bool run(Print print);
};
