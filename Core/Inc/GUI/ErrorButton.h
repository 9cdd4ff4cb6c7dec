// The error indicator of the screens: shows that the SCPI error queue holds errors, and a busy
// indication during long computations.
#pragma once

class ErrorButton {
public:
    static void setErrorState(bool hasErrors);
    static void setBusyState(bool busy);
    static bool errorState();
    static bool busyState();
};
