// libFuzzer entry point: arbitrary queue entries into the SCPI parser.
#include "ScpiParserInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    runScpiParserInput(data, size);
    return 0;
}
