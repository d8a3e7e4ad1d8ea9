// Gateway replies as any gateway may send them, arriving in pieces of any size. Each input
// connects a gateway of one of the known versions (0.5, 1.0, 2.0: the first byte), begins
// resolves of every callback generation and a channel open on it, and then receives a stream
// of records [kind][length, 2 bytes little-endian][content], cut as the second byte says.
// Kind bits 0-2 pick the request a reply answers (6: an unknown id; 7: the content is put on
// the stream as it is, header included); bits 3-4 the reply type (final, partial, progress,
// notification); bits 5-7 the result. The gateway is disconnected afterwards and every request
// ended. Node callbacks get terminated names and addresses of at most 15 components.
#include "CmpZaDezezu.h"
#include "ZaDezezuInternal.h"
#include "rtstest/CmRuntime.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace {

using Bytes = std::vector<RTS_UI8>;

volatile RTS_UI8 g_sink;
const RTS_HANDLE kConn = reinterpret_cast<RTS_HANDLE>(RTS_UINTPTR{0x51});

// The connection: what the gateway client is to receive, cut by a script of piece sizes.
std::deque<RTS_UI8> g_inbound;
RTS_UI32 g_largestPiece = 0xFFFFFFFFu;
RTS_UI32 g_cut = 0;

RTS_RESULT beginConnect(PARAMLIST *, RTS_HANDLE *phConn, ASYNCRESULT *)
{
    *phConn = kConn;
    return ERR_OK;
}

RTS_RESULT endConnect(ASYNCRESULT *, RTS_HANDLE *phConn)
{
    *phConn = kConn;
    return ERR_OK;
}

RTS_RESULT send(RTS_HANDLE, PROTOCOL_DATA_UNIT data, RTS_UI32 *pSent)
{
    *pSent = data.ulCount;
    return ERR_OK;
}

RTS_RESULT receive(RTS_HANDLE conn, PROTOCOL_DATA_UNIT *pData, RTS_UI32 max)
{
    if (conn != kConn)
        std::abort();
    g_cut = g_cut * 1103515245u + 12345u;
    RTS_UI32 n = static_cast<RTS_UI32>(std::min<size_t>(g_inbound.size(), max));
    if (g_largestPiece != 0xFFFFFFFFu && n > 0)
        n = std::min(n, 1 + (g_cut >> 16) % g_largestPiece);
    std::copy(g_inbound.begin(), g_inbound.begin() + n, pData->pData);
    g_inbound.erase(g_inbound.begin(), g_inbound.begin() + n);
    pData->ulCount = n;
    return ERR_OK;
}

RTS_RESULT closeConn(RTS_HANDLE)
{
    return ERR_OK;
}

void readWide(const RTS_WCHAR *p)
{
    RTS_UI8 x = 0;
    for (; p != nullptr && *p != 0; ++p)
        x ^= static_cast<RTS_UI8>(*p);
    g_sink = x;
}

void readAddress(const NODEADDRESS_OLD &a)
{
    if (a.nLength > 15 || (a.nLength > 0 && a.pAddress == nullptr))
        std::abort();
    RTS_UI8 x = 0;
    for (RTS_UI16 i = 0; i < a.nLength; ++i)
        x ^= a.pAddress[i].b[0] ^ a.pAddress[i].b[1];
    g_sink = x;
}

void onNode1(RTS_UINTPTR, NODEADDRESS_OLD node, NODEADDRESS_OLD parent, RTS_I32, RTS_UI32, RTS_WCHAR *name,
             RTS_WCHAR *target)
{
    readAddress(node);
    readAddress(parent);
    readWide(name);
    readWide(target);
}

void onNode2(RTS_UINTPTR, NODEADDRESS_OLD node, NODEADDRESS_OLD parent, RTS_I32, RTS_UI32, RTS_UI32, RTS_UI32,
             RTS_WCHAR *name, RTS_WCHAR *device, RTS_WCHAR *vendor)
{
    readAddress(node);
    readAddress(parent);
    readWide(name);
    readWide(device);
    readWide(vendor);
}

