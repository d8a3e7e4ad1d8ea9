// FakeGwClient.h: a scripted gateway client for the gateway connection. While one lives, new
// gateway objects call it through the client table: it answers the interface version, lists
// scripted drivers, connects at once or from its cycle, answers resolutions with scripted
// nodes, opens or refuses channels, and answers requests through a reply function. Node and
// completion callbacks come from its own cycle thread. Its books say what is still open.
#pragma once

#include <PLCComGateway3.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace plchtest {

class FakeGwClient
{
public:
    struct Driver
    {
        std::u16string name;
        RTS_GUID guid;
        std::vector<std::pair<std::u16string, std::pair<RTS_UI32, RTS_UI32>>> params;  // name, id, type
    };
    struct Node
    {
        std::vector<RTS_UI16> address;  // components as they travel (two bytes each)
        std::vector<RTS_UI16> parent;
        std::u16string name = u"node";
    };
    enum class Connect { AtOnce, Pending, PendingFails, Refused };

    // bLaterEntries false: a table that ends before the cancel and the channel Ends, as one made
    // before they were added.
    explicit FakeGwClient(bool bLaterEntries = true);
    ~FakeGwClient();
    FakeGwClient(const FakeGwClient &) = delete;
    FakeGwClient &operator=(const FakeGwClient &) = delete;

    static const RTS_GUID kTcpGuid;
    static const RTS_GUID kShmGuid;
    static Driver tcpDriver();
    static Driver shmDriver();
    // Two bytes (high first) of each component, as the address text shows it.
    static RTS_UI16 component(RTS_UI16 value);

    // ---- the script (set before the object is made or used) ----
    RTS_UI16 major = 1, minor = 9;
    std::vector<Driver> drivers;
    Connect connect = Connect::AtOnce;
    // Nodes answering a resolution by block-driver address (key: type and address bytes).
    std::map<std::vector<RTS_UI8>, std::vector<Node>> byAddress;
    std::map<std::u16string, std::vector<Node>> byName;
    // The first name resolution with a time-out answers 458.
    bool oldGateway = false;
    // Name resolutions stay pending (their answers and end held in the cycle) until released.
    void holdNameResolutions(bool bHold);
    // Every answer still to come waits in the cycle until released: a gateway that is silent.
    void holdAnswers(bool bHold);
    std::vector<Node> all;
    RTS_RESULT scanResult = 0;
    // Each channel open takes the next answer (0 when they run out).
    std::deque<RTS_RESULT> openAnswers;
    RTS_UI32 grant = 0;  // 0: what was asked
    bool bigEndian = false;
    std::function<std::vector<RTS_UI8>(const std::vector<RTS_UI8> &)> reply;

    // ---- the books ----
    std::set<RTS_UI32> gateways() const;
    std::set<RTS_UI32> channels() const;
    std::vector<RTS_UI32> askedBuffers() const;
    std::vector<std::vector<RTS_UI16>> openAddresses() const;
    std::vector<std::string> calls() const;
    size_t keptRequests() const;
    size_t pendingRequests() const;
    int count(const std::string &call) const;

private:
    struct Request
    {
        bool done = false;
        RTS_RESULT result = 0;
        std::vector<RTS_UI8> replyBytes;
        RTS_HANDLE hGateway = RTS_INVALID_HANDLE;
        bool kept = false;
        // The record and its callback as the Begin had them: one with a callback lives until it is called.
        ASYNCRESULT *pRecord = nullptr;
        PFASYNCCALLBACK pfCallback = nullptr;
        // A channel open's outputs, given by its End.
        RTS_UI32 ulSize = 0;
        RTS_UI8 byBig = 0;
    };
    bool m_holdNames = false;
    bool m_holdAnswers = false;
    static FakeGwClient *s_current;
    static const PLCHGw3ClientApi kApi;
    static const PLCHGw3ClientApi kEarlierApi;

