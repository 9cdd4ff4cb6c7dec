// The FPGA model's outputs, written as a value-change dump and read back by a protocol decoder.
#include "FPGA.h"
#include "FirmwareFixture.h"
#include "SignalGeneration.h"
#include "Trace.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

using SG = SignalGeneration;

// The channel outputs of a run between two ticks, in nanoseconds from the first.
void writeVcd(const std::string& path, const sim::Fpga::Run& run, uint64_t fromTick,
              uint64_t endTick) {
    std::ofstream vcd(path);
    vcd << "$timescale 1 ns $end\n$scope module fpga $end\n";
    for (int i = 0; i < 8; ++i) {
        vcd << "$var wire 1 " << static_cast<char>('a' + i) << " ch" << i + 1 << " $end\n";
    }
    vcd << "$upscope $end\n$enddefinitions $end\n";
    const uint64_t origin = run.clock.picosOfTick(fromTick);
    auto timestamp = [&](uint64_t tick) {
        return (run.clock.picosOfTick(tick) - origin + 500) / 1000;
    };
    int previous = -1;
    uint8_t before = 0;
    run.sequence.forEachChange(endTick, [&](uint64_t tick, const sim::FpgaLevels& levels) {
        if (tick < fromTick) {
            before = levels.channels;
            return;
        }
        if (previous < 0 && tick > fromTick) {
            vcd << "#0\n";
            for (int i = 0; i < 8; ++i) {
                vcd << ((before >> i) & 1) << static_cast<char>('a' + i) << '\n';
            }
            previous = before;
        }
        if (levels.channels == previous) {
            return;
        }
        vcd << '#' << timestamp(tick) << '\n';
        for (int i = 0; i < 8; ++i) {
            if (previous < 0 || ((levels.channels ^ previous) >> i & 1)) {
                vcd << ((levels.channels >> i) & 1) << static_cast<char>('a' + i) << '\n';
            }
        }
        previous = levels.channels;
    });
    vcd << '#' << timestamp(endTick) << '\n';
}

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
    SG::setChannelMode(0, PSChannel::UART);
    SG::setChannelUartBaudrate(0, PSUart::BR115K2);
    SG::setChannelUartString(0, "G");
    ASSERT_TRUE(SG::generate());
    const sim::Fpga::Run* run = board().fpga().lastRun();
    ASSERT_NE(run, nullptr);
    // The outputs rest low before a pattern starts, so the first start bit has no falling edge;
    // the receiver listens from the first stop bit on, as one attached to an idle line would,
    // and hears the two repetitions after it.
    const uint64_t period = run->sequence.lengthTicks();
    const std::string path = stateDir().path() + "/uart.vcd";
    writeVcd(path, *run, period * 9 / 10, 3 * period);
    const std::string decoded = runCommand("sigrok-cli -i " + path +
                                           " -I vcd -P uart:rx=ch1:baudrate=115200 "
                                           "-A uart=rx-data 2>&1");
    EXPECT_EQ(decoded, "uart-1: 47\nuart-1: 47\n");
}

} // namespace
