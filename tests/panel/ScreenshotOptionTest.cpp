/*
 * Runs the simulator as a separate process and checks its screenshot option. The picture is
 * compared with the stored splash image by decoded pixels, so a different PNG encoding of the same
 * picture still passes.
 */
#include "Board/Png.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenshotOption, WritesWhatTheDisplayShowsAtPowerOff) {
    TempDir dir;
    const std::string shot = dir.file("shot.png");
    SimResult run = runSim({"--clock", "virtual", "--run-for", "4", "--state-dir", dir.path(),
                            "--console", dir.file("console.txt"), "--screenshot", shot});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    std::optional<sim::Rgb565Image> image = sim::readPng(shot);
    ASSERT_TRUE(image.has_value());
    std::optional<sim::Rgb565Image> splash = sim::readPng(KELVO_SPLASH_GOLDEN);
    ASSERT_TRUE(splash.has_value());
    EXPECT_EQ(image->pixels, splash->pixels) << "the splash is on the screen";

    // The directory of this screenshot does not exist, so the write fails and must show in both
    // the exit status and the error text.
    run = runSim({"--clock", "virtual", "--run-for", "1", "--state-dir", dir.path(), "--screenshot",
                  dir.file("missing/shot.png")});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.err.find("cannot write"), std::string::npos);
}

} // namespace
