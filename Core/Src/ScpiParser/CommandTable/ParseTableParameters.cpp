// The parameter objects of the command table and their registration in the database.
#include "ParseTable.h"

#include "AppDatabase.h"
#include "PllTable.h"
#include "ScpiParser.h"

namespace {

const Parameter::Index single{1};
const Parameter::Index perChannel{ParseTable::kChannels};
const Parameter::Index perPulse{ParseTable::kChannels, ParseTable::kPulses};

// Strings accept either quote and answer with the double quote.
constexpr const char* kQuotes = "\"'";

DoubleParameter seconds(const Parameter::Index& dims, double min, double def) {
    return DoubleParameter(dims, min, 10, def, 1e-9, &ParseTable::udSec, "us");
}

DoubleParameter degrees() {
    return DoubleParameter(perChannel, -360, 360, 0, 0.1, &ParseTable::udAngle, "DEG");
}

DoubleParameter sampleClock() {
    return DoubleParameter(single, 50e6, ParseTable::clockMax, 200e6, 1000, &ParseTable::udHz,
                           "MHz");
}

MnemonicParameter unit(const Mnemonic& table, const char* def) {
    return MnemonicParameter(single, &table, def);
}

StringParameter text(const Parameter::Index& dims, const char* def) {
    return StringParameter(dims, kQuotes, '"', nullptr, def);
}

} // namespace

// In definition order: the limits and unit descriptors come before the parameters using them.
const double ParseTable::clockMax = plltable[plltablesize - 1].frequency() * 10000.0;
const double ParseTable::freqMax = ParseTable::clockMax / 4;

const UnitDescriptor ParseTable::udHz = Units::hertz();
const UnitDescriptor ParseTable::udSec = Units::seconds();
const UnitDescriptor ParseTable::udMinHours = Units::hours();
const UnitDescriptor ParseTable::udAngle = Units::degrees();
const UnitDescriptor ParseTable::udDuty = Units::percent();

IntParameter ParseTable::intpara{single, 0, 0, 0};
IntParameter ParseTable::optionalintpara{single, 0, 0, 0};
StringParameter ParseTable::stringpara = text(single, "");
MnemonicParameter ParseTable::onoff{single, &MN::OnOff, "OFF"};
ByteListParameter ParseTable::bytelistpara{single, 0, 0, {}};

MnemonicParameter ParseTable::infodebuglevel{single, &MN::InfoDebugLevel, "ERR"};
MnemonicParameter ParseTable::byteorder{single, &MN::ByteOrder, "NORMal"};
MnemonicParameter ParseTable::dataformat{single, &MN::DataFormat, "ASCii"};
EventParameter ParseTable::save{single}, ParseTable::recall{single}, ParseTable::preset{single},
    ParseTable::bustrigger{single}, ParseTable::usertrigger{single}, ParseTable::armtrigger{single},
    ParseTable::systbootloaderevent{single};
DoubleParameter ParseTable::screensavertime{single, 0.1, 10, 1, 0.1, &udMinHours, "H"};
MnemonicParameter ParseTable::screensaverstate{single, &MN::OnOff, "ON"};
MnemonicParameter ParseTable::screensavertimeunit = unit(MN::TimeUnitMinHours, "H");
MnemonicParameter ParseTable::selectchannel{single, &MN::EditChannel, "CH1"};
StringParameter ParseTable::message = text(single, ""), ParseTable::waveforminfo = text(single, ""),
                ParseTable::usbresource = text(single, "");
MnemonicParameter ParseTable::dpmode{single, &MN::OnOff, "OFF"};
IntListParameter ParseTable::dpdata{single, 0, 10000, {0}};
EventParameter ParseTable::sourgenerate{single}, ParseTable::sourrun{single},
    ParseTable::sourstop{single};
MnemonicParameter ParseTable::sourperiodicstate{single, &MN::OnOff, "ON"};
MnemonicParameter ParseTable::sourstate{single, &MN::OnOff, "OFF"};
MnemonicParameter ParseTable::triggersource{single, &MN::TriggerSource, "AUTO"};
MnemonicParameter ParseTable::triggeredge{single, &MN::TriggerEdge, "RISing"};
MnemonicParameter ParseTable::sourclockmode{single, &MN::ClockMode, "AUTO"};
DoubleParameter ParseTable::sourclock = sampleClock(), ParseTable::sourclockact = sampleClock();
MnemonicParameter ParseTable::sourclockunit = unit(MN::FreqUnit, "MHz"),
                  ParseTable::sourclockactunit = unit(MN::FreqUnit, "MHz");

