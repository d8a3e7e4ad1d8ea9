#include "FakeGwClient.h"

#include <algorithm>
#include <cstring>

namespace plchtest {

namespace {

RTS_HANDLE asHandle(RTS_UI32 v)
{
    return reinterpret_cast<RTS_HANDLE>(static_cast<uintptr_t>(v));
}

RTS_UI32 fromHandle(RTS_HANDLE h)
{
    return static_cast<RTS_UI32>(reinterpret_cast<uintptr_t>(h));
}

} // namespace

FakeGwClient *FakeGwClient::s_current = nullptr;

const RTS_GUID FakeGwClient::kTcpGuid = {0x1a8061b1, 0xcbef, 0x4374, {0x91, 0x0e, 0x34, 0x75, 0x8a, 0x8b, 0x91, 0x4c}};
const RTS_GUID FakeGwClient::kShmGuid = {0x77c2d5b4, 0x316f, 0x4d7c, {0xb2, 0xdb, 0xfc, 0x66, 0x49, 0x6d, 0x88, 0x28}};

const PLCHGw3ClientApi FakeGwClient::kApi = {
    GetInterfaceVersion, EnumCommDrivers2, BeginConnectToGateway2, EndConnectToGateway, DisconnectFromGateway,
    BeginResolveBlockDriverAddress3, EndResolve, BeginIncrementalResolveName3, EndResolve,
    BeginIncrementalResolveAllNodes3, EndResolve, BeginOpenChannel2, BeginCloseChannel, BeginSendRequest,
    EndSendRequest, CancelRequest, EndOpenChannel, EndCloseChannel,
};

const PLCHGw3ClientApi FakeGwClient::kEarlierApi = {
    GetInterfaceVersion, EnumCommDrivers2, BeginConnectToGateway2, EndConnectToGateway, DisconnectFromGateway,
    BeginResolveBlockDriverAddress3, EndResolve, BeginIncrementalResolveName3, EndResolve,
    BeginIncrementalResolveAllNodes3, EndResolve, BeginOpenChannel2, BeginCloseChannel, BeginSendRequest,
    EndSendRequest, nullptr, nullptr, nullptr,
};

FakeGwClient::Driver FakeGwClient::tcpDriver()
{
    return {u"TCP/IP", kTcpGuid, {{u"IP-Address", {0, PT_STRING}}, {u"Port", {1, PT_UINT16}}}};
}

FakeGwClient::Driver FakeGwClient::shmDriver()
{
    return {u"SharedMemory", kShmGuid, {{u"ShmBaseName", {0, PT_STRING}}}};
}

RTS_UI16 FakeGwClient::component(RTS_UI16 value)
{
    RTS_UI16 c;
    const RTS_UI8 b[2] = {static_cast<RTS_UI8>(value >> 8), static_cast<RTS_UI8>(value & 0xFF)};
    std::memcpy(&c, b, 2);
    return c;
}

FakeGwClient::FakeGwClient(bool bLaterEntries)
{
    s_current = this;
    m_previous = PLCHGw3SetClientApi(bLaterEntries ? &kApi : &kEarlierApi);
    m_cycle = std::thread([this] { runCycle(); });
}

FakeGwClient::~FakeGwClient()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_cycle.join();
    PLCHGw3SetClientApi(m_previous);
    s_current = nullptr;
}

void FakeGwClient::runCycle()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stop || (!m_jobs.empty() && !m_holdAnswers); });
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

void FakeGwClient::holdNameResolutions(bool bHold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdNames = bHold;
    }
    m_changed.notify_all();
}

void FakeGwClient::holdAnswers(bool bHold)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_holdAnswers = bHold;
    }
    m_changed.notify_all();
}

void FakeGwClient::post(std::function<void()> job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
}

void FakeGwClient::note(const std::string &call)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
}

RTS_UI32 FakeGwClient::newRequest(ASYNCRESULT *pAsync)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const RTS_UI32 id = m_nextId++;
    Request &req = m_requests[id];
    req.pRecord = pAsync;
    req.pfCallback = pAsync->pfCallback;
    pAsync->ulRequestId = id;
    return id;
}

