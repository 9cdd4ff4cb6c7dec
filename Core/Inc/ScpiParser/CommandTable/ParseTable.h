// The instrument's remote vocabulary: every parameter object with its limits, default, unit and
// database id, and every SCPI command in registration order. What the parameters drive (signal
// generation, the GUI) is attached by the instrument's start-up (initCommandTable).
#pragma once

#include "Commands.h"
#include "ListParameters.h"
#include "ScalarParameters.h"
#include "Units.h"

class ScpiParser;

class AppDatabase;

class ParseTable {
public:
    // Registers the commands and the parameters; returns the command registry.
    static Commands& init(AppDatabase* database);
    static void initDatabase(AppDatabase* database);

    // The FORMat commands act on the parser of the channel being served; the main loop points
    // these at it before each command line.
    static void setFormatSetfunc(SetFunc func) { m_FormatSetfunc = std::move(func); }
    static void setFormatBorderSetfunc(SetFunc func) { m_FormatBorderSetfunc = std::move(func); }
    static void setFormatGetfunc(GetFunc func) { m_FormatGetfunc = std::move(func); }
    static void setFormatBorderGetfunc(GetFunc func) { m_FormatBorderGetfunc = std::move(func); }
    // All four at once, to the value functions of parser.
    static void bindFormat(ScpiParser& parser);

    static Error::Info formatSetFunc(const Parameter::Params* params, Parameter::Index index,
                                     Parameter::Args args);
    static Error::Info formatGetFunc(const Parameter::Params* params, Parameter::Index index,
                                     Parameter::Args args, std::any& out);
    static Error::Info borderSetFunc(const Parameter::Params* params, Parameter::Index index,
                                     Parameter::Args args);
    static Error::Info borderGetFunc(const Parameter::Params* params, Parameter::Index index,
                                     Parameter::Args args, std::any& out);

    static Commands commands;

    static constexpr unsigned long kChannels = 8;
    static constexpr unsigned long kPulses = 2;

    // List capacities, chosen so that every list at its capacity, a generation pass and a save
    // or recall of the settings fit the heap together (bench/memory measures it). Durations of
    // all eight pulse trains together (a channel may hold them all; their text in the saved
    // settings stays within Blob::textCapacity); direct-programming data of one write: the
    // start index and 100 pairs (a pattern of up to 3999 entries is written in appends).
    static constexpr size_t kPulsetrainCapacity = 128;
    static constexpr size_t kDpDataCapacity = 1 + 2 * 100;

    // Highest sample clock, from the last record of the PLL search, and the highest channel
    // clock frequency (four ticks per period).
    static const double clockMax;
    static const double freqMax;

    static const UnitDescriptor udHz;
    static const UnitDescriptor udSec;
    static const UnitDescriptor udMinHours;
    static const UnitDescriptor udAngle;
    static const UnitDescriptor udDuty;

    // Generic parameters of commands whose handlers read the arguments themselves.
    static IntParameter intpara;
    static IntParameter optionalintpara;
    static StringParameter stringpara;
    static MnemonicParameter onoff;
    static ByteListParameter bytelistpara;

    static MnemonicParameter infodebuglevel;
    static MnemonicParameter byteorder;
    static MnemonicParameter dataformat;
    static EventParameter save, recall, preset, bustrigger, usertrigger, armtrigger;
    static EventParameter systbootloaderevent;
    static DoubleParameter screensavertime;
    static MnemonicParameter screensaverstate;
    static MnemonicParameter screensavertimeunit;
    static MnemonicParameter selectchannel;
    static StringParameter message, waveforminfo, usbresource;
    static MnemonicParameter dpmode;
    static IntListParameter dpdata;
    static EventParameter sourgenerate, sourrun, sourstop;
    static MnemonicParameter sourperiodicstate;
    static MnemonicParameter sourstate;
    static MnemonicParameter triggersource;
    static MnemonicParameter triggeredge;
    static MnemonicParameter sourclockmode;
    static DoubleParameter sourclock, sourclockact;
    static MnemonicParameter sourclockunit, sourclockactunit;

    static MnemonicParameter chanmode;
    static MnemonicParameter chanperiodicstate;
    static MnemonicParameter chaninvertoutputstate;
    static DoubleParameter chanclockfrequency, chanclockphase, chanclockduty;
    static DoubleParameter chanpulsedelay, chanpulsepulse, chanpulsepause;
    static DoubleParameter chandpulsedelay, chandpulsepulse, chandpulsepause;
    static MnemonicParameter chanuartbits, chanuartstopbits, chanuartbps, chanuartcrc;
    static StringParameter chanuartstring;
    static DoubleParameter chanbitstreamtbit;
    static StringParameter chanbitstreamstring;
    static DoubleListParameter chanpulsetraindurations;
    static DoubleParameter chanpulsetraindurationedit;
    static IntParameter channumbervalue, channumberbits;
    static MnemonicParameter channumberlsbfirststate;
    static DoubleParameter channumbertbit;
    static DoubleParameter chanpwmfrequency, chanpwmphase;

    // Display units, one instance shared by all channels.
    static MnemonicParameter chanclockfrequnit, chanclockphaseunit, chanclockdutyunit;
    static MnemonicParameter chanpulsedelayunit, chanpulsepulseunit, chanpulsepauseunit;
    static MnemonicParameter chandpulsedelayunit, chandpulsepulseunit, chandpulsepauseunit;
    static MnemonicParameter chanbitstreamtbitunit, chanpulsetraindurationsunit;
    static MnemonicParameter chanpulsetraindurationeditunit, channumbertbitunit;
    static MnemonicParameter chanpwmfrequnit, chanpwmphaseunit;

private:
    static void registerCommonCommands(AppDatabase* database);
    static void registerSystemCommands(AppDatabase* database);
    static void registerStatusCommands();
    static void registerSourceCommands(AppDatabase* database);
    static void registerFormatCommands();

    static SetFunc m_FormatSetfunc;
    static SetFunc m_FormatBorderSetfunc;
    static GetFunc m_FormatGetfunc;
    static GetFunc m_FormatBorderGetfunc;
};
