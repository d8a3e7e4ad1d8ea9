#include "uapki_p.h"

#include <uapkicpp/uapkirevocationlist.h>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <cstring>
#include <string>

UaPkiRevocationList::UaPkiRevocationList() : m_crl(nullptr) {}

UaPkiRevocationList::UaPkiRevocationList(int nextUpdateSeconds, const UaPkiNameParts& issuer, int crlNumber)
    : m_crl(nullptr)
{
    X509_CRL* crl = X509_CRL_new();
    if (!crl) {
        m_errors.addOpenSslErrors();
        return;
    }
    bool ok = X509_CRL_set_version(crl, 1) == 1;
    time_t now = time(nullptr);
    ASN1_TIME* last = X509_time_adj_ex(nullptr, 0, 0, &now);
    ASN1_TIME* next = X509_time_adj_ex(nullptr, 0, nextUpdateSeconds, &now);
    ok = ok && last && next && X509_CRL_set1_lastUpdate(crl, last) == 1 && X509_CRL_set1_nextUpdate(crl, next) == 1;
    ASN1_TIME_free(last);
    ASN1_TIME_free(next);
    X509_NAME* name = uapki::buildName(issuer, m_errors);
    ok = ok && name && X509_CRL_set_issuer_name(crl, name) == 1;
    X509_NAME_free(name);
    ASN1_INTEGER* number = ASN1_INTEGER_new();
    ok = ok && number && ASN1_INTEGER_set(number, crlNumber) == 1 &&
         X509_CRL_add1_ext_i2d(crl, NID_crl_number, number, 0, 0) == 1;
    ASN1_INTEGER_free(number);
    if (!ok) {
        m_errors.addOpenSslErrors();
        X509_CRL_free(crl);
        return;
    }
    m_crl = crl;
}

UaPkiRevocationList::UaPkiRevocationList(const UaPkiRevocationList& other) : m_crl(other.m_crl)
{
    if (m_crl)
        X509_CRL_up_ref(m_crl);
}

UaPkiRevocationList::~UaPkiRevocationList()
{
    X509_CRL_free(m_crl);
}

UaPkiRevocationList& UaPkiRevocationList::operator=(const UaPkiRevocationList& other)
{
    if (this == &other)
        return *this;
    uapki::share(m_crl, other.m_crl, X509_CRL_up_ref, X509_CRL_free);
    return *this;
}

bool UaPkiRevocationList::operator==(const UaPkiRevocationList& other) const
{
    // The whole list, not only its issuer name.
    return m_crl && other.m_crl && X509_CRL_match(m_crl, other.m_crl) == 0;
}

void UaPkiRevocationList::addRevoked(const UaPkiCertificate& certificate, const UaDateTime& revocationDate)
{
    if (!m_crl || certificate.isNull())
        return;
    X509_REVOKED* entry = X509_REVOKED_new();
    ASN1_TIME* date = ASN1_TIME_set(nullptr, revocationDate.toTime_t());
    bool ok = entry && date && X509_REVOKED_set_serialNumber(entry, X509_get_serialNumber(certificate.opensslCertificate())) == 1 &&
              X509_REVOKED_set_revocationDate(entry, date) == 1 && X509_CRL_add0_revoked(m_crl, entry) == 1;
    ASN1_TIME_free(date);
    if (!ok) {
        m_errors.addOpenSslErrors();
        X509_REVOKED_free(entry);
        return;
    }
    X509_CRL_sort(m_crl);
}

bool UaPkiRevocationList::sign(const UaPkiPrivateKey& key)
{
    if (!m_crl || !key.opensslKey())
        return false;
    if (X509_CRL_sign(m_crl, key.opensslKey(), EVP_sha256()) <= 0) {
        m_errors.addOpenSslErrors();
        return false;
    }
    return true;
}

bool UaPkiRevocationList::verify(const UaPkiPrivateKey& key) const
{
    if (!m_crl || !key.opensslKey() || EVP_PKEY_base_id(key.opensslKey()) == EVP_PKEY_NONE)
        return false;
    bool ok = X509_CRL_verify(m_crl, key.opensslKey()) == 1;
    ERR_clear_error();
    return ok;
}

UaDateTime UaPkiRevocationList::lastUpdate() const
{
    UaDateTime fallback = UaDateTime::fromTime_t(static_cast<time_t>(4294967295LL));
    if (!m_crl) {
        m_errors.addError("The CRL is NULL");
        return fallback;
    }
    return UaPkiCertificate::asn1TimeToDateTime(X509_CRL_get0_lastUpdate(m_crl), fallback);
}

UaDateTime UaPkiRevocationList::nextUpdate() const
{
    if (!m_crl) {
        m_errors.addError("The CRL is NULL");
        return UaDateTime();
    }
    return UaPkiCertificate::asn1TimeToDateTime(X509_CRL_get0_nextUpdate(m_crl), UaDateTime());
}

