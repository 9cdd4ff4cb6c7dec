// Status reporting: the IEEE 488.2 status byte and standard event status register, and the
// SCPI-style OPERation and DEVice registers whose summaries feed the status byte. When an
// enabled bit of the status byte is set, every service-request observer is notified.
#pragma once

#include <cstdint>
#include <set>

class ISrqObserver {
public:
    // statusByte carries the request-service bit 6.
    virtual void notifySrq(unsigned char statusByte) = 0;

protected:
    ~ISrqObserver() = default;
};

class ScpiStatus {
public:
    // Bit numbers 32 and above stand for no bit.
    class IRegister {
    public:
        virtual void SetBit(unsigned char bit, bool on) = 0;
        virtual void ClearBit(unsigned char bit) = 0;
        virtual void Clear() = 0;

    protected:
        ~IRegister() = default;
    };

    // An 8-bit register. Its summary, (value & enable) != 0, goes to the parent's bit; a
    // register without a parent raises its callback while the summary is true.
    class StatusRegister : public IRegister {
    public:
        using Callback = void (*)();

        constexpr StatusRegister(Callback callback, StatusRegister* parent, uint8_t parentBit,
                                 bool clearOnRead)
            : m_callback(callback), m_parent(parent), m_parentBit(parentBit),
              m_clearOnRead(clearOnRead) {}

        // Sets the bit and updates the summary, also when the bit was set already.
        void SetBit(unsigned char bit, bool on) override;
        // Clears the bit; the summary is updated only when the value changed.
        void ClearBit(unsigned char bit) override;
        // Clears the value and updates the summary.
        void Clear() override;
        void Update();
        // The value; a clear-on-read register is cleared by reading a non-zero value.
        uint8_t Get();

        uint8_t getEnable() const { return m_enable; }
        void setEnable(uint8_t enable) { m_enable = enable; }

    private:
        Callback m_callback;
        StatusRegister* m_parent;
        uint8_t m_parentBit;
        uint8_t m_value = 0;
        uint8_t m_enable = 0;
        bool m_clearOnRead;
    };

    // A 16-bit SCPI register: condition bits whose transitions pass the positive and negative
    // filters into the event bits; (event & enable) != 0 is the summary in the parent's bit.
    class Register : public IRegister {
    public:
        constexpr Register(StatusRegister* parent, uint8_t parentBit)
            : m_parent(parent), m_parentBit(parentBit) {}

        void SetBit(unsigned char bit, bool on) override;
        void ClearBit(unsigned char bit) override;
        // Clears the event bits without updating the summary.
        void Clear() override;
        void Update();
        // The event bits, then cleared, and the summary updated.
        uint16_t GetEvent();

        uint16_t getCondition() const { return m_condition; }
        uint16_t getPtr() const { return m_ptr; }
        uint16_t getNtr() const { return m_ntr; }
        uint16_t getEnable() const { return m_enable; }
        void setPtr(uint16_t ptr) { m_ptr = ptr; }
        void setNtr(uint16_t ntr) { m_ntr = ntr; }
        // Takes effect on the summary with the next Update().
        void setEnable(uint16_t enable) { m_enable = enable; }

    private:
        // Sets the event bits and updates the summary.
        void latchEvent(uint16_t mask);

        StatusRegister* m_parent;
        uint8_t m_parentBit;
        uint16_t m_condition = 0;
        uint16_t m_ptr = 0xFFFF;
        uint16_t m_ntr = 0;
        uint16_t m_event = 0;
        uint16_t m_enable = 0;
    };

    static StatusRegister Stb;
    static StatusRegister Esr;
    static Register Operation;
    static Register Device;

    static void registerSrqObserver(ISrqObserver* observer);
    static void unregisterSrqObserver(ISrqObserver* observer);
    // Notifies every observer with the status byte and bit 6 added.
    static void SrqCallback();
    // The status preset has no effect on this instrument.
    static void Preset();

private:
    static std::set<ISrqObserver*> m_SrqObservers;
};
