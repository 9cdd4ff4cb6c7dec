#include "HarnessStatics.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct End {
    End() {
        if (!harnessStaticsScope().has_value()) {
            std::fputs("the harness's statics ended before they began: check the link order of "
                       "kelvo_add_test\n",
                       stderr);
            std::abort();
        }
        harnessStaticsScope().reset();
    }
} const s_end;

} // namespace