// Marks the request done and calls the record's callback, on the cycle; nothing for one that
// was cancelled, as its record may be gone with its End.
void FakeGwClient::finish(RTS_UI32 id, RTS_RESULT result)
{
    PFASYNCCALLBACK pfCallback = nullptr;
    ASYNCRESULT *pRecord = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_requests.find(id);
        if (it == m_requests.end() || it->second.done)
            return;
        it->second.done = true;
        it->second.result = result;
        pfCallback = it->second.pfCallback;
        pRecord = it->second.pRecord;
    }
    m_changed.notify_all();
    if (pfCallback != nullptr)
        pfCallback(pRecord);
}

bool FakeGwClient::pending(RTS_UI32 id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_requests.find(id);
    return it != m_requests.end() && !it->second.done;
}

RTS_RESULT FakeGwClient::wait(ASYNCRESULT *pAsync, Request *pOut, bool erase)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto it = m_requests.find(pAsync->ulRequestId);
    if (it == m_requests.end())
        return ERR_PARAMETER;
    m_changed.wait(lock, [&] { return it->second.done; });
    if (pOut != nullptr)
        *pOut = it->second;
    const RTS_RESULT r = it->second.result;
    if (erase)
        m_requests.erase(it);
    return r;
}

void FakeGwClient::deliverNodes(const std::vector<Node> &nodes, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pf)
{
    for (Node n : nodes) {
        NODEADDRESS_OLD addr{};
        addr.nLength = static_cast<RTS_UI16>(n.address.size());
        addr.pAddress = reinterpret_cast<ADDRESSCOMPONENT *>(n.address.data());
        NODEADDRESS_OLD parent{};
        parent.nLength = static_cast<RTS_UI16>(n.parent.size());
        parent.pAddress = n.parent.empty() ? nullptr : reinterpret_cast<ADDRESSCOMPONENT *>(n.parent.data());
        ZADEZEZUNODEINFO info{};
        info.dwRtsMaxChannels = 0x10004;
        info.dwTargetType = 0x1000;
        info.dwTargetId = 0x10001;
        info.dwTargetVersion = 0x03050000;
        info.byIntelByteOrder = 1;
        info.dwZaDezezuGwVersion = 0x20000;
        std::u16string name = n.name;
        std::u16string device = u"Device";
        std::u16string vendor = u"Vendor";
        char serial[] = "SN1";
        pf(dwUser, addr, parent, &info, reinterpret_cast<RTS_WCHAR *>(&name[0]),
           reinterpret_cast<RTS_WCHAR *>(&device[0]), reinterpret_cast<RTS_WCHAR *>(&vendor[0]), serial, nullptr, 0);
    }
}

// The nodes and then the end, from the cycle.
RTS_RESULT FakeGwClient::resolveLater(const std::vector<Node> &nodes, RTS_RESULT result, RTS_UINTPTR dwUser,
                                      PFNODEINFOCALLBACK3 pf, ASYNCRESULT *pAsync)
{
    const RTS_UI32 id = newRequest(pAsync);
    post([this, id, nodes, result, dwUser, pf] {
        if (!pending(id))
            return;  // cancelled: its nodes are not reported either
        deliverNodes(nodes, dwUser, pf);
        finish(id, result);
    });
    return 10;
}

// ---- the client's functions ----

RTS_RESULT FakeGwClient::GetInterfaceVersion(RTS_UI16 *pwMajor, RTS_UI16 *pwMinor)
{
    s_current->note("version");
    *pwMajor = s_current->major;
    *pwMinor = s_current->minor;
    return ERR_OK;
}

RTS_RESULT FakeGwClient::EnumCommDrivers2(PFENUMCOMMDRVCALLBACK2 pfCallback, RTS_UINTPTR dwUser)
{
    FakeGwClient *f = s_current;
    f->note("enum");
    for (size_t i = 0; i < f->drivers.size(); i++) {
        Driver &d = f->drivers[i];
        std::vector<PARAMETERDEFINITION> defs(d.params.size());
        for (size_t p = 0; p < d.params.size(); p++) {
            std::memset(&defs[p], 0, sizeof(defs[p]));
            for (size_t c = 0; c < d.params[p].first.size() && c < 19; c++)
                defs[p].pwszName[c] = d.params[p].first[c];
            defs[p].dwParamId = d.params[p].second.first;
            defs[p].dwType = d.params[p].second.second;
        }
        PARAMDEFLIST list{static_cast<RTS_I32>(defs.size()), defs.empty() ? nullptr : defs.data()};
        std::u16string name = d.name;
        pfCallback(dwUser, asHandle(static_cast<RTS_UI32>(0x10 + i)), &d.guid,
                   reinterpret_cast<RTS_WCHAR *>(&name[0]), &list, i + 1 == f->drivers.size(), 500);
    }
    return ERR_OK;
}

