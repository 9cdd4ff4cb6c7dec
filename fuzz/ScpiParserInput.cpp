#include "ScpiParserInput.h"

#include "Error.h"
#include "QuietFirmware.h"
#include "SampleCommandTable.h"
#include "ScpiParser.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kMaxAnswerParts = 64;

SampleCommandTable& table() {
    // Built once on first use, after the firmware is up, and never deleted, so it outlives every
    // input.
    static SampleCommandTable* instance = [] {
        bringUpQuietFirmware();
        return new SampleCommandTable;
    }();
    return *instance;
}

void parse(ScpiParser& parser, const unsigned char* data, size_t size) {
    table().bindFormat(parser);
    std::vector<unsigned char> response;
    parser.parse(table().commands(), ByteView(data, size), response);
}

// The main loop's continuation requests; a listing or another multi-part answer ends.
void drainAnswer(ScpiParser& parser) {
    const auto* request = reinterpret_cast<const unsigned char*>(ScpiParser::continuationText);
    for (int part = 0; part < kMaxAnswerParts && parser.moreAnswer(); ++part) {
        parse(parser, request, std::strlen(ScpiParser::continuationText));
    }
}

} // namespace

void runScpiParserInput(const uint8_t* data, size_t size) {
    table();
    ScpiParser parsers[2];
    Error::clear();
    size_t pos = 0;
    std::vector<unsigned char> entry;
    while (pos < size) {
        ScpiParser& parser = parsers[data[pos] >> 7];
        // A header of 0x85 selects parser 1 and 5 bytes; with 3 bytes left the length becomes 3.
        const size_t length = std::min<size_t>(data[pos] & 0x7F, size - pos - 1);
        ++pos;
        drainAnswer(parser);
        entry.assign(data + pos, data + pos + length);
        entry.push_back(0);
        parse(parser, entry.data(), entry.size());
        pos += length;
    }
    for (ScpiParser& parser : parsers) {
        drainAnswer(parser);
    }
}
