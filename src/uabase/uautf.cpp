#include "uabase_p.h"

#include <cstring>

namespace uabase {

int decodeUtf8(const unsigned char* s, size_t available, int32_t& cp)
{
    cp = -1;
    if (available == 0)
        return 0;
    const unsigned char lead = s[0];
    if (lead < 0x80) {
        cp = lead;
        return 1;
    }
    int n;
    int32_t value;
    unsigned char lo = 0x80, hi = 0xBF;  // bounds of the first continuation byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            lo = 0xA0;  // overlong
        else if (lead == 0xED)
            hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            lo = 0x90;  // overlong
        else if (lead == 0xF4)
            hi = 0x8F;  // beyond U+10FFFF
    } else {
        return 1;  // stray continuation byte, C0, C1 or F5..FF
    }
    for (int i = 1; i < n; ++i) {
        if (static_cast<size_t>(i) >= available)
            return i;  // cut off by the end of the text
        const unsigned char c = s[i];
        const unsigned char min = i == 1 ? lo : 0x80;
        const unsigned char max = i == 1 ? hi : 0xBF;
        if (c < min || c > max)
            return i;  // ill-formed: resume at this byte
        value = (value << 6) | (c & 0x3F);
    }
    cp = value;
    return n;
}

void appendUtf16(std::u16string& out, int32_t cp)
{
    if (cp < 0 || cp > 0x10FFFF) {
        out.push_back(u'?');
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

namespace {

void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

} // namespace

void appendUtf8FromUtf16(std::string& out, const char16_t* units, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
                appendUtf8(out, 0x10000 + (((u & 0x3FF) << 10) | (units[i + 1] & 0x3FF)));
                ++i;
            } else {
                out.push_back('?');
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            out.push_back('?');
        } else {
            appendUtf8(out, u);
        }
    }
}

bool isWellFormedUtf8(const char* text)
{
    if (text == nullptr)
        return false;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text);
    const size_t n = std::strlen(text);
    size_t pos = 0;
    while (pos < n) {
        int32_t cp = -1;
        pos += static_cast<size_t>(decodeUtf8(s + pos, n - pos, cp));
        if (cp < 0)
            return false;
    }
    return true;
}

} // namespace uabase
