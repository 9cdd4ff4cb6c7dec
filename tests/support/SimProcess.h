#pragma once

#include <string>
#include <vector>

// A program run as a child process, as a user would start it.
struct SimResult {
    int exitStatus = -1; // -1: killed after the time-out
    std::string out;
    std::string err;
};

// Runs the program at path with args, standard input read from the file input (empty by
// default); a run that lasts longer than hostSeconds is killed.
SimResult runProgram(const std::string& path, const std::vector<std::string>& args,
                     int hostSeconds = 60, const std::string& input = "/dev/null");
// Runs kelvo-sim with args.
inline SimResult runSim(const std::vector<std::string>& args, int hostSeconds = 60,
                        const std::string& input = "/dev/null") {
    return runProgram(KELVO_SIM_PATH, args, hostSeconds, input);
}
