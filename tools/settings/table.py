"""The instrument's settings and commands, each declared once.

Every parameter of the command table is an entry of SETTINGS, in the order of the command table
(which is the order of the SYSTem:HELP:HEADers? listing): its class and values, its database id
and attributes, the SCPI command that reaches it, what it drives (a setter of the signal
generator, an observer, an update or retrieve function) and the screen row that shows it.
COMMANDS_WITHOUT_SETTING are the commands whose handlers read their arguments themselves; each
names the entry of SETTINGS it follows in the listing.

generate.py turns this table into the command table's parameters, ids and commands, the
bindings of the composition root and the rows of the settings screens. After a change here:

    python3 tools/settings/generate.py          (writes the generated files)

and a test fails while the generated files and this table differ.
"""
from model import (Command, DoubleList, Double, Event, Int, IntList, ByteList, Mnemonic, Page,
                   Row, String, ONE, CHANNELS, PULSES)

# Limits derived from the hardware, as C++ expressions, defined before the parameters that use
# them: (name, expression, what it is).
CLOCK_MAX = "clockMax"
FREQ_MAX = "freqMax"
LIMITS = [
    (CLOCK_MAX, "plltable[plltablesize - 1].frequency() * 10000.0",
     "Highest sample clock, from the last record of the PLL search"),
    (FREQ_MAX, "clockMax / 4", "Highest channel clock frequency: four ticks per period"),
]

# The unit descriptors of the real parameters: (name, C++ expression).
UNIT_DESCRIPTORS = [
    ("udHz", "Units::hertz()"),
    ("udSec", "Units::seconds()"),
    ("udMinHours", "Units::hours()"),
    ("udAngle", "Units::degrees()"),
    ("udDuty", "Units::percent()"),
]

# The settings screens: title (after "Channel n" on the channel screens), the id of the first
# widget, and the columns of the value widgets (x1 to the number fields' x2; other widgets run
# to the right edge).
PAGES = [
    Page("Clock", "Clock", first_widget=90, x1=294, number_x2=414),
    Page("ChannelClock", " Clock", first_widget=105, x1=246, number_x2=414),
    Page("ChannelPulse", " Pulse", first_widget=111, x1=212, number_x2=436),
    Page("ChannelDPulse", " DPulse1", first_widget=117, x1=228, number_x2=436),
    Page("ChannelDPulse2", " DPulse2", first_widget=123, x1=228, number_x2=436),
    Page("ChannelUart", " Uart", first_widget=127, x1=254, number_x2=480),
    Page("ChannelUart2", " Uart", first_widget=129, x1=326, number_x2=480),
    Page("ChannelBitstream", " Bitstream", first_widget=132, x1=244, number_x2=436),
    Page("ChannelNumber", " Number", first_widget=135, x1=228, number_x2=436),
    Page("ChannelPulseTrain", " Pulse Train", first_widget=140, x1=326, number_x2=480),
    Page("ChannelPWM", " PWM", first_widget=141, x1=246, number_x2=414),
]


def seconds(name, dims, minimum, default, **kw):
    return Double(name, dims, minimum, "10", default, "1e-9", "udSec", "us", **kw)


def degrees(name, **kw):
    return Double(name, CHANNELS, "-360", "360", "0", "0.1", "udAngle", "DEG", **kw)


def sample_clock(name, **kw):
    return Double(name, ONE, "50e6", CLOCK_MAX, "200e6", "1000", "udHz", "MHz", **kw)


def unit(name, table, default, **kw):
    return Mnemonic(name, ONE, table, default, **kw)


def text(name, dims, default, **kw):
    return String(name, dims, default, **kw)


SG = "SignalGeneration::"

