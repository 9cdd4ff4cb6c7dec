#include "Touchscreen.h"

#include "Lcd.h"
#include "StmAssert.h"
#include "TouchPanel.h"
#include "main.h"

#include <cstdlib>
#include <limits>

uint32_t Touchscreen::m_color = 0;
uint32_t Touchscreen::m_bgcolor = 0;
const FontDef* Touchscreen::m_pFont = nullptr;
Touchscreen::SavedValues<uint32_t> Touchscreen::m_colorStack;
Touchscreen::SavedValues<uint32_t> Touchscreen::m_bgcolorStack;
Touchscreen::SavedValues<const FontDef*> Touchscreen::m_fontStack;
int Touchscreen::m_pictures = 0;
bool Touchscreen::m_BlOn = true;
bool Touchscreen::m_BlTimeoutEnable = true;
uint32_t Touchscreen::m_BlTimeoutTicks = 10000;
uint32_t Touchscreen::m_lastTouchTick = 0;

namespace {

constexpr uint32_t kStartTimeoutSeconds = 120;

uint16_t rgb565(uint32_t color) { return static_cast<uint16_t>(color); }

uint16_t extent(int16_t from, int16_t to) { return static_cast<uint16_t>(std::abs(to - from)); }

void setBacklightPin(GPIO_PinState state) {
    HAL_GPIO_WritePin(LCD_BACKLIGHT_GPIO_Port, LCD_BACKLIGHT_Pin, state);
}

} // namespace

template <typename T> void Touchscreen::SavedValues<T>::push(T value) {
    StmAssert::Assert(m_size < kDepth, "Touchscreen::Guard", __LINE__, "guards nested too deep",
                      FatalCode::GuiGuardDepth);
    m_values[m_size++] = value;
}

template <typename T> T Touchscreen::SavedValues<T>::pop() {
    StmAssert::Assert(m_size > 0, "Touchscreen::Guard", __LINE__, "guard without a saved value",
                      FatalCode::GuiGuardDepth);
    return m_values[--m_size];
}

template <typename T>
Touchscreen::Guard<T>::Guard(T& member, SavedValues<T>& saved, T value)
    : m_member(member), m_saved(saved) {
    m_saved.push(m_member);
    m_member = value;
}

template <typename T> Touchscreen::Guard<T>::~Guard() { m_member = m_saved.pop(); }

template class Touchscreen::Guard<uint32_t>;
template class Touchscreen::Guard<const FontDef*>;

void Touchscreen::init() {
    setBacklightOn();
    setBacklightTimeoutSeconds(kStartTimeoutSeconds);
    LCD_Init();
    tp_init();
}

Touchscreen::Picture::~Picture() {
    if (--m_pictures == 0) {
        LCD_FinishClear();
    }
}

void Touchscreen::fill() {
    if (m_pictures > 0 && rgb565(m_bgcolor) == 0) {
        LCD_ClearLater();
    } else {
        LCD_Fill_Color(rgb565(m_bgcolor));
    }
}

void Touchscreen::drawLine(uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    LCD_DrawLine(x0, y0, x1, y1, rgb565(m_color));
}

void Touchscreen::drawFilledRectangle(uint16_t x, uint16_t y, uint16_t w, uint16_t h) {
    LCD_DrawFilledRectangle(x, y, w, h, rgb565(m_color));
}

void Touchscreen::drawFilledRectangle(rect area) {
    drawFilledRectangle(static_cast<uint16_t>(area.x1), static_cast<uint16_t>(area.y1),
                        extent(area.x1, area.x2), extent(area.y1, area.y2));
}

void Touchscreen::drawFilledRoundRect(rect area, uint16_t radius) {
    LCD_DrawFilledRoundRect(static_cast<uint16_t>(area.x1), static_cast<uint16_t>(area.y1),
                            static_cast<uint16_t>(area.x2), static_cast<uint16_t>(area.y2), radius,
                            rgb565(m_color));
}

void Touchscreen::drawFilledCircle(uint16_t cx, uint16_t cy, uint16_t r) {
    LCD_DrawFilledCircle(cx, cy, r, rgb565(m_color));
}

bool Touchscreen::setBacklightOn() {
    const bool wasOn = m_BlOn;
    setBacklightPin(GPIO_PIN_SET);
    m_BlOn = true;
    m_lastTouchTick = HAL_GetTick();
    return wasOn;
}

void Touchscreen::setBacklightOff() {
    setBacklightPin(GPIO_PIN_RESET);
    m_BlOn = false;
}

void Touchscreen::setBacklightTimeoutSeconds(uint32_t seconds) {
    constexpr uint32_t kMaxSeconds = std::numeric_limits<uint32_t>::max() / 1000;
    m_BlTimeoutTicks =
        seconds > kMaxSeconds ? std::numeric_limits<uint32_t>::max() : seconds * 1000;
    m_lastTouchTick = HAL_GetTick();
}

void Touchscreen::setBacklightTimeoutEnable(bool enable) {
    m_BlTimeoutEnable = enable;
    if (!enable && !m_BlOn) {
        setBacklightOn();
    }
}

bool Touchscreen::checkBacklight() {
    if (m_BlTimeoutEnable && m_BlOn && HAL_GetTick() - m_lastTouchTick > m_BlTimeoutTicks) {
        setBacklightOff();
        return true;
    }
    return false;
}

Touchscreen::tTapState Touchscreen::tapDetect(unsigned long* x, unsigned long* y) {
    const tTapState tap = tp_tap_detect(x, y);
    return tap >= TAP_PRESS && tap <= TAP_HOLD ? tap : TAP_NONE;
}
