// The registry of SCPI commands: header patterns in a tree, looked up per program message unit.
#pragma once

#include "Error.h"
#include "Node.h"
#include "Parameter.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A command's handlers: the command's parameter list, the index vector from the header's
// suffixes and the converted arguments, none of them copied on the way.
using SetFunc = std::function<Error::Info(const Parameter::Params*, const Parameter::Index&,
                                          const Parameter::Args&)>;
using GetFunc = std::function<Error::Info(const Parameter::Params*, const Parameter::Index&,
                                          const Parameter::Args&, std::any&)>;

// One SCPI command. Commands live in static arrays for the whole run; the tree points at them.
struct Command {
    Command(const char* name, const ConstPointerVector<Parameter* const>* params, SetFunc setfunc,
            GetFunc getfunc)
        : m_name(name), m_params(params), m_setfunc(std::move(setfunc)),
          m_getfunc(std::move(getfunc)) {}

    // Header pattern such as "[:SOURce]:CHANnel<chan>:MODE": mixed-case mnemonics (the part in
    // front of the first lower-case letter is the short form), optional elements in brackets,
    // numeric-suffix placeholders in angle brackets.
    const char* m_name;
    const ConstPointerVector<Parameter* const>* m_params;
    SetFunc m_setfunc;
    GetFunc m_getfunc;
};

class Commands {
public:
    // Index value a lookup gives for a numeric suffix that names no instance (0, or a number
    // beyond any parameter's instances): it is out of range.
    static constexpr unsigned long invalidIndex = Parameter::Index::none;

    Commands();

    void reserve(size_t count) { m_commands.reserve(count); }
    void add(const Command* cmd);
    void makeEntry(const std::string& pattern, const Command* cmd);
    // Gives back the room the tree's growth left unused; once all commands are in.
    void compact();
    // The command of a header path ("SOUR:CHAN2:PULS:DEL", no '?', no arguments), or null.
    // indices receives one entry per numeric suffix: suffix - 1, or invalidIndex. An element
    // is looked for among the node's own elements before its optional one, and the lookup
    // does not go back: a short form that stands for both (STAT: STATus, and STATe below the
    // optional SOURce) names STATus, so the header STAT alone names no command.
    const Command* lookup(std::string_view header, Parameter::Index& indices) const;

    // SYSTem:HELP:HEADers?: every pattern in registration order, one line each, as one
    // definite-length block delivered in parts of about 3000 bytes (code 1 while parts remain).
    Error::Info getSystHelpHead(const Parameter::Params* params, const Parameter::Index& indices,
                                const Parameter::Args& args, std::any& result);

    const std::vector<const Command*>& commands() const { return m_commands; }

    GetFunc m_helpGetfunc;

private:
    std::shared_ptr<Node> m_root;
    std::vector<const Command*> m_commands;

    // The listing in progress, shared by all channels: next command to list, bytes not yet
    // delivered (0: no listing in progress).
    static unsigned index;
    static unsigned rest;
};
