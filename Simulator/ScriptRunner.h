#pragma once

#include "ScpiScript.h"
#include "UsbtmcClient.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace sim {

class Board;

// kelvo-sim --script: a lab script checked without the instrument. The runner is a host program
// on the board's USB port (the USBTMC function): it sends the script's program messages in
// order, prints each query's answer and each error with the line it came from, and powers the
// instrument off after the last line. After every line it reads the status byte and, when the
// error queue holds errors, takes them out of it, so every error is reported at its own line (a
// SYSTem:ERRor? of the script itself therefore finds the queue empty).
//
// Output, on standard output, one line each:
//   FILE:LINE: answer TEXT      the answer of a query line (bytes outside printable ASCII as \xNN)
//   FILE:LINE: error TEXT       an error, as SYSTem:ERRor? answers it without its outer quotes
//   FILE:LINE: restarted        the line reset the instrument; the script goes on after it
// and a summary on standard error. A reset (SYSTem:RESTart, a watchdog) re-executes the process:
// the runner takes its script and its progress over from the boot before.
class ScriptRunner {
public:
    // The exit status of a run in which a line raised an error.
    static constexpr int kErrorsStatus = 3;

    // A state directory of the run's own, for a script run without --state-dir: made at
    // power-on (so the instrument starts as from the factory) and kept across resets, so that
    // what *SAV wrote is still there after a restart; removeScratchStateDir() at power-off.
    static std::string scratchStateDir(bool powerOn);
    static void removeScratchStateDir(const std::string& path);

    // Reads the script from path (- for standard input) at power-on, or takes over the one of the
    // boot before a reset. Null, with the reason on standard error, when it cannot be read.
    static std::unique_ptr<ScriptRunner> load(Board& board, const std::string& path);

    // Runs the lines on a thread of its own, then powers the instrument off.
    void start();
    // 0 when every line ran without an error; kErrorsStatus when a line raised one; 1 when the
    // instrument did not come up or the run ended before the last line.
    int exitStatus() const { return m_exitStatus; }

private:
    ScriptRunner(Board& board, std::string name, const std::string& text, int keptFd);
    void run();
    bool runLine(const ScriptLine& line);
    // Takes the queued errors out of the queue and prints them at where; false when the
    // instrument stopped answering.
    bool reportErrors(const std::string& where);
    void print(const std::string& where, const char* kind, const std::string& text);
    void keepProgress();
    void finish(int status);

    Board& m_board;
    std::string m_name;
    std::vector<ScriptLine> m_lines;
    int m_keptFd;
    UsbtmcClient m_client;
    // Progress, kept across a reset: the index of the next line and the errors so far.
    std::atomic<size_t> m_next{0};
    std::atomic<unsigned> m_errors{0};
    bool m_resumed = false;
    std::atomic<int> m_exitStatus{1}; // until the last line has run
};

} // namespace sim