MnemonicParameter ParseTable::chanmode{perChannel, &MN::ChanMode, "OFF"};
MnemonicParameter ParseTable::chanperiodicstate{perChannel, &MN::OnOff, "ON"};
MnemonicParameter ParseTable::chaninvertoutputstate{perChannel, &MN::OnOff, "OFF"};
DoubleParameter ParseTable::chanclockfrequency{perChannel, 0.1, freqMax, 10e3, 1, &udHz, "kHz"};
DoubleParameter ParseTable::chanclockphase = degrees();
DoubleParameter ParseTable::chanclockduty{perChannel, 0, 100, 50, 0.1, &udDuty, "PCT"};
DoubleParameter ParseTable::chanpulsedelay = seconds(perChannel, 0, 0);
DoubleParameter ParseTable::chanpulsepulse = seconds(perChannel, 3 / clockMax, 0.5e-3);
DoubleParameter ParseTable::chanpulsepause = seconds(perChannel, 3 / clockMax, 0.5e-3);
DoubleParameter ParseTable::chandpulsedelay = seconds(perChannel, 0, 0);
DoubleParameter ParseTable::chandpulsepulse = seconds(perPulse, 3 / clockMax, 0.5e-3);
DoubleParameter ParseTable::chandpulsepause = seconds(perPulse, 3 / clockMax, 0.5e-3);
MnemonicParameter ParseTable::chanuartbits{perChannel, &MN::UartDataBits, "DBIT8"};
MnemonicParameter ParseTable::chanuartstopbits{perChannel, &MN::UartStopBits, "SBIT1"};
MnemonicParameter ParseTable::chanuartbps{perChannel, &MN::UartBaudrate, "BR115K2"};
MnemonicParameter ParseTable::chanuartcrc{perChannel, &MN::Parity, "NONE"};
StringParameter ParseTable::chanuartstring = text(perChannel, "GG");
DoubleParameter ParseTable::chanbitstreamtbit = seconds(perChannel, 2 / clockMax, 100e-6);
StringParameter ParseTable::chanbitstreamstring = text(perChannel, "10110");
DoubleListParameter ParseTable::chanpulsetraindurations{perChannel,   2 / clockMax, 10,
                                                        {1e-3, 1e-3}, 1e-9,         &udSec};
DoubleParameter ParseTable::chanpulsetraindurationedit = seconds(single, 2 / clockMax, 100e-6);
IntParameter ParseTable::channumbervalue{perChannel, -2147483647L - 1, 2147483647L, 71};
IntParameter ParseTable::channumberbits{perChannel, 1, 32, 8};
MnemonicParameter ParseTable::channumberlsbfirststate{perChannel, &MN::OnOff, "ON"};
DoubleParameter ParseTable::channumbertbit = seconds(perChannel, 2 / clockMax, 100e-6);
DoubleParameter ParseTable::chanpwmfrequency{perChannel, 1, 20000, 20000, 1, &udHz, "kHz"};
DoubleParameter ParseTable::chanpwmphase = degrees();

MnemonicParameter ParseTable::chanclockfrequnit = unit(MN::FreqUnit, "kHz");
MnemonicParameter ParseTable::chanclockphaseunit = unit(MN::PhaseUnit, "DEG");
MnemonicParameter ParseTable::chanclockdutyunit = unit(MN::DutyUnit, "PCT");
MnemonicParameter ParseTable::chanpulsedelayunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chanpulsepulseunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chanpulsepauseunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chandpulsedelayunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chandpulsepulseunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chandpulsepauseunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chanbitstreamtbitunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chanpulsetraindurationsunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chanpulsetraindurationeditunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::channumbertbitunit = unit(MN::TimeUnitSeconds, "us");
MnemonicParameter ParseTable::chanpwmfrequnit = unit(MN::FreqUnit, "kHz");
MnemonicParameter ParseTable::chanpwmphaseunit = unit(MN::PhaseUnit, "DEG");

