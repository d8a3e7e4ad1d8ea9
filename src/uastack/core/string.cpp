/*
 * Implements a counted string that either owns its NUL-terminated text or merely points at text
 * held elsewhere; the owned flag decides whether clearing frees it. Flag, length and pointer are
 * set together through assign(), and owned copies get their buffer from duplicate(). Size,
 * emptiness and comparison go through sizeOf(), which makes a null text and an empty one look
 * alike. AttachToString and StrnCpy build a copy before they clear the destination, while CopyTo
 * treats its destination as raw storage. Two bounded printf wrappers work on plain character
 * buffers.
 */
#include <uastack/opcua_string.h>

#include <uastack/opcua_memory.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Null content gives 0 even if uLength says otherwise, so loops bounded by this size do not read
// through a null pointer.
OpcUa_UInt32 sizeOf(const OpcUa_String* s)
{
    return (s == nullptr || s->strContent == nullptr) ? 0 : s->uLength;
}

// A NUL-terminated owned copy of `length` bytes, or NULL when out of memory.
OpcUa_CharA* duplicate(const OpcUa_CharA* text, OpcUa_UInt32 length)
{
    // Here length + 1 would wrap to 0 and the block would be too small for the text.
    if (length == UINT32_MAX) {
        return nullptr;
    }
    auto* copy = static_cast<OpcUa_CharA*>(OpcUa_Memory_Alloc(length + 1));
    if (copy != nullptr) {
        if (length > 0) {
            std::memcpy(copy, text, length);
        }
        copy[length] = '\0';
    }
    return copy;
}

// Overwrites without freeing, so the caller must already have dealt with any text the string
// owned.
void assign(OpcUa_String* s, OpcUa_CharA* content, OpcUa_UInt32 length, bool owned)
{
    s->flags = owned ? OPCUA_STRING_FLAG_OWNED : 0;
    s->uLength = length;
    s->strContent = content;
}

// Changes only A to Z, so the bytes of multi-byte UTF-8 characters stay as they are. 'B' becomes
// 66 - 65 + 97 = 98, which is 'b'.
int foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

} // namespace

