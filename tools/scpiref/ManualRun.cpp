#include "ManualRun.h"

#include "NumberText.h"
#include "ScpiScript.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace scpiref {

namespace {

// kelvo-sim's exit status when a line of the script raised an error: the probes do.
constexpr int kScriptErrors = 3;
// Answers longer than this are cut in the manual (the header listing).
constexpr size_t kLongestAnswer = 160;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A header as a client sends it: placeholders replaced by number.
std::string instance(std::string header, unsigned long number) {
    for (size_t open = header.find('<'); open != std::string::npos; open = header.find('<')) {
        header.replace(open, header.find('>', open) - open + 1, std::to_string(number));
    }
    return header;
}

bool takesValue(const ValueInfo& value) {
    return value.kind != ValueKind::None && value.kind != ValueKind::Event && !value.optional &&
           value.kind != ValueKind::Block;
}

// A value the command takes, so that a probe of its suffix meets nothing but the suffix.
std::string validValue(const ValueInfo& value) {
    switch (value.kind) {
    case ValueKind::Mnemonic:
        return value.textDefault;
    case ValueKind::String:
        return "'" + value.textDefault + "'";
    case ValueKind::RealList:
    case ValueKind::IntegerList:
        return exactReal(value.listDefault.empty() ? value.minimum : value.listDefault.front());
    default:
        return "DEF";
    }
}

// Where each line of the script belongs: "example KEY", "probe PATTERN" or "setup".
std::map<unsigned, std::string> sections(const std::string& text) {
    std::map<unsigned, std::string> owner;
    std::string current = "setup";
    std::istringstream lines(text);
    std::string line;
    for (unsigned number = 1; std::getline(lines, line); ++number) {
        if (line.rfind("#@ ", 0) == 0) {
            current = line.substr(3);
            while (!current.empty() && (current.back() == '\r' || current.back() == ' ')) {
                current.pop_back();
            }
        }
        owner[number] = current;
    }
    return owner;
}

// Runs kelvo-sim --script on the file script, its standard output into out and its standard
// error into err; its exit status, or -1 when it could not run.
int runScript(const std::string& sim, const std::string& script, const std::string& out,
              const std::string& err) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> args{sim, "--script", script};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, sim.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

// kelvo-sim's lines "FILE:LINE: KIND TEXT" by line.
std::map<unsigned, std::vector<Exchange::Outcome>> outcomes(const std::string& transcript,
                                                            const std::string& script) {
    std::map<unsigned, std::vector<Exchange::Outcome>> byLine;
    std::istringstream lines(transcript);
    std::string line;
    const std::string prefix = script + ":";
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        char* rest = nullptr;
        const unsigned long number = std::strtoul(line.c_str() + prefix.size(), &rest, 10);
        std::string tail(rest);
        if (tail.rfind(": ", 0) != 0) {
            continue; // start-up: an error there shows in the setup check
        }
        tail = tail.substr(2);
        const size_t space = tail.find(' ');
        const std::string kind = tail.substr(0, space);
        const std::string text = space == std::string::npos ? "" : tail.substr(space + 1);
        Exchange::Kind outcome = kind == "answer"  ? Exchange::Kind::Answer
                                 : kind == "error" ? Exchange::Kind::Error
                                                   : Exchange::Kind::Restarted;
        byLine[static_cast<unsigned>(number)].push_back({outcome, text});
    }
    return byLine;
}

std::string shortened(const std::string& answer) {
    return answer.size() <= kLongestAnswer ? answer : answer.substr(0, kLongestAnswer) + " ...";
}

} // namespace

std::vector<Probe> probesOf(const CommandInfo& command) {
    std::vector<Probe> probes;
    const std::string header = instance(command.sendForm, 1);
    const ValueInfo& value = command.value;
    auto probe = [&](const std::string& line) { probes.push_back({command.pattern, line}); };
    if (!command.set) {
        probe(header);
    }
    if (!command.query) {
        probe(header + "?");
    }
    if (command.set && takesValue(value)) {
        probe(header);
        if ((value.kind == ValueKind::Real || value.kind == ValueKind::Integer ||
             value.kind == ValueKind::RealList || value.kind == ValueKind::IntegerList) &&
            value.ranged) {
            const double beyond = value.maximum > 0 ? 2 * value.maximum : 1;
            const bool integral =
                value.kind == ValueKind::Integer || value.kind == ValueKind::IntegerList;
            probe(header + " " + (integral ? integerText(beyond) : exactReal(beyond)));
        }
        if (value.kind == ValueKind::Real) {
            probe(header + " FOO");
            if (!value.units.empty()) {
                probe(header + " 1PCS");
            }
        }
        if (value.kind == ValueKind::Mnemonic) {
            probe(header + " FOO");
        }
        if (value.kind == ValueKind::String) {
            probe(header + " text");
        }
    }
    for (const SuffixRange& suffix : command.suffixes) {
        std::string beyond = command.sendForm;
        beyond.replace(beyond.find(suffix.placeholder), suffix.placeholder.size(),
                       std::to_string(suffix.count + 1));
        probe(instance(beyond, 1) + (command.set ? " " + validValue(value) : "?"));
    }
    return probes;
}

