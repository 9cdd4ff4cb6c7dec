#include "PanelAccess.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>

namespace sim {

namespace {

constexpr const char* kLoopbackNames[] = {"127.0.0.1", "localhost", "[::1]"};
// Headers that say where a request goes or comes from: twice is one too many.
constexpr const char* kSingleHeaders[] = {"Host", "Origin", "Referer", "Sec-Fetch-Site"};

// Host names and schemes compare without regard to case.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Whether authority is a loopback name with the panel's port, or without a port if allowed.
bool isPanelAuthority(const std::string& authority, const std::string& port, bool portless) {
    const std::string name = lowered(authority);
    return std::any_of(std::begin(kLoopbackNames), std::end(kLoopbackNames), [&](const char* own) {
        return name == std::string(own) + ":" + port || (portless && name == own);
    });
}

// Whether origin (scheme and authority, nothing after) is the panel's own.
bool isPanelOrigin(const std::string& origin, const std::string& port) {
    const std::string scheme = "http://";
    return lowered(origin.substr(0, scheme.size())) == scheme &&
           isPanelAuthority(origin.substr(scheme.size()), port, false);
}

// The origin of a URL: its scheme and authority.
std::string originOf(const std::string& url) {
    const size_t authority = url.find("://");
    return authority == std::string::npos ? url
                                          : url.substr(0, url.find_first_of("/?#", authority + 3));
}

} // namespace

std::optional<Refusal> refusalOf(const httplib::Request& request, int port) {
    for (const char* header : kSingleHeaders) {
        if (request.get_header_value_count(header) > 1) {
            return Refusal{400, std::string("more than one ") + header + " header"};
        }
    }
    const std::string own = std::to_string(port);
    if (!request.has_header("Host")) {
        return Refusal{400, "no Host header"};
    }
    if (!isPanelAuthority(request.get_header_value("Host"), own, true)) {
        return Refusal{403, "the Host header names another server"};
    }
    if (request.has_header("Origin") && !isPanelOrigin(request.get_header_value("Origin"), own)) {
        return Refusal{403, "the request comes from another origin"};
    }
    if (request.has_header("Referer") &&
        !isPanelOrigin(originOf(request.get_header_value("Referer")), own)) {
        return Refusal{403, "the request comes from another origin's page"};
    }
    const std::string site = request.get_header_value("Sec-Fetch-Site");
    if (request.has_header("Sec-Fetch-Site") && site != "same-origin" && site != "none") {
        return Refusal{403, "the request comes from another site"};
    }
    return std::nullopt;
}

} // namespace sim
