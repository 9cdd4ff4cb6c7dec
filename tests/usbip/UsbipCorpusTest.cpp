// Every seed of the USB/IP fuzzer runs through its harness: no crash, no read past the end of a
// message (under the sanitizers), the pending transfers within their bound.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(UsbipCorpus, EverySeedRuns) {
    size_t seeds = 0;
    for (const auto& file : std::filesystem::directory_iterator(KELVO_USBIP_CORPUS)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
        EXPECT_EQ(LLVMFuzzerTestOneInput(data.data(), data.size()), 0) << file.path();
        ++seeds;
    }
    EXPECT_GT(seeds, 10u);
}