    void note(const std::string &call);
    RTS_UI32 newRequest(ASYNCRESULT *pAsync);
    void post(std::function<void()> job);
    void finish(RTS_UI32 id, RTS_RESULT result);
    bool pending(RTS_UI32 id) const;
    RTS_RESULT wait(ASYNCRESULT *pAsync, Request *pOut, bool erase);
    RTS_RESULT resolveLater(const std::vector<Node> &nodes, RTS_RESULT result, RTS_UINTPTR dwUser,
                            PFNODEINFOCALLBACK3 pf, ASYNCRESULT *pAsync);
    void deliverNodes(const std::vector<Node> &nodes, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pf);
    void runCycle();

    static RTS_RESULT GetInterfaceVersion(RTS_UI16 *pwMajor, RTS_UI16 *pwMinor);
    static RTS_RESULT EnumCommDrivers2(PFENUMCOMMDRVCALLBACK2 pfCallback, RTS_UINTPTR dwUser);
    static RTS_RESULT BeginConnectToGateway2(RTS_HANDLE hDriver, RTS_I32 nNumParams, PARAMETER *pParams,
                                             RTS_UI32 ulTimeout, RTS_HANDLE *phGateway, ASYNCRESULT *pAsync);
    static RTS_RESULT EndConnectToGateway(ASYNCRESULT *pAsync, RTS_HANDLE *phGateway);
    static RTS_RESULT DisconnectFromGateway(RTS_HANDLE hGateway);
    static RTS_RESULT BeginResolveBlockDriverAddress3(RTS_UI8 byType, RTS_UI8 byFlags, RTS_UI8 byBits,
                                                      RTS_UI8 *pbyAddress, RTS_HANDLE hGateway, RTS_UI32 dwTimeout,
                                                      RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pf, ASYNCRESULT *pAsync);
    static RTS_RESULT EndResolve(ASYNCRESULT *pAsync);
    static RTS_RESULT BeginIncrementalResolveName3(RTS_WCHAR *pwszName, RTS_HANDLE hGateway, RTS_UI32 dwTimeout,
                                                   RTS_BOOL bFirst, RTS_UINTPTR dwUser, PFNODEINFOCALLBACK3 pf,
                                                   ASYNCRESULT *pAsync);
    static RTS_RESULT BeginIncrementalResolveAllNodes3(RTS_HANDLE hGateway, RTS_UI32 dwTimeout, RTS_UINTPTR dwUser,
                                                       PFNODEINFOCALLBACK3 pf, ASYNCRESULT *pAsync);
    static RTS_RESULT BeginOpenChannel2(RTS_HANDLE hGateway, PEERADDRESS addrTo, CHANNELQOS qos,
                                        RTS_HANDLE *phChannel, RTS_UI32 *pdwSize, RTS_UI8 *pbBig, ASYNCRESULT *pAsync);
    static RTS_RESULT EndOpenChannel(ASYNCRESULT *pAsync, RTS_HANDLE *phChannel, RTS_UI32 *pdwSize, RTS_UI8 *pbBig);
    static RTS_RESULT BeginCloseChannel(RTS_HANDLE hGateway, RTS_HANDLE hChannel, ASYNCRESULT *pAsync);
    static RTS_RESULT EndCloseChannel(ASYNCRESULT *pAsync);
    static RTS_RESULT BeginSendRequest(RTS_HANDLE hGateway, RTS_HANDLE hChannel, PROTOCOL_DATA_UNIT pduReq,
                                       PROTOCOL_DATA_UNIT *ppduResp, ASYNCRESULT *pAsync);
    static RTS_RESULT EndSendRequest(ASYNCRESULT *pAsync, PROTOCOL_DATA_UNIT *ppduResp);
    static RTS_RESULT CancelRequest(ASYNCRESULT *pAsync);

    const PLCHGw3ClientApi *m_previous;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_cycle;
    std::map<RTS_UI32, Request> m_requests;
    RTS_UI32 m_nextId = 1;
    std::set<RTS_UI32> m_gateways;
    std::set<RTS_UI32> m_channels;
    RTS_UI32 m_nextHandle = 0x40;
    std::vector<RTS_UI32> m_askedBuffers;
    std::vector<std::vector<RTS_UI16>> m_openAddresses;
    std::vector<std::string> m_calls;
};

} // namespace plchtest
