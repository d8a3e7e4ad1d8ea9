#include <uabase/uastatuscode.h>

#include <uabase/uastring.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

// The generated name table (gen/uastatuscodenames.cpp).
extern const UaStatusCodeName g_UaStatusCodeNames[];
extern const size_t g_UaStatusCodeNameCount;

const UaStatusCodeName* UaStatusCode::nameTable(size_t* count)
{
    if (count)
        *count = g_UaStatusCodeNameCount;
    return g_UaStatusCodeNames;
}

UaString UaStatusCode::toString() const
{
    return toString(m_statusCode);
}

UaString UaStatusCode::toString(OpcUa_StatusCode code)
{
    const OpcUa_UInt32 upper = code & 0xFFFF0000u;
    const UaStatusCodeName* begin = g_UaStatusCodeNames;
    const UaStatusCodeName* end = g_UaStatusCodeNames + g_UaStatusCodeNameCount;
    const UaStatusCodeName* hit = std::lower_bound(
        begin, end, upper, [](const UaStatusCodeName& entry, OpcUa_UInt32 value) { return entry.code < value; });
    char text[128];
    if (hit == end || hit->code != upper)
        std::snprintf(text, sizeof(text), "0x%08" PRIx32, code);
    else if ((code & 0xFFFFu) == 0)
        return UaString(hit->name);
    else
        std::snprintf(text, sizeof(text), "%s (0x%08" PRIx32 ")", hit->name, code);
    return UaString(text);
}

OpcUa_StatusCode UaStatusCode::fromHResult(HRESULT result)
{
    switch (static_cast<uint32_t>(result)) {
    case 0x00000000u: return 0;
    case 0x00000001u: return 0x40000000u;
    case 0x0004000Eu: return 0x00300000u;
    case 0x0004000Fu: return 0x40000000u;
    case 0x40041002u: return 0x00A50000u;
    case 0x40041003u:
    case 0x40041006u: return 0;
    case 0x40041005u: return 0x80AB0000u;
    case 0x4004100Eu: return 0x00A20000u;
    case 0x4004100Fu: return 0x00A30000u;
    case 0x80004001u: return 0x80400000u;
    case 0x80004005u: return 0x80000000u;
    case 0x8001011Fu: return 0x800A0000u;
    case 0x80041007u:
    case 0x80070057u: return 0x80AB0000u;
    case 0x8007000Eu: return 0x80030000u;
    case 0xC0040001u:
    case 0xC0040007u:
    case 0xC004000Au: return 0x80340000u;
    case 0xC0040004u:
    case 0xC004100Au: return 0x80740000u;
    case 0xC0040006u: return 0x801F0000u;
    case 0xC0040008u: return 0x80330000u;
    case 0xC004000Bu: return 0x803C0000u;
    case 0xC0040010u: return 0x80020000u;
    case 0xC0040203u:
    case 0xC0041008u:
    case 0xC004100Cu: return 0x80350000u;
    case 0xC0040400u:
    case 0xC0040401u: return 0x808E0000u;
    case 0xC0040403u: return 0x804A0000u;
    case 0xC0040406u: return 0x803D0000u;
    case 0xC0041001u: return 0x80B90000u;
    case 0xC0041004u:
    case 0xC0041009u: return 0x80D50000u;
    case 0xC004100Bu: return 0x809F0000u;
    case 0xC004100Du: return 0x80A00000u;
    default:
        return result < 0 ? 0x80000000u : 0x40000000u;
    }
}

OpcUa_StatusCode UaStatusCode::fromDaQuality(OpcUa_UInt32 quality)
{
    const OpcUa_UInt32 q = quality & 0xFFu;
    OpcUa_StatusCode code;
    switch (q & 0xFCu) {
    case 0x00: code = 0x80000000u; break;
    case 0x04: code = 0x80890000u; break;
    case 0x08: code = 0x808A0000u; break;
    case 0x0C: code = 0x808B0000u; break;
    case 0x10: code = 0x808C0000u; break;
    case 0x14: code = 0x408F0000u; break;
    case 0x18: code = 0x80310000u; break;
    case 0x1C: code = 0x808D0000u; break;
    case 0x20: code = 0x80320000u; break;
    case 0x40: code = 0x40000000u; break;
    case 0x44: code = 0x40900000u; break;
    case 0x50: code = 0x40930000u; break;
    case 0x54: code = 0x40940000u; break;
    case 0x58: code = 0x40950000u; break;
    case 0xC0: code = 0; break;
    case 0xD8: code = 0x00960000u; break;
    default:
        // The encoding leaves 0x80..0xBF undefined: treated as Bad, the safe reading.
        if (q < 0x40 || (q >= 0x80 && q < 0xC0))
            code = 0x80000000u;
        else if (q < 0x80)
            code = 0x40000000u;
        else
            code = 0;
        break;
    }
    switch (q & 3u) {
    case 1: code |= 0x500u; break;
    case 2: code |= 0x600u; break;
    case 3: code |= 0x700u; break;
    default: break;
    }
    return code;
}

