#include <uabase/uastring.h>

#include "uabase_p.h"

#include <uabase/uabytestring.h>

#include <cinttypes>
#include <cstdlib>
#include <new>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace uabase {

UaStringPrivate* emptyStringPrivate()
{
    // The process holds one count, so the empty private is never freed.
    static UaStringPrivate empty{{0, 0, nullptr}, {1}, false};
    return &empty;
}

namespace {

UaStringPrivate* allocPrivate(size_t extra)
{
    void* mem = std::malloc(sizeof(UaStringPrivate) + extra);
    if (!mem)
        return nullptr;
    UaStringPrivate* p = new (mem) UaStringPrivate;
    OpcUa_String_Initialize(&p->str);
    p->refs.store(1, std::memory_order_relaxed);
    p->inlineText = false;
    return p;
}

void freePrivate(UaStringPrivate* p)
{
    p->~UaStringPrivate();
    std::free(p);
}

} // namespace

UaStringPrivate* newInlineStringPrivate(OpcUa_UInt32 len, char** text)
{
    UaStringPrivate* p = allocPrivate(static_cast<size_t>(len) + 1);
    if (!p)
        return nullptr;
    char* buf = reinterpret_cast<char*>(p + 1);
    buf[len] = 0;
    // Not owned by the string: the text goes with the private.
    if (OpcUa_IsBad(OpcUa_String_AttachToString(buf, len, 0, OpcUa_False, OpcUa_False, &p->str))) {
        freePrivate(p);
        return nullptr;
    }
    p->inlineText = true;
    *text = buf;
    return p;
}

void releaseStringPrivate(UaStringPrivate* p)
{
    if (unshare(p)) {
        OpcUa_String_Clear(&p->str);
        freePrivate(p);
    }
}

UaStringPrivate* stringPrivateFromBuffer(char* buf, OpcUa_UInt32 len)
{
    UaStringPrivate* p = allocPrivate(0);
    if (!p || OpcUa_IsBad(OpcUa_String_AttachToString(buf, len, 0, OpcUa_False, OpcUa_True, &p->str))) {
        OpcUa_Memory_Free(buf);
        if (p)
            freePrivate(p);
        return share(emptyStringPrivate());
    }
    return p;
}

UaStringPrivate* stringPrivateCopy(const char* text, OpcUa_UInt32 len)
{
    char* buf = nullptr;
    UaStringPrivate* p = newInlineStringPrivate(len, &buf);
    if (!p)
        return share(emptyStringPrivate());
    if (len)
        std::memcpy(buf, text, len);
    return p;
}

UaString stringFromBytes(const char* data, size_t len)
{
    UaString result;
    char* buf = static_cast<char*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(len + 1)));
    if (!buf)
        return result;
    if (len)
        std::memcpy(buf, data, len);
    buf[len] = 0;
    OpcUa_String tmp;
    OpcUa_String_Initialize(&tmp);
    if (OpcUa_IsBad(OpcUa_String_AttachToString(buf, static_cast<OpcUa_UInt32>(len), 0, OpcUa_False, OpcUa_True, &tmp))) {
        OpcUa_Memory_Free(buf);
        return result;
    }
    result = &tmp;  // takes the buffer over
    return result;
}

} // namespace uabase

using uabase::emptyStringPrivate;
using uabase::share;

namespace {

void releasePrivate(UaStringPrivate* p)
{
    uabase::releaseStringPrivate(p);
}

UaStringPrivate* newStringPrivate()
{
    // A private without text yet; a string function fills it.
    UaStringPrivate* p = static_cast<UaStringPrivate*>(std::malloc(sizeof(UaStringPrivate)));
    if (!p)
        throw std::bad_alloc();
    new (p) UaStringPrivate;
    OpcUa_String_Initialize(&p->str);
    p->refs.store(1, std::memory_order_relaxed);
    p->inlineText = false;
    return p;
}

} // namespace

UaString::UaString() : d(share(emptyStringPrivate())) {}

UaString::UaString(const char* utf8)
{
    if (!utf8) {
        d = share(emptyStringPrivate());
        return;
    }
    d = uabase::stringPrivateCopy(utf8, static_cast<OpcUa_UInt32>(std::strlen(utf8)));
}

UaString::UaString(const OpcUa_String* other)
{
    if (!other || OpcUa_String_IsNull(other)) {
        d = share(emptyStringPrivate());
        return;
    }
    d = uabase::stringPrivateCopy(OpcUa_String_GetRawString(other), OpcUa_String_StrSize(other));
}

