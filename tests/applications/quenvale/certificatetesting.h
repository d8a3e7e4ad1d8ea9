// An application certificate pair in the current profile, so start-ups that are
// not about the certificate go past its check without a question.
#pragma once

#include <QDir>
#include <QFile>
#include <clientsdk/uaclock.h>
#include <uabase/uabytestring.h>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirecords.h>

#include "qvelnewcertificatedlg.h"
#include "quenvalemain.h"

namespace qvtest {

// Writes an unprotected pair of the standard form unless one is there; the key is
// made once per process.
inline bool seedApplicationCertificate()
{
    preparePkiFolders();
    const QString own = applicationDataPath() + QStringLiteral("/tarrowind/quenvale/PKI/own");
    const QString certificateFile = own + QStringLiteral("/certs/quenvale.der");
    const QString keyFile = own + QStringLiteral("/private/quenvale_key.pem");
    if (QFile::exists(certificateFile) && QFile::exists(keyFile))
        return true;
    static const UaPkiRsaKeyPair key(2048);
    static const UaPkiCertificate certificate = [] {
        const QByteArray host = qvelLocalHostName().toUtf8();
        UaPkiNameParts subject;
        subject.commonName = UaString(QByteArray("Quenvale@" + host).constData());
        UaPkiExtensionData info;
        info.uri = UaString(QByteArray("urn:" + host + ":Tarrowind:Quenvale").constData());
        info.validTime = 157680000;
        return UaPkiCertificate(info, subject, key);
    }();
    return certificate.toDERFile(certificateFile.toUtf8().constData()) == 0 &&
           key.toPEMFile(keyFile.toUtf8().constData(), nullptr) == 0;
}

// A clock standing still, so validity borders are exact.
class FixedClock : public UaClientSdk::UaClock
{
public:
    explicit FixedClock(const UaDateTime& at)
        : m_now(at)
    {
    }
    UaDateTime now() override { return m_now; }
    void sleep(OpcUa_UInt32) override {}

private:
    UaDateTime m_now;
};

// The whole file; empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline UaByteString bytesOf(const QByteArray& data)
{
    return UaByteString(data.size(), reinterpret_cast<const OpcUa_Byte*>(data.constData()));
}

} // namespace qvtest
