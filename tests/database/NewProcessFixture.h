// Phases of a test that each run in a new process on a board built anew from the same state
// directory, as after a power cycle: the firmware's statics start fresh in every phase.
#pragma once

#include "FirmwareFixture.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class NewProcessFixture : public FirmwareFixture {
protected:
    // True when the phase finished without a failed expectation.
    bool inNewProcess(const std::function<void()>& phase) {
        const pid_t pid = fork();
        if (pid == 0) {
            configure([](sim::BoardConfig&) {});
            bringUp();
            phase();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        int status = -1;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    // Text handed from one phase to the next.
    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(stateDir().file(name), std::ios::binary) << text;
    }
    std::string readFile(const std::string& name) {
        std::ifstream file(stateDir().file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};