namespace {

struct Registration {
    Parameter* parameter;
    uint32_t id;
    bool persistent;
    bool resettable;
};

using PT = ParseTable;

// Value parameters and their display units take consecutive ids.
const Registration kRegistrations[] = {
    {&PT::infodebuglevel, 3, true, false},
    {&PT::usbresource, 6, false, false},
    {&PT::screensaverstate, 7, true, false},
    {&PT::screensavertime, 8, true, false},
    {&PT::screensavertimeunit, 9, true, true},
    {&PT::sourstate, 10, false, true},
    {&PT::sourgenerate, 11, false, false},
    {&PT::sourstop, 12, false, false},
    {&PT::sourrun, 13, false, false},
    {&PT::sourperiodicstate, 14, true, true},
    {&PT::sourclock, 15, true, true},
    {&PT::sourclockunit, 16, true, true},
    {&PT::sourclockact, 17, false, false},
    {&PT::sourclockmode, 19, true, true},
    {&PT::triggersource, 20, true, true},
    {&PT::triggeredge, 21, true, true},
    {&PT::waveforminfo, 22, false, false},
    {&PT::chanmode, 23, true, true},
    {&PT::chanperiodicstate, 24, true, true},
    {&PT::chaninvertoutputstate, 25, true, true},
    {&PT::chanclockfrequency, 26, true, true},
    {&PT::chanclockfrequnit, 27, true, true},
    {&PT::chanclockphase, 28, true, true},
    {&PT::chanclockphaseunit, 29, true, true},
    {&PT::chanclockduty, 30, true, true},
    {&PT::chanclockdutyunit, 31, true, true},
    {&PT::chanpulsedelay, 32, true, true},
    {&PT::chanpulsedelayunit, 33, true, true},
    {&PT::chanpulsepulse, 34, true, true},
    {&PT::chanpulsepulseunit, 35, true, true},
    {&PT::chanpulsepause, 36, true, true},
    {&PT::chanpulsepauseunit, 37, true, true},
    {&PT::chandpulsedelay, 38, true, true},
    {&PT::chandpulsedelayunit, 39, true, true},
    {&PT::chandpulsepulse, 40, true, true},
    {&PT::chandpulsepulseunit, 41, true, true},
    {&PT::chandpulsepause, 42, true, true},
    {&PT::chandpulsepauseunit, 43, true, true},
    {&PT::chanuartbits, 44, true, true},
    {&PT::chanuartstopbits, 45, true, true},
    {&PT::chanuartbps, 46, true, true},
    {&PT::chanuartcrc, 47, true, true},
    {&PT::chanuartstring, 48, true, true},
    {&PT::chanbitstreamtbit, 49, true, true},
    {&PT::chanbitstreamtbitunit, 50, true, true},
    {&PT::chanbitstreamstring, 51, true, true},
    {&PT::chanpulsetraindurations, 52, true, true},
    {&PT::chanpulsetraindurationsunit, 53, true, true},
    {&PT::chanpulsetraindurationedit, 54, false, false},
    {&PT::chanpulsetraindurationeditunit, 55, false, false},
    {&PT::channumbervalue, 56, true, true},
    {&PT::channumberbits, 57, true, true},
    {&PT::channumberlsbfirststate, 58, true, true},
    {&PT::channumbertbit, 59, true, true},
    {&PT::channumbertbitunit, 60, true, true},
    {&PT::chanpwmfrequency, 61, true, true},
    {&PT::chanpwmfrequnit, 62, true, true},
    {&PT::chanpwmphase, 63, true, true},
    {&PT::chanpwmphaseunit, 64, true, true},
    {&PT::selectchannel, 65, false, false},
    {&PT::save, 66, false, false},
    {&PT::recall, 67, false, false},
    {&PT::preset, 68, false, false},
    {&PT::bustrigger, 69, false, false},
    {&PT::usertrigger, 70, false, false},
    {&PT::armtrigger, 71, false, false},
    {&PT::message, 72, false, false},
    {&PT::dpmode, 73, false, true},
    {&PT::dpdata, 74, false, false},
    {&PT::systbootloaderevent, 76, false, false},
};

} // namespace

void ParseTable::initDatabase(AppDatabase* database) {
    // The parser tells the FORMat parameters apart by id; they hold no value of their own.
    byteorder.setId(ScpiParser::byteOrderId);
    dataformat.setId(ScpiParser::dataFormatId);
    for (const Registration& r : kRegistrations) {
        database->add(r.parameter, r.id, r.persistent, r.resettable);
    }
}
