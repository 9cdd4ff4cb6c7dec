/*
 * Turns a recorded heap crossing into text for a failure message. The budget, peak and allocation
 * sizes come first, then one line for each stack frame, whose symbol demangledFrame() makes
 * readable where it can. Symbols or names that cannot be resolved degrade to "?" or the raw text,
 * so a report still comes out.
 */
#include "HeapReport.h"

#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>
#include <memory>

namespace {

// "binary(mangled+0x1f) [0x...]" with the name demangled where there is one.
std::string demangledFrame(const char* symbol) {
    std::string text = symbol;
    const size_t open = text.find('(');
    const size_t plus = text.find('+', open);
    // No parenthesis, no offset, or nothing between them, as in "sim(+0x1f)", leaves no name to
    // demangle.
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) {
        return text;
    }
    const std::string mangled = text.substr(open + 1, plus - open - 1);
    int status = -1;
    // The demangler allocates its result with malloc, hence std::free. "sim(_Z3foov+0x1f)" becomes
    // "sim(foo()+0x1f)"; a C name such as main fails with a nonzero status and a null result, and
    // the text is returned as it was.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 ? text.substr(0, open + 1) + name.get() + text.substr(plus) : text;
}

} // namespace

std::string describeHeapCrossing(const sim::HeapMonitor::Crossing& crossing) {
    sim::BoardScope harness;
    std::string text =
        "the firmware's heap crossed its budget of " + std::to_string(crossing.budget) +
        " bytes (peak " + std::to_string(sim::HeapMonitor::peak()) + " bytes): an allocation of " +
        std::to_string(crossing.size) + " bytes brought it to " + std::to_string(crossing.inUse) +
        " bytes" + (crossing.inHandler ? ", in an interrupt handler" : "") + ", at\n";
    // backtrace_symbols returns one malloc'd block holding both the array and its strings, so a
    // single free releases it; null means it failed.
    std::unique_ptr<char*, void (*)(void*)> symbols(
        backtrace_symbols(crossing.frames, crossing.depth), std::free);
    // The first frames are the monitor and the allocation operator.
    for (int i = 2; i < crossing.depth; ++i) {
        text += "  " + (symbols ? demangledFrame(symbols.get()[i]) : std::string("?")) + "\n";
    }
    return text;
}
