// A remote channel on a brought-up board, fed and drained by the test on its own thread: the
// line assembler, the command queue and the channel's side of a device clear, without USB.
#pragma once

#include "Error.h"
#include "FirmwareFixture.h"
#include "RemoteChannel.h"
#include "Trace.h"

#include <string>
#include <vector>

// A channel of a type no transport serves.
class TestChannel : public RemoteChannel {
public:
    TestChannel() : RemoteChannel(SOCKET, new TransmitFifo) {}
    using RemoteChannel::setCarriageReturnEndsLine;
};

class ChannelFixture : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        TraceInit();
        Error::clear();
    }

    void feed(const std::string& bytes, RemoteChannel::Ends ends = RemoteChannel::Ends::Nothing) {
        channel.BuildCommand(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                             ends);
    }
    // The queued entries, oldest first, without the zero byte that ends each.
    std::vector<std::string> entries() {
        std::vector<std::string> texts;
        while (const CCommandQueue::Entry* entry = channel.GetCommand()) {
            texts.emplace_back(reinterpret_cast<const char*>(entry->text), entry->length - 1u);
            channel.commandDone();
        }
        return texts;
    }
    // The errors the receive side raised, as the error queue lists them; empty when none.
    std::string errors() {
        channel.serviceReceiveSide();
        return Error::Count() == 0 ? std::string() : Error::All();
    }

    TestChannel channel;
};
