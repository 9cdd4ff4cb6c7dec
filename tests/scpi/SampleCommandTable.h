// A command table shaped like the instrument's: the same headers, parameter classes, limits,
// units and mnemonic tables, with plain "db" handlers that reach the command's parameter.
// Used by the parser tests, the parser fuzzer and the parser benchmark. One per process: the
// parameter registries are keyed by id.
#pragma once

#include "Commands.h"
#include "ListParameters.h"
#include "ScalarParameters.h"
#include "ScpiParser.h"

#include <deque>
#include <string>
#include <vector>

class SampleCommandTable {
public:
    SampleCommandTable();
    SampleCommandTable(const SampleCommandTable&) = delete;
    SampleCommandTable& operator=(const SampleCommandTable&) = delete;

    Commands& commands() { return m_commands; }
    // Points the FORMat commands at the parser of the channel being served.
    void bindFormat(ScpiParser& parser);
    // Binds the FORMat commands and parses text with its entry terminator appended.
    std::string run(ScpiParser& parser, const std::string& text);

    static constexpr unsigned long channels = 8;

    IntParameter intpara{{1}, 0, 0, 0};
    IntParameter optionalintpara{{1}, 0, 0, 0};
    StringParameter stringpara{{1}, "\"'", '"', nullptr, ""};
    MnemonicParameter onoff{{1}, &MN::OnOff, "OFF"};
    ByteListParameter bytelistpara{{1}, 0, 0, {}};
    MnemonicParameter infodebuglevel{{1}, &MN::InfoDebugLevel, "ERR"};
    MnemonicParameter byteorder{{1}, &MN::ByteOrder, "NORMal"};
    MnemonicParameter dataformat{{1}, &MN::DataFormat, "ASCii"};
    EventParameter save{{1}}, recall{{1}}, preset{{1}}, bustrigger{{1}}, armtrigger{{1}};
    StringParameter usbresource{{1}, "\"'", '"', nullptr, ""};
    MnemonicParameter sourstate{{1}, &MN::OnOff, "OFF"};
    EventParameter sourgenerate{{1}}, sourrun{{1}}, sourstop{{1}};
    MnemonicParameter sourperiodicstate{{1}, &MN::OnOff, "ON"};
    MnemonicParameter sourclockmode{{1}, &MN::ClockMode, "AUTO"};
    DoubleParameter sourclock;
    DoubleParameter sourclockact;
    MnemonicParameter dpmode{{1}, &MN::OnOff, "OFF"};
    IntListParameter dpdata{{1}, 0, 10000, {0}};
    MnemonicParameter triggersource{{1}, &MN::TriggerSource, "AUTO"};
    MnemonicParameter triggeredge{{1}, &MN::TriggerEdge, "RISing"};
    MnemonicParameter chanmode{{channels}, &MN::ChanMode, "OFF"};
    MnemonicParameter chanperiodicstate{{channels}, &MN::OnOff, "ON"};
    MnemonicParameter chaninvertoutputstate{{channels}, &MN::OnOff, "OFF"};
    DoubleParameter chanclockfrequency;
    DoubleParameter chanclockphase;
    DoubleParameter chanclockduty;
    DoubleParameter chanpulsedelay;
    DoubleParameter chanpulsepulse;
    DoubleParameter chanpulsepause;
    DoubleParameter chandpulsedelay;
    DoubleParameter chandpulsepulse;
    DoubleParameter chandpulsepause;
    MnemonicParameter chanuartbits{{channels}, &MN::UartDataBits, "DBIT8"};
    MnemonicParameter chanuartstopbits{{channels}, &MN::UartStopBits, "SBIT1"};
    MnemonicParameter chanuartbps{{channels}, &MN::UartBaudrate, "BR115K2"};
    MnemonicParameter chanuartcrc{{channels}, &MN::Parity, "NONE"};
    StringParameter chanuartstring{{channels}, "\"'", '"', nullptr, "GG"};
    DoubleParameter chanbitstreamtbit;
    StringParameter chanbitstreamstring{{channels}, "\"'", '"', nullptr, "10110"};
    DoubleListParameter chanpulsetraindurations;
    IntParameter channumbervalue{{channels}, -2147483647 - 1, 2147483647, 71};
    IntParameter channumberbits{{channels}, 1, 32, 8};
    MnemonicParameter channumberlsbfirststate{{channels}, &MN::OnOff, "ON"};
    DoubleParameter channumbertbit;
    DoubleParameter chanpwmfrequency;
    DoubleParameter chanpwmphase;

private:
    // A parameter list of one parameter, as the command table binds it.
    struct ArgList {
        explicit ArgList(Parameter* parameter) : items{parameter, nullptr}, list(items) {}
        Parameter* const items[2];
        ConstPointerVector<Parameter* const> list;
    };

    const ConstPointerVector<Parameter* const>* args(Parameter* parameter);
    void add(const char* name, const ConstPointerVector<Parameter* const>* params, SetFunc set,
             GetFunc get);
    void addDb(const char* name, Parameter* parameter, bool set, bool get);
    void registerIds();

    Parameter* const m_empty[1] = {nullptr};
    ConstPointerVector<Parameter* const> m_emptyList{m_empty};
    std::deque<ArgList> m_argLists;
    std::deque<Command> m_table;
    Commands m_commands;
    ScpiParser* m_formatParser = nullptr;
};
