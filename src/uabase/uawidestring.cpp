/*
 * Keeps UTF-16 text in reference-counted blocks that copied strings share, and a growable list of
 * such strings. A modifying method builds the new text aside and hands it as a fresh block to
 * take, so other strings on the old block see no change. Null and empty differ: null is one static
 * block without a buffer, while an empty string can own a buffer with just a terminator. The
 * replace and split methods walk the matches found by occurrences, and the arg overloads format a
 * value for substitute. The list owns its strings through an array of pointers sized by
 * setCapacity.
 */
#include <uabase/uawidestring.h>

#include "uabase_p.h"

#include <uabase/uastring.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// One block of text with its count of users. Its units are not written to after creation, because
// copies made by the copy constructor and operator= point to the same block.
struct UaWideStringPrivate
{
    std::atomic<int32_t> refs;
    char16_t* buffer;
    OpcUa_Int32 length;
};

namespace {

// isNull compares against this address, so there must be just one such object. Being a
// function-local static, it is built on first use and is ready for strings in static objects
// elsewhere.
UaWideStringPrivate* nullPrivate()
{
    // The process holds one count, so the null private is never freed.
    static UaWideStringPrivate null{{1}, nullptr, 0};
    return &null;
}

void releasePrivate(UaWideStringPrivate* p)
{
    if (uabase::unshare(p)) {
        OpcUa_Memory_Free(p->buffer);
        delete p;
    }
}

// A new private with a copy of count units (count 0 gives an empty, not null, string).
UaWideStringPrivate* copyPrivate(const char16_t* units, size_t count)
{
    // 0x7FFFFFFF / 2 is 0x3FFFFFFF, so the largest accepted count is 0x3FFFFFFE, and its (count +
    // 1) * 2 bytes, 0x7FFFFFFE, still fit the 32-bit size. A longer text gives the null string.
    if (count >= 0x7FFFFFFF / 2)
        return uabase::share(nullPrivate());
    char16_t* buf = static_cast<char16_t*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>((count + 1) * 2)));
    if (!buf)
        return uabase::share(nullPrivate());
    // units may be null when count is 0, as with left(0) of a null string, and memcpy must not get
    // a null pointer.
    if (count)
        std::memcpy(buf, units, count * 2);
    buf[count] = 0;
    return new UaWideStringPrivate{{1}, buf, static_cast<OpcUa_Int32>(count)};
}

bool isWhite(char16_t c)
{
    return (c >= 9 && c <= 13) || c == 32;
}

char16_t lowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

// Collects the start of each match from left to right without overlap: the search resumes behind
// the match, so "aa" in "aaa" gives just position 0.
std::vector<int> occurrences(const UaWideString& s, const UaWideString& what)
{
    std::vector<int> positions;
    if (what.isEmpty())
        return positions;
    int p = s.indexOf(what, 0);
    while (p >= 0) {
        positions.push_back(p);
        p = s.indexOf(what, p + what.length());
    }
    return positions;
}

} // namespace

UaWideString::UaWideString() : d(uabase::share(nullPrivate())) {}

UaWideString::UaWideString(const char16_t* text)
{
    size_t n = 0;
    if (text) {
        while (text[n])
            ++n;
    }
    d = text ? copyPrivate(text, n) : uabase::share(nullPrivate());
}

