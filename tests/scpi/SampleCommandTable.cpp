#include "SampleCommandTable.h"

#include "CommonCommands.h"
#include "ScpiLine.h"
#include "Units.h"

namespace {

constexpr double clockMax = 260e6;
constexpr double freqMax = clockMax / 4;
const Parameter::Index perChannel{SampleCommandTable::channels};
const Parameter::Index perPulse{SampleCommandTable::channels, 2};

using Params = Parameter::Params;
using Index = Parameter::Index;
using Args = Parameter::Args;

// The generic handlers: the command's last parameter does the work.
Error::Info dbSet(const Params* params, const Index& index, const Args& args) {
    return params->back()->setValueParser(params, index, args);
}

Error::Info dbGet(const Params* params, const Index& index, const Args& args, std::any& out) {
    return params->back()->getValueParser(params, index, args, out);
}

Error::Info noAction(const Params*, const Index&, const Args&) { return Error::Info(); }

// All arguments are in seconds; "us" is only the output unit. The upper limit is 10 s and the
// resolution 1 ns, and the lower limit is rounded up to that resolution, so 11.54 ns becomes 12
// ns.
DoubleParameter seconds(const Index& dims, double min, double def) {
    return DoubleParameter(dims, min, 10, def, 1e-9, &Units::seconds(), "us");
}

DoubleParameter degrees() {
    return DoubleParameter(perChannel, -360, 360, 0, 0.1, &Units::degrees(), "DEG");
}

} // namespace

