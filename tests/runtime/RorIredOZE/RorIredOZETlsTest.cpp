// TLS contexts, connections and the TLS socket class under the real manager, against the openssl
// command's s_server and s_client on loopback ports and against our own connections. The PKI
// (a CA, a server leaf for localhost signed by it, Diffie-Hellman parameters) is made with the
// openssl command once per binary.
#include "RorIredOZE.h"
#include "RorIredOZETls.h"
#include "RorIredOZETlsSock.h"

#include "CmpSettings.h"
#include "SysCrypto.h"
#include "SysCryptoLinux.h"
#include "SysDir.h"
#include "SysFile.h"
#include "SysSocket.h"
#include "RorIredOZECert.h"

#include "rtstest/CmRuntime.h"
#include "rtstest/TempDir.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <qvtest/countedwait.h>

namespace {

// Passes straight through to the kernel, so keys and nonces made in the tests are truly random.
// The two entropy functions below are the ones with canned answers.
ssize_t seamGetRandom(void *p, size_t n, unsigned int flags)
{
    return getrandom(p, n, flags);
}
// A fixed pool size keeps the tests independent of how much entropy the machine reports at the
// moment.
int seamEntropyCount()
{
    return 4096;
}
// Accepts and drops what it is given, so a test run changes nothing in the system's pool.
int seamAddEntropy(int, const void *, int)
{
    return 0;
}
// Static because SysCryptoOsSetCalls gets its address in SetUp and the table has to stay valid
// until TearDown puts null in its place.
const SysCryptoOsCalls kPool = {seamGetRandom, seamEntropyCount, seamAddEntropy};

std::string g_pki; // the PKI folder tree, ends with '/'

void run(const std::string &cmd)
{
    // The braces make the redirection cover a whole && chain, not just its last command. ASSERT in
    // a void helper returns from the helper alone: a failed command marks the test as failed, but
    // the caller goes on.
    ASSERT_EQ(std::system(("{ " + cmd + "; } >/dev/null 2>&1").c_str()), 0) << cmd;
}

// Lets the kernel choose: the port in the zeroed address stays 0, bind picks an unused one and
// getsockname reads it back. The socket is closed again so that the server under test or the
// openssl child can bind the same number.
int freePort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    (void)::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    // In and out: getsockname needs the size of the buffer here before it stores the size used.
    socklen_t n = sizeof a;
    (void)::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &n);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The socket layer's own form of the address. Port and address are in network byte order, as in a
