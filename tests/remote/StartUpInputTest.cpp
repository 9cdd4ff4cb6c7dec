#include "UsbFirmwareFixture.h"

namespace {

using sim::UsbStatus;

// The firmware booted but its main loop not yet running: the host enumerates the device as soon
// as it connects, during the splash. The clock is the real one, so that the splash lasts its
// seconds for the host too: under the virtual clock it passes as fast as the host runs it, and
// a loaded host would find the main loop running already.
class StartUpFixture : public UsbFirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        configure([](sim::BoardConfig& config) { config.clock = sim::ClockMode::Real; });
        boot();
    }
    uint64_t mainLoopPasses() { return board().cpu().passCount(); }
};

// What both functions receive before the main loop runs waits in their queues and runs, in
// order, once it does; a transfer a host abandons meanwhile takes nothing else with it.
TEST_F(StartUpFixture, LinesReceivedDuringStartUpRunOnceTheMainLoopDoes) {
    ASSERT_TRUE(host().enumerate(10 * sim::kSecond));
    ASSERT_EQ(cdcWrite("*ESE 5\n*ESE?\n").status, UsbStatus::Ok);
    ASSERT_EQ(write("*SRE 6\n").status, UsbStatus::Ok);
    const Bytes cut = usbtmc::messageOut("*SRE 7\n*SRE", nextTag(), 0xFFFFFFF0u);
    ASSERT_EQ(host().bulkOut(usbtmc::kBulkOut, cut).status, UsbStatus::Ok);
    EXPECT_EQ(classRequest(usbtmc::kToEndpoint, 1, 0, usbtmc::kBulkOut, 2).data,
              (Bytes{0x01, 0x00}));
    ASSERT_EQ(write("*SRE?\n").status, UsbStatus::Ok);
    EXPECT_EQ(mainLoopPasses(), 0u) << "all of it arrived during start-up";
    waitForMainLoop();
    EXPECT_EQ(cdcRead(2), "5\n");
    EXPECT_EQ(readMessage(), "7\n");
    EXPECT_EQ(errors(), "");
}

} // namespace
