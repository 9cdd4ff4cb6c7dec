#include "MarkdownWriter.h"

#include "Annotations.h"
#include "NumberText.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace scpiref {

namespace {

std::string code(const std::string& text) { return "`" + text + "`"; }

std::string joined(const std::vector<std::string>& items, const std::string& separator) {
    std::string text;
    for (const std::string& item : items) {
        text += (text.empty() ? "" : separator) + item;
    }
    return text;
}

std::string suffixList(const ValueInfo& value) {
    std::vector<std::string> names;
    for (const UnitSuffix& unit : value.units) {
        names.push_back(unit.suffix);
    }
    return "suffixes " + joined(names, ", ");
}

std::string number(const ValueInfo& value, double x) {
    return value.kind == ValueKind::Integer || value.kind == ValueKind::IntegerList
               ? integerText(x)
               : withUnit(x, value.units);
}

std::string limits(const ValueInfo& value) {
    std::string text = number(value, value.minimum) + " to " + number(value, value.maximum);
    if (value.kind == ValueKind::Real || value.kind == ValueKind::RealList) {
        text += ", resolution " + number(value, value.resolution);
    }
    return text;
}

std::string listText(const ValueInfo& value, const std::vector<double>& list) {
    std::vector<std::string> items;
    for (double x : list) {
        items.push_back(number(value, x));
    }
    return items.empty() ? "empty" : joined(items, ", ");
}

std::string mnemonicText(const ValueInfo& value) {
    std::vector<std::string> rows;
    std::vector<std::string> answers;
    std::set<long> seen;
    for (const MnemonicRow& row : value.mnemonics) {
        rows.push_back(code(row.mnemonic) + " (" + std::to_string(row.value) + ", " + row.text +
                       ")");
        if (seen.insert(row.value).second) {
            answers.push_back(code(row.shortForm));
        }
    }
    std::string text = "one of " + joined(rows, ", ") + "; default " + code(value.textDefault);
    if (answers.size() != value.mnemonics.size()) {
        text += "; answered as " + joined(answers, " or ");
    }
    for (const MnemonicRow& alias : value.aliases) {
        const auto row = std::find_if(value.mnemonics.begin(), value.mnemonics.end(),
                                      [&](const MnemonicRow& r) { return r.value == alias.value; });
        text += "; " + code(alias.mnemonic) + " is taken for " + code(row->shortForm);
    }
    if (!value.numbers.empty()) {
        std::vector<std::string> numbers;
        for (double number : value.numbers) {
            numbers.push_back(integerText(number));
        }
        text += "; or the number a row stands for (" + joined(numbers, ", ") +
                "), any other number being refused with -224";
    }
    return text;
}

std::string quoteList(const std::string& delimiters) {
    std::vector<std::string> quotes;
    for (char quote : delimiters) {
        quotes.push_back(code(std::string(1, quote)));
    }
    return joined(quotes, " or ");
}

std::string valueText(const ValueInfo& value, bool answerOnly) {
    switch (value.kind) {
    case ValueKind::Integer:
        if (!value.ranged) {
            return value.optional ? "integer, optional" : "integer";
        }
        return "integer, " + limits(value) + ", default " + number(value, value.numberDefault) +
               "; MIN, MAX, DEF";
    case ValueKind::Real:
        if (answerOnly) {
            return "real in " + baseUnitOf(value);
        }
        return "real in " + baseUnitOf(value) + ", " + limits(value) + ", default " +
               number(value, value.numberDefault) + "; " + suffixList(value) + "; MIN, MAX, DEF";
    case ValueKind::Mnemonic:
        return mnemonicText(value);
    case ValueKind::String:
        if (answerOnly) {
            return "string in " + quoteList(std::string(1, value.answerDelimiter));
        }
        return "string in " + quoteList(value.delimiters) + ", default " +
               code(value.answerDelimiter + value.textDefault + value.answerDelimiter) +
               "; answered in " + code(std::string(1, value.answerDelimiter));
    case ValueKind::IntegerList:
        return "list of integers, each " + (value.ranged ? limits(value) : "any") + ", default " +
               listText(value, value.listDefault) +
               "; comma-separated, or one block of 32-bit integers";
    case ValueKind::RealList:
        return "list of reals in " + baseUnitOf(value) + ", each " + limits(value) + ", default " +
               listText(value, value.listDefault) + "; comma-separated with " + suffixList(value) +
               ", or one block of 64-bit IEEE doubles";
    case ValueKind::Block:
        return "one definite-length block of bytes";
    case ValueKind::Event:
        return "none; an argument is ignored";
    case ValueKind::None:
        break;
    }
    return "";
}

bool takesValue(const ValueInfo& value) {
    return value.kind != ValueKind::None && value.kind != ValueKind::Event;
}

bool hasKeywords(const ValueInfo& value) {
    return value.kind == ValueKind::Real || (value.kind == ValueKind::Integer && value.ranged);
}

std::string formsLine(const CommandInfo& command) {
    std::vector<std::string> forms;
    if (command.set) {
        std::string set = command.sendForm;
        if (takesValue(command.value)) {
            set += command.value.optional ? " [<value>]" : " <value>";
        }
        forms.push_back("set " + code(set));
    }
    if (command.query) {
        std::string query = "query " + code(command.sendForm + "?");
        if (hasKeywords(command.value) && command.set) {
            query += ", " + code(command.sendForm + "? MIN|MAX|DEF");
        }
        forms.push_back(query);
    }
    return "- " + joined(forms, "; ") + "\n";
}

std::string anchorOf(const std::string& pattern) {
    std::string anchor = "cmd";
    bool separate = true;
    for (char c : pattern) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            anchor += separate ? "-" : "";
            anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            separate = false;
        } else {
            separate = true;
        }
    }
    return anchor;
}

