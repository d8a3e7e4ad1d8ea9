#include <uabase/uavariant_ole.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A BSTR points just past its 32-bit byte length; the text is zero-terminated.
uint32_t* bstrHeader(BSTR text)
{
    return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(text) - sizeof(uint32_t));
}

void clearElements(SAFEARRAY* array, uint64_t count)
{
    if (!array->pvData)
        return;
    if (array->vt == VT_BSTR) {
        BSTR* items = static_cast<BSTR*>(array->pvData);
        for (uint64_t i = 0; i < count; ++i)
            SysFreeString(items[i]);
    } else if (array->vt == VT_VARIANT) {
        VARIANT* items = static_cast<VARIANT*>(array->pvData);
        for (uint64_t i = 0; i < count; ++i)
            VariantClear(&items[i]);
    }
}

uint64_t elementCount(const SAFEARRAY* array)
{
    uint64_t count = 1;
    for (uint16_t i = 0; i < array->cDims; ++i)
        count *= array->rgsabound[i].cElements;
    return count;
}

} // namespace

extern "C" {

void VariantInit(VARIANT* v)
{
    if (v)
        std::memset(static_cast<void*>(v), 0, sizeof(VARIANT));
}

HRESULT VariantClear(VARIANT* v)
{
    if (!v)
        return E_INVALIDARG;
    if (v->vt & VT_BYREF) {
        // Borrowed storage: nothing to free.
    } else if (v->vt & VT_ARRAY) {
        if (v->parray)
            SafeArrayDestroy(v->parray);
    } else if (v->vt == VT_BSTR) {
        SysFreeString(v->bstrVal);
    }
    VariantInit(v);
    return S_OK;
}

static VariantChangeTypeFunction g_changeType = nullptr;

VariantChangeTypeFunction VariantChangeTypeReplace(VariantChangeTypeFunction replacement)
{
    VariantChangeTypeFunction previous = g_changeType;
    g_changeType = replacement;
    return previous;
}

HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, uint16_t flags, VARTYPE vt)
{
    if (g_changeType)
        return g_changeType(destination, source, flags, vt);
    if (!destination || !source)
        return E_INVALIDARG;
    if (source->vt != VT_CY || vt != VT_R8)
        return DISP_E_TYPEMISMATCH;
    const double value = static_cast<double>(source->cyVal.int64) / 10000.0;
    if (destination != source)
        VariantClear(destination);
    destination->vt = VT_R8;
    destination->dblVal = value;
    return S_OK;
}

uint32_t SafeArrayElementSize(VARTYPE vt)
{
    switch (vt) {
    case VT_I1:
    case VT_UI1:
        return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
        return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_ERROR:
    case VT_INT:
    case VT_UINT:
        return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
        return 8;
    case VT_BSTR:
        return sizeof(BSTR);
    case VT_VARIANT:
        return sizeof(VARIANT);
    default:
        return 0;
    }
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, uint32_t cDims, const SAFEARRAYBOUND* bounds)
{
    const uint32_t size = SafeArrayElementSize(vt);
    if (size == 0 || cDims == 0 || cDims > 0xFFFF || !bounds)
        return nullptr;
    uint64_t count = 1;
    for (uint32_t i = 0; i < cDims; ++i) {
        count *= bounds[i].cElements;
        if (count > 0x7FFFFFFFu)
            return nullptr;
    }
    const size_t header = offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
    SAFEARRAY* array = static_cast<SAFEARRAY*>(std::calloc(1, header));
    if (!array)
        return nullptr;
    array->cDims = static_cast<uint16_t>(cDims);
    array->cbElements = size;
    array->vt = vt;
    for (uint32_t i = 0; i < cDims; ++i)
        array->rgsabound[i] = bounds[cDims - 1 - i];
    if (count > 0) {
        array->pvData = std::calloc(static_cast<size_t>(count), size);
        if (!array->pvData) {
            std::free(array);
            return nullptr;
        }
    }
    return array;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data)
{
    if (!array || !data)
        return E_INVALIDARG;
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array)
{
    if (!array)
        return E_INVALIDARG;
    if (array->cLocks == 0)
        return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array)
{
    if (!array)
        return S_OK;
    if (array->cLocks != 0)
        return DISP_E_ARRAYISLOCKED;
    clearElements(array, elementCount(array));
    std::free(array->pvData);
    std::free(array);
    return S_OK;
}

BSTR SysAllocStringLen(const char16_t* text, uint32_t length)
{
    if (length > 0x3FFFFFF0u)
        return nullptr;
    char* block = static_cast<char*>(std::malloc(sizeof(uint32_t) + (static_cast<size_t>(length) + 1) * 2));
    if (!block)
        return nullptr;
    const uint32_t bytes = length * 2;
    std::memcpy(block, &bytes, sizeof(bytes));
    BSTR result = reinterpret_cast<BSTR>(block + sizeof(uint32_t));
    if (text)
        std::memcpy(result, text, bytes);
    else
        std::memset(result, 0, bytes);
    result[length] = 0;
    return result;
}

BSTR SysAllocString(const char16_t* text)
{
    if (!text)
        return nullptr;
    uint32_t length = 0;
    while (text[length])
        ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(bstrHeader(text));
}

uint32_t SysStringLen(BSTR text)
{
    return text ? *bstrHeader(text) / 2 : 0;
}

void* CoTaskMemAlloc(size_t size)
{
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(void* block)
{
    std::free(block);
}

} // extern "C"
