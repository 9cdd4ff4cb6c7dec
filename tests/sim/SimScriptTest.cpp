// kelvo-sim --script: a lab script run in virtual time, its answers and errors reported at the
// lines they came from, and an exit status a lab's CI can act on.
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class SimScriptTest : public ::testing::Test {
protected:
    std::string script(const std::string& text) {
        const std::string path = m_dir.file("lab.scpi");
        std::ofstream(path) << text;
        return path;
    }
    SimResult run(const std::string& text, std::vector<std::string> extra = {}) {
        std::vector<std::string> args{"--script", script(text)};
        args.insert(args.end(), extra.begin(), extra.end());
        return runSim(args);
    }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    TempDir m_dir;
};

TEST_F(SimScriptTest, AnswersAndErrorsComeWithTheirLinesAndAnErrorFailsTheRun) {
    const SimResult result = run("# pulse on channel 1\n"
                                 "*RST\n"
                                 ":CHAN1:MODE PULS;:CHAN1:PULS:PULS 20NS;PULS?\n"
                                 "\n"
                                 "CHAN1:PULS:PULS 1NS\n"
                                 "FOO?\n"
                                 "CHAN2:UART:BPS 57600;BPS?;:SYST:ERR?\n"
                                 "*RST?\n");
    EXPECT_EQ(result.exitStatus, 3) << result.err;
    const std::string path = file("lab.scpi");
    EXPECT_EQ(result.out, path + ":3: answer 2e-08\n" + path +
                              ":5: error -224,\"Illegal parameter value;Value out of range\"\n" +
                              path + ":6: answer\n" + path +
                              ":6: error -113,\"Undefined header;FOO\"\n" + path +
                              ":7: answer BR58K6,\"0,\"No error\"\"\n" + path + ":8: answer\n" +
                              path + ":8: error -102,\"Syntax error;Query not allowed\"\n");
    EXPECT_NE(result.err.find("6 lines, 3 with errors"), std::string::npos) << result.err;
}

TEST_F(SimScriptTest, AScriptWithoutErrorsPassesAndWritesTheDump) {
    const SimResult result = run("*RST\nCHAN1:MODE CLOC\nCHAN1:CLOC:FREQ 1MHZ\nSOUR:STAT ON\n",
                                 {"--vcd", file("out.vcd")});
    EXPECT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
    std::ifstream dump(file("out.vcd"));
    EXPECT_TRUE(dump.good()) << "the dump of the pattern the script started";
}

TEST_F(SimScriptTest, EveryRunStartsFromTheFactoryAndARestartGoesOnAfterItsLine) {
    const std::string lines = "CHAN1:MODE?\nCHAN1:MODE PULS\n*SAV\nSYST:REST\nCHAN1:MODE?\n";
    for (int pass = 0; pass < 2; ++pass) {
        const SimResult result = run(lines);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        const std::string path = file("lab.scpi");
        EXPECT_EQ(result.out,
                  path + ":1: answer OFF\n" + path + ":4: restarted\n" + path + ":5: answer PULS\n")
            << "what *SAV wrote survives the restart, never the run";
    }
}

TEST_F(SimScriptTest, StandardInputIsAScriptToo) {
    std::ofstream(file("input")) << "*IDN?\n";
    const SimResult result = runSim({"--script", "-"}, 60, file("input"));
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out.rfind("stdin:1: answer \"Kelvo-", 0), 0u) << result.out;
}

TEST_F(SimScriptTest, StartUpErrorsFailTheRunBeforeTheFirstLine) {
    const SimResult result = run("*RST\n", {"--fpga-absent"});
    EXPECT_EQ(result.exitStatus, 3);
    EXPECT_EQ(result.out.find(file("lab.scpi") + ": start-up: error -360,"), 0u) << result.out;
}

TEST_F(SimScriptTest, AScriptThatCannotBeReadOrRunsInRealTimeIsRefused) {
    const SimResult missing = runSim({"--script", file("missing.scpi")});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_NE(missing.err.find("cannot read the script"), std::string::npos) << missing.err;
    for (const char* option : {"--clock", "--usbtmc-port", "--http", "--run-for"}) {
        const SimResult refused = runSim({"--script", script("*RST\n"), option, "1"});
        EXPECT_EQ(refused.exitStatus, 2) << option;
    }
}

} // namespace