void onNode3(RTS_UINTPTR, NODEADDRESS_OLD node, NODEADDRESS_OLD parent, ZADEZEZUNODEINFO *info, RTS_WCHAR *name,
             RTS_WCHAR *device, RTS_WCHAR *vendor, char *serial, RTS_UI8 *oem, RTS_UI32 oemLength)
{
    readAddress(node);
    readAddress(parent);
    readWide(name);
    readWide(device);
    readWide(vendor);
    RTS_UI8 x = info != nullptr ? info->byIntelByteOrder : 0;
    for (; serial != nullptr && *serial != 0; ++serial)
        x ^= static_cast<RTS_UI8>(*serial);
    for (RTS_UI32 i = 0; i < oemLength; ++i)
        x ^= oem[i];
    g_sink = x;
}

void countDone(ASYNCRESULT *pAsync)
{
    ++*static_cast<int *>(pAsync->pUser);
}

Bytes replyHeader(RTS_UI32 id, RTS_UI16 type, RTS_UI16 result, RTS_UI32 size)
{
    Bytes b(GW_HEADER_SIZE);
    GwPutLe32(b.data(), GW_MAGIC);
    GwPutLe32(b.data() + 4, id);
    GwPutLe16(b.data() + 8, type);
    GwPutLe16(b.data() + 10, result);
    GwPutLe32(b.data() + 12, size);
    return b;
}

void put(const Bytes &b)
{
    g_inbound.insert(g_inbound.end(), b.begin(), b.end());
}

struct Version
{
    RTS_UI16 major, minor;
};
const Version kVersions[] = {{0, 5}, {1, 0}, {2, 0}, {2, 0}};
const RTS_UI32 kLargestPiece[] = {1, 2, 5, 16, 17, 64, 600, 0xFFFFFFFFu};
const RTS_UI16 kTypes[] = {GW_REPLY_FINAL, GW_REPLY_PARTIAL, GW_REPLY_PROGRESS, GW_REPLY_NOTIFICATION};

enum Kind
{
    ResolveAll1,
    ResolveAll2,
    ResolveAll3,
    ResolveAddress3,
    OpenChannel,
    ResolveName1,
    kRequests
};

class Client : public rtstest::CmRuntimeFixture
{
public:
    void TestBody() override {}

    void start()
    {
        auto rows = rtstest::coreComponents();
        rows.push_back({"CmpZaDezezu", CmpZaDezezu__Entry, 0});
        if (startCm(rows, CM_INIT_SETTINGS_OPTIONAL, nullptr) != ERR_OK)
            std::abort();
        static COMMDRVITF itf{beginConnect, endConnect, send, receive, closeConn};
        static RTS_WCHAR name[] = u"FuzzGateway";
        static COMMDRVINFO info{};
        info.dwStructLength = sizeof info;
        info.pwszName = name;
        if (ZADezezuRegisterCommDrv(&itf, &info, &driver) != ERR_OK)
            std::abort();
    }

    // Runs cycles until the stream is read and a few more.
    void drain(size_t budget)
    {
        for (size_t i = 0; i < budget && !g_inbound.empty(); ++i)
            commCycle();
        commCycle(3);
    }

    RTS_HANDLE connect(const Version &v)
    {
        ASYNCRESULT rec{};
        int done = 0;
        rec.pUser = &done;
        rec.pfCallback = countDone;
        RTS_HANDLE unused = RTS_INVALID_HANDLE, h = RTS_INVALID_HANDLE;
        g_largestPiece = 0xFFFFFFFFu;
        if (ZADezezuBeginConnectToGateway2(driver, 0, nullptr, 0, &unused, &rec) != ERR_PENDING)
            std::abort();
        Bytes version = replyHeader(rec.ulRequestId, GW_REPLY_FINAL, 0, 4);
        version.insert(version.end(), {RTS_UI8(v.major), RTS_UI8(v.major >> 8), RTS_UI8(v.minor), RTS_UI8(v.minor >> 8)});
        put(version);
        put(replyHeader(rec.ulRequestId, GW_REPLY_FINAL, 0, 0));
        for (int i = 0; i < 20 && done == 0; ++i)
            commCycle();
        if (done == 0 || ZADezezuEndConnectToGateway(&rec, &h) != ERR_OK)
            std::abort();
        return h;
    }

