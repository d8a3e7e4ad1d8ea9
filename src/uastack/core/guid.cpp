/*
 * Creates random GUIDs, converts them to and from text, and tests them for null and equality.
 * Data1 to Data3 are handled as numbers and Data4 as a run of bytes, in both text directions.
 * Parsing accepts what OpcUa_Guid_ToString writes, and the same text without braces or with
 * lower-case digits. Equality is left to OpcUa_Guid_Compare.
 */
#include <uastack/opcua_guid.h>

#include <uastack/opcua_string.h>

#include <openssl/rand.h>

#include <cstdio>
#include <cstring>

namespace {

// Gives -1 for any other character, the terminating NUL included, so hexDigits stops at the end of
// a text.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads `count` hex digits into *value.
bool hexDigits(const char*& p, int count, unsigned long long* value)
{
    unsigned long long result = 0;
    for (int i = 0; i < count; ++i) {
        const int v = hexValue(p[i]);
        if (v < 0) {
            return false;
        }
        result = (result << 4) | static_cast<unsigned>(v);
    }
    // The position and *value move only after all digits are read.
    p += count;
    *value = result;
    return true;
}

} // namespace

extern "C" {

const OpcUa_Guid OpcUa_Guid_Null = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Returns pGuid, or NULL for a null argument or when the random generator fails; *pGuid is then
// left as it was.
OpcUa_Guid* OpcUa_Guid_Create(OpcUa_Guid* pGuid)
{
    if (pGuid == nullptr) {
        return nullptr;
    }
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) {
        return nullptr;
    }
    OpcUa_Guid guid;
    // The bytes are random, so the host's byte order does not matter here.
    std::memcpy(&guid.Data1, bytes, 4);
    std::memcpy(&guid.Data2, bytes + 4, 2);
    std::memcpy(&guid.Data3, bytes + 6, 2);
    std::memcpy(guid.Data4, bytes + 8, 8);
    // Version 4 (random) and the variant of the standard's GUIDs (10xx).
    guid.Data3 = static_cast<OpcUa_UInt16>((guid.Data3 & 0x0FFFU) | 0x4000U);
    // Keeps the low six bits and sets the top two to 10: 0xFF becomes 0xBF.
    guid.Data4[0] = static_cast<OpcUa_Byte>((guid.Data4[0] & 0x3FU) | 0x80U);
    *pGuid = guid;
    return pGuid;
}

OpcUa_StatusCode OpcUa_Guid_ToString(const OpcUa_Guid* pGuid, OpcUa_String** ppText)
{
    if (ppText == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    *ppText = nullptr;
    if (pGuid == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    // 32 digits, four hyphens and two braces make 38 characters, plus the NUL.
    char text[OPCUA_GUID_STRING_LENGTH + 1];
    std::snprintf(text, sizeof(text), "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  static_cast<unsigned>(pGuid->Data1), static_cast<unsigned>(pGuid->Data2),
                  static_cast<unsigned>(pGuid->Data3), pGuid->Data4[0], pGuid->Data4[1], pGuid->Data4[2],
                  pGuid->Data4[3], pGuid->Data4[4], pGuid->Data4[5], pGuid->Data4[6], pGuid->Data4[7]);
    *ppText = OpcUa_String_CreateNewString(text, OPCUA_GUID_STRING_LENGTH, 0, OpcUa_True, OpcUa_True);
    return *ppText == nullptr ? OpcUa_BadOutOfMemory : OpcUa_Good;
}

OpcUa_StatusCode OpcUa_Guid_FromString(const OpcUa_CharA* pText, OpcUa_Guid* pGuid)
{
    if (pText == nullptr || pGuid == nullptr) {
        return OpcUa_BadInvalidArgument;
    }
    const std::size_t length = std::strlen(pText);
    // The length is compared first, so an empty text never reaches pText[length - 1].
    const bool braces = length == OPCUA_GUID_STRING_LENGTH && pText[0] == '{' && pText[length - 1] == '}';
    if (!braces && length != OPCUA_GUID_STRING_LENGTH - 2) {
        return OpcUa_BadSyntaxError;
    }
    const char* p = pText + (braces ? 1 : 0);
    unsigned long long data1, data2, data3, clock, node;
    // The parts take 8 + 4 + 4 + 4 + 12 digits and four hyphens, 36 characters in all. The length
    // check above has fixed that size, so nothing can be left over and no test for trailing text
    // is needed. Evaluation stops at the first mismatch.
    if (!hexDigits(p, 8, &data1) || *p++ != '-' || !hexDigits(p, 4, &data2) || *p++ != '-' ||
        !hexDigits(p, 4, &data3) || *p++ != '-' || !hexDigits(p, 4, &clock) || *p++ != '-' ||
        !hexDigits(p, 12, &node)) {
        return OpcUa_BadSyntaxError;
    }
    // *pGuid is written only after the whole text has parsed.
    pGuid->Data1 = static_cast<OpcUa_UInt32>(data1);
    pGuid->Data2 = static_cast<OpcUa_UInt16>(data2);
    pGuid->Data3 = static_cast<OpcUa_UInt16>(data3);
    pGuid->Data4[0] = static_cast<OpcUa_Byte>(clock >> 8);
    pGuid->Data4[1] = static_cast<OpcUa_Byte>(clock);
    for (int i = 0; i < 6; ++i) {
        // The first digits go to the lowest index: i = 0 shifts by 40 bits, i = 5 by none.
        pGuid->Data4[2 + i] = static_cast<OpcUa_Byte>(node >> (8 * (5 - i)));
    }
    return OpcUa_Good;
}

OpcUa_Boolean OpcUa_Guid_IsNull(const OpcUa_Guid* pGuid)
{
    return (pGuid == nullptr || std::memcmp(pGuid, &OpcUa_Guid_Null, sizeof(OpcUa_Guid)) == 0) ? OpcUa_True
                                                                                              : OpcUa_False;
}

// Two null pointers are equal, but a null pointer does not equal the all-zero GUID, although
// OpcUa_Guid_IsNull accepts both.
OpcUa_Boolean OpcUa_Guid_IsEqual(const OpcUa_Guid* pGuid1, const OpcUa_Guid* pGuid2)
{
    if (pGuid1 == nullptr || pGuid2 == nullptr) {
        return pGuid1 == pGuid2 ? OpcUa_True : OpcUa_False;
    }
    return OpcUa_Guid_Compare(pGuid1, pGuid2) == 0 ? OpcUa_True : OpcUa_False;
}

} // extern "C"
