#include "FrontPanel.h"

#include "Board/Png.h"
#include "PanelJson.h"
#include "PanelServer.h"
#include "VcdWriter.h"
#include "WebAssets.h"

#include <httplib.h>

#include <csignal>

namespace sim {

namespace {

using httplib::Request;
using httplib::Response;

static_assert(PanelFeed::kMaxWatchers * 2 <= PanelServer::kThreads,
              "event streams leave most of the server's threads to other requests");

void sendJson(Response& res, const nlohmann::json& document, int status = 200) {
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    // Bytes that are not valid UTF-8 are replaced instead of making dump() throw in a server
    // thread.
    res.set_content(document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                    "application/json");
}

void sendError(Response& res, int status, const std::string& message) {
    sendJson(res, {{"error", message}}, status);
}

void sendAttachment(Response& res, const std::string& body, const char* type, const char* name) {
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Disposition", std::string("attachment; filename=\"") + name + "\"");
    res.set_content(body, type);
}

// Formats one server-sent event. The blank line ends the event, so the data must stay on one line:
// the compact dump adds no line breaks and escapes those inside strings.
std::string event(const char* name, const nlohmann::json& data) {
    return std::string("event: ") + name +
           "\ndata: " + data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
           "\n\n";
}

// A coordinate of the display from a query parameter: 0..limit-1, or -1.
int coordinate(const Request& req, const char* name, int limit) {
    const std::string text = req.get_param_value(name);
    // Checked before the conversion so that std::stoi can neither throw nor overflow; signs and
    // spaces are refused too. With a limit of 480, "479" gives 479, while "480", "-1" and "12345"
    // give -1.
    if (text.empty() || text.size() > 4 ||
        text.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    const int value = std::stoi(text);
    return value < limit ? value : -1;
}

// What one page's event stream has been sent so far.
struct EventClient {
    uint64_t watcher = 0;
    bool started = false;
    PanelFeed::Versions seen;
    // Starting at 0 gives a newly connected page the console text still kept, not just what
    // follows.
    uint64_t consoleOffset = 0;
};

// The events that tell a page what changed since it was told last.
std::string changesSince(const PanelFeed& feed, EventClient& client) {
    std::string events;
    const PanelFeed::Versions now = feed.versions();
    const std::string text = feed.consoleSince(client.consoleOffset);
    if (!text.empty()) {
        events += event("console", {{"text", text}});
    }
    if (now.frame != client.seen.frame) {
        events += event("frame", {{"number", now.frame}});
    }
    if (now.pattern != client.seen.pattern) {
        events += event("pattern", {{"number", now.pattern}});
    }
    if (now.led != client.seen.led) {
        events += event("led", ledJson(feed.led()));
    }
    client.seen = now;
    return events;
}

} // namespace

FrontPanel::FrontPanel(Board& board, unsigned vcdPeriods)
    : m_board(board), m_vcdPeriods(vcdPeriods), m_feedHandle(std::make_shared<PanelFeed>()),
      m_feed(*m_feedHandle), m_server(std::make_unique<PanelServer>()) {
    routes();
}

// A std::thread destroyed while joinable terminates the process, and both threads use this object,
// so they must be joined before the members go.
FrontPanel::~FrontPanel() { stop(); }

int FrontPanel::start(int port) {
    const int bound = m_server->bindLoopback(port);
    if (bound < 0) {
        return -1;
    }
    std::signal(SIGPIPE, SIG_IGN); // a page that goes away is a failed write, not the end
    hook();
    m_listener = std::thread([this] { m_server->listen_after_bind(); });
    m_sampler = std::thread([this] { sample(); });
    return bound;
}

void FrontPanel::hook() {
    // The callbacks capture this copy of the handle and not the panel, so the feed lives as long
    // as any of them does.
    std::shared_ptr<PanelFeed> feed = m_feedHandle;
    m_board.lcd().setChangeObserver([feed] { feed->screenChanged(); });
    m_board.console().setListener(
        [feed](const uint8_t* data, size_t size) { feed->appendConsole(data, size); });
    m_board.fpga().addRunObserver([feed](const Fpga::Run& run) { feed->patternStarted(run); });
}

