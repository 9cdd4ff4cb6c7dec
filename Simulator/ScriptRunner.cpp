#include "ScriptRunner.h"

#include "Board/Board.h"
#include "KeptDescriptor.h"
#include "Readiness.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

namespace sim {

namespace {

constexpr const char* kScriptFdVariable = "KELVO_SIM_SCRIPT_FD";
constexpr const char* kProgressVariable = "KELVO_SIM_SCRIPT_PROGRESS";
constexpr const char* kStateVariable = "KELVO_SIM_SCRIPT_STATE";
// Simulated time the instrument has to connect after power-on, and to answer a query: well
// above the longest pass (one with an FPGA that does not answer waits out every retry of the
// link, some 16 s). Only a query the instrument does not know waits it out, in virtual time.
constexpr Nanos kConnectTimeout = 30 * kSecond;
constexpr Nanos kAnswerTimeout = 120 * kSecond;
constexpr int kMainLoopHostMillis = 60000;
// The error queue holds ten errors and its overflow entry.
constexpr int kMaxErrors = 11;
constexpr unsigned kErrorQueueBit = 0x04;

std::string readAll(std::istream& in) {
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string readKept(int fd) {
    std::string text;
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t size = pread(fd, buffer, sizeof buffer, offset);
        if (size <= 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(size));
        offset += size;
    }
}

// The script in a memory file that the process keeps across its re-execution after a reset.
int keepScript(const std::string& text) {
    const int fd = memfd_create("kelvo-script", 0);
    if (fd < 0) {
        return -1;
    }
    for (size_t written = 0; written < text.size();) {
        const ssize_t size = write(fd, text.data() + written, text.size() - written);
        if (size <= 0) {
            close(fd);
            return -1;
        }
        written += static_cast<size_t>(size);
    }
    keepAcrossReset(kScriptFdVariable, fd);
    return fd;
}

std::string printable(const std::string& bytes) {
    std::string text;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            text += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, c == '\\' ? "\\\\" : "\\x%02X", c);
            text += escaped;
        }
    }
    return text;
}

std::string withoutLineEnd(std::string answer) {
    if (!answer.empty() && answer.back() == '\n') {
        answer.pop_back();
    }
    return answer;
}

// An answer of SYSTem:ERRor? without the pair of quotes around it.
std::string unquoted(std::string answer) {
    answer = withoutLineEnd(std::move(answer));
    if (answer.size() >= 2 && answer.front() == '"' && answer.back() == '"') {
        answer = answer.substr(1, answer.size() - 2);
    }
    return answer;
}

} // namespace

std::string ScriptRunner::scratchStateDir(bool powerOn) {
    if (const char* kept = std::getenv(kStateVariable); kept != nullptr && !powerOn) {
        return kept;
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/kelvo-script-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::string(); // nothing kept on disk: a reset forgets the EEPROM
    }
    setenv(kStateVariable, pattern.c_str(), 1);
    return pattern;
}

void ScriptRunner::removeScratchStateDir(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::unique_ptr<ScriptRunner> ScriptRunner::load(Board& board, const std::string& path) {
    const std::string name = path == "-" ? "stdin" : path;
    int fd = keptDescriptor(kScriptFdVariable, board.boot().isPowerOn());
    if (fd >= 0) {
        return std::unique_ptr<ScriptRunner>(new ScriptRunner(board, name, readKept(fd), fd));
    }
    std::string text;
    if (path == "-") {
        text = readAll(std::cin);
    } else {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "kelvo-sim: cannot read the script %s\n", path.c_str());
            return nullptr;
        }
        text = readAll(file);
    }
    unsetenv(kProgressVariable);
    fd = keepScript(text);
    if (fd < 0) {
        std::fprintf(stderr, "kelvo-sim: cannot keep the script across resets\n");
        return nullptr;
    }
    return std::unique_ptr<ScriptRunner>(new ScriptRunner(board, name, text, fd));
}

