// What the command table's commands are made of: the parameter list of a command.
#pragma once

#include "Parameter.h"

// The parameter list of a command: one parameter and the terminator.
struct ArgList {
    explicit ArgList(Parameter* parameter) : items{parameter, nullptr}, list(items) {}
    ArgList(const ArgList&) = delete;
    ArgList& operator=(const ArgList&) = delete;

    Parameter* const items[2];
    const Parameter::Params list;
};

// The list of the commands without arguments.
extern const Parameter::Params emptyarglist;
