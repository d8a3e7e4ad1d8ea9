#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QPair>
#include <QSet>
#include <QVariant>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <thread>
#include <vector>
#include <clientsdk/uasession.h>
#include <quenvale/qvelcallqueue.h>
#include <clientsdk/uasessioncallback.h>
#include <uabase/uastructurewrappers.h>
#include <uabase/uauseridentitytoken.h>

#include "qvelconnectionhost.h"
#include "qvelconnectionprompts.h"
#include "qveldiscoverysetting.h"
#include "qvelprojectnode.h"


// The life of one session: endpoint look-up on a worker, endpoint matching, user
// identity, PKI, server certificate check, the asynchronous connect, the session's
// reports, the retry of a failed first connect, disconnecting and changing the
// user. Lives on the GUI thread and owns no widget: the prompts and the host
// answer for the program. Work runs on its own workers; their results and the
// session's reports reach the GUI thread through its call queue, which closes
// when the connection goes, so nothing arrives afterwards.
class QvelServerConnection : public QObject, public UaClientSdk::UaSessionCallback
{
    Q_OBJECT
public:
    QvelServerConnection(const QvelDiscoverySetting& setting, QvelConnectionHost* host, QvelConnectionPrompts* prompts,
                         QObject* parent = nullptr);
    // Disconnects a session that is still up, then drops what is still on its way.
    ~QvelServerConnection() override;

    // The session's callback in beginConnect; this connection unless set.
    void setSessionCallback(UaClientSdk::UaSessionCallback* callback) { m_sessionCallback = callback; }
    void connectServer(bool retryInitialConnect);
    // Starts the disconnect beside the window and returns; its result is logged and
    // the state follows when it comes. False when there was nothing to disconnect.
    bool disconnectServer();
    // Starts the change beside the window; finished gets its outcome on the GUI
    // thread, unless the connection went first. False when it could not start.
    bool changeUser(std::function<void(bool)> finished);
    // A failed first connect is not tried again.
    void stopRetryTimer();
    bool retryPending() const { return m_retryPending; }
    // A disconnect runs beside the window.
    bool disconnecting() const { return m_disconnecting; }
    // Ends the connection as the destructor does; the owner calls it while it is still
    // whole. The connection's workers and the owner's session work are waited for
    // here, in place (an owner that must not wait retires the connection first); steps
    // still using the session hold only its deletion, which runs beside the window.
    void shutdown();
    // Ends the connection without waiting: the session is disconnected beside the
    // window, and finished runs on the GUI thread once the connection's workers, the
    // works that named this session and the owner's session work have ended; another
    // server's works are not waited for. The owner, kept until then, may be deleted in
    // finished without any wait.
    void retire(std::function<void()> finished);

    UaClientSdk::UaSession* session() const { return m_session; }
    QvelConnectionStatus state() const { return m_state; }
    const QvelDiscoverySetting& discoverySetting() const { return m_setting; }
    void setDiscoverySetting(const QvelDiscoverySetting& setting) { m_setting = setting; }
    QString serverName() const { return m_serverName; }
    // The host's value of a configuration key, else the key's default.
    QVariant setting(const QString& key) const;
    // Runs call on the GUI thread later, unless the connection is gone by then.
    void post(std::function<void()> call);

    // UaSessionCallback; any thread. Off the GUI thread they wait there for the answer.
    void connectionStatusChanged(OpcUa_UInt32 clientConnectionId,
                                 UaClientSdk::UaClient::ServerStatus serverStatus) override;
    bool connectError(OpcUa_UInt32 clientConnectionId, UaClientSdk::UaClient::ConnectServiceType serviceType,
                      const UaStatus& error, bool clientSideError) override;
    bool sslCertificateValidationFailed(OpcUa_UInt32 clientConnectionId, const UaStatusCode& uaStatus,
                                        const UaByteString& bsSSLCertificate) override;

