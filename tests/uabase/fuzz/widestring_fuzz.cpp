// UaWideString from UTF-8: well-formed text survives the way to UTF-16 and back
// unchanged; any text gives terminated UTF-16 without unpaired surrogates, whose
// UTF-8 form converts to the same units again.
#include <uabase/uastring.h>
#include <uabase/uawidestring.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// As the stack's decoder judges it: no overlong forms, surrogates or values
// beyond U+10FFFF.
bool wellFormed(const std::string& s)
{
    // The lead byte sets the sequence length and the range of the second byte; later bytes may be
    // anything from 80 to BF.
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n;
        unsigned lo = 0x80, hi = 0xBF;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            n = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 3;
            // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F
            // a surrogate: ED A0 80 fails because A0 is above 9F.
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 4;
            // F0 needs at least 90 to avoid an overlong form, and F4 at most 8F to stay within
            // U+10FFFF.
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is malformed, and this check keeps the loop
        // below inside the string.
        if (i + n > s.size())
            return false;
        for (size_t k = 1; k < n; ++k) {
            const unsigned char b = static_cast<unsigned char>(s[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF))
                return false;
        }
        i += n;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    // The conversion from a C string stops at the first zero byte, so wellFormed and strcmp must
    // see the same shortened text.
    input = input.substr(0, input.find('\0'));
    const UaWideString wide(input.c_str());
    const char16_t* units = wide.toUtf16();
    const int length = wide.length();
    if (length < 0 || units == nullptr || units[length] != 0)
        std::abort();
    for (int i = 0; i < length; ++i) {
        const bool high = units[i] >= 0xD800 && units[i] <= 0xDBFF;
        const bool low = units[i] >= 0xDC00 && units[i] <= 0xDFFF;
        // The low half of a valid pair is skipped below, so any low surrogate met here has no
        // partner.
        if (low || (high && (i + 1 >= length || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)))
            std::abort();
        if (high)
            ++i;
    }
    const UaString utf8(units);
    const char* back = utf8.toUtf8();
    if (wellFormed(input) && std::strcmp(back ? back : "", input.c_str()) != 0)
        std::abort();
    // This holds for malformed input too: whatever the first conversion replaced, its result must
    // be stable.
    const UaWideString again(back ? back : "");
    if (again.length() != length || std::memcmp(again.toUtf16(), units, sizeof(char16_t) * length) != 0)
        std::abort();
    (void)wide.toUpper();
    (void)wide.toLocal8Bit();
    return 0;
}
