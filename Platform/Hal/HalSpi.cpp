// SPI2 as a transmitting master: blocking and DMA transmit, and the registers for single bytes.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"
#include "stm32f4xx_ll_spi.h"

namespace {

sim::Board& board() { return sim::Board::instance(); }
sim::Spi& spi2() { return board().spi2(); }

// A status read takes a few core cycles on the peripheral bus; polling loops progress by it.
constexpr sim::Nanos kRegisterReadCost = 50;

bool validHandle(const SPI_HandleTypeDef* hspi) {
    return hspi != nullptr && hspi->Instance == SPI2;
}

// The code holds its exponent from bit 3 upwards: 0x00 gives 2 << 0 = 2, 0x18 gives 2 << 3 = 16
// and 0x38 gives 2 << 7 = 256.
uint32_t prescalerDivisor(uint32_t code) { return 2U << ((code & SPI_BAUDRATEPRESCALER_256) >> 3); }

// The chip's HAL clears the overrun that a transmit-only transfer leaves behind by reading the
// data register.
void clearOverrun() { spi2().readData(); }

// Completion callback that HAL_SPI_Transmit_DMA installs on the DMA handle; Parent leads back to
// the SPI handle. The state becomes ready before the user callback, so that the callback can start
// the next transfer.
void dmaTransmitComplete(DMA_HandleTypeDef* hdma) {
    auto* hspi = static_cast<SPI_HandleTypeDef*>(hdma->Parent);
    clearOverrun();
    if (hspi == nullptr) {
        return;
    }
    hspi->State = HAL_SPI_STATE_READY;
    HAL_SPI_TxCpltCallback(hspi);
}

bool isSpi2(const SPI_TypeDef* SPIx) { return SPIx == SPI2; }

// The cost is charged before the flag is read, so each poll sees the bus a little later and a
// waiting loop can end. An instance other than SPI2 costs the same but reads as 0.
uint32_t readFlag(SPI_TypeDef* SPIx, bool (sim::Spi::*flag)()) {
    board().cpu().charge(kRegisterReadCost);
    return isSpi2(SPIx) && (spi2().*flag)() ? 1U : 0U;
}

} // namespace

HAL_StatusTypeDef HAL_SPI_Init(SPI_HandleTypeDef* hspi) {
    if (!validHandle(hspi)) {
        return HAL_ERROR;
    }
    if (hspi->State == HAL_SPI_STATE_RESET) {
        hspi->Lock = HAL_UNLOCKED;
        HAL_SPI_MspInit(hspi);
    }
    // The board's model shifts 8-bit frames as master only.
    if (hspi->Init.Mode != SPI_MODE_MASTER || hspi->Init.DataSize != SPI_DATASIZE_8BIT) {
        hspi->State = HAL_SPI_STATE_ERROR;
        return HAL_ERROR;
    }
    spi2().setPrescaler(prescalerDivisor(hspi->Init.BaudRatePrescaler));
    hspi->ErrorCode = 0;
    hspi->State = HAL_SPI_STATE_READY;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_SPI_Transmit(SPI_HandleTypeDef* hspi, uint8_t* pData, uint16_t size,
                                   uint32_t timeout) {
    if (!validHandle(hspi)) {
        return HAL_ERROR;
    }
    // Tested before the arguments, so a call during a DMA transfer gets HAL_BUSY even with a null
    // buffer.
    if (hspi->State != HAL_SPI_STATE_READY) {
        return HAL_BUSY;
    }
    if (pData == nullptr || size == 0) {
        return HAL_ERROR;
    }
    hspi->State = HAL_SPI_STATE_BUSY_TX;
    sim::Cpu& cpu = board().cpu();
    sim::Spi& spi = spi2();
    spi.enable();
    const sim::Nanos start = cpu.now();
    const sim::Nanos limit = static_cast<sim::Nanos>(timeout) * sim::kMillisecond;
    // Bytes go out one after the other until the time limit; the rest stays unsent.
    uint16_t fitting = size;
    // A bus that cannot shift sends nothing, and the call then runs into its time limit.
    if (!spi.canShift()) {
        fitting = 0;
    } else if (spi.busTime(size) > limit) {
        // Whole bytes only: with a limit of 1 ms and 4000 ns per byte, 250 of 300 bytes go out. A
        // timeout of 0 sends none.
        fitting = static_cast<uint16_t>(limit / spi.busTime(1));
    }
    const sim::Nanos end = spi.send(pData, fitting, false);
    // A call that times out lasts the full limit, not just the time of the bytes that were sent.
    cpu.delay(fitting < size ? limit : end - start);
    spi.catchUp();
    clearOverrun();
    hspi->State = HAL_SPI_STATE_READY;
    return fitting < size ? HAL_TIMEOUT : HAL_OK;
}

HAL_StatusTypeDef HAL_SPI_Transmit_DMA(SPI_HandleTypeDef* hspi, uint8_t* pData, uint16_t size) {
    if (!validHandle(hspi)) {
        return HAL_ERROR;
    }
    if (hspi->State != HAL_SPI_STATE_READY) {
        return HAL_BUSY;
    }
    if (pData == nullptr || size == 0 || hspi->hdmatx == nullptr) {
        return HAL_ERROR;
    }
    hspi->State = HAL_SPI_STATE_BUSY_TX;
    // State and callback are set before the transfer starts, because the completion interrupt may
    // already run at the interrupt point below.
    hspi->hdmatx->XferCpltCallback = dmaTransmitComplete;
    spi2().enable();
    spi2().send(pData, size, true);
    board().cpu().interruptPoint();
    return HAL_OK;
}

HAL_StatusTypeDef HAL_SPI_DMAStop(SPI_HandleTypeDef* hspi) {
    if (!validHandle(hspi)) {
        return HAL_ERROR;
    }
    spi2().stopDma();
    board().cpu().interruptPoint();
    hspi->State = HAL_SPI_STATE_READY;
    return HAL_OK;
}

__weak void HAL_SPI_MspInit(SPI_HandleTypeDef*) {}

__weak void HAL_SPI_TxCpltCallback(SPI_HandleTypeDef*) {}

void LL_SPI_Enable(SPI_TypeDef* SPIx) {
    if (isSpi2(SPIx)) {
        spi2().enable();
    }
    board().cpu().interruptPoint();
}

uint32_t LL_SPI_IsActiveFlag_TXE(SPI_TypeDef* SPIx) {
    return readFlag(SPIx, &sim::Spi::transmitEmpty);
}

uint32_t LL_SPI_IsActiveFlag_RXNE(SPI_TypeDef* SPIx) {
    return readFlag(SPIx, &sim::Spi::receiveNotEmpty);
}

uint32_t LL_SPI_IsActiveFlag_BSY(SPI_TypeDef* SPIx) { return readFlag(SPIx, &sim::Spi::busy); }

void LL_SPI_TransmitData8(SPI_TypeDef* SPIx, uint8_t TxData) {
    // A write to another instance is dropped, but the call is still an interrupt point.
    if (isSpi2(SPIx)) {
        spi2().writeData(TxData);
    }
    board().cpu().interruptPoint();
}

uint8_t LL_SPI_ReceiveData8(SPI_TypeDef* SPIx) {
    // Pending interrupts run before the data register is read, so a handler that reads it first
    // takes the byte.
    board().cpu().interruptPoint();
    return isSpi2(SPIx) ? spi2().readData() : 0;
}
