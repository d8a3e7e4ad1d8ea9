// Why a binary ExtensionObject body does not decode, in the words the value views show
// next to its bytes. Header-only: the views live in plug-ins and in the core alike.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <uabase/uabinarydecoder.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastructuredefinition.h>

namespace QvelRawBody {

inline QString tr(const char* text) { return QCoreApplication::translate("QvelRawBody", text); }

// The body as the views show it: "0x" and two lower-case hexadecimal digits per byte.
inline QString hexText(const OpcUa_ByteString& body)
{
    if (body.Length <= 0 || !body.Data)
        return tr("0x");
    return tr("0x") + QString::fromLatin1(
                          QByteArray::fromRawData(reinterpret_cast<const char*>(body.Data), body.Length).toHex());
}

// Empty when the body decodes as a value of the definition to its last byte. A
// complete value with bytes after it counts as undecodable: written back, those bytes
// would be lost without a word.
inline QString failure(const OpcUa_ByteString& body, const UaStructureDefinition& definition)
{
    // The type's definition lost its fields to one of them: no body decodes with it.
    if (definition.undecodedValueRank() != -1)
        return tr("The field %1 of %2 has value rank %3, which is not decoded")
            .arg(QString::fromUtf8(definition.undecodedFieldName().toUtf8()),
                 QString::fromUtf8(definition.name().toUtf8()))
            .arg(definition.undecodedValueRank());
    UaBinaryDecoder decoder;
    UaStatus status = decoder.open(body);
    if (status.isGood()) {
        if (definition.isUnion()) {
            UaGenericUnionValue value(definition);
            status = value.decode(&decoder);
        } else {
            UaGenericStructureValue value(definition);
            status = value.decode(&decoder);
        }
    }
    if (status.isGood()) {
        OpcUa_UInt32 position = 0;
        const OpcUa_UInt32 length = body.Length > 0 ? OpcUa_UInt32(body.Length) : 0;
        if (OpcUa_IsBad(decoder.getPosition(position)) || position >= length)
            return QString();
        return tr("%1 bytes follow the end of the structure").arg(length - position);
    }
    switch (status.statusCode()) {
    case OpcUa_BadDecodingError: return tr("The body ends before the structure does or does not match it");
    case OpcUa_BadEncodingLimitsExceeded: return tr("A length or the nesting in the body exceeds the decoder's limits");
    default:
        return tr("The body does not decode [%1]")
            .arg(QString::fromUtf8(UaStatusCode(status.statusCode()).toString().toUtf8()));
    }
}

// For a body whose encoding id no data type of the server claims.
inline QString unknownEncoding(const UaNodeId& encodingId)
{
    return tr("No data type is known for the encoding %1").arg(QString::fromUtf8(encodingId.toString().toUtf8()));
}

} // namespace QvelRawBody
