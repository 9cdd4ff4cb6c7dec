// Host time from a change of the display on the CPU thread to a page holding the new frame: the
// event stream announces it and the page fetches the PNG, as panel.js does. The firmware's CPU
// runs the display's start-up and then waits for interrupts on the virtual clock.
#include "Board/Board.h"
#include "FrontPanel.h"
#include "Lcd.h"
#include "QuietFirmware.h"
#include "Touchscreen.h"
#include "main.h"

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <regex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The latest frame number the event stream announced.
class FrameWatcher {
public:
    explicit FrameWatcher(int port) : m_client("127.0.0.1", port) {
        m_reader = std::thread([this] {
            m_client.Get("/api/events", [this](const char* data, size_t size) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_text.append(data, size);
                static const std::regex kFrame("event: frame\ndata: \\{\"number\":(\\d+)\\}");
                for (std::smatch match; std::regex_search(m_text, match, kFrame);) {
                    m_frame = std::stoull(match[1]);
                    m_text = match.suffix();
                }
                m_changed.notify_all();
                return !m_done;
            });
        });
    }
    ~FrameWatcher() {
        m_done = true;
        m_client.stop();
        m_reader.join();
    }
    uint64_t waitBeyond(uint64_t frame) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_frame > frame; });
        return m_frame;
    }

private:
    httplib::Client m_client;
    std::thread m_reader;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_text;
    uint64_t m_frame = 0;
    std::atomic<bool> m_done{false};
};

void BM_ChangeToFrameOnThePage(benchmark::State& state) {
    sim::Board& board = bringUpQuietFirmware();
    sim::FrontPanel panel(board, 2);
    const int port = panel.start(0);
    std::atomic<bool> started{false};
    board.powerOn([&] {
        Touchscreen::init();
        started = true;
        for (;;) {
            HAL_IWDG_Refresh(&hiwdg);
            __WFI();
        }
    });
    while (!started) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FrameWatcher watcher(port);
    httplib::Client page("127.0.0.1", port);
    uint64_t frame = watcher.waitBeyond(0);
    uint16_t colour = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        board.call([&] { LCD_DrawFilledRectangle(100, 100, 50, 50, colour += 0x0841); });
        frame = watcher.waitBeyond(frame);
        auto png = page.Get("/api/frame.png");
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
        if (!png || png->status != 200) {
            state.SkipWithError("no frame");
            break;
        }
        // Changes further apart than the sampler's interval, as a user's taps are.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    state.counters["worst_ms"] = worst * 1e3;
    panel.stop();
    board.powerOff();
}
BENCHMARK(BM_ChangeToFrameOnThePage)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