bool ManualRun::run(const std::string& simPath, const std::string& examplesPath,
                    const std::vector<Probe>& probes, std::string& error) {
    std::string text = readFile(examplesPath);
    if (text.empty()) {
        error = "cannot read " + examplesPath;
        return false;
    }
    if (text.back() != '\n') {
        text += '\n';
    }
    for (const Probe& probe : probes) {
        text += "#@ probe " + probe.pattern + "\n" + probe.line + "\n";
    }
    char directory[] = "/tmp/kelvo-scpiref-XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        error = "cannot make a temporary directory";
        return false;
    }
    const std::string script = std::string(directory) + "/manual.scpi";
    const std::string transcript = std::string(directory) + "/transcript.txt";
    const std::string diagnostics = std::string(directory) + "/stderr.txt";
    std::ofstream(script, std::ios::binary) << text;
    const int status = runScript(simPath, script, transcript, diagnostics);
    const std::string output = readFile(transcript);
    const std::string said = readFile(diagnostics);
    for (const std::string& file : {script, transcript, diagnostics}) {
        std::remove(file.c_str());
    }
    rmdir(directory);
    if (status != 0 && status != kScriptErrors) {
        error = simPath + " --script ended with status " + std::to_string(status) + ": " + said;
        return false;
    }

    const std::map<unsigned, std::string> owner = sections(text);
    std::map<unsigned, std::vector<Exchange::Outcome>> byLine = outcomes(output, script);
    if (output.find(script + ": start-up:") != std::string::npos) {
        error = "the instrument raised an error at start-up";
        return false;
    }
    for (const sim::ScriptLine& line : sim::scriptLines(text)) {
        const std::string& section = owner.at(line.number);
        Exchange exchange{line.text, byLine[line.number]};
        for (const Exchange::Outcome& outcome : exchange.outcomes) {
            if (outcome.kind == Exchange::Kind::Error) {
                m_errors.emplace(outcome.text, line.text);
                if (section == "setup") {
                    error = examplesPath + ":" + std::to_string(line.number) +
                            ": a setup line raised " + outcome.text;
                    return false;
                }
            }
        }
        if (section.rfind("example ", 0) == 0) {
            m_examples[section.substr(8)].push_back(std::move(exchange));
        } else if (section.rfind("probe ", 0) == 0) {
            m_probes[section.substr(6)].push_back(std::move(exchange));
        }
    }
    return true;
}

const std::vector<Exchange>* ManualRun::example(const std::string& key) const {
    auto found = m_examples.find(key);
    return found != m_examples.end() ? &found->second : nullptr;
}

std::vector<std::string> ManualRun::exampleKeys() const {
    std::vector<std::string> keys;
    for (const auto& entry : m_examples) {
        keys.push_back(entry.first);
    }
    return keys;
}

std::vector<Exchange> ManualRun::probed(const std::string& pattern) const {
    auto found = m_probes.find(pattern);
    return found != m_probes.end() ? found->second : std::vector<Exchange>{};
}

std::string exchangeBlock(const std::vector<Exchange>& exchanges) {
    std::string text = "```\n";
    for (const Exchange& exchange : exchanges) {
        text += "> " + exchange.sent + "\n";
        for (const Exchange::Outcome& outcome : exchange.outcomes) {
            switch (outcome.kind) {
            case Exchange::Kind::Answer:
                text += "< " + shortened(outcome.text) + "\n";
                break;
            case Exchange::Kind::Error:
                text += "! " + outcome.text + "\n";
                break;
            case Exchange::Kind::Restarted:
                text += "  (the instrument restarts)\n";
                break;
            }
        }
    }
    return text + "```\n";
}

} // namespace scpiref