// Converts leniently: a malformed sequence becomes one question mark and conversion goes on behind
// the bytes it used. For E2 82 41 the lead asks for three bytes, but 41 continues nothing, so have
// stops at 2 and the result is "?A".
UaWideString::UaWideString(const char* utf8)
{
    if (!utf8) {
        d = uabase::share(nullPrivate());
        return;
    }
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    const size_t n = std::strlen(utf8);
    std::u16string units;
    // Enough for any text: one to three UTF-8 bytes give one unit, and four bytes give two.
    units.reserve(n);
    size_t pos = 0;
    while (pos < n) {
        const unsigned char lead = s[pos];
        if (lead < 0x80) {
            units.push_back(lead);
            ++pos;
            continue;
        }
        if ((lead & 0xC0) == 0x80 || lead >= 0xFE) {
            ++pos;  // stray continuation byte or FE/FF: nothing
            continue;
        }
        int len;
        if ((lead & 0xE0) == 0xC0)
            len = 2;
        else if ((lead & 0xF0) == 0xE0)
            len = 3;
        else if ((lead & 0xF8) == 0xF0)
            len = 4;
        else if ((lead & 0xFC) == 0xF8)
            len = 5;
        else
            len = 6;
        // Read the continuation bytes that are there, within the text.
        int have = 1;
        while (have < len && pos + static_cast<size_t>(have) < n && (s[pos + have] & 0xC0) == 0x80)
            ++have;
        // Five- and six-byte forms are passed over together with their continuation bytes, so they
        // yield one question mark, not one per byte.
        if (have < len || len > 4) {
            units.push_back(u'?');
            pos += static_cast<size_t>(have);
            continue;
        }
        int32_t cp;
        const int used = uabase::decodeUtf8(s + pos, n - pos, cp);
        if (cp < 0) {
            units.push_back(u'?');
            pos += static_cast<size_t>(have);
            continue;
        }
        uabase::appendUtf16(units, cp);
        pos += static_cast<size_t>(used);
    }
    d = copyPrivate(units.data(), units.size());
}

// Reads units in the machine's byte order up to the first zero unit or the end. An odd last byte
// is ignored: 5 bytes give at most 2 units.
UaWideString::UaWideString(const UaByteBuffer& utf16)
{
    if (!utf16.data() || utf16.size() <= 0) {
        d = uabase::share(nullPrivate());
        return;
    }
    const size_t maxUnits = static_cast<size_t>(utf16.size()) / 2;
    std::u16string units;
    for (size_t i = 0; i < maxUnits; ++i) {
        char16_t u;
        std::memcpy(&u, utf16.data() + 2 * i, 2);
        if (u == 0)
            break;
        units.push_back(u);
    }
    d = copyPrivate(units.data(), units.size());
}

UaWideString::UaWideString(const UaWideString& other) : d(uabase::share(other.d)) {}

UaWideString::~UaWideString()
{
    releasePrivate(d);
}

UaWideString& UaWideString::operator=(const UaWideString& other)
{
    if (d != other.d) {
        UaWideStringPrivate* p = uabase::share(other.d);
        releasePrivate(d);
        d = p;
    }
    return *this;
}

// Takes over the caller's count on p. Callers may pass a block copied from their own d->buffer,
// because the copy is finished before the old block is released here.
void UaWideString::take(UaWideStringPrivate* p)
{
    releasePrivate(d);
    d = p;
}

void UaWideString::clear()
{
    take(uabase::share(nullPrivate()));
}

// Adopts buffer without copying it. releasePrivate later frees it with OpcUa_Memory_Free, so it
// must come from the matching allocator. With a null buffer or a negative length the string turns
// null and nothing is adopted.
void UaWideString::attach(char16_t* buffer, int length)
{
    if (!buffer || length < 0) {
        clear();
        return;
    }
    take(new UaWideStringPrivate{{1}, buffer, length});
}

UaWideString UaWideString::fromUnits(const char16_t* units, int count)
{
    return UaWideString(copyPrivate(units, count > 0 ? static_cast<size_t>(count) : 0));
}

int UaWideString::length() const { return d->length; }
// False for an empty string that has a buffer of its own, although operator== treats null and
// empty as equal.
bool UaWideString::isNull() const { return d == nullPrivate(); }
char16_t UaWideString::at(int index) const { return d->buffer ? d->buffer[index] : 0; }
const char16_t* UaWideString::data(int index) const { return d->buffer ? d->buffer + index : nullptr; }
const char16_t* UaWideString::toUtf16() const { return d->buffer; }

bool UaWideString::operator==(const UaWideString& other) const
{
    if (d == other.d)
        return true;
    return d->length == other.d->length &&
           (d->length == 0 || std::memcmp(d->buffer, other.d->buffer, static_cast<size_t>(d->length) * 2) == 0);
}

// Orders by length first and by bytes second, so "z" comes before "aa". For alphabetical order use
// isLess and isGreater.
bool UaWideString::operator<(const UaWideString& other) const
{
    if (d->length != other.d->length)
        return d->length < other.d->length;
    if (d == other.d || d->length == 0)
        return false;
    return std::memcmp(d->buffer, other.d->buffer, static_cast<size_t>(d->length) * 2) < 0;
}

