#include "rtstest/GatewayKit.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>
#include <utility>

namespace rtstest {

namespace {

std::mutex g_slotMutex;
FakeCommDriver *g_slots[FakeCommDriver::kSlots];
// Unique across drivers, so a handle names one connection in every test.
std::atomic<RTS_UINTPTR> g_nextConnection{0x1000};

FakeCommDriver *slot(int i)
{
    std::lock_guard<std::mutex> lock(g_slotMutex);
    return g_slots[i];
}

// A driver object gone before the gateway client stopped using it answers 1.
template <int S>
struct Trampoline
{
    template <typename... A, typename... P>
    static RTS_RESULT call(RTS_RESULT (FakeCommDriver::*op)(P...), A... args)
    {
        FakeCommDriver *d = slot(S);
        return d != nullptr ? (d->*op)(args...) : static_cast<RTS_RESULT>(ERR_FAILED);
    }
    static RTS_RESULT begin(PARAMLIST *p, RTS_HANDLE *ph, ASYNCRESULT *a) { return call(&FakeCommDriver::onBeginConnect, p, ph, a); }
    static RTS_RESULT end(ASYNCRESULT *a, RTS_HANDLE *ph) { return call(&FakeCommDriver::onEndConnect, a, ph); }
    static RTS_RESULT send(RTS_HANDLE c, PROTOCOL_DATA_UNIT d, RTS_UI32 *n) { return call(&FakeCommDriver::onSend, c, d, n); }
    static RTS_RESULT receive(RTS_HANDLE c, PROTOCOL_DATA_UNIT *d, RTS_UI32 m) { return call(&FakeCommDriver::onReceive, c, d, m); }
    static RTS_RESULT close(RTS_HANDLE c) { return call(&FakeCommDriver::onClose, c); }
    static constexpr COMMDRVITF itf{begin, end, send, receive, close};
};

template <int... S>
constexpr std::array<COMMDRVITF, sizeof...(S)> makeItfs(std::integer_sequence<int, S...>)
{
    return {Trampoline<S>::itf...};
}

const auto kItfs = makeItfs(std::make_integer_sequence<int, FakeCommDriver::kSlots>());

} // namespace

FakeCommDriver::FakeCommDriver(std::u16string name, std::vector<PARAMETERDEFINITION> params)
    : m_name(std::move(name)), m_params(std::move(params))
{
    std::lock_guard<std::mutex> lock(g_slotMutex);
    auto it = std::find(std::begin(g_slots), std::end(g_slots), nullptr);
    if (it == std::end(g_slots))
        throw std::runtime_error("no free fake comm driver slot");
    *it = this;
    m_slot = static_cast<int>(it - std::begin(g_slots));
    m_info.dwStructLength = sizeof m_info;
    m_info.guid.data1 = 0x5A5A0000u + static_cast<RTS_UI32>(m_slot);
    m_info.pwszName = const_cast<RTS_WCHAR *>(m_name.c_str());
    m_info.params.nNumParams = static_cast<RTS_I32>(m_params.size());
    m_info.params.pParam = m_params.empty() ? nullptr : m_params.data();
    m_info.nMinPingInterval = 1000;
}

FakeCommDriver::~FakeCommDriver()
{
    std::lock_guard<std::mutex> lock(g_slotMutex);
    g_slots[m_slot] = nullptr;
}

const COMMDRVITF &FakeCommDriver::itf() const
{
    return kItfs[static_cast<size_t>(m_slot)];
}

RTS_RESULT FakeCommDriver::registerDriver()
{
    COMMDRVITF copy = itf();
    return ZADezezuRegisterCommDrv(&copy, &m_info, &m_handle);
}

void FakeCommDriver::connectMode(Connect mode, RTS_RESULT result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mode = mode;
    m_failResult = result;
}

bool FakeCommDriver::completeConnect(RTS_RESULT endResult)
{
    Held held;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_held.empty())
            return false;
        held = m_held.front();
        m_held.pop_front();
        m_endResults[held.token] = endResult;
    }
    // As a real driver: from its own context, holding none of its locks.
    held.record.pfCallback(&held.record);
    return true;
}

size_t FakeCommDriver::heldConnects() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held.size();
}

PARAMLIST FakeCommDriver::lastParams() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastParams;
}

void FakeCommDriver::bridge(std::function<void(ctlsim::GatewayServer &)> configure)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bridged = true;
    m_configure = std::move(configure);
}

void FakeCommDriver::holdReplies(bool hold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdReplies = hold;
    if (hold)
        return;
    for (auto &c : m_conns) {
        c.second.inbound.insert(c.second.inbound.end(), c.second.held.begin(), c.second.held.end());
        c.second.held.clear();
    }
}

std::vector<RTS_HANDLE> FakeCommDriver::connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_order;
}

RTS_HANDLE FakeCommDriver::lastConnection() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_order.empty() ? RTS_INVALID_HANDLE : m_order.back();
}

void FakeCommDriver::inject(RTS_HANDLE conn, const Bytes &bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Conn *c = find(conn);
    if (c == nullptr)
        throw std::runtime_error("inject: no such connection");
    c->inbound.insert(c->inbound.end(), bytes.begin(), bytes.end());
}

