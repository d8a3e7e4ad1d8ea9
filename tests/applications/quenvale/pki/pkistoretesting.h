// Revocation lists of chosen dates, and a throw-away PKI store of the manager's layout.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <ctime>
#include <memory>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "qvelcertificatemanager.h"

namespace qvtest {

// What neither the openssl command nor the SDK writes: a list without next update.
// nextUpdate 0 and crlNumber < 0 leave them out. Returns the DER bytes, empty on failure.
inline QByteArray makeRevocationList(time_t lastUpdate, time_t nextUpdate, long crlNumber,
                                     const char* organization = "Tarrowind Test")
{
    // Generated on the first call and shared by all later lists, since making an RSA key is slow.
    // A failed generation leaves it null, which is caught below.
    static EVP_PKEY* key = EVP_RSA_gen(1024);
    // Each OpenSSL object is held with its own free function, so the early returns release
    // whatever was made so far.
    std::unique_ptr<X509_CRL, decltype(&X509_CRL_free)> crl(X509_CRL_new(), X509_CRL_free);
    std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> name(X509_NAME_new(), X509_NAME_free);
    std::unique_ptr<ASN1_TIME, decltype(&ASN1_TIME_free)> last(ASN1_TIME_set(nullptr, lastUpdate), ASN1_TIME_free);
    if (!key || !crl || !name || !last)
        return QByteArray();
    // The first -1 lets OpenSSL measure the text up to its terminating zero; the second appends
    // the entry at the end of the name.
    X509_NAME_add_entry_by_txt(name.get(), "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(organization), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name.get(), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("Test CRL Issuer"), -1, -1, 0);
    // The value 1 stands for version 2, which a list needs to carry extensions such as its number.
    // The setters copy the name and time, so the pointers above still own theirs.
    bool ok = X509_CRL_set_version(crl.get(), 1) == 1 && X509_CRL_set_issuer_name(crl.get(), name.get()) == 1 &&
              X509_CRL_set1_lastUpdate(crl.get(), last.get()) == 1;
    if (nextUpdate != 0) {
        std::unique_ptr<ASN1_TIME, decltype(&ASN1_TIME_free)> next(ASN1_TIME_set(nullptr, nextUpdate),
                                                                   ASN1_TIME_free);
        // Once a step has failed, ok keeps the later ones from running, and the function ends with
        // empty bytes.
        ok = ok && next && X509_CRL_set1_nextUpdate(crl.get(), next.get()) == 1;
    }
    if (crlNumber >= 0) {
        std::unique_ptr<ASN1_INTEGER, decltype(&ASN1_INTEGER_free)> number(ASN1_INTEGER_new(), ASN1_INTEGER_free);
        ok = ok && number && ASN1_INTEGER_set(number.get(), crlNumber) == 1 &&
             X509_CRL_add1_ext_i2d(crl.get(), NID_crl_number, number.get(), 0, 0) == 1;
    }
    // Signing must come last, because the signature covers the dates and extensions set above.
    ok = ok && X509_CRL_sign(crl.get(), key, EVP_sha256()) > 0;
    // The first encoding call gets no buffer and only returns the length; the second fills the
    // array.
    const int length = ok ? i2d_X509_CRL(crl.get(), nullptr) : 0;
    if (length <= 0)
        return QByteArray();
    QByteArray der(length, '\0');
    // i2d_X509_CRL moves the pointer it is given past the written bytes, so it gets a separate
    // variable.
    unsigned char* out = reinterpret_cast<unsigned char*>(der.data());
    i2d_X509_CRL(crl.get(), &out);
    return der;
}

// A file's bytes, or a marker no file holds when it cannot be read.
inline QByteArray contents(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The openssl command as oracle: its standard output, and its exit code when asked.
inline QString openssl(const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(QStringLiteral("openssl"), arguments);
    process.waitForFinished();
    // A crashed process is reported as -1, apart from the codes of a normal exit.
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Replaces any earlier content, and counts a short write as a failure.
inline bool writeBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The nine folders and files of the store in a temporary folder, all folders made.
struct TestStore
{
    TestStore()
    {
        const QString root = dir.path();
        locations.trustedCrlFolder = root + QStringLiteral("/trusted/crl");
        locations.trustedCertsFolder = root + QStringLiteral("/trusted/certs");
        locations.issuersCrlFolder = root + QStringLiteral("/issuers/crl");
        locations.issuersCertsFolder = root + QStringLiteral("/issuers/certs");
        locations.tlsIssuersCrlFolder = root + QStringLiteral("/tls_issuers/crl");
        locations.tlsIssuersCertsFolder = root + QStringLiteral("/tls_issuers/certs");
        locations.rejectedFolder = root + QStringLiteral("/rejected");
        // The two own files are only named. Just their folders are made below, so a new store has
        // neither a certificate nor a key.
        locations.ownCertificateFile = root + QStringLiteral("/own/certs/quenvale.der");
        locations.ownPrivateKeyFile = root + QStringLiteral("/own/private/quenvale_key.pem");
        for (const QString& folder :
             {locations.trustedCrlFolder, locations.trustedCertsFolder, locations.issuersCrlFolder,
              locations.issuersCertsFolder, locations.tlsIssuersCrlFolder, locations.tlsIssuersCertsFolder,
              locations.rejectedFolder, root + QStringLiteral("/own/certs"), root + QStringLiteral("/own/private")})
            QDir().mkpath(folder);
    }

    // Deletes the whole tree when the store goes out of scope, after which the paths in locations
    // lead nowhere. It also makes the store impossible to copy.
    QTemporaryDir dir;
    QvelCertificateStoreLocations locations;
};

} // namespace qvtest