std::string link(const CommandInfo& command) {
    return "[" + code(command.pattern) + "](#" + anchorOf(command.pattern) + ")";
}

// What the answer of a query looks like, character for character.
std::string answerFormat(const ValueInfo& value) {
    const std::string real = "fixed-point with six decimals where that reads back as the same "
                             "number (`0.000500`), else the fewest significant digits that do "
                             "(`2e-08`, `1.0000000000000001e-07`)";
    switch (value.kind) {
    case ValueKind::Integer:
        return "a decimal integer, sign only when negative (`-5`, `64`)";
    case ValueKind::Real:
        return "a real in " + baseUnitOf(value) + ", " + real;
    case ValueKind::Mnemonic: {
        std::vector<std::string> answers;
        std::set<long> seen;
        for (const MnemonicRow& row : value.mnemonics) {
            if (seen.insert(row.value).second) {
                answers.push_back(code(row.shortForm));
            }
        }
        return "the short form of the setting: " + joined(answers, ", ");
    }
    case ValueKind::String:
        return std::string("the text between ") + code(std::string(1, value.answerDelimiter)) +
               ", quotes inside it as they are";
    case ValueKind::IntegerList:
    case ValueKind::RealList:
        return std::string("every element as ") +
               (value.kind == ValueKind::RealList ? "a real in " + baseUnitOf(value) + ", " + real
                                                  : "a decimal integer") +
               ", separated by `,`; after `FORMat:DATA PACKed` one definite-length block of " +
               (value.kind == ValueKind::RealList ? "64-bit IEEE doubles" : "32-bit integers") +
               " in the byte order of FORMat:BORDer";
    case ValueKind::Block:
        return "one definite-length block: `#`, the number of digits of the byte count, the "
               "byte count, the bytes";
    case ValueKind::Event:
    case ValueKind::None:
        break;
    }
    return "";
}

std::string probeList(const std::vector<Exchange>& probes) {
    std::string text;
    for (const Exchange& probe : probes) {
        std::vector<std::string> outcomes;
        for (const Exchange::Outcome& outcome : probe.outcomes) {
            if (outcome.kind == Exchange::Kind::Error) {
                outcomes.push_back(code(outcome.text));
            } else if (outcome.kind == Exchange::Kind::Answer && outcome.text.empty()) {
                outcomes.push_back("an empty answer");
            }
        }
        if (!outcomes.empty()) {
            text += "  - " + code(probe.sent) + ": " + joined(outcomes, ", then ") + "\n";
        }
    }
    return text;
}

std::string commandSection(const CommandInfo& command, const ManualRun& run) {
    std::string text =
        "<a id=\"" + anchorOf(command.pattern) + "\"></a>\n\n### " + code(command.pattern) + "\n\n";
    text += std::string(descriptionOf(command.pattern)) + "\n\n";
    text += formsLine(command);
    if (command.shortForm != command.longForm) {
        text += "- short form " + code(command.shortForm) + ", long form " +
                code(command.longForm) + "\n";
    }
    if (command.optionalPartsNeeded) {
        text += "- send at least " + code(command.sendForm) +
                ": without its optional parts the short form names another header\n";
    }
    for (const SuffixRange& suffix : command.suffixes) {
        text += "- " + code(suffix.placeholder) + ": 1 to " + std::to_string(suffix.count) +
                "; without digits 1\n";
    }
    if (command.set) {
        const std::string value = valueText(command.value, false);
        if (!value.empty()) {
            text += "- value: " + value + "\n";
        }
    }
    if (command.query) {
        const std::string answer = answerFormat(command.value);
        if (!answer.empty()) {
            text += "- answer: " + answer + "\n";
        }
    }
    if (command.value.setting && command.set && takesValue(command.value)) {
        text += std::string("- ") + (command.value.saved ? "saved by *SAV" : "not saved") +
                (command.value.reset ? "; *RST restores the default" : "; kept by *RST") + "\n";
    }
    const std::string refusals = probeList(run.probed(command.pattern));
    if (!refusals.empty()) {
        text += "- refused:\n" + refusals;
    }
    if (const std::vector<Exchange>* example = run.example(command.pattern)) {
        text += "\n" + exchangeBlock(*example);
    }
    return text + "\n";
}

