// Golden pictures of the display, kept as PNG in tests/display/golden/ and compared pixel-exact.
// A test whose picture differs, or has no golden yet, writes what it got to
// <build>/tests/display/actual/<name>.png. tests/display/update_goldens.sh makes those the new
// goldens once a developer has looked at them; a test run itself never changes a golden.
#pragma once

#include "Board/Rgb565Image.h"

#include <gtest/gtest.h>

#include <string>

::testing::AssertionResult matchesGolden(const sim::Rgb565Image& image, const std::string& name);