bool UaWideString::operator>(const UaWideString& other) const
{
    return other < *this;
}

namespace {

// When one text is the start of the other, the shorter one comes first: "ab" is less than "abc".
// Ignoring case folds ASCII letters and no others.
int compareUnits(const UaWideString& a, const UaWideString& b, bool caseSensitive)
{
    const int n = a.length() < b.length() ? a.length() : b.length();
    for (int i = 0; i < n; ++i) {
        char16_t x = a.at(i), y = b.at(i);
        if (!caseSensitive) {
            x = lowerAscii(x);
            y = lowerAscii(y);
        }
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.length() == b.length() ? 0 : (a.length() < b.length() ? -1 : 1);
}

} // namespace

bool UaWideString::isGreater(const UaWideString& other, bool caseSensitive) const
{
    return d != other.d && compareUnits(*this, other, caseSensitive) > 0;
}

bool UaWideString::isLess(const UaWideString& other, bool caseSensitive) const
{
    return d != other.d && compareUnits(*this, other, caseSensitive) < 0;
}

// An empty s counts as no prefix. Past the check both texts have at least one unit, so both
// buffers exist.
bool UaWideString::startsWith(const UaWideString& s) const
{
    if (s.isEmpty() || s.length() > length())
        return false;
    return std::memcmp(d->buffer, s.d->buffer, static_cast<size_t>(s.length()) * 2) == 0;
}

bool UaWideString::endsWith(const UaWideString& s) const
{
    if (s.isEmpty() || s.length() > length())
        return false;
    return std::memcmp(d->buffer + (length() - s.length()), s.d->buffer, static_cast<size_t>(s.length()) * 2) == 0;
}

// A negative from counts back from the end: with length 5, -2 starts at 3 and -6 finds nothing. An
// empty s is not found either.
int UaWideString::indexOf(const UaWideString& s, int from) const
{
    const int n = length();
    if (from < 0) {
        from += n;
        if (from < 0)
            return -1;
    }
    const int m = s.length();
    if (from >= n || m == 0 || from + m > n)
        return -1;
    for (int p = from; p + m <= n; ++p) {
        if (std::memcmp(d->buffer + p, s.d->buffer, static_cast<size_t>(m) * 2) == 0)
            return p;
    }
    return -1;
}

int UaWideString::indexOf(char16_t c, int from) const
{
    const int n = length();
    if (from < 0) {
        from += n;
        if (from < 0)
            return -1;
    }
    for (int p = from; p < n; ++p) {
        if (d->buffer[p] == c)
            return p;
    }
    return -1;
}

// Here from is where a match must end at the latest, and -1 stands for the length. In "abcabc",
// "abc" is found at 3 for from -1 (6 - 3), but at 0 for from 5, as the match at 3 would end at 6.
int UaWideString::lastIndexOf(const UaWideString& s, int from) const
{
    const int n = length();
    if (from < 0) {
        from += n + 1;
        if (from < 0)
            return -1;
    }
    const int m = s.length();
    if (from > n || m == 0 || from < m)
        return -1;
    for (int p = from - m; p >= 0; --p) {
        if (std::memcmp(d->buffer + p, s.d->buffer, static_cast<size_t>(m) * 2) == 0)
            return p;
    }
    return -1;
}

// from is the first index looked at, going down, so unlike in the text version -1 means length -
// 1.
int UaWideString::lastIndexOf(char16_t c, int from) const
{
    const int n = length();
    if (from < 0) {
        from += n;
        if (from < 0)
            return -1;
    }
    if (from >= n)
        return -1;
    for (int p = from; p >= 0; --p) {
        if (d->buffer[p] == c)
            return p;
    }
    return -1;
}

// An n outside 0 to length returns the whole string, sharing its block, and is not cut to the
// nearest bound.
UaWideString UaWideString::left(int n) const
{
    if (n < 0 || n > length())
        return *this;
    return fromUnits(d->buffer, n);
}

UaWideString UaWideString::right(int n) const
{
    if (n < 0 || n > length())
        return *this;
    return fromUnits(d->buffer + (length() - n), n);
}

// A negative n means up to the end, and an n that reaches too far is cut: mid(3, 10) of 5 units
// takes 2. A position outside the text gives the null string.
UaWideString UaWideString::mid(int position, int n) const
{
    const int len = length();
    if (position == 0 && (n < 0 || n >= len))
        return *this;
    if (position < 0 || position >= len)
        return UaWideString();
    if (n < 0 || position + n > len)
        n = len - position;
    return fromUnits(d->buffer + position, n);
}

// Text with nothing to trim shares its block; text that is white space throughout becomes null,
// not empty.
UaWideString UaWideString::trimmed() const
{
    const int n = length();
    int b = 0, e = n;
    while (b < e && isWhite(d->buffer[b]))
        ++b;
    while (e > b && isWhite(d->buffer[e - 1]))
        --e;
    if (b == 0 && e == n)
        return *this;
    if (b == e)
        return UaWideString();
    return fromUnits(d->buffer + b, e - b);
}

UaWideString UaWideString::toUpper() const
{
    if (isEmpty())
        return *this;
    std::u16string units(d->buffer, static_cast<size_t>(length()));
    for (char16_t& c : units) {
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    }
    return fromUnits(units.data(), length());
}

UaWideString UaWideString::toLower() const
{
    if (isEmpty())
        return *this;
    std::u16string units(d->buffer, static_cast<size_t>(length()));
    for (char16_t& c : units)
        c = lowerAscii(c);
    return fromUnits(units.data(), length());
}

UaWideString UaWideString::operator+(const UaWideString& other) const
{
    UaWideString result(*this);
    result.append(other);
    return result;
}

// Appending a string to itself works, as both halves are in units before take releases the block.
UaWideString& UaWideString::append(const UaWideString& other)
{
    if (other.isEmpty())
        return *this;
    if (isEmpty()) {
        *this = other;
        return *this;
    }
    std::u16string units(d->buffer, static_cast<size_t>(length()));
    units.append(other.d->buffer, static_cast<size_t>(other.length()));
    take(copyPrivate(units.data(), units.size()));
    return *this;
}

UaWideString& UaWideString::append(char16_t c)
{
    if (c == 0)
        return *this;
    std::u16string units(d->buffer ? d->buffer : u"", static_cast<size_t>(length()));
    units.push_back(c);
    take(copyPrivate(units.data(), units.size()));
    return *this;
}

UaWideString& UaWideString::prepend(const UaWideString& other)
{
    if (other.isEmpty())
        return *this;
    std::u16string units(other.d->buffer, static_cast<size_t>(other.length()));
    if (d->buffer)
        units.append(d->buffer, static_cast<size_t>(length()));
    take(copyPrivate(units.data(), units.size()));
    return *this;
}

UaWideString& UaWideString::prepend(char16_t c)
{
    if (c == 0)
        return *this;
    std::u16string units(1, c);
    if (d->buffer)
        units.append(d->buffer, static_cast<size_t>(length()));
    take(copyPrivate(units.data(), units.size()));
    return *this;
}

UaWideString& UaWideString::chop(int n)
{
    if (n < 0)
        return *this;
    if (length() - n <= 0) {
        clear();
        return *this;
    }
    take(copyPrivate(d->buffer, static_cast<size_t>(length() - n)));
    return *this;
}

// Makes a new block even when nobody shares the old one, so pointers obtained from data or toUtf16
// must be fetched again afterwards.
UaWideString& UaWideString::setAt(int index, char16_t c)
{
    if (isEmpty() || index < 0 || index >= length())
        return *this;
    std::u16string units(d->buffer, static_cast<size_t>(length()));
    units[static_cast<size_t>(index)] = c;
    take(copyPrivate(units.data(), units.size()));
    return *this;
}

UaWideString& UaWideString::replace(char16_t before, char16_t after)
{
    if (indexOf(before, 0) < 0)
        return *this;
    std::u16string units(d->buffer, static_cast<size_t>(length()));
    for (char16_t& c : units) {
        if (c == before)
            c = after;
    }
    take(copyPrivate(units.data(), units.size()));
    return *this;
}

// Copies the stretches between matches and does not search inserted text again. For "a-b-c" with
// "-" to "+" the matches are 1 and 3, and the rest "c" is taken from pos 4. Both arguments may be
// this string, since it changes at take and not before.
UaWideString& UaWideString::replace(const UaWideString& before, const UaWideString& after)
{
    const std::vector<int> positions = occurrences(*this, before);
    if (positions.empty())
        return *this;
    std::u16string units;
    int pos = 0;
    for (int p : positions) {
        units.append(d->buffer + pos, static_cast<size_t>(p - pos));
        if (!after.isEmpty())
            units.append(after.d->buffer, static_cast<size_t>(after.length()));
        pos = p + before.length();
    }
    units.append(d->buffer + pos, static_cast<size_t>(length() - pos));
    take(copyPrivate(units.data(), units.size()));
    return *this;
}

// An n of 0 inserts and an empty after deletes. Replacing 2 units at 1 of "abcd" with "X" gives
// "aXd". A position equal to the length is refused, so this cannot append.
UaWideString& UaWideString::replace(int position, int n, const UaWideString& after)
{
    if (isEmpty() || position < 0 || position >= length() || n < 0 || position + n > length() ||
        (n == 0 && after.isEmpty()))
        return *this;
    std::u16string units(d->buffer, static_cast<size_t>(position));
    if (!after.isEmpty())
        units.append(after.d->buffer, static_cast<size_t>(after.length()));
    units.append(d->buffer + position + n, static_cast<size_t>(length() - position - n));
    take(copyPrivate(units.data(), units.size()));
    return *this;
}

// Empty pieces are dropped: ",a,,b" split at "," gives "a" and "b", and text made up of separators
// gives an empty list. Without a match the list holds the string itself, even an empty one.
UaWideStringList UaWideString::split(const UaWideString& separator) const
{
    UaWideStringList list;
    const std::vector<int> positions = occurrences(*this, separator);
    if (positions.empty()) {
        list.append(*this);
        return list;
    }
    int b = 0;
    for (int c : positions) {
        if (c > b)
            list.append(mid(b, c - b));
        b = c + separator.length();
    }
    if (b < length())
        list.append(mid(b, length() - b));
    return list;
}

UaByteBuffer UaWideString::toLocal8Bit() const
{
    UaByteBuffer result;
    if (!wideToLocal8Bit(this, result))
        return UaByteBuffer();
    return result;
}

// --- numbered markers ---

UaWideString UaWideString::substitute(const UaWideString& replacement) const
{
    // Picks the marker with the lowest digit, the leftmost among equals, and replaces that single
    // one. "%2-%1" becomes "%2-x" for "x", and the next arg fills %2. One digit counts, so "%10"
    // is %1 followed by 0. Without a marker the text comes back unchanged.
    int best = -1;
    char16_t bestDigit = u'9' + 1;
    for (int i = 0; i + 1 < length(); ++i) {
        const char16_t c = d->buffer[i + 1];
        if (d->buffer[i] == u'%' && c >= u'0' && c <= u'9' && c < bestDigit) {
            bestDigit = c;
            best = i;
        }
    }
    if (best < 0)
        return *this;
    return left(best) + replacement + right(length() - best - 2);
}

UaWideString UaWideString::arg(const UaWideString& a) const
{
    return substitute(a);
}

namespace {

// Builds the digits from the lowest up by inserting at the front; the do loop makes 0 come out as
// "0". A base outside 2 to 36 falls back to 10, as digits has 36 entries.
std::u16string digitsOf(uint64_t value, int base, int fieldWidth)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (base < 2 || base > 36)
        base = 10;
    std::u16string text;
    do {
        text.insert(text.begin(), static_cast<char16_t>(digits[value % static_cast<unsigned>(base)]));
        value /= static_cast<unsigned>(base);
    } while (value);
    if (fieldWidth > 64)
        fieldWidth = 64;
    while (static_cast<int>(text.size()) < fieldWidth)
        text.insert(text.begin(), u'0');
    return text;
}

} // namespace

