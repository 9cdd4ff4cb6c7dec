#pragma once

#include "Board/Board.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>

// A test against the firmware on a fresh simulated board with the virtual clock and a state
// directory of its own. Either the test calls firmware functions on its own thread after
// bringUp(), or boot() runs the whole firmware on a CPU thread of its own.
class FirmwareFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rebuilds the board with the configuration changed by edit (before bringUp or boot).
    template <typename Edit> void configure(Edit edit) {
        sim::BoardConfig config = m_board->config();
        edit(config);
        m_board = &sim::Board::create(config, m_board->boot());
    }
    // Rebuilds the board as after a reset that left boot (before bringUp or boot).
    void resetInto(const sim::BootState& boot) {
        m_board = &sim::Board::create(m_board->config(), boot);
    }
    // The HAL handles, which live on in this process from one board to the next, cleared as the
    // MCU's RAM is at a start; every board starts with them so.
    static void clearHalHandles();

    // Board bring-up as main() does it, up to the start-up sequence, on the test thread.
    void bringUp();
    // Runs main() on the CPU thread.
    void boot();
    // Runs fn on the CPU thread and waits up to hostMillis for the CPU to stop; the cause.
    std::optional<sim::StopCause> runUntilStop(std::function<void()> fn, int hostMillis = 20000);
    // Waits for text to appear on the console (host time).
    bool waitForConsole(const std::string& text, int hostMillis = 10000);
    // The console's text; when the test runs the firmware on its own thread, once the trace
    // lines waiting for USART3's transmit interrupt have gone out.
    std::string console() const;
    // Traces of one case: markTraces() at its start, then traced and tracedCount look only at
    // what the console got since, so that a case never passes on an earlier case's trace.
    void markTraces() { m_traceMark = console().size(); }
    bool traced(const std::string& text) const;
    size_t tracedCount(const std::string& text) const;

    // For a test whose harness builds more than the instrument can hold (a sample command
    // table beside the real one, lists far beyond the capacities) to test a limit of its own.
    void liftHeapBudget() { sim::HeapMonitor::setBudget(0); }

    sim::Board& board() { return *m_board; }
    const TempDir& stateDir() const { return m_stateDir; }

private:
    TempDir m_stateDir;
    sim::Board* m_board = nullptr;
    size_t m_traceMark = 0;
};
