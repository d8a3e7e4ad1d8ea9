/*
 * Turns a small integer seed into an element value through one overload of fill per element type,
 * so a typed test can call the same name for each array member. Overloads for types that own
 * memory clear the element before writing, so an element can be filled again without leaking. The
 * composite ones build on the simpler ones, so ByteString must stay declared before
 * ExtensionObject, and String before Variant before DataValue.
 */
#pragma once

// Distinct element values for the array family's typed suite.

#include <uabase/uabytestring.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>

#include <cstring>
#include <string>

#ifndef UA_STRUCTURE_ARRAY_TYPES
#define UA_STRUCTURE_ARRAY_TYPES
#endif

namespace uatest {

inline std::string textOf(int seed)
{
    return "v" + std::to_string(seed);
}

template <typename T>
inline void fillNumber(T& e, int seed)
{
    // Seeds 0, 1 and 2 give 1, 4 and 7, so seed 0 already differs from a zeroed element.
    e = static_cast<T>(seed * 3 + 1);
}

// Seeds 0 and 1 give 0 and 1; from 2 on the low byte of the seed replaces that result.
inline void fill(OpcUa_Boolean& e, int seed) { e = static_cast<OpcUa_Boolean>(seed % 2 ? 1 : 0) ; if (seed > 1) e = static_cast<OpcUa_Boolean>(seed & 0xFF); }
inline void fill(OpcUa_SByte& e, int seed) { fillNumber(e, seed); }
inline void fill(OpcUa_Int16& e, int seed) { fillNumber(e, seed); }
inline void fill(OpcUa_UInt16& e, int seed) { fillNumber(e, seed); }
inline void fill(OpcUa_Int32& e, int seed) { fillNumber(e, seed); }
inline void fill(OpcUa_UInt32& e, int seed) { fillNumber(e, seed); }
// The shift puts the seed in the upper half too: seed 1 gives 1099511627777, which a copy cut to
// 32 bits would lose.
inline void fill(OpcUa_Int64& e, int seed) { e = (static_cast<OpcUa_Int64>(seed) << 40) + seed; }
inline void fill(OpcUa_UInt64& e, int seed) { e = (static_cast<OpcUa_UInt64>(seed) << 40) + 7u; }
inline void fill(OpcUa_Float& e, int seed) { e = static_cast<OpcUa_Float>(seed) + 0.5f; }
inline void fill(OpcUa_Double& e, int seed) { e = seed + 0.25; }
inline void fill(OpcUa_DateTime& e, int seed)
{
    e.dwLowDateTime = static_cast<OpcUa_UInt32>(seed);
    e.dwHighDateTime = 0x01DA0000u;
}
inline void fill(OpcUa_Guid& e, int seed)
{
    std::memset(&e, 0, sizeof(e));
    e.Data1 = static_cast<OpcUa_UInt32>(seed);
    e.Data4[7] = static_cast<OpcUa_Byte>(seed);
}
inline void fill(OpcUa_String& e, int seed)
{
    OpcUa_String_Clear(&e);
    OpcUa_String_AttachCopy(&e, textOf(seed).c_str());
}
inline void fill(OpcUa_ByteString& e, int seed)
{
    OpcUa_ByteString_Clear(&e);
    // The named string keeps the bytes alive while UaByteString reads them through a bare pointer.
    const std::string t = textOf(seed);
    UaByteString(static_cast<OpcUa_Int32>(t.size()), reinterpret_cast<const OpcUa_Byte*>(t.data())).copyTo(&e);
}
inline void fill(OpcUa_NodeId& e, int seed)
{
    OpcUa_NodeId_Clear(&e);
    UaNodeId(UaString(textOf(seed).c_str()), 2).copyTo(&e);
}
inline void fill(OpcUa_ExpandedNodeId& e, int seed)
{
    OpcUa_ExpandedNodeId_Clear(&e);
    UaExpandedNodeId(UaNodeId(static_cast<OpcUa_UInt32>(seed), 1), UaString("urn:x"), 0).copyTo(&e);
}
inline void fill(OpcUa_QualifiedName& e, int seed)
{
    OpcUa_QualifiedName_Clear(&e);
    UaQualifiedName(UaString(textOf(seed).c_str()), 3).copyTo(&e);
}
inline void fill(OpcUa_LocalizedText& e, int seed)
{
    OpcUa_LocalizedText_Clear(&e);
    UaLocalizedText(UaString("en"), UaString(textOf(seed).c_str())).copyTo(&e);
}
inline void fill(OpcUa_ExtensionObject& e, int seed)
{
    OpcUa_ExtensionObject_Clear(&e);
    e.TypeId.NodeId.Identifier.Numeric = 5000u + static_cast<OpcUa_UInt32>(seed);
    e.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    fill(e.Body.Binary, seed);
}
inline void fill(OpcUa_Variant& e, int seed)
{
    OpcUa_Variant_Clear(&e);
    // Datatype selects the union member, so it must name the string that the next line fills.
    e.Datatype = 12;  // String
    fill(e.Value.String, seed);
}
inline void fill(OpcUa_DataValue& e, int seed)
{
    OpcUa_DataValue_Clear(&e);
    fill(e.Value, seed);
    e.StatusCode = static_cast<OpcUa_StatusCode>(seed) << 16;
}

} // namespace uatest
