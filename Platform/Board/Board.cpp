#include "Board.h"

#include "VectorTable.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace sim {

std::unique_ptr<Board> Board::s_board;

namespace {

constexpr uint32_t kHseHz = 8000000;
constexpr int kPortA = 0;
constexpr int kPortB = 1;
constexpr int kPortC = 2;
constexpr int kFpgaReconfigurationPin = 7;
constexpr int kLcdResetPin = 0;       // PC0
constexpr int kLcdChipSelectPin = 1;  // PA1
constexpr int kLcdDataCommandPin = 8; // PA8
constexpr int kLcdBacklightPin = 10;  // PA10
constexpr int kTouchResetPin = 12;    // PB12

void makeDirectory(const std::string& path) {
    if (!path.empty() && ::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "kelvo-sim: cannot create state directory %s\n", path.c_str());
    }
}

} // namespace

Board& Board::create(BoardConfig config, BootState boot) {
    BoardScope scope;
    // The old board must be gone before the new one is built: its destructor joins the CPU thread
    // and closes the EEPROM file that the new board may open again.
    s_board.reset();
    s_board.reset(new Board(config, boot));
    // The firmware runs on the thread that builds its board, unless powerOn gives it one.
    HeapMonitor::setCpuThread(std::this_thread::get_id());
    HeapMonitor::setBudget(config.heapBudget);
    return *s_board;
}

Board& Board::instance() {
    if (!s_board) {
        create(BoardConfig{});
    }
    return *s_board;
}

Board::Board(const BoardConfig& config, const BootState& boot)
    : m_config(config), m_boot(boot), m_nextBoot(boot), m_cpu(config.clock, boot.startTime),
      m_rcc(kHseHz, boot.resetFlags), m_gpio(m_cpu), m_sysTick(m_cpu),
      m_console(config.consoleFd, config.captureConsole),
      m_iwdg(m_cpu, [this] { reset(StopCause::WatchdogReset); }),
      m_rtc((makeDirectory(config.stateDir), statePath("backup.bin")),
            config.powerLoss && boot.isPowerOn()),
      m_i2c1(m_cpu), m_eeprom(m_cpu, config.eepromAbsent ? std::string() : statePath("eeprom.bin")),
      m_usbOtgFs(m_cpu, m_rcc), m_usbHost(m_cpu, m_usbOtgFs),
      m_spi2(m_cpu, m_rcc, DMA1_Stream4_IRQn), m_lcd(m_cpu),
      m_touch(m_cpu, m_gpio, config.touchAbsent), m_powerSwitch(*this) {
    m_timers = {
        std::make_unique<Timer>(m_cpu, m_rcc, 3, SIM_CLK_TIM3, TIM3_IRQn, false),
        std::make_unique<Timer>(m_cpu, m_rcc, 4, SIM_CLK_TIM4, TIM4_IRQn, false),
        std::make_unique<Timer>(m_cpu, m_rcc, 5, SIM_CLK_TIM5, TIM5_IRQn, true),
        std::make_unique<Timer>(m_cpu, m_rcc, 13, SIM_CLK_TIM13, TIM8_UP_TIM13_IRQn, false),
        std::make_unique<Timer>(m_cpu, m_rcc, 14, SIM_CLK_TIM14, TIM8_TRG_COM_TIM14_IRQn, false),
    };
    m_usarts = {
        std::make_unique<Usart>(m_cpu, 3, SIM_CLK_USART3, m_rcc, USART3_IRQn),
        std::make_unique<Usart>(m_cpu, 4, SIM_CLK_UART4, m_rcc, UART4_IRQn),
    };
    if (!config.eepromAbsent) {
        m_i2c1.attach(At24::kAddress, &m_eeprom);
    }
    if (!config.touchAbsent) {
        m_i2c1.attach(Ft6336::kAddress, &m_touch);
    }
    m_usarts[0]->setSink(
        [this](const uint8_t* data, size_t size, Nanos, Nanos) { m_console.write(data, size); });
    m_fpga = std::make_unique<Fpga>(m_cpu, *m_usarts[1], config.fpgaAbsent);
    m_usarts[1]->setSink([this](const uint8_t* data, size_t size, Nanos start, Nanos frame) {
        m_fpga->receive(data, size, start, frame);
    });
    m_spi2.attach(&m_lcd);
    wirePins();

    m_cpu.addDevice(&m_sysTick);
    for (auto& timer : m_timers) {
        m_cpu.addDevice(timer.get());
    }
    for (auto& usart : m_usarts) {
        m_cpu.addDevice(usart.get());
    }
    m_cpu.addDevice(m_fpga.get());
    m_cpu.addDevice(&m_spi2);
    m_cpu.addDevice(&m_touch);
    m_cpu.addDevice(&m_iwdg);
    m_cpu.addDevice(&m_powerSwitch);
    sim::installVectorTable(m_cpu);
    if (config.irqStressSeed) {
        m_cpu.enableInterruptStress(*config.irqStressSeed);
    }
    m_cpu.setHeapCrossingReporter(
        [this](size_t inUse, size_t size) { reportHeapCrossing(inUse, size); });
}

