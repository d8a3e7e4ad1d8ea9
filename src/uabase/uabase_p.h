#pragma once

// Privates of the shared value classes and the UTF helpers they have in common.

#include <uastack/opcua.h>

#include <atomic>
#include <cstdint>
#include <string>

struct UaStringPrivate
{
    OpcUa_String str;
    std::atomic<int32_t> refs;
    // The text lives in the same allocation, right after the private; the
    // string does not own it, and moving it out copies it.
    bool inlineText;
};

struct UaByteBufferPrivate
{
    OpcUa_Int32 size;
    OpcUa_Int32 capacity;
    char* data;
    std::atomic<int32_t> refs;
};

namespace uabase {

// Sharing: the pointer is stored first, then the count goes up. The count guards
// only the private's life; the content is never changed while shared.
template <typename P>
inline P* share(P* p)
{
    p->refs.fetch_add(1, std::memory_order_relaxed);
    return p;
}

// True when the caller dropped the last reference and must free the private.
template <typename P>
inline bool unshare(P* p)
{
    return p->refs.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

UaStringPrivate* emptyStringPrivate();
// A private with room for len bytes of inline text plus the terminator, which the
// caller fills; null when memory runs out.
UaStringPrivate* newInlineStringPrivate(OpcUa_UInt32 len, char** text);
void releaseStringPrivate(UaStringPrivate* p);
// A new private that takes over buf (OpcUa_Memory_Alloc, NUL at buf[len]); frees buf
// and gives the empty private when the string cannot be set up.
UaStringPrivate* stringPrivateFromBuffer(char* buf, OpcUa_UInt32 len);
UaStringPrivate* stringPrivateCopy(const char* text, OpcUa_UInt32 len);

} // namespace uabase

class UaString;

namespace uabase {

// A string of exactly len bytes (zero bytes inside included).
UaString stringFromBytes(const char* data, size_t len);

// Decodes one code point from UTF-8 at text within available bytes. Returns the
// number of bytes taken (at least 1 when available > 0); cp is -1 for an ill-formed
// sequence, whose maximal valid prefix is consumed so decoding resumes after it.
int decodeUtf8(const unsigned char* text, size_t available, int32_t& cp);
// True when the zero-terminated text is well-formed UTF-8 (null is not).
bool isWellFormedUtf8(const char* text);

// Appends cp as UTF-16 units; code points beyond U+10FFFF and -1 give '?'.
void appendUtf16(std::u16string& out, int32_t cp);
// Appends UTF-16 text as UTF-8; an unpaired surrogate gives one '?'.
void appendUtf8FromUtf16(std::string& out, const char16_t* units, size_t count);

} // namespace uabase
