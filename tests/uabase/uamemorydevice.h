/*
 * Holds its bytes in one growable vector with a single position that read, write and seek share.
 * Data just written can therefore be read back only after a rewind or a seek to an earlier
 * position. Reads and writes that cannot be met in full transfer fewer bytes and return that
 * count, while -1 answers bad arguments, line reads and a hidden size or position.
 */
#pragma once

// An in-memory UaIODevice for the data stream's tests, benchmarks and fuzzers.

#include <uabase/uaiodevice.h>

#include <cstring>
#include <string>
#include <vector>

class UaMemoryDevice : public UaIODevice
{
public:
    UaMemoryDevice() {}
    explicit UaMemoryDevice(std::string bytes) : m_data(bytes.begin(), bytes.end()) {}

    // A device that cannot tell its size, as a pipe could not.
    void setSizeUnknown(bool unknown) { m_sizeUnknown = unknown; }
    // Writes beyond this many bytes in total are cut short.
    void setCapacity(size_t capacity) { m_capacity = capacity; }
    void reserve(size_t bytes) { m_data.reserve(bytes); }
    std::string bytes() const { return std::string(m_data.begin(), m_data.end()); }
    void rewind() { m_pos = 0; }
    void clearData()
    {
        m_data.clear();
        m_pos = 0;
    }

    bool open(int) override { return true; }
    void close() override {}
    OpcUa_Int64 pos() override { return m_sizeUnknown ? -1 : static_cast<OpcUa_Int64>(m_pos); }
    // Origin 0 counts from the start, 1 from the current position and any other value from the
    // end. A target past the end is accepted; one before the start fails and leaves the position
    // alone.
    bool seek(OpcUa_Int64 offset, int origin) override
    {
        const OpcUa_Int64 base = origin == 0 ? 0 : origin == 1 ? static_cast<OpcUa_Int64>(m_pos)
                                                                : static_cast<OpcUa_Int64>(m_data.size());
        if (base + offset < 0)
            return false;
        m_pos = static_cast<size_t>(base + offset);
        return true;
    }
    OpcUa_Int64 size() override { return m_sizeUnknown ? -1 : static_cast<OpcUa_Int64>(m_data.size()); }
    OpcUa_Int64 read(char* data, OpcUa_Int64 maxSize) override
    {
        if (maxSize < 0)
            return -1;
        size_t n = static_cast<size_t>(maxSize);
        // Tested first because a position past the end would make the unsigned subtraction below
        // wrap.
        if (m_pos >= m_data.size())
            n = 0;
        else if (n > m_data.size() - m_pos)
            n = m_data.size() - m_pos;
        if (n)
            std::memcpy(data, m_data.data() + m_pos, n);
        m_pos += n;
        return static_cast<OpcUa_Int64>(n);
    }
    OpcUa_Int64 readLine(char*, OpcUa_Int64) override { return -1; }
    OpcUa_Int64 write(const char* data, OpcUa_Int64 size) override
    {
        if (size < 0 || data == nullptr)
            return -1;
        size_t n = static_cast<size_t>(size);
        // With capacity 10 and position 8, a write of 5 is cut to 2 and returns 2.
        if (m_pos + n > m_capacity)
            n = m_capacity > m_pos ? m_capacity - m_pos : 0;
        // Overwriting inside the data keeps its length. After a seek past the end, resize fills
        // the gap with zero bytes.
        if (m_pos + n > m_data.size())
            m_data.resize(m_pos + n);
        if (n)
            std::memcpy(m_data.data() + m_pos, data, n);
        m_pos += n;
        return static_cast<OpcUa_Int64>(n);
    }

private:
    std::vector<char> m_data;
    size_t m_pos = 0;
    size_t m_capacity = static_cast<size_t>(-1);
    bool m_sizeUnknown = false;
};
