// I2C1 as a blocking master on the board's I2C bus.
#include "Board/Board.h"
#include "stm32f4xx_hal.h"

namespace {

sim::Board& board() { return sim::Board::instance(); }

struct Outcome {
    HAL_StatusTypeDef status;
    uint32_t error;
};
constexpr Outcome kDone{HAL_OK, HAL_I2C_ERROR_NONE};
constexpr Outcome kNotAcknowledged{HAL_ERROR, HAL_I2C_ERROR_AF};
constexpr Outcome kTimedOut{HAL_TIMEOUT, HAL_I2C_ERROR_TIMEOUT};

// The time limit of one call, counted in ticks from its start as the HAL does.
class TimeLimit {
public:
    explicit TimeLimit(uint32_t ms) : m_start(HAL_GetTick()), m_ms(ms) {}
    // The unsigned difference stays right when the tick wraps: from 0xFFFFFFFE to 3 is 5 ticks. A
    // limit of 10 has passed only at 11, and each check reads the tick, which itself takes
    // simulated time.
    bool passed() const { return HAL_GetTick() - m_start > m_ms; }

private:
    uint32_t m_start;
    uint32_t m_ms;
};

// One register access as the HAL caller describes it. data is the caller's buffer: the source of a
// write, the destination of a read.
struct MemoryRequest {
    uint16_t device;
    uint16_t address;
    uint16_t addressSize;
    uint8_t* data;
    uint16_t size;
    uint32_t timeout;
};

bool validHandle(const I2C_HandleTypeDef* hi2c) {
    return hi2c != nullptr && hi2c->Instance == I2C1;
}

// Runs transfer with the handle taken; the bus is released with a stop whatever the outcome.
template <typename Transfer>
HAL_StatusTypeDef withHandle(I2C_HandleTypeDef* hi2c, HAL_I2C_StateTypeDef state,
                             Transfer transfer) {
    // A handle already in use is refused before the bus is touched, for example when an interrupt
    // handler calls in during a transfer.
    if (hi2c->State != HAL_I2C_STATE_READY) {
        return HAL_BUSY;
    }
    hi2c->State = state;
    hi2c->ErrorCode = HAL_I2C_ERROR_NONE;
    Outcome outcome = transfer(board().i2c1());
    board().i2c1().stop();
    hi2c->ErrorCode = outcome.error;
    // Made ready only after the stop and the error code, so that nobody can take the handle while
    // the bus is still held.
    hi2c->State = HAL_I2C_STATE_READY;
    return outcome.status;
}

// Addresses the device for writing, sends the memory address, then moves the data; the first byte
// not acknowledged ends it. The stop is left to withHandle().
Outcome transferMemory(sim::I2cBus& bus, const MemoryRequest& request, bool reading) {
    TimeLimit limit(request.timeout);
    // Bit 0 is the direction on the bus, so whatever the caller put there is dropped: 0xA1 becomes
    // 0xA0.
    const uint8_t writeAddress = static_cast<uint8_t>(request.device & 0xFE);
    if (!bus.start(writeAddress)) {
        return kNotAcknowledged;
    }
    // The high byte goes first: 0x0123 is sent as 0x01, 0x23. With 8-bit addressing only the low
    // byte is sent.
    if (request.addressSize == I2C_MEMADD_SIZE_16BIT && !bus.write(request.address >> 8)) {
        return kNotAcknowledged;
    }
    if (!bus.write(request.address & 0xFF)) {
        return kNotAcknowledged;
    }
    // A read turns the bus round with a repeated start, without a stop in between.
    if (reading && !bus.start(writeAddress | 1)) {
        return kNotAcknowledged;
    }
    for (uint16_t i = 0; i < request.size; ++i) {
        // The limit is checked before each data byte, not during addressing. A read that times out
        // leaves the bytes received so far in the buffer.
        if (limit.passed()) {
            return kTimedOut;
        }
        if (reading) {
            request.data[i] = bus.read();
        } else if (!bus.write(request.data[i])) {
            return kNotAcknowledged;
        }
    }
    return kDone;
}

HAL_StatusTypeDef accessMemory(I2C_HandleTypeDef* hi2c, const MemoryRequest& request,
                               bool reading) {
    bool validSize =
        request.addressSize == I2C_MEMADD_SIZE_8BIT || request.addressSize == I2C_MEMADD_SIZE_16BIT;
    // Checked before the handle is taken, so a bad argument leaves its state and error code as
    // they were.
    if (!validHandle(hi2c) || request.data == nullptr || request.size == 0 || !validSize) {
        return HAL_ERROR;
    }
    return withHandle(hi2c, reading ? HAL_I2C_STATE_BUSY_RX : HAL_I2C_STATE_BUSY_TX,
                      [&](sim::I2cBus& bus) { return transferMemory(bus, request, reading); });
}

} // namespace

HAL_StatusTypeDef HAL_I2C_Init(I2C_HandleTypeDef* hi2c) {
    if (!validHandle(hi2c)) {
        return HAL_ERROR;
    }
    // Runs before the clock check because this hook is where firmware usually enables the
    // peripheral clock.
    HAL_I2C_MspInit(hi2c);
    bool valid = hi2c->Init.ClockSpeed > 0 && hi2c->Init.ClockSpeed <= 400000;
    if (!valid || !board().rcc().clockEnabled(SIM_CLK_I2C1)) {
        return HAL_ERROR;
    }
    board().i2c1().setClock(hi2c->Init.ClockSpeed);
    hi2c->ErrorCode = HAL_I2C_ERROR_NONE;
    hi2c->State = HAL_I2C_STATE_READY;
    return HAL_OK;
}

HAL_StatusTypeDef HAL_I2C_Mem_Write(I2C_HandleTypeDef* hi2c, uint16_t DevAddress,
                                    uint16_t MemAddress, uint16_t MemAddSize, uint8_t* pData,
                                    uint16_t Size, uint32_t Timeout) {
    return accessMemory(hi2c, {DevAddress, MemAddress, MemAddSize, pData, Size, Timeout}, false);
}

HAL_StatusTypeDef HAL_I2C_Mem_Read(I2C_HandleTypeDef* hi2c, uint16_t DevAddress,
                                   uint16_t MemAddress, uint16_t MemAddSize, uint8_t* pData,
                                   uint16_t Size, uint32_t Timeout) {
    const HAL_StatusTypeDef status =
        accessMemory(hi2c, {DevAddress, MemAddress, MemAddSize, pData, Size, Timeout}, true);
    // Reached after a failed read as well.
    board().cpu().afterRead();
    return status;
}

HAL_StatusTypeDef HAL_I2C_IsDeviceReady(I2C_HandleTypeDef* hi2c, uint16_t DevAddress,
                                        uint32_t Trials, uint32_t Timeout) {
    if (!validHandle(hi2c)) {
        return HAL_ERROR;
    }
    return withHandle(hi2c, HAL_I2C_STATE_BUSY, [&](sim::I2cBus& bus) {
        TimeLimit limit(Timeout);
        // Each trial is a start and a stop without data. Zero trials end as not acknowledged,
        // without addressing the device.
        for (uint32_t trial = 0; trial < Trials; ++trial) {
            if (limit.passed()) {
                return kTimedOut;
            }
            bool acknowledged = bus.start(static_cast<uint8_t>(DevAddress & 0xFE));
            bus.stop();
            if (acknowledged) {
                return kDone;
            }
        }
        return kNotAcknowledged;
    });
}

__weak void HAL_I2C_MspInit(I2C_HandleTypeDef*) {}