extern "C" {

OpcUa_Void OpcUa_String_Initialize(OpcUa_String* pValue)
{
    if (pValue != nullptr) {
        assign(pValue, nullptr, 0, false);
    }
}

OpcUa_Void OpcUa_String_Clear(OpcUa_String* pValue)
{
    if (pValue == nullptr) {
        return;
    }
    // Borrowed text is left to its holder. The reset below also drops the flag, so a second clear
    // frees nothing.
    if ((pValue->flags & OPCUA_STRING_FLAG_OWNED) != 0) {
        OpcUa_Memory_Free(pValue->strContent);
    }
    assign(pValue, nullptr, 0, false);
}

// The destination may be uninitialised memory, because its old content is neither read nor freed;
// a string that owns text has to be cleared first. On failure the destination ends as a null
// string.
OpcUa_StatusCode OpcUa_String_CopyTo(const OpcUa_String* pSource, OpcUa_String* pDestination)
{
    if (pSource == nullptr || pDestination == nullptr) {
        if (pDestination != nullptr) {
            OpcUa_String_Initialize(pDestination);
        }
        return OpcUa_BadInvalidArgument;
    }
    // A null source stays null, while an empty non-null one goes on and gets a one-byte buffer of
    // its own.
    if (pSource->strContent == nullptr) {
        OpcUa_String_Initialize(pDestination);
        return OpcUa_Good;
    }
    OpcUa_CharA* copy = duplicate(pSource->strContent, pSource->uLength);
    if (copy == nullptr) {
        OpcUa_String_Initialize(pDestination);
        return OpcUa_BadOutOfMemory;
    }
    assign(pDestination, copy, pSource->uLength, true);
    return OpcUa_Good;
}

// The caller receives both the struct and its text, and releases them together with
// OpcUa_String_Delete.
OpcUa_StatusCode OpcUa_String_Copy(const OpcUa_String* pSource, OpcUa_String** ppCopy)
{
    if (ppCopy == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    *ppCopy = nullptr;
    if (pSource == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    auto* copy = static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(sizeof(OpcUa_String)));
    if (copy == nullptr) {
        return OpcUa_BadOutOfMemory;
    }
    OpcUa_StatusCode status = OpcUa_String_CopyTo(pSource, copy);
    // A failed CopyTo leaves no text behind, so only the struct has to be freed.
    if (OpcUa_IsBad(status)) {
        OpcUa_Memory_Free(copy);
        return status;
    }
    *ppCopy = copy;
    return OpcUa_Good;
}

OpcUa_Int32 OpcUa_String_Compare(const OpcUa_String* pValue1, const OpcUa_String* pValue2)
{
    if (pValue1 == pValue2) {
        return 0;
    }
    // A null pointer sorts before every string that exists, even one without text.
    if (pValue1 == nullptr) {
        return -1;
    }
    if (pValue2 == nullptr) {
        return 1;
    }
    // Null and empty compare equal: both carry no text.
    return OpcUa_String_StrnCmp(pValue1, pValue2, OPCUA_STRING_LENDONTCARE, OpcUa_False);
}

OpcUa_Boolean OpcUa_String_IsNull(const OpcUa_String* pString)
{
    return (pString == nullptr || pString->strContent == nullptr) ? OpcUa_True : OpcUa_False;
}

OpcUa_Boolean OpcUa_String_IsEmpty(const OpcUa_String* pString)
{
    return sizeOf(pString) == 0 ? OpcUa_True : OpcUa_False;
}

OpcUa_UInt32 OpcUa_String_StrSize(const OpcUa_String* pString)
{
    return sizeOf(pString);
}

// Counts characters instead of bytes by skipping UTF-8 continuation bytes, which have the form
// 10xxxxxx. The bytes E2 82 AC count as one: masked with C0 they give C0, 80 and 80.
OpcUa_UInt32 OpcUa_String_StrLen(const OpcUa_String* pString)
{
    const OpcUa_UInt32 size = sizeOf(pString);
    OpcUa_UInt32 count = 0;
    for (OpcUa_UInt32 i = 0; i < size; ++i) {
        if ((static_cast<unsigned char>(pString->strContent[i]) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

const OpcUa_CharA* OpcUa_String_GetRawString(const OpcUa_String* pString)
{
    return pString == nullptr ? nullptr : pString->strContent;
}

OpcUa_StatusCode OpcUa_String_AttachCopy(OpcUa_String* pDestination, const OpcUa_CharA* pSource)
{
    return OpcUa_String_AttachToString(pSource, OPCUA_STRING_LENDONTCARE, 0, OpcUa_True, OpcUa_True,
                                       pDestination);
}

// With doCopy the string owns its copy, and bufferSize and freeOnClear play no part. Without it
// the string points at pSource itself; a true freeOnClear then hands the buffer over, which must
// come from the OpcUa_Memory allocator because clearing returns it there.
OpcUa_StatusCode OpcUa_String_AttachToString(const OpcUa_CharA* pSource, OpcUa_UInt32 length,
                                             OpcUa_UInt32 bufferSize, OpcUa_Boolean doCopy,
                                             OpcUa_Boolean freeOnClear, OpcUa_String* pDestination)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    if (pSource == nullptr) {
        OpcUa_String_Clear(pDestination);
        return OpcUa_Good;
    }
    if (length == OPCUA_STRING_LENDONTCARE) {
        const std::size_t textLength = std::strlen(pSource);
        // The length must fit into 32 bits and leave room for the NUL that duplicate() adds.
        if (textLength >= UINT32_MAX) {
            return OpcUa_BadInvalidArgument;
        }
        length = static_cast<OpcUa_UInt32>(textLength);
    }
    // The copy is made before the destination is cleared, so a source inside
    // the destination's own text stays readable and a failure changes nothing.
    if (doCopy) {
        OpcUa_CharA* copy = duplicate(pSource, length);
        if (copy == nullptr) {
            return OpcUa_BadOutOfMemory;
        }
        OpcUa_String_Clear(pDestination);
        assign(pDestination, copy, length, true);
        return OpcUa_Good;
    }
    // Callers hand over decoded strings with the text's size as buffer size,
    // so a buffer size counting the text without its NUL is accepted.
    if ((bufferSize != 0 && bufferSize < length) || pSource[length] != '\0') {
        // Without a copy the NUL must sit exactly at length. Attaching "abcd" with length 3 fails,
        // because byte 3 is 'd'.
        return OpcUa_BadInvalidArgument;
    }
    // Has to be caught before the clear below, which could free the very buffer being attached.
    if (pDestination->strContent == pSource) {
        // Taking over our own buffer again: only the length and ownership change.
        assign(pDestination, pDestination->strContent, length, freeOnClear != OpcUa_False);
        return OpcUa_Good;
    }
    OpcUa_String_Clear(pDestination);
    assign(pDestination, const_cast<OpcUa_CharA*>(pSource), length, freeOnClear != OpcUa_False);
    return OpcUa_Good;
}

OpcUa_StatusCode OpcUa_String_StrnCpy(OpcUa_String* pDestination, const OpcUa_String* pSource, OpcUa_UInt32 length)
{
    if (pDestination == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    if (pDestination == pSource) {
        return OpcUa_Good;
    }
    if (pSource == nullptr || pSource->strContent == nullptr) {
        OpcUa_String_Clear(pDestination);
        return OpcUa_Good;
    }
    // The limit is in bytes, not characters: 10 against a source of 4 bytes copies 4.
    const OpcUa_UInt32 count = length < pSource->uLength ? length : pSource->uLength;
    OpcUa_CharA* copy = duplicate(pSource->strContent, count);
    if (copy == nullptr) {
        return OpcUa_BadOutOfMemory;
    }
    OpcUa_String_Clear(pDestination);
    assign(pDestination, copy, count, true);
    return OpcUa_Good;
}

// Compares at most length bytes of each side, and after an equal common part the shorter side
// sorts first. "ab" against "abc" gives -1, but 0 with length 2, where both count as "ab".
OpcUa_Int32 OpcUa_String_StrnCmp(const OpcUa_String* pString1, const OpcUa_String* pString2, OpcUa_UInt32 length,
                                 OpcUa_Boolean ignoreCase)
{
    OpcUa_UInt32 size1 = sizeOf(pString1);
    OpcUa_UInt32 size2 = sizeOf(pString2);
    size1 = size1 < length ? size1 : length;
    size2 = size2 < length ? size2 : length;
    const OpcUa_UInt32 common = size1 < size2 ? size1 : size2;
    for (OpcUa_UInt32 i = 0; i < common; ++i) {
        // Going through unsigned char makes bytes above 127 sort after ASCII even where char is
        // signed.
        int c1 = static_cast<unsigned char>(pString1->strContent[i]);
        int c2 = static_cast<unsigned char>(pString2->strContent[i]);
        if (ignoreCase) {
            c1 = foldAscii(static_cast<unsigned char>(c1));
            c2 = foldAscii(static_cast<unsigned char>(c2));
        }
        if (c1 != c2) {
            return c1 < c2 ? -1 : 1;
        }
    }
    if (size1 == size2) {
        return 0;
    }
    return size1 < size2 ? -1 : 1;
}

OpcUa_String* OpcUa_String_CreateNewString(const OpcUa_CharA* pSource, OpcUa_UInt32 length, OpcUa_UInt32 bufferSize,
                                           OpcUa_Boolean doCopy, OpcUa_Boolean freeOnClear)
{
    auto* s = static_cast<OpcUa_String*>(OpcUa_Memory_Alloc(sizeof(OpcUa_String)));
    if (s == nullptr) {
        return nullptr;
    }
    // The attach below may clear its destination and then reads the flags, which must not be
    // leftover memory.
    OpcUa_String_Initialize(s);
    // An attach fails before it takes anything over, so a buffer passed without copying still
    // belongs to the caller.
    if (OpcUa_IsBad(OpcUa_String_AttachToString(pSource, length, bufferSize, doCopy, freeOnClear, s))) {
        OpcUa_Memory_Free(s);
        return nullptr;
    }
    return s;
}

OpcUa_Void OpcUa_String_Delete(OpcUa_String** ppString)
{
    if (ppString == nullptr || *ppString == nullptr) {
        return;
    }
    OpcUa_String_Clear(*ppString);
    OpcUa_Memory_Free(*ppString);
    *ppString = nullptr;
}

// Returns the number of characters stored without the NUL, or -1. Formatting "abcdef" into a
// buffer of size 4 makes vsnprintf report 6, but "abc" is stored and 3 returned.
OpcUa_Int32 OpcUa_StringA_vsnprintf(OpcUa_CharA* pBuffer, OpcUa_UInt32 size, const OpcUa_CharA* pFormat,
                                    va_list args)
{
    if (pBuffer == nullptr || size == 0) {
        return -1;
    }
    // The buffer is terminated on this failure too, so it can be read as an empty text.
    if (pFormat == nullptr) {
        pBuffer[0] = '\0';
        return -1;
    }
    const int written = std::vsnprintf(pBuffer, size, pFormat, args);
    if (written < 0) {
        pBuffer[0] = '\0';
        return -1;
    }
    // vsnprintf returns what it would have written; callers get what was stored.
    const OpcUa_UInt32 stored = static_cast<OpcUa_UInt32>(written) < size ? static_cast<OpcUa_UInt32>(written)
                                                                          : size - 1;
    pBuffer[stored] = '\0';
    return stored > static_cast<OpcUa_UInt32>(INT32_MAX) ? -1 : static_cast<OpcUa_Int32>(stored);
}

OpcUa_Int32 OpcUa_StringA_snprintf(OpcUa_CharA* pBuffer, OpcUa_UInt32 size, const OpcUa_CharA* pFormat, ...)
{
    va_list args;
    va_start(args, pFormat);
    const OpcUa_Int32 stored = OpcUa_StringA_vsnprintf(pBuffer, size, pFormat, args);
    va_end(args);
    return stored;
}

} // extern "C"
