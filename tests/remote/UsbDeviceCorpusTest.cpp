// Every seed of the USB device fuzzer runs through its harness against the whole firmware: no
// crash, no stop of the firmware, a device that enumerates again after each seed.
#include "FuzzerCorpus.h"

TEST(UsbDeviceCorpus, EverySeedRuns) { EXPECT_GT(replayCorpus(KELVO_USB_DEVICE_CORPUS), 10u); }
