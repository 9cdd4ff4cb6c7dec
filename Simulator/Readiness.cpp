#include "Readiness.h"

#include "Board/Board.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace sim {

bool waitForMainLoop(Board& board, int hostMillis) {
    for (int waited = 0; board.cpu().passCount() == 0; ++waited) {
        if (waited >= hostMillis) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void announceReadiness(Board& board) {
    std::thread([&board] {
        // Waits as long as the process lives: under a slow host the start-up may take long.
        while (!waitForMainLoop(board, 1000)) {
        }
        std::fprintf(stderr, "kelvo-sim: ready at %.1f s: the instrument answers from now on\n",
                     static_cast<double>(board.cpu().now()) / kSecond);
    }).detach();
}

} // namespace sim
