// UaVariant to and from the OLE VARIANT of the value layer in platform/uaole.h.

#include <uabase/uavariant.h>
#include <uabase/uavariant_ole.h>

#include <uabase/uabytebuffer.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatetime.h>
#include <uabase/uaguid.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>
#include "uavariant_p.h"

#include <cmath>
#include <cstring>
#include <vector>

using namespace uabase;

namespace {

// Converts between the variant in m_value and an OLE VARIANT, in both directions. Reading goes
// through readWindowsVariant, which builds the new content aside and then hands its storage to
// m_value. Writing goes through toWindowsVariant, which returns a VARIANT whose BSTR or SAFEARRAY
// then belongs to the caller. Both share the helpers for dates and strings, and both report
// failure by throwing UaVariantException through fail. Some types change on a round trip: a
// StatusCode leaves as VT_UI4 and comes back as UInt32, a Guid leaves as a BSTR and comes back as
// a String.
const double kTicksPerDay = 864000000000.0;
// Divided by the ticks of a day this is exactly 109205 days, so tick 94353120000000000 becomes
// DATE 0.0 and tick 94353984000000000 becomes 1.0.
const double kTicksTo1899 = 94353120000000000.0;

// Being noreturn, it may end a switch in a function that returns a value, as in scalarText, with
// no return after it.
[[noreturn]] void fail(OpcUa_Int32 code = 1)
{
    throw UaVariantException(code);
}

DATE toDate(const OpcUa_DateTime& value)
{
    const OpcUa_Int64 ticks = UaDateTime(value).toInt64();
    // A double carries 53 bits of precision, so tick counts above that are rounded and a trip
    // through DATE need not return the same last digits.
    return (static_cast<double>(ticks) - kTicksTo1899) / kTicksPerDay;
}

// Truncated toward zero; a DATE beyond the 64-bit tick range has no DateTime.
OpcUa_DateTime fromDate(DATE date)
{
    // A date of 1.5 gives 1296000000000 + 94353120000000000 = 94354416000000000 ticks.
    const double ticks = date * kTicksPerDay + kTicksTo1899;
    // The bounds are 2^63 and -2^63. The upper one is itself excluded because it does not fit a
    // signed 64-bit integer, while the lower one does. The test must come before the cast, which
    // is undefined for NaN, infinities and values out of range.
    if (!std::isfinite(ticks) || ticks >= 9223372036854775808.0 || ticks < -9223372036854775808.0)
        fail();
    return UaDateTime(static_cast<OpcUa_Int64>(ticks)).toOpcUaDateTime();
}

BSTR toBstr(const UaString& text)
{
    const UaByteBuffer units = text.toUtf16();
    // The size is in bytes and the last two-byte unit is left out of the count: 8 bytes give 3
    // characters. Without the test for 2, an empty buffer would make the subtraction wrap.
    const uint32_t count = units.size() >= 2 ? static_cast<uint32_t>(units.size() / 2 - 1) : 0;
    BSTR result = SysAllocStringLen(reinterpret_cast<const char16_t*>(units.data()), count);
    if (!result)
        fail();
    return result;
}

UaString fromBstr(BSTR text)
{
    // By OLE convention a null BSTR means the same as an empty string, so it is no error.
    if (!text)
        return UaString("");
    // The UaString constructor gets a bare pointer without a length, so the units are copied and a
    // terminator is appended.
    std::vector<char16_t> units(text, text + SysStringLen(text));
    units.push_back(0);
    return UaString(units.data());
}

double currencyToDouble(const CY& value, OpcUa_Int32 code)
{
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_CY;
    source.cyVal = value;
    VARIANT target;
    VariantInit(&target);
    // The OLE conversion applies the fixed four decimals of a currency, so a stored 12500 becomes
    // 1.25. The caller picks the code of the exception: 0 for a scalar, 1 for an array element.
    // Neither VARIANT owns memory, so nothing has to be cleared.
    if (VariantChangeType(&target, &source, 0, VT_R8) < 0)
        fail(code);
    return target.dblVal;
}

// Unlocks the element storage on every way out.
struct Access
{
    SAFEARRAY* array;
    void* data = nullptr;
    explicit Access(SAFEARRAY* a) : array(a)
    {
        if (SafeArrayAccessData(array, &data) < 0)
            fail();
        if (!data) {
            // An exception in a constructor means the destructor will not run, so the lock just
            // taken has to be released here.
            SafeArrayUnaccessData(array);
            fail();
        }
    }
    ~Access() { SafeArrayUnaccessData(array); }
};

// The text of a scalar that travels as a BSTR.
UaString scalarText(const OpcUa_Variant& v, const UaVariant& self)
{
    // Types held by pointer may have a null pointer; they then give the text of a
    // default-constructed object.
    const OpcUa_VariantUnion& u = v.Value;
    switch (v.Datatype) {
    case OpcUa_Types_String: return UaString(&u.String);
    case OpcUa_Types_Guid: return u.Guid ? UaGuid(*u.Guid).toString() : UaGuid().toString();
    // This text comes from self and not from v, so for an XmlElement v must be the value of self.
    case OpcUa_Types_XmlElement: return self.toString();
    case OpcUa_Types_NodeId: return u.NodeId ? UaNodeId(*u.NodeId).toString() : UaNodeId().toString();
    case OpcUa_Types_ExpandedNodeId:
        // Just the inner NodeId is written; the namespace URI and the server index are not part of
        // the text.
        return u.ExpandedNodeId ? UaNodeId(u.ExpandedNodeId->NodeId).toString() : UaNodeId().toString();
    case OpcUa_Types_QualifiedName:
        return (u.QualifiedName ? UaQualifiedName(*u.QualifiedName) : UaQualifiedName()).toFullString();
    case OpcUa_Types_LocalizedText:
        return (u.LocalizedText ? UaLocalizedText(*u.LocalizedText) : UaLocalizedText()).toFullString();
    default: fail();
    }
}

} // namespace

