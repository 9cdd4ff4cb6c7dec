#include "ScpiParser.h"

#include "FatalError.h"
#include "ScpiMessage.h"
#include "StmAssert.h"

#include <algorithm>
#include <cstring>

namespace {

bool isEvent(const Parameter* p) { return p != nullptr && p->getType() == ParaType::Event; }

bool isList(const Parameter* p) { return p != nullptr && isListType(p->getType()); }

// Optional parameters are subtracted wherever they stand: three parameters with one optional give
// 2.
size_t requiredCount(const ConstPointerVector<Parameter* const>& params, size_t count) {
    size_t required = count;
    for (size_t i = 0; i < count; ++i) {
        if (params[i]->isOptional()) {
            --required;
        }
    }
    return required;
}

bool isKeywordValue(const std::any& value) {
    return std::any_cast<NumericKeyword>(&value) != nullptr;
}

// The length must match exactly, so the same text followed by a zero byte is not a continuation
// request.
bool isContinuationRequest(ByteView message) {
    const size_t length = std::strlen(ScpiParser::continuationText);
    return message.size() == length &&
           std::memcmp(message.data(), ScpiParser::continuationText, length) == 0;
}

void signalError(const Error::Info& info) {
    if (info.m_errnumber != Error::NoError) {
        Error::Signal(info);
    }
}

// The message without the spaces, line ends and zero bytes at its end, then without the ';'
// in front of them.
ByteView trimEnd(ByteView text) {
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' || text.back() == 0)) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.back() == ';') {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

void ScpiParser::parse(Commands& commands, ByteView message, Response& response) {
    m_responseStart = response.size();
    if (!m_moreAnswer && isContinuationRequest(message)) {
        dropBlock();
        m_bytesExpected = 0;
        return;
    }
    // Every queue entry ends with a zero byte; it is not part of the text or of block data.
    ByteView received = message;
    if (!received.empty() && received.back() == 0) {
        received.remove_suffix(1);
    }
    if (m_bytesExpected != 0) {
        const size_t taken = continueBlock(received);
        if (m_bytesExpected != 0) {
            return;
        }
        message.remove_prefix(taken);
        received.remove_prefix(taken);
    }
    if (m_moreAnswer) {
        continueAnswer(response);
        if (!m_moreAnswer) {
            finishLine(commands, response);
        }
        return;
    }
    if (message.size() > maxMessageLength) {
        Error::Signal(Error::Info(Error::SyntaxError, "Command too long"));
        return;
    }
    Error::Info info;
    Units units(trimEnd(received), received);
    endLine(executeUnits(commands, units, response, info), info, response);
}

bool ScpiParser::executeUnits(Commands& commands, Units& units, Response& response,
                              Error::Info& info) {
    bool query = false;
    for (Request unit; units.next(unit);) {
        query = query || unit.isQuery;
        if (info.m_errnumber == Error::NoError) {
            info = executeUnit(commands, unit, response);
            if (m_moreAnswer) {
                // The rest of the line waits for the answer, copied: the entry goes.
                const std::string_view path = units.path();
                const ByteView rest = units.restReceived();
                m_deferred.assign(path.begin(), path.end());
                m_deferred.insert(m_deferred.end(), rest.begin(), rest.end());
                m_deferredPath = path.size();
                m_deferredText = units.restTextLength();
                return query;
            }
        } else if (query) {
            break;
        }
    }
    return query;
}

// A line that holds a query answers one line, also when the query failed or did not run, so
// that a client reading after each query never waits in vain.
void ScpiParser::endLine(bool query, const Error::Info& info, Response& response) {
    signalError(info);
    if (query && !m_moreAnswer) {
        response.push_back('\n');
    }
}

// The deferred units are taken out first: one of them may defer the units behind it in turn.
void ScpiParser::finishLine(Commands& commands, Response& response) {
    std::vector<unsigned char> deferred;
    deferred.swap(m_deferred);
    Error::Info info;
    if (deferred.size() > m_deferredPath) {
        const std::string_view path(reinterpret_cast<const char*>(deferred.data()), m_deferredPath);
        const ByteView received = ByteView(deferred.data(), deferred.size()).substr(m_deferredPath);
        Units units(received.substr(0, m_deferredText), received, path);
        executeUnits(commands, units, response, info);
    }
    // The line held the query whose answer has just ended.
    endLine(true, info, response);
}

Error::Info ScpiParser::executeUnit(Commands& commands, const Request& unit, Response& response) {
    const Command* cmd = commands.lookup(unit.header, m_indices);
    if (cmd == nullptr) {
        return Error::Info(Error::UndefinedHeader, unit.header);
    }
    if (m_indices.empty()) {
        m_indices.push_back(0);
    }
    if (std::find(m_indices.begin(), m_indices.end(), Commands::invalidIndex) != m_indices.end()) {
        return Error::Info(Error::HeaderSuffixOutOfRange);
    }
    Error::Info info = processArguments(cmd, unit.arguments);
    if (info.m_errnumber == Error::NoError && !unit.isQuery) {
        return executeSet(cmd);
    }
    if (info.m_errnumber == Error::NoError) {
        info = executeQuery(cmd, response);
    }
    // A block's data still to come are counted and dropped.
    m_list.drop();
    return info;
}

// The values go once the set function has taken them, the list's room with them, unless a
// block continues in later entries.
Error::Info ScpiParser::executeSet(const Command* cmd) {
    if (!cmd->m_setfunc) {
        return Error::Info(Error::SyntaxError, "Set not allowed");
    }
    const Params& params = *cmd->m_params;
    const size_t count = params.size();
    const size_t required = requiredCount(params, count);
    if (m_values.size() < required && m_bytesExpected == 0 && !(count > 0 && isEvent(params[0]))) {
        return Error::Info(Error::MissingParameter);
    }
    if (m_values.size() > count && !(count > 0 && isList(params[count - 1]))) {
        return Error::Info(Error::UnexpectedNumberOfParameters);
    }
    if (m_bytesExpected != 0) {
        return holdBlock(cmd);
    }
    const Error::Info info = cmd->m_setfunc(cmd->m_params, m_indices, m_values);
    m_values.clear();
    m_list.drop();
    return info;
}

Error::Info ScpiParser::executeQuery(const Command* cmd, Response& response) {
    if (!cmd->m_getfunc) {
        return Error::Info(Error::SyntaxError, "Query not allowed");
    }
    const Params& params = *cmd->m_params;
    const size_t count = params.size();
    size_t required = requiredCount(params, count);
    size_t allowed = count;
    if (required > 0) {
        --required;
        --allowed;
    }
    if (m_values.size() == 1 && count == 1 && isKeywordValue(m_values[0])) {
        ++required;
        ++allowed;
    }
    if (m_values.size() < required) {
        return Error::Info(Error::MissingParameter);
    }
    if (m_values.size() > allowed) {
        return Error::Info(Error::UnexpectedNumberOfParameters);
    }
    std::any answer;
    Error::Info info = cmd->m_getfunc(cmd->m_params, m_indices, m_values, answer);
    m_moreAnswer = info.m_errnumber == Error::AnswerContinues;
    if (m_moreAnswer) {
        m_GetfuncForMoreBytes = cmd->m_getfunc;
        m_moreParams = cmd->m_params;
        m_moreIndices = m_indices;
    }
    if (info.m_errnumber == Error::NoError || m_moreAnswer) {
        info = formatReply(count > 0 ? params[count - 1] : nullptr, answer, response);
    }
    return info;
}

void ScpiParser::continueAnswer(Response& response) {
    if (m_listAnswer.type != ParaType::Unknown) {
        continueListAnswer(response);
        return;
    }
    StmAssert::Assert(static_cast<bool>(m_GetfuncForMoreBytes), __func__, __LINE__,
                      "m_GetfuncForMoreBytes", FatalCode::ParameterModel);
    std::any answer;
    m_values.clear();
    const Error::Info result = m_GetfuncForMoreBytes(m_moreParams, m_moreIndices, m_values, answer);
    const bool more = result.m_errnumber == Error::AnswerContinues;
    if (result.m_errnumber == Error::NoError || more) {
        // Still marked as continuing while formatting: a byte block gets no second header.
        signalError(formatReply(m_moreParams->back(), answer, response));
    } else {
        signalError(result);
    }
    m_moreAnswer = more;
    if (!more) {
        m_GetfuncForMoreBytes = nullptr;
    }
}

void ScpiParser::clearState() {
    dropBlock();
    m_bytesExpected = 0;
    m_moreAnswer = false;
    m_GetfuncForMoreBytes = nullptr;
    m_listAnswer = ListAnswer();
    std::vector<unsigned char>().swap(m_deferred);
}

// ---- Block data in later entries ----

Error::Info ScpiParser::holdBlock(const Command* cmd) {
    m_blockCommand = cmd;
    m_moreIndices = m_indices;
    m_blockError = Error::Info();
    return Error::Info();
}

// The bytes are converted into the list as they come. Without a held command (the unit failed,
// or it was a query) they are counted and dropped, so that block data are never read as
// commands; after the first element that fails, the rest of the block is dropped the same way.
size_t ScpiParser::continueBlock(ByteView data) {
    const size_t taken = std::min<size_t>(data.size(), m_bytesExpected);
    if (m_blockCommand != nullptr && m_blockError.m_errnumber == Error::NoError) {
        m_blockError = m_list.appendBlockData(data.substr(0, taken));
    }
    m_bytesExpected -= static_cast<uint32_t>(taken);
    if (m_bytesExpected == 0) {
        if (m_blockCommand != nullptr) {
            signalError(finishBlock());
        }
        dropBlock();
    }
    return taken;
}

// The block is complete: the command takes the whole list at once.
Error::Info ScpiParser::finishBlock() {
    const Command* cmd = m_blockCommand;
    m_blockCommand = nullptr;
    if (m_blockError.m_errnumber != Error::NoError) {
        return m_blockError;
    }
    m_indices = m_moreIndices;
    if (!m_list.empty()) {
        m_values.emplace_back(m_list.take());
    }
    return executeSet(cmd);
}

void ScpiParser::dropBlock() {
    m_blockCommand = nullptr;
    m_values.clear();
    m_list.drop();
}

// ---- FORMat ----

Error::Info ScpiParser::setValueParser(const Params* params, const Parameter::Index&,
                                       const Parameter::Args& args) {
    const Parameter* target = params != nullptr ? params->back() : nullptr;
    const long* value = args.empty() ? nullptr : std::any_cast<long>(&args.back());
    if (target != nullptr && value != nullptr) {
        if (target->getId() == byteOrderId) {
            m_byteOrder = static_cast<uint8_t>(*value);
        } else if (target->getId() == dataFormatId) {
            m_dataFormat = static_cast<uint8_t>(*value);
        }
    }
    return Error::Info();
}

Error::Info ScpiParser::getValueParser(const Params* params, const Parameter::Index&,
                                       const Parameter::Args&, std::any& out) {
    const Parameter* target = params != nullptr ? params->back() : nullptr;
    if (target != nullptr && target->getId() == byteOrderId) {
        out = static_cast<long>(m_byteOrder);
    } else if (target != nullptr && target->getId() == dataFormatId) {
        out = static_cast<long>(m_dataFormat);
    }
    return Error::Info();
}
