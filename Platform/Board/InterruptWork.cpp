#include "InterruptWork.h"

namespace sim {

std::array<std::atomic<uint64_t>, InterruptWork::kExceptions> InterruptWork::s_allocations{};
std::array<std::atomic<uint64_t>, InterruptWork::kExceptions * InterruptWork::kLevels>
    InterruptWork::s_traces{};
thread_local int InterruptWork::t_exception = 0;

void InterruptWork::allocated() {
    if (t_exception != 0) {
        ++s_allocations[index(t_exception)];
    }
}

void InterruptWork::traced(uint8_t level) {
    if (t_exception != 0) {
        ++s_traces[index(t_exception) * kLevels + level % kLevels];
    }
}

uint64_t InterruptWork::traces(int exception, int level) {
    return s_traces[index(exception) * kLevels + static_cast<size_t>(level) % kLevels].load();
}

uint64_t InterruptWork::allocations() {
    uint64_t sum = 0;
    for (const auto& count : s_allocations) {
        sum += count.load();
    }
    return sum;
}

uint64_t InterruptWork::traces() {
    uint64_t sum = 0;
    for (const auto& count : s_traces) {
        sum += count.load();
    }
    return sum;
}

void InterruptWork::clear() {
    for (auto& count : s_allocations) {
        count = 0;
    }
    for (auto& count : s_traces) {
        count = 0;
    }
}

} // namespace sim