RTS_RESULT FakeGwClient::BeginConnectToGateway2(RTS_HANDLE, RTS_I32, PARAMETER *, RTS_UI32, RTS_HANDLE *phGateway,
                                                ASYNCRESULT *pAsync)
{
    FakeGwClient *f = s_current;
    if (pAsync == nullptr && f->connect != Connect::AtOnce && f->connect != Connect::Refused) {
        // The synchronous form waits for the answer, as the real client's does.
        ASYNCRESULT local{};
        const RTS_RESULT r = BeginConnectToGateway2(nullptr, 0, nullptr, 0, phGateway, &local);
        return r == 10 ? EndConnectToGateway(&local, phGateway) : r;
    }
    f->note("connect");
    if (f->connect == Connect::Refused)
        return ERR_FAILED;
    if (f->connect == Connect::AtOnce) {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        const RTS_UI32 h = f->m_nextHandle++;
        f->m_gateways.insert(h);
        *phGateway = asHandle(h);
        return ERR_OK;
    }
    const RTS_UI32 id = f->newRequest(pAsync);
    const bool bFails = f->connect == Connect::PendingFails;
    f->post([f, id, bFails] { f->finish(id, bFails ? ERR_FAILED : ERR_OK); });
    return 10;
}

RTS_RESULT FakeGwClient::EndConnectToGateway(ASYNCRESULT *pAsync, RTS_HANDLE *phGateway)
{
    FakeGwClient *f = s_current;
    const RTS_RESULT r = f->wait(pAsync, nullptr, true);
    if (r == ERR_OK) {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        const RTS_UI32 h = f->m_nextHandle++;
        f->m_gateways.insert(h);
        *phGateway = asHandle(h);
    }
    return r;
}

RTS_RESULT FakeGwClient::DisconnectFromGateway(RTS_HANDLE hGateway)
{
    FakeGwClient *f = s_current;
    f->note("disconnect");
    std::lock_guard<std::mutex> lock(f->m_mutex);
    if (f->m_gateways.erase(fromHandle(hGateway)) == 0)
        return ERR_ZADEZEZU_UNKNOWN_GATEWAY;
    // Its channels and kept requests go with it.
    f->m_channels.clear();
    for (auto it = f->m_requests.begin(); it != f->m_requests.end();)
        it = it->second.kept ? f->m_requests.erase(it) : std::next(it);
    return ERR_OK;
}

RTS_RESULT FakeGwClient::BeginResolveBlockDriverAddress3(RTS_UI8 byType, RTS_UI8, RTS_UI8 byBits, RTS_UI8 *pbyAddress,
                                                         RTS_HANDLE, RTS_UI32, RTS_UINTPTR dwUser,
                                                         PFNODEINFOCALLBACK3 pf, ASYNCRESULT *pAsync)
{
    FakeGwClient *f = s_current;
    f->note("resolve address");
    std::vector<RTS_UI8> key{byType};
    if (pbyAddress != nullptr)
        key.insert(key.end(), pbyAddress, pbyAddress + byBits / 8);
    std::vector<Node> nodes;
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        auto it = f->byAddress.find(key);
        if (it != f->byAddress.end())
            nodes = it->second;
    }
    return f->resolveLater(nodes, ERR_OK, dwUser, pf, pAsync);
}

RTS_RESULT FakeGwClient::EndResolve(ASYNCRESULT *pAsync)
{
    return s_current->wait(pAsync, nullptr, true);
}