void FrontPanel::stop() {
    m_feed.stop();
    m_server->close();
    if (m_listener.joinable()) {
        m_listener.join();
    }
    if (m_sampler.joinable()) {
        m_sampler.join();
    }
}

bool FrontPanel::onBoard(const std::function<void()>& fn) {
    return !m_feed.stopping() && m_board.inspect(fn);
}

void FrontPanel::refreshFrame() {
    // Both the sampler and the request threads come here. A second caller waits until the first
    // has stored its frame; without the lock it would find the mark already cleared and serve the
    // older picture.
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // The mark is cleared before the screen is copied, so a change during the copy or the encoding
    // sets it again and leads to another frame. Clearing it afterwards would lose that change.
    if (!m_feed.takeScreenChange()) {
        return;
    }
    Rgb565Image screen;
    if (onBoard([&] { screen = m_board.lcd().takeScreen(); })) {
        // Encoded on the calling thread, so the CPU thread is held up only for takeScreen().
        m_feed.setFrame(encodePng(screen));
    }
}

void FrontPanel::sample() {
    // Due at once, so the first pass with a page watching reads the LED without delay.
    auto ledDue = std::chrono::steady_clock::now();
    while (!m_feed.stopping()) {
        // False when no page watches, either because the last one left during the wait or because
        // of stop(); the loop condition tells which.
        if (!m_feed.waitForWork(kLedInterval)) {
            continue;
        }
        refreshFrame();
        if (std::chrono::steady_clock::now() >= ledDue) {
            PanelFeed::Led led;
            if (onBoard([&] { led = readLed(m_board); })) {
                m_feed.setLed(led);
            }
            ledDue = std::chrono::steady_clock::now() + kLedInterval;
        }
        // Limits the rate while the screen keeps changing: 25 ms a pass is at most 40 frames a
        // second, with the LED read on every fourth pass. Changes made during the sleep merge into
        // one frame.
        std::this_thread::sleep_for(kFrameInterval);
    }
}

void FrontPanel::routes() {
    for (size_t i = 0; i < kWebAssetCount; ++i) {
        const WebAsset& asset = kWebAssets[i];
        // The index page is registered at "/" in place of its own path.
        const std::string path = asset.path == std::string("/index.html") ? "/" : asset.path;
        // The reference is to an element of kWebAssets, not to a loop variable, so it stays valid
        // after the loop.
        m_server->Get(path, [&asset](const Request&, Response& res) {
            res.set_content(reinterpret_cast<const char*>(asset.data), asset.size,
                            asset.contentType);
        });
    }
    routeState();
    routeInputs();
    routeEvents();
}

void FrontPanel::routeState() {
    // Shared by both image routes; tells whether an image was sent. It refreshes the frame itself
    // because the sampler is idle while no page watches. The shared pointer keeps the PNG's bytes
    // alive even if a newer frame replaces it meanwhile.
    auto frame = [this](Response& res) {
        refreshFrame();
        auto png = m_feed.frame();
        if (!png) {
            sendError(res, 503, "no frame yet");
            return false;
        }
        res.set_header("Cache-Control", "no-store");
        res.set_content(reinterpret_cast<const char*>(png->data()), png->size(), "image/png");
        return true;
    };
    m_server->Get("/api/frame.png", [frame](const Request&, Response& res) { frame(res); });
    m_server->Get("/api/screenshot.png", [frame](const Request&, Response& res) {
        // Only a real image is offered as a download; the JSON error goes out without the file
        // name.
        if (frame(res)) {
            res.set_header("Content-Disposition", "attachment; filename=\"kelvo-screen.png\"");
        }
    });
    m_server->Get("/api/console", [this](const Request&, Response& res) {
        uint64_t offset = 0;
        res.set_header("Cache-Control", "no-store");
        res.set_content(m_feed.consoleSince(offset), "text/plain; charset=utf-8");
    });
    m_server->Get("/api/led", [this](const Request&, Response& res) {
        PanelFeed::Led led;
        if (onBoard([&] { led = readLed(m_board); })) {
            sendJson(res, ledJson(led));
        } else {
            sendError(res, 503, "powered off");
        }
    });
    // The document is built on the CPU thread, where the board can be read consistently, and
    // turned into text on the server's thread afterwards.
    auto boardDocument = [this](const char* path, nlohmann::json (*read)(Board&)) {
        m_server->Get(path, [this, read](const Request&, Response& res) {
            nlohmann::json document;
            if (onBoard([&] { document = read(m_board); })) {
                sendJson(res, document);
            } else {
                sendError(res, 503, "powered off");
            }
        });
    };
    boardDocument("/api/outputs", outputsJson);
    boardDocument("/api/display", displayJson);
    m_server->Get("/api/waveform", [this](const Request&, Response& res) {
        // The shared pointer holds this run unchanged while it is rendered, even if another
        // pattern starts.
        auto run = m_feed.pattern();
        if (!run) {
            sendError(res, 404, "no pattern has started");
            return;
        }
        sendJson(res, waveformJson(*run, m_feed.versions().pattern));
    });
    m_server->Get("/api/outputs.vcd", [this](const Request&, Response& res) {
        auto run = m_feed.pattern();
        if (!run) {
            sendError(res, 404, "no pattern has started");
            return;
        }
        sendAttachment(res, VcdWriter::render(*run, m_vcdPeriods), "text/plain", "kelvo.vcd");
    });
}

