#include "Commands.h"

#include "TextUtils.h"

#include <cstdio>

unsigned Commands::index = 0;
unsigned Commands::rest = 0;

namespace {

// Tested before a line is added, so a part can exceed it by up to one line.
constexpr size_t kListingPartLimit = 2999;

// The pieces of a header between ':', without empty pieces except a trailing one: the way the
// text helpers' split cuts headers, without building strings.
class HeaderPieces {
public:
    explicit HeaderPieces(std::string_view header) : m_rest(header) { advance(); }

    bool available() const { return m_available; }
    std::string_view current() const { return m_current; }
    void advance() {
        while (true) {
            const size_t colon = m_rest.find(':');
            // The last piece is delivered once, even if empty: "A:" gives "A" and "", while "A::B"
            // gives "A" and "B".
            if (colon == std::string_view::npos) {
                m_current = m_rest;
                m_available = !m_done;
                m_done = true;
                return;
            }
            m_current = m_rest.substr(0, colon);
            m_rest.remove_prefix(colon + 1);
            if (!m_current.empty()) {
                m_available = true;
                return;
            }
        }
    }

private:
    std::string_view m_rest;
    std::string_view m_current;
    bool m_available = false;
    bool m_done = false;
};

// Must match appendListingLine exactly, as the announced block length is built from it: 8 is the
// length of "/nquery/", 7 that of "/qonly/", and the final 1 is the line feed.
size_t listingLineLength(const Command* cmd) {
    return std::char_traits<char>::length(cmd->m_name) + (cmd->m_getfunc ? 1 : 8) +
           (cmd->m_setfunc ? 0 : 7) + 1;
}

void appendListingLine(std::string& part, const Command* cmd) {
    part += cmd->m_name;
    part += cmd->m_getfunc ? "?" : "/nquery/";
    if (!cmd->m_setfunc) {
        part += "/qonly/";
    }
    part += '\n';
}

} // namespace

Commands::Commands() : m_root(std::make_shared<Node>()) {
    m_helpGetfunc = [this](const Parameter::Params* params, const Parameter::Index& indices,
                           const Parameter::Args& args, std::any& result) {
        return getSystHelpHead(params, indices, args, result);
    };
}

void Commands::add(const Command* cmd) {
    // Only the pointer is kept; the command must live as long as the table is used.
    m_commands.push_back(cmd);
    makeEntry(cmd->m_name, cmd);
}

void Commands::makeEntry(const std::string& pattern, const Command* cmd) {
    std::vector<std::string> pieces = split(pattern, ':', false);
    // Cutting "A[:B]:C" at ':' gives "A[", "B]" and "C". The '[' is dropped here, while the ']'
    // marks the optional piece below.
    for (std::string& piece : pieces) {
        if (!piece.empty() && piece.back() == '[') {
            piece.pop_back();
        }
    }
    size_t first = 0;
    // A pattern such as "[:A]:B" begins with a lone '[', which is an empty piece by now.
    while (first < pieces.size() && pieces[first].empty()) {
        ++first;
    }
    std::shared_ptr<Node> node = m_root;
    for (size_t i = first; i < pieces.size(); ++i) {
        std::string element = pieces[i];
        const bool optional = !element.empty() && element.back() == ']';
        if (optional) {
            element.pop_back();
        }
        // Patterns with the same beginning share its nodes.
        std::shared_ptr<Node> child = node->findexact(element);
        if (!child) {
            child = std::make_shared<Node>();
            // A '<' marks where the numeric suffix begins: "OUT<n>" gives position 3, and -1
            // stands for no suffix.
            const size_t pos = element.find('<');
            const long suffixPos = pos == std::string::npos ? -1 : static_cast<long>(pos);
            node->m_transitions.emplace_back(element, child, suffixPos);
            if (optional) {
                node->m_default = child;
                node->m_defaultHasSuffix = suffixPos != -1;
            }
        }
        node = child;
    }
    // If two patterns lead to the same node, the later command replaces the earlier one.
    node->m_cmd = cmd;
}

void Commands::compact() { m_root->compact(); }

const Command* Commands::lookup(std::string_view header, Parameter::Index& indices) const {
    indices.clear();
    const Node* node = m_root.get();
    for (HeaderPieces pieces(header); pieces.available();) {
        long suffix = -1;
        const Node* child = node->findNode(pieces.current(), suffix);
        const bool suffixed = child != nullptr ? suffix != -1 : node->m_defaultHasSuffix;
        // More suffixes than any parameter has axes: the header names no command.
        if ((child == nullptr && !node->m_default) || (suffixed && indices.full())) {
            return nullptr;
        }
        if (child == nullptr) {
            if (suffixed) {
                indices.push_back(0);
            }
            node = node->m_default.get();
            continue;
        }
        if (suffixed) {
            indices.push_back(suffix > 0 ? static_cast<unsigned long>(suffix - 1) : invalidIndex);
        }
        node = child;
        pieces.advance();
    }
    if (node->m_cmd == nullptr && node->m_default) {
        node = node->m_default.get();
    }
    return node->m_cmd;
}

Error::Info Commands::getSystHelpHead(const Parameter::Params*, const Parameter::Index&,
                                      const Parameter::Args&, std::any& result) {
    std::string part;
    const bool first = rest == 0;
    size_t headerLength = 0;
    if (first) {
        size_t total = 0;
        for (const Command* cmd : m_commands) {
            total += listingLineLength(cmd);
        }
        const std::string count = std::to_string(total);
        part = "#" + std::to_string(count.size()) + count;
        headerLength = part.size();
        index = 0;
        rest = static_cast<unsigned>(total + headerLength);
    }
    while (index < m_commands.size() && part.size() <= kListingPartLimit) {
        appendListingLine(part, m_commands[index]);
        ++index;
    }
    rest -= static_cast<unsigned>(part.size() < rest ? part.size() : rest);
    const bool done = index >= m_commands.size();
    if (first && done) {
        // One part: the reply formatter puts the block header in front.
        part.erase(0, headerLength);
    }
    result = std::vector<unsigned char>(part.begin(), part.end());
    if (done) {
        rest = 0;
        index = 0;
        return Error::Info();
    }
    return Error::Info(Error::AnswerContinues);
}
