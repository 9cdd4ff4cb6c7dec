// The saved-settings text: lines of TAB-separated fields, one record per persistent parameter.
#pragma once

#include <string>

class Blob {
public:
    // Field-length limits of the reader. Integers take 11 characters so that every signed
    // 32-bit value reads back; a key of four axes takes up to 15.
    static constexpr unsigned integerFieldLimit = 11;
    static constexpr unsigned keyFieldLimit = 15;
    static constexpr unsigned realFieldLimit = 29;
    static constexpr unsigned stringFieldLimit = 255;

    // The longest settings text the firmware writes or reads. The whole text is held in RAM
    // while it is saved or recalled, beside every setting written and every list at its
    // capacity; the longest this firmware writes is about 7.5 KB.
    static constexpr unsigned textCapacity = 8192;

    // The one settings text of the program.
    static std::string m_data;
    // Gives the text's memory back; between a save or a recall and the next nothing needs it.
    static void release() { std::string().swap(m_data); }

    Blob& operator<<(long value);
    Blob& operator<<(unsigned value);

    // Each reads the next field (up to TAB, LF or the end of the text; the delimiter is consumed).
    // A missing, over-long or malformed field leaves the output at 0 or empty and marks the blob
    // as failed; reading never passes the end of the text.
    Blob& operator>>(int& out);
    Blob& operator>>(long& out);
    Blob& operator>>(std::string& out);
    // Reads at most length characters of the next field into buffer (NUL-terminated, so buffer
    // holds length + 1 bytes); a longer field fails. Returns good().
    bool getline(char* buffer, unsigned length);
    // The next field as text of at most limit characters.
    bool readField(std::string& out, unsigned limit);
    // Reads the LF that ends a line whose last field ended with a TAB.
    bool readLineEnd();

    // A writer that meets a value its record cannot carry refuses the whole text.
    void refuseWrite() { m_writeRefused = true; }
    bool writeRefused() const { return m_writeRefused; }

    bool good() const { return m_good; }
    unsigned position() const { return m_readPos; }
    // Returns to a position read before and clears the failure mark.
    void rewind(unsigned position);

private:
    unsigned m_readPos = 0;
    bool m_good = true;
    bool m_writeRefused = false;
};
