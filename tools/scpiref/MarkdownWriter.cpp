/*
 * Assembles the reference as one Markdown string from the CommandInfo records and the annotation
 * texts. markdownReference lays out the chapters and calls commandSection for each command of a
 * chapter, which in turn builds its bullet lines with formsLine for the headers and valueText for
 * the value. Numbers go through number, which decides between plain integers and values with a
 * unit. The functions here keep no state, so the output depends only on the records, the
 * annotations and the error table.
 */
#include "MarkdownWriter.h"

#include "Annotations.h"
#include "Error.h"
#include "NumberText.h"

#include <map>
#include <set>

namespace scpiref {

namespace {

std::string code(const std::string& text) { return "`" + text + "`"; }

// The separator is added only once some text exists, so there is none at the front and none at the
// end.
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

// Integers are printed without a unit; other kinds get the unit that suits their size, so minimum
// and maximum of one value may appear in different units.
std::string number(const ValueInfo& value, double x) {
    return value.kind == ValueKind::Integer || value.kind == ValueKind::IntegerList
               ? integerText(x)
               : withUnit(x, value.units);
}

// The resolution is given only for reals, since that of integers is 1 throughout.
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

// Several mnemonics may share one value, and then only the first of them in table order is listed
// as an answer. Rows with the values 1, 1 and 0 give two answers for three mnemonics, so the sizes
// differ and the "answered as" part is added.
std::string mnemonicText(const ValueInfo& value) {
    std::vector<std::string> rows;
    std::vector<std::string> answers;
    std::set<long> seen;
    for (const MnemonicRow& row : value.mnemonics) {
        rows.push_back(code(row.mnemonic) + " (" + std::to_string(row.value) + ", " + row.text +
                       ")");
        // insert reports false in second when the value was already there, which skips the later
        // synonyms.
        if (seen.insert(row.value).second) {
            answers.push_back(code(row.shortForm));
        }
    }
    std::string text = "one of " + joined(rows, ", ") + "; default " + code(value.textDefault);
    if (answers.size() != value.mnemonics.size()) {
        text += "; answered as " + joined(answers, " or ");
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

// With answerOnly, reals and strings lose their limits, defaults and accepted input forms, because
// a command that can only be queried takes no value. The other kinds read the same either way.
std::string valueText(const ValueInfo& value, bool answerOnly) {
    switch (value.kind) {
    case ValueKind::Integer:
        // Without a range there are no limits to print and no MIN, MAX or DEF to offer;
        // hasKeywords draws the same line.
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

// An event ignores its argument, so it counts as taking none and its set form is shown without
// <value>.
bool takesValue(const ValueInfo& value) {
    return value.kind != ValueKind::None && value.kind != ValueKind::Event;
}

// Has to agree with the kinds for which valueText prints "MIN, MAX, DEF", or the query line and
// the value line would contradict each other.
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
        // The keyword query is offered only for commands that can also be set.
        if (hasKeywords(command.value) && command.set) {
            query += ", " + code(command.sendForm + "? MIN|MAX|DEF");
        }
        forms.push_back(query);
    }
    return "- " + joined(forms, "; ") + "\n";
}

std::string commandSection(const CommandInfo& command) {
    std::string text = "### " + code(command.pattern) + "\n\n";
    // The pattern must have a description by now, since a std::string cannot be built from null.
    text += std::string(descriptionOf(command.pattern)) + "\n\n";
    // A header whose two forms are equal, such as a short common command in upper case, gets no
    // line for them.
    if (command.shortForm != command.longForm) {
        text += "- short form " + code(command.shortForm) + ", long form " +
                code(command.longForm) + "\n";
    }
    text += formsLine(command);
    if (command.optionalPartsNeeded) {
        text += "- send at least " + code(command.sendForm) +
                ": without its optional parts the short form names another header\n";
    }
    for (const SuffixRange& suffix : command.suffixes) {
        text += "- " + code(suffix.placeholder) + ": 1 to " + std::to_string(suffix.count) +
                "; without digits 1\n";
    }
    const bool answerOnly = command.query && !command.set;
    const std::string value = valueText(command.value, answerOnly);
    if (!value.empty()) {
        text += std::string("- ") + (answerOnly ? "answer: " : "value: ") + value + "\n";
    }
    // Storage by *SAV and *RST is mentioned only for database settings that a client can set with
    // a value.
    if (command.value.setting && command.set && takesValue(command.value)) {
        text += std::string("- ") + (command.value.saved ? "saved by *SAV" : "not saved") +
                (command.value.reset ? "; *RST restores the default" : "; kept by *RST") + "\n";
    }
    return text + "\n";
}

std::string errorList() {
    std::string text = "| Number | Text |\n|---|---|\n";
    for (const Error::StandardText& entry : Error::Texts) {
        text += "| " + std::to_string(entry.number) + " | " + entry.text + " |\n";
    }
    return text;
}

} // namespace

std::string markdownReference(const std::vector<CommandInfo>& commands,
                              const std::string& firmwareVersion) {
    std::string text = "<!-- Generated by kelvo-scpiref from the firmware's command table; do not "
                       "edit. Regenerate: cmake --build build --target scpi-reference -->\n\n";
    text += "# Kelvo SCPI programming reference\n\n";
    text += "Firmware " + firmwareVersion +
            ". Every command below is read from the firmware's "
            "command table: headers, forms, suffix ranges, limits, defaults, units and "
            "mnemonics are those the instrument checks.\n\n";
    text += syntaxSection();
    text += "\n";
    for (const Group& group : groups()) {
        text += "## " + std::string(group.title) + "\n\n" + group.intro + "\n\n";
        for (const CommandInfo& command : commands) {
            // The comparison is by address, so groups() and groupOf must refer to the same Group
            // objects. Commands keep their registration order within a chapter, and one that
            // belongs to no group is not printed.
            if (groupOf(command.pattern) == &group) {
                text += commandSection(command);
            }
        }
    }
    text += statusSection();
    text += "\n";
    text += errorsIntro();
    text += "\n";
    text += errorList();
    return text;
}

} // namespace scpiref
