// The registered SCPI commands as plain data: headers in their forms, the numeric suffixes,
// and what each command's value is (type, limits, default, units, mnemonics). Built by walking
// the firmware's command table, so the reference and the driver tables never drift from it.
#pragma once

#include "Commands.h"
#include "Database.h"

#include <string>
#include <vector>

namespace scpiref {

enum class ValueKind {
    None,        // the command takes and answers nothing
    Integer,     // 32-bit signed
    Real,        // double, in the base unit of its suffixes
    Mnemonic,    // one keyword of a table
    String,      // quoted text
    IntegerList, // elements, or a block of 32-bit integers
    RealList,    // elements with suffixes, or a block of 64-bit IEEE doubles
    Block,       // a definite-length block of bytes
    Event,       // an action; arguments are ignored
};

// One unit suffix and the size of one such unit in the base unit (MS: 0.001 of S).
struct UnitSuffix {
    std::string suffix;  // as the parser accepts it, "MS"
    std::string display; // as the instrument shows it, "ms"
    double factor;
};

struct MnemonicRow {
    std::string mnemonic; // long form with its case marking, "CLOCk"
    std::string shortForm;
    long value;
    std::string text; // shown on the screen
};

struct ValueInfo {
    ValueKind kind = ValueKind::None;
    bool optional = false;
    // A setting of the database: saved by *SAV (saved) and restored by *RST (reset).
    bool setting = false;
    bool saved = false;
    bool reset = false;
    // Integers: false when the limits are equal, which the firmware takes as "any value".
    bool ranged = true;
    // Numbers, and the elements of lists.
    double minimum = 0;
    double maximum = 0;
    double resolution = 0;
    double numberDefault = 0;
    std::vector<double> listDefault;
    // Mnemonics: the short form of the default; strings: the default text.
    std::string textDefault;
    // Units from the largest to the smallest; empty when values take no suffix.
    std::vector<UnitSuffix> units;
    std::vector<MnemonicRow> mnemonics;
    // Mnemonics: what a client may also send; never answered.
    std::vector<MnemonicRow> aliases;
    std::vector<double> numbers; // the number each row stands for; empty: none
    std::string delimiters;      // strings: accepted quotes
    char answerDelimiter = '"';
};

struct SuffixRange {
    std::string placeholder; // "<chan>"
    unsigned long count;     // accepted suffixes are 1 to count
};

struct CommandInfo {
    std::string pattern;   // as registered, "[:SOURce]:CHANnel<chan>:PULSe:PULSe"
    std::string shortForm; // the pattern's short forms, optional parts kept in brackets
    std::string longForm;  // the pattern's long forms, upper case
    // The shortest header that reaches this command, placeholders kept: the short form without
    // its optional parts where that form is not taken by another header.
    std::string sendForm;
    // The short form without its optional parts names another header, so sendForm keeps them.
    bool optionalPartsNeeded = false;
    bool set = false;
    bool query = false;
    std::vector<SuffixRange> suffixes;
    ValueInfo value;
};

// The display name of the unit of factor 1 ("s"); empty for a value without units.
std::string baseUnitOf(const ValueInfo& value);

// Every registered command in registration order, its settings looked up in database. An
// inconsistency of the table that the reference cannot describe (a header whose short form reaches
// another command, suffix placeholders that do not match the parameter's dimensions) is reported in
// error, and the result is empty.
std::vector<CommandInfo> describeCommands(const Commands& commands, const Database& database,
                                          std::string& error);

} // namespace scpiref