RTS_RESULT FakeGwClient::BeginIncrementalResolveName3(RTS_WCHAR *pwszName, RTS_HANDLE, RTS_UI32 dwTimeout, RTS_BOOL,
                                                      RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pf, ASYNCRESULT *pAsync)
{
    FakeGwClient *f = s_current;
    f->note("resolve name");
    std::u16string name;
    for (size_t i = 0; pwszName[i] != 0; i++)
        name.push_back(static_cast<char16_t>(pwszName[i]));
    std::vector<Node> nodes;
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        if (f->oldGateway && dwTimeout != 0)
            return ERR_ZADEZEZU_OLD_GW_OPTION;
        auto it = f->byName.find(name);
        if (it != f->byName.end())
            nodes = it->second;
    }
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        if (f->m_holdNames) {
            f->m_jobs.push_back([f] {
                std::unique_lock<std::mutex> held(f->m_mutex);
                f->m_changed.wait(held, [f] { return !f->m_holdNames || f->m_stop; });
            });
        }
    }
    return f->resolveLater(nodes, ERR_OK, dwUser, pf, pAsync);
}

RTS_RESULT FakeGwClient::BeginIncrementalResolveAllNodes3(RTS_HANDLE hGateway, RTS_UI32, RTS_UINTPTR dwUser,
                                                          PFNODEINFOCALLBACK3 pf, ASYNCRESULT *pAsync)
{
    FakeGwClient *f = s_current;
    f->note("scan");
    std::vector<Node> nodes;
    RTS_RESULT result;
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        if (f->m_gateways.count(fromHandle(hGateway)) == 0)
            return ERR_ZADEZEZU_UNKNOWN_GATEWAY;
        nodes = f->all;
        result = f->scanResult;
    }
    return f->resolveLater(nodes, result, dwUser, pf, pAsync);
}

// With a record the answer comes from the cycle and the channel with the End.
RTS_RESULT FakeGwClient::BeginOpenChannel2(RTS_HANDLE hGateway, PEERADDRESS addrTo, CHANNELQOS qos,
                                           RTS_HANDLE *phChannel, RTS_UI32 *pdwSize, RTS_UI8 *pbBig,
                                           ASYNCRESULT *pAsync)
{
    FakeGwClient *f = s_current;
    f->note("open channel");
    RTS_RESULT r = ERR_OK;
    RTS_UI32 ulSize = 0;
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        f->m_askedBuffers.push_back(qos.dwCommBuffer);
        const RTS_UI16 *p = reinterpret_cast<const RTS_UI16 *>(addrTo.pAddress);
        f->m_openAddresses.emplace_back(p, p + addrTo.nLength);
        if (f->m_gateways.count(fromHandle(hGateway)) == 0)
            return ERR_ZADEZEZU_UNKNOWN_GATEWAY;
        if (!f->openAnswers.empty()) {
            r = f->openAnswers.front();
            f->openAnswers.pop_front();
        }
        ulSize = f->grant != 0 ? f->grant : qos.dwCommBuffer;
    }
    if (pAsync == nullptr) {
        // The synchronous form waits for the answer, as the real client's does.
        ASYNCRESULT local{};
        const RTS_UI32 id = f->newRequest(&local);
        {
            std::lock_guard<std::mutex> lock(f->m_mutex);
            f->m_requests[id].ulSize = ulSize;
            f->m_requests[id].byBig = f->bigEndian ? 1 : 0;
        }
        f->post([f, id, r] { f->finish(id, r); });
        return EndOpenChannel(&local, phChannel, pdwSize, pbBig);
    }
    const RTS_UI32 id = f->newRequest(pAsync);
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        f->m_requests[id].ulSize = ulSize;
        f->m_requests[id].byBig = f->bigEndian ? 1 : 0;
    }
    f->post([f, id, r] { f->finish(id, r); });
    return 10;
}

RTS_RESULT FakeGwClient::EndOpenChannel(ASYNCRESULT *pAsync, RTS_HANDLE *phChannel, RTS_UI32 *pdwSize, RTS_UI8 *pbBig)
{
    FakeGwClient *f = s_current;
    Request req;
    const RTS_RESULT r = f->wait(pAsync, &req, true);
    if (r == ERR_OK) {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        const RTS_UI32 h = f->m_nextHandle++;
        f->m_channels.insert(h);
        *phChannel = asHandle(h);
        *pdwSize = req.ulSize;
        *pbBig = req.byBig;
    }
    return r;
}

RTS_RESULT FakeGwClient::BeginCloseChannel(RTS_HANDLE, RTS_HANDLE hChannel, ASYNCRESULT *pAsync)
{
    FakeGwClient *f = s_current;
    f->note("close channel");
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        f->m_channels.erase(fromHandle(hChannel));
    }
    ASYNCRESULT local{};
    const RTS_UI32 id = f->newRequest(pAsync != nullptr ? pAsync : &local);
    f->post([f, id] { f->finish(id, ERR_OK); });
    // The synchronous form waits for the answer, as the real client's does.
    return pAsync != nullptr ? 10 : EndCloseChannel(&local);
}

