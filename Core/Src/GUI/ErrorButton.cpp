#include "ErrorButton.h"

namespace {
bool hasErrors = false;
bool busy = false;
} // namespace

void ErrorButton::setErrorState(bool state) { hasErrors = state; }
void ErrorButton::setBusyState(bool state) { busy = state; }
bool ErrorButton::errorState() { return hasErrors; }
bool ErrorButton::busyState() { return busy; }
