#include "Clock.h"
#include "Led.h"
#include "Start.h"
#include "main.h"

int main(void) {
    BoardInit();
    clockInit();
    LedInit();
    Start();
}
