// The self-test image for QEMU's mps2-an386: prints the self-test's text by semihosting and
// exits with status 0 when the generation pass succeeded.
#include "SelfTest.h"

#include <cstdio>
#include <cstdlib>

extern "C" void initialise_monitor_handles();

namespace {
void printToHost(const char* text) { std::fputs(text, stdout); }
} // namespace

int main() {
    initialise_monitor_handles();
    const bool ok = SelfTest::run(printToHost);
    std::fflush(stdout);
    std::exit(ok ? EXIT_SUCCESS : EXIT_FAILURE);
}
