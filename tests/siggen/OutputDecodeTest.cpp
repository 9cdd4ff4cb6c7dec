// The FPGA model's outputs, written as a value-change dump and read back by a protocol decoder.
#include "FPGA.h"
#include "FirmwareFixture.h"
#include "ShellCommand.h"
#include "SignalGeneration.h"
#include "Trace.h"
#include "VcdWriter.h"

#include <string>

namespace {

using SG = SignalGeneration;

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

// A receiver on an idle line reads every frame from the start of the dump: the pattern leads
// with a frame time of idle, so that the first start bit falls too.
TEST_F(OutputDecodeTest, UartChannelsDecodeFromTheirFirstFrame) {
    if (commandOutput("command -v sigrok-cli").empty()) {
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/setup.sh installs it)";
    }
    struct Case {
        const char* name;
        PSUart::tBaudrate rate;
        long dataBits;
        PSUart::tCRC parity;
        bool periodic;
        const char* decoder; // options of sigrok's uart decoder
        const char* expected;
    };
    const Case cases[] = {
        {"one-shot 9600 8N1", PSUart::BR9K6, 8, PSUart::NONE, false, "baudrate=9600",
         "uart-1: 48\nuart-1: 69\n"},
        {"periodic 9600 7E1", PSUart::BR9K6, 7, PSUart::EVEN, true,
         "baudrate=9600:data_bits=7:parity=even",
         "uart-1: 48\nuart-1: 69\nuart-1: 48\nuart-1: 69\n"},
        {"periodic 115200 8N1", PSUart::BR115K2, 8, PSUart::NONE, true, "baudrate=115200",
         "uart-1: 48\nuart-1: 69\nuart-1: 48\nuart-1: 69\n"},
        {"one-shot 115200 8O1", PSUart::BR115K2, 8, PSUart::ODD, false,
         "baudrate=115200:parity=odd", "uart-1: 48\nuart-1: 69\n"},
    };
    SG::setClockMode(SG::CLOCK_DEFAULT); // 200 MHz: every tick on a whole nanosecond
    SG::setChannelMode(0, PSChannel::UART);
    SG::setChannelUartString(0, "Hi");
    const std::string path = stateDir().file("uart.vcd");
    sim::VcdWriter writer(path, 2);
    board().fpga().addRunObserver([&](const sim::Fpga::Run& run) { writer.write(run); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SG::setPeriodic(c.periodic);
        SG::setChannelPeriodic(0, c.periodic);
        SG::setChannelUartBaudrate(0, c.rate);
        SG::setChannelUartBits(0, c.dataBits);
        SG::setChannelUartCrc(0, c.parity);
        ASSERT_TRUE(SG::generate()) << SG::failureReason();
        EXPECT_EQ(commandOutput("sigrok-cli -i " + path + " -I vcd -P uart:rx=ch1:" + c.decoder +
                                " -A uart=rx-data:rx-parity-err 2>&1"),
                  c.expected);
    }
}

} // namespace
