#include "main.h"
#include "Clock.h"
#include "Led.h"
#include "Start.h"

int main(void) {
    BoardInit();
    clockInit();
    LedInit();
    Start();
}
