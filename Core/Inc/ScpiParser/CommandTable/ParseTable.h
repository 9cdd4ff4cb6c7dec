// The instrument's remote vocabulary: every parameter object with its limits, default, unit and
// database id (ParseTableSettings), and every SCPI command in registration order. Both come from
// the settings table (tools/settings/table.py). What the parameters drive (signal generation,
// the GUI) is attached by the instrument's start-up (initCommandTable).
#pragma once

#include "Commands.h"
#include "ParseTableSettings.h"

class ScpiParser;

class AppDatabase;

class ParseTable : public ParseTableSettings {
public:
    // Registers the commands and the parameters; returns the command registry.
    static Commands& init(AppDatabase* database);
    static void initDatabase(AppDatabase* database);

    // The FORMat commands act on the parser of the channel being served; the main loop points
    // them at it before each command line.
    static void bindFormat(ScpiParser& parser) { m_formatParser = &parser; }

    // FORMat:BORDer and FORMat:DATA, handed to the bound parser.
    static Error::Info formatSetFunc(const Parameter::Params* params, const Parameter::Index& index,
                                     const Parameter::Args& args);
    static Error::Info formatGetFunc(const Parameter::Params* params, const Parameter::Index& index,
                                     const Parameter::Args& args, std::any& out);

    static Commands commands;

    static constexpr unsigned long kChannels = 8;
    static constexpr unsigned long kPulses = 2;

    // Capacities, chosen so that every list and text at its capacity, a generation pass and a
    // save or recall of the settings fit the heap together (bench/memory measures it).
    // Durations of all eight pulse trains together (a channel may hold them all): as many as
    // 8 KiB of saved settings text hold beside the other settings at their longest, 23 bytes
    // each (a copy of the saved settings holds 16 368, SavedSettings::textCapacity);
    // direct-programming data of one write: the start index and 100 pairs (a pattern of up to
    // 3999 entries is written in appends); the characters of a UART text and of a bit string
    // per channel.
    static constexpr size_t kPulsetrainCapacity = 180;
    static constexpr size_t kDpDataCapacity = 1 + 2 * 100;
    static constexpr size_t kTextCapacity = 255;

private:
    // Options of the parameters that their constructors do not take (optional, capacity, id).
    static void configureParameters();
    // Every command, in the order of the SYSTem:HELP:HEADers? listing.
    static void registerCommands(AppDatabase* database);

    static ScpiParser* m_formatParser;
};
