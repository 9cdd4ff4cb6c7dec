// The busy timer: a one-shot TIM13 re-armed at the end of every main-loop pass. It expires only
// during a pass longer than its period, and a long computation then shows a busy indication.
#pragma once

class BUSYTIMER {
public:
    static volatile bool busystate; // expired since the last re-arm (set in the interrupt)
    static bool busySignalled;      // the busy indication is shown

    // Clears an indication of the previous pass and re-arms the timer for seconds.
    static void init(double seconds);
    static void start();
    // What shows the busy indication (on) and takes it away (off); none until start-up sets it.
    static void setIndicator(void (*show)(bool busy)) { m_indicator = show; }

private:
    friend void checkBusy();
    static void indicate(bool busy);

    static void (*m_indicator)(bool busy);
};

// TIM13 expiry, from the timer interrupt.
void handleBusyTimer();
// Shows the busy indication once the timer has expired; the generator calls it while working.
void checkBusy();