UaWideString UaWideString::arg(OpcUa_UInt32 a, int fieldWidth, int base) const
{
    const std::u16string text = digitsOf(a, base, fieldWidth);
    return substitute(fromUnits(text.data(), static_cast<int>(text.size())));
}

UaWideString UaWideString::arg(OpcUa_Int32 a, int fieldWidth, int base) const
{
    // Widened before negation, because the smallest 32-bit value has no positive counterpart in 32
    // bits.
    const int64_t v = a;
    std::u16string text = digitsOf(static_cast<uint64_t>(v < 0 ? -v : v), base, fieldWidth);
    // The sign comes after the padding and does not count towards the width: -5 with width 3 gives
    // "-005".
    if (v < 0)
        text.insert(text.begin(), u'-');
    return substitute(fromUnits(text.data(), static_cast<int>(text.size())));
}

// Follows printf rules, so the width pads with spaces, not zeros as for integers. A format other
// than e, f or g returns the text with its marker still in it.
UaWideString UaWideString::arg(double a, int fieldWidth, char format, int precision) const
{
    const char* fmt;
    switch (format) {
    case 'e': fmt = "%*.*e"; break;
    case 'f': fmt = "%*.*f"; break;
    case 'g': fmt = "%*.*g"; break;
    default: return *this;
    }
    // This call just measures. The second one writes, with one more byte for the terminator, which
    // resize then cuts off.
    const int needed = std::snprintf(nullptr, 0, fmt, fieldWidth, precision, a);
    if (needed < 0)
        return *this;
    std::string text(static_cast<size_t>(needed) + 1, '\0');
    std::snprintf(&text[0], text.size(), fmt, fieldWidth, precision, a);
    text.resize(static_cast<size_t>(needed));
    return substitute(UaWideString(text.c_str()));
}

