// The FT6336 capacitive touch controller on I2C1, and the tap machine that turns its contact
// state into taps, holds and long presses.
//
// The controller pulls its interrupt line with every report. The interrupt only notes that a
// report is waiting; the next tap query, in the main loop, reads it. The bus is shared with the
// EEPROM, whose transfers run in the main loop, so a touch read never lands inside one, and the
// recovery after a read error, which waits, never runs in interrupt context.
#pragma once

#include "Touchscreen.h"
#include "stm32f4xx_hal.h"

#include <cstdint>

class FT6336 {
public:
    enum tFT6336State : uint8_t {
        FT_DOWN = 0,    // touching, with another number of points than at the previous read
        FT_UP = 1,      // not touching, touching at the previous read
        FT_CONTACT = 2, // touching, with the same number of points as at the previous read
        FT_IDLE = 3,    // not touching now nor before
    };

    // Stores the bus, the reset line and the rotation code that maps the panel's coordinates
    // to the screen's, resets the controller and probes it. True when it answers; otherwise
    // touch stays off for the run.
    static bool init(I2C_HandleTypeDef* hi2c, GPIO_TypeDef* resetPort, uint16_t resetPin,
                     long rotation);
    // Reads the first touch point (raw, in the panel's coordinates) and the number of touch
    // points, and derives the contact state from it and the previous read; returns the number.
    // A failed register read resets the controller and ends the read: the outputs are left as
    // they were and the number of the previous read is returned.
    static uint8_t get_touch1_position(unsigned long& x, unsigned long& y, tFT6336State& state);
    // Reads the controller if it has reported since the last call, then takes one step of the
    // tap machine by the millisecond tick; the new tap state and the screen coordinates of the
    // last read.
    static Touchscreen::tTapState tp_tap_detect(unsigned long* x, unsigned long* y);

    // Interrupt context: the controller has a report waiting.
    static void reportPending();

private:
    // Whether the controller answers; traced when it does not.
    static bool probe();
    static void reset();
    static bool readRegister(uint8_t reg, uint8_t& value);
    static bool readPoint(uint32_t& rawX, uint32_t& rawY, uint8_t& count);
    static tFT6336State contactState(uint8_t count);
    static bool takeReportPending();
    static void readPendingReport();
    static bool touching();
    // Each release state lasts one step; any state outside press to hold counts as none.
    static void stepTapMachine(bool down, uint32_t now);
    // A touch held since m_tDown: released, or the longer state once afterMs have passed.
    static void holdOrRelease(bool down, uint32_t now, uint32_t afterMs,
                              Touchscreen::tTapState longer);

    static I2C_HandleTypeDef* m_I2cHandle;
    static GPIO_TypeDef* m_resetPort;
    static uint16_t m_resetPin;
    static long m_rotation;
    static bool m_initialized;
    static volatile bool m_reportPending;
    static tFT6336State m_ft6336State;
    static uint8_t m_lastCount;
    static uint32_t m_x;
    static uint32_t m_y;
    static Touchscreen::tTapState m_TapState;
    static uint32_t m_tDown;
};

// The interrupt of the controller's line (PC6, falling edge).
void FT6336handleIrq();
