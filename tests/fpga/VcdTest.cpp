#include "FpgaTestSupport.h"
#include "SimProcess.h"
#include "VcdWriter.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a command and returns its standard output.
std::string capture(const std::string& command) {
    // Stays empty if the pipe cannot be opened, so callers see a failed start as missing output.
    std::string out;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
            out.append(chunk, n);
        }
        ::pclose(pipe);
    }
    return out;
}

class VcdDump : public FpgaFixture {
protected:
    std::string dump(const Playback& setup, unsigned periods) {
        const std::string path = stateDir().file("outputs.vcd");
        sim::VcdWriter writer(path, periods);
        // Has to be registered before play(), whose last step starts the run. The lambda holds its
        // own copy of the writer, because the local one is gone once dump() returns.
        fpga().addRunObserver([writer](const sim::Fpga::Run& run) { writer.write(run); });
        play(setup);
        return path;
    }
};

TEST_F(VcdDump, HoldsTheChangesOfTheRequestedSequencesFromTimeZero) {
    startLink();
    Playback setup;
    // The pattern lasts 10 ticks, or 50 ns, so two periods end at #100. Mask 0x02 inverts ch2,
    // which the pattern leaves low, so it is high from #0 and does not change again. The marker
    // falls after 3 ticks, at #15, and again at #65.
    setup.pattern = {{0x01, 4}, {0x81, 2}, {0x00, 4}};
    setup.mask = 0x02;
    setup.marker = 3;
    const std::string text = readFile(dump(setup, 2)); // 200 MHz: 5 ns per tick
    EXPECT_NE(text.find("$timescale 1 ns $end"), std::string::npos);
    EXPECT_NE(text.find("$var wire 1 ! ch1 $end"), std::string::npos);
    EXPECT_NE(text.find("$var wire 1 ( ch8 $end"), std::string::npos);
    EXPECT_NE(text.find("$var wire 1 ) marker $end"), std::string::npos);
    // 21 is the length of the searched line with its newline, so the rest starts at the first time
    // stamp.
    const std::string changes = text.substr(text.find("$enddefinitions $end\n") + 21);
    EXPECT_EQ(changes, "#0\n1!\n1\"\n0#\n0$\n0%\n0&\n0'\n0(\n1)\n"
                       "#15\n0)\n"
                       "#20\n1(\n"
                       "#30\n0!\n0(\n"
                       "#50\n1!\n1)\n"
                       "#65\n0)\n"
                       "#70\n1(\n"
                       "#80\n0!\n0(\n"
                       "#100\n");
}

TEST_F(VcdDump, AOneShotIsDumpedWholeOnAClockOfItsOwnUnit) {
    startLink();
    Playback setup;
    setup.pattern = {{0x01, 3}, {0x00, 3}};
    setup.periodic = false;
    setup.M = 245, setup.D = 17, setup.O = 6; // 8326.53... ps per tick
    // Five periods are requested, yet a one-shot appears once, ending after its 6 ticks.
    const std::string text = readFile(dump(setup, 5));
    EXPECT_NE(text.find("$timescale 1 ps $end"), std::string::npos);
    const std::string changes = text.substr(text.find("$enddefinitions $end\n") + 21);
    // Times are rounded from the whole tick count, not summed from rounded ticks: 2 ticks are
    // 16653.06 ps and give 16653, while twice 8327 would give 16654. Likewise 3 ticks give 24980
    // and 6 give 49959.
    EXPECT_EQ(changes, "#0\n1!\n0\"\n0#\n0$\n0%\n0&\n0'\n0(\n1)\n"
                       "#16653\n0)\n"
                       "#24980\n0!\n"
                       "#49959\n");
}

// sigrok reads the dump: one sample per nanosecond, eight channels and the marker; the marker
// is high for its 2 ticks of 5 ns.
TEST_F(VcdDump, IsReadBySigrok) {
    startLink();
    Playback setup;
    setup.pattern = {{0x01, 2}, {0x02, 2}};
    setup.marker = 2;
    const std::string path = dump(setup, 1);
    const std::string out = capture("sigrok-cli -i '" + path + "' -I vcd -O csv:header=false 2>&1");
    std::istringstream lines(out);
    std::vector<std::string> samples;
    for (std::string line; std::getline(lines, line);) {
        // Keeps the sample rows, which begin with the ch1 level, and skips other text, such as
        // error messages merged in by 2>&1.
        if (!line.empty() && (line[0] == '0' || line[0] == '1')) {
            samples.push_back(line);
        }
    }
    EXPECT_NE(out.find("samplerate: 1000000000"), std::string::npos) << out;
    // Four ticks of 5 ns make 20 samples. The check is fatal because fixed positions are read
    // next; the pattern switches from ch1 to ch2 between samples 9 and 10, just where the marker
    // falls.
    ASSERT_EQ(samples.size(), 20u) << out;
    EXPECT_EQ(samples.front(), "1,0,0,0,0,0,0,0,1");
    EXPECT_EQ(samples[9], "1,0,0,0,0,0,0,0,1");
    EXPECT_EQ(samples[10], "0,1,0,0,0,0,0,0,0");
    EXPECT_EQ(samples.back(), "0,1,0,0,0,0,0,0,0");
}

TEST(VcdCommandLine, RejectsPeriodsOutOfRange) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--vcd", "x.vcd", "--vcd-periods", "0"}, {"--vcd-periods", "many"}, {"--vcd"}}) {
        SimResult run = runSim(args);
        EXPECT_EQ(run.exitStatus, 2) << args.back();
        EXPECT_FALSE(run.err.empty()) << args.back();
    }
}

TEST(FpgaCommandLine, AnAbsentFpgaFailsTheLoopbackTestAndStartUpGoesOn) {
    TempDir state;
    SimResult run = runSim(
        {"--clock", "virtual", "--run-for", "6", "--state-dir", state.path(), "--fpga-absent"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The empty brackets show that no byte came back. The exit status of 0 above shows that the
    // failed test did not end the program.
    EXPECT_NE(run.out.find("FPGA loopback reply <>"), std::string::npos);
    EXPECT_NE(run.out.find("FPGA loopback test failed"), std::string::npos);
}

} // namespace