// --- UaWideStringList ---

UaWideStringList::UaWideStringList(OpcUa_UInt32 capacity)
    : m_items(nullptr), m_count(0), m_capacity(0), m_growStep(10)
{
    setCapacity(capacity);
}

UaWideStringList::UaWideStringList(const UaWideStringList& other)
    : m_items(nullptr), m_count(0), m_capacity(0), m_growStep(other.m_growStep)
{
    setCapacity(other.m_capacity);
    // The test against m_capacity ends the loop at once when setCapacity failed. Entries are new
    // objects, but their text is shared.
    for (OpcUa_UInt32 i = 0; i < other.m_count && i < m_capacity; ++i) {
        m_items[i] = new UaWideString(*other.m_items[i]);
        ++m_count;
    }
}

UaWideStringList::~UaWideStringList()
{
    clear();
}

// Matches the entry count first and then assigns into the existing objects; squeeze followed by
// reserve brings the capacity in line. If memory runs out, resize stops early and the loop covers
// just the entries there are.
UaWideStringList& UaWideStringList::operator=(const UaWideStringList& other)
{
    if (this == &other)
        return *this;
    resize(other.m_count);
    squeeze();
    reserve(other.m_capacity);
    m_growStep = other.m_growStep;
    for (OpcUa_UInt32 i = 0; i < m_count; ++i)
        *m_items[i] = *other.m_items[i];
    return *this;
}

