#include "HarnessStatics.h"

std::optional<sim::BoardScope>& harnessStaticsScope() {
    static std::optional<sim::BoardScope> scope;
    return scope;
}

namespace {

struct Begin {
    Begin() { harnessStaticsScope().emplace(); }
} const s_begin;

} // namespace
