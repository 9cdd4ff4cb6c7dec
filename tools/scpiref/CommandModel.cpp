#include "CommandModel.h"

#include "ListParameters.h"
#include "Mnemonics.h"
#include "ScalarParameters.h"
#include "TextUtils.h"

#include <algorithm>
#include <map>

namespace scpiref {

namespace {

// The mnemonic parts of a pattern ("CHANnel" in "[:SOURce]:CHANnel<chan>") rewritten by form;
// separators, brackets and placeholders are kept.
template <typename Form> std::string rewriteMnemonics(const std::string& pattern, Form form) {
    std::string out;
    std::string word;
    bool inPlaceholder = false;
    // Hands the collected word to form and starts a new one. It also runs between neighbouring
    // separators such as "[:", so form has to accept an empty word.
    auto flush = [&] {
        out += form(word);
        word.clear();
    };
    for (char c : pattern) {
        // Text inside a placeholder is copied unchanged up to and including '>', so "<chan>" keeps
        // its lower case while the mnemonics around it are rewritten.
        if (inPlaceholder) {
            out += c;
            inPlaceholder = c != '>';
        } else if (c == ':' || c == '[' || c == ']' || c == '<') {
            flush();
            out += c;
            inPlaceholder = c == '<';
        } else {
            word += c;
        }
    }
    // The last mnemonic has no separator after it and would be lost without this call.
    flush();
    return out;
}

// Drops bracketed parts, nested ones included, and then one leading colon: "[:SOUR]:CHAN<chan>"
// becomes "CHAN<chan>".
std::string withoutOptionalParts(const std::string& form) {
    std::string out;
    int depth = 0;
    for (char c : form) {
        // The depth rises before the test and falls after it, so neither the opening nor the
        // closing bracket is copied.
        depth += c == '[' ? 1 : 0;
        if (depth == 0) {
            out += c;
        }
        depth -= c == ']' ? 1 : 0;
    }
    return out.empty() || out[0] != ':' ? out : out.substr(1);
}

// Keeps the optional parts and removes only the brackets and one leading colon:
// "[:SOUR]:CHAN<chan>" becomes "SOUR:CHAN<chan>".
std::string withoutBrackets(const std::string& form) {
    std::string out;
    for (char c : form) {
        if (c != '[' && c != ']') {
            out += c;
        }
    }
    return out.empty() || out[0] != ':' ? out : out.substr(1);
}

// The names keep their angle brackets and their order in the pattern, since describeSuffixes
// matches them to dimensions by position.
std::vector<std::string> placeholders(const std::string& pattern) {
    std::vector<std::string> names;
    for (size_t open = pattern.find('<'); open != std::string::npos;
         open = pattern.find('<', open + 1)) {
        names.push_back(pattern.substr(open, pattern.find('>', open) - open + 1));
    }
    return names;
}

// A header as a client would send it: every placeholder replaced by suffix 1.
std::string concrete(std::string header) {
    // Searching from the front again is enough to end the loop, because the inserted "1" holds no
    // '<'. "CHAN<chan>:PULS" becomes "CHAN1:PULS".
    for (size_t open = header.find('<'); open != std::string::npos; open = header.find('<')) {
        header.replace(open, header.find('>', open) - open + 1, "1");
    }
    return header;
}

bool reaches(const Commands& commands, const std::string& header, const Command* command) {
    Parameter::Index indices;
    return commands.lookup(concrete(header), indices) == command;
}

// Display names of the unit suffixes: the screen texts of the unit tables.
const std::map<std::string, std::string>& unitDisplays() {
    // Built once, on first use. The two name lists of a table are read in parallel by index, and
    // where two tables share an upper-case key, the later table's text wins.
    static const std::map<std::string, std::string> displays = [] {
        std::map<std::string, std::string> map;
        for (const Mnemonic* table : {&MN::FreqUnit, &MN::TimeUnitSeconds, &MN::TimeUnitMinHours,
                                      &MN::PhaseUnit, &MN::DutyUnit}) {
            const std::vector<std::string> mnemonics = table->getNameList(false);
            const std::vector<std::string> texts = table->getNameList(true);
            for (size_t i = 0; i < mnemonics.size(); ++i) {
                map[str_toupper(mnemonics[i])] = texts[i];
            }
        }
        return map;
    }();
    return displays;
}

// A null descriptor gives an empty list, which stands for a value without suffixes. A suffix
// missing from the display map is shown as the parser spells it.
std::vector<UnitSuffix> describeUnits(const UnitDescriptor* descriptor) {
    std::vector<UnitSuffix> units;
    if (descriptor == nullptr) {
        return units;
    }
    for (const std::string& suffix : descriptor->suffixes()) {
        double factor = 1;
        // Converting the number 1 leaves the size of one such unit in factor, for example 0.001
        // for MS with base unit S.
        descriptor->convert(suffix, UnitDescriptor::In, factor);
        auto display = unitDisplays().find(suffix);
        units.push_back(
            {suffix, display != unitDisplays().end() ? display->second : suffix, factor});
    }
    // withUnit takes the first unit that a value reaches, so the order from large to small has to
    // hold.
    std::sort(units.begin(), units.end(),
              [](const UnitSuffix& a, const UnitSuffix& b) { return a.factor > b.factor; });
    return units;
}

std::vector<MnemonicRow> describeMnemonics(const MnemonicParameter& parameter) {
    std::vector<MnemonicRow> rows;
    const std::vector<std::string> mnemonics = parameter.getNameList(false);
    const std::vector<std::string> texts = parameter.getNameList(true);
    for (size_t i = 0; i < mnemonics.size(); ++i) {
        rows.push_back({mnemonics[i], Mnemonic::ShortForm(mnemonics[i]),
                        parameter.LookupByMnemonic(mnemonics[i]), texts[i]});
    }
    return rows;
}

void describeAliases(const Mnemonic& table, ValueInfo& info) {
    const MnemonicAliases& aliases = table.aliases();
    for (unsigned i = 0; i < aliases.keywordCount; ++i) {
        const MnemonicEntry& row = aliases.keywords[i];
        info.aliases.push_back(
            {row.mnemonic, Mnemonic::ShortForm(row.mnemonic), row.value, row.text});
    }
    if (aliases.numbers != nullptr) {
        info.numbers.assign(aliases.numbers, aliases.numbers + info.mnemonics.size());
    }
}

template <typename P> void describeNumeric(const P& parameter, ValueInfo& info) {
    info.minimum = static_cast<double>(parameter.getMin());
    info.maximum = static_cast<double>(parameter.getMax());
    info.numberDefault = static_cast<double>(parameter.getDefault());
}

template <typename T> std::vector<double> asDoubles(const std::vector<T>& values) {
    return std::vector<double>(values.begin(), values.end());
}

ValueInfo describeValue(Parameter* parameter, const Database& database) {
    ValueInfo info;
    if (parameter == nullptr) {
        return info;
    }
    info.optional = parameter->isOptional();
    info.setting = parameter->getId() >= 0 &&
                   database.lookup(static_cast<uint32_t>(parameter->getId())) == parameter;
    info.saved = info.setting && parameter->isPersistent();
    info.reset = info.setting && parameter->isResettable();
    switch (parameter->getType()) {
    case ParaType::Int: {
        auto& p = *static_cast<IntParameter*>(parameter);
        info.kind = ValueKind::Integer;
        describeNumeric(p, info);
        info.ranged = p.getMin() != p.getMax();
        info.resolution = 1;
        break;
    }
    case ParaType::Double: {
        auto& p = *static_cast<DoubleParameter*>(parameter);
        info.kind = ValueKind::Real;
        describeNumeric(p, info);
        info.resolution = p.getResolution();
        info.units = describeUnits(p.getUnitDescriptor());
        break;
    }
    case ParaType::Mnemonic: {
        auto& p = *static_cast<MnemonicParameter*>(parameter);
        info.kind = ValueKind::Mnemonic;
        info.mnemonics = describeMnemonics(p);
        describeAliases(p.table(), info);
        info.textDefault = p.LookupByValue(p.getDefault(), false);
        break;
    }
    case ParaType::String: {
        auto& p = *static_cast<StringParameter*>(parameter);
        info.kind = ValueKind::String;
        info.textDefault = p.getDefault();
        info.delimiters = p.getInDelim();
        info.answerDelimiter = p.getOutDelim();
        break;
    }
    case ParaType::IntList: {
        auto& p = *static_cast<IntListParameter*>(parameter);
        info.kind = ValueKind::IntegerList;
        info.minimum = static_cast<double>(p.getMin());
        info.maximum = static_cast<double>(p.getMax());
        info.ranged = p.getMin() != p.getMax();
        info.resolution = 1;
        info.listDefault = asDoubles(p.getDefault());
        break;
    }
    case ParaType::DoubleList: {
        auto& p = *static_cast<DoubleListParameter*>(parameter);
        info.kind = ValueKind::RealList;
        info.minimum = p.getMin();
        info.maximum = p.getMax();
        info.resolution = p.getResolution();
        info.listDefault = p.getDefault();
        info.units = describeUnits(p.getUnitDescriptor());
        break;
    }
    case ParaType::ByteList:
        info.kind = ValueKind::Block;
        break;
    case ParaType::Event:
        info.kind = ValueKind::Event;
        break;
    default:
        break;
    }
    return info;
}

// The forms of the header; false with error set when no short form reaches the command.
bool describeHeader(const Commands& commands, const Command* command, CommandInfo& info,
                    std::string& error) {
    info.pattern = command->m_name;
    info.shortForm = rewriteMnemonics(info.pattern, Mnemonic::ShortForm);
    info.longForm = rewriteMnemonics(info.pattern, str_toupper);
    // The shorter candidate is tried first, so the optional parts stay in sendForm only when the
    // header without them does not lead to this command.
    for (const std::string& candidate :
         {withoutOptionalParts(info.shortForm), withoutBrackets(info.shortForm)}) {
        if (reaches(commands, candidate, command)) {
            info.sendForm = candidate;
            break;
        }
    }
    // The long form is tested with its optional parts spelled out. An empty sendForm means that
    // neither short candidate arrived at the command.
    if (info.sendForm.empty() || !reaches(commands, withoutBrackets(info.longForm), command)) {
        error = "no short or long form reaches " + info.pattern;
        return false;
    }
    info.optionalPartsNeeded = info.sendForm != withoutOptionalParts(info.shortForm);
    return true;
}

bool describeSuffixes(Parameter* parameter, CommandInfo& info, std::string& error) {
    const std::vector<std::string> names = placeholders(info.pattern);
    const Parameter::Index dimensions =
        parameter != nullptr ? parameter->getDimensions() : Parameter::Index{};
    // A parameter without dimensions, or with a single dimension of 1, has one instance and needs
    // no placeholder.
    const bool single = dimensions.empty() || dimensions == Parameter::Index{1};
    if (names.empty() && single) {
        return true;
    }
    // A pattern without placeholders on a parameter of dimension 2 compares 0 with 1 and is
    // refused. So is a placeholder on a command whose parameter is null.
    if (names.size() != dimensions.size()) {
        error = info.pattern + ": its suffix placeholders do not match the parameter's instances";
        return false;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        info.suffixes.push_back({names[i], dimensions[i]});
    }
    return true;
}

} // namespace

// The exact comparison with 1 needs a base unit whose conversion yields precisely 1; when no unit
// does, the result is empty.
std::string baseUnitOf(const ValueInfo& value) {
    for (const UnitSuffix& unit : value.units) {
        if (unit.factor == 1) {
            return unit.display;
        }
    }
    return "";
}

std::vector<CommandInfo> describeCommands(const Commands& commands, const Database& database,
                                          std::string& error) {
    std::vector<CommandInfo> described;
    for (const Command* command : commands.commands()) {
        CommandInfo info;
        // The last entry of the parameter list describes the command's value. It may be null,
        // which both describeSuffixes and describeValue handle.
        Parameter* parameter = command->m_params->back();
        if (!describeHeader(commands, command, info, error) ||
            !describeSuffixes(parameter, info, error)) {
            return {};
        }
        info.set = static_cast<bool>(command->m_setfunc);
        info.query = static_cast<bool>(command->m_getfunc);
        info.value = describeValue(parameter, database);
        described.push_back(std::move(info));
    }
    return described;
}

} // namespace scpiref
