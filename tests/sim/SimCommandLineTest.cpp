#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

TEST(SimCommandLine, VirtualRunBootsToTheMainLoopAndPowersOff) {
    TempDir state;
    SimResult run = runSim({"--clock", "virtual", "--run-for", "6", "--state-dir", state.path(),
                            "--uid", "000000000000000000000123"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find("|_|\\_\\___|_| \\_/ \\___/\r\n"), std::string::npos);
    // The restart count is 0 because the state directory is new, so no earlier run has left a
    // count behind.
    EXPECT_NE(run.out.find("Kelvo-000291, FW-Version: 1.3.0,   \r\nRestart:  0,   \r\n\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(" ms)  Timer test passed\r\n"), std::string::npos);
}

TEST(SimCommandLine, InterruptStressBootsAsWell) {
    TempDir state;
    SimResult run = runSim(
        {"--clock", "virtual", "--run-for", "6", "--state-dir", state.path(), "--irq-stress", "7"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.out.find(" ms)  Timer test passed\r\n"), std::string::npos) << run.out;
}

TEST(SimCommandLine, MalformedCommandLinesExitWithStatusTwo) {
    // Covers unknown options, bad values and a missing value; the second --uid ends in G, which is
    // no hexadecimal digit.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},         {"--clock", "sundial"}, {"--run-for", "soon"},
        {"--run-for", "-1"}, {"--uid", "1234"},      {"--uid", "00000000000000000000012G"},
        {"--state-dir"},     {"--irq-stress", "x"},
    };
    for (const auto& args : cases) {
        SimResult run = runSim(args);
        EXPECT_EQ(run.exitStatus, 2) << args[0];
        EXPECT_FALSE(run.err.empty()) << args[0];
        // Empty output shows that the arguments were refused before the firmware printed anything.
        EXPECT_TRUE(run.out.empty()) << args[0];
    }
}

// A port another program listens on, on the loopback interface.
class TakenPort {
public:
    TakenPort() : m_socket(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_socket, 1);
        socklen_t length = sizeof address;
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = std::to_string(ntohs(address.sin_port));
    }
    ~TakenPort() { close(m_socket); }
    const std::string& port() const { return m_port; }

private:
    int m_socket;
    std::string m_port;
};

TEST(SimCommandLine, WhatCannotBeHadEndsTheRunWithStatusOneBeforeTheInstrumentStarts) {
    TakenPort taken;
    TempDir dir;
    const std::string file = dir.file("file");
    std::ofstream(file) << "not a directory";
    const std::string state = dir.file("state");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--state-dir", state, "--http", taken.port()},
         "cannot serve the front panel on 127.0.0.1:"},
        {{"--state-dir", state, "--usbtmc-port", taken.port()},
         "cannot serve the USBTMC socket on 127.0.0.1:"},
        {{"--state-dir", state, "--usbip", taken.port()}, "cannot serve USB/IP on 127.0.0.1:"},
        {{"--state-dir", file}, "cannot make the state directory"},
        {{"--state-dir", file + "/state"}, "cannot make the state directory"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--clock", "virtual", "--run-for", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SimResult run = runSim(args);
        EXPECT_EQ(run.exitStatus, 1) << c.message << ", " << c.args.back();
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << "the firmware did not start";
    }
    // A state directory whose parents are missing is made.
    SimResult run =
        runSim({"--clock", "virtual", "--run-for", "1", "--state-dir", dir.file("new/state")});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
}

TEST(SimCommandLine, HelpListsTheOptions) {
    SimResult run = runSim({"--help"});
    EXPECT_EQ(run.exitStatus, 0);
    for (const char* option :
         {"--state-dir", "--clock", "--run-for", "--console", "--uid", "--power-loss"}) {
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
}

} // namespace
