// The main loop's command service on a brought-up board with the real command table, for a
// channel that no transport serves: the test takes the replies from its FIFO, as a transport
// would.
#pragma once

#include "AppDatabase.h"
#include "ChannelFixture.h"
#include "CommandTableBindings.h"
#include "FPGA.h"
#include "ParseTable.h"
#include "RemoteChannels.h"
#include "RemoteService.h"
#include "ScpiBlock.h"
#include "SignalGeneration.h"

class ServiceFixture : public ChannelFixture {
protected:
    void SetUp() override {
        ChannelFixture::SetUp();
        ASSERT_TRUE(FPGA::init());
        SignalGeneration::initialize();
        commands = &initCommandTable(&database);
        database.initialize();
        RemoteChannels::add(&channel);
        Error::clear();
    }

    void serve() { serviceRemoteCommands(*commands); }
    // No reply of the instrument outgrows the transmit FIFO with its lists at their
    // capacities; a test of the transport's own limit lifts the capacity and the heap budget.
    void liftListCapacity() {
        ParseTable::chanpulsetraindurations.setCapacity(0);
        liftHeapBudget();
    }
    // Feeds bytes in packets of 64, each followed by a pass of the main loop.
    void feedServed(const std::string& bytes) {
        for (size_t at = 0; at < bytes.size(); at += 64) {
            feed(bytes.substr(at, 64));
            serve();
        }
    }
    // Everything the FIFO holds, taken as sent.
    std::string sent() {
        TransmitFifo& fifo = *channel.getFifo();
        const uint32_t unsent = fifo.unsentBytes();
        return unsent == 0 ? std::string()
                           : std::string(reinterpret_cast<const char*>(fifo.pop(unsent)), unsent);
    }
    // The main loop serving the channel until its reply is complete; the parts as sent.
    std::vector<std::string> replyParts(int passes = 100) {
        std::vector<std::string> parts;
        for (int pass = 0; pass < passes; ++pass) {
            serve();
            const bool continues = channel.getFifo()->messageContinues();
            std::string part = sent();
            if (!part.empty()) {
                parts.push_back(part);
            }
            if (!part.empty() && !continues) {
                break;
            }
        }
        return parts;
    }

    // Adds commands until the header listing no longer fits one part of its answer.
    void lengthenListing() {
        liftHeapBudget(); // 80 commands more than the instrument has
        static Parameter* const none[] = {nullptr};
        static const ConstPointerVector<Parameter* const> noParams(none);
        static std::vector<std::string> names;
        static std::vector<Command> extra;
        names.reserve(80);
        extra.reserve(80);
        for (int i = 0; i < 80; ++i) {
            names.push_back("TEST:LISTing:LENGthener:NUMBer" + std::to_string(i));
            extra.emplace_back(names.back().c_str(), &noParams,
                               SetFunc([](const Parameter::Params*, Parameter::Index,
                                          Parameter::Args) { return Error::Info(); }),
                               nullptr);
            commands->add(&extra.back());
        }
    }

    AppDatabase database;
    Commands* commands = nullptr;
};