UaString::UaString(const UaString& other) : d(share(other.d)) {}

UaString::UaString(const char16_t* utf16)
{
    if (!utf16) {
        d = share(emptyStringPrivate());
        return;
    }
    size_t n = 0;
    while (utf16[n])
        ++n;
    std::string text;
    text.reserve(n * 3);
    uabase::appendUtf8FromUtf16(text, utf16, n);
    d = uabase::stringPrivateCopy(text.data(), static_cast<OpcUa_UInt32>(text.size()));
}

UaString::UaString(const UaByteString& bytes)
{
    const OpcUa_Int32 length = bytes.length();
    if (length < 0) {
        d = share(emptyStringPrivate());
        return;
    }
    const char* data = reinterpret_cast<const char*>(bytes.data());
    OpcUa_UInt32 n = 0;
    while (data && n < static_cast<OpcUa_UInt32>(length) && data[n] != 0)
        ++n;
    d = uabase::stringPrivateCopy(data, n);
}

UaString::~UaString()
{
    releasePrivate(d);
}

UaString& UaString::operator=(const UaString& other)
{
    if (d != other.d) {
        UaStringPrivate* p = share(other.d);
        releasePrivate(d);
        d = p;
    }
    return *this;
}

UaString& UaString::operator=(const OpcUa_String* other)
{
    UaStringPrivate* p = newStringPrivate();
    if (other && !OpcUa_String_IsNull(other)) {
        // No copy: the new private owns the text from now on.
        OpcUa_String_AttachToString(OpcUa_String_GetRawString(other), OpcUa_String_StrSize(other), 0,
                                    OpcUa_False, OpcUa_True, &p->str);
    }
    releasePrivate(d);
    d = p;
    return *this;
}

int UaString::size() const
{
    return static_cast<int>(OpcUa_String_StrSize(&d->str));
}

int UaString::length() const
{
    return static_cast<int>(OpcUa_String_StrLen(&d->str));
}

bool UaString::isEmpty() const
{
    return size() == 0;
}

bool UaString::isNull() const
{
    return OpcUa_String_IsNull(&d->str) != OpcUa_False;
}

const char* UaString::toUtf8() const
{
    const char* raw = OpcUa_String_GetRawString(&d->str);
    return raw ? raw : "";
}

const OpcUa_String* UaString::toOpcUaString() const
{
    return &d->str;
}

void UaString::copyTo(OpcUa_String* destination) const
{
    if (destination)
        OpcUa_String_StrnCpy(destination, &d->str, 0xFFFFFFFFu);
}

void UaString::copyOpcUaString(const OpcUa_String& source, OpcUa_String& destination)
{
    OpcUa_String_StrnCpy(&destination, &source, 0xFFFFFFFFu);
}

OpcUa_String* UaString::clone() const
{
    return cloneOpcUaString(&d->str);
}

OpcUa_String* UaString::cloneOpcUaString(const OpcUa_String* source)
{
    const char* raw = source ? OpcUa_String_GetRawString(source) : nullptr;
    return OpcUa_String_CreateNewString(raw, source ? OpcUa_String_StrSize(source) : 0, 0, OpcUa_True, OpcUa_True);
}

OpcUa_String* UaString::detach(OpcUa_String* destination)
{
    if (!destination || d->refs.load(std::memory_order_acquire) > 1)
        return nullptr;
    if (d->inlineText) {
        // The text shares the private's allocation: the caller gets its own copy.
        OpcUa_String_Initialize(destination);
        OpcUa_String_StrnCpy(destination, &d->str, 0xFFFFFFFFu);
        releasePrivate(d);
        d = share(emptyStringPrivate());
        return destination;
    }
    std::memcpy(destination, &d->str, sizeof(OpcUa_String));
    OpcUa_String_Initialize(&d->str);
    releasePrivate(d);
    d = share(emptyStringPrivate());
    return destination;
}

bool UaString::operator==(const UaString& other) const
{
    if (d == other.d)
        return true;
    const OpcUa_UInt32 n = OpcUa_String_StrSize(&d->str);
    if (n != OpcUa_String_StrSize(&other.d->str))
        return false;
    return n == 0 || std::memcmp(toUtf8(), other.toUtf8(), n) == 0;
}