UaVariant::UaVariant(const VARIANT& value)
{
    // Must come first, because reading the new value clears m_value, which needs defined content
    // by then.
    OpcUa_Variant_Initialize(&m_value);
    readWindowsVariant(value);
}

UaVariant& UaVariant::operator=(const VARIANT& value)
{
    // After a failed scalar the old value is still there. An array that fails keeps it up to the
    // clear() in readWindowsVariant and leaves the variant empty after that.
    readWindowsVariant(value);
    return *this;
}

void UaVariant::readWindowsVariant(const VARIANT& value)
{
    const VARTYPE vt = value.vt;
    // Scalars are converted into a local variant first, so an unsupported type or a date out of
    // range throws before m_value is touched.
    if (!(vt & VT_ARRAY)) {
        UaVariant result;
        switch (vt) {
        case VT_EMPTY: break;
        case VT_I2: result.setInt16(value.iVal); break;
        case VT_I4: result.setInt32(value.lVal); break;
        case VT_R4: result.setFloat(value.fltVal); break;
        case VT_R8: result.setDouble(value.dblVal); break;
        case VT_CY: result.setDouble(currencyToDouble(value.cyVal, 0)); break;
        case VT_DATE: result.setDateTime(UaDateTime(fromDate(value.date))); break;
        case VT_BSTR: result.setString(fromBstr(value.bstrVal)); break;
        // VARIANT_TRUE is -1, so the test is for nonzero and not for 1.
        case VT_BOOL: result.setBool(value.boolVal != 0); break;
        case VT_I1: result.setSByte(static_cast<OpcUa_SByte>(value.cVal)); break;
        case VT_UI1: result.setByte(value.bVal); break;
        case VT_UI2: result.setUInt16(value.uiVal); break;
        case VT_UI4: result.setUInt32(value.ulVal); break;
        case VT_I8: result.setInt64(value.llVal); break;
        case VT_UI8: result.setUInt64(value.ullVal); break;
        default: fail();
        }
        clear();
        // A plain copy of the bits moves ownership. Without the detach that follows, the
        // destructor of result would free the storage m_value now points to.
        m_value = result.m_value;
        result.detach();
        return;
    }

    SAFEARRAY* array = value.parray;
    OpcUa_Int32 builtInType = 0;
    OpcUa_Boolean isArray = OpcUa_False;
    if (!array || array->cDims == 0 || OpcUa_IsBad(vartypeToBuiltInType(vt, &builtInType, &isArray)))
        fail();
    const VARTYPE element = static_cast<VARTYPE>(vt & ~VT_ARRAY);
    const bool matrix = array->cDims > 1;
    if (matrix && element == VT_CY)
        fail();
    OpcUa_Int32 count = 1;
    std::vector<OpcUa_Int32> dims;
    for (uint16_t i = 0; i < array->cDims; ++i) {
        const uint32_t length = array->rgsabound[i].cElements;
        // The product is formed in 64 bits since the count must fit a signed 32-bit length. Bounds
        // of 3 and 4 take count from 1 to 3 to 12; 65536 and 32768 give 2147483648, one too many,
        // and fail. A length of 0 makes count 0 for good.
        if (length > 0x7FFFFFFFu || (length && static_cast<uint64_t>(count) * length > 0x7FFFFFFFu))
            fail();
        count = static_cast<OpcUa_Int32>(static_cast<uint64_t>(count) * length);
        dims.push_back(static_cast<OpcUa_Int32>(length));
    }
    // Bytes are copied one by one like other numbers, so the type is fixed to Byte here; a single
    // dimension is turned into a ByteString at the end.
    const OpcUa_Byte type = static_cast<OpcUa_Byte>(element == VT_UI1 ? OpcUa_Types_Byte : builtInType);
    // Taken before clear(), so an array that cannot be locked leaves the old value in place.
    Access access(array);
    // From here a failure leaves the variant empty.
    clear();
    // The block has to be zeroed: if an element fails halfway, the cleanup runs over the unfilled
    // elements too.
    void* block = count > 0 ? allocElements(type, count) : nullptr;
    if (count > 0 && !block)
        fail();
    OpcUa_Variant result;
    OpcUa_Variant_Initialize(&result);
    result.Datatype = type;
    result.ArrayType = matrix ? OpcUa_VariantArrayType_Matrix : OpcUa_VariantArrayType_Array;
    result.Value.Array.Length = count;
    result.Value.Array.Value.Array = block;
    if (matrix) {
        result.Value.Matrix.NoOfDimensions = static_cast<OpcUa_Int32>(dims.size());
        result.Value.Matrix.Dimensions =
            static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(dims.size() * 4)));
        // Matrix and Array share one union, so writing the dimensions may overwrite the pointer
        // stored through Array above. It is set again here, after them.
        result.Value.Matrix.Value.Array = block;
        if (!result.Value.Matrix.Dimensions) {
            // No holder owns the block yet, and its elements are still zero, so freeing the bare
            // block is enough.
            OpcUa_Memory_Free(block);
            fail();
        }
        std::memcpy(result.Value.Matrix.Dimensions, dims.data(), dims.size() * 4);
    }
    UaVariant holder;
    holder.attach(&result);  // frees what is filled so far should an element fail
    const char* source = static_cast<const char*>(access.data);
    const OpcUa_UInt32 size = elementSize(type);
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        char* target = static_cast<char*>(block) + static_cast<size_t>(i) * size;
        switch (element) {
        case VT_I1:
        case VT_UI1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_I8:
        case VT_UI8:
        case VT_R4:
        case VT_R8: std::memcpy(target, source + static_cast<size_t>(i) * size, size); break;
        // A VARIANT_BOOL is two bytes wide and an OpcUa_Boolean one, so the source is indexed by
        // its own type and cannot be copied as a block.
        case VT_BOOL:
            *reinterpret_cast<OpcUa_Boolean*>(target) = reinterpret_cast<const VARIANT_BOOL*>(source)[i] != 0;
            break;
        case VT_CY:
            *reinterpret_cast<OpcUa_Double*>(target) = currencyToDouble(reinterpret_cast<const CY*>(source)[i], 1);
            break;
        case VT_DATE:
            *reinterpret_cast<OpcUa_DateTime*>(target) = fromDate(reinterpret_cast<const DATE*>(source)[i]);
            break;
        case VT_BSTR:
            fromBstr(reinterpret_cast<const BSTR*>(source)[i]).copyTo(reinterpret_cast<OpcUa_String*>(target));
            break;
        default: fail();
        }
    }
    if (!matrix && element == VT_UI1) {
        // One dimension of bytes is a ByteString.
        UaByteString bytes(count, static_cast<const OpcUa_Byte*>(block));
        // The holder is not detached on this path, so it releases block when the function returns.
        setByteString(bytes, true);
        return;
    }
    // The holder gives up its storage right after the copy, leaving m_value as the one owner.
    m_value = *holder.toOpcUaVariant();
    holder.detach();
}