Bytes FakeCommDriver::sent(RTS_HANDLE conn) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_conns.find(conn);
    return it == m_conns.end() ? Bytes{} : it->second.sent;
}

void FakeCommDriver::clearSent(RTS_HANDLE conn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Conn *c = find(conn))
        c->sent.clear();
}

std::vector<ctlsim::GatewayRequest> FakeCommDriver::requests(RTS_HANDLE conn) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_conns.find(conn);
    if (it == m_conns.end() || !it->second.server)
        return {};
    return it->second.server->requests();
}

std::vector<std::string> FakeCommDriver::violations() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_violations;
}

void FakeCommDriver::sendPieces(std::vector<RTS_UI32> pieces)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendPieces.assign(pieces.begin(), pieces.end());
}

void FakeCommDriver::receivePieces(std::vector<RTS_UI32> pieces)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receivePieces.assign(pieces.begin(), pieces.end());
}

void FakeCommDriver::failSend(RTS_RESULT r)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendFailure = r;
}

void FakeCommDriver::failReceive(RTS_RESULT r)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receiveFailure = r;
}

void FakeCommDriver::closeAnswer(RTS_RESULT r)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closeAnswer = r;
}

std::vector<RTS_HANDLE> FakeCommDriver::closed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

int FakeCommDriver::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

RTS_RESULT FakeCommDriver::ready(RTS_HANDLE conn, RTS_I32 action) const
{
    return ZADezezuConnectionReady(m_handle, conn, action);
}

RTS_HANDLE FakeCommDriver::newConnection()
{
    RTS_HANDLE h = reinterpret_cast<RTS_HANDLE>(g_nextConnection.fetch_add(1));
    Conn &c = m_conns[h];
    if (m_bridged) {
        c.server = std::make_unique<ctlsim::GatewayServer>();
        if (m_configure)
            m_configure(*c.server);
    }
    m_order.push_back(h);
    return h;
}

FakeCommDriver::Conn *FakeCommDriver::find(RTS_HANDLE conn)
{
    auto it = m_conns.find(conn);
    return it == m_conns.end() ? nullptr : &it->second;
}

RTS_UI32 FakeCommDriver::nextPiece(std::deque<RTS_UI32> &script, RTS_UI32 offered)
{
    if (script.empty())
        return offered;
    RTS_UI32 n = std::min(script.front(), offered);
    script.pop_front();
    return n;
}

RTS_RESULT FakeCommDriver::onBeginConnect(PARAMLIST *pParams, RTS_HANDLE *phConn, ASYNCRESULT *pAsync)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls;
    m_lastParams = *pParams;
    switch (m_mode) {
    case Connect::AtOnce:
        *phConn = newConnection();
        return ERR_OK;
    case Connect::Later:
    case Connect::Never: {
        // The record is the gateway client's; the callback gets the driver's own copy.
        pAsync->ulRequestId = m_nextToken++;
        m_held.push_back({*pAsync, pAsync->ulRequestId});
        return ERR_PENDING;
    }
    case Connect::Fail:
    default:
        return m_failResult;
    }
}

RTS_RESULT FakeCommDriver::onEndConnect(ASYNCRESULT *pAsync, RTS_HANDLE *phConn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls;
    auto it = m_endResults.find(pAsync->ulRequestId);
    if (it == m_endResults.end())
        return ERR_PARAMETER;
    RTS_RESULT r = it->second;
    m_endResults.erase(it);
    if (r == ERR_OK)
        *phConn = newConnection();
    return r;
}

RTS_RESULT FakeCommDriver::onSend(RTS_HANDLE conn, PROTOCOL_DATA_UNIT data, RTS_UI32 *pSent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls;
    Conn *c = find(conn);
    if (c == nullptr)
        return ERR_PARAMETER;
    if (m_sendFailure != ERR_OK)
        return m_sendFailure;
    RTS_UI32 n = nextPiece(m_sendPieces, data.ulCount);
    c->sent.insert(c->sent.end(), data.pData, data.pData + n);
    if (c->server && n > 0) {
        Bytes out;
        (void)c->server->feed(data.pData, n, out, m_violations);
        if (m_holdReplies)
            c->held.insert(c->held.end(), out.begin(), out.end());
        else
            c->inbound.insert(c->inbound.end(), out.begin(), out.end());
    }
    *pSent = n;
    return ERR_OK;
}

RTS_RESULT FakeCommDriver::onReceive(RTS_HANDLE conn, PROTOCOL_DATA_UNIT *pData, RTS_UI32 max)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls;
    Conn *c = find(conn);
    if (c == nullptr)
        return ERR_PARAMETER;
    if (m_receiveFailure != ERR_OK)
        return m_receiveFailure;
    RTS_UI32 available = static_cast<RTS_UI32>(std::min<size_t>(c->inbound.size(), max));
    RTS_UI32 n = available == 0 ? 0 : nextPiece(m_receivePieces, available);
    std::copy(c->inbound.begin(), c->inbound.begin() + n, pData->pData);
    c->inbound.erase(c->inbound.begin(), c->inbound.begin() + n);
    pData->ulCount = n;
    return ERR_OK;
}

RTS_RESULT FakeCommDriver::onClose(RTS_HANDLE conn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls;
    m_closed.push_back(conn);
    return m_closeAnswer;
}

} // namespace rtstest
