// A remote channel: one way for SCPI text to reach the instrument. It owns the line assembler
// that turns received bytes into command entries, the command queue that holds them until the
// main loop gets to them, the channel's SCPI parser and its transmit FIFO.
//
// Contexts: the receive side (BuildCommand, IOReset) runs in the USB interrupt; everything
// else runs in the main loop. Between the two there are only single-writer indices and
// counters: the command queue, the errors of the receive side, and the counts of device clears,
// reply aborts and received packets. Where the main loop acts on the receive side itself (a
// packet held back for room, input that stopped coming) it does so with interrupts masked.
#pragma once

#include "CommandQueue.h"
#include "DeferredErrors.h"
#include "ScpiParser.h"
#include "TransmitFifo.h"

#include <atomic>
#include <cstdint>
#include <vector>

// Requests of a host that are not command text.
class ICommandSink {
public:
    virtual ~ICommandSink() = default;
    virtual void handleDeviceClear() {}
    virtual uint8_t handleGetStatusByte() { return 0; }
};

class RemoteChannel : public ICommandSink {
public:
    // Bit masks, so that a set of types can be selected. Channels of type CDC and USBTMC are made
    // only as RemoteChannelCdc and RemoteChannelUsbtmc, which the USB message layer relies on.
    enum eType : uint8_t {
        CDC = 1,
        USBTMC = 2,
        HISLIP = 4,
        SOCKET = 8,
        WEB = 16,
        POST = 32,
        WIFI = 64,
    };
    // A line holds what the parser takes, its zero byte included: 319 characters. A longer line
    // keeps its first kLineSize characters and is refused.
    static constexpr uint32_t kLineSize = ScpiParser::maxMessageLength;
    // The most bytes a transport hands over at a time: one full-speed bulk packet.
    static constexpr uint32_t kPacketSize = 64;
    // What one packet can complete: every entry but the first (the line begun before it) and
    // the last (ended by the end of a message) takes at least two of its bytes, a text byte
    // and a line feed or a block's header digit and data byte; a block cut off by the end of
    // its message adds an empty entry. The first holds up to a line, the others only the
    // packet's bytes, each with its zero byte in the queue.
    static constexpr uint32_t kEntriesPerPacket = kPacketSize / 2 + 2;
    static constexpr uint32_t kTextPerPacket = kLineSize + kPacketSize + kEntriesPerPacket;
    // An empty queue takes a packet after the longest line, so receiving never stops for good.
    static_assert(kTextPerPacket < CCommandQueue::kTextSize, "the queue takes the longest line");

    // Takes ownership of fifo (may be null).
    RemoteChannel(eType type, TransmitFifo* fifo);
    ~RemoteChannel() override;
    RemoteChannel(const RemoteChannel&) = delete;
    RemoteChannel& operator=(const RemoteChannel&) = delete;

    // What the last byte handed to the line assembler ends: nothing, a transfer of the
    // transport (a host's write), or a whole program message (which ends its transfer too).
    enum class Ends { Nothing, Transfer, Message };
    // A block whose data stop coming for this long is given up.
    static constexpr uint32_t kBlockQuietMs = 2000;

    // Receive side (USB interrupt). Feeds received bytes to the line assembler; the end of a
    // message ends the line at the last byte.
    virtual void BuildCommand(const unsigned char* data, unsigned long len, Ends ends);
    // Device clear: the line assembler starts afresh at once; at its next service the main loop
    // drops the queued entries, the reply not yet sent and the parser's block or answer in
    // progress (completeDeviceClear).
    void IOReset();
    // True until the main loop has completed every device clear requested.
    bool deviceClearPending() const;
    // Receive side: the host gives up the reply it is reading; at its next service the main
    // loop drops what is left of it, in the FIFO and beyond, and an answer still owed in parts.
    void abortReply();
    // True until the main loop has dropped every reply aborted.
    bool replyAbortPending() const;
    // Receive side: drops the line being assembled and a block being received (an aborted
    // transfer); the queue is not touched.
    void discardInput();

    virtual void setMAV(bool mav) { m_mav = mav; }
    virtual bool getMAV() { return m_mav; }
    // Appends reply bytes to the FIFO, which must have room for them.
    virtual void Push(const unsigned char* data, unsigned long len);
    virtual bool isEntry(void* handle) { return handle == m_handle; }
    // Receive flow control. A transport takes the next packet only while canTakePacket(): it
    // stops receiving (NAKs the host) after a packet that leaves less room, and the main loop's
    // EnableReceive, once per pass, lets it go on when the queue has room again.
    virtual void EnableReceive() {}
    // The transport holds the host off at the moment.
    virtual bool receiveStopped() { return false; }
    // Main loop, interrupts masked: input stopped coming in the middle of a transfer or a
    // block; the transport forgets the transfer, the line assembler the block.
    virtual void abandonInput() { discardInput(); }
    // Input has begun that is not complete yet: a block, or a transfer of the transport.
    virtual bool inputIncomplete() { return m_blockMode; }
    virtual bool isOpen() { return m_handle != nullptr; }
    virtual void open(void* handle);
    virtual void close();
    // The transport still reads bytes of an earlier reply from the FIFO's buffer.
    virtual bool isSending() { return false; }
    // The host does not take the reply that waits, and cannot be expected to before it has
    // sent more: lines go on running, and a reply that finds no room behind the waiting one is
    // dropped whole with this error (0: the channel never drops replies).
    virtual Error::errnumber stalledReplyError() { return Error::NoError; }
    // Main loop, while the FIFO holds unsent bytes: the transport sends what it can of them now.
    // A channel whose bytes are taken from the FIFO by other means does nothing.
    virtual void serviceTransmit() {}

