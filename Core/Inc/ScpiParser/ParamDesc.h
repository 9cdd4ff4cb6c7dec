// Names one parameter instance for the GUI and the database utilities: the parameter's id and
// the index vector of the instance.
#pragma once

#include <vector>

struct ParamDesc {
    long id = 0;
    std::vector<unsigned long> index;
};
