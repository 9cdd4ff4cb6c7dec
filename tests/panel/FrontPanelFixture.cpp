#include "FrontPanelFixture.h"

#include "Clock.h"
#include "FPGA.h"
#include "Led.h"
#include "Touchscreen.h"
#include "Trace.h"
#include "main.h"

#include <fstream>

void FrontPanelTest::SetUp() {
    FirmwareFixture::SetUp();
    m_panel = std::make_unique<sim::FrontPanel>(board(), 2);
    m_port = m_panel->start(0);
    ASSERT_GT(m_port, 0);
    board().powerOn([this] {
        BoardInit();
        clockInit();
        LedInit();
        TraceInit();
        Touchscreen::init();
        FPGA::init();
        m_started = true;
        for (;;) {
            HAL_IWDG_Refresh(&hiwdg);
            __WFI();
        }
    });
    ASSERT_TRUE(waitFor([&] { return m_started.load(); }));
}

void FrontPanelTest::TearDown() {
    m_panel->stop();
    FirmwareFixture::TearDown();
}

nlohmann::json FrontPanelTest::json(const std::string& path) {
    auto result = client().Get(path.c_str());
    return result && result->status == 200 ? nlohmann::json::parse(result->body)
                                           : nlohmann::json::object();
}

int FrontPanelTest::post(const std::string& path, const httplib::Headers& headers) {
    auto result = client().Post(path.c_str(), headers, "", "text/plain");
    return result ? result->status : -1;
}

sim::Rgb565Image FrontPanelTest::frame() {
    auto result = client().Get("/api/frame.png");
    EXPECT_TRUE(result && result->status == 200);
    const std::string path = stateDir().file("frame.png");
    std::ofstream(path, std::ios::binary) << (result ? result->body : std::string());
    return sim::readPng(path).value_or(sim::Rgb565Image{});
}

std::string FrontPanelTest::hostLine() const {
    return "Host: 127.0.0.1:" + std::to_string(m_port) + "\r\n";
}
