// An application certificate pair in the current profile, so start-ups that are
// not about the certificate go past its check without a question.
#pragma once

#include <QDir>
#include <QFile>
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

} // namespace qvtest
