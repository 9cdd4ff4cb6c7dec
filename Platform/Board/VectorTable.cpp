#include "VectorTable.h"

#include "Board.h"
#include "stm32f4xx_vectors.h"

extern "C" {

// A vector the firmware leaves unset: like the start-up code of the chip, it never returns.
void Default_Handler();

void Default_Handler() { sim::Board::instance().cpu().hang(); }

#define KELVO_WEAK_HANDLER(name, irq) void name() __attribute__((weak, alias("Default_Handler")));
KELVO_FIRMWARE_VECTORS(KELVO_WEAK_HANDLER)
}

namespace sim {

void installVectorTable(Cpu& cpu) {
    struct Entry {
        int exception;
        Cpu::Handler handler;
    };
    auto irq = [](IRQn_Type n) { return 16 + static_cast<int>(n); };
#define KELVO_VECTOR_ENTRY(name, n) {irq(n), name},
    const Entry table[] = {KELVO_FIRMWARE_VECTORS(KELVO_VECTOR_ENTRY)};
    for (const Entry& entry : table) {
        cpu.setHandler(entry.exception, entry.handler);
    }
}

} // namespace sim
