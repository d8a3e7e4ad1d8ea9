#pragma once

/* The OLE VARIANT conversions of UaVariant and the small OLE automation value layer
 * of our own that they work on: the VARIANT, SAFEARRAY and BSTR types with the tags,
 * layouts and behaviour that the conversion needs. Text is UTF-16 in char16_t units.
 * Only callers of the conversions include this header; uavariant.h declares them over
 * the opaque tagVARIANT so that its other users see none of these names. */

#include <uabase/uahresult.h>

#include <stddef.h>
#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

typedef uint16_t VARTYPE;
typedef int16_t VARIANT_BOOL;
typedef double DATE;
typedef char16_t* BSTR;

#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum UaOleVarType {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000
};

#define S_OK ((HRESULT)0)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000D)
#define E_UNEXPECTED ((HRESULT)0x8000FFFF)

/* Currency: a 64-bit count of 1/10,000 units. */
typedef union tagCY {
    int64_t int64;
} CY;

typedef struct tagSAFEARRAYBOUND {
    uint32_t cElements;
    int32_t lLbound;
} SAFEARRAYBOUND;

/* rgsabound holds cDims bounds, stored last dimension first (the reverse of the
 * order given to SafeArrayCreate). vt is the element tag. */
typedef struct tagSAFEARRAY {
    uint16_t cDims;
    uint16_t fFeatures;
    uint32_t cbElements;
    uint32_t cLocks;
    VARTYPE vt;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
} SAFEARRAY;

typedef struct tagVARIANT {
    VARTYPE vt;
    uint16_t wReserved1;
    uint16_t wReserved2;
    uint16_t wReserved3;
    union {
        int64_t llVal;
        int32_t lVal;
        uint8_t bVal;
        int16_t iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        int32_t scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        SAFEARRAY* parray;
        char cVal;
        uint16_t uiVal;
        uint32_t ulVal;
        uint64_t ullVal;
        int32_t intVal;
        uint32_t uintVal;
        void* byref;
    };
} VARIANT;

#ifdef __cplusplus
extern "C" {
#endif

void VariantInit(VARIANT* v);
/* Frees what the VARIANT owns (BSTR, SAFEARRAY) and leaves it VT_EMPTY. */
HRESULT VariantClear(VARIANT* v);
/* Only VT_CY to VT_R8 (flags ignored); everything else DISP_E_TYPEMISMATCH. */
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, uint16_t flags, VARTYPE vt);
/* Puts another conversion in VariantChangeType's place (NULL: the built-in one) and
 * returns the one before; tests use it to see a platform refuse a conversion. */
typedef HRESULT (*VariantChangeTypeFunction)(VARIANT*, const VARIANT*, uint16_t, VARTYPE);
VariantChangeTypeFunction VariantChangeTypeReplace(VariantChangeTypeFunction replacement);

/* Zero-filled elements; bounds lists the dimensions first to last. NULL for an
 * unsupported element tag, no dimensions or a size overflow. */
SAFEARRAY* SafeArrayCreate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND* bounds);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
/* Frees the elements (BSTRs and VARIANTs inside too). */
HRESULT SafeArrayDestroy(SAFEARRAY* array);
/* The element size of a tag inside a SAFEARRAY, 0 when unsupported. */
uint32_t SafeArrayElementSize(VARTYPE vt);

/* A length-prefixed copy of a zero-terminated text; NULL for NULL. */
BSTR SysAllocString(const char16_t* text);
BSTR SysAllocStringLen(const char16_t* text, uint32_t length);
void SysFreeString(BSTR text);
uint32_t SysStringLen(BSTR text);

void* CoTaskMemAlloc(size_t size);
void CoTaskMemFree(void* block);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
#include <uabase/uavariant.h>
#endif
