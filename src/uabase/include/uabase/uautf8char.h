#pragma once

#include <uastack/opcua.h>

// One UTF-8 encoded character: up to four bytes and their count. A count of 0 marks
// a byte sequence that is no valid character.
class UaUtf8Char
{
public:
    UaUtf8Char();
    UaUtf8Char(char c);
    explicit UaUtf8Char(OpcUa_UInt16 codeUnit);
    // Decodes the character at the start of a zero-terminated sequence.
    UaUtf8Char(const char* sequence);
    ~UaUtf8Char() {}

    // Decodes the character at text, reading at most available bytes.
    static UaUtf8Char decode(const char* text, int available);

    OpcUa_UInt16 unicode() const;
    int count() const { return m_count; }
    bool isValid() const { return m_count > 0; }
    const char* bytes() const { return m_bytes; }

    bool operator==(const char* sequence) const;
    bool operator!=(const char* sequence) const { return !(*this == sequence); }
    bool operator==(const UaUtf8Char& other) const;
    bool operator!=(const UaUtf8Char& other) const { return !(*this == other); }

private:
    char m_bytes[4];
    OpcUa_Int32 m_count;
};