// sockaddr_in, and 2 is the value of AF_INET.
SOCKADDRESS loopback(int port)
{
    SOCKADDRESS a{};
    a.sin_family = 2;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.S_un.S_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// An openssl s_server or s_client child; its standard input is a pipe we hold.
class Peer
{
public:
    explicit Peer(const std::vector<std::string> &args)
    {
        int in[2];
        // EXPECT, as ASSERT contains a return with a value type that a constructor cannot have.
        EXPECT_EQ(::pipe(in), 0);
        // Made before the fork: the child of a threaded process must not allocate, since
        // another thread may have held the allocator's lock at the fork.
        std::vector<char *> argv;
        // By convention argv[0] is the program name; the caller's arguments follow from index 1.
        argv.push_back(const_cast<char *>("openssl"));
        // The pointers refer to the caller's strings, which outlive the constructor. The child
        // works on its own copy of that memory until execvp replaces it.
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        // execvp finds the end of the list by this null pointer.
        argv.push_back(nullptr);
        // Set RTS_PEER_LOG to a file name to see what the openssl children print. Without it their
        // output is dropped.
        const char *log = std::getenv("RTS_PEER_LOG");
        m_pid = ::fork();
        // The child reads from the pipe and has to close its copy of the write end. If it kept
        // that copy, its own input would never reach end of file and closeInput in the parent
        // would have no effect.
        if (m_pid == 0) {
            ::dup2(in[0], 0);
            // Append mode lets several peers of one run share the log without overwriting one
            // another.
            int devnull = ::open(log != nullptr ? log : "/dev/null", O_WRONLY | O_CREAT | O_APPEND, 0600);
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
            ::close(in[1]);
            ::execvp("openssl", argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        // Held open on purpose: s_client ends when its input ends, so the peer must not see end of
        // file before the test wants it.
        m_stdin = in[1];
    }
    ~Peer()
    {
        closeInput();
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
    // A short or failed write fails the test. If the peer is already gone, this shows as an error
    // return, since SetUp ignores SIGPIPE.
    void write(const std::string &text) { EXPECT_EQ(::write(m_stdin, text.data(), text.size()), (ssize_t)text.size()); }
    void closeInput()
    {
        // The -1 makes a second call harmless. A test may close the input early and the destructor
        // calls this again; closing the old number twice could hit a descriptor that was given out
        // anew in between.
        if (m_stdin >= 0)
            ::close(m_stdin);
        m_stdin = -1;
    }
    // A child that ended by itself (exit status), or -1 while it runs.
    int exitStatus()
    {
        int st = 0;
        if (::waitpid(m_pid, &st, WNOHANG) == m_pid) {
            m_done = WIFEXITED(st) ? WEXITSTATUS(st) : 128;
            m_pid = -1;
        }
        return m_done;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_done = -1;
};

// Waits (bounded) until a loopback port accepts connections.
bool waitForListener(int port)
{
    // At most 200 tries with 10 ms of sleep after each failure, so about 2 s. The successful probe
    // is a real connection that the server accepts and counts, which matters for tests that limit
    // s_server with -naccept.
    for (int i = 0; i < 200; i++) {
        // A fresh socket for each try, because the state of a socket after a failed connect is not
        // specified.
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
        ::close(fd);
        if (ok)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The descriptor is carried in the pointer value itself, so nothing is dereferenced. The tests
// need it for poll and fcntl.
int fdOf(RTS_HANDLE h)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(h));
}

// The codes that mean "call again": three from TLS and one from the socket layer. Any other code,
// success or failure, ends the loop in repeat.
bool pending(RTS_RESULT r)
{
    return r == ERR_TLS_CONNECT || r == ERR_TLS_WANT_READ || r == ERR_TLS_WANT_WRITE || r == ERR_SOCK_WOULDBLOCK;
}

// Repeats a non-blocking step while it asks to, waiting for the socket in between (bounded).
template <typename Step> RTS_RESULT repeat(int fd, Step step)
{
    // The socket adapter asks to retry reads and writes alike: wait for input, briefly. The
    // bound counts the waits (2 ms at most each), not the clock, which a stopped process passes.
    RTS_RESULT r = step();
    // The step runs once before the loop and at most 2500 times in it (5000 / 2). If it is still
    // pending then, the last pending code is returned and the caller's comparison with ERR_OK
    // fails instead of the test hanging.
    for (int waited = 0; pending(r) && waited < 5000; waited += 2) {
        pollfd p{fd, POLLIN, 0};
        (void)::poll(&p, 1, 2);
        // Runs whether poll saw input or timed out, so a step that waits for something other than
        // input still gets its turn after 2 ms.
        r = step();
    }
    return r;
}

// What the verify callback saw and what it shall say. A test hands its address to the context as
// user data, so it has to live as long as handshakes run on that context.
struct VerifyRecord
{
    int calls = 0;
    RTS_RESULT seen = 0;
    // 0 lets the handshake go on; the tests use ERR_FAILED and 7 as refusals.
    RTS_RESULT answer = 0;
};

// The verify callback of the client contexts: finds its record through the user pointer, notes the
// call and the result found so far, and returns the answer prepared by the test. The certificate
// handle is not looked at.
RTS_RESULT recordVerify(RTS_HANDLE, RTS_RESULT verifyResult, void *user)
{
    auto *rec = static_cast<VerifyRecord *>(user);
    rec->calls++;
    rec->seen = verifyResult;
    return rec->answer;
}

class Tls : public rtstest::CmRuntimeFixture
{
protected:
    // GoogleTest calls this for each suite that inherits it, so also for TlsVerifyMode and
    // TlsSocket. The static TempDir gives them the same folder, and the commands write the files
    // there anew.
    static void SetUpTestSuite()
    {
        static rtstest::TempDir pkiDir;
        g_pki = pkiDir.path() + "/PKI/";
        std::string p = g_pki;
        // The four folders a named context looks in below CertStoreBase: own certificates, private
        // keys and parameters, trusted CAs, revocation lists.
        run("mkdir -p " + p + "cert " + p + "private " + p + "trusted " + p + "crl");
        // P-256 keys are quick to make. -nodes leaves them unencrypted, as there is nobody to type
        // a passphrase.
        const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes";
        // Self-signed. The key usages cover both things the CA key does below: signing the leaf
        // and signing the revocation list.
        run("openssl req -x509" + ec + " -keyout " + p + "ca.key -out " + p + "trusted/ca.pem -subj /CN=TestCA -days 30"
            " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=keyCertSign,cRLSign");
        run("openssl req" + ec + " -keyout " + p + "private/server.key -out " + p + "server.csr -subj /CN=localhost");
        // The names go in at signing time through -extfile, since "openssl x509 -req" does not
        // take extensions over from the request by default. Host name checks in the tests rely on
        // the DNS entry.
        std::string ext = pkiDir.write("ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        run("openssl x509 -req -in " + p + "server.csr -CA " + p + "trusted/ca.pem -CAkey " + p +
            "ca.key -CAcreateserial -days 30 -out " + p + "cert/server.cer -extfile " + ext);
        // A named group needs no search for a prime, which would take long at 2048 bits.
        run("openssl genpkey -genparam -algorithm DH -pkeyopt group:ffdhe2048 -out " + p + "private/dhparams.pem");
        // The same parameters twice: the named server context is configured with the DER file, the
        // store-based contexts get the PEM file.
        run("openssl dhparam -in " + p + "private/dhparams.pem -outform DER -out " + p + "private/dhparams.der");
        // An empty revocation list of the CA, so a verifying server finds the folder filled.
        std::string cnf = pkiDir.write("ca.cnf", "[ca]\ndefault_ca=d\n[d]\ndatabase=" + pkiDir.path() +
                                                     "/index.txt\ndefault_md=sha256\ndefault_crl_days=30\n");
        // "openssl ca" wants its database file to exist. Empty, it holds no revoked certificate,
        // so the list comes out empty too.
        run("touch " + pkiDir.path() + "/index.txt");
        run("openssl ca -gencrl -config " + cnf + " -keyfile " + p + "ca.key -cert " + p + "trusted/ca.pem -out " + p +
            "crl/ca.crl");
    }
    void SetUp() override
    {
        // The replaced calls have to be in place before a test calls start(), which brings
        // SysCrypto up.
        SysCryptoOsSetCalls(&kPool);
        SysCryptoOsSetDefaultSource(dir.file("hwrng").c_str());
        // Writing to a connection the peer has closed shall give an error code the tests can
        // check, not kill the test process.
        signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override
    {
        // The base class goes first, so the replaced system calls stay in force until its teardown
        // is through.
        CmRuntimeFixture::TearDown();
        SysCryptoOsSetCalls(nullptr);
        SysCryptoOsSetDefaultSource(nullptr);
    }
    // Starts the runtime with named contexts "Srv" (method, verify mode) in the settings.
    void start(const std::string &extra = "")
    {
        // "extra" lands at the end of the file and so inside the [RorIredOZE] section. Its lines
        // must each end with a newline and can add keys to "Srv" or define further namespaces,
        // such as "Bad.Cert=server.cer".
        std::string ini = dir.write("rt.cfg", "[SysFile]\nPlaceholderFilePath.1=" + dir.path() +
                                                  "/pki, $.pki$\nPlaceholderFilePath.2=" + dir.path() +
                                                  "/cert, $cert$\n[SysCrypto]\n[RorIredOZE]\nCertStoreBase=" +
                                                  g_pki + "\nSrv.Cert=server.cer\nSrv.PrivateKey=server.key\n" +
                                                  extra);
        // The core components come first, then the file, folder and crypto components, and
        // RorIredOZE as the last row.
        auto rows = rtstest::coreComponents();
        rows.push_back({"SysFile", SysFile__Entry, 0});
        rows.push_back({"SysDir", SysDir__Entry, 0});
        rows.push_back({"SysCrypto", SysCrypto__Entry, 0});
        rows.push_back({"RorIredOZE", RorIredOZE__Entry, 0});
        ASSERT_EQ(startCm(rows, CM_INIT_SETTINGS_OPTIONAL, ini.c_str()), (RTS_RESULT)ERR_OK);
        ASSERT_EQ(RorIredOZEGetState(), RORIREDOZE_STATE_RUNNING);
    }
    // A blocking TCP connection of the socket layer to a loopback port.
    static RTS_HANDLE connectTo(int port)
    {
        RTS_RESULT r;
        // The numbers equal AF_INET, SOCK_STREAM and IPPROTO_TCP.
        RTS_HANDLE h = SysSockCreate(2, 1, 6, &r);
        SOCKADDRESS a = loopback(port);
        EXPECT_EQ(SysSockConnect(h, &a, sizeof a), (RTS_RESULT)ERR_OK);
        return h;
    }
    RTS_HANDLE clientContext(RTS_UI32 method, VerifyRecord *rec)
    {
        // Starts at a value that is no expected result, so the check below also fails if the call
        // leaves it untouched.
        RTS_RESULT r = 99;
        // No certificate store context of its own and no cipher list are given; verify mode 2 asks
        // for the peer's certificate. "rec" comes back as the callback's user pointer and is not
        // owned by the context.
        RTS_HANDLE h = TlsCreateContext3(RTS_INVALID_HANDLE, method, nullptr, 2, recordVerify, rec, &r);
        EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
        return h;
    }
    std::vector<std::string> serverArgs(int port, std::vector<std::string> more = {})
    {
        // All peers use the leaf for localhost. What a test adds in "more" goes behind the common
        // options.
        std::vector<std::string> a = {"s_server", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                                      g_pki + "cert/server.cer", "-key", g_pki + "private/server.key", "-quiet"};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
    // A client connection on a blocking socket to s_server, handshake done; 0 or its failure.
    RTS_RESULT connectClient(RTS_HANDLE hCtx, int port, RTS_HANDLE *phConn, const char *host = nullptr)
    {
        RTS_RESULT r;
        *phConn = RorIredOZENewConnFromSocket(connectTo(port), hCtx, 2, &r);
        EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
        // The name has to be set before TlsConnect, since the handshake checks it against the
        // certificate. Without a host that check does not take place. The length counts the
        // closing zero: 10 for "localhost".
        if (host != nullptr) {
            EXPECT_EQ(RorIredOZESetHostName((TLS_CONN_STRUCT *)*phConn, host, (RTS_I32)strlen(host) + 1),
                      (RTS_RESULT)ERR_OK);
        }
        // After a failed handshake *phConn is still an open connection, and the caller has to
        // close it.
        return TlsConnect(*phConn);
    }

    rtstest::TempDir dir;
};

TEST_F(Tls, ClientMethod4TalksToAnOpensslServerAndTheCallbackDecides)
{
    start();
    int port = freePort();
    // With -rev the server sends every line back reversed, which proves that data went through
    // both directions decrypted.
    Peer server(serverArgs(port, {"-rev", "-tls1_2"}));
    ASSERT_TRUE(waitForListener(port));
    VerifyRecord rec;
    RTS_HANDLE hCtx = clientContext(4, &rec);
    RTS_HANDLE hConn;
    ASSERT_EQ(connectClient(hCtx, port, &hConn, "localhost"), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(((TLS_CONN_STRUCT *)hConn)->TlsState, TLS_STATE_ESTABLISHED);
    // Called a single time although the chain has a problem, so the application gets one question
    // for one handshake.
    EXPECT_EQ(rec.calls, 1);
    EXPECT_NE(rec.seen, (RTS_RESULT)ERR_OK); // no trusted issuer behind a store-based client
    // Read from OpenSSL itself. The server speaks nothing but TLS 1.2 here, so method 4 has to
    // include it.
    EXPECT_STREQ(SSL_get_version((SSL *)((TLS_CONN_STRUCT *)hConn)->pConnetion), "TLSv1.2");

    RTS_RESULT r;
    EXPECT_EQ(TlsWrite(hConn, "abc\n", 4, &r), 4);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    char buf[16] = {};
    // "abc\n" comes back as "cba\n": the line end keeps its place.
    EXPECT_EQ(TlsRead(hConn, buf, sizeof buf, &r), 4);
    EXPECT_EQ(std::string(buf, 4), "cba\n");
    // A length of 0 also returns 0 bytes, so the result code is what tells this misuse from a peer
    // that has closed.
    EXPECT_EQ(TlsRead(hConn, buf, 0, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);

    // A context with a connection stays; freed in the right order both go.
    EXPECT_EQ(TlsFreeContext(hCtx), (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsFreeContext(hCtx), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsFreeContext(RTS_INVALID_HANDLE), (RTS_RESULT)ERR_PARAMETER);
}

TEST_F(Tls, RefusalsFailTheHandshakeAsAnApplicationVerificationError)
{
    start();
    int port = freePort();
    // s_server ends after four connections: the probe of waitForListener and the three clients
    // below.
    Peer server(serverArgs(port, {"-naccept", "4"}));
    ASSERT_TRUE(waitForListener(port));
    RTS_HANDLE hConn;

    VerifyRecord refuse;
    refuse.answer = ERR_FAILED;
    // The application's own code is not passed on: ERR_FAILED from the callback appears as
    // ERR_X509_APPLICATION.
    EXPECT_EQ(connectClient(clientContext(4, &refuse), port, &hConn), (RTS_RESULT)ERR_X509_APPLICATION);
    EXPECT_EQ(refuse.calls, 1);
    // The connection exists but never got to the established state. It takes up its slot until
    // TlsClose.
    EXPECT_NE(((TLS_CONN_STRUCT *)hConn)->TlsState, TLS_STATE_ESTABLISHED);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);

    // The leaf names localhost: an accepting application cannot let another name pass.
    VerifyRecord accept;
    EXPECT_EQ(connectClient(clientContext(10, &accept), port, &hConn, "other.example"),
              (RTS_RESULT)ERR_X509_APPLICATION);
    EXPECT_EQ(accept.calls, 1);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
    // Same method, server and callback answer, just the right name: this shows that the name alone
    // made the attempt before fail.
    EXPECT_EQ(connectClient(clientContext(10, &accept), port, &hConn, "localhost"), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
}

TEST_F(Tls, OldProtocolsAreNeitherOfferedNorAccepted)
{
    start();
    // Each of these method numbers must be turned down when the context is made, before any
    // connection exists.
    for (RTS_UI32 method : {0u, 1u, 3u, 5u, 6u, 8u, 12u}) {
        // 0 beforehand, so ERR_FAILED can only come from the call.
        RTS_RESULT r = 0;
        EXPECT_EQ(TlsCreateContext3(RTS_INVALID_HANDLE, method, nullptr, 2, nullptr, nullptr, &r), RTS_INVALID_HANDLE);
        EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED) << method;
    }
    EXPECT_TRUE(log.contains("TlsCreateContext: An unsupported version of TLS was set."));

    // The unrestricted client (2) starts at TLS 1.2: a TLS 1.1-only peer is refused.
    int port = freePort();
    // Security level 0 lets the openssl command itself serve TLS 1.1, which newer OpenSSL versions
    // refuse at their default level. The refusal then comes from our client.
    Peer server(serverArgs(port, {"-tls1_1", "-cipher", "DEFAULT:@SECLEVEL=0"}));
    ASSERT_TRUE(waitForListener(port));
    VerifyRecord accept;
    RTS_HANDLE hConn;
    RTS_RESULT r = connectClient(clientContext(2, &accept), port, &hConn);
    // The exact code is left open. What counts is that the handshake failed for good and is not
    // merely asking for a repeat.
    EXPECT_NE(r, (RTS_RESULT)ERR_OK);
    EXPECT_FALSE(pending(r));
    // The versions are settled before any certificate is sent, so the callback has nothing to
    // judge.
    EXPECT_EQ(accept.calls, 0);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
}

// One way to set the verify mode and what must come of it. Going by the rows, the mode is a sum of
// bits: 1 none, 2 peer, 4 fail without a peer certificate, 8 ask once. So 14 = 2 + 4 + 8 sets all
// three OpenSSL flags, and 3 = 1 + 2 ends as none.
struct VerifyModeRow
{
    // Becomes part of the test's name, so it may hold letters and digits but no spaces.
    const char *name;
    RTS_UI32 method;
    // -1 takes the default. 0 and 4 are refused because they contain neither "none" nor "peer".
    RTS_I32 mode;
    bool created;
    // Not looked at in rows where no context is created.
    int flags; // OpenSSL's verify flags
};

class TlsVerifyMode : public Tls, public ::testing::WithParamInterface<VerifyModeRow>
{
};

TEST_P(TlsVerifyMode, ResolvesToOpensslFlags)
{
    start();
    const VerifyModeRow &row = GetParam();
    RTS_RESULT r;
    // No connection is needed: the flags are read from the OpenSSL context behind the handle.
    RTS_HANDLE h = TlsCreateContext3(RTS_INVALID_HANDLE, row.method, nullptr, row.mode, nullptr, nullptr, &r);
    ASSERT_EQ(!RTS_HANDLE_IS_BAD(h), row.created);
    if (row.created) {
        EXPECT_EQ(SSL_CTX_get_verify_mode((SSL_CTX *)((TLS_CTX_STRUCT *)h)->pTlsCtx), row.flags);
    } else {
        EXPECT_TRUE(log.contains("TlsCreateContext: Invalid verify mode set."));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TlsVerifyMode,
    ::testing::Values(VerifyModeRow{"ClientDefaultVerifies", 4, -1, true, SSL_VERIFY_PEER},
                      VerifyModeRow{"NoneWinsOverPeer", 4, 3, true, SSL_VERIFY_NONE},
                      VerifyModeRow{"PeerRequiredOnce", 10, 14, true,
                                    SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT | SSL_VERIFY_CLIENT_ONCE},
                      VerifyModeRow{"ZeroRefused", 4, 0, false, 0}, VerifyModeRow{"FourAloneRefused", 4, 4, false, 0}),
    [](const ::testing::TestParamInfo<VerifyModeRow> &i) { return std::string(i.param.name); });

TEST_F(Tls, NamedServerContextServesAnOpensslClientUntilItsCloseNotify)
{
    start("Srv.Method=9\nSrv.DHParams=dhparams.der\n");
    RTS_RESULT r;
    RTS_HANDLE hCtx = TlsCreateContext("Srv", &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    // "Srv" sets no VerifyMode here, and a server then asks its clients for no certificate. The
    // client row with -1 in the table above shows the opposite default.
    EXPECT_EQ(SSL_CTX_get_verify_mode((SSL_CTX *)((TLS_CTX_STRUCT *)hCtx)->pTlsCtx), SSL_VERIFY_NONE);

    RTS_HANDLE hListen = SysSockCreate(2, 1, 6, &r);
    int port = freePort();
    SOCKADDRESS a = loopback(port);
    ASSERT_EQ(SysSockBind(hListen, &a, sizeof a), (RTS_RESULT)ERR_OK);
    // Listening begins before the client is started, so its connection waits in the queue and no
    // polling for a listener is needed.
    ASSERT_EQ(SysSockListen(hListen, 4), (RTS_RESULT)ERR_OK);
    // -verify_return_error makes s_client break off on a bad chain or name instead of just
    // reporting it. A successful TlsAccept therefore also proves that the right leaf was served.
    Peer client({"s_client", "-connect", "127.0.0.1:" + std::to_string(port), "-CAfile",
                 g_pki + "trusted/ca.pem", "-verify_return_error", "-verify_hostname", "localhost"});
    RTS_HANDLE hSock = SysSockAccept(hListen, nullptr, nullptr, &r);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(hSock));
    RTS_HANDLE hConn = RorIredOZENewConnFromSocket(hSock, hCtx, 2, &r);
    ASSERT_EQ(TlsAccept(hConn), (RTS_RESULT)ERR_OK);
    // s_client offers TLS 1.3 as well, so ending at 1.2 is the effect of method 9.
    EXPECT_STREQ(SSL_get_version((SSL *)((TLS_CONN_STRUCT *)hConn)->pConnetion), "TLSv1.2");

    client.write("ping\n");
    char buf[16] = {};
    EXPECT_EQ(TlsRead(hConn, buf, sizeof buf, &r), 5);
    EXPECT_EQ(std::string(buf, 5), "ping\n");
    client.closeInput(); // s_client ends with a close notify
    // An orderly end: no bytes and a code of its own, unlike a fatal alert, which gives
    // ERR_FAILED.
    EXPECT_EQ(TlsRead(hConn, buf, sizeof buf, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_TLS_CLOSED);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
    (void)SysSockClose(hListen);
}

TEST_F(Tls, NamedContextsNeedTheirFilesAndFoldersAndSafeParameters)
{
    // A second tree with certificate, key and parameters but without trusted/ and crl/. It is used
    // at the end of the test.
    std::string dir2 = dir.path() + "/bare/";
    run("mkdir -p " + dir2 + "cert " + dir2 + "private");
    run("cp " + g_pki + "cert/server.cer " + dir2 + "cert/ && cp " + g_pki + "private/server.key " + g_pki +
        "private/dhparams.pem " + dir2 + "private/");
    // Parameters with a problem: a generator of 1 passes no check.
    run("printf 'asn1=SEQUENCE:p\\n[p]\\np=INTEGER:0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF61\\n"
        "g=INTEGER:1\\n' > " + dir.path() + "/bad.cnf && openssl asn1parse -genconf " + dir.path() +
        "/bad.cnf -out " + dir2 + "private/bad.der");
    // Each namespace differs in one thing: a key without a certificate name, a verifying server,
    // bad parameters, and a key file that does not exist.
    start("OnlyKey.PrivateKey=server.key\nVerifying.Cert=server.cer\nVerifying.VerifyMode=2\n"
          "Bad.Cert=server.cer\nBad.DHParams=bad.der\nWrongKey.Cert=server.cer\nWrongKey.PrivateKey=missing.key\n");
    RTS_RESULT r;
    // A namespace counts as missing when none of its keys is in the settings.
    EXPECT_EQ(TlsCreateContext("Nothing", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);
    EXPECT_TRUE(log.contains("TlsCreateContext: The given namespace 'Nothing' was not found in config file."));
    EXPECT_EQ(TlsCreateContext(nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_PARAMETER);

    // Found by its key alone; made with the default certificate name.
    RTS_HANDLE h = TlsCreateContext("OnlyKey", &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsFreeContext(h), (RTS_RESULT)ERR_OK);
    h = TlsCreateContext("Verifying", &r); // the full tree has trusted/ and crl/
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsFreeContext(h), (RTS_RESULT)ERR_OK);

    EXPECT_EQ(TlsCreateContext("Bad", &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    EXPECT_TRUE(log.contains("TlsCreateContext: Creating the TLS context for namespace 'Bad' failed."));
    EXPECT_EQ(TlsCreateContext("WrongKey", &r), RTS_INVALID_HANDLE);
    EXPECT_TRUE(log.contains("Failed to read private key"));

    // Without trusted/ and crl/ a verifying server cannot be made.
    ASSERT_EQ(SettgSetStringValue("RorIredOZE", "CertStoreBase", dir2.c_str(), (RTS_I32)dir2.size()),
              (RTS_RESULT)ERR_OK);
    // The new base folder takes effect without a restart, so the settings are read when a context
    // is made. "Verifying" worked a moment ago with the full tree.
    EXPECT_EQ(TlsCreateContext("Verifying", &r), RTS_INVALID_HANDLE);
    EXPECT_TRUE(log.contains("containing the trusted CAs could not be found or opend."));
    // A context that does not verify clients has no use for the two missing folders, so the same
    // bare tree is enough for it.
    h = TlsCreateContext("OnlyKey", &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsFreeContext(h), (RTS_RESULT)ERR_OK);
}

TEST_F(Tls, TenContextsAndAHundredConnectionsAtMost)
{
    start();
    std::vector<RTS_HANDLE> ctx;
    RTS_RESULT r;
    for (int i = 0; i < RORIREDOZE_TLS_MAX_CONTEXTS; i++) {
        ctx.push_back(TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 1, &r));
        ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    }
    // One more than the table holds. The creation itself has no problem, there is just no place to
    // keep the result.
    EXPECT_EQ(TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 1, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    EXPECT_TRUE(log.contains("TlsCreateContext2: Failed to save context."));

    // The connections can share one pair of empty records because none of them moves any data
    // here.
    RtsByteString in{}, out{};
    std::vector<RTS_HANDLE> conns;
    for (int i = 0; i < RORIREDOZE_TLS_MAX_CONNECTIONS; i++) {
        conns.push_back(TlsBufferOpen(ctx[0], &in, &out, &r));
        ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    }
    // Buffer and socket connections draw on the same table, so the socket connection below is
    // refused as well.
    EXPECT_EQ(TlsBufferOpen(ctx[0], &in, &out, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    EXPECT_TRUE(log.contains("Maximum number of TLS connections reached."));

    // The 101st socket connection is refused and its socket closed.
    RTS_HANDLE hSock = SysSockCreate(2, 1, 6, &r);
    EXPECT_EQ(RorIredOZENewConnFromSocket(hSock, ctx[0], 2, &r), RTS_INVALID_HANDLE);
    // fcntl gives -1 for a descriptor that is not open. This must be checked before anything else
    // is opened, since the number could be given out again.
    EXPECT_EQ(::fcntl(fdOf(hSock), F_GETFD), -1);
    // Reporting data as sent when nothing was written is not an error.
    EXPECT_EQ(TlsBufferDataSent(conns[0]), (RTS_RESULT)ERR_OK);
    // Connections before contexts: a context that still has a connection refuses to be freed.
    for (RTS_HANDLE h : conns)
        EXPECT_EQ(TlsClose(h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(RorIredOZETlsConnectionCount(), 0);
    for (RTS_HANDLE h : ctx)
        EXPECT_EQ(TlsFreeContext(h), (RTS_RESULT)ERR_OK);
}

// Moves what one buffer connection wrote into the other's receive record.
void carry(RTS_HANDLE hFrom, RtsByteString &sent, std::vector<RTS_UI8> &wire, RTS_HANDLE hTo, RtsByteString &recv)
{
    // Nothing written, nothing to carry: the receive record of the other side stays as it is.
    if (!TlsBufferDataToSendAvailable(hFrom))
        return;
    EXPECT_GE(TlsBufferNumOfWrittenBlocks(hFrom), 1u);
    // Copied before TlsBufferDataSent, which gives the send area free for the next data.
    wire.assign(sent.pByData, sent.pByData + sent.ui32Len);
    EXPECT_EQ(TlsBufferDataSent(hFrom), (RTS_RESULT)ERR_OK);
    EXPECT_FALSE(TlsBufferDataToSendAvailable(hFrom));
    EXPECT_EQ(TlsBufferNumOfWrittenBlocks(hFrom), 0u);
    // The record points into "wire" and holds no copy. The vector has to stay unchanged until the
    // receiver has read it all, which is why the test keeps one vector for each direction.
    recv.pByData = wire.data();
    recv.ui32Len = recv.ui32MaxLen = (RTS_UI32)wire.size();
    EXPECT_EQ(TlsBufferDataReveived(hTo), (RTS_RESULT)ERR_OK);
}

TEST_F(Tls, TwoBufferConnectionsShakeHandsAndTalkThroughTheCallersBytes)
{
    start("Srv.Method=11\n");
    RTS_RESULT r;
    RTS_HANDLE hSrvCtx = TlsCreateContext("Srv", &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    RTS_HANDLE hCliCtx = TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 1, &r);
    // 20000 bytes leave room for a full TLS record, which carries up to 16384 bytes of data plus
    // its overhead.
    std::vector<RTS_UI8> cliArea(20000), srvArea(20000), toSrv, toCli;
    // The receive record starts empty and is pointed at data by carry. The send record has length
    // 0 and the whole area as its capacity.
    RtsByteString cliIn{}, cliOut{0, (RTS_UI32)cliArea.size(), cliArea.data(), 0};
    RtsByteString srvIn{}, srvOut{0, (RTS_UI32)srvArea.size(), srvArea.data(), 0};
    // The connections keep working on these records by address, so the records and areas must live
    // until TlsClose.
    RTS_HANDLE hCli = TlsBufferOpen(hCliCtx, &cliIn, &cliOut, &r);
    RTS_HANDLE hSrv = TlsBufferOpen(hSrvCtx, &srvIn, &srvOut, &r);

    // The client hello goes into the send area; the empty receive record asks for more.
    EXPECT_EQ(TlsConnect(hCli), (RTS_RESULT)ERR_TLS_WANT_READ);
    EXPECT_TRUE(TlsBufferDataToSendAvailable(hCli));
    RTS_RESULT rc = ERR_TLS_WANT_READ, rs = ERR_TLS_WANT_READ;
    // In TLS 1.3 two rounds do. In the first the server answers the hello and the client finishes;
    // in the second the client's last message lets the server finish. TlsConnect is then called on
    // a client that is already done and must still say ERR_OK. The limit of 10 stops a handshake
    // that gets nowhere.
    for (int i = 0; i < 10 && (rc != ERR_OK || rs != ERR_OK); i++) {
        carry(hCli, cliOut, toSrv, hSrv, srvIn);
        rs = TlsAccept(hSrv);
        carry(hSrv, srvOut, toCli, hCli, cliIn);
        rc = TlsConnect(hCli);
    }
    ASSERT_EQ(rc, (RTS_RESULT)ERR_OK);
    ASSERT_EQ(rs, (RTS_RESULT)ERR_OK);
    // The receive record must be used up before the next unit: the server's tickets are read.
    char buf[32] = {};
    EXPECT_EQ(TlsRead(hCli, buf, sizeof buf, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_TLS_WANT_READ);

    EXPECT_EQ(TlsWrite(hCli, "over bytes", 10, &r), 10);
    carry(hCli, cliOut, toSrv, hSrv, srvIn);
    RTS_I32 n = TlsRead(hSrv, buf, sizeof buf, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    // The guard keeps a negative count out of the string constructor, where it would turn into a
    // huge length.
    EXPECT_EQ(std::string(buf, n > 0 ? n : 0), "over bytes");
    // No bytes and WANT_READ: the record is used up, but the connection is still open.
    EXPECT_EQ(TlsRead(hSrv, buf, sizeof buf, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_TLS_WANT_READ);

    // The server's close notify reaches the client as 1552.
    EXPECT_NE(TlsShutdown(hSrv), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(((TLS_CONN_STRUCT *)hSrv)->TlsState, TLS_STATE_SHUTTING_DOWN);
    carry(hSrv, srvOut, toCli, hCli, cliIn);
    EXPECT_EQ(TlsRead(hCli, buf, sizeof buf, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_TLS_CLOSED);

    // Buffer operations need a buffer connection.
    RTS_HANDLE hSock = RorIredOZENewConnFromSocket(SysSockCreate(2, 1, 6, &r), hCliCtx, 2, &r);
    EXPECT_EQ(TlsBufferDataSent(hSock), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_EQ(TlsBufferDataReveived(hSock), (RTS_RESULT)ERR_INVALID_HANDLE);
    EXPECT_FALSE(TlsBufferDataToSendAvailable(hSock));
    for (RTS_HANDLE h : {hSock, hCli, hSrv})
        EXPECT_EQ(TlsClose(h), (RTS_RESULT)ERR_OK);
}

TEST_F(Tls, AFatalAlertEndsReadingWithNoBytesAndAFailure)
{
    start();
    int port = freePort();
    // TLS 1.3: the server asks for a client certificate after our side counts as established.
    Peer server(serverArgs(port, {"-Verify", "1", "-tls1_3"}));
    ASSERT_TRUE(waitForListener(port));
    VerifyRecord accept;
    RTS_HANDLE hConn;
    // In TLS 1.3 the client is done once it has sent its last message, before the server has
    // judged the missing certificate. The alert is therefore met by the first read.
    ASSERT_EQ(connectClient(clientContext(10, &accept), port, &hConn), (RTS_RESULT)ERR_OK);
    RTS_RESULT r;
    char buf[16];
    EXPECT_EQ(TlsRead(hConn, buf, sizeof buf, &r), 0);
    // Told apart from ERR_TLS_CLOSED, so a caller does not take a broken-off connection for a
    // complete one.
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
}

// The store decides: the CA trusted in the store verifies the server; a refused leaf goes into
// the quarantine once.
TEST_F(Tls, StoreBasedClientsVerifyAgainstTheStoreAndQuarantineRefusedLeaves)
{
    start();
    int port = freePort();
    // Four again: the probe and three clients.
    Peer server(serverArgs(port, {"-naccept", "4"}));
    ASSERT_TRUE(waitForListener(port));
    RTS_HANDLE hConn;
    VerifyRecord untrusted;
    untrusted.answer = ERR_FAILED;
    EXPECT_EQ(connectClient(clientContext(4, &untrusted), port, &hConn), (RTS_RESULT)ERR_X509_APPLICATION);
    // OpenSSL's verify error is passed on as an offset from a base, so the application can tell
    // the causes apart.
    EXPECT_EQ(untrusted.seen, (RTS_RESULT)(ERR_X509_VERIFY_BASE + X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY));
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
    std::string quarantine = dir.path() + "/pki/quarantine/";
    // The shell's test ends with 0 when the folder holds exactly one file.
    EXPECT_EQ(std::system(("test $(ls " + quarantine + " | wc -l) -eq 1").c_str()), 0);

    // The CA trusted in the store: verification passes without the application.
    FILE *f = std::fopen((g_pki + "trusted/ca.pem").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<RTS_UI8> pem(4096);
    size_t n = std::fread(pem.data(), 1, pem.size(), f);
    std::fclose(f);
    RtsByteString bs{(RTS_UI32)n, (RTS_UI32)n, pem.data(), 0};
    RTS_RESULT r;
    RTS_HANDLE hCa = X509ParseCertificate(&bs, RTS_ENCODING_PEM, &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    // Added to the store of the running component. The clients that follow find the issuer without
    // a restart.
    ASSERT_EQ(X509CertStoreAddCert(RorIredOZEGetCertStore(), RTS_INVALID_HANDLE, hCa, RTS_TRUST_TRUSTED),
              (RTS_RESULT)ERR_OK);
    (void)X509CertClose(hCa);
    VerifyRecord trusted;
    trusted.answer = 7; // what the application says of a good certificate decides as well
    EXPECT_EQ(connectClient(clientContext(10, &trusted), port, &hConn), (RTS_RESULT)ERR_X509_APPLICATION);
    EXPECT_EQ(trusted.seen, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
    // With no callback the store's verdict and the host name decide alone.
    RTS_HANDLE hCtx = TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 2, &r);
    EXPECT_EQ(connectClient(hCtx, port, &hConn, "localhost"), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsClose(hConn), (RTS_RESULT)ERR_OK);
    // Still one file: neither the good handshake nor the application's refusal of a verified leaf
    // has added another.
    EXPECT_EQ(std::system(("test $(ls " + quarantine + " | wc -l) -eq 1").c_str()), 0);
}

TEST_F(Tls, StoreBasedContextsRefuseDiffieHellmanParametersWithAnyProblem)
{
    start();
    RTS_RESULT r;
    RTS_HANDLE h = TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 1, &r); // no file: no parameters
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsFreeContext(h), (RTS_RESULT)ERR_OK);
    // Readable parameters whose modulus is neither prime nor long enough.
    std::string own = dir.path() + "/pki/own/tls/";
    run("mkdir -p " + own);
    // openssl would not generate such parameters, so they are put together by hand: asn1parse
    // writes the DER form, and base64 between the marker lines turns it into PEM.
    run("printf 'asn1=SEQUENCE:p\\n[p]\\np=INTEGER:0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF61\\n"
        "g=INTEGER:2\\n' > " + dir.path() + "/bad.cnf && openssl asn1parse -genconf " + dir.path() +
        "/bad.cnf -out " + dir.path() + "/bad.der && (echo '-----BEGIN DH PARAMETERS-----'; openssl base64 -in " +
        dir.path() + "/bad.der; echo '-----END DH PARAMETERS-----') > " + own + "dhparams.pem");
    EXPECT_EQ(TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 1, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_FAILED);
    EXPECT_TRUE(log.contains("TlsCreateContext2: The available Diffie-Hellman parameters are not safe. Creating a "
                             "context is not possible."));
    // Good parameters under the same name are picked up by the next creation, so the file is read
    // anew for each context.
    run("cp " + g_pki + "private/dhparams.pem " + own + "dhparams.pem");
    h = TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 1, &r);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsFreeContext(h), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(TlsContextCreateDHParametersAsync(2048, nullptr, nullptr), (RTS_RESULT)ERR_NOT_SUPPORTED);
}

// Drives the TLS socket class through its interface, as a user of the socket layer would. Handles
// made here are TLS_CONN_STRUCT pointers, which the tests use to look at the state.
class TlsSocket : public Tls
{
protected:
    void SetUp() override
    {
        Tls::SetUp();
        RTS_RESULT r;
        // Made before start(), which the tests call in their own bodies.
        base = RorIredOZETlsSockCreateInstance(SYSSOCKET_CLASS_TLS, &r);
        ASSERT_NE(base, nullptr);
        itf = static_cast<ISysSocket2 *>(base->QueryInterface(base, SYSSOCKET_ITF2, &r));
        ASSERT_NE(itf, nullptr);
    }
    void TearDown() override
    {
        // The order matters: the sockets are closed through the interface, then the instance
        // behind it is deleted, and the runtime goes last.
        for (RTS_HANDLE h : sockets)
            (void)itf->ISysSock2Close(h);
        (void)RorIredOZETlsSockDeleteInstance(base);
        Tls::TearDown();
    }
    // Type 2 starts TLS together with the connection, type 3 waits for the start option. A handle
    // that was made is noted for TearDown; a refused one is returned as it is, for the test to
    // check.
    RTS_HANDLE create(RTS_HANDLE hCtx, RTS_UI32 type)
    {
        SysSock_Parameter p{};
        p.ui32Type = type;
        p.specific.tlsSockets.hTlsContext = hCtx;
        RTS_RESULT r = 99;
        RTS_HANDLE h = itf->ISysSock2Create(itf, SYSSOCKET_CLASS_TLS, &p, &r);
        if (!RTS_HANDLE_IS_BAD(h))
            sockets.push_back(h);
        return h;
    }
    // poll needs the TCP socket below the TLS connection, not the TLS handle itself.
    int fd(RTS_HANDLE h) { return fdOf(((TLS_CONN_STRUCT *)h)->hLowLevelIO); }
    RTS_RESULT connect(RTS_HANDLE h, int port)
    {
        SOCKADDRESS a = loopback(port);
        // The same call is repeated with the same address. For type 2 it carries both the TCP
        // connection and the handshake, so ERR_OK means established.
        return repeat(fd(h), [&] { return itf->ISysSock2Connect(h, &a, sizeof a); });
    }
    IBase *base = nullptr;
    ISysSocket2 *itf = nullptr;
    std::vector<RTS_HANDLE> sockets;
};

TEST_F(TlsSocket, AnImmediateClientShowsDecryptedDataAsReadable)
{
    start();
    int port = freePort();
    Peer server(serverArgs(port, {"-rev", "-tls1_3"}));
    ASSERT_TRUE(waitForListener(port));
    RTS_RESULT r;
    RTS_HANDLE hCtx = TlsCreateContext2(RTS_INVALID_HANDLE, 10, nullptr, 1, &r);
    RTS_HANDLE h = create(hCtx, 2);
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    EXPECT_EQ(itf->ISysSock2GetClassId(h, &r), (CLASSID)SYSSOCKET_CLASS_TLS);
    ASSERT_EQ(itf->ISysSock2SetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_SERVERNAME, "localhost", 10),
              (RTS_RESULT)ERR_OK);
    // The start option belongs to delayed sockets; here TLS starts by itself.
    EXPECT_EQ(itf->ISysSock2SetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_START, nullptr, 0),
              (RTS_RESULT)ERR_TLS_SOCK_TYPE);
    ASSERT_EQ(connect(h, port), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(((TLS_CONN_STRUCT *)h)->TlsState, TLS_STATE_ESTABLISHED);

    // Send returns a byte count, so the lambda hands the result code to repeat instead.
    EXPECT_EQ(repeat(fd(h), [&] { itf->ISysSock2Send(h, "hello\n", 6, 0, &r); return r; }), (RTS_RESULT)ERR_OK);
    char c = 0;
    // No bytes without an error means "not yet" and is turned into 518, the would-block code, so
    // that repeat goes on. Peeking leaves the byte in place for the next call.
    EXPECT_EQ(repeat(fd(h), [&] { return itf->ISysSock2Recv(h, &c, 1, SOCKET_MSG_PEEK, &r) == 1 ? r : r == 0 ? 518 : r; }),
              (RTS_RESULT)ERR_OK);
    // The same byte again, now taken: "hello\n" comes back as "olleh\n".
    EXPECT_EQ(itf->ISysSock2Recv(h, &c, 1, 0, &r), 1);
    EXPECT_EQ(c, 'o');
    // The rest of the line waits decrypted inside OpenSSL; the socket itself is empty.
    SOCKET_FD_SET rd{};
    rd.fd_count = 1;
    rd.fd_array[0] = h;
    SOCKET_TIMEVAL wait{5, 0};
    int ready = 0;
    // At once, not after its 5 s: counted in looks, so a stop of the process counts for nothing.
    RTS_RESULT selected = ERR_FAILED;
    EXPECT_TRUE(qvtest::returnsWithinHere(
        1000, [&] { selected = itf->ISysSock2Select(h, 0, &rd, nullptr, nullptr, &wait, &ready); }));
    EXPECT_EQ(selected, (RTS_RESULT)ERR_OK);
    EXPECT_EQ(ready, 1);
    ASSERT_EQ(rd.fd_count, 1u);
    EXPECT_EQ(rd.fd_array[0], h);
    char rest[8] = {};
    // Six bytes less the one already taken, in a single call although the buffer has room for
    // eight.
    EXPECT_EQ(itf->ISysSock2Recv(h, rest, sizeof rest, 0, &r), 5);
    EXPECT_EQ(std::string(rest, 5), "lleh\n");

    // Nothing more: the time-out empties the set.
    rd.fd_count = 1;
    // Select changes the set it is given, so it is filled again before the next call.
    rd.fd_array[0] = h;
    SOCKET_TIMEVAL none{0, 1000};
    EXPECT_EQ(itf->ISysSock2Select(h, 0, &rd, nullptr, nullptr, &none, &ready), (RTS_RESULT)ERR_SOCK_TIMEDOUT);
    EXPECT_EQ(rd.fd_count, 0u);
    // With no set at all there is nothing to wait for, and this is refused instead of being used
    // as a sleep.
    EXPECT_EQ(itf->ISysSock2Select(h, 0, nullptr, nullptr, nullptr, &none, &ready), (RTS_RESULT)ERR_PARAMETER);
    EXPECT_EQ(itf->ISysSock2RecvFrom(h, rest, 1, 0, nullptr, 0, &r), 0);
    EXPECT_EQ(r, (RTS_RESULT)ERR_NOTIMPLEMENTED);
}

TEST_F(TlsSocket, ADelayedStartRunsPlainUntilTlsIsStarted)
{
    start();
    int port = freePort();
    Peer server(serverArgs(port));
    ASSERT_TRUE(waitForListener(port));
    RTS_RESULT r = 77;
    RTS_HANDLE hCtx = TlsCreateContext2(RTS_INVALID_HANDLE, 4, nullptr, 1, &r);
    SysSock_Parameter plain{};
    plain.ui32Type = 1;
    EXPECT_EQ(itf->ISysSock2Create(itf, SYSSOCKET_CLASS_TLS, &plain, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK); // left as it was

    RTS_HANDLE h = create(hCtx, 3);
    // For a delayed socket ERR_OK means that TCP is connected; no handshake has begun.
    ASSERT_EQ(connect(h, port), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(((TLS_CONN_STRUCT *)h)->TlsState, TLS_STATE_PLAIN);
    int len = 4;
    char v[4];
    // Before TLS is started, asking for the start option fails; the same question succeeds at the
    // end of the test.
    EXPECT_EQ(itf->ISysSock2GetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_START, v, &len), (RTS_RESULT)ERR_FAILED);
    // A name longer than its given length keeps length - 1 characters.
    EXPECT_EQ(itf->ISysSock2SetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_SERVERNAME, "localhost1", 5),
              (RTS_RESULT)ERR_OK);
    char name[32];
    // Goes in as the size of the buffer and comes back as the length with the closing zero: 5 for
    // "loca".
    len = sizeof name;
    EXPECT_EQ(itf->ISysSock2GetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_SERVERNAME, name, &len),
              (RTS_RESULT)ERR_OK);
    EXPECT_STREQ(name, "loca");
    EXPECT_EQ(len, 5);
    // The full name goes back in before the start, as the handshake uses what is set at that time.
    EXPECT_EQ(itf->ISysSock2SetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_SERVERNAME, "localhost", 10),
              (RTS_RESULT)ERR_OK);

    // 518 while the handshake waits for the server (a fast server may finish it at once).
    r = itf->ISysSock2SetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_START, nullptr, 0);
    EXPECT_TRUE(r == ERR_SOCK_WOULDBLOCK || r == ERR_OK) << r;
    if (r != ERR_OK)
        r = repeat(fd(h), [&] { return itf->ISysSock2SetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_START, nullptr, 0); });
    EXPECT_EQ(r, (RTS_RESULT)ERR_OK);
    // Once TLS is up a further start is an error, so a caller has to stop repeating at the first
    // ERR_OK.
    EXPECT_EQ(itf->ISysSock2SetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_START, nullptr, 0),
              (RTS_RESULT)ERR_TLS_SOCK_STARTED);
    EXPECT_EQ(itf->ISysSock2GetOption(h, RORIREDOZE_SOL_TLS, RORIREDOZE_SO_TLS_START, v, &len), (RTS_RESULT)ERR_OK);
    EXPECT_EQ(((TLS_CONN_STRUCT *)h)->TlsState, TLS_STATE_ESTABLISHED);
}

TEST_F(TlsSocket, AServerSocketAcceptsAndShakesHandsWhileReceiving)
{
    start("Srv.Method=11\n");
    RTS_RESULT r;
    RTS_HANDLE hCtx = TlsCreateContext("Srv", &r);
    ASSERT_EQ(r, (RTS_RESULT)ERR_OK);
    // The listening socket carries the server context and is of the immediate type, which Accept
    // requires.
    RTS_HANDLE hListen = create(hCtx, 2);
    int port = freePort();
    SOCKADDRESS a = loopback(port);
    ASSERT_EQ(itf->ISysSock2Bind(hListen, &a, sizeof a), (RTS_RESULT)ERR_OK);
    ASSERT_EQ(itf->ISysSock2Listen(hListen, 4), (RTS_RESULT)ERR_OK);
    Peer client({"s_client", "-connect", "127.0.0.1:" + std::to_string(port), "-CAfile", g_pki + "trusted/ca.pem",
                 "-verify_return_error"});
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    (void)repeat(fd(hListen), [&] {
        h = itf->ISysSock2Accept(itf, SYSSOCKET_CLASS_TLS, hListen, nullptr, nullptr, &r);
        // Any bad handle counts as "no client yet". A lasting failure runs into the bound of
        // repeat and is caught by the check that follows.
        return RTS_HANDLE_IS_BAD(h) ? (RTS_RESULT)ERR_SOCK_WOULDBLOCK : (RTS_RESULT)ERR_OK;
    });
    ASSERT_FALSE(RTS_HANDLE_IS_BAD(h));
    // Accept bypasses create(), so the handle is added by hand for TearDown to close.
    sockets.push_back(h);
    client.write("ping\n");
    char buf[16] = {};
    RTS_INTPTR n = 0;
    // No separate handshake call: receiving drives it, and the first calls bring no data. As
    // above, no bytes without an error becomes 518 to keep repeat going.
    EXPECT_EQ(repeat(fd(h), [&] { n = itf->ISysSock2Recv(h, buf, sizeof buf, 0, &r); return r == ERR_OK && n == 0 ? 518 : r; }),
              (RTS_RESULT)ERR_OK);
    EXPECT_EQ(std::string(buf, (size_t)n), "ping\n");

    // The type is checked before anything else here: this socket is neither bound nor listening,
    // yet the answer names its type.
    RTS_HANDLE hDelayed = create(hCtx, 3);
    EXPECT_EQ(itf->ISysSock2Accept(itf, SYSSOCKET_CLASS_TLS, hDelayed, nullptr, nullptr, &r), RTS_INVALID_HANDLE);
    EXPECT_EQ(r, (RTS_RESULT)ERR_TLS_SOCK_TYPE);
}

} // namespace