void Board::reportHeapCrossing(size_t inUse, size_t size) {
    char line[160];
    int n =
        std::snprintf(line, sizeof line,
                      "\r\n\33[1;31mkelvo-sim: heap budget of %zu bytes exceeded: %zu bytes in use "
                      "after an allocation of %zu bytes\33[0m\r\n",
                      HeapMonitor::budget(), inUse, size);
    if (n > 0) {
        // snprintf returns the untruncated length, so at most 159 characters of the 160-byte
        // buffer are written.
        m_console.write(reinterpret_cast<const uint8_t*>(line),
                        std::min(static_cast<size_t>(n), sizeof line - 1));
    }
}

// The CPU thread uses the members, so it has to be joined before they are destroyed.
Board::~Board() { powerOff(); }

void Board::wirePins() {
    m_gpio.watchOutput(kPortC, kFpgaReconfigurationPin,
                       [this](bool high) { m_fpga->setReconfigurationLine(high); });
    // The LCD samples its lines with each byte: the bytes already out saw the old levels.
    auto lcdLine = [this](int port, int pin, void (Lcd::*line)(bool)) {
        m_gpio.watchOutput(port, pin, [this, line](bool high) {
            m_spi2.catchUp();
            (m_lcd.*line)(high);
        });
    };
    lcdLine(kPortC, kLcdResetPin, &Lcd::setReset);
    lcdLine(kPortA, kLcdChipSelectPin, &Lcd::setChipSelect);
    lcdLine(kPortA, kLcdDataCommandPin, &Lcd::setDataCommand);
    lcdLine(kPortA, kLcdBacklightPin, &Lcd::setBacklight);
    m_gpio.watchOutput(kPortB, kTouchResetPin, [this](bool high) { m_touch.setReset(high); });
}

// Without a state directory the path is empty, which At24 takes as keeping nothing on disk.
std::string Board::statePath(const char* name) const {
    return m_config.stateDir.empty() ? std::string() : m_config.stateDir + "/" + name;
}

Timer* Board::timer(const TIM_TypeDef* instance) {
    for (auto& timer : m_timers) {
        if (timer->number() == instance->number) {
            return timer.get();
        }
    }
    return nullptr;
}

// Only 3, 4, 5, 13 and 14 are allowed: the lookup returns null for other numbers, and the result
// is dereferenced unchecked.
Timer& Board::timer(int number) {
    TIM_TypeDef instance{static_cast<uint8_t>(number)};
    return *timer(&instance);
}

Usart* Board::usart(const USART_TypeDef* instance) {
    for (auto& usart : m_usarts) {
        if (usart->number() == instance->number) {
            return usart.get();
        }
    }
    return nullptr;
}

void Board::reset(StopCause cause) {
    constexpr int kRestartPin = 9;
    // PB9 driven high as an output overrides the given cause, even a watchdog reset, and is then
    // flagged as a software reset.
    if (m_gpio.isOutput(kPortB, kRestartPin) && m_gpio.outputLatch(kPortB, kRestartPin)) {
        cause = StopCause::BootloaderReset;
    }
    // Flags that the firmware has not cleared carry over into the next boot, and the pin flag is
    // added at each reset. A watchdog reset thus adds RCC_FLAG_PINRST and RCC_FLAG_IWDGRST.
    uint32_t flags = m_rcc.resetFlags() | RCC_FLAG_PINRST;
    flags |= cause == StopCause::WatchdogReset ? RCC_FLAG_IWDGRST : RCC_FLAG_SFTRST;
    // The next boot starts at the present simulated time, so the clock runs on across resets. This
    // must be stored before the throw, since runProcess passes it on.
    m_nextBoot = BootState{flags, m_cpu.now(), m_boot.bootCount + 1};
    throw CpuStop{cause};
}

void Board::pressRestartButton() {
    // Port 1, pin 9 is PB9. The change is posted so that it happens on the CPU thread, not on the
    // caller's.
    m_cpu.post([this] { m_gpio.drive(1, 9, true); });
}

