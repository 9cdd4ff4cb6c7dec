#pragma once

#include "At24.h"
#include "BootState.h"
#include "Console.h"
#include "Cpu.h"
#include "Fpga.h"
#include "Ft6336.h"
#include "Gpio.h"
#include "Heap.h"
#include "I2cBus.h"
#include "InterruptWork.h"
#include "Iwdg.h"
#include "Lcd.h"
#include "Rcc.h"
#include "Rtc.h"
#include "Spi.h"
#include "StackDepth.h"
#include "Timer.h"
#include "Usart.h"
#include "UsbHost.h"
#include "UsbOtgFs.h"

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace sim {

// The firmware's heap on the chip: the RAM the chip's image leaves between .bss and the 8 KiB
// main stack, as its linker script places them (scripts/target.sh prints it; the test
// ChipImage.HeapBudgetIsTheImagesFreeRam holds this figure to the image). The transmit FIFOs
// are allocated from it; the 64 KiB of core-coupled RAM, which hold the combined pattern's
// chunk, are not part of it.
constexpr size_t kChipHeapBytes = 85576;
// A build with the chip's sizes (4-byte pointers, scripts/host-m32.cmake) counts the chip's
// bytes as its malloc takes them and is held to the chip's heap exactly. A 64-bit build counts
// the bytes the host's types ask for (8-byte pointers and long, 32-byte strings), up to a
// third more than the chip's (bench/memory: 1.33 times at the instrument's fullest, 1.38 at
// the main screen), and is held to a third more: a coarse check beside the exact one.
constexpr size_t kDefaultHeapBudget = kChipSizes ? kChipHeapBytes : kChipHeapBytes * 4 / 3;

struct BoardConfig {
    ClockMode clock = ClockMode::Virtual;
    std::string stateDir;                                            // empty: nothing kept on disk
    std::array<uint32_t, 3> uid{0x00400038, 0x30375112, 0x20383346}; // words 0, 1, 2
    bool powerLoss = false;   // the backup domain starts cleared
    Nanos runFor = kNever;    // power off at this simulated time since power-on
    Nanos hangAfter = kNever; // the first boot's main loop hangs from this time on
    int consoleFd = -1;       // where USART3's bytes go; -1: nowhere
    bool captureConsole = true;
    bool eepromAbsent = false; // nothing answers at the EEPROM's I2C address
    bool fpgaAbsent = false;   // the FPGA never answers
    bool touchAbsent = false;  // no touch controller: nothing answers at its I2C address
    // Bytes the firmware may hold on the heap (see HeapMonitor); 0: no budget. Crossing it is
    // reported on the console, and a test fails with it.
    size_t heapBudget = kDefaultHeapBudget;
    // Interrupt-stress mode with this seed (see Cpu::enableInterruptStress); none: off.
    std::optional<uint64_t> irqStressSeed;
};

// The simulated board: the MCU's core and peripherals and the chips around it. One board exists
// per process. The firmware reaches it only through the platform headers; tests and the
// simulator use this class.
class Board {
public:
    // Replaces the board of this process (taking copies: the arguments may belong to the old
    // board).
    static Board& create(BoardConfig config, BootState boot = BootState::powerOn());
    // The board of this process; a default one (virtual clock, nothing on disk) on first use.
    static Board& instance();
    ~Board();
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    const BoardConfig& config() const { return m_config; }
    const BootState& boot() const { return m_boot; }

    Cpu& cpu() { return m_cpu; }
    Rcc& rcc() { return m_rcc; }
    Gpio& gpio() { return m_gpio; }
    SysTick& sysTick() { return m_sysTick; }
    Timer* timer(const TIM_TypeDef* instance);
    Timer& timer(int number);
    Usart* usart(const USART_TypeDef* instance);
    Console& console() { return m_console; }
    Fpga& fpga() { return *m_fpga; }
    Iwdg& iwdg() { return m_iwdg; }
    Rtc& rtc() { return m_rtc; }
    I2cBus& i2c1() { return m_i2c1; }
    At24& eeprom() { return m_eeprom; }
    UsbOtgFs& usbOtgFs() { return m_usbOtgFs; }
    UsbHost& usbHost() { return m_usbHost; }
    Spi& spi2() { return m_spi2; }
    Lcd& lcd() { return m_lcd; }
    Ft6336& touchController() { return m_touch; }
    uint32_t uid(int word) const { return m_config.uid[word]; }

    // CPU thread: resets the MCU now. The CPU thread unwinds with a CpuStop; the state for the
    // next boot is in nextBoot(). A reset taken with PB9 driven high becomes a boot-loader reset.
    [[noreturn]] void reset(StopCause cause);
    const BootState& nextBoot() const { return m_nextBoot; }

    // The restart request line: PB9 driven high from outside until the next reset.
    void pressRestartButton();
    // Any thread: the RTC's alarm A (flags bit 0) or B (bit 1) goes off at the CPU's next
    // interrupt point.
    void raiseRtcAlarm(uint32_t flags);
    // Any thread: a gesture on the touch panel, played from the CPU's next interrupt point on,
    // after the steps still waiting (Ft6336::play).
    void touch(TouchGesture gesture);

    // Runs the firmware on the calling thread as the simulator's process, as the firmware also
    // where the caller is in a BoardScope (the simulator runs all of its own work in one). A
    // reset re-executes the process with argv; returns the exit status after a power-off.
    int runProcess(const std::function<void()>& entry, char** argv);
    // In the simulator's process: runs hook once the CPU has stopped for a reset, just before the
    // process re-executes itself (to close what the next process must not inherit).
    void setBeforeReexecute(std::function<void()> hook) { m_beforeReexecute = std::move(hook); }

    // In a test process: runs the firmware on a CPU thread of its own.
    void powerOn(std::function<void()> entry);
    // Waits up to hostMillis for the CPU thread to stop; the cause, or nothing on time-out.
    std::optional<StopCause> waitForStop(int hostMillis);
    // Whether the firmware runs on a CPU thread of its own (powerOn).
    bool running() const { return m_cpuThread.joinable(); }
    // Stops the CPU thread, if it runs, and waits for it.
    void powerOff();
    // Runs fn on the CPU thread as firmware code, at its next interrupt point where an interrupt
    // could run (never inside a critical section or a handler), and waits for it to finish;
    // false when the CPU thread stopped first. What fn allocates counts as the firmware's.
    bool call(const std::function<void()>& fn);
    // Runs fn on the CPU thread as call does, as the board's own work (the host side reading
    // a model's state): nothing fn allocates counts as the firmware's.
    bool inspect(const std::function<void()>& fn);

private:
    Board(const BoardConfig& config, const BootState& boot);
    std::string statePath(const char* name) const;
    void reportHeapCrossing(size_t inUse, size_t size);
    bool runOnCpu(const std::function<void()>& fn);
    void wirePins();

    class PowerSwitch : public TimedDevice {
    public:
        PowerSwitch(Board& board) : m_board(board) {}
        Nanos nextDeadline() const override;
        void onDeadline(Nanos deadline) override;

    private:
        Board& m_board;
        bool m_hung = false;
    };

    static std::unique_ptr<Board> s_board;

    BoardConfig m_config;
    BootState m_boot;
    BootState m_nextBoot;
    Cpu m_cpu;
    Rcc m_rcc;
    Gpio m_gpio;
    SysTick m_sysTick;
    std::array<std::unique_ptr<Timer>, 5> m_timers;
    std::array<std::unique_ptr<Usart>, 2> m_usarts;
    std::unique_ptr<Fpga> m_fpga;
    Console m_console;
    Iwdg m_iwdg;
    Rtc m_rtc;
    I2cBus m_i2c1;
    At24 m_eeprom;
    UsbOtgFs m_usbOtgFs;
    UsbHost m_usbHost;
    Spi m_spi2;
    Lcd m_lcd;
    Ft6336 m_touch;
    PowerSwitch m_powerSwitch;

    std::thread m_cpuThread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopped;
    std::optional<StopCause> m_stopCause;
    std::function<void()> m_beforeReexecute;

    void stopped(StopCause cause);
};

} // namespace sim
