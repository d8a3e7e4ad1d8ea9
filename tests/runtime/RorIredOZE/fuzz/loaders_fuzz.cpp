// Untrusted bytes through the runtime's certificate and key loaders. The first byte's low nibble
// picks the loader: 0 a DER certificate, 1 a PEM certificate, 2 a public key, 3 a private key
// (PEM unless bit 0x10 is set), 4 a private key file loaded by its identifier. A loaded object
// answers its content and is released again.
#include "FuzzRuntime.h"

#include "RorIredOZECert.h"

#include <cstdint>
#include <cstring>

namespace {

void certificate(std::vector<RTS_UI8> &bytes, RTS_I16 encoding)
{
    RtsByteString in{static_cast<RTS_UI32>(bytes.size()), static_cast<RTS_UI32>(bytes.size()), bytes.data(), 0};
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = X509ParseCertificate(&in, encoding, &r);
    if (r != ERR_OK)
        return;
    RtsX509CertInfo info;
    if (X509CertInfoInit(&info, sizeof info) == ERR_OK) {
        (void)X509CertGetContent(h, &info);
        (void)X509CertInfoExit(&info);
    }
    std::vector<RTS_UI8> out(bytes.size() * 2 + 64);
    RtsByteString der{0, static_cast<RTS_UI32>(out.size()), out.data(), 0};
    (void)X509CertGetBinary(h, RTS_ENCODING_DER, &der);
    if (der.ui32Len > out.size())
        std::abort();
    X509CertClose(h);
}

void key(std::vector<RTS_UI8> &bytes, bool pem, bool priv)
{
    RtsByteString in{static_cast<RTS_UI32>(bytes.size()), static_cast<RTS_UI32>(bytes.size()), bytes.data(), 0};
    RtsCryptoKey k{};
    if (CryptoImportAsymmetricKey(in, pem, priv, &k) != ERR_OK)
        return;
    RtsByteString size{0, 0, nullptr, 0};
    if (CryptoExportAsymmetricKey(k, 0, 0, &size) == ERR_OK) {
        std::vector<RTS_UI8> out(size.ui32Len);
        RtsByteString o{0, static_cast<RTS_UI32>(out.size()), out.data(), 0};
        if (CryptoExportAsymmetricKey(k, 0, 0, &o) != ERR_OK || o.ui32Len != size.ui32Len)
            std::abort(); // the size query measured exactly
    }
    (void)CryptoKeyExit(&k);
}

void keyFile(const std::vector<RTS_UI8> &bytes, const std::string &dir)
{
    RTS_UI8 id[20];
    std::memset(id, 0xA5, sizeof id);
    std::string name = dir + "/pki/own/key/";
    for (RTS_UI8 b : id) {
        char hex[3];
        snprintf(hex, sizeof hex, "%02x", b);
        name += hex;
    }
    std::ofstream(name + ".key", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    RtsByteString ident{20, 20, id, 0};
    RtsCryptoKey k{};
    if (CryptoLoadPrivateKey(ident, &k) == ERR_OK)
        (void)CryptoKeyExit(&k);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string &dir = fuzzrt::start();
    if (size < 2)
        return 0;
    std::vector<RTS_UI8> bytes(data + 1, data + size);
    const bool pem = (data[0] & 0x10) == 0;
    switch (data[0] & 0x0F) {
    case 0:
        certificate(bytes, RTS_ENCODING_DER);
        break;
    case 1:
        certificate(bytes, RTS_ENCODING_PEM);
        break;
    case 2:
        key(bytes, pem, false);
        break;
    case 3:
        key(bytes, pem, true);
        break;
    case 4:
        keyFile(bytes, dir);
        break;
    default:
        break;
    }
    return 0;
}
