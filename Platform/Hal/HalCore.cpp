// HAL core, Cortex intrinsics and NVIC on the simulated board.
#include "Board/Board.h"
#include "platform_hooks.h"
#include "stm32f4xx_hal.h"

namespace {

sim::Board& board() { return sim::Board::instance(); }

// A polling read costs the CPU this much simulated time, so that loops waiting for the tick or
// a counter to move make progress under the virtual clock.
constexpr sim::Nanos kPollCost = sim::kMicrosecond;

volatile uint32_t uwTick = 0;

} // namespace

HAL_StatusTypeDef HAL_Init() {
    HAL_NVIC_SetPriorityGrouping(NVIC_PRIORITYGROUP_4);
    HAL_InitTick(0);
    HAL_MspInit();
    return HAL_OK;
}

HAL_StatusTypeDef HAL_InitTick(uint32_t) {
    board().sysTick().start();
    return HAL_OK;
}

__weak void HAL_MspInit() {}

void HAL_IncTick() { uwTick = uwTick + 1; }

uint32_t HAL_GetTick() {
    board().cpu().chargeTickRead(kPollCost);
    const uint32_t tick = uwTick;
    board().cpu().afterRead();
    return tick;
}

void HAL_Delay(uint32_t delay) {
    sim::Cpu& cpu = board().cpu();
    if (cpu.primask()) {
        // The tick cannot advance with interrupts masked: the wait never ends, as on the chip.
        for (;;) {
            cpu.waitForInterrupt();
        }
    }
    cpu.delay(delay * sim::kMillisecond);
}

uint32_t HAL_GetUIDw0() { return board().uid(0); }
uint32_t HAL_GetUIDw1() { return board().uid(1); }
uint32_t HAL_GetUIDw2() { return board().uid(2); }

void __disable_irq() { board().cpu().setPrimask(true); }

// Unmasking runs the pending interrupts at once, but never unwinds the CPU thread: firmware
// restores the mask in destructors (critical sections).
void __enable_irq() {
    board().cpu().setPrimask(false);
    board().cpu().unmaskPoint();
}

uint32_t __get_PRIMASK() { return board().cpu().primask() ? 1U : 0U; }

void __set_PRIMASK(uint32_t primask) {
    board().cpu().setPrimask(primask & 1U);
    board().cpu().unmaskPoint();
}

uint32_t __get_IPSR() { return board().cpu().ipsr(); }

void __DSB() { board().cpu().interruptPoint(); }
void __ISB() { board().cpu().interruptPoint(); }
void __NOP() { board().cpu().interruptPoint(); }
void __WFI() { board().cpu().waitForInterrupt(); }

void NVIC_SystemReset() { board().reset(sim::StopCause::SoftwareReset); }

void HAL_NVIC_SystemReset() { NVIC_SystemReset(); }

void HAL_NVIC_SetPriorityGrouping(uint32_t) {}

void HAL_NVIC_SetPriority(IRQn_Type, uint32_t, uint32_t) {}

void HAL_NVIC_EnableIRQ(IRQn_Type irq) {
    board().cpu().enable(irq, true);
    board().cpu().interruptPoint();
}

void HAL_NVIC_DisableIRQ(IRQn_Type irq) { board().cpu().enable(irq, false); }

void PLATFORM_EndOfMainLoopPass() { board().cpu().endOfPass(); }

bool PLATFORM_StackGuardIntact() { return true; }

void PLATFORM_Traced(uint8_t level) { sim::InterruptWork::traced(level); }

void sim_dbgmcu_freeze_iwdg() { board().iwdg().freezeInDebug(); }
