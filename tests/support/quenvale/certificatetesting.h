// An application certificate pair in the current profile, so start-ups that are
// not about the certificate go past its check without a question.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasessionsecurityinfo.h>
#include <gtest/gtest.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uabytestring.h>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirecords.h>

#include "qvelnewcertificatedialog.h"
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

// The first-run update question answered with "no checks" in the program's settings
// file, so start-ups that are not about it go on without that dialog.
inline void answerUpdateQuestion()
{
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QCoreApplication::setOrganizationName(QStringLiteral("tarrowind/quenvale/"));
    QCoreApplication::setApplicationName(QStringLiteral("quenvale"));
    QSettings().setValue(QStringLiteral("Configuration/AutomaticUpdate.CheckForUpdates"), false);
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

// The application URI a DER certificate names (empty when none).
inline QString ownUriOf(const QByteArray& der)
{
    const UaPkiCertificate certificate = UaPkiCertificate::fromDER(bytesOf(der));
    const UaString uri = certificate.isNull() ? UaString() : certificate.info().uri;
    return QString::fromUtf8(uri.toUtf8() ? uri.toUtf8() : "");
}

// A client store of empty trust and issuer folders in a temporary folder, with a
// session security information whose provider reads them.
class PkiFoldersTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        for (const char* folder : {"trusted/certs", "trusted/crl", "issuers/certs", "issuers/crl"})
            ASSERT_TRUE(QDir(m_pki.path()).mkpath(QLatin1String(folder)));
        initialize(true);
    }
    void initialize(bool withTrustFolder)
    {
        const auto at = [this](const char* folder) {
            return UaString(m_pki.filePath(QLatin1String(folder)).toUtf8().constData());
        };
        ASSERT_TRUE(m_security
                        .initializePkiProviderOpenSSL(at("trusted/crl"), withTrustFolder ? at("trusted/certs") : UaString(),
                                                      at("issuers/crl"), at("issuers/certs"))
                        .isGood());
    }
    // Copies a file into one of the folders under its own name.
    void copyInto(const QString& file, const char* folder)
    {
        const QString target = m_pki.filePath(QLatin1String(folder)) + QLatin1Char('/') + QFileInfo(file).fileName();
        ASSERT_TRUE(QFile::copy(file, target)) << file.toStdString();
    }

    QTemporaryDir m_pki;
    UaClientSdk::SessionSecurityInfo m_security;
};

} // namespace qvtest
