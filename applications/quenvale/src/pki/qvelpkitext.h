#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <uabase/uabytebuffer.h>
#include <uabase/uadatetime.h>
#include <uabase/uastring.h>
#include <uapkicpp/uapkirecords.h>

// Small conversions the certificate lists and the certificate manager share.
namespace qvelpki {

inline QString fromUa(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

inline QByteArray toBytes(const UaByteBuffer& buffer)
{
    return buffer.size() > 0 ? QByteArray(buffer.data(), buffer.size()) : QByteArray();
}

// Upper-case SHA-1 of the DER form without separators, as the store names certificates.
inline QString thumbprint(const QByteArray& der)
{
    return QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha1).toHex().toUpper());
}

// Ticks since 1601 as local time, in whole milliseconds.
inline QDateTime localTime(const UaDateTime& time)
{
    return QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC).addMSecs(time.toInt64() / 10000).toLocalTime();
}

// The issuer columns of the lists: organization, unit, locality, state, country.
inline QString namePart(const UaPkiNameParts& name, int part)
{
    const UaString* const parts[] = {&name.organization, &name.organizationUnit, &name.locality, &name.state,
                                     &name.country};
    return part >= 0 && part < 5 ? fromUa(*parts[part]) : QString();
}

} // namespace qvelpki
