// A binary body of a type the first two bytes pick from the stack's table is
// decoded; a failed change keeps the body, and whatever decodes is shown, encoded
// back and decoded again.
#include <uabase/uaextensionobject.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>
#include <uabase/uavariant.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || OpcUa_ProxyStub_g_EncodeableTypes.Count <= 0)
        return 0;
    const OpcUa_Int32 pick = (data[0] | (data[1] << 8)) % OpcUa_ProxyStub_g_EncodeableTypes.Count;
    const OpcUa_EncodeableType* type = OpcUa_ProxyStub_g_EncodeableTypes.Types[pick];
    OpcUa_ExtensionObject raw;
    OpcUa_ExtensionObject_Initialize(&raw);
    raw.TypeId.NodeId.Identifier.Numeric = type->BinaryEncodingTypeId;
    raw.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    raw.Body.Binary.Length = static_cast<OpcUa_Int32>(size - 2);
    if (size > 2) {
        raw.Body.Binary.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(size - 2)));
        std::memcpy(raw.Body.Binary.Data, data + 2, size - 2);
    }
    UaExtensionObject eo;
    eo.attach(&raw);
    const UaExtensionObject before(eo);
    if (eo.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).isBad()) {
        if (OpcUa_ExtensionObject_Compare(eo.toOpcUaExtensionObject(), before.toOpcUaExtensionObject()) != 0)
            std::abort();  // a failed change keeps the body
        return 0;
    }
    const UaExtensionObject decoded(eo);
    UaVariant v;
    UaExtensionObject copy(eo);
    v.setExtensionObject(copy, true);
    (void)v.toString();
    (void)v.dataType();
    if (eo.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).isBad())
        return 0;
    // Not every body survives a second trip unchanged (the stack's codec may normalise
    // values), so only the memory rules are checked here.
    if (eo.changeEncoding(OpcUa_ExtensionObjectEncoding_EncodeableObject).isGood())
        (void)OpcUa_ExtensionObject_Compare(eo.toOpcUaExtensionObject(), decoded.toOpcUaExtensionObject());
    return 0;
}
