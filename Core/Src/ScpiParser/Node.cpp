#include "Node.h"

#include "FatalError.h"
#include "StmAssert.h"
#include "TextUtils.h"

#include <cstdint>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a numeric suffix; invalidSuffix for 0 and for values beyond 32 bits.
long suffixValue(std::string_view digits) {
    int64_t value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit variable cannot overflow however many digits arrive.
        if (value > INT32_MAX) {
            return Node::invalidSuffix;
        }
    }
    return value == 0 ? Node::invalidSuffix : static_cast<long>(value);
}

} // namespace

Transition::Transition(std::string txt, std::shared_ptr<Node> node, long suffixPos)
    : m_txt(std::move(txt)), m_node(std::move(node)), m_suffixPos(suffixPos) {
    // A negative suffixPos means the keyword takes no number. Otherwise the name ends there: with
    // "CHANnel" and position 7 the long length is 7 and the short length 4.
    m_longLength = suffixPos < 0 ? m_txt.size() : static_cast<size_t>(suffixPos);
    size_t lower = 0;
    while (lower < m_longLength && !(m_txt[lower] >= 'a' && m_txt[lower] <= 'z')) {
        ++lower;
    }
    m_shortLength = lower == 0 ? m_longLength : lower;
}

bool Transition::matches(std::string_view element) const {
    if (element.size() != m_longLength && element.size() != m_shortLength) {
        return false;
    }
    for (size_t i = 0; i < element.size(); ++i) {
        if (toUpper(element[i]) != toUpper(m_txt[i])) {
            return false;
        }
    }
    return true;
}

// Shrinking can move the transitions, so a Transition pointer obtained from match must not be kept
// across this call. Each transition needs a node, since it is dereferenced here.
void Node::compact() {
    m_transitions.shrink_to_fit();
    for (Transition& tr : m_transitions) {
        tr.m_node->compact();
    }
}

const Transition* Node::match(std::string_view element, long& suffix) const {
    suffix = -1;
    // What an element with a placeholder is compared with: the element without the digits
    // at its end (the first character stays, digit or not).
    size_t stem = element.size();
    while (stem > 1 && isDigit(element[stem - 1])) {
        --stem;
    }
    const std::string_view stemmed = element.substr(0, stem);
    for (const Transition& tr : m_transitions) {
        const bool placeholder = tr.m_suffixPos >= 0;
        if (tr.matches(placeholder ? stemmed : element)) {
            if (placeholder) {
                suffix = stem < element.size() ? suffixValue(element.substr(stem)) : 1;
            }
            return &tr;
        }
    }
    return nullptr;
}

const Node* Node::findNode(std::string_view element, long& suffix) const {
    const Transition* tr = match(element, suffix);
    return tr != nullptr ? tr->m_node.get() : nullptr;
}

std::shared_ptr<Node> Node::find(std::string_view element, long& suffix) const {
    const Transition* tr = match(element, suffix);
    return tr != nullptr ? tr->m_node : nullptr;
}

std::shared_ptr<Node> Node::findexact(const std::string& element) const {
    const std::string wanted = str_toupper(element);
    for (const Transition& tr : m_transitions) {
        if (str_toupper(tr.m_txt) == wanted) {
            // The search ignores case but the spelling must agree, because upper and lower case
            // define the short form.
            StmAssert::Assert(tr.m_txt == element, __func__, __LINE__, "tr.m_txt == s",
                              FatalCode::CommandTree);
            return tr.m_node;
        }
    }
    return nullptr;
}
