// The command tree: one node per header element, edges labelled with the element as written in
// the pattern ("CHANnel<chan>"), and an optional element reachable as the node's default.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct Command;
class Node;

struct Transition {
    Transition(std::string txt, std::shared_ptr<Node> node, long suffixPos);

    // The element as written, without brackets, with the placeholder kept.
    std::string m_txt;
    std::shared_ptr<Node> m_node;
    // Position of the '<' of the numeric-suffix placeholder, or -1.
    long m_suffixPos;
    // The matching forms are the first characters of m_txt, compared without regard to case:
    // the long form (without the placeholder) and the short form.
    size_t m_longLength = 0;
    size_t m_shortLength = 0;

    // element is the long or the short form, in any case.
    bool matches(std::string_view element) const;
};

class Node {
public:
    // Suffix reported for a numeric suffix that names no instance: 0, or too large for 32 bits.
    static constexpr long invalidSuffix = -2;

    // The child whose transition matches element (any case), or an empty pointer. suffix is -1
    // for an element without placeholder, else the numeric suffix written (1 when none is).
    std::shared_ptr<Node> find(std::string_view element, long& suffix) const;
    // The child whose transition text equals element ignoring case; the table must spell each
    // element one way only, which is asserted.
    std::shared_ptr<Node> findexact(const std::string& element) const;
    // find without sharing ownership, for the lookups of the parser.
    const Node* findNode(std::string_view element, long& suffix) const;

    const Command* m_cmd = nullptr;
    std::shared_ptr<Node> m_default;
    bool m_defaultHasSuffix = false;
    std::vector<Transition> m_transitions;

    // Releases unused capacity here and below.
    void compact();

private:
    const Transition* match(std::string_view element, long& suffix) const;
};
