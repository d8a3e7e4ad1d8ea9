#include "CertPki.h"

#include <openssl/bn.h>
#include <openssl/pkcs12.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace certtest {

EVP_PKEY *rsaKey(int bits)
{
    return EVP_RSA_gen((unsigned)bits);
}

X509 *makeCert(const CertSpec &spec, EVP_PKEY *key, X509 *issuer, EVP_PKEY *issuerKey)
{
    X509 *c = X509_new();
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), spec.serial);
    X509_NAME *name = X509_NAME_new();
    std::string s = spec.subject;
    size_t pos = 1;
    while (pos < s.size()) {
        size_t eq = s.find('=', pos);
        size_t end = s.find('/', eq);
        if (end == std::string::npos)
            end = s.size();
        X509_NAME_add_entry_by_txt(name, s.substr(pos, eq - pos).c_str(), MBSTRING_UTF8,
                                   (const unsigned char *)s.substr(eq + 1, end - eq - 1).c_str(), -1, -1, 0);
        pos = end + 1;
    }
    X509_set_subject_name(c, name);
    X509_set_issuer_name(c, issuer != nullptr ? X509_get_subject_name(issuer) : name);
    X509_NAME_free(name);
    X509_gmtime_adj(X509_getm_notBefore(c), spec.notBeforeDays * 86400L);
    if (spec.notAfterEpoch != 0)
        ASN1_TIME_set(X509_getm_notAfter(c), (time_t)spec.notAfterEpoch);
    else
        X509_gmtime_adj(X509_getm_notAfter(c), spec.notAfterDays * 86400L);
    X509_set_pubkey(c, key);
    X509V3_CTX ctx;
    X509V3_set_ctx(&ctx, issuer != nullptr ? issuer : c, c, nullptr, nullptr, 0);
    for (const auto &e : spec.extensions) {
        X509_EXTENSION *ext = X509V3_EXT_nconf_nid(nullptr, &ctx, e.first, e.second.c_str());
        if (ext != nullptr) {
            X509_add_ext(c, ext, -1);
            X509_EXTENSION_free(ext);
        }
    }
    X509_sign(c, issuerKey != nullptr ? issuerKey : key, EVP_sha256());
    return c;
}

const Pki &pki()
{
    static Pki p = [] {
        Pki k;
        k.rootKey = rsaKey();
        k.interKey = rsaKey();
        k.leafKey = rsaKey();
        k.otherKey = rsaKey();
        CertSpec root{"/CN=Test Root/O=Test", {{NID_basic_constraints, "critical,CA:TRUE"},
                                                {NID_key_usage, "critical,keyCertSign,cRLSign"},
                                                {NID_subject_key_identifier, "hash"}}, -10, 3650, 1};
        k.root = makeCert(root, k.rootKey, nullptr, nullptr);
        CertSpec inter{"/CN=Test Intermediate/O=Test", {{NID_basic_constraints, "critical,CA:TRUE"},
                                                        {NID_key_usage, "critical,keyCertSign,cRLSign"}}, -10, 3650, 2};
        k.inter = makeCert(inter, k.interKey, k.root, k.rootKey);
        CertSpec leaf{"/CN=host.test/O=Test/OU=Devices",
                      {{NID_subject_alt_name,
                        "DNS:*.example.com,DNS:host.test,email:dev@example.com,IP:10.1.2.3,IP:2001:db8::1,URI:urn:test:"
                        "device,RID:1.2.3.4"},
                       {NID_key_usage, "critical,digitalSignature,keyEncipherment"},
                       {NID_ext_key_usage, "serverAuth,clientAuth"}},
                      -1, 365, 3};
        k.leaf = makeCert(leaf, k.leafKey, k.inter, k.interKey);
        CertSpec expired{"/CN=old.test/O=Test", {}, -30, -1, 4};
        k.expired = makeCert(expired, k.leafKey, k.inter, k.interKey);
        CertSpec stranger{"/CN=Stranger", {}, -1, 365, 5};
        k.stranger = makeCert(stranger, k.otherKey, nullptr, nullptr);
        k.rootCrl = X509_CRL_new();
        X509_CRL_set_version(k.rootCrl, 1);
        X509_CRL_set_issuer_name(k.rootCrl, X509_get_subject_name(k.root));
        ASN1_TIME *now = X509_gmtime_adj(nullptr, -3600);
        ASN1_TIME *next = X509_gmtime_adj(nullptr, 86400 * 30);
        X509_CRL_set1_lastUpdate(k.rootCrl, now);
        X509_CRL_set1_nextUpdate(k.rootCrl, next);
        ASN1_TIME_free(now);
        ASN1_TIME_free(next);
        X509_CRL_sign(k.rootCrl, k.rootKey, EVP_sha256());
        return k;
    }();
    return p;
}

Bytes der(X509 *c)
{
    unsigned char *p = nullptr;
    int n = i2d_X509(c, &p);
    Bytes b(p, p + (n > 0 ? n : 0));
    OPENSSL_free(p);
    return b;
}

Bytes der(X509_CRL *c)
{
    unsigned char *p = nullptr;
    int n = i2d_X509_CRL(c, &p);
    Bytes b(p, p + (n > 0 ? n : 0));
    OPENSSL_free(p);
    return b;
}

Bytes keyDer(EVP_PKEY *k)
{
    unsigned char *p = nullptr;
    int n = i2d_PrivateKey(k, &p);
    Bytes b(p, p + (n > 0 ? n : 0));
    OPENSSL_free(p);
    return b;
}

Bytes p12(EVP_PKEY *key, X509 *cert, const char *pass)
{
    STACK_OF(PKCS12_SAFEBAG) *bags = nullptr;
    if (cert != nullptr)
        PKCS12_add_cert(&bags, cert);
    if (key != nullptr)
        PKCS12_add_key(&bags, key, 0, PKCS12_DEFAULT_ITER, NID_aes_256_cbc, pass);
    STACK_OF(PKCS7) *safes = nullptr;
    PKCS12_add_safe(&safes, bags, -1, 0, pass);
    PKCS12 *p = PKCS12_add_safes(safes, 0);
    PKCS12_set_mac(p, pass, -1, nullptr, 0, PKCS12_DEFAULT_ITER, EVP_sha256());
    unsigned char *out = nullptr;
    int n = i2d_PKCS12(p, &out);
    Bytes b(out, out + (n > 0 ? n : 0));
    OPENSSL_free(out);
    PKCS12_free(p);
    sk_PKCS7_pop_free(safes, PKCS7_free);
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
    return b;
}

std::string pem(X509 *c)
{
    BIO *b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, c);
    char *data = nullptr;
    long n = BIO_get_mem_data(b, &data);
    std::string s(data, (size_t)n);
    BIO_free(b);
    return s;
}

std::string run(const std::string &command, int *pStatus)
{
    std::string out;
    FILE *f = popen(command.c_str(), "r");
    if (f == nullptr)
        return out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    int st = pclose(f);
    if (pStatus != nullptr)
        *pStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

void writeFile(const std::string &path, const Bytes &data)
{
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char *>(data.data()), (std::streamsize)data.size());
}

void writeFile(const std::string &path, const std::string &text)
{
    writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

} // namespace certtest
