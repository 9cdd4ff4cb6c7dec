// Every seed of the parser fuzzer runs through the fuzzing harness: no crash, no assertion, no
// hang (and no leak or undefined behaviour under the sanitizers).
#include "ScpiParserInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(ScpiParserCorpus, EverySeedRuns) {
    size_t seeds = 0;
    for (const auto& file : std::filesystem::directory_iterator(KELVO_SCPI_CORPUS)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        runScpiParserInput(data.data(), data.size());
        ++seeds;
    }
    EXPECT_GT(seeds, 10u);
}
