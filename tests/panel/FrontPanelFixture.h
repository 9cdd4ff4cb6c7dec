#pragma once

#include "FirmwareFixture.h"
#include "FrontPanel.h"

#include "Board/Png.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

// The panel serving a board whose CPU runs the display's start-up and the FPGA link, then waits
// for interrupts (keeping the watchdog quiet, as simulated time races on); the tests act on the
// board through Board::call, as the panel does.
class FrontPanelTest : public FirmwareFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    httplib::Client client() { return httplib::Client("127.0.0.1", m_port); }
    nlohmann::json json(const std::string& path);
    int post(const std::string& path, const httplib::Headers& headers = {});
    sim::Rgb565Image frame();
    // "Host: 127.0.0.1:PORT" and its line end.
    std::string hostLine() const;

    template <typename Condition> static bool waitFor(Condition condition) {
        for (int i = 0; i < 1000; ++i) {
            if (condition()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::unique_ptr<sim::FrontPanel> m_panel;
    int m_port = 0;
    std::atomic<bool> m_started{false};
};
