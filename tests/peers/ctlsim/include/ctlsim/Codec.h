// Codec.h: the simulators' own reading and writing of TCP frames and router packages,
// written from the wire tables and kept apart from the runtime's encoders, so that a
// misreading shared by both sides shows against the hand-typed fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ctlsim {

using Bytes = std::vector<std::uint8_t>;

// TCP frame: little-endian magic and total length (header included), then one package.
constexpr std::uint32_t kFrameMagic = 0xE8170100;
constexpr std::size_t kFrameHeaderSize = 8;
constexpr std::size_t kMaxPackageSize = 512;

Bytes encodeFrame(const Bytes &package);
// Same layout with any magic and length field, for injected faults.
Bytes encodeFrameRaw(std::uint32_t magic, std::uint32_t size, const Bytes &package);

// Splits a byte stream into frame contents. A bad header loses the stream's
// synchronisation for good: every later call reports the same fault.
class FrameReader
{
public:
    enum class Status { NeedMore, Frame, BadMagic, BadLength };

    void feed(const std::uint8_t *data, std::size_t n);
    Status next(Bytes &package);
    std::uint32_t badValue() const { return m_badValue; }

private:
    Bytes m_buffer;
    Status m_fault = Status::NeedMore;
    std::uint32_t m_badValue = 0;
};

constexpr std::uint8_t kPackageMarker = 0xC5;
constexpr std::uint8_t kProtocolAddressRequest = 1;
constexpr std::uint8_t kProtocolAddressNotification = 2;
constexpr std::uint8_t kProtocolNamingRequest = 3;
constexpr std::uint8_t kProtocolNamingResponse = 4;
constexpr std::uint8_t kProtocolLayer4 = 64;

// A router package with its addresses as wire bytes (two per component).
struct RouterPackage
{
    std::uint8_t protocol = kProtocolLayer4;
    std::uint8_t messageId = 0;
    std::uint8_t priority = 1;
    int hops = 15;              // absolute: hop count; relative: receiver offset (-16 to 15)
    bool relative = false;
    bool errorPrefix = false;   // the content starts with a router error code
    bool broadcastHeader = false;  // the 8-byte header with a broadcast id
    std::uint16_t broadcastId = 0;
    Bytes receiver;
    Bytes sender;
    Bytes content;

    bool operator==(const RouterPackage &o) const;
};

// Header bytes up to the content, padding included.
std::size_t dataOffset(std::size_t headerWords, std::size_t receiverComponents, std::size_t senderComponents);
Bytes encodePackage(const RouterPackage &p);
// Empty on success, else what is wrong with the package.
std::string parsePackage(const Bytes &wire, RouterPackage &out);

// The 6-byte network address form the TCP driver uses: port high byte first, then the
// IPv4 address; a controller reached over TCP carries it as its 3-component node address.
Bytes tcpNodeAddress(std::uint16_t port, std::uint32_t ipv4HostOrder = 0x7F000001);

std::string hex(const Bytes &b);
// Reads hex byte pairs; blanks and text from '#' to the end of a line are skipped.
Bytes parseHex(const std::string &text);

} // namespace ctlsim