// A chapter of the manual: its text with every line "@example KEY@" replaced by the exchange of
// that block; the keys it used are added to used.
bool chapter(const std::string& path, const ManualRun& run, std::set<std::string>& used,
             std::string& text, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > 10 && line.rfind("@example ", 0) == 0 && line.back() == '@') {
            const std::string key = line.substr(9, line.size() - 10);
            const std::vector<Exchange>* example = run.example(key);
            if (example == nullptr) {
                error = path + ": no example " + key;
                return false;
            }
            used.insert(key);
            text += exchangeBlock(*example);
        } else {
            text += line + "\n";
        }
    }
    return true;
}

// The title of a chapter: its first "## " line.
std::string titleOf(const std::string& text) {
    const size_t start = text.find("## ");
    return start == std::string::npos ? ""
                                      : text.substr(start + 3, text.find('\n', start) - start - 3);
}

std::string headingAnchor(const std::string& title) {
    std::string anchor;
    for (char c : title) {
        if (std::isalnum(static_cast<unsigned char>(c)) != 0) {
            anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (c == ' ' || c == '-') {
            anchor += '-';
        }
    }
    return anchor;
}

std::string errorTable(const ManualRun& run) {
    std::string text = "| Error | Raised, for example, by |\n|---|---|\n";
    for (const auto& [error, line] : run.errors()) {
        text += "| " + code(error) + " | " + code(line) + " |\n";
    }
    return text;
}

std::string headerIndex(const std::vector<CommandInfo>& commands) {
    std::vector<const CommandInfo*> sorted;
    for (const CommandInfo& command : commands) {
        sorted.push_back(&command);
    }
    // The long form without its optional parts: [:SOURce] sorts nowhere.
    auto key = [](const CommandInfo* command) {
        std::string text;
        int depth = 0;
        for (char c : command->longForm) {
            depth += c == '[' ? 1 : 0;
            if (depth == 0 && !(text.empty() && c == ':')) {
                text += c;
            }
            depth -= c == ']' ? 1 : 0;
        }
        return text;
    };
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const CommandInfo* a, const CommandInfo* b) { return key(a) < key(b); });
    std::string text = "## Index of headers\n\n| Header | Short form |\n|---|---|\n";
    for (const CommandInfo* command : sorted) {
        text += "| " + link(*command) + " | " + code(command->sendForm) + " |\n";
    }
    return text;
}

} // namespace

bool markdownReference(const std::vector<CommandInfo>& commands, const std::string& firmwareVersion,
                       const ManualRun& run, const std::string& chapterDir, std::string& text,
                       std::string& error) {
    std::set<std::string> used;
    std::vector<std::string> chapters;
    for (const char* name : {"syntax.md", "generation.md", "status.md", "sequences.md"}) {
        std::string chapterText;
        if (!chapter(chapterDir + "/" + name, run, used, chapterText, error)) {
            return false;
        }
        chapters.push_back(chapterText);
    }
    std::string errorsText;
    if (!chapter(chapterDir + "/errors.md", run, used, errorsText, error)) {
        return false;
    }
    for (const CommandInfo& command : commands) {
        if (run.example(command.pattern) == nullptr) {
            error = "no example of " + command.pattern;
            return false;
        }
        used.insert(command.pattern);
    }
    for (const std::string& key : run.exampleKeys()) {
        if (used.count(key) == 0) {
            error = "the example " + key + " is shown nowhere";
            return false;
        }
    }

    text = "<!-- Generated by kelvo-scpiref from the firmware's command table, the chapters in "
           "tools/scpiref/manual and one run of kelvo-sim; do not edit. Regenerate: cmake "
           "--build build --target scpi-reference -->\n\n";
    text += "# Kelvo SCPI programming manual\n\n";
    text += "Firmware " + firmwareVersion +
            ". The commands' headers, forms, suffix ranges, limits, defaults, units and "
            "mnemonics are read from the firmware's command table; every exchange shown (`>` "
            "sent, `<` answered, `!` the error it queued) was taken from a run of the "
            "instrument.\n\n";
    std::vector<std::string> titles;
    for (const std::string& chapterText : chapters) {
        titles.push_back(titleOf(chapterText));
    }
    titles.push_back("Command reference");
    titles.push_back(titleOf(errorsText));
    titles.push_back("Index of headers");
    for (size_t i = 0; i < titles.size(); ++i) {
        text +=
            std::to_string(i + 1) + ". [" + titles[i] + "](#" + headingAnchor(titles[i]) + ")\n";
    }
    text += "\n";
    for (const std::string& chapterText : chapters) {
        text += chapterText + "\n";
    }
    text += "## Command reference\n\n";
    for (const Group& group : groups()) {
        std::vector<std::string> links;
        for (const CommandInfo& command : commands) {
            if (groupOf(command.pattern) == &group) {
                links.push_back(link(command));
            }
        }
        text += "- " + std::string(group.title) + ": " + joined(links, ", ") + "\n";
    }
    text += "\n";
    for (const Group& group : groups()) {
        text += "## " + std::string(group.title) + "\n\n" + group.intro + "\n\n";
        for (const CommandInfo& command : commands) {
            if (groupOf(command.pattern) == &group) {
                text += commandSection(command, run);
            }
        }
    }
    text += errorsText + "\n" + errorTable(run) + "\n";
    text += headerIndex(commands);
    return true;
}

} // namespace scpiref
