/*
 * Holds one UTF-8 character as up to four bytes plus a byte count. Construction from a code unit
 * encodes, construction from a sequence goes through decode(), and unicode() turns one to three
 * bytes back into a code unit. A count of 0 marks a failed decode, while a default object is the
 * one-byte NUL character. Bytes past the count stay zero, which the object comparison relies on.
 */
#include <uabase/uautf8char.h>

#include <cstring>

namespace {

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

} // namespace

UaUtf8Char::UaUtf8Char() : m_bytes{0, 0, 0, 0}, m_count(1) {}

UaUtf8Char::UaUtf8Char(char c) : m_bytes{c, 0, 0, 0}, m_count(1) {}

// The euro sign 0x20AC takes the last branch and becomes E2 82 AC.
UaUtf8Char::UaUtf8Char(OpcUa_UInt16 codeUnit) : m_bytes{0, 0, 0, 0}
{
    if (codeUnit < 0x80) {
        m_bytes[0] = static_cast<char>(codeUnit);
        m_count = 1;
    } else if (codeUnit < 0x800) {
        m_bytes[0] = static_cast<char>(0xC0 | (codeUnit >> 6));
        m_bytes[1] = static_cast<char>(0x80 | (codeUnit & 0x3F));
        m_count = 2;
    } else {
        m_bytes[0] = static_cast<char>(0xE0 | (codeUnit >> 12));
        m_bytes[1] = static_cast<char>(0x80 | ((codeUnit >> 6) & 0x3F));
        m_bytes[2] = static_cast<char>(0x80 | (codeUnit & 0x3F));
        m_count = 3;
    }
}

UaUtf8Char::UaUtf8Char(const char* sequence) : UaUtf8Char()
{
    // The terminator is no continuation byte, so a cut sequence stops there.
    *this = decode(sequence, sequence ? 4 : 0);
}

UaUtf8Char UaUtf8Char::decode(const char* text, int available)
{
    UaUtf8Char result;
    result.m_count = 0;
    if (!text || available <= 0)
        return result;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    int n;
    if (s[0] < 0x80)
        n = 1;
    else if ((s[0] & 0xE0) == 0xC0)
        n = 2;
    else if ((s[0] & 0xF0) == 0xE0)
        n = 3;
    else if ((s[0] & 0xF8) == 0xF0)
        n = 4;
    else
        return result;
    // Checked before the loop, so no byte past the available ones is read.
    if (n > available)
        return result;
    for (int i = 1; i < n; ++i) {
        if (!isContinuation(s[i]))
            return result;
    }
    std::memcpy(result.m_bytes, text, static_cast<size_t>(n));
    result.m_count = n;
    return result;
}

OpcUa_UInt16 UaUtf8Char::unicode() const
{
    const unsigned char* s = reinterpret_cast<const unsigned char*>(m_bytes);
    switch (m_count) {
    case 1:
        return s[0];
    case 2:
        return static_cast<OpcUa_UInt16>(((s[0] & 0x1F) << 6) | (s[1] & 0x3F));
    case 3:
        return static_cast<OpcUa_UInt16>(((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
    // Four-byte characters do not fit 16 bits and give 0, as does a failed decode.
    default:
        return 0;
    }
}

// Only the first character of the sequence is compared, so text may follow it.
bool UaUtf8Char::operator==(const char* sequence) const
{
    if (!sequence)
        return false;
    const unsigned char lead = static_cast<unsigned char>(sequence[0]);
    int n = 1;
    if ((lead & 0xE0) == 0xC0)
        n = 2;
    else if ((lead & 0xF0) == 0xE0)
        n = 3;
    else if ((lead & 0xF8) == 0xF0)
        n = 4;
    if (n != m_count)
        return false;
    // Compare byte by byte so that a shorter zero-terminated sequence stops at its end.
    for (int i = 0; i < n; ++i) {
        if (m_bytes[i] != sequence[i])
            return false;
    }
    return true;
}

bool UaUtf8Char::operator==(const UaUtf8Char& other) const
{
    // Comparing all four bytes works because unused ones are zero.
    return m_count == other.m_count && std::memcmp(m_bytes, other.m_bytes, 4) == 0;
}
