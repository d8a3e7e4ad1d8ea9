// SecureChannel.h: the controller's end of secure channels: a 24-byte 0x7557 header in the
// node's byte order in front of the TLS bytes of every channel message, and an OpenSSL TLS
// server over memory BIOs behind it (TLS 1.2 or 1.3), whose plaintext goes to a handler. In
// relay mode the TLS bytes go to a loopback TLS server instead (openssl s_server), and what
// it answers comes back in the same framing.
#pragma once

#include "ctlsim/Codec.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ctlsim {

constexpr std::uint16_t kSecureTag = 0x7557;
constexpr std::size_t kSecureHeaderSize = 24;

// The header in the given byte order and the TLS bytes behind it.
Bytes wrapSecure(const Bytes &tls, std::uint32_t numBlocks, bool bigEndian);
// Empty when the package carries a valid header (then tls holds what follows it), else what
// is wrong with it.
std::string unwrapSecure(const Bytes &package, bool bigEndian, Bytes &tls);
// TLS records in a byte run (for the block count).
std::uint32_t tlsRecordCount(const Bytes &tls);
// Whether a channel message starts with the secure header in that byte order.
bool isSecurePackage(const Bytes &message, bool bigEndian);

class SecureChannelServer
{
public:
    struct Options
    {
        std::string certFile;  // PEM chain
        std::string keyFile;
        int minVersion = 0;    // TLS1_2_VERSION and the like; 0: any
        int maxVersion = 0;
        bool bigEndian = false;
        std::string relay;     // "host:port" of a TLS server: relay mode
        int relayFirstByteMs = 3000;
        int relayIdleMs = 150;
    };
    // The reply to a decrypted message; empty: none.
    using Handler = std::function<Bytes(const Bytes &plain)>;

    // Throws std::runtime_error when the certificate or key cannot be used.
    explicit SecureChannelServer(Options options);
    ~SecureChannelServer();
    SecureChannelServer(const SecureChannelServer &) = delete;
    SecureChannelServer &operator=(const SecureChannelServer &) = delete;

    void setHandler(Handler h);
    // One channel message from the client in; the reply message (empty: nothing to send).
    Bytes handle(const Bytes &message, std::vector<std::string> &violations);

    bool handshakeDone() const;
    std::string protocol() const;  // "TLSv1.3" and the like, empty before the handshake
    std::vector<Bytes> plaintexts() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace ctlsim
