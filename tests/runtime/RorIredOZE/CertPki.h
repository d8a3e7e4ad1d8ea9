// CertPki.h: a test PKI made with OpenSSL once per test binary (root, intermediate, leaf,
// expired leaf, a certificate its issuer's CRL revokes nothing of), DER and PEM forms, and the
// openssl command as oracle.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <string>
#include <vector>

namespace certtest {

using Bytes = std::vector<unsigned char>;

struct CertSpec
{
    std::string subject;                 // "/CN=x/O=y"
    std::vector<std::pair<int, std::string>> extensions; // NID, openssl config value
    long notBeforeDays = -1;
    long notAfterDays = 365;
    long serial = 1;
    long long notAfterEpoch = 0; // seconds since 1970; 0: notAfterDays from now
};

// A certificate of the key, signed by the issuer (itself when null).
X509 *makeCert(const CertSpec &spec, EVP_PKEY *key, X509 *issuer, EVP_PKEY *issuerKey);
EVP_PKEY *rsaKey(int bits = 2048);

struct Pki
{
    EVP_PKEY *rootKey, *interKey, *leafKey, *otherKey;
    X509 *root;     // self-signed CA
    X509 *inter;    // CA signed by root
    X509 *leaf;     // signed by inter: the alternative names, key usages and host names of the tests
    X509 *expired;  // signed by inter, ended yesterday
    X509 *stranger; // self-signed, never trusted
    X509_CRL *rootCrl;
};

// Made on first use, kept for the process.
const Pki &pki();

Bytes der(X509 *c);
Bytes der(X509_CRL *c);
std::string pem(X509 *c);
Bytes keyDer(EVP_PKEY *k);
// A PKCS#12 container of key and certificate (either may be null; they need not match).
Bytes p12(EVP_PKEY *key, X509 *cert, const char *pass);

// Runs a shell command; answers its standard output (exit status into *pStatus).
std::string run(const std::string &command, int *pStatus = nullptr);
void writeFile(const std::string &path, const Bytes &data);
void writeFile(const std::string &path, const std::string &text);
Bytes readFile(const std::string &path);

} // namespace certtest
