// A test executable's own static objects and GoogleTest's registration of its tests are the
// harness's, not the firmware's heap. Their static constructors run between two markers that
// kelvo_add_test links around the test's sources, after the firmware's objects, whose static
// constructors (the firmware's first blocks, as on the chip) run first:
// HarnessStaticsBegin.cpp opens a BoardScope on the main thread and HarnessStaticsEnd.cpp closes
// it. Should the order ever change, the end marker stops the executable.
#pragma once

#include "Board/Heap.h"

#include <optional>

std::optional<sim::BoardScope>& harnessStaticsScope();
