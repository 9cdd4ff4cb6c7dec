// Every seed of the USB/IP fuzzer runs through its harness: no crash, no read past the end of a
// message (under the sanitizers), the pending transfers within their bound.
#include "FuzzerCorpus.h"

TEST(UsbipCorpus, EverySeedRuns) { EXPECT_GT(replayCorpus(KELVO_USBIP_CORPUS), 10u); }
