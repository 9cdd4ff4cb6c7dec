#include "FirmwareFixture.h"

#include "Board/FirmwareEntry.h"
#include "Clock.h"
#include "HeapReport.h"
#include "InterruptWorkReport.h"
#include "Led.h"
#include "main.h"

#include <cstdlib>
#include <filesystem>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvo-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a temporary directory");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure there instead of throwing, which would end
    // the program in a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void FirmwareFixture::SetUp() {
    sim::BoardConfig config;
    config.clock = sim::ClockMode::Virtual;
    config.stateDir = m_stateDir.path();
    config.captureConsole = true;
    // CI runs the whole suite once more with interrupts under stress.
    if (const char* seed = std::getenv("KELVO_IRQ_STRESS_SEED")) {
        config.irqStressSeed = std::strtoull(seed, nullptr, 0);
    }
    m_board = &sim::Board::create(config);
    clearHalHandles();
}

void FirmwareFixture::clearHalHandles() {
    hiwdg = {};
    hrtc = {};
    htim3 = {};
    htim4 = {};
    htim13 = {};
    htim14 = {};
    huart3 = {};
    huart4 = {};
    hi2c1 = {};
    hspi2 = {};
    hdma_spi2_tx = {};
}

void FirmwareFixture::TearDown() {
    const bool ranOnItsOwnThread = m_board->running();
    m_board->powerOff();
    if (ranOnItsOwnThread) {
        RecordProperty("firmware_stack_bytes", std::to_string(sim::StackDepth::deepest()));
    }
    const sim::HeapMonitor::Crossing& crossing = sim::HeapMonitor::firstCrossing();
    if (crossing.happened) {
        ADD_FAILURE() << describeHeapCrossing(crossing);
    }
    const std::string interruptWork = describeUnexpectedInterruptWork();
    if (!interruptWork.empty()) {
        ADD_FAILURE() << "Interrupt handlers that should only record:\n" << interruptWork;
    }
}

void FirmwareFixture::bringUp() {
    BoardInit();
    clockInit();
    LedInit();
}

void FirmwareFixture::boot() {
    m_board->powerOn([] { kelvo_firmware_main(); });
}

std::optional<sim::StopCause> FirmwareFixture::runUntilStop(std::function<void()> fn,
                                                            int hostMillis) {
    m_board->powerOn(std::move(fn));
    return m_board->waitForStop(hostMillis);
}

std::string FirmwareFixture::console() const {
    if (!m_board->running()) {
        sim::Usart& usart = *m_board->usart(USART3);
        for (int ms = 0; ms < 1000 && !usart.transmitIdle(); ++ms) {
            m_board->cpu().delay(sim::kMillisecond);
        }
    }
    return m_board->console().text();
}

bool FirmwareFixture::traced(const std::string& text) const { return tracedCount(text) > 0; }

size_t FirmwareFixture::tracedCount(const std::string& text) const {
    const std::string all = console();
    size_t n = 0;
    // The search goes on behind each match, so overlapping ones count once: "aa" is found once in
    // "aaa".
    for (size_t at = all.find(text, m_traceMark); at != std::string::npos;
         at = all.find(text, at + text.size())) {
        ++n;
    }
    return n;
}

bool FirmwareFixture::waitForConsole(const std::string& text, int hostMillis) {
    return m_board->console().waitFor(text, hostMillis);
}
