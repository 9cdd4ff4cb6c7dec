#include "RemoteService.h"

#include "RemoteChannels.h"
#include "Trace.h"
#include "stm32f4xx_hal.h"

#include <cstring>
#include <vector>

namespace {

using Reply = std::vector<unsigned char>;

constexpr uint16_t kLongestTracedEntry = 99;

void (*s_bindParser)(ScpiParser&) = nullptr;

void continueAnswer(RemoteChannel& channel, Commands& commands, Reply& reply) {
    HAL_Delay(1);
    const auto* text = reinterpret_cast<const unsigned char*>(ScpiParser::continuationText);
    channel.getParser().parse(commands, ByteView(text, std::strlen(ScpiParser::continuationText)),
                              reply);
    channel.setMoreAnswer(channel.getParser().moreAnswer());
}

// Lines are taken until the reply fills the room the FIFO has; the others wait for the next
// pass, so that a pass never holds more than one FIFO of replies plus the last reply.
Reply parseQueuedLines(RemoteChannel& channel, Commands& commands, Reply reply, uint32_t room) {
    ScpiParser& parser = channel.getParser();
    while (!channel.moreAnswer() && reply.size() < room) {
        const CCommandQueue::Entry* entry = channel.GetCommand();
        if (entry == nullptr) {
            break;
        }
        if (entry->length == 1) {
            // The line assembler's word that the block being received was cut off.
            parser.clearState();
            channel.commandDone();
            continue;
        }
        if (entry->length <= kLongestTracedEntry) {
            TraceTrace(TraceLevel::Info, "%s%d: <%s>", channel.getTypeStr(), channel.getId(),
                       reinterpret_cast<const char*>(entry->text));
        }
        if (s_bindParser != nullptr) {
            s_bindParser(parser);
        }
        parser.parse(commands, ByteView(entry->text, entry->length), reply);
        channel.commandDone();
        channel.setMoreAnswer(parser.moreAnswer());
    }
    return reply;
}

// The rest of a long reply goes first, and the next part of an answer in parts follows only once
// the part before it has gone out, unless the host does not take replies: then lines go on
// running, and what cannot wait is dropped (RemoteChannel::pushReply).
void serveCommands(RemoteChannel& channel, Commands& commands) {
    channel.serviceReceiveSide();
    const uint32_t room = channel.replyRoom();
    const bool dropping = channel.stalledReplyError() != Error::NoError;
    const bool restWaits = room > 0 && channel.sendNextPart();
    if (room > 0 && (!restWaits || dropping) &&
        (!channel.moreAnswer() || channel.transmitIdle() || dropping)) {
        Reply reply;
        if (channel.moreAnswer()) {
            continueAnswer(channel, commands, reply);
        }
        reply = parseQueuedLines(channel, commands, std::move(reply), room);
        if (!reply.empty()) {
            channel.pushReply(std::move(reply));
        }
    }
    // Also while a reply is waiting: receiving stays stopped only until the queue has room.
    channel.EnableReceive();
}

} // namespace

void setParserBinding(void (*bind)(ScpiParser& parser)) { s_bindParser = bind; }

void serviceRemoteCommands(Commands& commands) {
    for (RemoteChannel* channel : RemoteChannels::getChannels(0xFF)) {
        serveCommands(*channel, commands);
    }
}

void serviceRemoteTransmit() {
    for (RemoteChannel* channel : RemoteChannels::getOpenChannels(0xFF)) {
        TransmitFifo* fifo = channel->getFifo();
        if (fifo == nullptr || fifo->unsentBytes() == 0) {
            continue;
        }
        channel->serviceTransmit();
    }
}