OpcUa_StatusCode UaStatusCode::fromHdaQuality(OpcUa_UInt32 quality)
{
    if ((quality & 0xFFFF0000u) == 0)
        return fromDaQuality(quality);
    if (quality & 0x00100000u)
        return 0x80D70000u;
    if (quality & 0x00200000u)
        return 0x809B0000u;
    if (quality & 0x00400000u)
        return 0x809D0000u;
    return fromDaQuality(quality);
}

OpcUa_StatusCode UaStatusCode::fromHResultAndQuality(HRESULT result, OpcUa_UInt32 quality)
{
    return result != 0 ? fromHResult(result) : fromDaQuality(quality);
}

void UaStatusCode::toHResultAndQuality(OpcUa_StatusCode code, HRESULT* result, OpcUa_UInt16* quality,
                                       OpcUa_Boolean uncertainAsQuality)
{
    uint32_t hr = 0;
    OpcUa_UInt16 q = 0xC0;
    const bool asQuality = uncertainAsQuality != OpcUa_False;
    switch (code & 0xCFFF0000u) {
    case 0x00000000u: break;
    case 0x00300000u: hr = 0x0004000Eu; break;
    case 0x00960000u: q = 0xD8; break;
    case 0x00A20000u: hr = 0x4004100Eu; break;
    case 0x00A30000u: hr = 0x4004100Fu; break;
    case 0x00A50000u: hr = 0x40041002u; break;
    case 0x408F0000u: q = 0x14; break;
    case 0x40900000u: q = 0x44; break;
    case 0x40910000u:
    case 0x40920000u: q = 0x40; break;
    case 0x40930000u: q = 0x50; break;
    case 0x40940000u: q = 0x54; break;
    case 0x40950000u: q = 0x58; break;
    case 0x80000000u: hr = 0x80004005u; break;
    case 0x80030000u: hr = 0x8007000Eu; break;
    case 0x800A0000u: hr = 0x8001011Fu; break;
    case 0x80120000u:
    case 0x80140000u:
    case 0x80150000u:
    case 0x80160000u:
    case 0x801A0000u:
    case 0x801D0000u: hr = code; break;
    case 0x801F0000u:
    case 0x803A0000u:
    case 0x803B0000u: hr = 0xC0040006u; break;
    case 0x80310000u: q = 0x18; break;
    case 0x80330000u: hr = 0xC0040008u; break;
    case 0x80340000u: hr = 0xC0040007u; break;
    case 0x803C0000u: hr = 0xC004000Bu; break;
    case 0x803D0000u: hr = 0xC0040406u; break;
    case 0x80400000u: hr = 0x80004001u; break;
    case 0x804A0000u: hr = 0xC0040403u; break;
    case 0x80740000u: hr = 0xC0040004u; break;
    case 0x80890000u: q = 0x04; break;
    case 0x808A0000u: q = 0x08; break;
    case 0x808B0000u: q = 0x0C; break;
    case 0x808C0000u: q = 0x10; break;
    case 0x808D0000u: q = 0x1C; break;
    case 0x809B0000u: hr = 0xC0240000u; break;
    case 0x809D0000u: hr = 0xC0440000u; break;
    case 0x809F0000u: hr = 0xC004100Bu; break;
    case 0x80A00000u: hr = 0xC004100Du; break;
    case 0x80AB0000u: hr = 0x80070057u; break;
    case 0x80D50000u: hr = 0xC0041004u; break;
    case 0x80D70000u: hr = 0xC0140000u; break;
    default:
        if (code & 0x80000000u) {
            hr = 0x80004005u;
            q = 0x00;
        } else if ((code & 0xC0000000u) == 0x40000000u) {
            hr = asQuality ? 0 : 1;
            q = asQuality ? 0x40 : 0xC0;
        }
        break;
    case 0x40000000u:
        hr = asQuality ? 0 : 1;
        q = asQuality ? 0x40 : 0xC0;
        break;
    }
    if (result)
        *result = static_cast<HRESULT>(hr);
    if (quality)
        *quality = q;
}
