/*
 * Implements a byte buffer whose bytes sit in a reference-counted private that copies of the
 * buffer share. Constructors copy their input into a new private, while copying or assigning a
 * buffer takes a share of the existing one, and release() gives that share up. Writing through a
 * UaByteBufferRef or calling resize() gives a shared buffer a private of its own, so other holders
 * keep their bytes. attach() and detach() move raw memory in and out, and that memory belongs to
 * the OpcUa_Memory functions. The hex helpers in namespace uabase work on plain bytes and text and
 * serve UaByteString too.
 */
#include <uabase/uabytebuffer.h>

#include "uabase_p.h"

#include <uabase/uabytestring.h>
#include <uabase/uastring.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

UaByteBufferPrivate* emptyPrivate()
{
    // The process holds one count, so the empty private is never freed.
    static UaByteBufferPrivate empty{0, 0, nullptr, {1}};
    return &empty;
}

// The count starts at 1 for the buffer being built, so the result goes straight into d without
// uabase::share. The private takes ownership of data, and size and capacity start out equal.
UaByteBufferPrivate* newPrivate(OpcUa_Int32 size, char* data)
{
    return new UaByteBufferPrivate{size, size, data, {1}};
}

// A length of zero or below, null data and a failed allocation all give a private with no bytes
// and size 0, so the constructors need no check of their own.
UaByteBufferPrivate* copyPrivate(const char* data, OpcUa_Int32 length)
{
    if (length <= 0 || !data)
        return newPrivate(0, nullptr);
    char* bytes = static_cast<char*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(length)));
    if (!bytes)
        return newPrivate(0, nullptr);
    std::memcpy(bytes, data, static_cast<size_t>(length));
    return newPrivate(length, bytes);
}

// Gives 0 to 15 for a digit in either case and -1 for other characters, so callers test the sign
// before combining. For example 'c' gives 'c' - 'a' + 10 = 12.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

UaByteBuffer::UaByteBuffer() : d(uabase::share(emptyPrivate())) {}

UaByteBuffer::UaByteBuffer(const char* data, OpcUa_Int32 length) : d(copyPrivate(data, length)) {}

UaByteBuffer::UaByteBuffer(const OpcUa_ByteString& data)
    : d(copyPrivate(reinterpret_cast<const char*>(data.Data), data.Length))
{
}

UaByteBuffer::UaByteBuffer(const UaByteString& data)
    : d(copyPrivate(reinterpret_cast<const char*>(data.data()), data.length()))
{
}

UaByteBuffer::UaByteBuffer(const UaByteBuffer& other) : d(uabase::share(other.d)) {}

UaByteBuffer::~UaByteBuffer()
{
    release();
}

// The bytes and the private are freed only when unshare reports that no other holder is left. d is
// null afterwards, so a caller other than the destructor must set it again before another method
// runs.
void UaByteBuffer::release()
{
    if (uabase::unshare(d)) {
        OpcUa_Memory_Free(d->data);
        delete d;
    }
    d = nullptr;
}

UaByteBuffer& UaByteBuffer::operator=(const UaByteBuffer& other)
{
    if (d != other.d) {
        UaByteBufferPrivate* p = uabase::share(other.d);
        release();
        d = p;
    }
    return *this;
}

OpcUa_Int32 UaByteBuffer::size() const
{
    return d->size;
}

OpcUa_Int32 UaByteBuffer::capacity() const
{
    return d->capacity;
}

const char* UaByteBuffer::data() const
{
    return d->data;
}

char* UaByteBuffer::data()
{
    return d->data;
}

// Takes over data without copying it, and release() later frees it with OpcUa_Memory_Free. With a
// length of zero or below the pointer is not stored and stays with the caller.
void UaByteBuffer::attach(OpcUa_Int32 length, char* data)
{
    release();
    if (length <= 0)
        d = uabase::share(emptyPrivate());
    else
        d = newPrivate(length, data);
}

// The caller owns the result and frees it with OpcUa_Memory_Free. A sole holder hands over its own
// bytes; a sharing one hands over a copy, because the others still read the original. This buffer
// ends up empty either way, and null comes back for an empty buffer or a failed copy.
char* UaByteBuffer::detach()
{
    char* result = nullptr;
    if (d->refs.load(std::memory_order_acquire) == 1) {
        result = d->data;
        // Cleared so that release() below frees the private but not the bytes just handed out.
        d->data = nullptr;
        d->size = d->capacity = 0;
    } else if (d->size > 0) {
        result = static_cast<char*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(d->size)));
        if (result)
            std::memcpy(result, d->data, static_cast<size_t>(d->size));
    }
    release();
    d = uabase::share(emptyPrivate());
    return result;
}