    // Main loop. The oldest queued entry (its text ends with the zero byte counted in its
    // length), or null when the queue is empty. It stays in the queue, and its text valid, until
    // commandDone removes it.
    const CCommandQueue::Entry* GetCommand();
    void commandDone();
    // Gives up input that stopped coming, completes the reply aborts and device clears requested
    // since the last call (handleDeviceClear then runs for each) and signals the errors the
    // receive side has raised.
    void serviceReceiveSide();
    // The command queue has room for everything one more packet can complete.
    bool canTakePacket() const { return m_queue.canTake(kEntriesPerPacket, kTextPerPacket); }
    // Nothing of an earlier reply is waiting or being sent.
    bool transmitIdle();
    // Bytes of reply the FIFO takes now: all its capacity when the transmission is idle; what is
    // left behind a reply still waiting to go out, so that lines go on being executed meanwhile;
    // none while the rest of a long reply waits outside the FIFO, or the transport still reads
    // an earlier reply from the emptied buffer.
    uint32_t replyRoom();
    // Sends reply through the FIFO: what fits now, the rest part by part as the FIFO drains
    // (sendNextPart). The last byte ends the response message unless the parser owes further
    // parts of the answer.
    void pushReply(std::vector<unsigned char> reply);
    // Moves what the FIFO takes of the rest of a reply larger than its room; false when no rest
    // is left.
    bool sendNextPart();
    // Forgets the rest of the reply that has not reached the FIFO yet.
    void dropReply();
    // Main loop: the transport has sent again; traces what was dropped meanwhile.
    void reportDroppedReplies();

    static const char* typeStrOf(eType type);
    const char* getTypeStr() const { return typeStrOf(getType()); }
    eType getType() const { return static_cast<eType>(m_type); }
    uint16_t getId() const { return m_id; }
    TransmitFifo* getFifo() { return m_fifo; }
    ScpiParser& getParser() { return m_parser; }
    bool moreAnswer() const { return m_moreAnswer; }
    void setMoreAnswer(bool more) { m_moreAnswer = more; }

protected:
    // Text mode: a carriage return ends the line like a line feed (block data are not touched).
    void setCarriageReturnEndsLine(bool ends) { m_crEndsLine = ends; }

private:
    // Line assembler (LineAssembler.cpp).
    void ProcessAsciiCommand(unsigned char byte, bool last, unsigned char next, bool endOfMessage);
    // endsMessage: the byte is the last of a message.
    void ProcessBinaryCommand(unsigned char byte, bool endsMessage);
    void processBlockHeader(unsigned char byte, bool endsMessage);
    void processBlockData(unsigned char byte, bool endsMessage);
    void traceLineTooLong();
    bool isLineEnd(unsigned char byte) const;
    void append(unsigned char byte);
    // Text mode: keeps track of the quoted text the byte opens or closes.
    void followQuotes(unsigned char byte);
    void endLine();
    bool pushLine();
    // Enters or leaves block mode with the block's state cleared.
    void setBlockMode(bool on);
    // Leaves block mode with an error; restOfLine: drop the bytes up to the end of the line.
    void rejectBlock(Error::errnumber number, const char* text, bool restOfLine);
    void completeDeviceClear();
    void dropReplyInProgress();
    // Main loop: gives up a block or a transfer after kBlockQuietMs without a byte, while the
    // host could have sent and everything received has been parsed.
    void abandonQuietInput();
    // Drops a reply the host has left no room for; true when it did.
    bool dropStalledReply(const std::vector<unsigned char>& reply);
    // Pushes what the FIFO takes now of length bytes; the bytes pushed.
    size_t pushPart(const unsigned char* data, size_t length);
    // Largest reply part the empty FIFO takes.
    uint32_t partSize() const {
        return m_fifo != nullptr ? m_fifo->capacity() : TransmitFifo::kBufferSize;
    }

    ScpiParser m_parser;
    uint8_t m_type;
    TransmitFifo* m_fifo;
    void* m_handle = nullptr;

    // Receive side, written in the USB interrupt only.
    unsigned char m_line[kLineSize] = {};
    uint32_t m_lineLen = 0;
    CCommandQueue m_queue;
    // The digit count and the length digits of the block header being read.
    static constexpr uint32_t kMaxBlockDigits = 9;
    char m_blockDigits[kMaxBlockDigits + 1] = {};
    uint32_t m_blockDigitCount = 0;
    uint32_t m_blockCount = 0;
    uint32_t m_blockLen = 0; // 0 while the header is read
    bool m_blockMode = false;
    bool m_blockDropped = false; // the block's data are counted and dropped
    bool m_headerTooLong = false;
    bool m_lineTooLong = false;  // "Command too long" traced for this line
    bool m_discardLine = false;  // bytes are dropped up to the end of the line
    bool m_skipTransfer = false; // bytes are dropped up to the end of the transfer
    bool m_crEndsLine = false;
    unsigned char m_quote = 0;           // the quote a text of the line is open with, or 0
    std::atomic<uint32_t> m_received{0}; // calls of BuildCommand
    std::atomic<uint32_t> m_clearRequests{0};
    std::atomic<uint32_t> m_clearsDone{0}; // written by the main loop
    std::atomic<uint32_t> m_replyAborts{0};
    std::atomic<uint32_t> m_replyAbortsDone{0}; // written by the main loop
    DeferredErrors m_errors;

    // Main loop.
    bool m_mav = false;
    uint16_t m_id;
    bool m_moreAnswer = false;
    std::vector<unsigned char> m_reply;
    size_t m_replySent = 0;
    uint32_t m_droppedBytes = 0;
    uint32_t m_droppedReplies = 0;
    uint32_t m_receivedSeen = 0;
    uint32_t m_quietSince = 0;

    static uint16_t curr_id;
};
