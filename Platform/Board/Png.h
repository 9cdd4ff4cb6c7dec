#pragma once

#include "Rgb565Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// PNG files of display pictures, 8-bit RGB. RGB565 widens by repeating each field's top bits, so
// a picture written and read back is the same picture.
std::vector<uint8_t> encodePng(const Rgb565Image& image);
bool writePng(const std::string& path, const Rgb565Image& image);
// Any PNG, narrowed to RGB565 (alpha is dropped); nothing when the file is missing or no PNG.
std::optional<Rgb565Image> readPng(const std::string& path);

} // namespace sim
