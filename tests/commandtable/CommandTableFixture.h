// The real command table on a brought-up board: the FPGA link and the signal-generation
// controller initialised, the database registered and its settings pushed to the observers,
// and one parser whose FORMat settings the FORMat commands reach.
#pragma once

#include "AppDatabase.h"
#include "CommandTableBindings.h"
#include "Error.h"
#include "FPGA.h"
#include "FirmwareFixture.h"
#include "GenerationPass.h"
#include "ParseTable.h"
#include "ScpiLine.h"
#include "ScpiParser.h"
#include "SignalGeneration.h"
#include "Trace.h"

#include <cstring>
#include <string>
#include <vector>

class CommandTableFixture : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        TraceInit();
        ASSERT_TRUE(FPGA::init());
        SignalGeneration::initialize();
        commands = &initCommandTable(&database);
        database.initialize();
        ParseTable::bindFormat(parser);
        Error::clear();
    }

    // One line as the line assembler queues it (the entry's zero byte is appended), and the
    // pass the main loop runs after the command service when settings changed.
    std::string run(const std::string& line) {
        std::string reply = parseLine(parser, *commands, line);
        GenerationPass::runPending();
        return reply;
    }
    // The request for the next part of an answer, as the main loop sends it.
    std::string next() {
        std::vector<unsigned char> request(ScpiParser::continuationText,
                                           ScpiParser::continuationText +
                                               std::strlen(ScpiParser::continuationText));
        std::vector<unsigned char> reply;
        parser.parse(*commands, ByteView(request.data(), request.size()), reply);
        return std::string(reply.begin(), reply.end());
    }
    // Every queued error, oldest first, separated by ','; empty when there is none.
    std::string errors() { return Error::Count() == 0 ? std::string() : Error::All(); }

    sim::Fpga& fpga() { return board().fpga(); }

    AppDatabase database;
    Commands* commands = nullptr;
    ScpiParser parser;
};
