// The command queue of one remote channel: the lines the line assembler has completed, waiting
// for the main loop. The USB interrupt writes, the main loop reads, without a lock: the writer
// owns m_head, m_writePos and the entry at the head, the reader owns m_tail, and each side only
// reads the other's index.
#pragma once

#include <atomic>
#include <cstdint>

class CCommandQueue {
public:
    static constexpr int32_t kEntries = 40;
    // Room for what one packet can complete after the longest line (RemoteChannel's
    // kTextPerPacket, 418 bytes) and 302 bytes of lines queued before it.
    static constexpr uint32_t kTextSize = 720;

    struct Entry {
        const unsigned char* text = nullptr;
        uint16_t length = 0; // with the zero byte that ends the text
    };

    // Entries queued; at most kEntries - 1, since one slot of the ring stays free.
    int32_t size() const;
    int32_t available() const { return kEntries - size(); }
    bool empty() const { return size() == 0; }
    // Reader: the oldest entry, and its removal. Its text stays where it is until it is removed.
    const Entry& front() const;
    void pop_front();
    // Reader: drops every queued entry. The writer may go on appending meanwhile.
    void drop();
    // Writer: stores len bytes of text and a zero byte; false, with a trace, when the queue has
    // no free entry or the text would overwrite a queued entry.
    bool push_back(const unsigned char* text, unsigned long len);
    // Whether entries more texts whose lengths, their zero bytes included, add up to at most
    // textBytes would all be stored, however the bytes are split among them. Conservative: it
    // never says yes to a sequence that push_back would refuse.
    bool canTake(uint32_t entries, uint32_t textBytes) const;

private:
    static int32_t next(int32_t index) { return index + 1 == kEntries ? 0 : index + 1; }
    // Where a text of length bytes (its zero byte included) goes when the text ring is written
    // up to writePos; false when it would overwrite queued text.
    bool place(uint32_t writePos, uint32_t length, uint32_t& start) const;
    // Writer: where the next text may start. An empty queue holds no text the reader still
    // reads, so texts start again at the ring's beginning.
    uint32_t writeStart() const { return empty() ? 0 : m_writePos; }

    std::atomic<int32_t> m_head{0};
    uint32_t m_writePos = 0;
    std::atomic<int32_t> m_tail{0};
    Entry m_entries[kEntries];
    unsigned char m_textBuf[kTextSize] = {};
};
