#include "FT6336.h"

#include "CriticalSection.h"
#include "Trace.h"

I2C_HandleTypeDef* FT6336::m_I2cHandle = nullptr;
GPIO_TypeDef* FT6336::m_resetPort = nullptr;
uint16_t FT6336::m_resetPin = 0;
long FT6336::m_rotation = 0;
bool FT6336::m_initialized = false;
volatile bool FT6336::m_reportPending = false;
FT6336::tFT6336State FT6336::m_ft6336State = FT6336::FT_IDLE;
uint8_t FT6336::m_lastCount = 0;
uint32_t FT6336::m_x = 0;
uint32_t FT6336::m_y = 0;
Touchscreen::tTapState FT6336::m_TapState = Touchscreen::TAP_NONE;
uint32_t FT6336::m_tDown = 0;

namespace {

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

uint32_t coordinate(uint8_t high, uint8_t low) {
    return static_cast<uint32_t>(high & kCoordinateHighMask) << 8 | low;
}

// A raw point beyond the panel maps outside the screen (the subtraction wraps), so it hits
// nothing.
void mapToScreen(long rotation, uint32_t rawX, uint32_t rawY, uint32_t& x, uint32_t& y) {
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
        return false;
    }
    TraceTrace(TraceLevel::Info, "FT6336 touch IC initialized");
    m_initialized = true;
    return true;
}

bool FT6336::probe() {
    if (HAL_I2C_IsDeviceReady(m_I2cHandle, kBusAddress, kProbeTrials, kProbeTimeoutMs) == HAL_OK) {
        return true;
    }
    TraceTrace(TraceLevel::Error, "Cannot initialize FT6336 touch IC");
    return false;
}

void FT6336::reset() {
    HAL_I2C_Init(m_I2cHandle);
    HAL_GPIO_WritePin(m_resetPort, m_resetPin, GPIO_PIN_RESET);
    HAL_Delay(kResetLowMs);
    HAL_GPIO_WritePin(m_resetPort, m_resetPin, GPIO_PIN_SET);
    probe();
}

bool FT6336::readRegister(uint8_t reg, uint8_t& value) {
    value = 0;
    if (HAL_I2C_Mem_Read(m_I2cHandle, kBusAddress, reg, I2C_MEMADD_SIZE_8BIT, &value, 1,
                         kReadTimeoutMs) == HAL_OK) {
        return true;
    }
    TraceTrace(TraceLevel::Error, "Error reading FT6336 register 0x%x", reg);
    reset();
    return false;
}

bool FT6336::readPoint(uint32_t& rawX, uint32_t& rawY, uint8_t& count) {
    uint8_t xHigh = 0;
    uint8_t xLow = 0;
    uint8_t yHigh = 0;
    uint8_t yLow = 0;
    if (!readRegister(kRegXHigh, xHigh) || !readRegister(kRegXLow, xLow) ||
        !readRegister(kRegYHigh, yHigh) || !readRegister(kRegYLow, yLow) ||
        !readRegister(kRegStatus, count)) {
        return false;
    }
    rawX = coordinate(xHigh, xLow);
    rawY = coordinate(yHigh, yLow);
    return true;
}

FT6336::tFT6336State FT6336::contactState(uint8_t count) {
    tFT6336State state;
    if (count != 0) {
        state = count == m_lastCount ? FT_CONTACT : FT_DOWN;
    } else {
        state = m_lastCount != 0 ? FT_UP : FT_IDLE;
    }
    m_lastCount = count;
    return state;
}

uint8_t FT6336::get_touch1_position(unsigned long& x, unsigned long& y, tFT6336State& state) {
    uint32_t rawX = 0;
    uint32_t rawY = 0;
    uint8_t count = 0;
    if (!readPoint(rawX, rawY, count)) {
        return m_lastCount;
    }
    x = rawX;
    y = rawY;
    state = contactState(count);
    return count;
}

void FT6336::reportPending() {
    if (m_initialized) {
        m_reportPending = true;
    }
}

bool FT6336::takeReportPending() {
    return withInterruptsMasked([] {
        const bool pending = m_reportPending;
        m_reportPending = false;
        return pending;
    });
}

void FT6336::readPendingReport() {
    uint32_t rawX = 0;
    uint32_t rawY = 0;
    uint8_t count = 0;
    if (takeReportPending() && readPoint(rawX, rawY, count)) {
        m_ft6336State = contactState(count);
        mapToScreen(m_rotation, rawX, rawY, m_x, m_y);
    }
}

bool FT6336::touching() { return m_ft6336State == FT_DOWN || m_ft6336State == FT_CONTACT; }

void FT6336::holdOrRelease(bool down, uint32_t now, uint32_t afterMs,
                           Touchscreen::tTapState longer) {
    if (!down) {
        m_TapState = Touchscreen::TAP_RELEASE;
    } else if (now - m_tDown > afterMs) {
        m_TapState = longer;
    }
}

void FT6336::stepTapMachine(bool down, uint32_t now) {
    switch (m_TapState) {
    case Touchscreen::TAP_PRESS:
        holdOrRelease(down, now, kHoldAfterMs, Touchscreen::TAP_HOLD);
        break;
    case Touchscreen::TAP_HOLD:
        holdOrRelease(down, now, kLongPressAfterMs, Touchscreen::TAP_LONGPRESS);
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
}

Touchscreen::tTapState FT6336::tp_tap_detect(unsigned long* x, unsigned long* y) {
    readPendingReport();
    stepTapMachine(touching(), HAL_GetTick());
    *x = m_x;
    *y = m_y;
    return m_TapState;
}

void FT6336handleIrq() { FT6336::reportPending(); }
