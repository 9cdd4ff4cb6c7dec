// The SCPI parser of one remote channel: splits a program message into units, finds each
// unit's command, converts its arguments with the command's parameters, runs its set or get
// function and formats the answers. Per-channel state: FORMat settings, a block whose data
// arrive in later queue entries, and an answer that is delivered in parts. A message of set and
// query commands of numbers and mnemonics allocates nothing: the units are read one at a time
// from the message itself, and the converted values and the index vector are kept in place.
#pragma once

#include "Commands.h"
#include "Error.h"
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
    // Most block data bytes one command accepts (a full direct-programming list is 32004
    // bytes). Longer blocks are refused with -223, and their data are read and dropped.
    static constexpr uint32_t maxBlockBytes = 32768;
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
    // query, whether it ran or not.
    bool executeUnits(Commands& commands, ByteView text, ByteView received, Response& response,
                      Error::Info& info);
    Error::Info executeUnit(Commands& commands, const Request& unit, Response& response);
    // arguments: the unit's, which a block that continues in later entries keeps.
    Error::Info executeSet(const Command* cmd, ByteView arguments);
    Error::Info executeQuery(const Command* cmd, Response& response);
    // Converts the unit's argument texts with the command's parameters into m_values.
    Error::Info processArguments(const Command* cmd, ByteView arguments);

    // Keeps a set command whose block data continue in later entries.
    Error::Info holdBlock(const Command* cmd, ByteView arguments);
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
    template <typename Wire, typename T>
    void appendPackedList(const std::vector<T>& list, Response& response) const;

    uint8_t m_byteOrder = 0;
    uint8_t m_dataFormat = 0;
    uint32_t m_bytesExpected = 0;
    const Params* m_moreParams = nullptr;
    Parameter::Index m_moreIndices;
    GetFunc m_GetfuncForMoreBytes;
    bool m_moreAnswer = false;

    // The block being continued: its command (null while the data are only counted and
    // dropped) and the unit's argument text, copied, the block last and growing.
    const Command* m_blockCommand = nullptr;
    std::vector<unsigned char> m_blockText;

    // Where this message's response starts in the response buffer.
    size_t m_responseStart = 0;
    // Working storage kept between messages, so that a message allocates nothing.
    Parameter::Index m_indices;
    Parameter::Args m_values;
};
