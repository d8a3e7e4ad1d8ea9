/*
 * Implements an owning wrapper around the stack's OpcUa_ByteString, together with hex and Base64
 * conversion. Constructors, assignments and copies end in setBytes, which makes a deep copy with
 * the OpcUa allocator, and the destructor clears the one struct the object holds. setBytes
 * overwrites its target without freeing it, so methods that refill a live object call clear()
 * first. attach() and detach() are the exceptions to copying: they hand the data pointer over and
 * rely on the other side to respect that.
 */
#include <uabase/uabytestring.h>

#include <uabase/uabytebuffer.h>
#include <uabase/uastring.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>

// These checks let a UaByteString be treated as an OpcUa_ByteString in memory, so the class can
// gain neither a second data member nor a virtual method. The Data offset of 8 also ties the build
// to targets with 8-byte pointer alignment.
static_assert(sizeof(UaByteString) == sizeof(OpcUa_ByteString), "UaByteString has the stack layout");
static_assert(std::is_standard_layout<UaByteString>::value, "UaByteString has the stack layout");
static_assert(offsetof(OpcUa_ByteString, Length) == 0 && offsetof(OpcUa_ByteString, Data) == 8,
              "OpcUa_ByteString layout");

namespace uabase {
// Defined beside UaByteBuffer and declared again here, so a changed parameter list must be changed
// in both places; otherwise it shows up only when linking.
UaString toHexText(const unsigned char* data, OpcUa_Int32 length, bool withSpaces);
bool fromHexText(const UaString& text, std::string& bytes);
} // namespace uabase

namespace {

// Expects bs to own nothing, because its old contents are overwritten and not freed. A negative
// length is stored as -1 and so stays distinct from an empty string of length 0. A positive length
// with null data gives that many zero bytes, and a failed allocation gives length 0.
void setBytes(OpcUa_ByteString& bs, OpcUa_Int32 length, const OpcUa_Byte* data)
{
    OpcUa_ByteString_Initialize(&bs);
    bs.Length = length < 0 ? -1 : length;
    if (length > 0) {
        bs.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(length)));
        if (!bs.Data) {
            bs.Length = 0;
            return;
        }
        if (data)
            std::memcpy(bs.Data, data, static_cast<size_t>(length));
        else
            std::memset(bs.Data, 0, static_cast<size_t>(length));
    }
}

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

UaByteString::UaByteString()
{
    OpcUa_ByteString_Initialize(&m_impl);
}

UaByteString::UaByteString(const OpcUa_ByteString& other)
{
    copyOpcUaByteString(other, m_impl);
}

UaByteString::UaByteString(const UaByteString& other)
{
    copyOpcUaByteString(other.m_impl, m_impl);
}

UaByteString::UaByteString(OpcUa_Int32 length, const OpcUa_Byte* data)
{
    setBytes(m_impl, length, data);
}

UaByteString::UaByteString(const UaByteBuffer& buffer)
{
    setBytes(m_impl, buffer.size(), reinterpret_cast<const OpcUa_Byte*>(buffer.data()));
}

UaByteString::~UaByteString()
{
    OpcUa_ByteString_Clear(&m_impl);
}

UaByteString& UaByteString::operator=(const UaByteString& other)
{
    // Clearing first would free the source bytes if both sides were the same object.
    if (this != &other) {
        clear();
        copyOpcUaByteString(other.m_impl, m_impl);
    }
    return *this;
}

UaByteString& UaByteString::operator=(const OpcUa_ByteString& other)
{
    // Compares with the wrapped struct, because a caller may hold a reference to this object's own
    // m_impl.
    if (&other != &m_impl) {
        clear();
        copyOpcUaByteString(other, m_impl);
    }
    return *this;
}

void UaByteString::clear()
{
    OpcUa_ByteString_Clear(&m_impl);
}

// Takes over the data pointer without copying the bytes. The destructor will clear it, so it must
// come from the OpcUa allocator, and the caller must not clear its own struct afterwards. Null
// just leaves this string cleared.
void UaByteString::attach(const OpcUa_ByteString* other)
{
    clear();
    if (other)
        std::memcpy(&m_impl, other, sizeof(OpcUa_ByteString));
}

// Forgets the bytes without freeing them, so they need another owner before this call or they
// leak.
void UaByteString::detach()
{
    OpcUa_ByteString_Initialize(&m_impl);
}

