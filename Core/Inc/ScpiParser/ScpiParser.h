// The SCPI parser of one remote channel: splits a program message into units, finds each
// unit's command, converts its arguments with the command's parameters, runs its set or get
// function and formats the answers. Per-channel state: FORMat settings, a block whose data
// arrive in later queue entries, and an answer that is delivered in parts.
#pragma once

#include "Commands.h"
#include "Error.h"
#include "ListParameters.h"
#include "Parameter.h"

#include <any>
#include <cstdint>
#include <string>
#include <vector>

// True when text, upper-cased, is MIN, MAX or DEF.
bool isMinMaxDef(const std::string& text);
// Appends text to response, after a ',' when response already holds something.
void appendStringToVector(const std::string& text, std::vector<unsigned char>& response);

class ScpiParser {
public:
    using Params = ConstPointerVector<Parameter* const>;

    // One program message unit after splitting.
    struct Request {
        // The full header path, without a trailing '?'.
        std::string m_header;
        // The argument texts, pointing into the message (or into the kept block).
        std::vector<ByteView> m_args;
        bool m_isQuery = false;
    };

    // Longest message accepted, counting the zero byte that ends every queue entry: a line of
    // 99 characters runs, one of 100 is refused.
    static constexpr size_t maxMessageLength = 100;
    // Most block data bytes one command accepts (a full direct-programming list is 32004
    // bytes). Longer blocks are refused with -223, and their data are read and dropped.
    static constexpr uint32_t maxBlockBytes = 32768;
    // Ids of the FORMat:BORDer and FORMat:DATA parameters, which are not registered.
    static constexpr long byteOrderId = 0;
    static constexpr long dataFormatId = 1;
    // The text with which the main loop asks for the next part of an answer.
    static constexpr const char* continuationText = "dummy";

    ScpiParser();
    // The FORMat functions are bound to this object.
    ScpiParser(const ScpiParser&) = delete;
    ScpiParser& operator=(const ScpiParser&) = delete;

    // Runs one queue entry (its terminating zero byte included) and returns the response.
    std::vector<unsigned char> parse(Commands& commands, ByteView message);
    // Converts the unit's argument texts with the command's parameters and appends them.
    Error::Info processArguments(const Command* cmd, const Request& unit,
                                 std::vector<std::any>& values);
    // Appends the answer value in the form of the answer parameter's class.
    Error::Info formatReply(Parameter* answerParam, const std::any& value,
                            std::vector<unsigned char>& response);

    // FORMat:BORDer (the last parameter has id 0) and FORMat:DATA (id 1) of this channel.
    Error::Info setValueParser(const Params* params, std::vector<unsigned long> index,
                               std::vector<std::any> args);
    Error::Info getValueParser(const Params* params, std::vector<unsigned long> index,
                               std::vector<std::any> args, std::any& out);

    // Device clear: forgets a block whose data are still expected and an answer still owed.
    // The FORMat settings stay.
    void clearState();

    bool moreAnswer() const { return m_moreAnswer; }
    uint32_t bytesExpected() const { return m_bytesExpected; }
    uint8_t byteOrder() const { return m_byteOrder; }
    uint8_t dataFormat() const { return m_dataFormat; }

    SetFunc m_setValueFunc;
    GetFunc m_getValueFunc;

private:
    // Splits a trimmed message into m_units; returns the number of units.
    size_t splitUnits(ByteView message, ByteView received);
    Request& nextUnit(size_t count);
    // Runs the units of a message up to the first that fails.
    void executeUnits(Commands& commands, size_t count, std::vector<unsigned char>& response,
                      Error::Info& info);
    Error::Info executeSet(const Command* cmd, const Request& unit);
    Error::Info executeQuery(const Command* cmd, std::vector<unsigned char>& response);
    // Keeps a set command whose block data continue in later entries.
    Error::Info holdBlock(const Command* cmd, const Request& unit);
    // Takes the bytes of a continuation entry; returns how many of data it took.
    size_t continueBlock(ByteView data);
    Error::Info finishBlock();
    void dropBlock();
    std::vector<unsigned char> continueAnswer();
    void appendBlock(const unsigned char* data, size_t length,
                     std::vector<unsigned char>& response);
    template <typename Wire, typename T>
    void appendPackedList(const std::vector<T>& list, std::vector<unsigned char>& response);
    Error::Info formatList(Parameter* answerParam, const std::any& value,
                           std::vector<unsigned char>& response);

    uint8_t m_byteOrder = 0;
    uint8_t m_dataFormat = 0;
    uint32_t m_bytesExpected = 0;
    const Params* m_moreParams = nullptr;
    std::vector<unsigned long> m_moreIndices;
    GetFunc m_GetfuncForMoreBytes;
    bool m_moreAnswer = false;

    // The block being continued: its command (null while the data are only counted and
    // dropped) and the unit's argument texts, copied, as offset and length in m_blockText (the
    // block last and growing).
    const Command* m_blockCommand = nullptr;
    std::vector<unsigned char> m_blockText;
    std::vector<std::pair<size_t, size_t>> m_blockArgs;

    // Working storage kept between messages, so that a message allocates little.
    std::vector<Request> m_units;
    std::string m_headerPath;
    std::vector<unsigned long> m_indices;
    std::vector<std::any> m_values;
};
