// Several tasks on the store at once: adding, removing, walking, searching and verifying share
// the loaded-certificate lock, and store handles come and go meanwhile.
#include "CertFixture.h"

#include <atomic>
#include <thread>

using namespace certtest;

namespace {

class CertThreads : public CertFixture
{
};

TEST_F(CertThreads, StoreWorkFromSeveralTasks)
{
    plant("pki/trusted/cert", pki().inter);
    start();
    const Bytes leaf = der(pki().leaf);
    const Bytes root = der(pki().root);
    std::atomic<int> failures{0};
    auto worker = [&](int id) {
        RTS_RESULT r = ERR_OK;
        RTS_HANDLE s = X509CertStoreOpen(0x3001 + id, &r);
        for (int i = 0; i < 30; ++i) {
            Bytes d = (i + id) % 2 ? leaf : root;
            RtsByteString b{(RTS_UI32)d.size(), (RTS_UI32)d.size(), d.data(), 0};
            RTS_HANDLE h = X509ParseCertificate(&b, RTS_ENCODING_DER, &r);
            if (RTS_HANDLE_IS_BAD(h)) {
                ++failures;
                continue;
            }
            RTS_RESULT a = X509CertStoreAddCert(s, RTS_INVALID_HANDLE, h, RTS_TRUST_UNTRUSTED);
            if (a != ERR_OK && a != ERR_DUPLICATE)
                ++failures;
            RtsX509CertFilter f;
            f.filterType = RTS_CERT_FILTER_TRUSTLEVEL;
            f.filterContent.trustLevel = RTS_TRUST_UNTRUSTED;
            RTS_HANDLE found = X509CertStoreSearchGetFirst(s, &f, 1, &r);
            if (!RTS_HANDLE_IS_BAD(found))
                X509CertClose(found);
            for (RTS_HANDLE w = X509CertStoreGetFirstCert(s, RTS_INVALID_HANDLE, RTS_TRUST_TRUSTED, &r);
                 !RTS_HANDLE_IS_BAD(w);) {
                RTS_HANDLE next = X509CertStoreGetNextCert(s, RTS_INVALID_HANDLE, w, &r);
                X509CertClose(w);
                w = next;
            }
            (void)X509CertVerify_internal(s, h);
            (void)X509CertStoreRemoveCert(s, RTS_INVALID_HANDLE, h, 0);
            X509CertClose(h);
        }
        X509CertStoreClose(s);
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back(worker, i);
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    RTS_RESULT r = ERR_OK;
    RTS_HANDLE w = keep(X509CertStoreGetFirstCert(store, RTS_INVALID_HANDLE, RTS_TRUST_TRUSTED, &r));
    EXPECT_EQ(binary(w), der(pki().inter)); // the trusted list was only read
}

} // namespace
