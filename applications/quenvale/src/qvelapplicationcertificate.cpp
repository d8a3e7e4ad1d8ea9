/*
 * Finds, or makes on first use, the certificate and private key with which the application
 * identifies itself, and records whether they fit together. The first instance() call runs the
 * constructor, which sets the paths and then calls check(); that calls createDefaultPair() only
 * when both files are absent, and afterwards reads the files back from disk in either case. After
 * destroyInstance() the next instance() call repeats all of this.
 */
#include "qvelapplicationcertificate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <uapkicpp/uapkirecords.h>
#include <uapkicpp/uapkirsakeypair.h>

#include "quenvalemain.h"

namespace {
QvelApplicationCertificate* holder = nullptr;

QString tr(const char* text)
{
    return QCoreApplication::translate("QvelApplicationCertificate", text);
}

UaString toUa(const QString& text)
{
    return UaString(text.toUtf8().constData());
}
} // namespace

QvelApplicationCertificate* QvelApplicationCertificate::instance(QWidget*)
{
    if (!holder)
        holder = new QvelApplicationCertificate;
    return holder;
}

void QvelApplicationCertificate::destroyInstance()
{
    delete holder;
    holder = nullptr;
}

// The name and paths must be set before check(), because createDefaultPair() builds the subject
// and file names from them.
QvelApplicationCertificate::QvelApplicationCertificate()
{
    m_pkiFolder = QDir::toNativeSeparators(applicationDataPath() + QStringLiteral("/tarrowind/quenvale/PKI"));
    m_certificateFile = QDir::toNativeSeparators(m_pkiFolder + QStringLiteral("/own/certs/quenvale.der"));
    m_privateKeyFile = QDir::toNativeSeparators(m_pkiFolder + QStringLiteral("/own/private/quenvale_key.pem"));
    m_applicationName = tr("Quenvale");
    m_startupResult = check();
}

// Returns 0 for a matching pair, -1 without a certificate, -3 without a readable key and -5 when
// the two do not belong together. With only the certificate file present, the result is -3.
int QvelApplicationCertificate::check()
{
    const bool haveCertificate = QFile::exists(m_certificateFile);
    const bool haveKey = QFile::exists(m_privateKeyFile);
    // Half a pair is the user's to sort out: making a new one would throw the other half away.
    if (!haveCertificate && !haveKey && !createDefaultPair())
        return -1;
    m_certificate = UaPkiCertificate::fromDERFile(toUa(m_certificateFile));
    // The file may hold PEM text despite its .der name, so that form is tried second.
    if (m_certificate.isNull())
        m_certificate = UaPkiCertificate::fromPEMFile(toUa(m_certificateFile));
    if (m_certificate.isNull())
        return -1;
    const UaPkiRsaKeyPair key = UaPkiRsaKeyPair::fromPEMFile(toUa(m_privateKeyFile), nullptr);
    if (!key.privateKey().opensslKey())
        return -3;
    if (!UaPkiRsaKeyPair::checkKeyPair(m_certificate.publicKey(), key.privateKey()))
        return -5;
    return 0;
}

bool QvelApplicationCertificate::createDefaultPair()
{
    const QString host = QSysInfo::machineHostName();
    UaPkiRsaKeyPair key(2048);
    UaPkiNameParts subject;
    // On a host named pc1, with untranslated names, this gives "Quenvale@pc1" and the URI
    // "urn:pc1:Tarrowind:Quenvale".
    subject.commonName = toUa(QStringLiteral("%1@%2").arg(m_applicationName, host));
    UaPkiExtensionData info;
    info.uri = toUa(QStringLiteral("urn:%1:%2:%3").arg(host, tr("Tarrowind"), m_applicationName));
    info.dnsNames.create(1);
    OpcUa_String_AttachCopy(&info.dnsNames[0], host.toUtf8().constData());
    // 5 x 365 x 86400; leap days are not counted.
    info.validTime = 157680000; // five years, in seconds
    const UaPkiCertificate certificate(info, subject, key, false, UaPkiCertificate::SignatureAlgorithm_Sha256);
    if (certificate.isNull())
        return false;
    // The key is written only if the certificate was.
    return certificate.toDERFile(toUa(m_certificateFile)) == 0 && key.toPEMFile(toUa(m_privateKeyFile), nullptr) == 0;
}