ScriptRunner::ScriptRunner(Board& board, std::string name, const std::string& text, int keptFd)
    : m_board(board), m_name(std::move(name)), m_lines(scriptLines(text)), m_keptFd(keptFd),
      m_client(board.usbHost()) {
    size_t next = 0;
    unsigned errors = 0;
    if (const char* progress = std::getenv(kProgressVariable);
        progress != nullptr && std::sscanf(progress, "%zu %u", &next, &errors) == 2 &&
        next <= m_lines.size()) {
        m_next = next;
        m_errors = errors;
        m_resumed = true;
    }
    m_board.setBeforeReexecute([this] { keepProgress(); });
}

void ScriptRunner::keepProgress() {
    const std::string progress = std::to_string(m_next.load()) + " " + std::to_string(m_errors);
    setenv(kProgressVariable, progress.c_str(), 1);
    keepAcrossReset(kScriptFdVariable, m_keptFd);
}

void ScriptRunner::start() {
    std::thread([this] { run(); }).detach();
}

void ScriptRunner::print(const std::string& where, const char* kind, const std::string& text) {
    std::printf("%s: %s%s%s\n", where.c_str(), kind, text.empty() ? "" : " ", text.c_str());
    std::fflush(stdout);
}

void ScriptRunner::run() {
    if (!m_client.connect(kConnectTimeout) || !waitForMainLoop(m_board, kMainLoopHostMillis)) {
        std::fprintf(stderr, "kelvo-sim: the instrument did not come up\n");
        finish(1);
        return;
    }
    if (m_resumed && m_next > 0) {
        print(m_name + ":" + std::to_string(m_lines[m_next - 1].number), "restarted", "");
    }
    if (!reportErrors(m_name + ": start-up")) {
        finish(1);
        return;
    }
    for (size_t i = m_next; i < m_lines.size(); ++i) {
        m_next = i + 1;
        if (!runLine(m_lines[i])) {
            finish(1);
            return;
        }
    }
    std::fprintf(stderr, "kelvo-sim: %s: %zu lines, %u with errors\n", m_name.c_str(),
                 m_lines.size(), m_errors.load());
    finish(m_errors > 0 ? kErrorsStatus : 0);
}

bool ScriptRunner::runLine(const ScriptLine& line) {
    const std::string where = m_name + ":" + std::to_string(line.number);
    if (!m_client.send(line.text)) {
        std::fprintf(stderr, "kelvo-sim: %s: the instrument does not take the line\n",
                     where.c_str());
        return false;
    }
    const unsigned errorsBefore = m_errors;
    bool unanswered = false;
    if (isQuery(line.text)) {
        std::optional<std::string> answer = m_client.receive(kAnswerTimeout);
        unanswered = !answer;
        if (answer) {
            print(where, "answer", printable(withoutLineEnd(*answer)));
        }
    }
    if (!reportErrors(where)) {
        return false;
    }
    // A query whose header the instrument does not know goes unanswered, and its error says so.
    if (unanswered && m_errors == errorsBefore) {
        print(where, "error", "no answer");
        ++m_errors;
    }
    // A line counts once, however many errors it raised.
    m_errors = errorsBefore + (m_errors > errorsBefore ? 1 : 0);
    return true;
}

bool ScriptRunner::reportErrors(const std::string& where) {
    std::optional<std::string> status = m_client.query("*STB?", kAnswerTimeout);
    if (!status) {
        std::fprintf(stderr, "kelvo-sim: %s: the instrument does not answer *STB?\n",
                     where.c_str());
        return false;
    }
    if ((std::strtoul(status->c_str(), nullptr, 10) & kErrorQueueBit) == 0) {
        return true;
    }
    for (int i = 0; i < kMaxErrors; ++i) {
        std::optional<std::string> error = m_client.query("SYST:ERR?", kAnswerTimeout);
        if (!error) {
            return false;
        }
        const std::string text = unquoted(*error);
        if (text.rfind("0,", 0) == 0) {
            break;
        }
        print(where, "error", printable(text));
        ++m_errors;
    }
    return true;
}

void ScriptRunner::finish(int status) {
    m_exitStatus = status;
    m_board.cpu().requestStop(StopCause::PowerOff);
}

} // namespace sim
