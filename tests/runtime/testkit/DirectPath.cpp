// DirectPath.cpp: the direct road through the real components; callbacks set a runtime event
// the caller's thread waits on.
#include "rtstest/DirectPath.h"

#include "CmpChannelMgr.h"
#include "CmpCommunicationLib.h"
#include "CmpMgr.h"
#include "CmpNameServiceClient.h"
#include "SysEvent.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

extern "C" int CmpBlkDrvTcp__Entry(INIT_STRUCT *pInit);
extern "C" int SysTask__Entry(INIT_STRUCT *pInit);
extern "C" int SysSocket__Entry(INIT_STRUCT *pInit);
extern "C" int SysEvent__Entry(INIT_STRUCT *pInit);

namespace rtstest {

struct DirectPath::State
{
    Wait wait;
    RTS_HANDLE hEvent = RTS_INVALID_HANDLE;
    std::mutex mutex;
    bool resolved = false;
    RTS_RESULT resolveResult = ERR_PENDING;
    NODEADDRESS node{};
    RTS_UI32 commBufferSize = 0;
    bool replied = false;
    RTS_RESULT replyResult = ERR_PENDING;
    Bytes reply;
    IBase base{};
    ICmpChannelClientApp itf{};
};

namespace {

DirectPath::Wait s_wait;

void channelWait(RTS_UI32 ms)
{
    if (s_wait)
        s_wait(ms);
}

void sleepMs(RTS_UI32 ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The caller's handle of a resolve is the path's state.
void onResolved(RTS_RESULT r, NODEADDRESS node, NODEINFOPACKED3 *, RTS_UI16, RTS_UI8, RTS_HANDLE h, RTS_BOOL bComplete)
{
    auto *s = static_cast<DirectPath::State *>(h);
    if (!bComplete && r == ERR_OK)
        return;
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        if (s->resolved)
            return;
        s->resolved = true;
        s->resolveResult = r;
        s->node = node;
    }
    SysEventSet(s->hEvent);
}

int onMessage(RTS_HANDLE h, RTS_UI16, PROTOCOL_DATA_UNIT pdu)
{
    auto *s = static_cast<DirectPath::State *>(h);
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->reply.assign(pdu.pData, pdu.pData + pdu.ulCount);
        s->replyResult = ERR_OK;
        s->replied = true;
    }
    SysEventSet(s->hEvent);
    return 0;
}

int onError(RTS_HANDLE h, RTS_UI16, int error)
{
    auto *s = static_cast<DirectPath::State *>(h);
    {
        std::lock_guard<std::mutex> lock(s->mutex);
        s->replyResult = error != 0 ? error : ERR_FAILED;
        s->replied = true;
    }
    SysEventSet(s->hEvent);
    return 0;
}

// Waits on the event until done() holds or the time is up.
template <typename Done> bool waitFor(DirectPath::State *s, int timeoutMs, Done done)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(s->mutex);
            if (done())
                return true;
        }
        if (std::chrono::steady_clock::now() >= end)
            return false;
        SysEventWait(s->hEvent, 50);
    }
}

} // namespace

DirectPath::DirectPath(Wait wait) : d(new State)
{
    d->wait = wait ? wait : Wait(sleepMs);
    s_wait = d->wait;
    ChannelClientSetWait(channelWait);
    RTS_RESULT r = ERR_FAILED;
    d->hEvent = SysEventCreate(nullptr, &r);
    d->base.hInstance = d;
    d->itf.pBase = &d->base;
    d->itf.IClientAppHandleMessage = onMessage;
    d->itf.IClientAppOnChannelError = onError;
}

DirectPath::~DirectPath()
{
    ChannelClientSetWait(nullptr);
    s_wait = nullptr;
    if (!RTS_HANDLE_IS_BAD(d->hEvent))
        SysEventDelete(d->hEvent);
    delete d;
}

