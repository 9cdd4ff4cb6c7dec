/*
 * Holds the backup registers in memory and mirrors them to a file that stays open for the object's
 * lifetime. The constructor loads or clears them, and each accepted write stores the whole set
 * again. Without a usable file the registers still work, but only in memory.
 */
#include "Rtc.h"

#include <fcntl.h>
#include <unistd.h>

namespace sim {

Rtc::Rtc(const std::string& backupFile, bool powerLoss) {
    if (backupFile.empty()) {
        return;
    }
    m_fd = ::open(backupFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        return;
    }
    if (powerLoss) {
        // The registers are still zero here, so this overwrites the old contents with a cleared
        // set.
        persist();
        return;
    }
    uint8_t bytes[kBackupRegisters * 4] = {};
    ssize_t n = ::pread(m_fd, bytes, sizeof bytes, 0);
    // A new or short file fails this test and the registers stay zero.
    if (n == static_cast<ssize_t>(sizeof bytes)) {
        for (int i = 0; i < kBackupRegisters; ++i) {
            m_backup[i] = static_cast<uint32_t>(bytes[4 * i]) |
                          static_cast<uint32_t>(bytes[4 * i + 1]) << 8 |
                          static_cast<uint32_t>(bytes[4 * i + 2]) << 16 |
                          static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
        }
    }
}

Rtc::~Rtc() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

uint32_t Rtc::readBackup(uint32_t reg) const { return reg < kBackupRegisters ? m_backup[reg] : 0; }

// Without backup access the write is dropped silently, and so is one to a register out of range.
void Rtc::writeBackup(uint32_t reg, uint32_t value) {
    if (m_backupAccess) {
        setBackup(reg, value);
    }
}

void Rtc::setBackup(uint32_t reg, uint32_t value) {
    if (reg < kBackupRegisters) {
        m_backup[reg] = value;
        persist();
    }
}

void Rtc::persist() const {
    if (m_fd < 0) {
        return;
    }
    uint8_t bytes[kBackupRegisters * 4];
    for (int i = 0; i < kBackupRegisters; ++i) {
        for (int b = 0; b < 4; ++b) {
            // Lowest byte first, whatever the host's byte order: 0x12345678 is stored as 78 56 34
            // 12, as the constructor reads it.
            bytes[4 * i + b] = static_cast<uint8_t>(m_backup[i] >> (8 * b));
        }
    }
    if (::pwrite(m_fd, bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        return; // a full disk loses the backup domain, like a flat battery
    }
}

std::tm Rtc::calendar() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

} // namespace sim
