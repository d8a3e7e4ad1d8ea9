// The PKI loaders over outside bytes: the first byte picks the loader, the rest
// is the file or buffer. File loaders read it through a memory file; what loads
// is queried and written back to memory.
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkiprovider.h>
#include <uapkicpp/uapkirevocationlist.h>
#include <uapkicpp/uapkirsakeypair.h>
#include <uapkicpp/uapkisigningrequest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// One memory file for the whole run; its name opens it afresh at offset 0.
std::string memoryFile(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("pki-input", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0)
        std::abort();
    if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

void query(const UaPkiCertificate& cert)
{
    if (cert.isNull())
        return;
    cert.publicKey().keySize();
    cert.subject();
    cert.info();
    cert.isSelfSigned();
    cert.toDER();
    cert.thumbPrint();
}

// A password callback that answers with part of the input.
int inputPassword(char* buf, int size, int, void* userdata)
{
    const std::string* text = static_cast<const std::string*>(userdata);
    const int n = static_cast<int>(text->size() < static_cast<size_t>(size) ? text->size() : static_cast<size_t>(size));
    text->copy(buf, static_cast<size_t>(n));
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const UaByteBuffer bytes(reinterpret_cast<const char*>(data + 1), static_cast<OpcUa_Int32>(size - 1));
    switch (data[0] % 9) {
    case 0: {
        const UaPkiPrivateKey key = UaPkiPrivateKey::fromPEM(bytes, "pw");
        key.toDER();
        break;
    }
    case 1: {
        const UaPkiPrivateKey key = UaPkiPrivateKey::fromDER(bytes, EVP_PKEY_RSA);
        key.toDER();
        break;
    }
    case 2: {
        const UaPkiPublicKey key = UaPkiPublicKey::fromDER(bytes);
        key.keySize();
        key.keyType();
        key.toDER();
        break;
    }
    case 3: {
        const UaPkiSigningRequest request = UaPkiSigningRequest::fromDER(bytes);
        request.toDER();
        break;
    }
    case 4: {
        const std::string path = memoryFile(data + 1, size - 1);
        query(UaPkiCertificate::fromPEMFile(path.c_str()));
        query(UaPkiCertificate::fromDERFile(path.c_str()));
        break;
    }
    case 5: {
        const UaPkiRevocationList crl = UaPkiRevocationList::fromFile(memoryFile(data + 1, size - 1).c_str());
        crl.issuer();
        crl.crlNumber();
        crl.toDER();
        break;
    }
    case 6: {
        // The first line is the password the callback gives.
        const std::string all(reinterpret_cast<const char*>(data + 1), size - 1);
        const std::string password = all.substr(0, all.find('\n'));
        const UaPkiRsaKeyPair keys =
            UaPkiRsaKeyPair::fromPEMFile(memoryFile(data + 1, size - 1).c_str(), nullptr, inputPassword,
                                         const_cast<std::string*>(&password));
        keys.publicKey().keySize();
        keys.toDER();
        break;
    }
    case 7: {
        // The stack's key loader in DER, PEM and PKCS#12.
        UaPkiProviderOpenSSL provider("", "");
        const std::string path = memoryFile(data + 1, size - 1);
        for (int format : {OpcUa_Crypto_Encoding_DER, OpcUa_Crypto_Encoding_PEM, OpcUa_Crypto_Encoding_PKCS12}) {
            OpcUa_ByteString key;
            OpcUa_ByteString_Initialize(&key);
            provider.loadPrivateKeyFromFile(path.c_str(), format, "pw", &key);
            OpcUa_ByteString_Clear(&key);
        }
        break;
    }
    default: {
        UaPkiProviderOpenSSL provider("", "");
        UaByteStringArray chain;
        if (provider.splitCertificateChain(UaByteString(bytes), chain).isGood())
            for (OpcUa_UInt32 i = 0; i < chain.length(); ++i)
                query(UaPkiCertificate::fromDER(UaByteString(chain[i])));
        break;
    }
    }
    return 0;
}
