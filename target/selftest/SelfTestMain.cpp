// The self-test image for QEMU's mps2-an386, with the chip's RAM sizes (Mps2An386.ld): prints
// the self-test's text by semihosting, then how deep the main stack grew and how much of the heap
// the C library's malloc took at the most, and exits with status 0 when the self-test succeeded.
//
// The stack is painted before the self-test and measured after it: the deepest the firmware's
// work reached (start-up of its parts, the SCPI lines, the generation passes). Then each
// interrupt handler of the firmware runs on a freshly painted stack and its own depth is
// measured: every handler once as the core would call it (over the footprint HAL, which calls
// every callback of the peripheral's interrupt), and the USB interrupt also with the control
// requests of a host that enumerates the device and asks for the USBTMC status byte, which the
// USBTMC function traces at the level INFO. The worst case adds the deepest handler and the
// frame the core stacks on entry with the FPU's registers (26 words) to the work's depth.
#include "RemoteInterfaces.h"
#include "SelfTest.h"
#include "StackGuard.h"
#include "Trace.h"
#include "stm32f4xx_vectors.h"
#include "usbd_conf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

extern "C" {
extern char __heap_start[], __heap_end[]; // the linker script's
void initialise_monitor_handles();
void Default_Handler();
#define KELVO_DECLARE_HANDLER(name, irq) void name();
KELVO_FIRMWARE_VECTORS(KELVO_DECLARE_HANDLER)
#undef KELVO_DECLARE_HANDLER
}

namespace {

constexpr size_t kExceptionFrameBytes = 26 * 4;
constexpr size_t kMainStackBytes = 8 * 1024;

void printToHost(const char* text) { std::fputs(text, stdout); }

struct Deepest {
    const char* name = "none";
    size_t bytes = 0;
};

void measure(Deepest& deepest, const char* name, void (*handler)()) {
    paintStack();
    const size_t base = stackInUse();
    handler();
    const size_t bytes = stackDeepest() - base;
    if (bytes > deepest.bytes) {
        deepest = {name, bytes};
    }
}

// Interrupts only: the fault handlers halt for good.
void measureHandler(Deepest& deepest, const char* name, void (*handler)(), IRQn_Type irq) {
    if (irq >= SysTick_IRQn && handler != Default_Handler) {
        measure(deepest, name, handler);
    }
}

// SET_ADDRESS 1, SET_CONFIGURATION 1, and USBTMC's READ_STATUS_BYTE with tag 2.
constexpr uint8_t kControlRequests[][8] = {
    {0x00, 5, 1, 0, 0, 0, 0, 0},
    {0x00, 9, 1, 0, 0, 0, 0, 0},
    {0xA1, 128, 2, 0, 0, 0, 3, 0},
};
size_t s_request = 0;

// The setup stage of the USB interrupt's callbacks, as the OTG FS core's handler calls it.
void serveControlRequest() {
    std::memcpy(hpcd_USB_OTG_FS.Setup, kControlRequests[s_request], sizeof kControlRequests[0]);
    HAL_PCD_SetupStageCallback(&hpcd_USB_OTG_FS);
}

void measureControlRequests(Deepest& deepest) {
    TraceSetLevel(TraceLevel::Info);
    for (s_request = 0; s_request < sizeof kControlRequests / sizeof kControlRequests[0];
         ++s_request) {
        measure(deepest, "OTG_FS_IRQHandler (control requests)", serveControlRequest);
    }
    TraceSetLevel(TraceLevel::Error);
}

// newlib-nano's arena only grows: its size is the heap's high-water mark.
void reportHeap() {
    std::printf("heap: %d of %d bytes at the most\n", mallinfo().arena,
                static_cast<int>(__heap_end - __heap_start));
}

void reportStack(size_t work) {
    // The USB interrupt needs its device and the channels it feeds.
    startRemoteInterfaces(false);
    Deepest handler;
#define KELVO_MEASURE_HANDLER(name, irq) measureHandler(handler, #name, name, irq);
    KELVO_FIRMWARE_VECTORS(KELVO_MEASURE_HANDLER)
#undef KELVO_MEASURE_HANDLER
    measureControlRequests(handler);
    std::printf("stack: work %u bytes, deepest handler %s %u bytes, exception frame %u bytes: "
                "%u of %u bytes\n",
                static_cast<unsigned>(work), handler.name, static_cast<unsigned>(handler.bytes),
                static_cast<unsigned>(kExceptionFrameBytes),
                static_cast<unsigned>(work + handler.bytes + kExceptionFrameBytes),
                static_cast<unsigned>(kMainStackBytes));
}

} // namespace

int main() {
    initialise_monitor_handles();
    paintStack();
    const bool ok = SelfTest::run(printToHost);
    reportStack(stackDeepest());
    reportHeap();
    std::fflush(stdout);
    std::exit(ok ? EXIT_SUCCESS : EXIT_FAILURE);
}