void FrontPanel::routeInputs() {
    auto input = [this](const char* path, void (Fpga::*drive)(bool), bool pulses) {
        m_server->post(path, [this, drive, pulses](const Request& req, Response& res) {
            const std::string level = req.get_param_value("level");
            if (level != "high" && level != "low" && !(pulses && level == "pulse")) {
                sendError(res, 400,
                          "level must be high, low" + std::string(pulses ? " or pulse" : ""));
                return;
            }
            onBoard([&] {
                Fpga& fpga = m_board.fpga();
                (fpga.*drive)(level != "low");
                if (level == "pulse") {
                    (fpga.*drive)(false);
                }
            });
            res.status = 204;
        });
    };
    input("/api/trigger", &Fpga::driveTrigger, true);
    input("/api/gate", &Fpga::driveGate, false);
    m_server->post("/api/restart", [this](const Request&, Response& res) {
        m_board.pressRestartButton();
        res.status = 204;
    });
    m_server->post("/api/touch", [this](const Request& req, Response& res) {
        static const std::map<std::string, TouchAction> kActions{{"press", TouchAction::Press},
                                                                 {"move", TouchAction::Move},
                                                                 {"release", TouchAction::Release}};
        const auto action = kActions.find(req.get_param_value("action"));
        const int x = coordinate(req, "x", Lcd::kWidth);
        const int y = coordinate(req, "y", Lcd::kHeight);
        if (action == kActions.end() || x < 0 || y < 0) {
            sendError(res, 400, "action must be press, move or release, x 0..479 and y 0..319");
            return;
        }
        if (!m_touch) {
            sendError(res, 404, "this board has no touch controller");
            return;
        }
        onBoard([&] { m_touch(action->second, x, y); });
        res.status = 204;
    });
}

void FrontPanel::routeEvents() {
    m_server->getStream("/api/events", [this](const Request&, Response& res) {
        auto client = std::make_shared<EventClient>();
        client->watcher = m_feed.addWatcher();
        res.set_header("Cache-Control", "no-store");
        res.set_chunked_content_provider(
            "text/event-stream",
            [this, client](size_t, httplib::DataSink& sink) {
                std::string events;
                if (!client->started) {
                    client->started = true;
                    events = "retry: 500\n\n"; // reconnect quickly after a reset
                } else {
                    m_feed.waitForChange(client->seen, client->watcher, std::chrono::seconds(1));
                }
                if (m_feed.stopping()) {
                    return false;
                }
                if (!m_feed.watching(client->watcher)) {
                    // Newer pages watch: the page is told to stay away rather than reconnect.
                    events += event("closed", {{"reason", "newer pages watch the panel"}});
                    const bool written = sink.write(events.data(), events.size());
                    sink.done();
                    return written;
                }
                events += changesSince(m_feed, *client);
                if (events.empty()) {
                    events = ": nothing new\n\n";
                }
                return sink.write(events.data(), events.size());
            },
            [this, client](bool) { m_feed.removeWatcher(client->watcher); });
    });
}

} // namespace sim
