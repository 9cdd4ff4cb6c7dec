/*
 * Calls the HAL's PCD functions directly on the test thread and checks which set-ups the board's
 * USB core takes and which it refuses. The fixture fills one handle with settings that
 * HAL_PCD_Init accepts, and the tests go on from there in a fixed order: initialise, size the
 * FIFOs, open endpoints, start transfers. A refusal comes back as HAL_ERROR, and the board keeps
 * its reason as text.
 */
#include "FirmwareFixture.h"

#include "main.h"
#include "usbd_conf.h"

namespace {

// The peripheral's set-up checks, on the test thread without a running device.
class OtgFsSetUp : public FirmwareFixture {
protected:
    void SetUp() override {
        FirmwareFixture::SetUp();
        bringUp();
        hpcd.Instance = USB_OTG_FS;
        // Six endpoints are numbers 0 to 5, which is why FIFO 6 and address 0x86 are refused
        // further down.
        hpcd.Init.dev_endpoints = 6;
        hpcd.Init.speed = PCD_SPEED_FULL;
        hpcd.Init.phy_itface = PCD_PHY_EMBEDDED;
    }
    const std::string& why() { return board().usbOtgFs().configurationError(); }

    PCD_HandleTypeDef hpcd{};
};

TEST_F(OtgFsSetUp, TheFirmwaresFifoLayoutFitsTheFifoRam) {
    ASSERT_EQ(HAL_PCD_Init(&hpcd), HAL_OK);
    // Adds up the layout alongside the calls, so that its total is checked here too and does not
    // rest on the core's own count.
    uint32_t words = kUsbRxFifoWords;
    ASSERT_EQ(HAL_PCDEx_SetRxFiFo(&hpcd, kUsbRxFifoWords), HAL_OK);
    for (uint8_t fifo = 0; fifo < kUsbDeviceEndpoints; ++fifo) {
        EXPECT_EQ(HAL_PCDEx_SetTxFiFo(&hpcd, fifo, kUsbTxFifoWords[fifo]), HAL_OK) << why();
        words += kUsbTxFifoWords[fifo];
    }
    EXPECT_LE(words, PCD_FIFO_RAM_WORDS);
    // Bit 7 marks an IN endpoint, so these are transmit endpoints 0 to 4, each of which needs the
    // FIFO set above.
    for (uint8_t ep : {0x80, 0x81, 0x82, 0x83, 0x84}) {
        EXPECT_EQ(HAL_PCD_EP_Open(&hpcd, ep, ep < 0x83 ? 64 : 8, EP_TYPE_BULK), HAL_OK) << why();
    }
}

TEST_F(OtgFsSetUp, FifosBeyondTheFifoRamOrTooSmallAreRefused) {
    ASSERT_EQ(HAL_PCD_Init(&hpcd), HAL_OK);
    ASSERT_EQ(HAL_PCDEx_SetRxFiFo(&hpcd, 128), HAL_OK);
    // 32 words for endpoints 0 to 2 and 64 for 3 to 5 would need 416 words.
    const uint16_t sizes[] = {32, 32, 32, 64};
    for (uint8_t fifo = 0; fifo < 4; ++fifo) {
        EXPECT_EQ(HAL_PCDEx_SetTxFiFo(&hpcd, fifo, sizes[fifo]), HAL_OK) << int{fifo};
    }
    // 128 + 3 * 32 + 64 = 288 words are taken by now, so another 64 would make 352.
    EXPECT_EQ(HAL_PCDEx_SetTxFiFo(&hpcd, 4, 64), HAL_ERROR);
    EXPECT_NE(why().find("320 words"), std::string::npos) << why();
    EXPECT_EQ(HAL_PCDEx_SetTxFiFo(&hpcd, 5, 8), HAL_ERROR) << "below 16 words";
    EXPECT_EQ(HAL_PCDEx_SetTxFiFo(&hpcd, 6, 16), HAL_ERROR) << "no endpoint 6";
    EXPECT_EQ(HAL_PCDEx_SetRxFiFo(&hpcd, 300), HAL_ERROR);
}

TEST_F(OtgFsSetUp, EndpointsNeedAFifoAndTransfersAnOpenEndpoint) {
    ASSERT_EQ(HAL_PCD_Init(&hpcd), HAL_OK);
    ASSERT_EQ(HAL_PCDEx_SetRxFiFo(&hpcd, 64), HAL_OK);
    ASSERT_EQ(HAL_PCDEx_SetTxFiFo(&hpcd, 0, 16), HAL_OK);
    EXPECT_EQ(HAL_PCD_EP_Open(&hpcd, 0x81, 64, EP_TYPE_BULK), HAL_ERROR) << "no transmit FIFO";
    EXPECT_EQ(HAL_PCD_EP_Open(&hpcd, 0x80, 65, EP_TYPE_CTRL), HAL_ERROR) << "beyond 64 bytes";
    EXPECT_EQ(HAL_PCD_EP_Open(&hpcd, 0x86, 8, EP_TYPE_INTR), HAL_ERROR) << "no endpoint 6";
    // An OUT endpoint needs no transmit FIFO, because received data goes through the shared
    // receive FIFO. Address 0x01 therefore opens where 0x81 failed.
    EXPECT_EQ(HAL_PCD_EP_Open(&hpcd, 0x01, 64, EP_TYPE_BULK), HAL_OK);
    uint8_t buffer[64];
    EXPECT_EQ(HAL_PCD_EP_Transmit(&hpcd, 0x82, buffer, 10), HAL_ERROR) << "never opened";
    EXPECT_EQ(HAL_PCD_EP_Receive(&hpcd, 0x02, buffer, 64), HAL_ERROR) << "never opened";
    EXPECT_EQ(HAL_PCD_EP_Receive(&hpcd, 0x01, buffer, 64), HAL_OK);
}

TEST_F(OtgFsSetUp, InitialisationChecksTheClockAndTheCoresLimits) {
    struct Case {
        const char* what;
        void (*edit)(PCD_InitTypeDef&);
    };
    const Case cases[] = {
        {"seven endpoints", [](PCD_InitTypeDef& i) { i.dev_endpoints = 7; }},
        {"high speed", [](PCD_InitTypeDef& i) { i.speed = PCD_SPEED_HIGH; }},
        {"external PHY", [](PCD_InitTypeDef& i) { i.phy_itface = PCD_PHY_ULPI; }},
        {"DMA", [](PCD_InitTypeDef& i) { i.dma_enable = 1; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one bad setting from hiding the next.
        PCD_HandleTypeDef handle = hpcd;
        c.edit(handle.Init);
        EXPECT_EQ(HAL_PCD_Init(&handle), HAL_ERROR) << c.what;
    }
    // The clock goes off last, since the cases above must fail for their settings and not for a
    // missing clock.
    sim_rcc_enable_clock(SIM_CLK_USB_OTG_FS, false);
    PCD_HandleTypeDef handle = hpcd;
    handle.State = HAL_PCD_STATE_READY; // MspInit, which enables the clock, has run before
    EXPECT_EQ(HAL_PCD_Init(&handle), HAL_ERROR);
    EXPECT_NE(why().find("clock"), std::string::npos) << why();
}

} // namespace