VARIANT UaVariant::toWindowsVariant() const
{
    VARIANT out;
    VariantInit(&out);
    const OpcUa_Byte type = m_value.Datatype;
    const OpcUa_VariantUnion& u = m_value.Value;
    if (m_value.ArrayType == OpcUa_VariantArrayType_Scalar) {
        switch (type) {
        case OpcUa_Types_Null: break;
        case OpcUa_Types_Boolean: out.vt = VT_BOOL; out.boolVal = u.Boolean ? VARIANT_TRUE : VARIANT_FALSE; break;
        case OpcUa_Types_SByte: out.vt = VT_I1; out.cVal = static_cast<char>(u.SByte); break;
        case OpcUa_Types_Byte: out.vt = VT_UI1; out.bVal = u.Byte; break;
        case OpcUa_Types_Int16: out.vt = VT_I2; out.iVal = u.Int16; break;
        case OpcUa_Types_UInt16: out.vt = VT_UI2; out.uiVal = u.UInt16; break;
        case OpcUa_Types_Int32: out.vt = VT_I4; out.lVal = u.Int32; break;
        case OpcUa_Types_UInt32: out.vt = VT_UI4; out.ulVal = u.UInt32; break;
        case OpcUa_Types_StatusCode: out.vt = VT_UI4; out.ulVal = u.StatusCode; break;
        case OpcUa_Types_Int64: out.vt = VT_I8; out.llVal = u.Int64; break;
        case OpcUa_Types_UInt64: out.vt = VT_UI8; out.ullVal = u.UInt64; break;
        case OpcUa_Types_Float: out.vt = VT_R4; out.fltVal = u.Float; break;
        case OpcUa_Types_Double: out.vt = VT_R8; out.dblVal = u.Double; break;
        case OpcUa_Types_DateTime: out.vt = VT_DATE; out.date = toDate(u.DateTime); break;
        case OpcUa_Types_ByteString: {
            // A null ByteString, with length -1 or without data, becomes an array of 0 bytes, so
            // the difference between null and empty is lost.
            const OpcUa_Int32 length = u.ByteString.Length > 0 && u.ByteString.Data ? u.ByteString.Length : 0;
            SAFEARRAYBOUND bound = {static_cast<uint32_t>(length), 0};
            SAFEARRAY* array = SafeArrayCreate(VT_UI1, 1, &bound);
            if (!array)
                fail();
            if (length > 0) {
                void* data = nullptr;
                SafeArrayAccessData(array, &data);
                std::memcpy(data, u.ByteString.Data, static_cast<size_t>(length));
                SafeArrayUnaccessData(array);
            }
            out.vt = VT_ARRAY | VT_UI1;
            out.parray = array;
            break;
        }
        case OpcUa_Types_String:
        case OpcUa_Types_Guid:
        case OpcUa_Types_XmlElement:
        case OpcUa_Types_NodeId:
        case OpcUa_Types_ExpandedNodeId:
        case OpcUa_Types_QualifiedName:
        case OpcUa_Types_LocalizedText:
            out.bstrVal = toBstr(scalarText(m_value, *this));
            out.vt = VT_BSTR;
            break;
        default: fail();
        }
        return out;
    }

    VARTYPE vt = VT_EMPTY;
    if (OpcUa_IsBad(builtInTypeToVartype(type, OpcUa_True, &vt)) || type == OpcUa_Types_Null)
        fail();
    const VARTYPE element = static_cast<VARTYPE>(vt & ~VT_ARRAY);
    std::vector<SAFEARRAYBOUND> bounds;
    OpcUa_Int32 count = 0;
    const void* elements = nullptr;
    if (m_value.ArrayType == OpcUa_VariantArrayType_Array) {
        // A null array is treated likewise: one dimension with 0 elements.
        count = u.Array.Length > 0 && u.Array.Value.Array ? u.Array.Length : 0;
        bounds.push_back({static_cast<uint32_t>(count), 0});
        elements = u.Array.Value.Array;
    } else {
        // matrixCount comes first because it checks the dimensions that the loop below reads.
        // Elements may be missing if the count is 0.
        if (!matrixCount(u.Matrix, count) || u.Matrix.NoOfDimensions == 0 || (count > 0 && !u.Matrix.Value.Array))
            fail();
        // SafeArrayCreate lets its first bound vary fastest, while in a matrix the last dimension
        // does. Reversing the bounds keeps the elements in the same memory order: dimensions 2 and
        // 3 are passed as 3 and 2, and the six elements are copied straight through. The
        // descriptor stores bounds in reverse again, so readWindowsVariant finds 2 and 3.
        for (OpcUa_Int32 i = u.Matrix.NoOfDimensions - 1; i >= 0; --i)
            bounds.push_back({static_cast<uint32_t>(u.Matrix.Dimensions[i] > 0 ? u.Matrix.Dimensions[i] : 0), 0});
        elements = u.Matrix.Value.Array;
    }
    SAFEARRAY* array = SafeArrayCreate(element, static_cast<uint32_t>(bounds.size()), bounds.data());
    if (!array)
        fail();
    out.vt = vt;
    // From here out owns the array, so the VariantClear in the handler below releases it together
    // with the elements already filled.
    out.parray = array;
    try {
        if (type == OpcUa_Types_XmlElement)
            fail();
        void* data = nullptr;
        SafeArrayAccessData(array, &data);
        const OpcUa_UInt32 size = elementSize(type);
        for (OpcUa_Int32 i = 0; i < count; ++i) {
            const char* p = static_cast<const char*>(elements) + static_cast<size_t>(i) * size;
            switch (type) {
            case OpcUa_Types_Boolean:
                static_cast<VARIANT_BOOL*>(data)[i] = *reinterpret_cast<const OpcUa_Boolean*>(p) ? VARIANT_TRUE : VARIANT_FALSE;
                break;
            case OpcUa_Types_DateTime:
                static_cast<DATE*>(data)[i] = toDate(*reinterpret_cast<const OpcUa_DateTime*>(p));
                break;
            case OpcUa_Types_Variant: {
                // Variants nest, so each element is converted by a recursive call, and one that
                // cannot be converted fails the whole array.
                const UaVariant item(*reinterpret_cast<const OpcUa_Variant*>(p));
                VARIANT converted;
                try {
                    converted = item.toWindowsVariant();
                } catch (...) {
                    // A locked array cannot be destroyed, so the lock must go before the outer
                    // handler clears out.
                    SafeArrayUnaccessData(array);
                    throw;
                }
                // The bits are moved, not copied deep: the array element now owns the content of
                // converted, which is therefore not cleared.
                static_cast<VARIANT*>(data)[i] = converted;
                break;
            }
            case OpcUa_Types_String:
            case OpcUa_Types_Guid:
            case OpcUa_Types_NodeId:
            case OpcUa_Types_ExpandedNodeId:
            case OpcUa_Types_QualifiedName:
            case OpcUa_Types_LocalizedText: {
                // A scalar that borrows the element so that scalarText can serve arrays too. It
                // must not be cleared, since the source array still owns the content.
                OpcUa_Variant scalar;
                OpcUa_Variant_Initialize(&scalar);
                scalar.Datatype = type;
                // A String sits in the union itself, the other types behind a pointer. Those
                // pointers share the same place, so setting Guid sets whichever one scalarText
                // reads.
                if (type == OpcUa_Types_String)
                    scalar.Value.String = *reinterpret_cast<const OpcUa_String*>(p);
                else
                    scalar.Value.Guid = reinterpret_cast<OpcUa_Guid*>(const_cast<char*>(p));
                static_cast<BSTR*>(data)[i] = toBstr(scalarText(scalar, *this));
                break;
            }
            // This holds just for types whose elements are equally wide on both sides, such as an
            // Int32 and a VT_I4 of 4 bytes.
            default: std::memcpy(static_cast<char*>(data) + static_cast<size_t>(i) * size, p, size); break;
            }
        }
        SafeArrayUnaccessData(array);
    } catch (...) {
        VariantClear(&out);
        throw;
    }
    return out;
}
