// kelvo-scpiref: writes the SCPI programming reference (Markdown) and the driver's command
// table (Python) from the firmware's own command table, or checks that the committed files
// are what it would write today.
#include "Annotations.h"
#include "AppDatabase.h"
#include "CommandModel.h"
#include "CommandTableBindings.h"
#include "DeviceIdentity.h"
#include "ManualRun.h"
#include "MarkdownWriter.h"
#include "ParseTable.h"
#include "PythonWriter.h"
#include "QuietFirmware.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Every command described and every description used; otherwise the reference is incomplete.
bool checkAnnotations(const std::vector<scpiref::CommandInfo>& commands) {
    // Mismatches only clear this flag, so one run lists all of them instead of stopping at the
    // first.
    bool complete = true;
    std::set<std::string> registered;
    for (const scpiref::CommandInfo& command : commands) {
        registered.insert(command.pattern);
        if (scpiref::descriptionOf(command.pattern) == nullptr) {
            std::cerr << "kelvo-scpiref: no description of " << command.pattern << "\n";
            complete = false;
        }
        if (scpiref::groupOf(command.pattern) == nullptr) {
            std::cerr << "kelvo-scpiref: no chapter for " << command.pattern << "\n";
            complete = false;
        }
    }
    // The reverse direction: a description whose pattern is no longer registered, say after a
    // rename, fails the run too.
    for (const std::string& pattern : scpiref::describedPatterns()) {
        if (registered.count(pattern) == 0) {
            std::cerr << "kelvo-scpiref: description of unknown command " << pattern << "\n";
            complete = false;
        }
    }
    return complete;
}

// Reads in binary so that the comparison in emit is byte for byte, line endings included. A file
// that cannot be opened gives an empty string, not an error, so a check reports it as differing
// from any non-empty text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes text to path, or with check compares it with the file; false on a failure or a
// difference.
bool emit(const std::string& path, const std::string& text, bool check) {
    if (check) {
        if (readFile(path) == text) {
            return true;
        }
        std::cerr << "kelvo-scpiref: " << path << " is not what the command table gives; "
                  << "regenerate it with: cmake --build <build dir> --target scpi-reference\n";
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // A failed open or write leaves the stream in a failed state, and flush pushes out what is
    // still buffered, so this one test covers all three.
    if (!out.flush()) {
        std::cerr << "kelvo-scpiref: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"kelvo-scpiref: the SCPI reference and the driver's command table, from the "
                 "firmware's command table"};
    std::string markdown;
    std::string python;
    std::string sim;
    std::string manual;
    bool check = false;
    app.add_option("--markdown", markdown, "Programming manual to write (Markdown)");
    app.add_option("--sim", sim, "kelvo-sim, which runs the manual's exchanges");
    app.add_option("--manual", manual,
                   "Directory of the manual's chapters and its script of exchanges");
    app.add_option("--python", python, "Python command table to write");
    app.add_flag("--check", check, "Compare with the files instead of writing them");
    CLI11_PARSE(app, argc, argv);

    bringUpQuietFirmware();
    static AppDatabase database;
    const Commands& commands = initCommandTable(&database);

    std::string error;
    const std::vector<scpiref::CommandInfo> described =
        scpiref::describeCommands(commands, database, error);
    if (described.empty()) {
        std::cerr << "kelvo-scpiref: " << error << "\n";
        return 1;
    }
    if (!checkAnnotations(described)) {
        return 1;
    }
    bool ok = true;
    if (!markdown.empty()) {
        std::vector<scpiref::Probe> probes;
        for (const scpiref::CommandInfo& command : described) {
            const std::vector<scpiref::Probe> refusals = scpiref::probesOf(command);
            probes.insert(probes.end(), refusals.begin(), refusals.end());
        }
        scpiref::ManualRun run;
        std::string text;
        if (sim.empty() || manual.empty() ||
            !run.run(sim, manual + "/examples.scpi", probes, error) ||
            !scpiref::markdownReference(described, getFWVersion(), run, manual, text, error)) {
            std::cerr << "kelvo-scpiref: "
                      << (error.empty() ? "the manual needs --sim and --manual" : error) << "\n";
            return 1;
        }
        ok = emit(markdown, text, check) && ok;
    }
    if (!python.empty()) {
        ok = emit(python, scpiref::pythonTable(described, getFWVersion()), check) && ok;
    }
    return ok ? 0 : 1;
}
