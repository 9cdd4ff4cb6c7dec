// The registration of the command table, and the FORMat forwarders.
#include "ParseTable.h"

#include "CommandTableParts.h"
#include "ScpiParser.h"

Commands ParseTable::commands;
SetFunc ParseTable::m_FormatSetfunc;
SetFunc ParseTable::m_FormatBorderSetfunc;
GetFunc ParseTable::m_FormatGetfunc;
GetFunc ParseTable::m_FormatBorderGetfunc;

namespace {

using Params = Parameter::Params;

Parameter* const emptyitems[] = {nullptr};

Error::Info forwardSet(const SetFunc& func, const Params* params, Parameter::Index index,
                       Parameter::Args args) {
    if (!func) {
        return Error::Info(Error::ExecutionError, "No parser bound");
    }
    return func(params, std::move(index), std::move(args));
}

Error::Info forwardGet(const GetFunc& func, const Params* params, Parameter::Index index,
                       Parameter::Args args, std::any& out) {
    if (!func) {
        return Error::Info(Error::ExecutionError, "No parser bound");
    }
    return func(params, std::move(index), std::move(args), out);
}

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

Error::Info ParseTable::formatSetFunc(const Params* params, Parameter::Index index,
                                      Parameter::Args args) {
    return forwardSet(m_FormatSetfunc, params, std::move(index), std::move(args));
}

Error::Info ParseTable::formatGetFunc(const Params* params, Parameter::Index index,
                                      Parameter::Args args, std::any& out) {
    return forwardGet(m_FormatGetfunc, params, std::move(index), std::move(args), out);
}

Error::Info ParseTable::borderSetFunc(const Params* params, Parameter::Index index,
                                      Parameter::Args args) {
    return forwardSet(m_FormatBorderSetfunc, params, std::move(index), std::move(args));
}

Error::Info ParseTable::borderGetFunc(const Params* params, Parameter::Index index,
                                      Parameter::Args args, std::any& out) {
    return forwardGet(m_FormatBorderGetfunc, params, std::move(index), std::move(args), out);
}

void ParseTable::bindFormat(ScpiParser& parser) {
    setFormatSetfunc(parser.m_setValueFunc);
    setFormatBorderSetfunc(parser.m_setValueFunc);
    setFormatGetfunc(parser.m_getValueFunc);
    setFormatBorderGetfunc(parser.m_getValueFunc);
}
