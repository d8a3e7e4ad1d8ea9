// StackKit.cpp: the fake block driver, the handler recorders and the package builder.
#include "rtstest/StackKit.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace rtstest {

NETWORKADDRESS networkAddress(const Bytes &bytes)
{
    NETWORKADDRESS na{};
    if (bytes.size() > sizeof na.address)
        throw std::invalid_argument("a network address holds 8 bytes");
    na.nLength = static_cast<RTS_UI32>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), na.address);
    return na;
}

Bytes bytesOf(const NETWORKADDRESS &na)
{
    return Bytes(na.address, na.address + std::min<RTS_UI32>(na.nLength, sizeof na.address));
}

Bytes bytesOf(const PEERADDRESS &peer)
{
    if (peer.nLength == 0 || peer.pAddress == nullptr)
        return {};
    const RTS_UI8 *p = peer.pAddress[0].b;
    return Bytes(p, p + 2 * peer.nLength);
}

Bytes bytesOf(const NODEADDRESS &node)
{
    const RTS_UI8 *p = node.address[0].b;
    return Bytes(p, p + 2 * std::min<RTS_UI32>(node.nLength, 15));
}

NODEADDRESS nodeAddress(const Bytes &bytes)
{
    NODEADDRESS n{};
    if (bytes.size() > sizeof n.address || bytes.size() % 2 != 0)
        throw std::invalid_argument("a node address holds up to 15 components");
    std::copy(bytes.begin(), bytes.end(), n.address[0].b);
    n.nLength = static_cast<RTS_UI32>(bytes.size() / 2);
    return n;
}

// ---- fake block driver ----

FakeBlockDriver::FakeBlockDriver(std::string name, RTS_UI16 type, int bits, Bytes address, int maxBlockSize)
{
    m_info.pfBDSend = &FakeBlockDriver::send;
    m_info.hInterface = this;
    m_info.nMaxBlockSize = maxBlockSize;
    m_info.nNetworkAddressBitSize = bits;
    m_info.addrDevice.nLength = static_cast<RTS_UI32>(address.size());
    std::copy(address.begin(), address.begin() + std::min<size_t>(address.size(), 8), m_info.addrDevice.address);
    std::strncpy(m_info.szName, name.c_str(), sizeof m_info.szName - 1);
    m_info.usType = type;
}

FakeBlockDriver::~FakeBlockDriver()
{
    if (m_handle != RTS_INVALID_HANDLE)
        RouterUnregisterNetworkInterface(m_handle);
}

RTS_RESULT FakeBlockDriver::registerWithRouter()
{
    RTS_HANDLE h = RTS_INVALID_HANDLE;
    RTS_RESULT r = RouterRegisterNetworkInterface2(&m_info, &h);
    if (r == ERR_OK)
        m_handle = h;
    return r;
}

RTS_RESULT FakeBlockDriver::unregister()
{
    RTS_RESULT r = RouterUnregisterNetworkInterface(m_handle);
    m_handle = RTS_INVALID_HANDLE;
    return r;
}

void FakeBlockDriver::answer(RTS_RESULT r)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = r;
}

void FakeBlockDriver::script(std::vector<RTS_RESULT> answers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.assign(answers.begin(), answers.end());
}

std::vector<FakeBlockDriver::Sent> FakeBlockDriver::sent() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sent;
}

void FakeBlockDriver::clearSent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sent.clear();
}

RTS_RESULT FakeBlockDriver::send(RTS_HANDLE hInterface, NETWORKADDRESS to, PROTOCOL_DATA_UNIT pdu)
{
    auto *self = static_cast<FakeBlockDriver *>(hInterface);
    std::lock_guard<std::mutex> lock(self->m_mutex);
    RTS_RESULT r = self->m_answer;
    if (!self->m_script.empty()) {
        r = self->m_script.front();
        self->m_script.pop_front();
    }
    // Only what was taken counts as sent.
    if (r == ERR_OK)
        self->m_sent.push_back({bytesOf(to), Bytes(pdu.pData, pdu.pData + pdu.ulCount)});
    return r;
}