    void clearLog() { log.clear(); }
    using CmRuntimeFixture::commCycle;

    RTS_HANDLE driver = RTS_INVALID_HANDLE;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Client *client = [] {
        auto *c = new Client;
        c->start();
        return c;
    }();
    if (size < 2)
        return 0;
    g_inbound.clear();
    const RTS_HANDLE h = client->connect(kVersions[data[0] & 3]);

    ASYNCRESULT recs[kRequests] = {};
    int done[kRequests] = {};
    bool begun[kRequests] = {};
    for (int i = 0; i < kRequests; ++i) {
        recs[i].pUser = &done[i];
        recs[i].pfCallback = countDone;
    }
    static RTS_UI8 address[6] = {0x2D, 0xDC, 0x7F, 0x00, 0x00, 0x01};
    static RTS_WCHAR nodeName[] = u"abc";
    PEERADDRESS to{AT_ABSOLUTE, 0, 3, reinterpret_cast<ADDRESSCOMPONENT *>(address)};
    CHANNELQOS qos{};
    qos.dwCommBuffer = 0x10000;
    RTS_HANDLE hChannel = RTS_INVALID_HANDLE;
    RTS_UI32 commBuffer = 0;
    RTS_UI8 bigEndian = 0;
    begun[ResolveAll1] = ZADezezuBeginIncrementalResolveAllNodes(h, 1, onNode1, &recs[ResolveAll1]) == ERR_PENDING;
    begun[ResolveAll2] = ZADezezuBeginIncrementalResolveAllNodes2(h, 2, onNode2, &recs[ResolveAll2]) == ERR_PENDING;
    begun[ResolveAll3] =
        ZADezezuBeginIncrementalResolveAllNodes3(h, 0, 3, onNode3, &recs[ResolveAll3]) == ERR_PENDING;
    begun[ResolveAddress3] =
        ZADezezuBeginResolveAddress3(3, address, h, 0, 4, onNode3, &recs[ResolveAddress3]) == ERR_PENDING;
    begun[OpenChannel] = ZADezezuBeginOpenChannel2(h, to, qos, &hChannel, &commBuffer, &bigEndian,
                                                   &recs[OpenChannel]) == ERR_PENDING;
    begun[ResolveName1] =
        ZADezezuBeginIncrementalResolveName(nodeName, h, 5, onNode1, &recs[ResolveName1]) == ERR_PENDING;
    client->commCycle(kRequests + 2);  // the requests go out

    g_largestPiece = kLargestPiece[data[1] & 7];
    g_cut = data[1] >> 3;
    size_t at = 2;
    while (at + 3 <= size) {
        const RTS_UI8 kind = data[at];
        size_t n = data[at + 1] | data[at + 2] << 8;
        at += 3;
        if (n > size - at)
            n = size - at;
        Bytes content(data + at, data + at + n);
        at += n;
        if ((kind & 7) != 7) {
            const RTS_UI32 id = (kind & 7) < kRequests ? recs[kind & 7].ulRequestId : 0x1234u;
            put(replyHeader(id, kTypes[(kind >> 3) & 3], kind >> 5, static_cast<RTS_UI32>(n)));
        }
        put(content);
    }
    client->drain(g_inbound.size() + 16);

    (void)ZADezezuDisconnectFromGateway(h);
    client->commCycle();
    RTS_RESULT (*const end[kRequests])(ASYNCRESULT *) = {
        ZADezezuEndIncrementalResolveAllNodes, ZADezezuEndIncrementalResolveAllNodes,
        ZADezezuEndIncrementalResolveAllNodes, ZADezezuEndResolveAddress,
        nullptr,                               ZADezezuEndIncrementalResolveName};
    for (int i = 0; i < kRequests; ++i) {
        if (!begun[i])
            continue;
        if (done[i] == 0)
            std::abort();  // a disconnect completes every request of the gateway
        if (end[i] != nullptr)
            (void)end[i](&recs[i]);
        else
            (void)ZADezezuEndOpenChannel(&recs[i], &hChannel, &commBuffer, &bigEndian);
    }
    g_inbound.clear();
    client->clearLog();
    return 0;
}
