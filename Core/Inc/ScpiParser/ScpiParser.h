// The SCPI parser of one remote channel: splits a program message into units, finds each
// unit's command, converts its arguments with the command's parameters, runs its set or get
// function and formats the answers. Per-channel state: FORMat settings, a block whose data
// arrive in later queue entries, and an answer that is delivered in parts. A message of set and
// query commands of numbers and mnemonics allocates nothing: the units are read one at a time
// from the message itself, and the converted values and the index vector are kept in place.
#pragma once

#include "Commands.h"
#include "Error.h"
#include "ListBuild.h"
#include "ListParameters.h"
#include "Parameter.h"

#include <any>
#include <cstdint>
#include <string_view>
#include <vector>

class ScpiParser {
public:
    using Params = Parameter::Params;
    using Response = std::vector<unsigned char>;

    // One program message unit: where its header and its argument text are.
    struct Request {
        // The full header path, without a trailing '?': a view into the message, or into the
        // splitter's own text for a header relative to the last absolute one.
        std::string_view header;
        // The arguments as written, from behind the header's separator to the end of the unit;
        // a block, which ends the message, with every byte received after its '#'.
        ByteView arguments;
        bool isQuery = false;
    };

    // Longest message accepted, counting the zero byte that ends every queue entry: a line of
    // 319 characters runs, one of 320 is refused. It holds the longest text setting, a
    // 255-character UART text or bit string under the long form of its header
    // (":SOURce:CHANnel8:BITStream:STRing", 33 characters, a space and the quotes), with room
    // for a short command beside it.
    static constexpr size_t maxMessageLength = 320;
    // Most block data bytes one command accepts: twice the longest list a command takes (4096
    // pulse-train durations, 32 768 bytes), so that a list one element too long is refused by
    // its parameter, which says why. Longer blocks are refused with -223, and their data are
    // read and dropped.
    static constexpr uint32_t maxBlockBytes = 65536;
    // Bytes of a list answer that go out at a time, about: a part fits the transmit FIFO whole
    // (an ASCII item takes at most 25 bytes), and a longer answer is formatted part by part
    // from the list it answers, which it holds meanwhile, never whole.
    static constexpr size_t answerPartBytes = 3072;
    // Ids of the FORMat:BORDer and FORMat:DATA parameters, which are not registered.
    static constexpr long byteOrderId = 0;
    static constexpr long dataFormatId = 1;
    // The text with which the main loop asks for the next part of an answer.
    static constexpr const char* continuationText = "dummy";

    ScpiParser() = default;
    ScpiParser(const ScpiParser&) = delete;
    ScpiParser& operator=(const ScpiParser&) = delete;

    // Runs one queue entry (its terminating zero byte included) and appends its response to
    // response, which may hold the responses of earlier entries.
    void parse(Commands& commands, ByteView message, Response& response);

    // FORMat:BORDer (the last parameter has id 0) and FORMat:DATA (id 1) of this channel.
    Error::Info setValueParser(const Params* params, const Parameter::Index& index,
                               const Parameter::Args& args);
    Error::Info getValueParser(const Params* params, const Parameter::Index& index,
                               const Parameter::Args& args, std::any& out);

    // Device clear: forgets a block whose data are still expected and an answer still owed.
    // The FORMat settings stay.
    void clearState();

    bool moreAnswer() const { return m_moreAnswer; }
    uint32_t bytesExpected() const { return m_bytesExpected; }
    uint8_t byteOrder() const { return m_byteOrder; }
    uint8_t dataFormat() const { return m_dataFormat; }

private:
    // Splits the trimmed message into units, one at a time; see ScpiMessage.cpp.
    class Units;
    // The argument texts of a unit, one at a time; see ScpiArguments.cpp.
    class Arguments;

    // Runs the units of a message up to the first that fails; true when the message holds a
    // query, whether it ran or not. The units behind one whose answer continues in parts are
    // kept, and run once it is complete (finishLine).
    bool executeUnits(Commands& commands, Units& units, Response& response, Error::Info& info);
    // Signals the line's error and ends its answer with the line feed, unless an answer
    // continues.
    void endLine(bool query, const Error::Info& info, Response& response);
    // Once the answer in parts is complete: the units the line has behind it, then its end.
    void finishLine(Commands& commands, Response& response);
    Error::Info executeUnit(Commands& commands, const Request& unit, Response& response);
    Error::Info executeSet(const Command* cmd);
    Error::Info executeQuery(const Command* cmd, Response& response);
    // Converts the unit's argument texts with the command's parameters into m_values, a list
    // into m_list; a block that continues in later entries sets m_bytesExpected, also when its
    // conversion failed (its data are then dropped).
    Error::Info processArguments(const Command* cmd, ByteView arguments);

    // Keeps a set command whose block data continue in later entries.
    Error::Info holdBlock(const Command* cmd);
    // Takes the bytes of a continuation entry; returns how many of data it took.
    size_t continueBlock(ByteView data);
    Error::Info finishBlock();
    void dropBlock();
    void continueAnswer(Response& response);

    // Answers, appended behind this message's earlier answers (see ScpiReply.cpp).
    Error::Info formatReply(Parameter* answerParam, const std::any& value, Response& response);
    Error::Info formatList(Parameter* answerParam, const std::any& value, Response& response);
    // One ASCII item, after a ',' when this message has answered before.
    void appendItem(std::string_view text, Response& response) const;
    // A string item between the delimiters.
    void appendDelimited(const std::string& text, char delimiter, Response& response) const;
    // "#", the number of digits of length, length.
    void appendBlockHeader(size_t length, Response& response) const;
    // The elements of a list answer from first on, as far as a part takes them: ASCII items, or
    // the bytes of a block of Wire elements (its header in front of the first). Returns the
    // element the next part starts with, the list's size when it is complete.
    template <typename Wire, typename T>
    size_t appendListPart(const std::vector<T>& list, size_t first, Response& response) const;
    // A list answer of elements T from its value (a SharedList or a list, empty for the
    // default); it goes on in parts when it is longer than one.
    template <typename Wire, typename T, typename P>
    Error::Info formatListAnswer(Parameter* answerParam, const std::any& value, Response& response);
    // The next part of the list answer in progress.
    void continueListAnswer(Response& response);
    template <typename Wire, typename T> void continueListAnswer(Response& response);

    uint8_t m_byteOrder = 0;
    uint8_t m_dataFormat = 0;
    uint32_t m_bytesExpected = 0;
    const Params* m_moreParams = nullptr;
    Parameter::Index m_moreIndices;
    GetFunc m_GetfuncForMoreBytes;
    bool m_moreAnswer = false;

    // A list answer that goes out in parts: the list (a SharedList), its type, the element the
    // next part starts with; the line's units behind it, with the header path they hang below.
    struct ListAnswer {
        std::any list;
        ParaType type = ParaType::Unknown;
        size_t next = 0;
    };
    ListAnswer m_listAnswer;
    std::vector<unsigned char> m_deferred;
    size_t m_deferredPath = 0;
    size_t m_deferredText = 0;
    bool m_deferredQuery = false;

    // The command whose list's block data are continued (null while the data are only counted
    // and dropped), the list being built, and the first error its data raised.
    const Command* m_blockCommand = nullptr;
    ListBuild m_list;
    Error::Info m_blockError;

    // Where this message's response starts in the response buffer.
    size_t m_responseStart = 0;
    // Working storage kept between messages, so that a message allocates nothing.
    Parameter::Index m_indices;
    Parameter::Args m_values;
};
