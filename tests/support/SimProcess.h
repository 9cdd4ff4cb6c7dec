#pragma once

#include <string>
#include <vector>

// kelvo-sim run as a child process, as a user would start it.
struct SimResult {
    int exitStatus = -1; // -1: killed after the time-out
    std::string out;
    std::string err;
};

// Runs kelvo-sim with args; a run that lasts longer than hostSeconds is killed.
SimResult runSim(const std::vector<std::string>& args, int hostSeconds = 60);