SampleCommandTable::SampleCommandTable()
    : sourclock({1}, 50e6, clockMax, 200e6, 1000, &Units::hertz(), "MHz"),
      sourclockact({1}, 50e6, clockMax, 200e6, 1000, &Units::hertz(), "MHz"),
      chanclockfrequency(perChannel, 0.1, freqMax, 10e3, 1, &Units::hertz(), "kHz"),
      chanclockphase(degrees()),
      chanclockduty(perChannel, 0, 100, 50, 0.1, &Units::percent(), "PCT"),
      chanpulsedelay(seconds(perChannel, 0, 0)),
      chanpulsepulse(seconds(perChannel, 3 / clockMax, 0.5e-3)),
      chanpulsepause(seconds(perChannel, 3 / clockMax, 0.5e-3)),
      chandpulsedelay(seconds(perChannel, 0, 0)),
      chandpulsepulse(seconds(perPulse, 3 / clockMax, 0.5e-3)),
      chandpulsepause(seconds(perPulse, 3 / clockMax, 0.5e-3)),
      chanbitstreamtbit(seconds(perChannel, 2 / clockMax, 100e-6)),
      chanpulsetraindurations(perChannel, 2 / clockMax, 10, {1e-3, 1e-3}, 1e-9, &Units::seconds()),
      channumbertbit(seconds(perChannel, 2 / clockMax, 100e-6)),
      chanpwmfrequency(perChannel, 1, 20000, 20000, 1, &Units::hertz(), "kHz"),
      chanpwmphase(degrees()) {
    registerIds();
    optionalintpara.setOptional(true);
    m_commands.reserve(80);

    add("*CLS", &m_emptyList, CMD::clearStatus, nullptr);
    add("*ESE", args(&intpara), CMD::setEse, CMD::readEse);
    add("*ESR", args(&intpara), nullptr, CMD::readEsr);
    add("*IDN", args(&stringpara), nullptr, CMD::getIdn);
    add("*OPC", args(&optionalintpara), CMD::setOpc, CMD::readOpc);
    addDb("*SAV", &save, true, false);
    add("*STB", args(&intpara), nullptr, CMD::readStb);
    add("*SRE", args(&intpara), CMD::setSre, CMD::readSre);
    addDb("*RCL", &recall, true, false);
    addDb("*RST", &preset, true, false);
    addDb("*TRG", &bustrigger, true, false);
    add("&GTL", &m_emptyList, CMD::gotoLocal, nullptr);

    addDb("SYSTem:COMMunicate:USB:RESource", &usbresource, false, true);
    add("SYSTem:FPReset", &m_emptyList, noAction, nullptr);
    add("SYSTem:ERRor:COUNt", args(&intpara), nullptr, CMD::systErrCount);
    add("SYSTem:ERRor:ALL", args(&stringpara), nullptr, CMD::systErrAll);
    add("SYSTem:ERRor[:NEXT]", args(&stringpara), nullptr, CMD::systErrNext);
    add("SYSTem:HELP:HEADers", args(&bytelistpara), nullptr, m_commands.m_helpGetfunc);
    addDb("SYSTem:INFO:DEBUG:LEVel", &infodebuglevel, true, true);
    add("SYSTem:RESTart", &m_emptyList, noAction, nullptr);
    addDb("SYSTem:SCReen:SAVer:STATe", &onoff, true, true);
    addDb("SYSTem:SCReen:SAVer:TIME", &intpara, true, true);

    add("STATus:PRESet", args(&intpara), CMD::statusPreset, nullptr);
    add("STATus:DEVice:CONDition", args(&intpara), nullptr, CMD::readDevCond);
    add("STATus:OPERation:CONDition", args(&intpara), nullptr, CMD::readOperCond);
    add("STATus:DEVice:EVEnt", args(&intpara), nullptr, CMD::readDevEvent);
    add("STATus:OPERation:EVEnt", args(&intpara), nullptr, CMD::readOperEvent);
    add("STATus:DEVice:ENAB", args(&intpara), CMD::setDevEnable, CMD::readDevEnable);
    add("STATus:OPERation:ENAB", args(&intpara), CMD::setOperEnable, CMD::readOperEnable);
    add("STATus:DEVice:NTRansition", args(&intpara), CMD::setDevNtr, CMD::readDevNtr);
    add("STATus:OPERation:NTRansition", args(&intpara), CMD::setOperNtr, CMD::readOperNtr);
    add("STATus:DEVice:PTRansition", args(&intpara), CMD::setDevPtr, CMD::readDevPtr);
    add("STATus:OPERation:PTRansition", args(&intpara), CMD::setOperPtr, CMD::readOperPtr);

    addDb("[:SOURce]:STATe", &sourstate, true, true);
    addDb("[:SOURce]:GENerate", &sourgenerate, true, false);
    addDb("[:SOURce]:RUN", &sourrun, true, false);
    addDb("[:SOURce]:STOP", &sourstop, true, false);
    addDb("[:SOURce]:PERiodic[:STATe]", &sourperiodicstate, true, true);
    addDb("[:SOURce]:CLOCk:MODE", &sourclockmode, true, true);
    addDb("[:SOURce]:CLOCk", &sourclock, true, true);
    addDb("[:SOURce]:CLOCk:ACTual", &sourclockact, false, true);
    addDb("[:SOURce]:DPRogramming[:STATe]", &dpmode, true, true);
    addDb("[:SOURce]:DPRogramming:DATA", &dpdata, true, false);
    addDb("[:SOURce]:CHANnel<chan>:MODE", &chanmode, true, true);
    addDb("[:SOURce]:CHANnel<chan>:PERiodic[:STATe]", &chanperiodicstate, true, true);
    addDb("[:SOURce]:CHANnel<chan>:INVert[:STATe]", &chaninvertoutputstate, true, true);
    addDb("[:SOURce]:CHANnel<chan>:CLOCk:FREQuency", &chanclockfrequency, true, true);
    addDb("[:SOURce]:CHANnel<chan>:CLOCk:PHASe", &chanclockphase, true, true);
    addDb("[:SOURce]:CHANnel<chan>:CLOCk:DUTY", &chanclockduty, true, true);
    addDb("[:SOURce]:CHANnel<chan>:PULSe:DELay", &chanpulsedelay, true, true);
    addDb("[:SOURce]:CHANnel<chan>:PULSe:PULSe", &chanpulsepulse, true, true);
    addDb("[:SOURce]:CHANnel<chan>:PULSe:PAUSe", &chanpulsepause, true, true);
    addDb("[:SOURce]:CHANnel<chan>:DPULse:DELay", &chandpulsedelay, true, true);
    addDb("[:SOURce]:CHANnel<chan>:DPULse:PULSe<idx>", &chandpulsepulse, true, true);
    addDb("[:SOURce]:CHANnel<chan>:DPULse:PAUSe<idx>", &chandpulsepause, true, true);
    addDb("[:SOURce]:CHANnel<chan>:UART:BITS", &chanuartbits, true, true);
    addDb("[:SOURce]:CHANnel<chan>:UART:SBITs", &chanuartstopbits, true, true);
    addDb("[:SOURce]:CHANnel<chan>:UART:BPS", &chanuartbps, true, true);
    addDb("[:SOURce]:CHANnel<chan>:UART:CRC", &chanuartcrc, true, true);
    addDb("[:SOURce]:CHANnel<chan>:UART:STRing", &chanuartstring, true, true);
    addDb("[:SOURce]:CHANnel<chan>:BITStream:TBIT", &chanbitstreamtbit, true, true);
    addDb("[:SOURce]:CHANnel<chan>:BITStream:STRing", &chanbitstreamstring, true, true);
    addDb("[:SOURce]:CHANnel<chan>:PTRain:DURations", &chanpulsetraindurations, true, true);
    addDb("[:SOURce]:CHANnel<chan>:NUMBer:VALue", &channumbervalue, true, true);
    addDb("[:SOURce]:CHANnel<chan>:NUMBer:BITS", &channumberbits, true, true);
    addDb("[:SOURce]:CHANnel<chan>:NUMBer:LSBFirst[:STATe]", &channumberlsbfirststate, true, true);
    addDb("[:SOURce]:CHANnel<chan>:NUMBer:TBIT", &channumbertbit, true, true);
    addDb("[:SOURce]:CHANnel<chan>:PWM:FREQuency", &chanpwmfrequency, true, true);
    addDb("[:SOURce]:CHANnel<chan>:PWM:Phase", &chanpwmphase, true, true);
    addDb("TRIGger:SOURce", &triggersource, true, true);
    addDb("TRIGger:EDGE", &triggeredge, true, true);
    addDb("TRIGger:ARM", &armtrigger, true, false);

    const auto formatSet = [this](const Params* p, const Index& i, const Args& a) {
        return m_formatParser != nullptr ? m_formatParser->setValueParser(p, i, a) : Error::Info();
    };
    const auto formatGet = [this](const Params* p, const Index& i, const Args& a, std::any& out) {
        return m_formatParser != nullptr ? m_formatParser->getValueParser(p, i, a, out)
                                         : Error::Info();
    };
    add("FORMat:BORDer", args(&byteorder), formatSet, formatGet);
    add("FORMat:DATA", args(&dataformat), formatSet, formatGet);
}

