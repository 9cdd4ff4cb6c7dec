#include "FT6336.h"

#include "Trace.h"

I2C_HandleTypeDef* FT6336::m_I2cHandle = nullptr;
GPIO_TypeDef* FT6336::m_resetPort = nullptr;
uint16_t FT6336::m_resetPin = 0;
long FT6336::m_rotation = 0;
bool FT6336::m_initialized = false;
volatile bool FT6336::m_reportPending = false;
FT6336::tFT6336State FT6336::m_ft6336State = FT6336::FT_IDLE;
uint32_t FT6336::m_x = 0;
uint32_t FT6336::m_y = 0;
Touchscreen::tTapState FT6336::m_TapState = Touchscreen::TAP_NONE;
uint32_t FT6336::m_tDown = 0;

namespace {

// The HAL expects the 7-bit address shifted left by one, here 0x70.
constexpr uint16_t kBusAddress = 0x38 << 1;
constexpr uint32_t kResetLowMs = 50;
constexpr uint32_t kProbeTrials = 20;
constexpr uint32_t kProbeTimeoutMs = 500;
constexpr uint32_t kReadTimeoutMs = 1000;

constexpr uint8_t kRegStatus = 0x02;
constexpr uint8_t kRegXHigh = 0x03;
constexpr uint8_t kRegXLow = 0x04;
constexpr uint8_t kRegYHigh = 0x05;
constexpr uint8_t kRegYLow = 0x06;
// The high bits of the coordinate registers carry the event flag and the touch id.
constexpr uint8_t kCoordinateHighMask = 0x0F;

constexpr uint32_t kScreenWidth = 480;
constexpr uint32_t kScreenHeight = 320;

constexpr uint32_t kHoldAfterMs = 200;
constexpr uint32_t kLongPressAfterMs = 1000;

constexpr const char* kCannotInitialize = "Cannot initialize FT6336 touch IC";

uint32_t coordinate(uint8_t high, uint8_t low) {
    // The mask removes the flag bits: high 0x81 and low 0x2C give 0x12C, which is 300.
    return static_cast<uint32_t>(high & kCoordinateHighMask) << 8 | low;
}

// A raw point beyond the panel maps outside the screen (the subtraction wraps), so it hits
// nothing.
void mapToScreen(long rotation, uint32_t rawX, uint32_t rawY, uint32_t& x, uint32_t& y) {
    // Rotations 1 and 3 swap the axes. With rotation 3, raw (100, 80) becomes x = 480 - 80 = 400
    // and y = 100.
    switch (rotation) {
    case 1:
        x = rawY;
        y = rawX;
        break;
    case 2:
        x = kScreenHeight - rawX;
        y = kScreenWidth - rawY;
        break;
    case 3:
        x = kScreenWidth - rawY;
        y = rawX;
        break;
    default:
        x = rawX;
        y = rawY;
        break;
    }
}

} // namespace

bool FT6336::init(I2C_HandleTypeDef* hi2c, GPIO_TypeDef* resetPort, uint16_t resetPin,
                  long rotation) {
    m_I2cHandle = hi2c;
    m_resetPort = resetPort;
    m_resetPin = resetPin;
    m_rotation = rotation;
    reset();
    if (!probe()) {
        TraceTrace(TraceLevel::Error, "%s", kCannotInitialize);
        return false;
    }
    TraceTrace(TraceLevel::Info, "FT6336 touch IC initialized");
    m_initialized = true;
    return true;
}

bool FT6336::probe() {
    return HAL_I2C_IsDeviceReady(m_I2cHandle, kBusAddress, kProbeTrials, kProbeTimeoutMs) == HAL_OK;
}

void FT6336::reset() {
    HAL_I2C_Init(m_I2cHandle);
    HAL_GPIO_WritePin(m_resetPort, m_resetPin, GPIO_PIN_RESET);
    HAL_Delay(kResetLowMs);
    HAL_GPIO_WritePin(m_resetPort, m_resetPin, GPIO_PIN_SET);
    if (!probe()) {
        TraceTrace(TraceLevel::Error, "%s", kCannotInitialize);
    }
}

uint8_t FT6336::readRegister(uint8_t reg) {
    uint8_t value = 0;
    if (HAL_I2C_Mem_Read(m_I2cHandle, kBusAddress, reg, I2C_MEMADD_SIZE_8BIT, &value, 1,
                         kReadTimeoutMs) != HAL_OK) {
        TraceTrace(TraceLevel::Error, "Error reading FT6336 register 0x%x", reg);
        reset();
    }
    return value;
}

uint8_t FT6336::get_touch1_position(unsigned long& x, unsigned long& y, tFT6336State& state) {
    static uint8_t laststatus = 0;
    const uint8_t xHigh = readRegister(kRegXHigh);
    const uint8_t xLow = readRegister(kRegXLow);
    const uint8_t yHigh = readRegister(kRegYHigh);
    const uint8_t yLow = readRegister(kRegYLow);
    const uint8_t count = readRegister(kRegStatus);
    x = coordinate(xHigh, xLow);
    y = coordinate(yHigh, yLow);
    if (count != 0) {
        state = count == laststatus ? FT_CONTACT : FT_DOWN;
    } else {
        state = laststatus != 0 ? FT_UP : FT_IDLE;
    }
    laststatus = count;
    return count;
}

void FT6336::reportPending() {
    if (m_initialized) {
        m_reportPending = true;
    }
}

void FT6336::readPendingReport() {
    const uint32_t primask = __get_PRIMASK();
    __disable_irq();
    const bool pending = m_reportPending;
    m_reportPending = false;
    if (primask == 0) {
        __enable_irq();
    }
    if (!pending) {
        return;
    }
    unsigned long rawX = 0;
    unsigned long rawY = 0;
    get_touch1_position(rawX, rawY, m_ft6336State);
    mapToScreen(m_rotation, static_cast<uint32_t>(rawX), static_cast<uint32_t>(rawY), m_x, m_y);
}

bool FT6336::touching() { return m_ft6336State == FT_DOWN || m_ft6336State == FT_CONTACT; }

Touchscreen::tTapState FT6336::tp_tap_detect(unsigned long* x, unsigned long* y) {
    readPendingReport();
    const uint32_t now = HAL_GetTick();
    const bool down = touching();
    switch (m_TapState) {
    case Touchscreen::TAP_PRESS:
        if (!down) {
            m_TapState = Touchscreen::TAP_RELEASE;
        } else if (now - m_tDown > kHoldAfterMs) {
            m_TapState = Touchscreen::TAP_HOLD;
        }
        break;
    case Touchscreen::TAP_HOLD:
        if (!down) {
            m_TapState = Touchscreen::TAP_RELEASE;
        } else if (now - m_tDown > kLongPressAfterMs) {
            m_TapState = Touchscreen::TAP_LONGPRESS;
        }
        break;
    case Touchscreen::TAP_LONGPRESS:
        if (!down) {
            m_TapState = Touchscreen::TAP_LONGRELEASE;
        }
        break;
    case Touchscreen::TAP_RELEASE:
    case Touchscreen::TAP_LONGRELEASE:
        m_TapState = Touchscreen::TAP_NONE;
        break;
    default:
        if (down) {
            m_TapState = Touchscreen::TAP_PRESS;
            m_tDown = now;
        }
        break;
    }
    *x = m_x;
    *y = m_y;
    return m_TapState;
}

void FT6336handleIrq() { FT6336::reportPending(); }
