// The command link to the FPGA on UART4: one operation per command, each sending its bytes and
// waiting for the FPGA's acknowledgement, and the reconfiguration pulse on PC7.
#pragma once

#include "UartIO.h"

#include <cstdint>
#include <string>

class PSTickTransitionlist;

class FPGA {
public:
    struct PllChain; // PllChain.h

    static UartIO g_UartIO;

    // PC7 low for 10 ms, then high and 50 ms for the FPGA to load its configuration.
    static bool reconfigure();
    // Reconfigures and runs the loopback test, up to 10 times; traces the FPGA's version.
    static bool init();

    // Up to 10 receptions of the expected reply; with trace, a failure is traced.
    static bool waitForReply(const std::string& expected, bool trace);
    // Discards pending input, then sends the command up to 100 times until the reply comes;
    // an empty expected reply stands for the command itself.
    static bool sendAndWaitForReply(const std::string& command, const std::string& expected);

    static bool reset();
    static bool run();
    static bool stop();
    // c: ' ' auto, 'e' external, 'g' external gate, 'b' bus, 'u' user.
    static bool settriggersource(char c);
    static bool settriggersourceauto();
    static bool settriggersourceext();
    static bool settriggersourceextgate();
    static bool settriggersourcebus();
    static bool settriggersourceuser();
    // c: 'r' rising, 'f' falling.
    static bool settriggeredge(char c);
    static bool settriggeredgerising();
    static bool settriggeredgefalling();
    static bool setperiodic(bool periodic);
    // Bit n inverts channel n.
    static bool setinvertoutputmask(unsigned char mask);
    // The marker width in ticks, limited to 2..65535.
    static bool setmarkerwidth(long width);
    static bool configurePll(PllChain* chain);
    // Sends the entries not yet downloaded: "D", the count, then state and length per entry.
    static bool downloadPulsePattern(const PSTickTransitionlist& list);
    static void bustrigger();
    static void usertrigger();

private:
    // Empties the receive buffer at once.
    static void discardPending();
    // Sends command and takes the reply as soon as it is there (waiting at most 10 ms for it to
    // begin, then waitForReply), up to attempts times.
    static bool sendWithRetries(const std::string& command, const std::string& expected,
                                int attempts, bool traceEachAttempt);
};