bool UaString::operator<(const UaString& other) const
{
    if (d == other.d)
        return false;
    const OpcUa_UInt32 a = OpcUa_String_StrSize(&d->str);
    const OpcUa_UInt32 b = OpcUa_String_StrSize(&other.d->str);
    if (a != b)
        return a < b;
    return OpcUa_String_StrnCmp(&d->str, &other.d->str, 0xFFFFFFFFu, OpcUa_False) < 0;
}

UaUtf8Char UaString::at(int index) const
{
    const char* s = toUtf8();
    const int n = size();
    int pos = 0;
    for (int i = 0; pos < n; ++i) {
        UaUtf8Char c = UaUtf8Char::decode(s + pos, n - pos);
        if (i == index)
            return c;
        pos += c.count() > 0 ? c.count() : 1;
    }
    return UaUtf8Char::decode(nullptr, 0);
}

int UaString::find(const UaUtf8Char& c) const
{
    return find(c, 0);
}

int UaString::find(const UaUtf8Char& c, int from) const
{
    if (from < 0 || from >= length())
        return -1;
    const char* s = toUtf8();
    const int n = size();
    int pos = 0;
    for (int i = 0; pos < n; ++i) {
        UaUtf8Char ch = UaUtf8Char::decode(s + pos, n - pos);
        if (i >= from && ch == c)
            return i;
        pos += ch.count() > 0 ? ch.count() : 1;
    }
    return -1;
}

UaString& UaString::operator+=(const UaString& other)
{
    if (other.isEmpty())
        return *this;
    if (isEmpty()) {
        *this = other;
        return *this;
    }
    const OpcUa_UInt32 a = OpcUa_String_StrSize(&d->str);
    const OpcUa_UInt32 b = OpcUa_String_StrSize(&other.d->str);
    char* buf = static_cast<char*>(OpcUa_Memory_Alloc(a + b + 1));
    if (!buf)
        return *this;
    std::memcpy(buf, toUtf8(), a);
    std::memcpy(buf + a, other.toUtf8(), b);
    buf[a + b] = 0;
    UaStringPrivate* p = uabase::stringPrivateFromBuffer(buf, a + b);
    releasePrivate(d);
    d = p;
    return *this;
}

UaString UaString::operator+(const UaString& other) const
{
    UaString result(*this);
    result += other;
    return result;
}

// --- marker substitution ---

namespace {

// Scans for the next marker from pos: '%' and one or two digits. Returns its
// position (or -1) and sets value and len.
int nextMarker(const char* s, int n, int pos, int& value, int& len)
{
    for (int i = pos; i + 1 < n; ++i) {
        const void* hit = std::memchr(s + i, '%', static_cast<size_t>(n - 1 - i));
        if (!hit)
            return -1;
        i = static_cast<int>(static_cast<const char*>(hit) - s);
        if (s[i + 1] < '0' || s[i + 1] > '9')
            continue;
        value = s[i + 1] - '0';
        len = 2;
        if (i + 2 < n && s[i + 2] >= '0' && s[i + 2] <= '9') {
            value = value * 10 + (s[i + 2] - '0');
            len = 3;
        }
        return i;
    }
    return -1;
}

} // namespace

