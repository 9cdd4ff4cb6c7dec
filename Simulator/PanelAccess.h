#pragma once

#include <optional>
#include <string>

namespace httplib {
struct Request;
} // namespace httplib

namespace sim {

// Who the front panel serves: its own page and programs on this machine. Every request must
// name the panel in exactly one Host header: a loopback name (127.0.0.1, localhost, [::1]) with
// the panel's port or without a port, which defeats DNS rebinding. What a browser says of the
// request's source must be the panel's own origin, exactly http://NAME:PORT with a loopback
// name: an Origin header, the origin of a Referer, and Sec-Fetch-Site (same-origin, or none for
// what the user typed into the address bar). A request that says nothing of its source (curl,
// scripts) is served.
struct Refusal {
    int status; // 400 for a malformed request, 403 for one from elsewhere
    std::string reason;
};

// Why the panel listening on port refuses request, or nothing when it serves it.
std::optional<Refusal> refusalOf(const httplib::Request& request, int port);

} // namespace sim
