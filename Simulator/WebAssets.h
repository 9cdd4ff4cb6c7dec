#pragma once

#include <cstddef>

namespace sim {

// The front panel's page, its script and style sheet, embedded into the executable at build time
// from Simulator/web.
struct WebAsset {
    const char* path; // as requested, e.g. "/panel.js"
    const char* contentType;
    const unsigned char* data;
    size_t size;
};

extern const WebAsset kWebAssets[];
extern const size_t kWebAssetCount;

} // namespace sim