UaString UaString::substitute(const char* text, int textSize, int fieldWidth, const UaUtf8Char& fillChar) const
{
    const char* s = toUtf8();
    const int n = size();
    // First pass: the lowest marker value, how often it occurs and its bytes.
    int lowest = 100;
    size_t occurrences = 0;
    size_t markerBytes = 0;
    int value = 0, len = 0;
    // The first few positions are kept, so the usual text is scanned once.
    const size_t kKept = 8;
    int kept[kKept];
    int keptLen[kKept];
    for (int i = nextMarker(s, n, 0, value, len); i >= 0; i = nextMarker(s, n, i + len, value, len)) {
        if (value < lowest) {
            lowest = value;
            occurrences = 0;
            markerBytes = 0;
        }
        if (value == lowest) {
            if (occurrences < kKept) {
                kept[occurrences] = i;
                keptLen[occurrences] = len;
            }
            ++occurrences;
            markerBytes += static_cast<size_t>(len);
        }
    }
    if (occurrences == 0)
        return *this;

    const int width = fieldWidth < 0 ? -fieldWidth : fieldWidth;
    const int padCount = width > textSize ? width - textSize : 0;
    const int fillSize = fillChar.count() > 0 ? fillChar.count() : 1;
    const size_t pieceSize = static_cast<size_t>(textSize) + static_cast<size_t>(padCount) * fillSize;
    const size_t total = static_cast<size_t>(n) - markerBytes + occurrences * pieceSize;
    if (total >= 0x7FFFFFFFu)
        return UaString();
    char* out = nullptr;
    UaStringPrivate* p = uabase::newInlineStringPrivate(static_cast<OpcUa_UInt32>(total), &out);
    if (!p)
        return UaString();
    auto pad = [&] {
        for (int k = 0; k < padCount; ++k) {
            std::memcpy(out, fillChar.bytes(), static_cast<size_t>(fillSize));
            out += fillSize;
        }
    };
    // Copy the text with each lowest marker replaced.
    int pos = 0;
    for (size_t k = 0; k < occurrences; ++k) {
        int i;
        int mlen;
        if (k < kKept) {
            i = kept[k];
            mlen = keptLen[k];
        } else {
            // Past the kept positions: scan on from the previous marker.
            int scan = pos;
            do {
                i = nextMarker(s, n, scan, value, mlen);
                scan = i + mlen;
            } while (value != lowest);
        }
        std::memcpy(out, s + pos, static_cast<size_t>(i - pos));
        out += i - pos;
        if (fieldWidth > 0)
            pad();
        if (textSize > 0)
            std::memcpy(out, text, static_cast<size_t>(textSize));
        out += textSize;
        if (fieldWidth < 0)
            pad();
        pos = i + mlen;
    }
    std::memcpy(out, s + pos, static_cast<size_t>(n - pos));
    return UaString(p);
}

UaString UaString::arg(const UaString& a, int fieldWidth, const UaUtf8Char& fillChar) const
{
    return substitute(a.toUtf8(), a.size(), fieldWidth, fillChar);
}

namespace {

// Digits of value, most significant first, base 2..36 (the caller's duty).
std::string numberText(uint64_t value, int base, bool negative)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (base < 2 || base > 36)
        base = 10;
    char tmp[72];
    int i = 0;
    do {
        tmp[i++] = digits[value % static_cast<unsigned>(base)];
        value /= static_cast<unsigned>(base);
    } while (value);
    std::string text;
    if (negative)
        text.push_back('-');
    while (i > 0)
        text.push_back(tmp[--i]);
    return text;
}

} // namespace

UaString UaString::arg(OpcUa_Int32 a, int fieldWidth, int base, const UaUtf8Char& fillChar) const
{
    // The magnitude in 64 bits keeps the most negative value's true digits.
    const int64_t v = a;
    const std::string text = numberText(static_cast<uint64_t>(v < 0 ? -v : v), base, v < 0);
    return substitute(text.data(), static_cast<int>(text.size()), fieldWidth, fillChar);
}

UaString UaString::arg(OpcUa_UInt32 a, int fieldWidth, int base, const UaUtf8Char& fillChar) const
{
    const std::string text = numberText(a, base, false);
    return substitute(text.data(), static_cast<int>(text.size()), fieldWidth, fillChar);
}

UaString UaString::arg(OpcUa_Double a, int fieldWidth, int, int, const UaUtf8Char& fillChar) const
{
    // Sized to the text: large values keep every digit.
    const int needed = std::snprintf(nullptr, 0, "%f", a);
    if (needed < 0)
        return UaString();
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(&text[0], text.size(), "%f", a);
    return substitute(text.data(), needed, fieldWidth, fillChar);
}

// --- conversions ---

UaByteBuffer UaString::toUtf16() const
{
    if (isNull())
        return UaByteBuffer();
    const unsigned char* s = reinterpret_cast<const unsigned char*>(toUtf8());
    const size_t n = static_cast<size_t>(size());
    std::u16string units;
    units.reserve(n + 1);
    size_t pos = 0;
    while (pos < n) {
        int32_t cp;
        pos += static_cast<size_t>(uabase::decodeUtf8(s + pos, n - pos, cp));
        uabase::appendUtf16(units, cp);
    }
    units.push_back(0);
    const size_t bytes = units.size() * sizeof(char16_t);
    char* buf = static_cast<char*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes)));
    UaByteBuffer result;
    if (!buf)
        return result;
    std::memcpy(buf, units.data(), bytes);
    result.attach(static_cast<OpcUa_Int32>(bytes), buf);
    return result;
}