RTS_RESULT FakeGwClient::EndCloseChannel(ASYNCRESULT *pAsync)
{
    return s_current->wait(pAsync, nullptr, true);
}

RTS_RESULT FakeGwClient::BeginSendRequest(RTS_HANDLE hGateway, RTS_HANDLE, PROTOCOL_DATA_UNIT pduReq,
                                          PROTOCOL_DATA_UNIT *, ASYNCRESULT *pAsync)
{
    FakeGwClient *f = s_current;
    if (pAsync == nullptr)
        return ERR_PARAMETER;
    std::vector<RTS_UI8> request(pduReq.pData, pduReq.pData + pduReq.ulCount);
    const RTS_UI32 id = f->newRequest(pAsync);
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        f->m_requests[id].hGateway = hGateway;
    }
    f->post([f, id, request] {
        if (!f->pending(id))
            return;
        std::vector<RTS_UI8> answer = f->reply ? f->reply(request) : std::vector<RTS_UI8>{};
        {
            std::lock_guard<std::mutex> lock(f->m_mutex);
            auto it = f->m_requests.find(id);
            if (it != f->m_requests.end())
                it->second.replyBytes = std::move(answer);
        }
        f->finish(id, ERR_OK);
    });
    return 10;
}

// Done at once with 5 and its callback called, as the real client's expiry; the answer that
// comes later is not taken.
RTS_RESULT FakeGwClient::CancelRequest(ASYNCRESULT *pAsync)
{
    FakeGwClient *f = s_current;
    f->note("cancel");
    PFASYNCCALLBACK pfCallback = nullptr;
    ASYNCRESULT *pRecord = nullptr;
    {
        std::lock_guard<std::mutex> lock(f->m_mutex);
        auto it = f->m_requests.find(pAsync->ulRequestId);
        if (it == f->m_requests.end())
            return ERR_PARAMETER;
        if (it->second.done)
            return ERR_OK;
        it->second.done = true;
        it->second.result = ERR_TIMEOUT;
        pfCallback = it->second.pfCallback;
        pRecord = it->second.pRecord;
    }
    f->m_changed.notify_all();
    if (pfCallback != nullptr)
        pfCallback(pRecord);
    return ERR_OK;
}

RTS_RESULT FakeGwClient::EndSendRequest(ASYNCRESULT *pAsync, PROTOCOL_DATA_UNIT *ppduResp)
{
    FakeGwClient *f = s_current;
    Request req;
    RTS_RESULT r = f->wait(pAsync, &req, false);
    if (r == ERR_PARAMETER)
        return r;
    std::lock_guard<std::mutex> lock(f->m_mutex);
    auto it = f->m_requests.find(pAsync->ulRequestId);
    if (r == ERR_OK && req.replyBytes.size() > ppduResp->ulCount) {
        // Kept for another End, as the real client does.
        it->second.kept = true;
        ppduResp->ulCount = static_cast<RTS_UI32>(req.replyBytes.size());
        return 15;
    }
    if (r == ERR_OK) {
        if (!req.replyBytes.empty())
            std::memcpy(ppduResp->pData, req.replyBytes.data(), req.replyBytes.size());
        ppduResp->ulCount = static_cast<RTS_UI32>(req.replyBytes.size());
    }
    f->m_requests.erase(it);
    return r;
}

// ---- the books ----

std::set<RTS_UI32> FakeGwClient::gateways() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_gateways;
}

std::set<RTS_UI32> FakeGwClient::channels() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channels;
}

std::vector<RTS_UI32> FakeGwClient::askedBuffers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_askedBuffers;
}

std::vector<std::vector<RTS_UI16>> FakeGwClient::openAddresses() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_openAddresses;
}

std::vector<std::string> FakeGwClient::calls() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

size_t FakeGwClient::keptRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<size_t>(
        std::count_if(m_requests.begin(), m_requests.end(), [](const auto &r) { return r.second.kept; }));
}

size_t FakeGwClient::pendingRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

int FakeGwClient::count(const std::string &call) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

} // namespace plchtest
