// HAL PCD on the OTG FS model of the simulated board.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kDirectionIn = 0x80;

sim::UsbOtgFs& model() { return sim::Board::instance().usbOtgFs(); }

// The pointer is tested before Instance is read, so a null handle is refused as well as one bound
// to another peripheral. Callers that return a status answer with HAL_ERROR in that case.
bool valid(const PCD_HandleTypeDef* hpcd) {
    return hpcd != nullptr && hpcd->Instance == USB_OTG_FS;
}

HAL_StatusTypeDef status(bool ok) { return ok ? HAL_OK : HAL_ERROR; }

// The low four bits select the number and bit 7 the direction: 0x81 gives IN_ep[1], 0x01 gives
// OUT_ep[1]. The mask keeps the index within 0 to 15, the range that HAL_PCD_Init fills in.
PCD_EPTypeDef& endpoint(PCD_HandleTypeDef* hpcd, uint8_t address) {
    const uint8_t number = address & 0x0FU;
    return (address & kDirectionIn) ? hpcd->IN_ep[number] : hpcd->OUT_ep[number];
}

// Copies a received packet into the transfer buffer of its endpoint, never beyond the length the
// endpoint was armed for.
void receivePacket(PCD_HandleTypeDef* hpcd, const sim::UsbOtgFs::RxEntry& entry) {
    PCD_EPTypeDef& ep = hpcd->OUT_ep[entry.endpoint];
    // The comparison keeps the unsigned subtraction from wrapping once the buffer is full. With
    // xfer_len 100 and xfer_count 64 the room is 36, so a 64-byte packet delivers 36 bytes and the
    // rest is dropped.
    const uint32_t room = ep.xfer_len > ep.xfer_count ? ep.xfer_len - ep.xfer_count : 0;
    const uint32_t size = std::min<uint32_t>(room, static_cast<uint32_t>(entry.bytes.size()));
    if (ep.xfer_buff != nullptr && size > 0) {
        std::memcpy(ep.xfer_buff + ep.xfer_count, entry.bytes.data(), size);
    }
    // Counts the bytes kept, not the bytes received, so HAL_PCD_EP_GetRxCount cannot report more
    // than the armed length.
    ep.xfer_count += size;
    // The model decides when a transfer is over, independent of the size copied, so an empty
    // packet can complete one too. The count is updated first because the callback may read it.
    if (entry.completesTransfer) {
        HAL_PCD_DataOutStageCallback(hpcd, entry.endpoint);
    }
}

// Puts the handle into its state after a bus reset: address 0, no stalls, no bytes counted.
// Buffers, armed lengths and packet sizes stay as they were.
void resetEndpoints(PCD_HandleTypeDef* hpcd) {
    for (uint8_t n = 0; n < 16; ++n) {
        hpcd->IN_ep[n].is_stall = 0;
        hpcd->OUT_ep[n].is_stall = 0;
        hpcd->IN_ep[n].xfer_count = 0;
        hpcd->OUT_ep[n].xfer_count = 0;
    }
    hpcd->USB_Address = 0;
}

} // namespace

