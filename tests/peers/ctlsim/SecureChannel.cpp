/*
 * Serves or relays TLS that travels inside messages with a 24-byte header of their own. handle
 * strips that header, then feeds the TLS bytes through memory BIOs to an OpenSSL server connection
 * or passes them over TCP to a relay peer, and wraps the answer the same way. Without a relay,
 * decrypted bytes go to the handler, whose reply is encrypted. The connection lives in Impl across
 * messages, so these must be handed in in the order they were sent. The byte order option applies
 * to the header, not to the TLS inside.
 */
#include "ctlsim/SecureChannel.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace ctlsim {

namespace {

void put16(Bytes &b, std::uint16_t v, bool be)
{
    if (be) {
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    } else {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
}

// The halves change places along with the bytes: 0x01020304 is written 01 02 03 04 in big-endian
// and 04 03 02 01 in little-endian order.
void put32(Bytes &b, std::uint32_t v, bool be)
{
    if (be) {
        put16(b, static_cast<std::uint16_t>(v >> 16), true);
        put16(b, static_cast<std::uint16_t>(v), true);
    } else {
        put16(b, static_cast<std::uint16_t>(v), false);
        put16(b, static_cast<std::uint16_t>(v >> 16), false);
    }
}

// Reads two bytes without a check, so the caller must have made sure of the size.
std::uint16_t get16(const Bytes &b, std::size_t at, bool be)
{
    return be ? static_cast<std::uint16_t>((b[at] << 8) | b[at + 1])
              : static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t get32(const Bytes &b, std::size_t at, bool be)
{
    return be ? (std::uint32_t(get16(b, at, true)) << 16) | get16(b, at + 2, true)
              : get16(b, at, false) | (std::uint32_t(get16(b, at + 2, false)) << 16);
}

// Empties OpenSSL's error queue for this thread, so a later report does not repeat these entries.
std::string sslErrors()
{
    std::string out;
    unsigned long e;
    char text[256];
    while ((e = ERR_get_error()) != 0) {
        ERR_error_string_n(e, text, sizeof text);
        out += out.empty() ? "" : "; ";
        out += text;
    }
    return out;
}

} // namespace

// The length of tls stands at byte 12, numBlocks at 16 and the data from 24 on. The remaining
// fields are the fixed values unwrapSecure insists on.
Bytes wrapSecure(const Bytes &tls, std::uint32_t numBlocks, bool be)
{
    Bytes b;
    put16(b, kSecureTag, be);
    put16(b, 20, be);
    put16(b, 0, be);
    put16(b, 0, be);
    put32(b, 0, be);
    put32(b, static_cast<std::uint32_t>(tls.size()), be);
    put32(b, numBlocks, be);
    b.push_back(1);
    b.push_back(0);
    put16(b, 0, be);
    b.insert(b.end(), tls.begin(), tls.end());
    return b;
}

// Looks at the tag alone, so a package with a damaged header still counts as secure and is
// reported by unwrapSecure.
bool isSecurePackage(const Bytes &message, bool be)
{
    return message.size() >= 2 && get16(message, 0, be) == kSecureTag;
}

// tls is filled only after the checks have passed. handle takes a non-empty return as the error to
// report.
std::string unwrapSecure(const Bytes &p, bool be, Bytes &tls)
{
    if (p.size() < kSecureHeaderSize)
        return "secure package of " + std::to_string(p.size()) + " bytes";
    if (get16(p, 0, be) != kSecureTag || get16(p, 2, be) != 20 || get16(p, 4, be) != 0 || get16(p, 6, be) != 0 ||
        get32(p, 8, be) != 0 || p[20] != 1 || p[21] != 0 || get16(p, 22, be) != 0)
        return "bad secure header: " + hex(Bytes(p.begin(), p.begin() + kSecureHeaderSize));
    std::uint32_t length = get32(p, 12, be);
    if (length == 0 || get32(p, 16, be) == 0)
        return "secure header with a zero length or block count";
    // The length must match exactly: 100 announced bytes need a package 100 bytes longer than the
    // header.
    if (length != p.size() - kSecureHeaderSize)
        return "secure header announces " + std::to_string(length) + " bytes, " +
               std::to_string(p.size() - kSecureHeaderSize) + " follow";
    tls.assign(p.begin() + kSecureHeaderSize, p.end());
    return {};
}

// Walks the 5-byte record headers, whose last two bytes give the body length, high byte first
// whatever order the secure header has. With 00 50 the body is 80 bytes and the next record starts
// 85 bytes on. A record cut short is counted, a rest of fewer than 5 bytes is not.
std::uint32_t tlsRecordCount(const Bytes &tls)
{
    std::uint32_t n = 0;
    std::size_t at = 0;
    while (at + 5 <= tls.size()) {
        ++n;
        at += 5 + ((tls[at + 3] << 8) | tls[at + 4]);
    }
    return n;
}

struct SecureChannelServer::Impl
{
    Options options;
    Handler handler;
    SSL_CTX *ctx = nullptr;
    SSL *ssl = nullptr;
    BIO *in = nullptr;   // owned by ssl
    BIO *out = nullptr;  // owned by ssl
    int relayFd = -1;
    bool relayDone = false;  // relay mode: the peer has spoken at least once
    // One entry for each message that brought application data, stored before the handler runs.
    std::vector<Bytes> plaintexts;

    ~Impl()
    {
        // SSL_free also frees the two BIOs once they are attached.
        if (ssl != nullptr)
            SSL_free(ssl);
        if (ctx != nullptr)
            SSL_CTX_free(ctx);
        if (relayFd >= 0)
            ::close(relayFd);
    }

    Bytes drainOut()
    {
        Bytes b;
        char chunk[4096];
        int n;
        while ((n = BIO_read(out, chunk, sizeof chunk)) > 0)
            b.insert(b.end(), chunk, chunk + n);
        return b;
    }

    // One message may both finish the handshake and bring application data, so the handshake state
    // is asked a second time. The output is drained even after a TLS error, so that an alert still
    // reaches the client.
    Bytes serveTls(const Bytes &tls, std::vector<std::string> &v)
    {
        if (BIO_write(in, tls.data(), static_cast<int>(tls.size())) != static_cast<int>(tls.size())) {
            v.push_back("TLS input not taken");
            return {};
        }
        if (!SSL_is_init_finished(ssl)) {
            int r = SSL_do_handshake(ssl);
            if (r <= 0) {
                int e = SSL_get_error(ssl, r);
                // WANT_READ is the normal result while the next message of the client is awaited.
                if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE)
                    v.push_back("TLS handshake failed: " + sslErrors());
            }
        }
        Bytes plain;
        if (SSL_is_init_finished(ssl)) {
            char chunk[4096];
            int n;
            // One message can hold several records, so reading goes on until nothing is left. The
            // reason for stopping is asked before another call on ssl can change it.
            while ((n = SSL_read(ssl, chunk, sizeof chunk)) > 0)
                plain.insert(plain.end(), chunk, chunk + n);
            int e = SSL_get_error(ssl, n);
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_ZERO_RETURN)
                v.push_back("TLS read failed: " + sslErrors());
        }
        if (!plain.empty()) {
            plaintexts.push_back(plain);
            // The handler gets all plaintext of the message in one piece, even if it came in
            // several records.
            Bytes reply = handler ? handler(plain) : Bytes{};
            if (!reply.empty() && SSL_write(ssl, reply.data(), static_cast<int>(reply.size())) <= 0)
                v.push_back("TLS write failed: " + sslErrors());
        }
        return drainOut();
    }

