/* Text functions over OpcUa_String and plain C strings.
 *
 * A length of OPCUA_STRING_LENDONTCARE (0xFFFFFFFF) means the whole text.
 * Functions filling a destination String need it initialised and clear it
 * first; a NULL or null source gives a null destination. */
#ifndef UASTACK_OPCUA_STRING_H_
#define UASTACK_OPCUA_STRING_H_

#include <uastack/opcua_builtintypes.h>

OPCUA_BEGIN_EXTERN_C

/* NULL pointer or null content. */
OPCUA_EXPORT OpcUa_Boolean OpcUa_String_IsNull(const OpcUa_String* pString);

/* Null or length 0. */
OPCUA_EXPORT OpcUa_Boolean OpcUa_String_IsEmpty(const OpcUa_String* pString);

/* Size in bytes, 0 for null. */
OPCUA_EXPORT OpcUa_UInt32 OpcUa_String_StrSize(const OpcUa_String* pString);

/* Number of code points: the bytes that are not UTF-8 continuation bytes. The
 * text is not validated. */
OPCUA_EXPORT OpcUa_UInt32 OpcUa_String_StrLen(const OpcUa_String* pString);

/* The NUL-terminated content, NULL for a null string. */
OPCUA_EXPORT const OpcUa_CharA* OpcUa_String_GetRawString(const OpcUa_String* pString);

/* Copies a NUL-terminated text into the string. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_String_AttachCopy(OpcUa_String* pDestination, const OpcUa_CharA* pSource);

/* Takes length bytes of pSource (OPCUA_STRING_LENDONTCARE: up to its NUL).
 * With doCopy the text is copied. Without, the string takes the caller's buffer,
 * which must hold a NUL at pSource[length] (bufferSize, unless 0, must cover the
 * text), and frees it with OpcUa_Memory_Free on Clear when freeOnClear is set.
 * On failure the destination is unchanged. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_String_AttachToString(const OpcUa_CharA* pSource, OpcUa_UInt32 length,
                                                          OpcUa_UInt32 bufferSize, OpcUa_Boolean doCopy,
                                                          OpcUa_Boolean freeOnClear, OpcUa_String* pDestination);

/* Copies at most length bytes of pSource; pDestination == pSource does nothing. */
OPCUA_EXPORT OpcUa_StatusCode OpcUa_String_StrnCpy(OpcUa_String* pDestination, const OpcUa_String* pSource,
                                                   OpcUa_UInt32 length);

/* Compares at most length bytes as unsigned values, null as empty; ignoreCase
 * folds ASCII letters only. Negative, 0 or positive. */
OPCUA_EXPORT OpcUa_Int32 OpcUa_String_StrnCmp(const OpcUa_String* pString1, const OpcUa_String* pString2,
                                              OpcUa_UInt32 length, OpcUa_Boolean ignoreCase);

/* A new String as AttachToString makes it; NULL on failure. Free it with
 * OpcUa_String_Delete. */
OPCUA_EXPORT OpcUa_String* OpcUa_String_CreateNewString(const OpcUa_CharA* pSource, OpcUa_UInt32 length,
                                                        OpcUa_UInt32 bufferSize, OpcUa_Boolean doCopy,
                                                        OpcUa_Boolean freeOnClear);

/* Clears and frees *ppString and sets it NULL; NULL is ignored. */
OPCUA_EXPORT OpcUa_Void OpcUa_String_Delete(OpcUa_String** ppString);

/* Always NUL-terminate and return the bytes actually stored (at most size - 1),
 * or -1 for a format error, a NULL buffer or size 0. */
OPCUA_EXPORT OpcUa_Int32 OpcUa_StringA_snprintf(OpcUa_CharA* pBuffer, OpcUa_UInt32 size,
                                                const OpcUa_CharA* pFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
OPCUA_EXPORT OpcUa_Int32 OpcUa_StringA_vsnprintf(OpcUa_CharA* pBuffer, OpcUa_UInt32 size,
                                                 const OpcUa_CharA* pFormat, va_list args)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 0)))
#endif
    ;

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_STRING_H_ */
