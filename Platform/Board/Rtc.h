#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

namespace sim {

// The RTC: calendar time from the host's clock, and the 20 backup registers of the backup
// domain. The backup registers keep their contents across resets; with a state directory they
// are kept in a file, so that they also survive the re-execution of the process. Writes take
// effect only while backup-domain write access is enabled, as on the chip.
class Rtc {
public:
    static constexpr int kBackupRegisters = 20;

    // backupFile empty: nothing kept on disk. powerLoss: the backup domain starts cleared.
    Rtc(const std::string& backupFile, bool powerLoss);
    ~Rtc();
    Rtc(const Rtc&) = delete;
    Rtc& operator=(const Rtc&) = delete;

    bool initialised() const { return m_initialised; }
    void init() { m_initialised = true; }

    void setBackupAccess(bool enabled) { m_backupAccess = enabled; }
    bool backupAccess() const { return m_backupAccess; }
    uint32_t readBackup(uint32_t reg) const;
    void writeBackup(uint32_t reg, uint32_t value);

    // Host side, for tests and tools: bypasses the access protection.
    const std::array<uint32_t, kBackupRegisters>& backup() const { return m_backup; }
    void setBackup(uint32_t reg, uint32_t value);

    std::tm calendar() const;

    // The alarm flags (bit 0 alarm A, bit 1 alarm B), cleared by taking them. The firmware sets
    // no alarm; a test raises one as if its time had come (Board::raiseRtcAlarm).
    void raiseAlarm(uint32_t flags) { m_alarmFlags |= flags; }
    uint32_t takeAlarmFlags() {
        const uint32_t flags = m_alarmFlags;
        m_alarmFlags = 0;
        return flags;
    }

private:
    void persist() const;

    int m_fd = -1;
    bool m_initialised = false;
    bool m_backupAccess = false;
    uint32_t m_alarmFlags = 0;
    std::array<uint32_t, kBackupRegisters> m_backup{};
};

} // namespace sim