// Each id must be used once, since parameters with the same id would share a registry. A new
// parameter needs a free number here.
void SampleCommandTable::registerIds() {
    const std::pair<Parameter*, long> ids[] = {
        {&byteorder, 0},
        {&dataformat, 1},
        {&infodebuglevel, 3},
        {&usbresource, 6},
        {&sourstate, 10},
        {&sourgenerate, 11},
        {&sourstop, 12},
        {&sourrun, 13},
        {&sourperiodicstate, 14},
        {&sourclock, 15},
        {&sourclockact, 17},
        {&sourclockmode, 19},
        {&triggersource, 20},
        {&triggeredge, 21},
        {&chanmode, 23},
        {&chanperiodicstate, 24},
        {&chaninvertoutputstate, 25},
        {&chanclockfrequency, 26},
        {&chanclockphase, 28},
        {&chanclockduty, 30},
        {&chanpulsedelay, 32},
        {&chanpulsepulse, 34},
        {&chanpulsepause, 36},
        {&chandpulsedelay, 38},
        {&chandpulsepulse, 40},
        {&chandpulsepause, 42},
        {&chanuartbits, 44},
        {&chanuartstopbits, 45},
        {&chanuartbps, 46},
        {&chanuartcrc, 47},
        {&chanuartstring, 48},
        {&chanbitstreamtbit, 49},
        {&chanbitstreamstring, 51},
        {&chanpulsetraindurations, 52},
        {&channumbervalue, 56},
        {&channumberbits, 57},
        {&channumberlsbfirststate, 58},
        {&channumbertbit, 59},
        {&chanpwmfrequency, 61},
        {&chanpwmphase, 63},
        {&save, 66},
        {&recall, 67},
        {&preset, 68},
        {&bustrigger, 69},
        {&armtrigger, 71},
        {&dpmode, 73},
        {&dpdata, 74},
        // The generic parameters are not registered by the instrument; here they get ids of
        // their own so that their registries stay apart.
        {&intpara, 100},
        {&optionalintpara, 101},
        {&stringpara, 102},
        {&onoff, 103},
        {&bytelistpara, 104},
    };
    for (const auto& [parameter, id] : ids) {
        parameter->setId(id);
    }
}

// Makes a new list on each call, even for a parameter already used. Growing a deque at its end
// leaves existing elements in place, so the address returned stays valid for as long as the table
// lives.
const ConstPointerVector<Parameter* const>* SampleCommandTable::args(Parameter* parameter) {
    return &m_argLists.emplace_back(parameter).list;
}

// m_commands receives only the address, so the Command has to stay in m_table, a deque for the
// same reason as m_argLists.
void SampleCommandTable::add(const char* name, const ConstPointerVector<Parameter* const>* params,
                             SetFunc set, GetFunc get) {
    m_commands.add(&m_table.emplace_back(name, params, std::move(set), std::move(get)));
}

// The explicit SetFunc and GetFunc give both branches of the conditional a common type; a false
// flag then yields an empty handler.
void SampleCommandTable::addDb(const char* name, Parameter* parameter, bool set, bool get) {
    add(name, args(parameter), set ? SetFunc(dbSet) : nullptr, get ? GetFunc(dbGet) : nullptr);
}

void SampleCommandTable::bindFormat(ScpiParser& parser) { m_formatParser = &parser; }

// Binding on every call lets a test alternate between parsers on one table, with each FORMat
// command reaching the parser that runs the line.
std::string SampleCommandTable::run(ScpiParser& parser, const std::string& text) {
    bindFormat(parser);
    return parseLine(parser, m_commands, text);
}