SETTINGS = [
    # Generic parameters of the commands whose handlers read their arguments themselves.
    Int("intpara", ONE, "0", "0", "0"),
    Int("optionalintpara", ONE, "0", "0", "0", optional=True),
    text("stringpara", ONE, ""),
    Mnemonic("onoff", ONE, "MN::OnOff", "OFF"),
    ByteList("bytelistpara", ONE, "0", "0"),

    # Common commands.
    Event("save", id=66, scpi="*SAV", query=False, update=("UPD::updateSave", "database")),
    Event("recall", id=67, scpi="*RCL", query=False, update=("UPD::updateRecall", "database")),
    Event("preset", id=68, scpi="*RST", query=False, update=("UPD::updatePreset", "database")),
    Event("bustrigger", id=69, scpi="*TRG", query=False, update=("UPD::updateBusTrigger", None)),

    # System commands.
    text("usbresource", ONE, "", id=6, scpi="SYSTem:COMMunicate:USB:RESource", set=False,
         retrieve=("UPD::retrieveUsbResourceString", None)),
    Mnemonic("infodebuglevel", ONE, "MN::InfoDebugLevel", "ERR", id=3, persistent=True,
             resettable=False, scpi="SYSTem:INFO:DEBUG:LEVel", observer="database"),
    # The screen-saver commands reach the screen saver's own parameters: the state, and the
    # time in hours (minutes with the MIN suffix).
    Mnemonic("screensaverstate", ONE, "MN::OnOff", "ON", id=7, persistent=True,
             resettable=False, scpi="SYSTem:SCReen:SAVer:STATe",
             observer="ScreensaverStateObserver"),
    Double("screensavertime", ONE, "0.1", "10", "1", "0.1", "udMinHours", "H", id=8,
           persistent=True, resettable=False, scpi="SYSTem:SCReen:SAVer:TIME",
           observer="ScreensaverTimeObserver"),
    unit("screensavertimeunit", "MN::TimeUnitMinHours", "H", id=9, persistent=True),
    Event("systbootloaderevent", id=76, observer="SystBootloaderEventObserver"),

    # Source and trigger commands.
    Mnemonic("sourstate", ONE, "MN::OnOff", "OFF", id=10, resettable=True,
             scpi="[:SOURce]:STATe", update=("UPD::updateSourState", None),
             retrieve=("UPD::retrieveSourState", None)),
    Event("sourgenerate", id=11, scpi="[:SOURce]:GENerate", query=False,
          update=("UPD::updateSourGenerate", None)),
    Event("sourrun", id=13, scpi="[:SOURce]:RUN", query=False,
          update=("UPD::updateSourRun", None)),
    Event("sourstop", id=12, scpi="[:SOURce]:STOP", query=False,
          update=("UPD::updateSourStop", None)),
    Mnemonic("sourperiodicstate", ONE, "MN::OnOff", "ON", id=14, persistent=True,
             scpi="[:SOURce]:PERiodic[:STATe]", generator=(SG + "setPeriodic", "bool")),
    Mnemonic("sourclockmode", ONE, "MN::ClockMode", "AUTO", id=19, persistent=True,
             scpi="[:SOURce]:CLOCk:MODE",
             generator=(SG + "setClockMode", "SignalGeneration::tClockMode"),
             row=Row("Clock", 0, "Mode", "Clock Mode")),
    sample_clock("sourclock", id=15, persistent=True, scpi="[:SOURce]:CLOCk",
                 generator=(SG + "setClock", "double"),
                 unit=unit("sourclockunit", "MN::FreqUnit", "MHz", id=16, persistent=True),
                 row=Row("Clock", 1, "Frequency", "Clock Frequency")),
    sample_clock("sourclockact", id=17, scpi="[:SOURce]:CLOCk:ACTual", set=False,
                 retrieve=("UPD::retrieveSourClockAct", None),
                 row=Row("Clock", 2, "Actual Frequency", "", unit_setting="sourclockunit",
                         read_only=True)),
    unit("sourclockactunit", "MN::FreqUnit", "MHz"),
    Mnemonic("dpmode", ONE, "MN::OnOff", "OFF", id=73, resettable=True,
             scpi="[:SOURce]:DPRogramming[:STATe]", observer="DPModeObserver"),
    IntList("dpdata", ONE, "0", "10000", "{0}", id=74, capacity="kDpDataCapacity",
            scpi="[:SOURce]:DPRogramming:DATA", query=False,
            update=("UPD::updateDPData", "database")),
    Mnemonic("chanmode", CHANNELS, "MN::ChanMode", "OFF", id=23, persistent=True,
             scpi="[:SOURce]:CHANnel<chan>:MODE",
             generator=(SG + "setChannelMode", "PSChannel::tMode")),
    Mnemonic("chanperiodicstate", CHANNELS, "MN::OnOff", "ON", id=24, persistent=True,
             scpi="[:SOURce]:CHANnel<chan>:PERiodic[:STATe]",
             generator=(SG + "setChannelPeriodic", "bool")),
    Mnemonic("chaninvertoutputstate", CHANNELS, "MN::OnOff", "OFF", id=25, persistent=True,
             scpi="[:SOURce]:CHANnel<chan>:INVert[:STATe]",
             generator=(SG + "setChannelInvertOutput", "bool")),
    Double("chanclockfrequency", CHANNELS, "0.1", FREQ_MAX, "10e3", "1", "udHz", "kHz", id=26,
           persistent=True, scpi="[:SOURce]:CHANnel<chan>:CLOCk:FREQuency",
           generator=(SG + "setChannelClockFrequency", "double"),
           unit=unit("chanclockfrequnit", "MN::FreqUnit", "kHz", id=27, persistent=True),
           row=Row("ChannelClock", 0, "Frequency", "Clock Frequency")),
    degrees("chanclockphase", id=28, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:CLOCk:PHASe",
            generator=(SG + "setChannelClockPhase", "double"),
            unit=unit("chanclockphaseunit", "MN::PhaseUnit", "DEG", id=29, persistent=True),
            row=Row("ChannelClock", 2, "Phase", "Clock Phase")),
    Double("chanclockduty", CHANNELS, "0", "100", "50", "0.1", "udDuty", "PCT", id=30,
           persistent=True, scpi="[:SOURce]:CHANnel<chan>:CLOCk:DUTY",
           generator=(SG + "setChannelClockDutyPercent", "double"),
           unit=unit("chanclockdutyunit", "MN::DutyUnit", "PCT", id=31, persistent=True),
           row=Row("ChannelClock", 1, "Duty", "Clock Duty")),
    seconds("chanpulsedelay", CHANNELS, "0", "0", id=32, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:PULSe:DELay",
            generator=(SG + "setChannelPulseDelay", "double"),
            unit=unit("chanpulsedelayunit", "MN::TimeUnitSeconds", "us", id=33, persistent=True),
            row=Row("ChannelPulse", 0, "Delay", "Pulse Delay")),
    seconds("chanpulsepulse", CHANNELS, "3 / " + CLOCK_MAX, "0.5e-3", id=34, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:PULSe:PULSe",
            generator=(SG + "setChannelPulsePulse", "double"),
            unit=unit("chanpulsepulseunit", "MN::TimeUnitSeconds", "us", id=35, persistent=True),
            row=Row("ChannelPulse", 1, "Pulse", "Pulse Pulse")),
    seconds("chanpulsepause", CHANNELS, "3 / " + CLOCK_MAX, "0.5e-3", id=36, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:PULSe:PAUSe",
            generator=(SG + "setChannelPulsePause", "double"),
            unit=unit("chanpulsepauseunit", "MN::TimeUnitSeconds", "us", id=37, persistent=True),
            row=Row("ChannelPulse", 2, "Pause", "Pulse Pause")),
    seconds("chandpulsedelay", CHANNELS, "0", "0", id=38, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:DPULse:DELay",
            generator=(SG + "setChannelDpulseDelay", "double"),
            unit=unit("chandpulsedelayunit", "MN::TimeUnitSeconds", "us", id=39, persistent=True),
            row=Row("ChannelDPulse", 0, "Delay", "DPulse Delay")),
    seconds("chandpulsepulse", PULSES, "3 / " + CLOCK_MAX, "0.5e-3", id=40, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:DPULse:PULSe<idx>",
            generator=(SG + "setChannelDpulsePulse", "double"),
            unit=unit("chandpulsepulseunit", "MN::TimeUnitSeconds", "us", id=41, persistent=True),
            row=[Row("ChannelDPulse", 1, "Pulse 1", "DPulse Pulse1", pulse=0),
                 Row("ChannelDPulse2", 0, "Pulse 2", "DPulse Pulse2", pulse=1)]),
    seconds("chandpulsepause", PULSES, "3 / " + CLOCK_MAX, "0.5e-3", id=42, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:DPULse:PAUSe<idx>",
            generator=(SG + "setChannelDpulsePause", "double"),
            unit=unit("chandpulsepauseunit", "MN::TimeUnitSeconds", "us", id=43, persistent=True),
            row=[Row("ChannelDPulse", 2, "Pause 1", "DPulse Pause1", pulse=0),
                 Row("ChannelDPulse2", 1, "Pause 2", "DPulse Pause2", pulse=1)]),
    Mnemonic("chanuartbits", CHANNELS, "MN::UartDataBits", "DBIT8", id=44, persistent=True,
             scpi="[:SOURce]:CHANnel<chan>:UART:BITS",
             generator=(SG + "setChannelUartBits", "long"),
             row=Row("ChannelUart2", 0, "Data Bits", "Uart Data Bits")),
    Mnemonic("chanuartstopbits", CHANNELS, "MN::UartStopBits", "SBIT1", id=45, persistent=True,
             scpi="[:SOURce]:CHANnel<chan>:UART:SBITs",
             generator=(SG + "setChannelUartStopBits", "long"),
             row=Row("ChannelUart2", 1, "Stop Bits", "Uart Stop Bits")),
    Mnemonic("chanuartbps", CHANNELS, "MN::UartBaudrate", "BR115K2", id=46, persistent=True,
             scpi="[:SOURce]:CHANnel<chan>:UART:BPS",
             generator=(SG + "setChannelUartBaudrate", "PSUart::tBaudrate"),
             row=Row("ChannelUart", 0, "Baudrate", "Uart Baudrate")),
    Mnemonic("chanuartcrc", CHANNELS, "MN::Parity", "NONE", id=47, persistent=True,
             scpi="[:SOURce]:CHANnel<chan>:UART:CRC",
             generator=(SG + "setChannelUartCrc", "PSUart::tCRC"),
             row=Row("ChannelUart2", 2, "Parity", "Uart Parity")),
    text("chanuartstring", CHANNELS, "GG", id=48, persistent=True, capacity="kTextCapacity",
         scpi="[:SOURce]:CHANnel<chan>:UART:STRing",
         generator=(SG + "setChannelUartString", "const std::string&"),
         row=Row("ChannelUart", 1, "String", "Uart String", editor="EditorScreen::TextEdit")),
    seconds("chanbitstreamtbit", CHANNELS, "2 / " + CLOCK_MAX, "100e-6", id=49, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:BITStream:TBIT",
            generator=(SG + "setChannelBitstreamTBit", "double"),
            unit=unit("chanbitstreamtbitunit", "MN::TimeUnitSeconds", "us", id=50,
                      persistent=True),
            row=Row("ChannelBitstream", 0, "TBit", "Bitstream TBit")),
    text("chanbitstreamstring", CHANNELS, "10110", id=51, persistent=True,
         capacity="kTextCapacity",
         scpi="[:SOURce]:CHANnel<chan>:BITStream:STRing",
         generator=(SG + "setChannelBitstreamString", "const std::string&"),
         row=Row("ChannelBitstream", 1, "String", "Bitstream String",
                 editor="EditorScreen::BinaryEdit")),
    DoubleList("chanpulsetraindurations", CHANNELS, "2 / " + CLOCK_MAX, "10", "{1e-3, 1e-3}",
               "1e-9", "udSec", id=52, persistent=True,
               capacity="kPulsetrainCapacity, kPulsetrainSpare",
               scpi="[:SOURce]:CHANnel<chan>:PTRain:DURations",
               generator=(SG + "setChannelPulsetrainDurations",
                          "DoubleListParameter::SharedList"),
               unit=unit("chanpulsetraindurationsunit", "MN::TimeUnitSeconds", "us", id=53,
                         persistent=True),
               row=Row("ChannelPulseTrain", 0, "Edit Data", "")),
    seconds("chanpulsetraindurationedit", ONE, "2 / " + CLOCK_MAX, "100e-6", id=54,
            resettable=False,
            unit=unit("chanpulsetraindurationeditunit", "MN::TimeUnitSeconds", "us", id=55,
                      resettable=False)),
    Int("channumbervalue", CHANNELS, "-2147483647L - 1", "2147483647L", "71", id=56,
        persistent=True, scpi="[:SOURce]:CHANnel<chan>:NUMBer:VALue",
        generator=(SG + "setChannelNumberValue", "long"),
        row=Row("ChannelNumber", 1, "Value", "Number Value")),
    Int("channumberbits", CHANNELS, "1", "32", "8", id=57, persistent=True,
        scpi="[:SOURce]:CHANnel<chan>:NUMBer:BITS",
        generator=(SG + "setChannelNumberBits", "long"),
        row=Row("ChannelNumber", 2, "Bits", "Number Bits")),
    Mnemonic("channumberlsbfirststate", CHANNELS, "MN::OnOff", "ON", id=58, persistent=True,
             scpi="[:SOURce]:CHANnel<chan>:NUMBer:LSBFirst[:STATe]",
             generator=(SG + "setChannelNumberLsbFirst", "bool"),
             row=Row("ChannelNumber", 3, "LsbFirst", "", switch=True)),
    seconds("channumbertbit", CHANNELS, "2 / " + CLOCK_MAX, "100e-6", id=59, persistent=True,
            scpi="[:SOURce]:CHANnel<chan>:NUMBer:TBIT",
            generator=(SG + "setChannelNumberTBit", "double"),
            unit=unit("channumbertbitunit", "MN::TimeUnitSeconds", "us", id=60, persistent=True),
            row=Row("ChannelNumber", 0, "TBit", "Number TBit")),
    Double("chanpwmfrequency", CHANNELS, "1", "20000", "20000", "1", "udHz", "kHz", id=61,
           persistent=True, scpi="[:SOURce]:CHANnel<chan>:PWM:FREQuency",
           generator=(SG + "setChannelPWMFrequency", "double"),
           unit=unit("chanpwmfrequnit", "MN::FreqUnit", "kHz", id=62, persistent=True),
           row=Row("ChannelPWM", 0, "Frequency", "PWM Frequency")),
    # Only the P is upper case: the short form is "P", and "PHAS" is not accepted.
    degrees("chanpwmphase", id=63, persistent=True, scpi="[:SOURce]:CHANnel<chan>:PWM:Phase",
            generator=(SG + "setChannelPWMPhase", "double"),
            unit=unit("chanpwmphaseunit", "MN::PhaseUnit", "DEG", id=64, persistent=True),
            row=Row("ChannelPWM", 1, "Phase", "PWM Phase")),
    Mnemonic("triggersource", ONE, "MN::TriggerSource", "AUTO", id=20, persistent=True,
             scpi="TRIGger:SOURce",
             generator=(SG + "setTriggerSource", "SignalGeneration::tTriggerSource")),
    Mnemonic("triggeredge", ONE, "MN::TriggerEdge", "RISing", id=21, persistent=True,
             scpi="TRIGger:EDGE",
             generator=(SG + "setTriggerEdge", "SignalGeneration::tTriggerEdge")),
    Event("armtrigger", id=71, scpi="TRIGger:ARM", query=False,
          update=("UPD::updateArmTrigger", None)),

    # The FORMat commands act on the parser of the channel being served; the parser tells the
    # two parameters apart by id, and they hold no value of their own.
    Mnemonic("byteorder", ONE, "MN::ByteOrder", "NORMal", fixed_id="ScpiParser::byteOrderId",
             scpi="FORMat:BORDer", set_handler="ParseTable::formatSetFunc",
             query_handler="ParseTable::formatGetFunc"),
    Mnemonic("dataformat", ONE, "MN::DataFormat", "ASCii", fixed_id="ScpiParser::dataFormatId",
             scpi="FORMat:DATA", set_handler="ParseTable::formatSetFunc",
             query_handler="ParseTable::formatGetFunc"),

    # Settings of the GUI and of start-up, without a command.
    Event("usertrigger", id=70, update=("UPD::updateUserTrigger", None)),
    Mnemonic("selectchannel", ONE, "MN::EditChannel", "CH1", id=65),
    text("message", ONE, "", id=72),
    text("waveforminfo", ONE, "", id=22, retrieve=("UPD::retrieveWaveformInfo", "database")),
]

