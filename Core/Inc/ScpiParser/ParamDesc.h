// Names one parameter instance for the GUI and the database utilities: the parameter's id and
// the index vector of the instance.
#pragma once

#include "IndexVector.h"

struct ParamDesc {
    long id = 0;
    IndexVector index;
};
