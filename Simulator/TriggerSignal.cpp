/*
 * Blocks SIGUSR1 in the calling thread, then lets a detached thread collect it with sigwait and
 * post both trigger edges to the CPU.
 */
#include "TriggerSignal.h"

#include <csignal>
#include <pthread.h>
#include <thread>

namespace sim {

void pulseTriggerOnSignal(Board& board) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // This thread never ends, so board must outlive it.
    std::thread([&board, signals] {
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) == 0) {
                board.cpu().post([&board] {
                    board.fpga().driveTrigger(true);
                    board.fpga().driveTrigger(false);
                });
            }
        }
    }).detach();
}

} // namespace sim
