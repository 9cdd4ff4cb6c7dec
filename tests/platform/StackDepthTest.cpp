// The deepest stack the firmware reached on its CPU thread, an interrupt handler's frames on
// top of those it interrupted, as the board finds it by painting.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

#include <gtest/gtest.h>

namespace {

constexpr size_t kFrame = 24 * 1024;

// A frame of kFrame bytes, written throughout as a buffer on the stack is.
__attribute__((noinline)) void deepFrame() {
    volatile char frame[kFrame];
    for (volatile char& byte : frame) {
        byte = 1;
    }
}

// The handler's frame comes on top of the one the main loop is in when it runs.
__attribute__((noinline)) void frameWithAnInterruptPoint() {
    volatile char frame[kFrame];
    frame[0] = 1;
    __NOP();
    frame[kFrame - 1] = frame[0];
}

size_t deepestOf(void (*entry)()) {
    sim::Board& board = sim::Board::create(sim::BoardConfig{});
    board.cpu().setHandler(16 + TIM3_IRQn, deepFrame);
    board.cpu().enable(TIM3_IRQn, true);
    board.powerOn(entry);
    EXPECT_TRUE(board.waitForStop(10000).has_value());
    board.powerOff();
    return sim::StackDepth::deepest();
}

TEST(StackDepth, IsTheDeepestFrameOfTheRunHandlersOnTopOfWhatTheyInterrupted) {
    const size_t shallow = deepestOf([] {});
    EXPECT_LT(shallow, 4096u);
    const size_t deep = deepestOf(deepFrame);
    EXPECT_GE(deep, kFrame);
    EXPECT_LT(deep, kFrame + 4096);
    const size_t interrupted = deepestOf([] {
        sim::Board::instance().cpu().setPending(TIM3_IRQn);
        frameWithAnInterruptPoint();
    });
    EXPECT_GE(interrupted, 2 * kFrame);
    EXPECT_LT(interrupted, 2 * kFrame + 4096);
}

} // namespace