// The destination's old contents are overwritten, not freed, so a caller reusing a struct clears
// it first.
void UaByteString::copyTo(OpcUa_ByteString* destination) const
{
    if (destination)
        copyOpcUaByteString(m_impl, *destination);
}

void UaByteString::copyOpcUaByteString(const OpcUa_ByteString& source, OpcUa_ByteString& destination)
{
    setBytes(destination, source.Length, source.Data);
}

OpcUa_ByteString* UaByteString::clone() const
{
    return cloneOpcUaByteString(&m_impl);
}

// Both the struct and its bytes are allocated, so the caller has to clear the struct and then free
// it. A null source gives an initialized struct, and null comes back only when the struct itself
// cannot be allocated.
OpcUa_ByteString* UaByteString::cloneOpcUaByteString(const OpcUa_ByteString* source)
{
    OpcUa_ByteString* copy = static_cast<OpcUa_ByteString*>(OpcUa_Memory_Alloc(sizeof(OpcUa_ByteString)));
    if (copy) {
        if (source)
            copyOpcUaByteString(*source, *copy);
        else
            OpcUa_ByteString_Initialize(copy);
    }
    return copy;
}

void UaByteString::setByteString(OpcUa_Int32 length, const OpcUa_Byte* data)
{
    clear();
    setBytes(m_impl, length, data);
}

void UaByteString::resize(OpcUa_Int32 length)
{
    if (length == m_impl.Length)
        return;
    if (length <= 0) {
        clear();
        return;
    }
    OpcUa_Byte* grown = static_cast<OpcUa_Byte*>(OpcUa_Memory_ReAlloc(m_impl.Data, static_cast<OpcUa_UInt32>(length)));
    // On failure the old bytes are dropped too and the string ends with length 0, whereas append()
    // keeps its old contents when memory runs out.
    if (!grown) {
        OpcUa_Memory_Free(m_impl.Data);
        m_impl.Data = nullptr;
        m_impl.Length = 0;
        return;
    }
    m_impl.Data = grown;
    m_impl.Length = length;
}

void UaByteString::append(const UaByteString& other)
{
    if (other.m_impl.Length <= 0)
        return;
    const OpcUa_Int32 own = m_impl.Length > 0 ? m_impl.Length : 0;
    // Added in 64 bits because two lengths that each fit in OpcUa_Int32 can exceed its maximum
    // together; such an append is ignored.
    const uint64_t total = static_cast<uint64_t>(own) + static_cast<uint64_t>(other.m_impl.Length);
    if (total > 0x7FFFFFFF)
        return;
    OpcUa_Byte* buf = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(total)));
    if (!buf)
        return;
    if (own > 0)
        std::memcpy(buf, m_impl.Data, static_cast<size_t>(own));
    std::memcpy(buf + own, other.m_impl.Data, static_cast<size_t>(other.m_impl.Length));
    // Freed only after both copies. When a string is appended to itself, other.m_impl.Data is this
    // same pointer and is read just above.
    OpcUa_Memory_Free(m_impl.Data);
    m_impl.Data = buf;
    m_impl.Length = static_cast<OpcUa_Int32>(total);
}

UaByteString& UaByteString::operator+=(const UaByteString& other)
{
    // Same result as append; appending to itself reads the old bytes before they move.
    append(other);
    return *this;
}

bool UaByteString::operator==(const UaByteString& other) const
{
    return OpcUa_ByteString_Compare(&m_impl, &other.m_impl) == 0;
}

bool UaByteString::operator<(const UaByteString& other) const
{
    return OpcUa_ByteString_Compare(&m_impl, &other.m_impl) < 0;
}

UaString UaByteString::toHex(bool withSpaces) const
{
    return uabase::toHexText(m_impl.Data, m_impl.Length, withSpaces);
}

UaByteString UaByteString::fromHex(const UaString& text)
{
    std::string bytes;
    // Empty text parses as zero bytes without an error, so it is tested apart to give the same
    // default string as bad text.
    if (text.size() == 0 || !uabase::fromHexText(text, bytes))
        return UaByteString();
    return UaByteString(static_cast<OpcUa_Int32>(bytes.size()), reinterpret_cast<const OpcUa_Byte*>(bytes.data()));
}

