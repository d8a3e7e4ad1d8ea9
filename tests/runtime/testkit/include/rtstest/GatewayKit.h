// GatewayKit.h: a fake comm driver for the gateway client. It registers like a real driver,
// connects at once, later (when the test says) or never, takes and delivers bytes in scripted
// pieces, fails on demand, reports readiness, and can bridge each connection to the gateway
// simulator in process.
#pragma once

#include "CmpZaDezezu.h"
#include "ctlsim/Gateway.h"
#include "rtstest/StackKit.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rtstest {

class FakeCommDriver
{
public:
    enum class Connect { AtOnce, Later, Never, Fail };
    // Drivers alive at once (one more than the gateway client takes).
    static constexpr int kSlots = 6;

    explicit FakeCommDriver(std::u16string name = u"FakeGateway", std::vector<PARAMETERDEFINITION> params = {});
    ~FakeCommDriver();
    FakeCommDriver(const FakeCommDriver &) = delete;
    FakeCommDriver &operator=(const FakeCommDriver &) = delete;

    RTS_RESULT registerDriver();
    RTS_HANDLE handle() const { return m_handle; }
    COMMDRVINFO &info() { return m_info; }
    const COMMDRVITF &itf() const;

    // How the next connects go; Fail answers result from the Begin.
    void connectMode(Connect mode, RTS_RESULT result = ERR_FAILED);
    // Calls the gateway client back, on this thread, for the oldest connect held by Later or
    // Never; the driver's End then answers endResult. False when none is held.
    bool completeConnect(RTS_RESULT endResult = ERR_OK);
    size_t heldConnects() const;
    // The parameter list of the last Begin.
    PARAMLIST lastParams() const;

    // Connections made from now on each get a gateway simulator, set up by configure.
    void bridge(std::function<void(ctlsim::GatewayServer &)> configure = {});
    // While held, the simulator's replies wait; releasing hands them on.
    void holdReplies(bool hold);

    std::vector<RTS_HANDLE> connections() const;
    RTS_HANDLE lastConnection() const;
    // Bytes the gateway sends on a connection.
    void inject(RTS_HANDLE conn, const Bytes &bytes);
    Bytes sent(RTS_HANDLE conn) const;
    void clearSent(RTS_HANDLE conn);
    // What the connection's simulator has decoded.
    std::vector<ctlsim::GatewayRequest> requests(RTS_HANDLE conn) const;
    std::vector<std::string> violations() const;

    // Each send takes at most the next count of the script (then all it is offered); the
    // same for what each receive delivers.
    void sendPieces(std::vector<RTS_UI32> pieces);
    void receivePieces(std::vector<RTS_UI32> pieces);
    // A non-zero result fails every send or receive from now on.
    void failSend(RTS_RESULT r);
    void failReceive(RTS_RESULT r);
    void closeAnswer(RTS_RESULT r);
    std::vector<RTS_HANDLE> closed() const;
    // Calls of any of the five operations so far.
    int calls() const;

    // The driver's readiness report for a connection.
    RTS_RESULT ready(RTS_HANDLE conn, RTS_I32 action) const;

    // The operations of slot i (the gateway client knows drivers by their function pointers).
    RTS_RESULT onBeginConnect(PARAMLIST *pParams, RTS_HANDLE *phConn, ASYNCRESULT *pAsync);
    RTS_RESULT onEndConnect(ASYNCRESULT *pAsync, RTS_HANDLE *phConn);
    RTS_RESULT onSend(RTS_HANDLE conn, PROTOCOL_DATA_UNIT data, RTS_UI32 *pSent);
    RTS_RESULT onReceive(RTS_HANDLE conn, PROTOCOL_DATA_UNIT *pData, RTS_UI32 max);
    RTS_RESULT onClose(RTS_HANDLE conn);

private:
    struct Conn
    {
        Bytes sent;
        std::deque<RTS_UI8> inbound;
        Bytes held;
        std::unique_ptr<ctlsim::GatewayServer> server;
    };
    struct Held
    {
        ASYNCRESULT record;
        RTS_UI32 token;
    };

    RTS_HANDLE newConnection();  // m_mutex held
    Conn *find(RTS_HANDLE conn);
    static RTS_UI32 nextPiece(std::deque<RTS_UI32> &script, RTS_UI32 offered);

    int m_slot;
    std::u16string m_name;
    std::vector<PARAMETERDEFINITION> m_params;
    COMMDRVINFO m_info{};
    RTS_HANDLE m_handle = RTS_INVALID_HANDLE;

    mutable std::mutex m_mutex;
    Connect m_mode = Connect::AtOnce;
    RTS_RESULT m_failResult = ERR_FAILED;
    std::deque<Held> m_held;
    std::map<RTS_UI32, RTS_RESULT> m_endResults;
    RTS_UI32 m_nextToken = 1;
    PARAMLIST m_lastParams{};
    bool m_bridged = false;
    bool m_holdReplies = false;
    std::function<void(ctlsim::GatewayServer &)> m_configure;
    std::map<RTS_HANDLE, Conn> m_conns;
    std::vector<RTS_HANDLE> m_order;
    std::vector<std::string> m_violations;
    std::deque<RTS_UI32> m_sendPieces;
    std::deque<RTS_UI32> m_receivePieces;
    RTS_RESULT m_sendFailure = ERR_OK;
    RTS_RESULT m_receiveFailure = ERR_OK;
    RTS_RESULT m_closeAnswer = ERR_OK;
    std::vector<RTS_HANDLE> m_closed;
    int m_calls = 0;
};

} // namespace rtstest
