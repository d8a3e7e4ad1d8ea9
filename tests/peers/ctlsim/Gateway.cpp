/*
 * Simulates a gateway peer over loopback TCP: it frames and parses requests and replies, and
 * answers from a configurable script. One thread polls the listener and its connections and gives
 * each accepted connection its own GatewayServer, so buffers, channels and queued notifications
 * are not shared between clients. Received bytes go into feed, which cuts out complete requests
 * and passes each to answer; answer handles version, channel and send requests itself and leaves
 * group 257 to resolve. Client mistakes are collected as violation strings, which the thread
 * merges under a mutex for violations() to copy.
 */
#include "ctlsim/Gateway.h"

#include "Wire.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace ctlsim {

// The header takes 16 bytes, with the group at 4, the sub-service at 6, the id at 8 and the
// content size at 12. GatewayServer::feed reads these same offsets.
Bytes encodeGatewayRequest(const GatewayRequest &r)
{
    Bytes b;
    putLe32(b, kGatewayMagic);
    putLe16(b, r.group);
    putLe16(b, r.sub);
    putLe32(b, r.requestId);
    putLe32(b, static_cast<std::uint32_t>(r.content.size()));
    b.insert(b.end(), r.content.begin(), r.content.end());
    return b;
}

// As long as a request header but ordered differently: the id comes at 4, ahead of the type and
// result. The size field follows the content given, so even a deliberately short payload arrives
// correctly framed.
Bytes encodeGatewayReply(std::uint32_t requestId, std::uint16_t replyType, std::uint16_t result, const Bytes &content,
                         std::uint32_t magic)
{
    Bytes b;
    putLe32(b, magic);
    putLe32(b, requestId);
    putLe16(b, replyType);
    putLe16(b, result);
    putLe32(b, static_cast<std::uint32_t>(content.size()));
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

Bytes encodeGatewayNotification(std::uint8_t group, std::uint8_t cmd, const Bytes &content)
{
    Bytes b;
    putLe32(b, kGatewayMagic);
    // No request caused a notification, so the id is 0. Group and command then fill the two bytes
    // where a reply carries its result.
    putLe32(b, 0);
    putLe16(b, kGwNotification);
    b.push_back(group);
    b.push_back(cmd);
    putLe32(b, static_cast<std::uint32_t>(content.size()));
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

Bytes encodeGatewayStatus(std::int32_t itemsComplete, std::int32_t totalItems, std::uint16_t status,
                          std::uint8_t scaling)
{
    Bytes b;
    putLe32(b, static_cast<std::uint32_t>(itemsComplete));
    putLe32(b, static_cast<std::uint32_t>(totalItems));
    putLe16(b, status);
    b.push_back(scaling);
    b.push_back(0);
    return b;
}

// The content has a fixed 82 bytes: component count at 4, address at 6, buffer size at 36, name at
// 40. Addresses are cut to 15 two-byte components and names to 20 characters, which leaves bytes
// 80 and 81 as the zero terminator.
Bytes encodeGatewayOpen(const Bytes &address, std::uint32_t commBuffer, const std::string &name)
{
    Bytes b(82, 0);
    std::size_t components = std::min<std::size_t>(address.size() / 2, 15);
    b[4] = static_cast<std::uint8_t>(components);
    std::copy(address.begin(), address.begin() + 2 * components, b.begin() + 6);
    for (int i = 0; i < 4; ++i)
        b[36 + i] = static_cast<std::uint8_t>(commBuffer >> (8 * i));
    for (std::size_t i = 0; i < name.size() && i < 20; ++i)
        b[40 + 2 * i] = static_cast<std::uint8_t>(name[i]);
    return b;
}

// Until another handler is installed, a send request gets its own message back.
GatewayServer::GatewayServer() : m_handler([](const Bytes &, const Bytes &m) { return m; }) {}

// Accepts chunks of any length, because TCP keeps no request boundaries. False means the stream
// can no longer be framed; a request that answer merely refuses still yields true. Replies to
// requests parsed earlier in the chunk remain in out either way.
bool GatewayServer::feed(const std::uint8_t *data, std::size_t n, Bytes &out, std::vector<std::string> &v)
{
    m_buffer.insert(m_buffer.end(), data, data + n);
    while (m_buffer.size() >= kGatewayHeaderSize) {
        std::uint32_t magic = le32(m_buffer, 0);
        std::uint32_t size = le32(m_buffer, 12);
        if (magic != kGatewayMagic) {
            v.push_back("gateway request with the magic " + hex(Bytes(m_buffer.begin(), m_buffer.begin() + 4)));
            return false;
        }
        // Checked before waiting for the content, so an oversized request ends the connection at
        // once instead of growing the buffer.
        if (size > kGatewayMaxContent) {
            v.push_back("gateway request with " + std::to_string(size) + " content bytes");
            return false;
        }
        // An incomplete request stays buffered for the next call. With 40 bytes buffered and a
        // first size of 4, the first request consumes 20; if the second announces 10, it needs 26
        // and waits with 20.
        if (m_buffer.size() < kGatewayHeaderSize + size)
            return true;
        GatewayRequest r;
        r.group = le16(m_buffer, 4);
        r.sub = le16(m_buffer, 6);
        r.requestId = le32(m_buffer, 8);
        r.content.assign(m_buffer.begin() + kGatewayHeaderSize, m_buffer.begin() + kGatewayHeaderSize + size);
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + kGatewayHeaderSize + size);
        m_requests.push_back(r);
        Bytes reply = answer(r, v);
        // Queued notifications go out just ahead of the next real reply. An unanswered keepalive
        // leaves them queued.
        if (!reply.empty() && !m_notifications.empty()) {
            out.insert(out.end(), m_notifications.begin(), m_notifications.end());
            m_notifications.clear();
        }
        out.insert(out.end(), reply.begin(), reply.end());
    }
    return true;
}

// An empty result means that nothing is sent. Refused requests add a violation and get result 1,
// but the connection stays open.
Bytes GatewayServer::answer(const GatewayRequest &r, std::vector<std::string> &v)
{
    const std::uint16_t kFinal = 1;
    if (r.group == 1 && r.sub == 1) {
        if (r.content.size() != 4)
            v.push_back("version request of " + std::to_string(r.content.size()) + " bytes");
        Bytes content;
        putLe16(content, m_script.major);
        putLe16(content, m_script.minor);
        if (m_script.wrongVersionSize)
            content.pop_back();
        return encodeGatewayReply(r.requestId, kFinal, m_script.versionResult, content);
    }
    if (r.group == 1 && r.sub == 2)
        return encodeGatewayReply(r.requestId, kFinal, m_script.secondStepResult, {});
    if (r.group == 1 && r.sub == 16)
        return {};  // keepalives stay unanswered
    if (r.group == 3 && r.sub == 1) {
        // The size test must come first, as it makes the read at offset 4 valid. The limit of 15
        // keeps the address copied below within bytes 6 to 35.
        if (r.content.size() != 82 || le16(r.content, 4) > 15) {
            v.push_back("open-channel request of " + std::to_string(r.content.size()) + " bytes: " + hex(r.content));
            return encodeGatewayReply(r.requestId, kFinal, 1, {});
        }
        std::uint32_t handle = m_nextChannel++;
        m_channels[handle] = Bytes(r.content.begin() + 6, r.content.begin() + 6 + 2 * le16(r.content, 4));
        Bytes content;
        putLe32(content, handle);
        // The granted buffer is the smaller of both sides' values: a request for 50000 against a
        // scripted 10000 gets 10000.
        putLe32(content, std::min(le32(r.content, 36), m_script.commBuffer));
        content.push_back(m_script.bigEndianNode ? 1 : 0);
        content.push_back(0);
        putLe16(content, 0);
        return encodeGatewayReply(r.requestId, kFinal, 0, content);
    }
    if (r.group == 3 && (r.sub == 2 || r.sub == 3)) {
        // Content too short to hold a handle is treated like an unknown channel, so the handle is
        // not read from missing bytes.
        auto it = r.content.size() >= 4 ? m_channels.find(le32(r.content, 0)) : m_channels.end();
        if (it == m_channels.end()) {
            v.push_back("channel request for an unknown channel: " + hex(r.content));
            return encodeGatewayReply(r.requestId, kFinal, 1, {});
        }
        if (r.sub == 2) {
            m_channels.erase(it);
            return encodeGatewayReply(r.requestId, kFinal, 0, {});
        }
        // A send carries the handle, the message length and then the message. Content of 12 bytes
        // must therefore announce 4.
        if (r.content.size() < 8 || le32(r.content, 4) != r.content.size() - 8) {
            v.push_back("send request whose size does not match: " + hex(r.content));
            return encodeGatewayReply(r.requestId, kFinal, 1, {});
        }
        return encodeGatewayReply(r.requestId, kFinal, 0, m_handler(it->second, Bytes(r.content.begin() + 8, r.content.end())));
    }
    if (r.group == 257)
        return resolve(r, v);
    v.push_back("gateway service " + std::to_string(r.group) + "/" + std::to_string(r.sub) + " not simulated");
    return encodeGatewayReply(r.requestId, kFinal, 1, {});
}

// Only queues the encoded notification; feed sends it with a later reply.
void GatewayServer::notify(std::uint8_t group, std::uint8_t cmd, const Bytes &content)
{
    Bytes n = encodeGatewayNotification(group, cmd, content);
    m_notifications.insert(m_notifications.end(), n.begin(), n.end());
}

namespace {

// A UTF-16LE name terminated exactly at the content's end; false when it is not.
bool nameAt(const Bytes &c, std::size_t at, std::u16string &name)
{
    if (c.size() < at + 2 || (c.size() - at) % 2 != 0)
        return false;
    name.clear();
    // Stops before the last unit, which must be the terminator. With at = 2 and 8 bytes of
    // content, the units at 2 and 4 form the name and the one at 6 must be zero.
    for (std::size_t i = at; i + 2 < c.size(); i += 2) {
        char16_t ch = static_cast<char16_t>(le16(c, i));
        if (ch == 0)
            return false;
        name.push_back(ch);
    }
    return le16(c, c.size() - 2) == 0;
}

} // namespace

// Selects the script's nodes that match the request and returns all replies to it as one byte
// string: optional progress, optional partials, then a final one. Request layouts and the record
// format depend on the version.
Bytes GatewayServer::resolve(const GatewayRequest &r, std::vector<std::string> &v)
{
    // A scripted reply function replaces everything below, including the request checks.
    if (m_script.resolveReplies) {
        Bytes out;
        for (const Bytes &b : m_script.resolveReplies(r))
            out.insert(out.end(), b.begin(), b.end());
        return out;
    }
    const bool v2 = version() >= 0x20000;
    const Bytes &c = r.content;
    auto refuse = [&](const std::string &why) {
        v.push_back("resolve " + std::to_string(r.sub) + ": " + why + ": " + hex(c));
        return encodeGatewayReply(r.requestId, kGwFinal, 1, {});
    };
    if (r.sub == 6) {
        if (!v2 || c.size() != 8)
            return refuse("adjust request to this gateway");
        return encodeGatewayReply(r.requestId, kGwFinal, 0, {});
    }
    std::vector<const GatewayNode *> found;
    bool firstOnly = false;
    switch (r.sub) {
    case 1:
        if (c.size() != (v2 ? 8u : 1u) || c[0] != 0)
            return refuse("wrong size");
        for (const GatewayNode &n : m_script.nodes)
            found.push_back(&n);
        break;
    case 2: {
        std::u16string name;
        // nameAt runs first because its success guarantees that c[0] and c[1] exist.
        if (!nameAt(c, v2 ? 8 : 2, name) || c[0] != 0 || (!v2 && c[1] != 0))
            return refuse("malformed name request");
        firstOnly = v2 && c[1] != 0;
        for (const GatewayNode &n : m_script.nodes)
            if (n.nodeName == name)
                found.push_back(&n);
        break;
    }
    case 3: {
        // The size check covers the four-byte count and the fixed 30-byte address field, so any
        // count up to 15 stays inside the content.
        if (c.size() != (v2 ? 40u : 34u) || le32(c, 0) > 15)
            return refuse("malformed address request");
        Bytes address(c.begin() + 4, c.begin() + 4 + 2 * le32(c, 0));
        for (const GatewayNode &n : m_script.nodes)
            if (n.address == address)
                found.push_back(&n);
        break;
    }
    case 5: {
        if (c.size() != (v2 ? 16u : 12u) || c[3] > 64)
            return refuse("malformed block-driver address request");
        // The length is given in bits and rounded up to whole bytes: 12 bits compare 2 bytes, and
        // the maximum of 64 compares 8.
        Bytes address(c.begin() + 4, c.begin() + 4 + (c[3] + 7) / 8);
        for (const GatewayNode &n : m_script.nodes)
            if (n.blkDrvType == c[0] && n.blkDrvAddress == address)
                found.push_back(&n);
        break;
    }
    default:
        return refuse("unknown sub-service");
    }
    if (firstOnly && found.size() > 1)
        found.resize(1);
    Bytes out;
    auto append = [&out](const Bytes &b) { out.insert(out.end(), b.begin(), b.end()); };
    if (m_script.progressReply)
        append(encodeGatewayReply(r.requestId, kGwProgress, 0,
                                  encodeGatewayStatus(0, static_cast<std::int32_t>(found.size()), 32, 0)));
    // A scripted failure still follows the progress reply, but carries no records.
    if (m_script.resolveResult != 0) {
        append(encodeGatewayReply(r.requestId, kGwFinal, m_script.resolveResult, {}));
        return out;
    }
    const int format = nodeInfoFormat(r.sub, version());
    std::vector<Bytes> records;
    for (const GatewayNode *n : found)
        records.push_back(encodeNodeInfo(*n, format));
    std::size_t at = 0;
    // With 5 records and 2 per partial, the partials hold 2, 2 and 1 and at ends at 6. The clamp
    // below turns that into 5, so the final reply has no records. With 0 per partial, the final
    // reply holds them all.
    if (m_script.nodesPerPartial > 0) {
        for (; at < records.size(); at += m_script.nodesPerPartial) {
            std::size_t end = std::min(records.size(), at + m_script.nodesPerPartial);
            std::vector<Bytes> part(records.begin() + static_cast<std::ptrdiff_t>(at),
                                    records.begin() + static_cast<std::ptrdiff_t>(end));
            append(encodeGatewayReply(r.requestId, kGwPartial, 0, encodeResolveContent(part)));
        }
    }
    std::vector<Bytes> rest(records.begin() + static_cast<std::ptrdiff_t>(std::min(at, records.size())), records.end());
    // The count covers this reply's own records plus the scripted surplus, so a nonzero surplus
    // makes it disagree with the records that follow.
    append(encodeGatewayReply(r.requestId, kGwFinal, 0,
                              encodeResolveContent(rest, static_cast<std::uint32_t>(rest.size()) +
                                                             m_script.extraNodeCount)));
    return out;
}

struct GatewayTcp::Impl
{
    explicit Impl(std::uint16_t wanted) : listener(wanted, "gateway") {}

    LoopbackListener listener;
    std::function<void(GatewayServer &)> configure;
    std::thread thread;
    std::atomic<bool> stop{false};
    mutable std::mutex mutex;
    std::vector<std::string> violations;

    struct Conn
    {
        int fd;
        std::unique_ptr<GatewayServer> server;
    };

    // Runs on the server thread, which alone touches the connections. The poll timeout bounds how
    // long a stop request can go unnoticed.
    void run()
    {
        std::vector<Conn> conns;
        while (!stop.load()) {
            std::vector<pollfd> fds{{listener.wake[0], POLLIN, 0}, {listener.fd, POLLIN, 0}};
            for (const Conn &c : conns)
                fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 100) < 0)
                continue;
            // Entries 0 and 1 of fds are the wake-up descriptor and the listener, so connection i
            // is at i + 2. Going backwards lets erase shift only connections already handled, and
            // accepting comes after the loop so that the indexes still match.
            for (std::size_t i = conns.size(); i-- > 0;) {
                if (!fds[i + 2].revents)
                    continue;
                std::uint8_t buf[4096];
                ssize_t n = ::recv(conns[i].fd, buf, sizeof buf, 0);
                Bytes out;
                std::vector<std::string> v;
                // The test for n > 0 keeps a closed or failed socket away from feed, where -1
                // would become a huge length.
                bool keep = n > 0 && conns[i].server->feed(buf, static_cast<std::size_t>(n), out, v);
                // Sent even when the connection is about to be dropped, so earlier valid requests
                // get their replies. MSG_NOSIGNAL makes a vanished client an error instead of a
                // SIGPIPE.
                if (!out.empty())
                    (void)!::send(conns[i].fd, out.data(), out.size(), MSG_NOSIGNAL);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    violations.insert(violations.end(), v.begin(), v.end());
                }
                if (!keep) {
                    ::close(conns[i].fd);
                    conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
            if (fds[1].revents & POLLIN) {
                int fd = ::accept(listener.fd, nullptr, nullptr);
                if (fd >= 0) {
                    Conn c{fd, std::make_unique<GatewayServer>()};
                    // The callback runs on the server thread, once per connection and before its
                    // first byte is parsed.
                    if (configure)
                        configure(*c.server);
                    conns.push_back(std::move(c));
                }
            }
        }
        for (const Conn &c : conns)
            ::close(c.fd);
    }
};

GatewayTcp::GatewayTcp(std::function<void(GatewayServer &)> configure, std::uint16_t port) : d(new Impl(port))
{
    // Must be set before the thread starts, since run reads it without a lock.
    d->configure = std::move(configure);
    d->thread = std::thread([this] { d->run(); });
}

GatewayTcp::~GatewayTcp()
{
    // The flag is set before the wake-up so that the woken loop sees it, and the join must finish
    // before Impl is destroyed.
    d->stop.store(true);
    d->listener.wakeUp();
    d->thread.join();
}

std::uint16_t GatewayTcp::port() const { return d->listener.port; }

std::vector<std::string> GatewayTcp::violations() const
{
    std::lock_guard<std::mutex> lock(d->mutex);
    return d->violations;
}

} // namespace ctlsim