HAL_StatusTypeDef HAL_PCD_Init(PCD_HandleTypeDef* hpcd) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    // The MSP hook runs only when leaving the reset state. A second init without HAL_PCD_DeInit,
    // even after a failed one, reconfigures the model but skips the hook.
    if (hpcd->State == HAL_PCD_STATE_RESET) {
        hpcd->Lock = HAL_UNLOCKED;
        HAL_PCD_MspInit(hpcd);
    }
    hpcd->State = HAL_PCD_STATE_BUSY;
    if (!model().init(hpcd->Init)) {
        hpcd->State = HAL_PCD_STATE_ERROR;
        return HAL_ERROR;
    }
    // All 16 pairs are rebuilt whatever dev_endpoints says, since other functions index the arrays
    // by the masked address alone. OUT entries keep is_in at 0 from the value initialisation.
    for (uint8_t n = 0; n < 16; ++n) {
        hpcd->IN_ep[n] = PCD_EPTypeDef{};
        hpcd->IN_ep[n].num = n;
        hpcd->IN_ep[n].is_in = 1;
        hpcd->IN_ep[n].tx_fifo_num = n;
        hpcd->OUT_ep[n] = PCD_EPTypeDef{};
        hpcd->OUT_ep[n].num = n;
    }
    hpcd->USB_Address = 0;
    hpcd->State = HAL_PCD_STATE_READY;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_DeInit(PCD_HandleTypeDef* hpcd) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    // The model is shut down before the hook releases what it depends on. The reset state set
    // afterwards makes the next HAL_PCD_Init run HAL_PCD_MspInit again.
    model().deinit();
    HAL_PCD_MspDeInit(hpcd);
    hpcd->State = HAL_PCD_STATE_RESET;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_Start(PCD_HandleTypeDef* hpcd) {
    // Needs a successful HAL_PCD_Init first. The state stays ready after starting, so HAL_PCD_Stop
    // and another start need no new init.
    if (!valid(hpcd) || hpcd->State != HAL_PCD_STATE_READY) {
        return HAL_ERROR;
    }
    // Interrupts are enabled before the pull-up shows the device to the host, so that the events
    // that follow the attachment can be served.
    model().enableInterrupts(true);
    model().setPullUp(true);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_Stop(PCD_HandleTypeDef* hpcd) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    model().enableInterrupts(false);
    model().setPullUp(false);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_DevConnect(PCD_HandleTypeDef* hpcd) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    // Switches just the pull-up; unlike HAL_PCD_Start it leaves the interrupt enable as it is.
    model().setPullUp(true);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_DevDisconnect(PCD_HandleTypeDef* hpcd) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    model().setPullUp(false);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_SetAddress(PCD_HandleTypeDef* hpcd, uint8_t address) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    hpcd->USB_Address = address;
    model().setAddress(address);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_EP_Open(PCD_HandleTypeDef* hpcd, uint8_t ep_addr, uint16_t ep_mps,
                                  uint8_t ep_type) {
    // Only numbers below dev_endpoints are accepted, in either direction: with 4 endpoints 0x83
    // passes and 0x84 fails.
    if (!valid(hpcd) || (ep_addr & 0x0FU) >= hpcd->Init.dev_endpoints) {
        return HAL_ERROR;
    }
    if (!model().openEndpoint(ep_addr, ep_mps, ep_type)) {
        return HAL_ERROR;
    }
    // The handle is changed only after the model has accepted the endpoint, so a refused open
    // leaves the earlier settings in place.
    PCD_EPTypeDef& ep = endpoint(hpcd, ep_addr);
    ep.maxpacket = ep_mps;
    ep.type = ep_type;
    ep.is_stall = 0;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_EP_Close(PCD_HandleTypeDef* hpcd, uint8_t ep_addr) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    model().closeEndpoint(ep_addr);
    endpoint(hpcd, ep_addr).maxpacket = 0;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_EP_Receive(PCD_HandleTypeDef* hpcd, uint8_t ep_addr, uint8_t* pBuf,
                                     uint32_t len) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    PCD_EPTypeDef& ep = hpcd->OUT_ep[ep_addr & 0x0FU];
    ep.xfer_buff = pBuf;
    // A null buffer forces the length to 0. That still arms the endpoint for an empty transfer,
    // and leaves receivePacket no room to copy into.
    ep.xfer_len = pBuf != nullptr ? len : 0;
    ep.xfer_count = 0;
    return status(model().armOut(ep_addr & 0x0FU, ep.xfer_len));
}

HAL_StatusTypeDef HAL_PCD_EP_Transmit(PCD_HandleTypeDef* hpcd, uint8_t ep_addr, const uint8_t* pBuf,
                                      uint32_t len) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    PCD_EPTypeDef& ep = hpcd->IN_ep[ep_addr & 0x0FU];
    // The handle has one non-const buffer field for both directions; receivePacket writes through
    // it for OUT endpoints only, so transmit data is not modified here.
    ep.xfer_buff = const_cast<uint8_t*>(pBuf);
    ep.xfer_len = pBuf != nullptr ? len : 0;
    ep.xfer_count = 0;
    return status(model().armIn(ep_addr & 0x0FU, pBuf, ep.xfer_len));
}

uint32_t HAL_PCD_EP_GetRxCount(PCD_HandleTypeDef* hpcd, uint8_t ep_addr) {
    return valid(hpcd) ? hpcd->OUT_ep[ep_addr & 0x0FU].xfer_count : 0;
}