# Commands whose handlers read their arguments themselves, each after the entry it follows in
# the listing (None: first).
COMMANDS_WITHOUT_SETTING = [
    Command("*CLS", None, set="CMD::clearStatus", after=None),
    Command("*ESE", "intpara", set="CMD::setEse", query="CMD::readEse", after="*CLS"),
    Command("*ESR", "intpara", query="CMD::readEsr", after="*ESE"),
    Command("*IDN", "stringpara", query="CMD::getIdn", after="*ESR"),
    Command("*OPC", "optionalintpara", set="CMD::setOpc", query="CMD::readOpc", after="*IDN"),
    Command("*STB", "intpara", query="CMD::readStb", after="*SAV"),
    Command("*SRE", "intpara", set="CMD::setSre", query="CMD::readSre", after="*STB"),
    Command("&GTL", None, set="CMD::gotoLocal", after="*TRG"),
    Command("SYSTem:FPReset", None, set="database->m_FactoryPresetfunc",
            after="SYSTem:COMMunicate:USB:RESource"),
    Command("SYSTem:ERRor:COUNt", "intpara", query="CMD::systErrCount", after="SYSTem:FPReset"),
    Command("SYSTem:ERRor:ALL", "stringpara", query="CMD::systErrAll",
            after="SYSTem:ERRor:COUNt"),
    Command("SYSTem:ERRor[:NEXT]", "stringpara", query="CMD::systErrNext",
            after="SYSTem:ERRor:ALL"),
    Command("SYSTem:HELP:HEADers", "bytelistpara", query="commands.m_helpGetfunc",
            after="SYSTem:ERRor[:NEXT]"),
    Command("SYSTem:RESTart", None, set="CMD::restart", after="SYSTem:INFO:DEBUG:LEVel"),
    Command("STATus:PRESet", "intpara", set="CMD::statusPreset",
            after="SYSTem:SCReen:SAVer:TIME"),
    Command("STATus:DEVice:CONDition", "intpara", query="CMD::readDevCond",
            after="STATus:PRESet"),
    Command("STATus:OPERation:CONDition", "intpara", query="CMD::readOperCond",
            after="STATus:DEVice:CONDition"),
    Command("STATus:DEVice:EVEnt", "intpara", query="CMD::readDevEvent",
            after="STATus:OPERation:CONDition"),
    Command("STATus:OPERation:EVEnt", "intpara", query="CMD::readOperEvent",
            after="STATus:DEVice:EVEnt"),
    Command("STATus:DEVice:ENAB", "intpara", set="CMD::setDevEnable",
            query="CMD::readDevEnable", after="STATus:OPERation:EVEnt"),
    Command("STATus:OPERation:ENAB", "intpara", set="CMD::setOperEnable",
            query="CMD::readOperEnable", after="STATus:DEVice:ENAB"),
    Command("STATus:DEVice:NTRansition", "intpara", set="CMD::setDevNtr",
            query="CMD::readDevNtr", after="STATus:OPERation:ENAB"),
    Command("STATus:OPERation:NTRansition", "intpara", set="CMD::setOperNtr",
            query="CMD::readOperNtr", after="STATus:DEVice:NTRansition"),
    Command("STATus:DEVice:PTRansition", "intpara", set="CMD::setDevPtr",
            query="CMD::readDevPtr", after="STATus:OPERation:NTRansition"),
    Command("STATus:OPERation:PTRansition", "intpara", set="CMD::setOperPtr",
            query="CMD::readOperPtr", after="STATus:DEVice:PTRansition"),
]
