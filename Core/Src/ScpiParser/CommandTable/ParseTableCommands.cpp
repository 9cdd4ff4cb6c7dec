// The SCPI commands of the instrument in registration order, which is also the order of the
// SYSTem:HELP:HEADers? listing, and the FORMat forwarders.
#include "ParseTable.h"

#include "AppDatabase.h"
#include "CommonCommands.h"
#include "ScpiParser.h"

#include <deque>

Commands ParseTable::commands;
SetFunc ParseTable::m_FormatSetfunc;
SetFunc ParseTable::m_FormatBorderSetfunc;
GetFunc ParseTable::m_FormatGetfunc;
GetFunc ParseTable::m_FormatBorderGetfunc;

namespace {

using Params = Parameter::Params;

// The parameter list of a command: one parameter and the terminator.
struct ArgList {
    explicit ArgList(Parameter* parameter) : items{parameter, nullptr}, list(items) {}
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;

    Parameter* const items[2];
    const Params list;
};

Parameter* const emptyitems[] = {nullptr};
const Params emptyarglist(emptyitems);

// The generic lists, shared by the commands whose handlers read their arguments themselves.
const ArgList intarglist(&ParseTable::intpara);
const ArgList optionalintarglist(&ParseTable::optionalintpara);
const ArgList stringarglist(&ParseTable::stringpara);
const ArgList bytelistarglist(&ParseTable::bytelistpara);

template <size_t N> void addAll(const Command (&table)[N]) {
    for (const Command& command : table) {
        ParseTable::commands.add(&command);
    }
}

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

Commands& ParseTable::init(AppDatabase* database) {
    optionalintpara.setOptional(true);
    chanpulsetraindurations.setCapacity(kPulsetrainCapacity);
    dpdata.setCapacity(kDpDataCapacity);
    commands.reserve(64);
    registerCommonCommands(database);
    registerSystemCommands(database);
    registerStatusCommands();
    registerSourceCommands(database);
    registerFormatCommands();
    commands.compact();
    initDatabase(database);
    return commands;
}

void ParseTable::registerCommonCommands(AppDatabase* database) {
    static const ArgList savearglist(&save);
    static const ArgList recallarglist(&recall);
    static const ArgList presetarglist(&preset);
    static const ArgList bustriggerarglist(&bustrigger);
    const SetFunc& dbSet = database->m_Setfunc;
    static const Command table[] = {
        {"*CLS", &emptyarglist, CMD::clearStatus, nullptr},
        {"*ESE", &intarglist.list, CMD::setEse, CMD::readEse},
        {"*ESR", &intarglist.list, nullptr, CMD::readEsr},
        {"*IDN", &stringarglist.list, nullptr, CMD::getIdn},
        {"*OPC", &optionalintarglist.list, CMD::setOpc, CMD::readOpc},
        {"*SAV", &savearglist.list, dbSet, nullptr},
        {"*STB", &intarglist.list, nullptr, CMD::readStb},
        {"*SRE", &intarglist.list, CMD::setSre, CMD::readSre},
        {"*RCL", &recallarglist.list, dbSet, nullptr},
        {"*RST", &presetarglist.list, dbSet, nullptr},
        {"*TRG", &bustriggerarglist.list, dbSet, nullptr},
        {"&GTL", &emptyarglist, CMD::gotoLocal, nullptr},
    };
    addAll(table);
}

void ParseTable::registerSystemCommands(AppDatabase* database) {
    static const ArgList usbresourcearglist(&usbresource);
    static const ArgList infodebuglevelarglist(&infodebuglevel);
    // The screen-saver commands reach the screen saver's own parameters: the state, and the
    // time in hours (minutes with the MIN suffix).
    static const ArgList screensaverstatearglist(&screensaverstate);
    static const ArgList screensavertimearglist(&screensavertime);
    const SetFunc& dbSet = database->m_Setfunc;
    const GetFunc& dbGet = database->m_Getfunc;
    static const Command table[] = {
        {"SYSTem:COMMunicate:USB:RESource", &usbresourcearglist.list, nullptr, dbGet},
        {"SYSTem:FPReset", &emptyarglist, database->m_FactoryPresetfunc, nullptr},
        {"SYSTem:ERRor:COUNt", &intarglist.list, nullptr, CMD::systErrCount},
        {"SYSTem:ERRor:ALL", &stringarglist.list, nullptr, CMD::systErrAll},
        {"SYSTem:ERRor[:NEXT]", &stringarglist.list, nullptr, CMD::systErrNext},
        {"SYSTem:HELP:HEADers", &bytelistarglist.list, nullptr, commands.m_helpGetfunc},
        {"SYSTem:INFO:DEBUG:LEVel", &infodebuglevelarglist.list, dbSet, dbGet},
        {"SYSTem:RESTart", &emptyarglist, CMD::restart, nullptr},
        {"SYSTem:SCReen:SAVer:STATe", &screensaverstatearglist.list, dbSet, dbGet},
        {"SYSTem:SCReen:SAVer:TIME", &screensavertimearglist.list, dbSet, dbGet},
    };
    addAll(table);
}

void ParseTable::registerStatusCommands() {
    static const Command table[] = {
        {"STATus:PRESet", &intarglist.list, CMD::statusPreset, nullptr},
        {"STATus:DEVice:CONDition", &intarglist.list, nullptr, CMD::readDevCond},
        {"STATus:OPERation:CONDition", &intarglist.list, nullptr, CMD::readOperCond},
        {"STATus:DEVice:EVEnt", &intarglist.list, nullptr, CMD::readDevEvent},
        {"STATus:OPERation:EVEnt", &intarglist.list, nullptr, CMD::readOperEvent},
        {"STATus:DEVice:ENAB", &intarglist.list, CMD::setDevEnable, CMD::readDevEnable},
        {"STATus:OPERation:ENAB", &intarglist.list, CMD::setOperEnable, CMD::readOperEnable},
        {"STATus:DEVice:NTRansition", &intarglist.list, CMD::setDevNtr, CMD::readDevNtr},
        {"STATus:OPERation:NTRansition", &intarglist.list, CMD::setOperNtr, CMD::readOperNtr},
        {"STATus:DEVice:PTRansition", &intarglist.list, CMD::setDevPtr, CMD::readDevPtr},
        {"STATus:OPERation:PTRansition", &intarglist.list, CMD::setOperPtr, CMD::readOperPtr},
    };
    addAll(table);
}

void ParseTable::registerSourceCommands(AppDatabase* database) {
    // Every source and trigger command acts on its parameter through the database's handlers.
    struct Entry {
        const char* header;
        Parameter* parameter;
        bool set;
        bool query;
    };
    static const Entry entries[] = {
        {"[:SOURce]:STATe", &sourstate, true, true},
        {"[:SOURce]:GENerate", &sourgenerate, true, false},
        {"[:SOURce]:RUN", &sourrun, true, false},
        {"[:SOURce]:STOP", &sourstop, true, false},
        {"[:SOURce]:PERiodic[:STATe]", &sourperiodicstate, true, true},
        {"[:SOURce]:CLOCk:MODE", &sourclockmode, true, true},
        {"[:SOURce]:CLOCk", &sourclock, true, true},
        {"[:SOURce]:CLOCk:ACTual", &sourclockact, false, true},
        {"[:SOURce]:DPRogramming[:STATe]", &dpmode, true, true},
        {"[:SOURce]:DPRogramming:DATA", &dpdata, true, false},
        {"[:SOURce]:CHANnel<chan>:MODE", &chanmode, true, true},
        {"[:SOURce]:CHANnel<chan>:PERiodic[:STATe]", &chanperiodicstate, true, true},
        {"[:SOURce]:CHANnel<chan>:INVert[:STATe]", &chaninvertoutputstate, true, true},
        {"[:SOURce]:CHANnel<chan>:CLOCk:FREQuency", &chanclockfrequency, true, true},
        {"[:SOURce]:CHANnel<chan>:CLOCk:PHASe", &chanclockphase, true, true},
        {"[:SOURce]:CHANnel<chan>:CLOCk:DUTY", &chanclockduty, true, true},
        {"[:SOURce]:CHANnel<chan>:PULSe:DELay", &chanpulsedelay, true, true},
        {"[:SOURce]:CHANnel<chan>:PULSe:PULSe", &chanpulsepulse, true, true},
        {"[:SOURce]:CHANnel<chan>:PULSe:PAUSe", &chanpulsepause, true, true},
        {"[:SOURce]:CHANnel<chan>:DPULse:DELay", &chandpulsedelay, true, true},
        {"[:SOURce]:CHANnel<chan>:DPULse:PULSe<idx>", &chandpulsepulse, true, true},
        {"[:SOURce]:CHANnel<chan>:DPULse:PAUSe<idx>", &chandpulsepause, true, true},
        {"[:SOURce]:CHANnel<chan>:UART:BITS", &chanuartbits, true, true},
        {"[:SOURce]:CHANnel<chan>:UART:SBITs", &chanuartstopbits, true, true},
        {"[:SOURce]:CHANnel<chan>:UART:BPS", &chanuartbps, true, true},
        {"[:SOURce]:CHANnel<chan>:UART:CRC", &chanuartcrc, true, true},
        {"[:SOURce]:CHANnel<chan>:UART:STRing", &chanuartstring, true, true},
        {"[:SOURce]:CHANnel<chan>:BITStream:TBIT", &chanbitstreamtbit, true, true},
        {"[:SOURce]:CHANnel<chan>:BITStream:STRing", &chanbitstreamstring, true, true},
        {"[:SOURce]:CHANnel<chan>:PTRain:DURations", &chanpulsetraindurations, true, true},
        {"[:SOURce]:CHANnel<chan>:NUMBer:VALue", &channumbervalue, true, true},
        {"[:SOURce]:CHANnel<chan>:NUMBer:BITS", &channumberbits, true, true},
        {"[:SOURce]:CHANnel<chan>:NUMBer:LSBFirst[:STATe]", &channumberlsbfirststate, true, true},
        {"[:SOURce]:CHANnel<chan>:NUMBer:TBIT", &channumbertbit, true, true},
        {"[:SOURce]:CHANnel<chan>:PWM:FREQuency", &chanpwmfrequency, true, true},
        // Only the P is upper case: the short form is "P", and "PHAS" is not accepted.
        {"[:SOURce]:CHANnel<chan>:PWM:Phase", &chanpwmphase, true, true},
        {"TRIGger:SOURce", &triggersource, true, true},
        {"TRIGger:EDGE", &triggeredge, true, true},
        {"TRIGger:ARM", &armtrigger, true, false},
    };
    // Built on the single call; the tree points at these objects for the whole run.
    static std::deque<ArgList> arglists;
    static std::deque<Command> table;
    for (const Entry& entry : entries) {
        const Params* list = &arglists.emplace_back(entry.parameter).list;
        const Command& command =
            table.emplace_back(entry.header, list, entry.set ? database->m_Setfunc : SetFunc(),
                               entry.query ? database->m_Getfunc : GetFunc());
        commands.add(&command);
    }
}

void ParseTable::registerFormatCommands() {
    static const ArgList byteorderarglist(&byteorder);
    static const ArgList dataformatarglist(&dataformat);
    static const Command table[] = {
        {"FORMat:BORDer", &byteorderarglist.list, borderSetFunc, borderGetFunc},
        {"FORMat:DATA", &dataformatarglist.list, formatSetFunc, formatGetFunc},
    };
    addAll(table);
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
