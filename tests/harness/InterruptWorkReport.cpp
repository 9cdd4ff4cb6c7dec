#include "InterruptWorkReport.h"

#include "Board/InterruptWork.h"
#include "Trace.h"
#include "stm32f4xx_vectors.h"

#include <string>

namespace {

using sim::InterruptWork;

const char* handlerName(int exception) {
#define KELVO_HANDLER_NAME(name, irq)                                                              \
    if (exception == 16 + (irq)) {                                                                 \
        return #name;                                                                              \
    }
    KELVO_FIRMWARE_VECTORS(KELVO_HANDLER_NAME)
#undef KELVO_HANDLER_NAME
    return "an unknown handler";
}

bool expectedTrace(int exception, int level) {
    return exception == 16 + OTG_FS_IRQn && level <= TraceLevel::Debug;
}

} // namespace

std::string describeUnexpectedInterruptWork() {
    std::string report;
    for (int exception = 1; exception < InterruptWork::kExceptions; ++exception) {
        if (const uint64_t n = InterruptWork::allocations(exception)) {
            report += std::string(handlerName(exception)) + " allocated " + std::to_string(n) +
                      " times from the heap\n";
        }
        for (int level = 0; level < InterruptWork::kLevels; ++level) {
            const uint64_t n = InterruptWork::traces(exception, level);
            if (n != 0 && !expectedTrace(exception, level)) {
                report += std::string(handlerName(exception)) + " asked for " + std::to_string(n) +
                          " trace lines at level " + std::to_string(level) + "\n";
            }
        }
    }
    return report;
}
