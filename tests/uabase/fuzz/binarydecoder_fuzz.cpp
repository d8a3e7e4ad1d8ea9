// Values read by the SDK's binary decoder are shown, copied and compared without
// touching memory they do not own.
#include <uabase/uabinarydecoder.h>
#include <uabase/uabytestring.h>
#include <uabase/uadatavalue.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const UaByteString bytes(static_cast<OpcUa_Int32>(size - 1), data + 1);
    UaBinaryDecoder decoder;
    if (decoder.open(bytes).isBad())
        return 0;
    const UaString none;
    UaVariant v;
    switch (data[0] % 4) {
    case 0:
        decoder.decodeVariant(none, v);
        break;
    case 1: {
        UaDataValue dv;
        if (OpcUa_IsGood(decoder.decodeDataValue(none, dv))) {
            UaDataValue other(dv);
            OpcUa_Boolean changed = OpcUa_False;
            UaDataValue::checkDeadband(dv, other, 1.0, changed);
            v.setDataValue(dv, false);
        }
        break;
    }
    case 2: {
        UaExtensionObject eo;
        if (OpcUa_IsGood(decoder.decodeExtensionObject(none, eo)))
            v.setExtensionObject(eo, true);
        break;
    }
    default: {
        UaVariantArray items;
        decoder.decodeVariantArray(none, items);
        v.setVariantArray(items, true);
        break;
    }
    }
    (void)v.toString();
    (void)v.toFullString();
    // A copy of a value a variant cannot hold (a DiagnosticInfo or Variant scalar,
    // untrusted matrix dimensions) is empty by design.
    const UaVariant copy(v);
    (void)(copy == v);
    (void)v[0];
    UaStringArray texts;
    (void)v.toStringArray(texts);
    return 0;
}