// The result is allocated with new[], so the caller releases it with delete[] and not with the
// OpcUa allocator. Empty or null input gives an allocated empty text, never null.
char* UaByteString::encodeBase64(int length, const OpcUa_Byte* data)
{
    if (length <= 0 || !data) {
        char* empty = new char[1];
        empty[0] = 0;
        return empty;
    }
    const size_t n = static_cast<size_t>(length);
    // Every started group of three bytes takes four characters, plus one for the terminator: 5
    // bytes give (5 + 2) / 3 * 4 + 1 = 9.
    const size_t outSize = (n + 2) / 3 * 4 + 1;
    char* out = new char[outSize]();
    size_t o = 0;
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        // Three bytes form one 24-bit number that is cut into four 6-bit indexes: "Man" is
        // 0x4D616E, which gives 19, 22, 5, 46 and so "TWFu".
        const uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out[o++] = kAlphabet[(v >> 18) & 0x3F];
        out[o++] = kAlphabet[(v >> 12) & 0x3F];
        out[o++] = kAlphabet[(v >> 6) & 0x3F];
        out[o++] = kAlphabet[v & 0x3F];
    }
    // One or two bytes are left over; the missing ones count as zero bits and '=' marks them. A
    // lone 'M' gives "TQ==".
    if (i < n) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < n)
            v |= uint32_t(data[i + 1]) << 8;
        out[o++] = kAlphabet[(v >> 18) & 0x3F];
        out[o++] = kAlphabet[(v >> 12) & 0x3F];
        out[o++] = i + 1 < n ? kAlphabet[(v >> 6) & 0x3F] : '=';
        out[o++] = '=';
    }
    out[o] = 0;
    return out;
}

// out changes only on success, when attach() replaces its old bytes. A negative length means the
// text ends at its terminator. Text without any significant character succeeds with length 0.
OpcUa_StatusCode UaByteString::decodeBase64(const char* text, UaByteString& out, int length)
{
    if (!text)
        return OpcUa_BadInvalidArgument;
    const size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
    // Gather the significant characters; CR and LF only between groups of four.
    std::string chars;
    chars.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if ((c == '\r' || c == '\n') && chars.size() % 4 == 0)
            continue;
        // A line break inside a group is kept as a character on purpose: it then fails the size
        // check or the alphabet lookup below.
        chars.push_back(c);
    }
    if (chars.size() % 4 != 0)
        return OpcUa_BadInvalidArgument;
    const size_t firstPad = chars.find('=');
    size_t pads = 0;
    if (firstPad != std::string::npos) {
        pads = chars.size() - firstPad;
        // Padding may stand only at the very end and be at most two characters long, which also
        // keeps the subtraction below from going under zero.
        if (chars.find_first_not_of('=', firstPad) != std::string::npos || pads > 2)
            return OpcUa_BadInvalidArgument;
    }
    // "TWE=" has 4 characters and 1 pad, so 4 / 4 * 3 - 1 = 2 bytes.
    const size_t bytes = chars.size() / 4 * 3 - pads;
    OpcUa_Byte* buf = nullptr;
    if (bytes > 0) {
        if (bytes > 0x7FFFFFFF)
            return OpcUa_BadInvalidArgument;
        buf = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(bytes)));
        if (!buf)
            return OpcUa_BadOutOfMemory;
    }
    size_t o = 0;
    for (size_t i = 0; i < chars.size(); i += 4) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = chars[i + k];
            const int value = c == '=' ? 0 : base64Value(c);
            if (value < 0) {
                OpcUa_Memory_Free(buf);
                return OpcUa_BadInvalidArgument;
            }
            v = (v << 6) | static_cast<uint32_t>(value);
        }
        const OpcUa_Byte group[3] = {OpcUa_Byte(v >> 16), OpcUa_Byte(v >> 8), OpcUa_Byte(v)};
        // The byte limit drops the zero bytes that padding produced: "TQ==" decodes to 4D 00 00
        // and only 4D is stored.
        for (size_t k = 0; k < 3 && o < bytes; ++k)
            buf[o++] = group[k];
    }
    OpcUa_ByteString result;
    result.Length = static_cast<OpcUa_Int32>(bytes);
    result.Data = buf;
    out.attach(&result);
    return OpcUa_Good;
}

// Compacts the text in place and returns the new length; the write position never passes the read
// position. "a b\tc" becomes "abc" and gives 3. The pointer itself is not changed, and null gives
// 0.
int UaByteString::removeWhitespace(char** text)
{
    if (!text || !*text)
        return 0;
    char* s = *text;
    char* w = s;
    for (char* r = s; *r; ++r) {
        if (*r != '\t' && *r != '\n' && *r != ' ')
            *w++ = *r;
    }
    *w = 0;
    return static_cast<int>(w - s);
}