std::vector<StaticComponent> DirectPath::stackRows()
{
    auto rows = coreComponents();
    rows.push_back({"SysTask", SysTask__Entry, 0});
    rows.push_back({"SysSocket", SysSocket__Entry, 0});
    rows.push_back({"SysEvent", SysEvent__Entry, 0});
    rows.push_back({"CmpCommunicationLib", CmpCommunicationLib__Entry, 0});
    rows.push_back({"CmpRouter", CmpRouter__Entry, 0});
    rows.push_back({"CmpChannelMgr", CmpChannelMgr__Entry, 0});
    rows.push_back({"CmpChannelClient", CmpChannelClient__Entry, 0});
    rows.push_back({"CmpNameServiceClient", CmpNameServiceClient__Entry, 0});
    return rows;
}

RTS_RESULT DirectPath::enterTcpDriver(FakeLoader &loader)
{
    loader.provide("CmpBlkDrvTcp", CmpBlkDrvTcp__Entry);
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h = CMLoadComponent("CmpBlkDrvTcp", &r);
    if (r != ERR_OK)
        return r;
    return CMInitComponent(h);
}

RTS_RESULT DirectPath::resolve(std::uint16_t port, std::uint32_t ipv4, NODEADDRESS &node, int timeoutMs)
{
    NETWORKADDRESS na{};
    na.nLength = 6;
    na.address[0] = static_cast<RTS_UI8>(port >> 8);
    na.address[1] = static_cast<RTS_UI8>(port);
    for (int i = 0; i < 4; ++i)
        na.address[2 + i] = static_cast<RTS_UI8>(ipv4 >> (24 - 8 * i));
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->resolved = false;
        d->resolveResult = ERR_PENDING;
    }
    RTS_RESULT r = NSResolveBlkDrvAddress3(RTR_BLKDRV_TYPE_TCP, 0, 48, &na, static_cast<RTS_UI32>(timeoutMs), d,
                                           onResolved);
    if (r != ERR_OK)
        return r;
    if (!waitFor(d, timeoutMs + 1000, [&] { return d->resolved; }))
        return ERR_TIMEOUT;
    std::lock_guard<std::mutex> lock(d->mutex);
    node = d->node;
    return d->resolveResult;
}

RTS_RESULT DirectPath::open(const NODEADDRESS &node, RTS_UI32 bufferSize, RTS_UI16 &handle, RTS_BOOL &bigEndian,
                            int timeoutMs)
{
    NODEADDRESS to = node;
    PEERADDRESS peer{AT_ABSOLUTE, 0, to.nLength, to.address};
    RTS_UI32 id = 0, size = 0;
    RTS_RESULT r = NetClientOpenChannel(peer, bufferSize, &id);
    if (r != ERR_PENDING)
        return r;
    for (int waited = 0; (r = NetClientOpenChannelResult(id, &handle, &size, &bigEndian)) == ERR_PENDING;
         waited += 50) {
        if (waited >= timeoutMs)
            return ERR_TIMEOUT;
        d->wait(50);
    }
    if (r != ERR_OK)
        return r;
    d->commBufferSize = size;
    return NetClientRegisterAppInterface(handle, &d->itf);
}

RTS_RESULT DirectPath::exchange(RTS_UI16 handle, const Bytes &request, Bytes &reply, int timeoutMs)
{
    Bytes copy = request;
    RTS_RESULT r = send(handle, PROTOCOL_DATA_UNIT{copy.data(), static_cast<RTS_UI32>(copy.size())});
    return r == ERR_OK ? awaitReply(reply, timeoutMs) : r;
}

RTS_RESULT DirectPath::send(RTS_UI16 handle, PROTOCOL_DATA_UNIT pdu)
{
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->replied = false;
        d->reply.clear();
    }
    return NetClientSend(handle, pdu);
}

RTS_RESULT DirectPath::awaitReply(Bytes &reply, int timeoutMs)
{
    if (!waitFor(d, timeoutMs, [&] { return d->replied; }))
        return ERR_TIMEOUT;
    std::lock_guard<std::mutex> lock(d->mutex);
    reply = d->reply;
    d->replied = false;
    return d->replyResult;
}

RTS_UI32 DirectPath::commBufferSize() const
{
    return d->commBufferSize;
}

RTS_RESULT DirectPath::close(RTS_UI16 handle)
{
    return NetClientCloseChannel(handle);
}

} // namespace rtstest
