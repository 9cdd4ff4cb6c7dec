// The instrument's remote vocabulary: every parameter object with its limits, default, unit and
// database id (ParseTableSettings), and every SCPI command in registration order. Both come from
// the settings table (tools/settings/table.py). What the parameters drive (signal generation,
// the GUI) is attached by the instrument's start-up (initCommandTable).
#pragma once

#include "Commands.h"
#include "ParseTableSettings.h"
#include "ScpiParser.h"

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
    // Durations of all eight pulse trains together (a channel may hold them all), 32 KiB of
    // doubles; a list being built may take kPulsetrainSpare more beside the lists it replaces
    // (one channel's share of the eight), and a longer one makes the list it replaces go first.
    // The saved settings hold about 700 durations at their longest texts (23 bytes each), 2 700
    // at short ones: a save of more is refused with -254. Direct-programming data
    // of one write: the start index and 100 pairs (a pattern of up to 3999 entries is written
    // in appends). The characters of a UART text and of a bit string per channel, which one
    // SCPI line carries.
    static constexpr size_t kPulsetrainCapacity = 4096;
    static constexpr size_t kPulsetrainSpare = kPulsetrainCapacity / kChannels;
    static constexpr size_t kDpDataCapacity = 1 + 2 * 100;
    static constexpr size_t kTextCapacity = 255;
    // A block of every duration a list may hold is one no command refuses as too large.
    static_assert(kPulsetrainCapacity * sizeof(double) <= ScpiParser::maxBlockBytes,
                  "the longest list's block");

private:
    // Options of the parameters that their constructors do not take (optional, capacity, id).
    static void configureParameters();
    // Every command, in the order of the SYSTem:HELP:HEADers? listing.
    static void registerCommands(AppDatabase* database);

    static ScpiParser* m_formatParser;
};
