// The parser with the sample command table, on a brought-up board (errors are traced).
#pragma once

#include "Error.h"
#include "FirmwareFixture.h"
#include "SampleCommandTable.h"
#include "ScpiParser.h"

#include <string>
#include <vector>

// A command of one or two parameters with handlers that reach the last one, added by a test.
struct ExtraCommand {
    ExtraCommand(const char* name, Parameter* parameter, Parameter* last = nullptr)
        : items{parameter, last, nullptr}, params(items),
          command(
              name, &params,
              [](const Parameter::Params* p, const Parameter::Index& i, const Parameter::Args& a) {
                  return p->back()->setValueParser(p, i, a);
              },
              [](const Parameter::Params* p, const Parameter::Index& i, const Parameter::Args& a,
                 std::any& out) { return p->back()->getValueParser(p, i, a, out); }) {}

    Parameter* const items[3];
    const ConstPointerVector<Parameter* const> params;
    Command command;
};

class ParserFixture : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        Error::clear();
    }

    // One line as the line assembler queues it (the entry's zero byte is appended).
    std::string run(const std::string& line) { return table.run(parser, line); }
    // Raw bytes of one queue entry, terminator appended.
    std::string runBytes(const std::vector<unsigned char>& bytes) {
        return run(std::string(bytes.begin(), bytes.end()));
    }
    // Every queued error text, oldest first, separated by ','; empty when there is none.
    std::string errors() { return Error::Count() == 0 ? std::string() : Error::All(); }

    SampleCommandTable table;
    ScpiParser parser;
};
