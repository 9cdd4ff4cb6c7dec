// The independent watchdog: about 16.4 s without a refresh resets the device.
#pragma once

class WatchdogTimer {
public:
    static bool m_EnableRefresh;

    static void Init();
    static void Refresh();
    static bool GetResetFlag();
    static void ClearResetFlag(); // clears every reset-cause flag
};
