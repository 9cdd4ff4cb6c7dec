// Start-up with and without the touch controller, the whole firmware on its CPU thread.
#include "TouchFixture.h"

#include <chrono>
#include <thread>

namespace {

// The whole firmware up to its first main-loop pass.
class TouchStartUp : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        configure([this](sim::BoardConfig& config) { editBoard(config); });
    }
    virtual void editBoard(sim::BoardConfig&) {}
    void bootToFirstPass() {
        boot();
        for (int i = 0; i < 4000 && board().cpu().passCount() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(board().cpu().passCount(), 0u);
    }
};

TEST_F(TouchStartUp, TouchScreenStartFindsTheController) {
    bootToFirstPass();
    EXPECT_EQ(countOf("FT6336 touch IC initialized", console()), 1u);
}

class TouchStartUpWithoutController : public TouchStartUp {
protected:
    void editBoard(sim::BoardConfig& config) override { config.touchAbsent = true; }
};

TEST_F(TouchStartUpWithoutController, InstrumentStartsAllTheSame) {
    bootToFirstPass();
    EXPECT_EQ(countOf("Cannot initialize FT6336 touch IC", console()), 2u);
}

} // namespace