    // The key reader's callback; data is the connection.
    static int privateKeyPasswordCallback(char* buffer, int size, int rwflag, void* data);
    // Returns once the sessions of connections that went have ended (on step threads);
    // the program's end waits for them before it cleans up the stack.
    static void waitForEndedSessions();

signals:
    // Re-emitted on the GUI thread while the reporting thread waits.
    void sigConnectionStatusChanged(OpcUa_UInt32 clientConnectionId, UaClientSdk::UaClient::ServerStatus serverStatus);
    void sigConnectError(OpcUa_UInt32 clientConnectionId, UaClientSdk::UaClient::ConnectServiceType serviceType,
                         const UaStatus& error, bool clientSideError, bool* pbRet);
    void sigSSLCertificateValidationFailed(OpcUa_UInt32 clientConnectionId, const UaStatusCode& uaStatus,
                                           const UaByteString& bsSSLCertificate, bool* pbRet);
    void stateChanged(QvelConnectionStatus state, const NamespaceMap& namespaceMap);

public slots:
    void sltConnectionStatusChanged(OpcUa_UInt32 clientConnectionId,
                                    UaClientSdk::UaClient::ServerStatus serverStatus);
    void sltConnectError(OpcUa_UInt32 clientConnectionId, UaClientSdk::UaClient::ConnectServiceType serviceType,
                         const UaStatus& error, bool clientSideError, bool* pbRet);
    void sltSSLCertificateValidationFailed(OpcUa_UInt32 clientConnectionId, const UaStatusCode& uaStatus,
                                           const UaByteString& bsSSLCertificate, bool* pbRet);
    void sltRetryConnect();
    void sltConnectServerContinue();

private:
    // What the connect carries from one step to the next.
    struct Target
    {
        UaByteString serverCertificate;
        QString serverUri;
        QString url;
    };
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    void setState(QvelConnectionStatus state, const NamespaceMap& namespaceMap = NamespaceMap());
    void log(int level, const QString& message) const { m_host->log(level, message); }
    QString statusText(const UaStatusCode& status) const { return m_host->statusText(status); }
    bool onGuiThread() const;
    // The flag turns true on the GUI thread once the work is done.
    std::shared_ptr<std::atomic<bool>> startWorker(std::function<void()> work);
    bool workersDone() const;
    void reapWorkers(bool all);
    void finishDisconnect(const UaStatus& result);
    // A session the SDK still holds (one left in an error, say) is disconnected on a
    // worker, which the connection's end waits for.
    void closeHeldSession();
    // A retiring connection looks whether its session is free now.
    void checkRetired();

    void startEndpointLookUp();
    bool takeEndpointResult();
    bool matchEndpoint(Target& target);
    bool userIdentity(UaClientSdk::SessionSecurityInfo& security, bool changingUser, UaUserIdentityToken** token);
    bool userNameIdentity(UaClientSdk::SessionSecurityInfo& security, bool changingUser, UaUserIdentityToken** token);
    bool certificateIdentity(UaClientSdk::SessionSecurityInfo& security, bool changingUser,
                             UaUserIdentityToken** token);
    bool prepareSecurity(const Target& target, UaClientSdk::SessionSecurityInfo& security);
    bool checkServerCertificate(const Target& target, UaClientSdk::SessionSecurityInfo& security);
    UaClientSdk::SessionConnectInfo connectInfo() const;
    void beginConnect(UaClientSdk::SessionConnectInfo info, UaClientSdk::SessionSecurityInfo& security);
    void startRetryTimer(OpcUa_UInt32 milliseconds);
    // The state follows a reported status; state is the state before the report.
    void applyStatus(UaClientSdk::UaClient::ServerStatus serverStatus, QvelConnectionStatus state);
    // Forgets a status that waits for its host and the reports queued behind it.
    void dropPendingStatus();

    QvelConnectionHost* m_host;
    QvelConnectionPrompts* m_prompts;
    UaClientSdk::UaSessionCallback* m_sessionCallback;
    // Closed when the connection goes: late results are dropped, waiting SDK threads released.
    QvelCallGuard m_guard;
    QvelConnectionStatus m_state = QvelConnectionStatus::Disconnected;
    QvelDiscoverySetting m_setting;
    UaClientSdk::UaSession* m_session;
    // The session as the SDK's threads name it: m_session is let go on the GUI thread.
    const void* const m_sessionKey;
    QString m_serverName;
    bool m_retryPending = false;
    std::shared_ptr<std::atomic<bool>> m_retryCancel;
    bool m_retryInitialConnect = false;
    bool m_connectAborted = false;
    bool m_sessionStarted = false; // beginConnect accepted the connect since the last disconnect
    bool m_shutDown = false;
    bool m_disconnecting = false;   // a disconnect runs on a worker
    bool m_connectAfterDisconnect = false;
    bool m_retryAfterDisconnect = false;
    std::function<void()> m_retired; // set while retiring
    QTimer* m_retireTimer = nullptr;
    UaString m_endpointUrl;
    // The look-up in flight; a result of an older one is dropped.
    unsigned m_lookUp = 0;
    bool m_lookUpRunning = false;
    UaStatus m_endpointStatus;
    UaEndpointDescriptions m_endpoints;
    std::vector<Worker> m_workers;
    // A Connected report whose host work is still running holds back later reports;
    // the ticket tells a finished wait from one that was dropped.
    bool m_statusPending = false;
    unsigned m_statusTicket = 0;
    std::deque<UaClientSdk::UaClient::ServerStatus> m_laterStatus;
    // The connect errors the user ignored for this server certificate in this run:
    // an automatic reconnect meets them again and must not wait on a box.
    QByteArray m_connectCertificate;
    QByteArray m_ignoredCertificate;
    QSet<QPair<OpcUa_UInt32, int>> m_ignoredErrors;
};
