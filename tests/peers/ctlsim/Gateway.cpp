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

GatewayServer::GatewayServer() : m_handler([](const Bytes &, const Bytes &m) { return m; }) {}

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
        if (size > kGatewayMaxContent) {
            v.push_back("gateway request with " + std::to_string(size) + " content bytes");
            return false;
        }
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
        out.insert(out.end(), reply.begin(), reply.end());
    }
    return true;
}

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
        if (r.content.size() != 82 || le16(r.content, 4) > 15) {
            v.push_back("open-channel request of " + std::to_string(r.content.size()) + " bytes: " + hex(r.content));
            return encodeGatewayReply(r.requestId, kFinal, 1, {});
        }
        std::uint32_t handle = m_nextChannel++;
        m_channels[handle] = Bytes(r.content.begin() + 6, r.content.begin() + 6 + 2 * le16(r.content, 4));
        Bytes content;
        putLe32(content, handle);
        putLe32(content, std::min(le32(r.content, 36), m_script.commBuffer));
        content.push_back(m_script.bigEndianNode ? 1 : 0);
        content.push_back(0);
        putLe16(content, 0);
        return encodeGatewayReply(r.requestId, kFinal, 0, content);
    }
    if (r.group == 3 && (r.sub == 2 || r.sub == 3)) {
        auto it = r.content.size() >= 4 ? m_channels.find(le32(r.content, 0)) : m_channels.end();
        if (it == m_channels.end()) {
            v.push_back("channel request for an unknown channel: " + hex(r.content));
            return encodeGatewayReply(r.requestId, kFinal, 1, {});
        }
        if (r.sub == 2) {
            m_channels.erase(it);
            return encodeGatewayReply(r.requestId, kFinal, 0, {});
        }
        if (r.content.size() < 8 || le32(r.content, 4) != r.content.size() - 8) {
            v.push_back("send request whose size does not match: " + hex(r.content));
            return encodeGatewayReply(r.requestId, kFinal, 1, {});
        }
        return encodeGatewayReply(r.requestId, kFinal, 0, m_handler(it->second, Bytes(r.content.begin() + 8, r.content.end())));
    }
    v.push_back("gateway service " + std::to_string(r.group) + "/" + std::to_string(r.sub) + " not simulated");
    return encodeGatewayReply(r.requestId, kFinal, 1, {});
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

    void run()
    {
        std::vector<Conn> conns;
        while (!stop.load()) {
            std::vector<pollfd> fds{{listener.wake[0], POLLIN, 0}, {listener.fd, POLLIN, 0}};
            for (const Conn &c : conns)
                fds.push_back({c.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), 100) < 0)
                continue;
            for (std::size_t i = conns.size(); i-- > 0;) {
                if (!fds[i + 2].revents)
                    continue;
                std::uint8_t buf[4096];
                ssize_t n = ::recv(conns[i].fd, buf, sizeof buf, 0);
                Bytes out;
                std::vector<std::string> v;
                bool keep = n > 0 && conns[i].server->feed(buf, static_cast<std::size_t>(n), out, v);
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
    d->configure = std::move(configure);
    d->thread = std::thread([this] { d->run(); });
}

GatewayTcp::~GatewayTcp()
{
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
