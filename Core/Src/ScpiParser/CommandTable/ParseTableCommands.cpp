// The registration of the command table, and the FORMat forwarders.
#include "ParseTable.h"

#include "CommandTableParts.h"
#include "ScpiParser.h"

Commands ParseTable::commands;
ScpiParser* ParseTable::m_formatParser = nullptr;

namespace {

using Params = Parameter::Params;

Parameter* const emptyitems[] = {nullptr};

Error::Info noParser() { return Error::Info(Error::ExecutionError, "No parser bound"); }

} // namespace

const Parameter::Params emptyarglist(emptyitems);

Commands& ParseTable::init(AppDatabase* database) {
    configureParameters();
    commands.reserve(64);
    registerCommands(database);
    commands.compact();
    initDatabase(database);
    return commands;
}

Error::Info ParseTable::formatSetFunc(const Params* params, const Parameter::Index& index,
                                      const Parameter::Args& args) {
    return m_formatParser != nullptr ? m_formatParser->setValueParser(params, index, args)
                                     : noParser();
}

Error::Info ParseTable::formatGetFunc(const Params* params, const Parameter::Index& index,
                                      const Parameter::Args& args, std::any& out) {
    return m_formatParser != nullptr ? m_formatParser->getValueParser(params, index, args, out)
                                     : noParser();
}
