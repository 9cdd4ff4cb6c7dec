// Lines as long as the longest setting, over both transports: a UART text and a bit string of
// their 255 characters under the long forms of their headers, read back and played; a line one
// character longer than a line holds is refused and changes nothing.
#include "UsbFirmwareFixture.h"

#include "ScpiParser.h"
#include "ShellCommand.h"
#include "VcdWriter.h"

#include <cstdio>
#include <functional>

namespace {

constexpr size_t kText = ParseTable::kTextCapacity;
constexpr size_t kLongestLine = ScpiParser::maxMessageLength - 1;

// Printable characters but the double quote that delimits it, with separators and what looks
// like a block header among them; a different text for each seed.
std::string uartText(unsigned seed) {
    std::string text = "#12;,'";
    for (unsigned i = 0; text.size() < kText; ++i) {
        const char c = static_cast<char>(' ' + (i * 37 + seed) % 95);
        if (c != '"') {
            text += c;
        }
    }
    return text;
}

std::string bitString(unsigned seed) {
    std::string bits;
    for (unsigned i = 0; bits.size() < kText; ++i) {
        bits += ((i * 7 + seed) % 3) == 0 ? '1' : '0';
    }
    return bits;
}

// What sigrok's UART decoder prints for the text, a line per frame.
std::string decoded(const std::string& text) {
    std::string lines;
    for (unsigned char c : text) {
        char line[16];
        std::snprintf(line, sizeof line, "uart-1: %02X\n", c);
        lines += line;
    }
    return lines;
}

class LongLineTest : public UsbFirmwareFixture {
protected:
    struct Transport {
        const char* name;
        // Sends one line (the line feed is added).
        std::function<void(const std::string&)> send;
        // The answer to one query line, of which length bytes are expected.
        std::function<std::string(const std::string&, size_t)> query;
    };

    std::vector<Transport> transports() {
        return {
            {"CDC", [this](const std::string& line) { cdcWrite(line + "\n"); },
             [this](const std::string& line, size_t length) {
                 return cdcQuery(line + "\n", length);
             }},
            {"USBTMC", [this](const std::string& line) { write(line + "\n"); },
             [this](const std::string& line, size_t) { return query(line + "\n"); }},
        };
    }
};

TEST_F(LongLineTest, TheLongestTextsAreSetReadBackAndPlayedOverBothTransports) {
    const bool decoder = !commandOutput("command -v sigrok-cli").empty();
    const std::string path = stateDir().file("uart.vcd");
    const sim::VcdWriter writer(path, 1);
    ASSERT_TRUE(board().inspect([&] {
        board().fpga().addRunObserver([writer](const sim::Fpga::Run& run) { writer.write(run); });
    }));
    unsigned seed = 0;
    for (const Transport& transport : transports()) {
        SCOPED_TRACE(transport.name);
        const std::string text = uartText(++seed);
        const std::string bits = bitString(seed);
        transport.send(":SOURce:CHANnel8:UART:STRing \"" + text + "\"");
        transport.send(":SOURce:CHANnel7:BITStream:STRing '" + bits + "'");
        const std::string texts = "\"" + text + "\",\"" + bits + "\"\n";
        EXPECT_EQ(transport.query(":CHAN8:UART:STR?;:CHAN7:BITS:STR?", texts.size()), texts);
        ASSERT_EQ(errors(), "");

        // Both channels once, the UART at 115 200 bit/s 8N1, every tick a whole nanosecond.
        transport.send(":SOUR:STAT OFF;PER OFF;:CLOC:MODE DEF");
        transport.send(":CHAN8:MODE UART;PER OFF;:CHAN8:UART:BPS BR115K2");
        transport.send(":CHAN7:MODE BITS;PER OFF;:CHAN7:BITS:TBIT 1US;:SOUR:STAT ON");
        EXPECT_EQ(transport.query("SOUR:STAT?", 2), "1\n");
        EXPECT_EQ(errors(), "");
        if (decoder) {
            EXPECT_EQ(commandOutput("sigrok-cli -i " + path +
                                    " -I vcd:downsample=100 -P uart:rx=ch8:baudrate=115200"
                                    " -A uart=rx-data 2>&1"),
                      decoded(text));
        }
    }
    if (!decoder) {
        GTEST_SKIP() << "sigrok-cli is not installed (scripts/setup.sh installs it)";
    }
}

TEST_F(LongLineTest, ALineOneCharacterBeyondTheLongestIsRefusedOverBothTransports) {
    for (const Transport& transport : transports()) {
        SCOPED_TRACE(transport.name);
        const std::string command = ":SOURce:CHANnel8:UART:STRing \"" + uartText(7) + "\"";
        const std::string fits = std::string(kLongestLine - command.size(), ' ') + command;
        transport.send(fits);
        const std::string stored = "\"" + uartText(7) + "\"\n";
        EXPECT_EQ(transport.query(":CHAN8:UART:STR?", stored.size()), stored);
        EXPECT_EQ(errors(), "");
        transport.send(" " + fits.substr(0, kLongestLine - 2) + "x\"");
        EXPECT_EQ(transport.query(":CHAN8:UART:STR?", stored.size()), stored);
        EXPECT_EQ(errors(), "-102,\"Syntax error;Command too long\"");
    }
}

} // namespace