RTS_RESULT FakeBlockDriver::inject(const Bytes &package, const Bytes &from)
{
    // An exact-size heap copy: a read past the package's end is caught by the sanitizer.
    std::vector<RTS_UI8> copy(package);
    PROTOCOL_DATA_UNIT pdu{copy.empty() ? nullptr : copy.data(), static_cast<RTS_UI32>(copy.size())};
    return RouterHandleData(m_handle, networkAddress(from), pdu, 0);
}

// ---- recorders ----

namespace {
std::mutex g_recordersMutex;
ProtocolRecorder *g_recorders[256];
}

ProtocolRecorder::ProtocolRecorder(RTS_UI8 protocol, RTS_RESULT answer) : m_protocol(protocol), m_answer(answer)
{
    {
        std::lock_guard<std::mutex> lock(g_recordersMutex);
        g_recorders[protocol] = this;
    }
    if (RouterSetProtocolHandler(protocol, &ProtocolRecorder::handle) != ERR_OK)
        throw std::invalid_argument("the router has no slot for this protocol");
}

ProtocolRecorder::~ProtocolRecorder()
{
    RouterSetProtocolHandler(m_protocol, nullptr);
    std::lock_guard<std::mutex> lock(g_recordersMutex);
    g_recorders[m_protocol] = nullptr;
}

std::vector<Delivery> ProtocolRecorder::deliveries() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deliveries;
}

void ProtocolRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deliveries.clear();
}

void ProtocolRecorder::answer(RTS_RESULT r)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answer = r;
}

RTS_RESULT ProtocolRecorder::handle(RTS_HANDLE hRouter, RTS_HANDLE hInterface, RTS_UI8 protocol, RTS_UI8 messageId,
                                    PEERADDRESS sender, PEERADDRESS receiver, PROTOCOL_DATA_UNIT content,
                                    RTS_RESULT routerError)
{
    // Held to the end: a driver thread may still deliver while the recorder is being destroyed.
    std::lock_guard<std::mutex> recorders(g_recordersMutex);
    ProtocolRecorder *self = g_recorders[protocol];
    if (self == nullptr)
        return 289;
    Delivery d{hRouter, hInterface, protocol, messageId, sender, bytesOf(sender), receiver, bytesOf(receiver),
               content.ulCount > 0 ? Bytes(content.pData, content.pData + content.ulCount) : Bytes{}, routerError};
    std::lock_guard<std::mutex> lock(self->m_mutex);
    self->m_deliveries.push_back(d);
    return self->m_answer;
}

// ---- packages ----

Bytes buildPackage(const PackageSpec &spec)
{
    size_t headerBytes = spec.broadcastId ? 8 : 6;
    Bytes p(headerBytes, 0);
    p[0] = 0xC5;
    p[1] = static_cast<RTS_UI8>(((spec.hops & 0x1F) << 3) | (headerBytes / 2));
    p[2] = static_cast<RTS_UI8>(0x40 | (spec.relative ? 0x10 : 0) | (spec.errorPrefix ? 0x20 : 0));
    p[3] = spec.protocol;
    p[4] = spec.messageId;
    p[5] = static_cast<RTS_UI8>((spec.receiver.size() / 2) | ((spec.sender.size() / 2) << 4));
    if (spec.broadcastId) {
        p[6] = static_cast<RTS_UI8>(spec.id >> 8);
        p[7] = static_cast<RTS_UI8>(spec.id & 0xFF);
    }
    p.insert(p.end(), spec.receiver.begin(), spec.receiver.end());
    p.insert(p.end(), spec.sender.begin(), spec.sender.end());
    if (p.size() % 4 != 0)
        p.insert(p.end(), 2, 0);
    p.insert(p.end(), spec.content.begin(), spec.content.end());
    return p;
}

} // namespace rtstest
