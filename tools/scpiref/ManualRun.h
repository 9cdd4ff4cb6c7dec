// The exchanges of the programming manual, taken from one run of the instrument: the example
// blocks of the manual's script and a probe of every command's refusals run through
// kelvo-sim --script in virtual time, and each line's answers and errors as the instrument gave
// them. Nothing the manual shows of an exchange is written by hand, so none of it can go stale.
#pragma once

#include "CommandModel.h"

#include <map>
#include <string>
#include <vector>

namespace scpiref {

// One line sent and what came back of it.
struct Exchange {
    enum class Kind { Answer, Error, Restarted };
    struct Outcome {
        Kind kind;
        std::string text;
    };
    std::string sent;
    std::vector<Outcome> outcomes;
};

// A line that shows how a command refuses what it does not take.
struct Probe {
    std::string pattern;
    std::string line;
};

// The probes of a command: a form it does not have, a missing value, a value beyond its limits,
// a word it does not know, a suffix beyond its instances.
std::vector<Probe> probesOf(const CommandInfo& command);

class ManualRun {
public:
    // Runs the script at examplesPath ("#@ example KEY" blocks the manual shows, "#@ setup" lines
    // it does not), followed by the probes, with the kelvo-sim at simPath. False with the reason
    // in error when the run fails or a setup line raises an error.
    bool run(const std::string& simPath, const std::string& examplesPath,
             const std::vector<Probe>& probes, std::string& error);

    // The exchanges of an example block; null when the script has none of that key.
    const std::vector<Exchange>* example(const std::string& key) const;
    std::vector<std::string> exampleKeys() const;
    // The exchanges of a command's probes, in order.
    std::vector<Exchange> probed(const std::string& pattern) const;
    // Every error of the run (its text as SYSTem:ERRor? answers it), with a line that raised it.
    const std::map<std::string, std::string>& errors() const { return m_errors; }

private:
    std::map<std::string, std::vector<Exchange>> m_examples;
    std::map<std::string, std::vector<Exchange>> m_probes;
    std::map<std::string, std::string> m_errors;
};

// An exchange as the manual prints it: "> " before each line sent, "< " before an answer, "! "
// before an error (what SYSTem:ERRor? answers next), in a fenced block.
std::string exchangeBlock(const std::vector<Exchange>& exchanges);

} // namespace scpiref