    bool connectRelay(std::vector<std::string> &v)
    {
        auto colon = options.relay.rfind(':');
        sockaddr_in a{};
        a.sin_family = AF_INET;
        if (colon == std::string::npos ||
            ::inet_pton(AF_INET, options.relay.substr(0, colon).c_str(), &a.sin_addr) != 1) {
            v.push_back("bad relay address " + options.relay);
            return false;
        }
        a.sin_port = htons(static_cast<std::uint16_t>(std::atoi(options.relay.c_str() + colon + 1)));
        relayFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (relayFd < 0 || ::connect(relayFd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            v.push_back("relay peer " + options.relay + " not reached");
            if (relayFd >= 0)
                ::close(relayFd);
            // Back to -1, so the next message tries to connect again and the destructor does not
            // close the descriptor twice.
            relayFd = -1;
            return false;
        }
        return true;
    }

    // Writes the client's bytes, then reads until the peer has been quiet for a while.
    Bytes relayTls(const Bytes &tls, std::vector<std::string> &v)
    {
        // Connected at the first message and then kept, since a TLS session belongs to one TCP
        // connection.
        if (relayFd < 0 && !connectRelay(v))
            return {};
        std::size_t at = 0;
        while (at < tls.size()) {
            // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a closed
            // peer an error instead of a SIGPIPE.
            ssize_t n = ::send(relayFd, tls.data() + at, tls.size() - at, MSG_NOSIGNAL);
            if (n <= 0) {
                v.push_back("relay write failed");
                return {};
            }
            at += static_cast<std::size_t>(n);
        }
        Bytes answer;
        // The code does not look for the end of an answer in the bytes, so silence marks it:
        // relayFirstByteMs for the first piece, relayIdleMs after each further one. If nothing
        // comes in time the answer is empty, which is not reported as a violation.
        int wait = options.relayFirstByteMs;
        for (;;) {
            pollfd p{relayFd, POLLIN, 0};
            if (::poll(&p, 1, wait) <= 0)
                break;
            std::uint8_t chunk[4096];
            ssize_t n = ::recv(relayFd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            answer.insert(answer.end(), chunk, chunk + n);
            wait = options.relayIdleMs;
        }
        return answer;
    }
};

SecureChannelServer::SecureChannelServer(Options options) : d(new Impl)
{
    d->options = std::move(options);
    // With a relay no TLS is set up here, so ssl stays null and handshakeDone gives false.
    if (!d->options.relay.empty())
        return;
    d->ctx = SSL_CTX_new(TLS_server_method());
    if (d->ctx == nullptr)
        throw std::runtime_error("no TLS context: " + sslErrors());
    // A 0 leaves the limit to the library's own setting.
    if (d->options.minVersion != 0)
        SSL_CTX_set_min_proto_version(d->ctx, d->options.minVersion);
    if (d->options.maxVersion != 0)
        SSL_CTX_set_max_proto_version(d->ctx, d->options.maxVersion);
    if (SSL_CTX_use_certificate_chain_file(d->ctx, d->options.certFile.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(d->ctx, d->options.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(d->ctx) != 1)
        throw std::runtime_error("certificate or key not usable: " + sslErrors());
    d->ssl = SSL_new(d->ctx);
    d->in = BIO_new(BIO_s_mem());
    d->out = BIO_new(BIO_s_mem());
    if (d->ssl == nullptr || d->in == nullptr || d->out == nullptr)
        throw std::runtime_error("no TLS connection: " + sslErrors());
    // From here on ssl owns both BIOs; in and out stay as plain pointers for serveTls and
    // drainOut.
    SSL_set_bio(d->ssl, d->in, d->out);
    // Sets the server role, without which SSL_do_handshake would not know which side to play.
    SSL_set_accept_state(d->ssl);
}

SecureChannelServer::~SecureChannelServer() = default;

void SecureChannelServer::setHandler(Handler h)
{
    d->handler = std::move(h);
}

Bytes SecureChannelServer::handle(const Bytes &message, std::vector<std::string> &v)
{
    Bytes tls;
    std::string error = unwrapSecure(message, d->options.bigEndian, tls);
    if (!error.empty()) {
        v.push_back(error);
        return {};
    }
    Bytes answer = d->options.relay.empty() ? d->serveTls(tls, v) : d->relayTls(tls, v);
    // No header is sent around nothing. Layer4Server answers an empty result with a plain ack.
    if (answer.empty())
        return {};
    // The count is at least 1 because unwrapSecure refuses 0, which a relayed answer of fewer than
    // 5 bytes would give.
    return wrapSecure(answer, std::max<std::uint32_t>(1, tlsRecordCount(answer)), d->options.bigEndian);
}

bool SecureChannelServer::handshakeDone() const
{
    return d->ssl != nullptr && SSL_is_init_finished(d->ssl);
}

std::string SecureChannelServer::protocol() const
{
    // The name is given only after the handshake, as the version is not settled before.
    return handshakeDone() ? SSL_get_version(d->ssl) : std::string();
}

std::vector<Bytes> SecureChannelServer::plaintexts() const
{
    // Returns a copy, so messages handled later do not change the caller's list.
    return d->plaintexts;
}

} // namespace ctlsim
