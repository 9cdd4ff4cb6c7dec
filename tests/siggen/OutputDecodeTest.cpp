// The FPGA model's outputs, written as a value-change dump and read back by a protocol decoder.
#include "FPGA.h"
#include "FirmwareFixture.h"
#include "SignalGeneration.h"
#include "Trace.h"
#include "VcdWriter.h"

#include <array>
#include <cstdio>
#include <string>

namespace {

using SG = SignalGeneration;

std::string runCommand(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 256> buffer;
        while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) {
            output += buffer.data();
        }
        pclose(pipe);
    }
    return output;
}

class OutputDecodeTest : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        TraceInit();
        ASSERT_TRUE(FPGA::init());
        SG::initialize();
    }
};

TEST_F(OutputDecodeTest, UartChannelDecodesAsTheSentCharacter) {
    if (runCommand("command -v sigrok-cli").empty()) {
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/setup.sh installs it)";
    }
    SG::setClockMode(SG::CLOCK_DEFAULT); // 200 MHz: every tick on a whole nanosecond
    SG::setChannelMode(0, PSChannel::UART);
    SG::setChannelUartBaudrate(0, PSUart::BR115K2);
    SG::setChannelUartString(0, "G");
    const std::string path = stateDir().file("uart.vcd");
    sim::VcdWriter writer(path, 3);
    board().fpga().addRunObserver([&](const sim::Fpga::Run& run) { writer.write(run); });
    ASSERT_TRUE(SG::generate());
    const sim::Fpga::Run* run = board().fpga().lastRun();
    ASSERT_NE(run, nullptr);
    ASSERT_NE(sim::VcdWriter::render(*run, 3).find("$timescale 1 ns $end"), std::string::npos);
    // The outputs rest low before a pattern starts, so the first start bit has no falling edge;
    // the receiver listens from the first stop bit on, as one attached to an idle line would,
    // and hears the two repetitions after it.
    const uint64_t listenFrom = run->clock.picosOfTick(run->sequence.lengthTicks() * 9 / 10) / 1000;
    const std::string decoded =
        runCommand("sigrok-cli -i " + path + " -I vcd:skip=" + std::to_string(listenFrom) +
                   " -P uart:rx=ch1:baudrate=115200 -A uart=rx-data 2>&1");
    EXPECT_EQ(decoded, "uart-1: 47\nuart-1: 47\n");
}

} // namespace