void Board::raiseRtcAlarm(uint32_t flags) {
    m_cpu.post([this, flags] {
        m_rtc.raiseAlarm(flags);
        m_cpu.setPending(RTC_Alarm_IRQn);
    });
}

void Board::touch(TouchGesture gesture) {
    m_cpu.post([this, gesture = std::move(gesture)] { m_touch.play(gesture); });
}

Nanos Board::PowerSwitch::nextDeadline() const {
    // The hang applies once, and only to a boot from power-on. With hangAfter at 5 s and runFor at
    // 10 s the deadlines are 5 s, then 10 s; a boot after a reset has only the 10 s.
    Nanos hang = m_hung || !m_board.m_boot.isPowerOn() ? kNever : m_board.m_config.hangAfter;
    return std::min(hang, m_board.m_config.runFor);
}

void Board::PowerSwitch::onDeadline(Nanos deadline) {
    // When both times coincide, the power-off wins.
    if (deadline >= m_board.m_config.runFor) {
        throw CpuStop{StopCause::PowerOff};
    }
    // Set before the hang, so that nextDeadline already offers runFor and not the same hang time
    // again.
    m_hung = true;
    m_board.m_cpu.hang();
}

int Board::runProcess(const std::function<void()>& entry, char** argv) {
    try {
        FirmwareScope firmware;
        StackDepth::paintBelowCaller();
        entry();
        StackDepth::measure();
        return 0;
    } catch (const CpuStop& stop) {
        StackDepth::measure();
        m_console.flush();
        stopped(stop.cause);
        switch (stop.cause) {
        case StopCause::PowerOff:
            return 0;
        case StopCause::BootloaderReset:
            std::fprintf(stderr, "kelvo-sim: boot loader requested (PB9 high at reset); "
                                 "powering off\n");
            return 0;
        case StopCause::SoftwareReset:
        case StopCause::WatchdogReset:
            std::fprintf(stderr, "kelvo-sim: %s at %.3f s\n", toString(stop.cause),
                         static_cast<double>(m_nextBoot.startTime) / kSecond);
            if (m_beforeReexecute) {
                m_beforeReexecute();
            }
            reexecute(m_nextBoot, argv);
        }
    }
    return 0;
}

void Board::powerOn(std::function<void()> entry) {
    m_cpuThread = std::thread([this, entry = std::move(entry)] {
        HeapMonitor::setCpuThread(std::this_thread::get_id());
        StopCause cause = StopCause::PowerOff;
        StackDepth::paintBelowCaller();
        try {
            entry();
        } catch (const CpuStop& stop) {
            cause = stop.cause;
        }
        StackDepth::measure();
        stopped(cause);
    });
}

// Wakes both waitForStop and a call still waiting for its function; the cause stays set, so later
// waits return at once.
void Board::stopped(StopCause cause) {
    std::lock_guard<std::mutex> lock(m_stopMutex);
    m_stopCause = cause;
    m_stopped.notify_all();
}

std::optional<StopCause> Board::waitForStop(int hostMillis) {
    std::unique_lock<std::mutex> lock(m_stopMutex);
    // The predicate covers spurious wake-ups and a stop that came before the wait began.
    m_stopped.wait_for(lock, std::chrono::milliseconds(hostMillis),
                       [this] { return m_stopCause.has_value(); });
    return m_stopCause;
}

void Board::powerOff() {
    // After the join the thread is no longer joinable, so a second call, such as the destructor's,
    // does nothing. The CPU thread must not call this, as it cannot join itself.
    if (m_cpuThread.joinable()) {
        m_cpu.requestStop(StopCause::PowerOff);
        m_cpuThread.join();
    }
}

bool Board::call(const std::function<void()>& fn) {
    return runOnCpu([fn] {
        // What a test runs on the CPU thread is firmware work, unlike the models' events.
        FirmwareScope firmware;
        fn();
    });
}

bool Board::inspect(const std::function<void()>& fn) {
    return runOnCpu([fn] {
        BoardScope board;
        fn();
    });
}

bool Board::runOnCpu(const std::function<void()>& fn) {
    auto finished = std::make_shared<bool>(false);
    m_cpu.postFirmwareCall([this, fn, finished] {
        fn();
        std::lock_guard<std::mutex> lock(m_stopMutex);
        *finished = true;
        m_stopped.notify_all();
    });
    std::unique_lock<std::mutex> lock(m_stopMutex);
    m_stopped.wait(lock, [&] { return *finished || m_stopCause.has_value(); });
    return *finished;
}

} // namespace sim