bool UaPkiRevocationList::isTimeValid() const
{
    OpcUa_Int64 now = UaDateTime::now().toInt64();
    UaDateTime next = nextUpdate();
    return lastUpdate().toInt64() <= now && (next.isNull() || now <= next.toInt64());
}

UaPkiNameParts UaPkiRevocationList::issuer() const
{
    return m_crl ? uapki::readName(X509_CRL_get_issuer(m_crl)) : UaPkiNameParts();
}

int UaPkiRevocationList::crlNumber() const
{
    if (!m_crl)
        return -1;
    ASN1_INTEGER* number = static_cast<ASN1_INTEGER*>(X509_CRL_get_ext_d2i(m_crl, NID_crl_number, nullptr, nullptr));
    if (!number) {
        m_errors.addOpenSslErrors();
        return -1;
    }
    long value = ASN1_INTEGER_get(number);
    ASN1_INTEGER_free(number);
    ERR_clear_error();
    return (value >= INT32_MIN && value <= INT32_MAX) ? static_cast<int>(value) : -1;
}

UaByteBuffer UaPkiRevocationList::toDER() const
{
    if (!m_crl)
        return UaByteBuffer();
    int length = i2d_X509_CRL(m_crl, nullptr);
    if (length <= 0) {
        m_errors.addOpenSslErrors();
        return UaByteBuffer();
    }
    UaByteBuffer der;
    der.resize(length);
    unsigned char* p = reinterpret_cast<unsigned char*>(der.data());
    i2d_X509_CRL(m_crl, &p);
    return der;
}

int UaPkiRevocationList::toDERFile(const UaString& fileName) const
{
    if (!m_crl)
        return 0;
    const UaByteBuffer der = toDER();
    return der.size() > 0 && uapki::writeFile(fileName, der, UaAtomicFile::Readable, m_errors) ? 1 : 0;
}

int UaPkiRevocationList::toDERFile(const char* fileName) const
{
    return toDERFile(UaString::fromLocal8Bit(fileName));
}

int UaPkiRevocationList::toPEMFile(const UaString& fileName) const
{
    if (!m_crl)
        return 0;
    const UaByteBuffer pem = uapki::written([this](BIO* bio) { return PEM_write_bio_X509_CRL(bio, m_crl) == 1; },
                                            m_errors);
    return pem.size() > 0 && uapki::writeFile(fileName, pem, UaAtomicFile::Readable, m_errors) ? 1 : 0;
}

int UaPkiRevocationList::toPEMFile(const char* fileName) const
{
    return toPEMFile(UaString::fromLocal8Bit(fileName));
}

UaByteBuffer UaPkiRevocationList::thumbPrint() const
{
    if (!m_crl) {
        m_errors.addError("The CRL is NULL");
        return UaByteBuffer();
    }
    return UaPkiCertificate::computeThumbPrint(toDER());
}

UaString UaPkiRevocationList::fileName(const UaString& folder) const
{
    std::string path = folder.toUtf8();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty() || path.back() != '/')
        path += '/';
    std::string name = issuer().commonName.toUtf8();
    for (char& c : name)
        if (strchr("\\/:*?\"<>|", c) && c != '\0')
            c = '_';
    return UaString("%1 [%2].crl").arg(UaString((path + name).c_str())).arg(thumbPrint().toHex(false));
}

UaPkiRevocationList UaPkiRevocationList::fromDER(const UaByteBuffer& der)
{
    UaPkiRevocationList result;
    result.m_crl = uapki::parseDer(der, d2i_X509_CRL, result.m_errors);
    return result;
}

UaPkiRevocationList UaPkiRevocationList::fromDERFile(const UaString& fileName)
{
    UaPkiRevocationList result;
    result.m_crl = uapki::parseFile(fileName, result.m_errors, [](BIO* bio) { return d2i_X509_CRL_bio(bio, nullptr); });
    return result;
}

UaPkiRevocationList UaPkiRevocationList::fromDERFile(const char* fileName)
{
    return fromDERFile(UaString::fromLocal8Bit(fileName));
}

UaPkiRevocationList UaPkiRevocationList::fromPEMFile(const UaString& fileName)
{
    UaPkiRevocationList result;
    result.m_crl = uapki::parseFile(fileName, result.m_errors,
                                    [](BIO* bio) { return PEM_read_bio_X509_CRL(bio, nullptr, nullptr, nullptr); });
    return result;
}

UaPkiRevocationList UaPkiRevocationList::fromPEMFile(const char* fileName)
{
    return fromPEMFile(UaString::fromLocal8Bit(fileName));
}

UaPkiRevocationList UaPkiRevocationList::fromFile(const UaString& fileName)
{
    UaPkiRevocationList pem = fromPEMFile(fileName);
    if (!pem.isNull())
        return pem;
    UaPkiRevocationList der = fromDERFile(fileName);
    if (!der.isNull())
        return der;
    for (const UaString& text : der.getErrors())
        pem.m_errors.addError(text);
    return pem;
}

UaPkiRevocationList UaPkiRevocationList::fromFile(const char* fileName)
{
    return fromFile(UaString::fromLocal8Bit(fileName));
}
