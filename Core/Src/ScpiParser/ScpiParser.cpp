#include "ScpiParser.h"

#include "FatalError.h"
#include "StmAssert.h"

#include <algorithm>
#include <cstring>

namespace {

bool isEvent(const Parameter* p) { return p != nullptr && p->getType() == ParaType::Event; }

bool isList(const Parameter* p) { return p != nullptr && isListType(p->getType()); }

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
    const std::string* text = std::any_cast<std::string>(&value);
    return text != nullptr && isMinMaxDef(*text);
}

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

} // namespace

ScpiParser::ScpiParser() {
    m_setValueFunc = [this](const Params* params, std::vector<unsigned long> index,
                            std::vector<std::any> args) {
        return setValueParser(params, std::move(index), std::move(args));
    };
    m_getValueFunc = [this](const Params* params, std::vector<unsigned long> index,
                            std::vector<std::any> args, std::any& out) {
        return getValueParser(params, std::move(index), std::move(args), out);
    };
}

std::vector<unsigned char> ScpiParser::parse(Commands& commands, ByteView message) {
    if (!m_moreAnswer && isContinuationRequest(message)) {
        dropBlock();
        m_bytesExpected = 0;
        return {};
    }
    // Every queue entry ends with a zero byte; it is not part of the text or of block data.
    ByteView received = message;
    if (!received.empty() && received.back() == 0) {
        received.remove_suffix(1);
    }
    if (m_bytesExpected != 0) {
        const size_t taken = continueBlock(received);
        if (m_bytesExpected != 0) {
            return {};
        }
        message.remove_prefix(taken);
        received.remove_prefix(taken);
    }
    if (m_moreAnswer) {
        return continueAnswer();
    }
    if (message.size() > maxMessageLength) {
        Error::Signal(Error::Info(Error::SyntaxError, "Command too long"));
        return {};
    }
    ByteView text = received;
    while (!text.empty() &&
           (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' || text.back() == 0)) {
        text.remove_suffix(1);
    }
    while (!text.empty() && text.back() == ';') {
        text.remove_suffix(1);
    }
    const size_t count = splitUnits(text, received);
    std::vector<unsigned char> response;
    Error::Info info;
    executeUnits(commands, count, response, info);
    signalError(info);
    // A line that holds a query answers one line, also when the query failed or did not run,
    // so that a client reading after each query never waits in vain.
    const bool query = std::any_of(m_units.begin(), m_units.begin() + count,
                                   [](const Request& unit) { return unit.m_isQuery; });
    if (query && !m_moreAnswer) {
        response.push_back('\n');
    }
    return response;
}

void ScpiParser::executeUnits(Commands& commands, size_t count,
                              std::vector<unsigned char>& response, Error::Info& info) {
    for (size_t u = 0; u < count && info.m_errnumber == Error::NoError; ++u) {
        const Request& unit = m_units[u];
        const Command* cmd = commands.lookup(std::string_view(unit.m_header), m_indices);
        if (cmd == nullptr) {
            info = Error::Info(Error::UndefinedHeader, unit.m_header.c_str());
            break;
        }
        if (m_indices.empty()) {
            m_indices.push_back(0);
        }
        if (std::find(m_indices.begin(), m_indices.end(), Commands::invalidIndex) !=
            m_indices.end()) {
            info = Error::Info(Error::HeaderSuffixOutOfRange);
            break;
        }
        m_values.clear();
        info = processArguments(cmd, unit, m_values);
        if (info.m_errnumber == Error::NoError) {
            info = unit.m_isQuery ? executeQuery(cmd, response) : executeSet(cmd, unit);
        }
    }
}

Error::Info ScpiParser::executeSet(const Command* cmd, const Request& unit) {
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
        return holdBlock(cmd, unit);
    }
    // The converted values go to the command as they are: a list is not copied once more.
    return cmd->m_setfunc(cmd->m_params, m_indices, std::move(m_values));
}

Error::Info ScpiParser::executeQuery(const Command* cmd, std::vector<unsigned char>& response) {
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

std::vector<unsigned char> ScpiParser::continueAnswer() {
    StmAssert::Assert(static_cast<bool>(m_GetfuncForMoreBytes), __func__, __LINE__,
                      "m_GetfuncForMoreBytes", FatalCode::ParameterModel);
    std::vector<unsigned char> response;
    std::any answer;
    const Error::Info result = m_GetfuncForMoreBytes(m_moreParams, m_moreIndices, {}, answer);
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
    return response;
}

void ScpiParser::clearState() {
    dropBlock();
    m_bytesExpected = 0;
    m_moreAnswer = false;
    m_GetfuncForMoreBytes = nullptr;
}

// ---- Block data in later entries ----

Error::Info ScpiParser::holdBlock(const Command* cmd, const Request& unit) {
    const ByteView block = unit.m_args.back();
    const size_t digits = block.size() > 1 ? block[1] - '0' : 0;
    if (block.size() < 2 + digits) {
        return Error::Info(Error::SyntaxError);
    }
    const size_t present = block.size() - 2 - digits;
    if (present + m_bytesExpected > maxBlockBytes) {
        return Error::Info(Error::TooMuchData);
    }
    m_blockCommand = cmd;
    m_moreParams = cmd->m_params;
    m_moreIndices = m_indices;
    m_blockText.clear();
    m_blockArgs.clear();
    for (const ByteView arg : unit.m_args) {
        m_blockArgs.emplace_back(m_blockText.size(), arg.size());
        m_blockText.insert(m_blockText.end(), arg.begin(), arg.end());
    }
    return Error::Info();
}

// Without a held command (the unit failed, or it was a query) the bytes are counted and dropped,
// so that block data are never read as commands.
size_t ScpiParser::continueBlock(ByteView data) {
    const size_t taken = std::min<size_t>(data.size(), m_bytesExpected);
    if (m_blockCommand != nullptr) {
        m_blockText.insert(m_blockText.end(), data.begin(), data.begin() + taken);
        m_blockArgs.back().second += taken;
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

// The block is complete: the unit's arguments are converted again, now with all their bytes,
// and the command takes the whole list at once.
Error::Info ScpiParser::finishBlock() {
    Request unit;
    for (const auto& [offset, length] : m_blockArgs) {
        unit.m_args.emplace_back(m_blockText.data() + offset, length);
    }
    const Command* cmd = m_blockCommand;
    m_blockCommand = nullptr;
    m_indices = m_moreIndices;
    m_values.clear();
    Error::Info info = processArguments(cmd, unit, m_values);
    // The converted list is all the command needs: the block text goes before it is stored.
    dropBlock();
    if (info.m_errnumber == Error::NoError && m_bytesExpected == 0) {
        info = executeSet(cmd, unit);
    }
    m_bytesExpected = 0;
    return info;
}

void ScpiParser::dropBlock() {
    m_blockCommand = nullptr;
    std::vector<unsigned char>().swap(m_blockText);
    m_blockArgs.clear();
}

// ---- FORMat ----

Error::Info ScpiParser::setValueParser(const Params* params, std::vector<unsigned long>,
                                       std::vector<std::any> args) {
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

Error::Info ScpiParser::getValueParser(const Params* params, std::vector<unsigned long>,
                                       std::vector<std::any>, std::any& out) {
    const Parameter* target = params != nullptr ? params->back() : nullptr;
    if (target != nullptr && target->getId() == byteOrderId) {
        out = static_cast<long>(m_byteOrder);
    } else if (target != nullptr && target->getId() == dataFormatId) {
        out = static_cast<long>(m_dataFormat);
    }
    return Error::Info();
}