void UaWideStringList::clear()
{
    for (OpcUa_UInt32 i = 0; i < m_count; ++i)
        delete m_items[i];
    OpcUa_Memory_Free(m_items);
    m_items = nullptr;
    m_count = m_capacity = 0;
    m_growStep = 10;
}

// Resizes the pointer array and leaves the entries alone, so n must not be below m_count. On
// failure m_items and m_capacity stay as they were. The byte count is worked out in 64 bits
// because the allocator takes a 32-bit size.
bool UaWideStringList::setCapacity(OpcUa_UInt32 n)
{
    if (n == 0) {
        OpcUa_Memory_Free(m_items);
        m_items = nullptr;
        m_capacity = 0;
        return true;
    }
    const unsigned long long bytes = static_cast<unsigned long long>(n) * sizeof(UaWideString*);
    if (bytes > 0xFFFFFFFFull)
        return false;
    void* p = OpcUa_Memory_ReAlloc(m_items, static_cast<OpcUa_UInt32>(bytes));
    if (!p)
        return false;
    m_items = static_cast<UaWideString**>(p);
    m_capacity = n;
    return true;
}

void UaWideStringList::reserve(OpcUa_UInt32 n)
{
    if (n > m_capacity)
        setCapacity(n);
}

void UaWideStringList::squeeze()
{
    setCapacity(m_count);
}

void UaWideStringList::resize(OpcUa_UInt32 n)
{
    if (n < m_count) {
        for (OpcUa_UInt32 i = n; i < m_count; ++i)
            delete m_items[i];
        m_count = n;
        return;
    }
    reserve(n);
    // The capacity test matters when reserve failed: without it the loop would write past the
    // array.
    while (m_count < n && m_count < m_capacity)
        m_items[m_count++] = new UaWideString();
}

