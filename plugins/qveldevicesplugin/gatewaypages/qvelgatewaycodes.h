#pragma once

#include <QString>

#include <QByteArray>

#include <uabase/uaarrays.h>
#include <uabase/uabytestring.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>
#include <uastack/opcua.h>

// The gateway's codes of security policy, message security mode and user token
// type, as its methods take them and its properties hold them.
namespace QvelGatewayCodes {

inline const char* const* policies()
{
    static const char* const uris[] = {
        "http://opcfoundation.org/UA/SecurityPolicy#None",
        "http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15",
        "http://opcfoundation.org/UA/SecurityPolicy#Basic256",
        "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
        "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep",
        "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss",
    };
    return uris;
}
const int PolicyCount = 6;

// -1 for a URI outside the table.
inline int policyCode(const QString& uri)
{
    for (int i = 0; i < PolicyCount; ++i) {
        if (uri == QLatin1String(policies()[i]))
            return i;
    }
    return -1;
}

// Empty for a code outside the table.
inline QString policyUri(quint32 code)
{
    return code < quint32(PolicyCount) ? QLatin1String(policies()[code]) : QString();
}

inline int modeCode(OpcUa_MessageSecurityMode mode)
{
    switch (mode) {
    case OpcUa_MessageSecurityMode_None: return 0;
    case OpcUa_MessageSecurityMode_Sign: return 1;
    case OpcUa_MessageSecurityMode_SignAndEncrypt: return 2;
    default: return -1;
    }
}

// Invalid for a code outside the table.
inline OpcUa_MessageSecurityMode modeOf(quint32 code)
{
    return code <= 2 ? OpcUa_MessageSecurityMode(code + 1) : OpcUa_MessageSecurityMode_Invalid;
}

// Anonymous 0, user name 1; -1 for any other identity.
inline int tokenCode(OpcUa_UserTokenType type)
{
    return type == OpcUa_UserTokenType_Anonymous ? 0 : type == OpcUa_UserTokenType_UserName ? 1 : -1;
}

} // namespace QvelGatewayCodes

// Writers of method arguments; the array is created with its length first.
namespace QvelGatewayArguments {

inline void setString(UaVariantArray& arguments, OpcUa_UInt32 index, const QString& value)
{
    UaVariant v;
    v.setString(UaString(value.toUtf8().constData()));
    v.copyTo(&arguments[index]);
}

// A code outside the gateway's table (negative) stays a null variant.
// A negative code leaves the argument empty; a code the gateway gave (an unsigned
// 32-bit value) goes back with the bits it came with.
inline void setCode(UaVariantArray& arguments, OpcUa_UInt32 index, qint64 code)
{
    if (code < 0)
        return;
    UaVariant v;
    v.setInt32(OpcUa_Int32(quint32(code)));
    v.copyTo(&arguments[index]);
}

inline void setUInt32(UaVariantArray& arguments, OpcUa_UInt32 index, quint32 value)
{
    UaVariant v;
    v.setUInt32(value);
    v.copyTo(&arguments[index]);
}

inline void setBool(UaVariantArray& arguments, OpcUa_UInt32 index, bool value)
{
    UaVariant v;
    v.setBool(value ? OpcUa_True : OpcUa_False);
    v.copyTo(&arguments[index]);
}

inline void setByteString(UaVariantArray& arguments, OpcUa_UInt32 index, const UaByteString& value)
{
    UaByteString copy(value);
    UaVariant v;
    v.setByteString(copy, false);
    v.copyTo(&arguments[index]);
}

} // namespace QvelGatewayArguments