// A sole holder changes its private in place, while a sharing one moves to a new private. A failed
// allocation leaves the size and bytes as they were, so a caller must look at size() to learn
// whether growing worked.
void UaByteBuffer::resize(OpcUa_Int32 size)
{
    if (d != emptyPrivate() && d->refs.load(std::memory_order_acquire) == 1) {
        if (size <= 0) {
            OpcUa_Memory_Free(d->data);
            d->data = nullptr;
            d->size = d->capacity = 0;
        } else if (size <= d->capacity) {
            // Shrinking keeps the allocation: going from 10 to 4 changes only the size, and the
            // capacity stays at 10.
            d->size = size;
        } else {
            char* grown = static_cast<char*>(OpcUa_Memory_ReAlloc(d->data, static_cast<OpcUa_UInt32>(size)));
            if (!grown)
                return;
            std::memset(grown + d->size, 0, static_cast<size_t>(size - d->size));
            d->data = grown;
            d->size = d->capacity = size;
        }
        return;
    }
    // Shared (or the process-wide empty private): build a new private.
    char* bytes = nullptr;
    if (size > 0) {
        bytes = static_cast<char*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(size)));
        if (!bytes)
            return;
        std::memset(bytes, 0, static_cast<size_t>(size));
        // Going from 8 to 5 copies 5 bytes; going from 5 to 8 copies 5 and leaves the last 3 zero
        // from the memset.
        const OpcUa_Int32 keep = std::min(d->size, size);
        if (keep > 0)
            std::memcpy(bytes, d->data, static_cast<size_t>(keep));
    }
    UaByteBufferPrivate* p = newPrivate(size > 0 ? size : 0, bytes);
    release();
    d = p;
}

void UaByteBuffer::copyTo(OpcUa_ByteString& destination) const
{
    destination.Data = nullptr;
    if (d->size <= 0) {
        destination.Length = 0;
        return;
    }
    destination.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(d->size)));
    if (destination.Data) {
        std::memcpy(destination.Data, d->data, static_cast<size_t>(d->size));
        destination.Length = d->size;
    }
}

namespace uabase {

UaString toHexText(const unsigned char* data, OpcUa_Int32 length, bool withSpaces)
{
    static const char digits[] = "0123456789ABCDEF";
    if (length <= 0 || !data)
        return UaString("");
    std::string text;
    // Three characters per byte cover two digits and a separator: 4F and 0A become "4F 0A", or
    // "4F0A" without spaces.
    text.reserve(static_cast<size_t>(length) * 3);
    for (OpcUa_Int32 i = 0; i < length; ++i) {
        if (withSpaces && i > 0)
            text.push_back(' ');
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 0x0F]);
    }
    return UaString(text.c_str());
}

// Bytes of a hex text; false for an odd size or a bad digit.
bool fromHexText(const UaString& text, std::string& bytes)
{
    const int size = text.size();
    bytes.clear();
    if (size % 2 != 0)
        return false;
    const char* s = text.toUtf8();
    bytes.reserve(static_cast<size_t>(size / 2));
    for (int i = 0; i < size; i += 2) {
        // The first digit is the high half: "4F" gives 4 and 15, joined below as (4 << 4) | 15 =
        // 79. A space counts as a bad digit, so spaced output of toHexText with two or more bytes
        // does not parse back.
        const int hi = hexValue(s[i]);
        const int lo = hexValue(s[i + 1]);
        if (hi < 0 || lo < 0) {
            bytes.clear();
            return false;
        }
        bytes.push_back(static_cast<char>((hi << 4) | lo));
    }
    return true;
}

} // namespace uabase

UaString UaByteBuffer::toHex(bool withSpaces) const
{
    return uabase::toHexText(reinterpret_cast<const unsigned char*>(d->data), d->size, withSpaces);
}

// Unparsable text and empty text both give an empty buffer, so the result alone does not tell them
// apart.
UaByteBuffer UaByteBuffer::fromHex(const UaString& text)
{
    std::string bytes;
    if (!uabase::fromHexText(text, bytes) || bytes.empty())
        return UaByteBuffer();
    return UaByteBuffer(bytes.data(), static_cast<OpcUa_Int32>(bytes.size()));
}

// UaByteBufferRef

char UaByteBufferRef::byte() const
{
    return m_buffer.d->data[m_index];
}

// Unlike byte(), this checks the index and gives 0 outside the buffer, which looks the same as a
// stored zero byte.
signed char UaByteBufferRef::value() const
{
    if (m_index < 0 || m_index >= m_buffer.size())
        return 0;
    return static_cast<signed char>(byte());
}

bool UaByteBufferRef::operator==(char c) const { return byte() == c; }
bool UaByteBufferRef::operator!=(char c) const { return byte() != c; }
bool UaByteBufferRef::operator<(char c) const { return byte() < c; }
bool UaByteBufferRef::operator<=(char c) const { return byte() <= c; }
bool UaByteBufferRef::operator>(char c) const { return byte() > c; }
bool UaByteBufferRef::operator>=(char c) const { return byte() >= c; }

UaByteBufferRef& UaByteBufferRef::operator=(char c)
{
    if (m_index < 0)
        return *this;
    // Copy on write: other buffers sharing the bytes keep theirs.
    if (m_buffer.d->refs.load(std::memory_order_acquire) > 1 && m_index < m_buffer.size())
        m_buffer.resize(m_buffer.size());
    // A shared buffer that also has to grow was not split above, since this resize does both at
    // once. Writing index 5 into a buffer of size and capacity 3 gives size 6 with bytes 3 and 4
    // zero.
    if (m_index >= m_buffer.size()) {
        m_buffer.resize(m_index + 1);
        if (m_index >= m_buffer.size())
            return *this;  // allocation failed
    }
    m_buffer.d->data[m_index] = c;
    return *this;
}

// Copies the byte, not the position. The source byte is read before the char overload runs, so
// growing or splitting this buffer cannot change the value being written.
UaByteBufferRef& UaByteBufferRef::operator=(const UaByteBufferRef& other)
{
    if (&other == this || (&other.m_buffer == &m_buffer && other.m_index == m_index))
        return *this;
    return *this = other.byte();
}