bool UaWideStringList::growForOne()
{
    if (m_count < m_capacity)
        return true;
    // A grow step of 0 still makes room for one more entry.
    const OpcUa_UInt32 step = m_growStep ? m_growStep : 1;
    return setCapacity(m_capacity + step);
}

// s may be an entry of this list, because growing moves the pointers and not the strings they
// point to.
void UaWideStringList::append(const UaWideString& s)
{
    if (!growForOne())
        return;
    m_items[m_count++] = new UaWideString(s);
}

void UaWideStringList::append(const UaWideStringList& other)
{
    const OpcUa_UInt32 needed = m_count + other.m_count;
    const OpcUa_UInt32 step = m_growStep ? m_growStep : 1;
    OpcUa_UInt32 capacity = m_capacity;
    // Rounds up in grow steps: 8 entries, capacity 10 and 5 more need 13, which makes 20.
    while (capacity < needed)
        capacity += step;
    if (!setCapacity(capacity > m_capacity ? capacity : m_capacity))
        return;
    const OpcUa_UInt32 n = other.m_count;  // other may be this list
    // other.m_items is read after setCapacity, so a list appended to itself uses the moved array.
    for (OpcUa_UInt32 i = 0; i < n; ++i)
        m_items[m_count++] = new UaWideString(*other.m_items[i]);
}

void UaWideStringList::prepend(const UaWideString& s)
{
    insert(0, s);
}

void UaWideStringList::insert(int index, const UaWideString& s)
{
    if (index < 0 || static_cast<OpcUa_UInt32>(index) > m_count)
        return;
    if (!growForOne())
        return;
    std::memmove(m_items + index + 1, m_items + index, (m_count - static_cast<OpcUa_UInt32>(index)) * sizeof(UaWideString*));
    m_items[index] = new UaWideString(s);
    ++m_count;
}

void UaWideStringList::removeAt(OpcUa_UInt32 index)
{
    if (index >= m_count)
        return;
    delete m_items[index];
    std::memmove(m_items + index, m_items + index + 1, (m_count - index - 1) * sizeof(UaWideString*));
    --m_count;
}

// Exchanges pointers and touches no text. Both indexes must be below m_count; they are not checked
// here.
void UaWideStringList::swap(int i, int j)
{
    UaWideString* t = m_items[i];
    m_items[i] = m_items[j];
    m_items[j] = t;
}

bool UaWideStringList::operator==(const UaWideStringList& other) const
{
    if (m_count != other.m_count)
        return false;
    for (OpcUa_UInt32 i = 0; i < m_count; ++i) {
        if (!(*m_items[i] == *other.m_items[i]))
            return false;
    }
    return true;
}

// Empty entries keep their separators: "a", "" and "b" with "," give "a,,b". An empty list gives
// the null string.
UaWideString UaWideStringList::join(const UaWideString& separator) const
{
    UaWideString result;
    for (OpcUa_UInt32 i = 0; i < m_count; ++i) {
        if (i > 0)
            result.append(separator);
        result.append(*m_items[i]);
    }
    return result;
}

// Comb sort: compares entries a gap apart, shrinks the gap by 10/13 per pass and ends after a pass
// at gap 1 without a swap. For 14 entries the gaps are 11, 8, 6, 4, 3, 2 and 1. Equal strings may
// change their relative order.
void UaWideStringList::sort(bool ascending, bool caseSensitive)
{
    if (m_count < 2)
        return;
    OpcUa_UInt32 gap = m_count;
    bool swapped = true;
    while (gap > 1 || swapped) {
        gap = gap * 10 / 13;
        if (gap == 9 || gap == 10)
            gap = 11;
        if (gap < 1)
            gap = 1;
        swapped = false;
        for (OpcUa_UInt32 i = 0; i + gap < m_count; ++i) {
            const UaWideString& a = *m_items[i];
            const UaWideString& b = *m_items[i + gap];
            const bool outOfOrder = ascending ? a.isGreater(b, caseSensitive) : a.isLess(b, caseSensitive);
            if (outOfOrder) {
                swap(static_cast<int>(i), static_cast<int>(i + gap));
                swapped = true;
            }
        }
    }
}
