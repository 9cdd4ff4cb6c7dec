// The saved-settings text as a stream: lines of TAB-separated fields, one record per persistent
// parameter, written into and read from a storage (the EEPROM, or a text in RAM) a few bytes at
// a time, so that the whole text is never held in RAM.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Where a blob's text goes when it is written and comes from when it is read.
class BlobStorage {
public:
    virtual ~BlobStorage() = default;
    // Appends length bytes to the text; false when the storage cannot take them.
    virtual bool write(const char* data, size_t length) = 0;
    // The length of the text there is to read.
    virtual size_t size() const = 0;
    // Reads length bytes of the text from offset on, all within size(); false when the read
    // fails.
    virtual bool read(size_t offset, char* data, size_t length) = 0;
};

// A text in RAM: the default storage of a database, and the tests'.
class StringStorage : public BlobStorage {
public:
    StringStorage() = default;
    explicit StringStorage(std::string text) : m_text(std::move(text)) {}

    bool write(const char* data, size_t length) override;
    size_t size() const override { return m_text.size(); }
    bool read(size_t offset, char* data, size_t length) override;

    const std::string& text() const { return m_text; }

private:
    std::string m_text;
};

class Blob {
public:
    // Field-length limits of the reader. Integers take 11 characters so that every signed
    // 32-bit value reads back; a key of four axes takes up to 15.
    static constexpr unsigned integerFieldLimit = 11;
    static constexpr unsigned keyFieldLimit = 15;
    static constexpr unsigned realFieldLimit = 29;
    static constexpr unsigned stringFieldLimit = 255;

    explicit Blob(BlobStorage& storage) : m_storage(storage) {}
    Blob(const Blob&) = delete;
    Blob& operator=(const Blob&) = delete;

    // Writing. A storage that fails a write fails the blob's writing for good.
    Blob& operator<<(long value);
    Blob& operator<<(unsigned value);
    Blob& operator<<(char c);
    Blob& operator<<(std::string_view text);
    bool writeFailed() const { return m_writeFailed; }
    // A writer that meets a value its record cannot carry refuses the whole text.
    void refuseWrite() { m_writeRefused = true; }
    bool writeRefused() const { return m_writeRefused; }

    // Reading: each reads the next field (up to TAB, LF or the end of the text; the delimiter
    // is consumed). A missing, over-long or malformed field, or a storage that fails a read,
    // leaves the output at 0 or empty and marks the blob as failed; reading never passes the
    // end of the text.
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
    // Reads up to and including the next LF, whatever the line holds.
    bool skipLine();

    bool good() const { return m_good; }
    size_t position() const { return m_readPos; }
    // Bytes of the text behind the read position.
    size_t remaining() const;
    // Returns to a position read before and clears the failure mark.
    void rewind(size_t position);

private:
    // The character at the read position, read from the storage a window at a time; false at
    // the end of the text or when the storage fails.
    bool peek(char& c);
    void write(const char* data, size_t length);

    static constexpr size_t kWindow = 128;

    BlobStorage& m_storage;
    char m_window[kWindow] = {};
    size_t m_windowStart = 0;
    size_t m_windowLength = 0;
    size_t m_readPos = 0;
    bool m_good = true;
    bool m_writeRefused = false;
    bool m_writeFailed = false;
};
