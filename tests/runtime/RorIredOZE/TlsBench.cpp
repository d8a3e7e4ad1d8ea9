// 16 KiB TlsWrite calls over a loopback TLS 1.3 connection (AES-GCM) against 16 KiB sends over a
// plain loopback socket, a reader thread draining each. The TLS figure should reach at least
// half the plain one.
#include "RorIredOZE.h"
#include "RorIredOZETls.h"

#include "CmpMgr.h"
#include "SysCrypto.h"
#include "SysCryptoLinux.h"
#include "SysSocket.h"

#include "rtstest/CmRuntime.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace {

constexpr int kChunk = 16 * 1024;
constexpr int kDrain = 256 * 1024; // the readers' buffer: the writer is what is measured

ssize_t seamGetRandom(void *p, size_t n, unsigned int flags)
{
    return getrandom(p, n, flags);
}
int seamEntropyCount()
{
    return 4096;
}
int seamAddEntropy(int, const void *, int)
{
    return 0;
}
const SysCryptoOsCalls kPool = {seamGetRandom, seamEntropyCount, seamAddEntropy};

// The runtime with the crypto component, started once for the process.
void startRuntime()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    signal(SIGPIPE, SIG_IGN);
    SysCryptoOsSetCalls(&kPool);
    char ini[] = "/tmp/tlsbenchXXXXXX";
    int fd = mkstemp(ini);
    const char text[] = "[SysCrypto]\n";
    (void)!write(fd, text, sizeof text - 1);
    close(fd);
    static std::vector<StaticComponent> rows = rtstest::coreComponents();
    rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
    rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
    rows.push_back({"", nullptr, 0});
    (void)CMInit3(ini, rows.data(), CM_INIT_SETTINGS_OPTIONAL);
    unlink(ini);
}

// A listening loopback socket and a connected pair (client, accepted server side).
void socketPair(int *client, int *server)
{
    int l = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::bind(l, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t n = sizeof a;
    (void)::getsockname(l, reinterpret_cast<sockaddr *>(&a), &n);
    (void)::listen(l, 1);
    *client = ::socket(AF_INET, SOCK_STREAM, 0);
    (void)::connect(*client, reinterpret_cast<sockaddr *>(&a), sizeof a);
    *server = ::accept(l, nullptr, nullptr);
    ::close(l);
}

// A server context of plain OpenSSL with a fresh self-signed P-256 certificate.
SSL_CTX *serverContext()
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char *>("bench"), -1, -1, 0);
    X509_set_issuer_name(cert, X509_get_subject_name(cert));
    X509_sign(cert, key, EVP_sha256());
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
    SSL_CTX_set_ciphersuites(ctx, "TLS_AES_128_GCM_SHA256");
    SSL_CTX_use_certificate(ctx, cert);
    SSL_CTX_use_PrivateKey(ctx, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ctx;
}

void BM_TlsWrite16KiB(benchmark::State &state)
{
    startRuntime();
    int cfd, sfd;
    socketPair(&cfd, &sfd);
    SSL_CTX *sctx = serverContext();
    SSL *srv = SSL_new(sctx);
    SSL_set_fd(srv, sfd);
    // The peer shakes hands, then only drains the bytes, as the plain reader does.
    std::thread reader([srv, sfd] {
        std::vector<char> buf(kDrain);
        if (SSL_accept(srv) != 1)
            return;
        while (::recv(sfd, buf.data(), buf.size(), 0) > 0) {
        }
    });
    RTS_RESULT r;
    RTS_HANDLE hCtx = TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 1, &r);
    RTS_HANDLE hConn = RorIredOZENewConnFromSocket((RTS_HANDLE)(intptr_t)cfd, hCtx, 2, &r);
    r = TlsConnect(hConn);
    if (r != ERR_OK) {
        std::fprintf(stderr, "handshake: %u (state %d)\n", r, RorIredOZEGetState());
        state.SkipWithError("handshake failed");
    } else {
        std::vector<char> data(kChunk, 'x');
        for (auto _ : state) {
            RTS_I32 n = TlsWrite(hConn, data.data(), kChunk, &r);
            if (n != kChunk)
                state.SkipWithError("short write");
        }
        state.SetBytesProcessed((int64_t)state.iterations() * kChunk);
    }
    (void)TlsShutdown(hConn);
    (void)TlsClose(hConn); // closes the client socket: the reader ends
    reader.join();
    (void)TlsFreeContext(hCtx);
    SSL_free(srv);
    ::close(sfd);
    SSL_CTX_free(sctx);
}
BENCHMARK(BM_TlsWrite16KiB)->UseRealTime();

void BM_PlainSend16KiB(benchmark::State &state)
{
    int cfd, sfd;
    socketPair(&cfd, &sfd);
    std::thread reader([sfd] {
        std::vector<char> buf(kDrain);
        while (::recv(sfd, buf.data(), buf.size(), 0) > 0) {
        }
    });
    std::vector<char> data(kChunk, 'x');
    RTS_RESULT r;
    for (auto _ : state) {
        RTS_INTPTR sent = 0;
        while (sent < kChunk) {
            RTS_INTPTR n = SysSockSend((RTS_HANDLE)(intptr_t)cfd, data.data() + sent, (int)(kChunk - sent), 0, &r);
            if (r != ERR_OK)
                break;
            sent += n;
        }
    }
    state.SetBytesProcessed((int64_t)state.iterations() * kChunk);
    ::shutdown(cfd, SHUT_WR);
    reader.join();
    ::close(cfd);
    ::close(sfd);
}
BENCHMARK(BM_PlainSend16KiB)->UseRealTime();

} // namespace

