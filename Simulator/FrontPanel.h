#pragma once

#include "Board/Board.h"
#include "PanelFeed.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace sim {

class PanelServer;

// The front panel: a page and a small HTTP API on the loopback interface only, for the page and
// programs on this machine (PanelServer). The page shows the display live, the status LED, the
// debug console and the FPGA's outputs, and drives the restart pin and the trigger and gate
// inputs. At most PanelFeed::kMaxWatchers event streams are open; a new one ends the oldest,
// whose page is told so by a last event, "closed". The server's threads never touch the board: what
// they read comes from the PanelFeed's copies, and what needs the board runs on the CPU thread
// through Board::call. While no page watches, the panel costs nothing; while one does, a sampler
// takes a frame when the screen changed (at most every kFrameInterval) and the LED every
// kLedInterval, and tells the pages when the outputs have rested for kStopSettle since the
// pattern last shown, so that they stop showing it. The waveform and the dump describe the pattern
// that plays: none while the outputs are stopped, as after a failed generation pass.
class FrontPanel {
public:
    static constexpr std::chrono::milliseconds kFrameInterval{25};
    static constexpr std::chrono::milliseconds kLedInterval{100};
    // Longer than a generation pass keeps the outputs stopped between two patterns.
    static constexpr std::chrono::milliseconds kStopSettle{500};

    // A touch of the panel at display coordinates.
    enum class TouchAction { Press, Move, Release };
    using TouchHandler = std::function<void(TouchAction, int x, int y)>;

    FrontPanel(Board& board, unsigned vcdPeriods);
    ~FrontPanel();
    FrontPanel(const FrontPanel&) = delete;
    FrontPanel& operator=(const FrontPanel&) = delete;

    // Binds 127.0.0.1:port (0: any free port), hooks the panel to the board (before the CPU
    // runs) and serves; the port, or -1 when it cannot bind (and nothing is hooked).
    int start(int port);
    // Stops serving and waits for the server's threads; safe to call twice.
    void stop();

    // The touch controller's input; touches answer 404 until there is one. On the CPU thread.
    void setTouchHandler(TouchHandler handler) { m_touch = std::move(handler); }

private:
    void hook();
    void routes();
    void routeState();
    void routeInputs();
    void routeEvents();
    void sample();
    void refreshFrame();
    // Tells the pages once the outputs have rested for kStopSettle.
    void watchForStop();
    // Whether the FPGA's outputs rest: no run, or the last one stopped.
    bool outputsStopped();
    // The pattern that plays, or null with the reason.
    std::shared_ptr<const Fpga::Run> playingPattern(std::string& reason);
    bool onBoard(const std::function<void()>& fn);

    Board& m_board;
    const unsigned m_vcdPeriods;
    // Shared with the board's hooks, which may outlive the panel.
    std::shared_ptr<PanelFeed> m_feedHandle;
    PanelFeed& m_feed;
    TouchHandler m_touch;
    std::unique_ptr<PanelServer> m_server;
    std::thread m_listener;
    std::thread m_sampler;
    std::mutex m_frameMutex;
    // The sampler's: since when the outputs rest (or none), and the pattern told stopped last.
    std::chrono::steady_clock::time_point m_restingSince{};
    bool m_resting = false;
    uint64_t m_stopTold = 0;
};

} // namespace sim