HAL_StatusTypeDef HAL_PCD_EP_SetStall(PCD_HandleTypeDef* hpcd, uint8_t ep_addr) {
    if (!valid(hpcd) || (ep_addr & 0x0FU) >= hpcd->Init.dev_endpoints) {
        return HAL_ERROR;
    }
    endpoint(hpcd, ep_addr).is_stall = 1;
    model().setStall(ep_addr, true);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_EP_ClrStall(PCD_HandleTypeDef* hpcd, uint8_t ep_addr) {
    if (!valid(hpcd) || (ep_addr & 0x0FU) >= hpcd->Init.dev_endpoints) {
        return HAL_ERROR;
    }
    endpoint(hpcd, ep_addr).is_stall = 0;
    model().setStall(ep_addr, false);
    return HAL_OK;
}

HAL_StatusTypeDef HAL_PCD_EP_Flush(PCD_HandleTypeDef* hpcd, uint8_t ep_addr) {
    if (!valid(hpcd)) {
        return HAL_ERROR;
    }
    model().flush(ep_addr);
    return HAL_OK;
}

void HAL_PCD_IRQHandler(PCD_HandleTypeDef* hpcd) {
    if (!valid(hpcd)) {
        return;
    }
    sim::UsbOtgFs& usb = model();
    // A reset comes before the packet below, so counts are cleared first and a packet taken in the
    // same pass is added to a fresh count.
    if (usb.takeReset()) {
        resetEndpoints(hpcd);
        HAL_PCD_ResetCallback(hpcd);
    }
    if (usb.takeSuspend()) {
        HAL_PCD_SuspendCallback(hpcd);
    }
    if (usb.takeResume()) {
        HAL_PCD_ResumeCallback(hpcd);
    }
    // One packet from the receive FIFO per pass, as the chip reports them: a callback that masks
    // the interrupt (receive flow control) holds back the packets behind it.
    if (auto entry = usb.popRx()) {
        if (entry->setup) {
            // A USB setup packet is eight bytes long. It goes to the handle, not to an endpoint
            // buffer, and must be there before the callback decodes it.
            std::memcpy(hpcd->Setup, entry->bytes.data(), 8);
            HAL_PCD_SetupStageCallback(hpcd);
        } else {
            receivePacket(hpcd, *entry);
        }
    }
    // Bit n stands for IN endpoint n. A value of 5 reports endpoints 0 and 2, and the loop ends as
    // soon as no set bits remain.
    uint32_t finished = usb.takeInComplete();
    for (uint8_t n = 0; finished != 0; ++n, finished >>= 1U) {
        if (finished & 1U) {
            // Completion is reported for the whole transfer, so the count jumps to the full length
            // before the callback sees it.
            hpcd->IN_ep[n].xfer_count = hpcd->IN_ep[n].xfer_len;
            HAL_PCD_DataInStageCallback(hpcd, n);
        }
    }
    usb.endOfInterrupt();
}

HAL_StatusTypeDef HAL_PCDEx_SetRxFiFo(PCD_HandleTypeDef* hpcd, uint16_t size) {
    // The handle is checked first; with an invalid one the model is not touched.
    return status(valid(hpcd) && model().setRxFifo(size));
}

HAL_StatusTypeDef HAL_PCDEx_SetTxFiFo(PCD_HandleTypeDef* hpcd, uint8_t fifo, uint16_t size) {
    return status(valid(hpcd) && model().setTxFifo(fifo, size));
}

// Weak empty defaults let the firmware link without defining every hook; an ordinary definition of
// the same name replaces the one here.
__weak void HAL_PCD_MspInit(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_MspDeInit(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_SetupStageCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_DataOutStageCallback(PCD_HandleTypeDef*, uint8_t) {}
__weak void HAL_PCD_DataInStageCallback(PCD_HandleTypeDef*, uint8_t) {}
__weak void HAL_PCD_SOFCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_ResetCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_SuspendCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_ResumeCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_ISOOUTIncompleteCallback(PCD_HandleTypeDef*, uint8_t) {}
__weak void HAL_PCD_ISOINIncompleteCallback(PCD_HandleTypeDef*, uint8_t) {}
__weak void HAL_PCD_ConnectCallback(PCD_HandleTypeDef*) {}
__weak void HAL_PCD_DisconnectCallback(PCD_HandleTypeDef*) {}
