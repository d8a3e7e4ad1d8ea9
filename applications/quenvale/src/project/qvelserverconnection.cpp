/*
 * Drives one client session from endpoint look-up through security set-up, connect, user change
 * and disconnect to its deletion. State and members belong to the GUI thread; blocking calls run
 * on worker threads that work on copies and post their results back through QvelGuiQueue under the
 * connection's guard. A connect runs from connectServer over the look-up to
 * sltConnectServerContinue, which settles endpoint, user and certificates before beginConnect. The
 * session's callbacks are handed to the GUI thread, where applyStatus turns them into states.
 * Numbers, tickets and flags mark results that a later disconnect has overtaken. Once shutdown has
 * closed the guard no posted result arrives, and the session's deletion is left to a step thread.
 */
#include "qvelserverconnection.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <clientsdk/uaclock.h>
#include <clientsdk/uadiscovery.h>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirsakeypair.h>
#include <quenvale/qvelloglevel.h>

#include "qvelapplicationcertificate.h"
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/jobs/qvelsteppool.h>
#include "qvelendpointmatch.h"
#include "qvelfilewriter.h"
#include "quenvalemain.h"

using namespace UaClientSdk;

namespace {
// Sessions whose end runs on a step thread. Not session works: another connection's
// removal does not wait for them, only the program's end does.
struct EndingSessions
{
    // Guards count, which the GUI thread raises in shutdown and a step thread lowers.
    std::mutex mutex;
    std::condition_variable ended;
    // Sessions handed to a step and not yet deleted; waitForEndedSessions returns when it is zero.
    int count = 0;
};
EndingSessions& endingSessions()
{
    static EndingSessions* ending = new EndingSessions; // its step may outlive statics
    return *ending;
}

// The worker, once the session's disconnect returned: one that ran deleted the objects of
// the life it ended (an early refusal, of a session not connected, deleted nothing).
void objectsDeletedBy(UaSession* session, const UaStatus& result)
{
    // These two codes mark the early refusal. A result such as a timeout counts as a disconnect
    // that ran, so the deletion is announced for it too.
    if (result.statusCode() != OpcUa_BadInternalError && result.statusCode() != OpcUa_BadInvalidState)
        QvelGuiQueue::sessionObjectsDeleted(session);
}

// The connection's texts keep the node's translation context.
QString trNode(const char* text)
{
    return QCoreApplication::translate("QvelProjectNodeServer", text);
}

UaString toUa(const QString& text)
{
    // The conversion goes through a null-terminated UTF-8 buffer, so a null character inside the
    // text would end it there.
    return UaString(text.toUtf8().constData());
}

QString fromUa(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

QString fromUa(const OpcUa_String& text)
{
    return fromUa(UaString(&text));
}

// The defaults of the configuration keys a connection reads, for keys the host
// does not hold.
QVariant defaultSetting(const QString& key)
{
    // Built at the first call and kept. The times are in milliseconds. A key that is not listed
    // gives an invalid QVariant, which callers read as 0, false or an empty text.
    static const QMap<QString, QVariant> defaults = {
        {QStringLiteral("General.ConnectTimeout"), 10000u},
        {QStringLiteral("General.SessionTimeout"), 1200000.0},
        {QStringLiteral("General.PublishTimeout"), 60000u},
        {QStringLiteral("General.SecureChannelLifetime"), 3600000u},
        {QStringLiteral("General.CallTimeout"), 10000},
        {QStringLiteral("General.LocaleId"), QStringLiteral("en-US")},
        {QStringLiteral("General.AutomaticReconnect"), true},
        {QStringLiteral("General.WatchdogTime"), 5000u},
        {QStringLiteral("General.WatchdogTimeout"), 5000u},
        {QStringLiteral("General.MaxOperationsPerServiceCall"), 0u},
        {QStringLiteral("General.RetrieveIcons"), false},
        {QStringLiteral("General.TypeDictionaryMode"), QStringLiteral("Reconnect")},
        {QStringLiteral("General.InternalServiceCallTimeout"), 5000u},
        {QStringLiteral("General.ForceSendClientCertificate"), false},
    };
    return defaults.value(key);
}

// The comparison is exact and case-sensitive; an unknown or empty text falls through to Reconnect,
// which is also the default setting.
TypeDictionaryMode typeDictionaryMode(const QString& text)
{
    if (text == QLatin1String("FirstUse"))
        return FirstUse;
    if (text == QLatin1String("Off"))
        return Off;
    if (text == QLatin1String("Connect"))
        return Connect;
    return Reconnect;
}

QString serviceTypeText(UaClient::ConnectServiceType serviceType)
{
    switch (serviceType) {
    case UaClient::CertificateValidation:
        return trNode("Certificate Validation");
    case UaClient::OpenSecureChannel:
        return trNode("OpenSecureChannel");
    case UaClient::CreateSession:
        return trNode("CreateSession");
    case UaClient::ActivateSession:
        return trNode("ActivateSession");
    }
    // A service type outside the four gives an empty text, so a log message built with it ends
    // after "during".
    return QString();
}

// PEM text, as the hashed folder is read.
QByteArray pemText(const UaPkiCertificate& certificate)
{
    // DER bytes become Base64 cut into lines of 64 characters, the last one taking the rest: 75
    // bytes give 100 characters, so one line of 64 and one of 36.
    const UaByteBuffer der = certificate.toDER();
    const QByteArray base64 = QByteArray(der.data(), der.size()).toBase64();
    QByteArray pem("-----BEGIN CERTIFICATE-----\n");
    for (int at = 0; at < base64.size(); at += 64)
        pem += base64.mid(at, 64) + '\n';
    pem += "-----END CERTIFICATE-----\n";
    return pem;
}
} // namespace

// The session object is made once and serves each connect until shutdown gives it away.
// m_sessionKey starts from the same pointer and is what connectionStatusChanged uses, so that
// callback, on whatever thread, does not read m_session while shutdown clears it.
QvelServerConnection::QvelServerConnection(const QvelDiscoverySetting& setting, QvelConnectionHost* host,
                                           QvelConnectionPrompts* prompts, QObject* parent)
    : QObject(parent),
      m_host(host),
      m_prompts(prompts),
      m_sessionCallback(this),
      m_setting(setting),
      m_session(new UaSession),
      m_sessionKey(m_session)
{
    // Registered under the names the signals spell, so that Qt's meta-object system can carry
    // these argument types, as a queued connection or a signal recorder needs.
    qRegisterMetaType<UaStatusCode>("UaStatusCode");
    qRegisterMetaType<UaByteString>("UaByteString");
    qRegisterMetaType<OpcUa_UInt32>("OpcUa_UInt32");
    qRegisterMetaType<UaClient::ConnectServiceType>("UaClientSdk::UaClient::ConnectServiceType");
    qRegisterMetaType<UaStatus>("UaStatus");
    // The re-emits already run on the GUI thread, handed over by the call queue.
    connect(this, &QvelServerConnection::sigConnectionStatusChanged, this,
            &QvelServerConnection::sltConnectionStatusChanged, Qt::DirectConnection);
    connect(this, &QvelServerConnection::sigConnectError, this, &QvelServerConnection::sltConnectError,
            Qt::DirectConnection);
    connect(this, &QvelServerConnection::sigSSLCertificateValidationFailed, this,
            &QvelServerConnection::sltSSLCertificateValidationFailed, Qt::DirectConnection);
}

QvelServerConnection::~QvelServerConnection()
{
    shutdown();
}

// Works in a fixed order on the GUI thread: ask for the disconnect, close the guard, join the
// workers, tell the host, then pass the session to a step thread for deletion. A second call, such
// as the destructor's after an explicit one, returns at the flag.
void QvelServerConnection::shutdown()
{
    if (m_shutDown)
        return;
    // A session left up would report into an owner that is gone.
    stopRetryTimer();
    if (m_lookUpRunning || m_state == QvelConnectionStatus::Connecting || m_state == QvelConnectionStatus::Connected ||
        m_state == QvelConnectionStatus::ConnectionInterrupted)
        disconnectServer();
    // Set only after disconnectServer, which does nothing once this flag is up. From here on
    // connectServer, retire and disconnectServer all return at once.
    m_shutDown = true;
    m_connectAborted = true;
    dropPendingStatus();
    delete m_retireTimer;
    m_retireTimer = nullptr;
    // From here on nothing reaches this connection: a waiting SDK thread gets the
    // default answer, so what follows needs nothing of the GUI thread.
    QvelGuiQueue::queue().close(m_guard);
    // A session the SDK still holds (one left in an error, say) is disconnected on a
    // thread of its own, so the check of GUI-thread calls sees no call here.
    if (m_session->isConnected() && !m_disconnecting)
        closeHeldSession();
    // A call still running on the session (the owner went during one) ends before
    // the session goes: a stopped server's call ends with the disconnect above. A
    // retired connection has none left.
    reapWorkers(true);
    // The host hears of the end while the session object still exists and no worker of this
    // connection uses it any more.
    m_host->sessionEnding();
    // The steps that may still use the session (its own, and those that do not say
    // which they use) and the session's own end (its monitor thread, the SDK's last
    // handlers) are not the window's to wait for, nor another server's call.
    EndingSessions& ending = endingSessions();
    {
        // Counted before the step is queued; otherwise waitForEndedSessions could see zero between
        // the two and let the program end with a session still undeleted.
        std::lock_guard<std::mutex> lock(ending.mutex);
        ++ending.count;
    }
    // Taken here and not inside the step, so the wait refers to the work as it stands now and not
    // to whatever runs when a pool thread gets to it.
    const QvelGuiQueue::SessionWork mark = QvelGuiQueue::sessionWorkMark();
    // The pointer is captured by value because m_session is cleared below, perhaps before the step
    // runs. The reference to ending stays valid on the step thread, since that object is never
    // destroyed.
    QvelStepPool::instance().run([session = m_session, mark, &ending] {
        // The wait comes before the delete: a step still inside a session call would otherwise
        // lose the object under it. The count falls last, after the deletion has been announced.
        QvelGuiQueue::waitForSessionWork(session, mark);
        delete session;
        QvelGuiQueue::sessionObjectsDeleted(session);
        std::lock_guard<std::mutex> lock(ending.mutex);
        --ending.count;
        ending.ended.notify_all();
    });
    m_session = nullptr;
}

// Blocks without a time limit until each handed-over session is deleted, and returns at once when
// there is none. A connection shut down after this returns is not covered.
void QvelServerConnection::waitForEndedSessions()
{
    EndingSessions& ending = endingSessions();
    std::unique_lock<std::mutex> lock(ending.mutex);
    ending.ended.wait(lock, [&ending] { return ending.count == 0; });
}

// Unlike disconnectServer it changes no state and reports no result. m_disconnecting stays unset,
// so callers learn of the end from the worker itself: retire through workersDone, shutdown through
// reapWorkers(true).
void QvelServerConnection::closeHeldSession()
{
    // The owner's calls through the session's objects end first, as at any disconnect.
    const std::function<void()> before = m_host->disconnecting();
    const OpcUa_UInt32 timeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.CallTimeout")).toInt());
    // The worker gets copies of the pointer and the timeout, because it must not read members that
    // the GUI thread may change.
    UaSession* session = m_session;
    startWorker([before, session, timeout] {
        if (before)
            before();
        ServiceSettings settings;
        settings.callTimeout = timeout;
        objectsDeletedBy(session, session->disconnect(settings, OpcUa_True));
    });
}

// Ends the connection without blocking: finished is posted once nothing uses the session any more,
// and is dropped if shutdown comes first. m_retired doubles as the flag for being retired, so
// finished must hold a callable; with an empty one the connection would not count as retired.
void QvelServerConnection::retire(std::function<void()> finished)
{
    if (m_retired || m_shutDown)
        return;
    stopRetryTimer();
    if (m_lookUpRunning || m_state == QvelConnectionStatus::Connecting || m_state == QvelConnectionStatus::Connected ||
        m_state == QvelConnectionStatus::ConnectionInterrupted)
        disconnectServer();
    // Repeated here because disconnectServer may have been skipped. The session's own report can
    // set the state to Disconnected while the disconnect's worker still runs, and a connect queued
    // behind that worker would then start on a retired connection.
    m_connectAborted = true;
    m_connectAfterDisconnect = false;
    m_retired = std::move(finished);
    // A session the SDK still holds (one left in an error, say) goes too.
    if (m_session->isConnected() && !m_disconnecting)
        closeHeldSession();
    // Work ends on threads that do not know of this connection: it looks now and then.
    m_retireTimer = new QTimer(this);
    m_retireTimer->setInterval(20);
    connect(m_retireTimer, &QTimer::timeout, this, &QvelServerConnection::checkRetired);
    m_retireTimer->start();
    // A connection with nothing left running finishes here instead of waiting for the first tick.
    checkRetired();
}

// Reached from the timer and from finishDisconnect. It returns, to be asked again at the next
// tick, while a disconnect, a worker, a step on this session or the host itself is still busy.
void QvelServerConnection::checkRetired()
{
    // Only this session's own works count: a step that does not say which session it
    // uses holds the session's deletion, which waits beside the window, not the node.
    if (!m_retired || m_disconnecting || !workersDone() || QvelGuiQueue::sessionWorkRunning(m_session) ||
        m_host->sessionBusy())
        return;
    m_retireTimer->stop();
    // The rest is the destructor's, which now has nothing to wait for; the owner
    // goes at the queue's next turn, outside this timer's signal.
    std::function<void()> finished = std::move(m_retired);
    // A moved-from std::function has an unspecified value. The explicit null makes the first test
    // above stop any later call, so finished is posted once.
    m_retired = nullptr;
    QvelGuiQueue::post(m_guard, std::move(finished));
}

// Only an invalid value falls back to the default; a stored 0, false or empty text is valid and is
// used as it is.
QVariant QvelServerConnection::setting(const QString& key) const
{
    const QVariant value = m_host->setting(key);
    return value.isValid() ? value : defaultSetting(key);
}

void QvelServerConnection::post(std::function<void()> call)
{
    QvelGuiQueue::post(m_guard, std::move(call));
}

bool QvelServerConnection::onGuiThread() const
{
    // The connection has to be created on the GUI thread, since the thread its QObject lives in is
    // what counts as that thread here.
    return QThread::currentThread() == thread();
}

// Runs work on a thread of its own. Call it on the GUI thread, as m_workers has no lock. The
// returned flag turns true only when the GUI thread handles the posted call, not when work
// returns. An exception leaving work would end the program, as in any std::thread.
std::shared_ptr<std::atomic<bool>> QvelServerConnection::startWorker(std::function<void()> work)
{
    // Finished workers are cleared at each start, so the list does not grow over a long run of
    // retries.
    reapWorkers(false);
    Worker worker;
    worker.done = std::make_shared<std::atomic<bool>>(false);
    const std::shared_ptr<std::atomic<bool>> done = worker.done;
    const QvelCallGuard guard = m_guard;
    // The lambda is mutable so that work can be emptied inside it. Nothing here captures the
    // connection, only the flag and the guard.
    worker.thread = std::thread([work = std::move(work), done, guard]() mutable {
        work();
        // What the work held goes before the connection hears of its end.
        work = nullptr;
        // Marked on the GUI thread, which this also wakes: a worker marked done has only
        // its return left, which nobody waits for. Once the guard is closed, the
        // destructor joins what is left.
        QvelGuiQueue::post(guard, [done] { done->store(true); });
    });
    m_workers.push_back(std::move(worker));
    return done;
}

bool QvelServerConnection::workersDone() const
{
    for (const Worker& worker : m_workers) {
        if (!worker.done->load())
            return false;
    }
    return true;
}

// With all false, running workers stay in the list. With all true they are joined, which blocks
// the caller until their calls return. Each entry is detached or joined before it is erased,
// because destroying a joinable std::thread ends the program.
void QvelServerConnection::reapWorkers(bool all)
{
    for (auto it = m_workers.begin(); it != m_workers.end();) {
        if (it->done->load()) {
            // Its return may wait for a processor; the GUI thread does not.
            it->thread.detach();
        } else if (all) {
            // After shutdown has closed the guard the done flags are no longer set, so a worker
            // that ended since then is joined here, which takes no time.
            it->thread.join();
        } else {
            ++it;
            continue;
        }
        it = m_workers.erase(it);
    }
}

// The member changes before the signal goes out, so a slot that asks for the state sees the new
// one. The signal is sent even when the state stays the same; callers that do not want that
// compare first.
void QvelServerConnection::setState(QvelConnectionStatus state, const NamespaceMap& namespaceMap)
{
    m_state = state;
    emit stateChanged(m_state, namespaceMap);
}

void QvelServerConnection::connectServer(bool retryInitialConnect)
{
    if (m_shutDown || m_retired)
        return;
    // The request is only noted and finishDisconnect carries it out. A second request in that time
    // overwrites the retry flag of the first, and a disconnectServer call drops the request.
    if (m_disconnecting) {
        // The session is still being closed: the connect follows that.
        m_connectAfterDisconnect = true;
        m_retryAfterDisconnect = retryInitialConnect;
        return;
    }
    m_connectAborted = false;
    m_endpointUrl = toUa(m_setting.serverUrl());
    m_retryInitialConnect = retryInitialConnect;
    // Set before anything else runs: disconnectServer, takeEndpointResult and the handling of the
    // first Connected report all depend on finding Connecting.
    setState(QvelConnectionStatus::Connecting);

    // In a reverse connect the server opens the channel to the client, so there is no address to
    // ask for endpoints and the set-up goes on at once.
    if (m_setting.reverseConnect)
        sltConnectServerContinue();
    else
        startEndpointLookUp();
}

void QvelServerConnection::startEndpointLookUp()
{
    // The number tells a current result from an overtaken one. Look-up 1 runs, a disconnect raises
    // the number to 2 and the next connect starts look-up 3; the late result of 1 then differs
    // from 3 and is dropped.
    const unsigned lookUp = ++m_lookUp;
    m_lookUpRunning = true;
    const UaString url = m_endpointUrl;
    const QStringList discoveryUrls = m_setting.discoveryUrls();
    const OpcUa_UInt32 timeout = setting(QStringLiteral("General.ConnectTimeout")).toUInt();
    const QvelCallGuard guard = m_guard;
    startWorker([this, lookUp, url, discoveryUrls, timeout, guard] {
        ServiceSettings settings;
        settings.callTimeout = timeout;
        SessionSecurityInfo security;
        UaDiscovery discovery;
        UaEndpointDescriptions endpoints;
        UaStatus status = discovery.getEndpoints(settings, url, security, endpoints);
        // The discovery URLs are tried in order until one answers, and the status kept is that of
        // the last attempt. Each attempt has the timeout to itself: with the default 10000 ms and
        // two discovery URLs, a silent server can hold the worker for about 30 seconds.
        for (int i = 0; status.isNotGood() && i < discoveryUrls.size(); ++i)
            status = discovery.getEndpoints(settings, toUa(discoveryUrls.at(i)), security, endpoints);
        // Runs only while the connection lives: its guard closes with it.
        QvelGuiQueue::post(guard, [this, lookUp, status, endpoints] {
            if (lookUp != m_lookUp)
                return;
            m_lookUpRunning = false;
            m_endpointStatus = status;
            m_endpoints = endpoints;
            sltConnectServerContinue();
        });
    });
}

// Second half of a connect, on the GUI thread. A step that returns false has already set the state
// and logged or prompted, so this method just stops. The order matters: the identity may be
// cancelled before any certificate is loaded, and the certificate check needs the security object
// prepareSecurity has filled.
void QvelServerConnection::sltConnectServerContinue()
{
    if (m_connectAborted)
        return;
    Target target;
    target.url = fromUa(m_endpointUrl);
    // Without an endpoint list the certificate comes from the setting. An empty one reaches
    // checkServerCertificate with length 0, and target.serverUri stays empty.
    if (m_setting.reverseConnect) {
        const QByteArray stored = m_setting.serverCertificate();
        target.serverCertificate =
            UaByteString(stored.size(), reinterpret_cast<const OpcUa_Byte*>(stored.constData()));
    } else if (!takeEndpointResult() || !matchEndpoint(target)) {
        return;
    }
    SessionSecurityInfo security;
    if (!userIdentity(security, false, nullptr) || !prepareSecurity(target, security) ||
        !checkServerCertificate(target, security))
        return;
    beginConnect(connectInfo(), security);
}

// Returns true when there are endpoints to choose from. After a failed look-up it either keeps the
// state Connecting and starts the retry wait, by default 5000 ms, or gives up with Disconnected.
bool QvelServerConnection::takeEndpointResult()
{
    if (m_endpointStatus.isGood())
        return true;
    log(QvelLogLevel::Error, QStringLiteral("Could not connect to server: ") + statusText(m_endpointStatus));
    if (m_retryInitialConnect && m_state == QvelConnectionStatus::Connecting) {
        // One wait at a time: a second timer would start a second connect beside the first.
        if (!m_retryPending)
            startRetryTimer(setting(QStringLiteral("General.WatchdogTime")).toUInt());
        // The state is the same as before; setting it again makes stateChanged report the failed
        // attempt.
        setState(QvelConnectionStatus::Connecting);
    } else {
        setState(QvelConnectionStatus::Disconnected);
    }
    return false;
}

// Looks for endpoints whose scheme, security policy and mode fit the setting. One whose URL also
// matches exactly wins and ends the search; otherwise the first one with a certificate stands in.
// The endpoint's own URL is only compared: the session connects to m_endpointUrl either way.
bool QvelServerConnection::matchEndpoint(Target& target)
{
    bool policyFound = false;
    bool exact = false;
    UaByteString fallbackCertificate;
    const QString policy = m_setting.securityPolicy();
    const OpcUa_MessageSecurityMode mode = m_setting.securityMode();
    for (OpcUa_UInt32 i = 0; i < m_endpoints.length(); ++i) {
        const OpcUa_EndpointDescription& endpoint = m_endpoints[i];
        const QString endpointUrl = fromUa(endpoint.EndpointUrl);
        if (!qvelSchemesMatch(target.url, endpointUrl) || fromUa(endpoint.SecurityPolicyUri) != policy ||
            endpoint.SecurityMode != mode)
            continue;
        log(QvelLogLevel::Data, trNode("Endpoint: '%1'").arg(endpointUrl));
        log(QvelLogLevel::Data, trNode("Security policy: '%1'").arg(policy));
        policyFound = true;
        if (qvelUrlsMatchExactly(target.url, endpointUrl)) {
            target.serverCertificate = UaByteString(endpoint.ServerCertificate);
            target.serverUri = fromUa(endpoint.Server.ApplicationUri);
            m_serverName = fromUa(endpoint.Server.ApplicationName.Text);
            exact = true;
            break;
        }
        // Example: a match under another host name comes first and its certificate is remembered,
        // then the exact match follows; the exact one replaces URI and name, and urlNotFound is
        // not shown. A match without a certificate leaves the fallback empty, so the next match
        // replaces its URI and name.
        if (fallbackCertificate.length() <= 0 && target.serverCertificate.length() <= 0) {
            fallbackCertificate = UaByteString(endpoint.ServerCertificate);
            target.serverUri = fromUa(endpoint.Server.ApplicationUri);
            m_serverName = fromUa(endpoint.Server.ApplicationName.Text);
        }
    }
    log(QvelLogLevel::Data, trNode("ApplicationUri: '%1'").arg(target.serverUri));
    if (!exact && fallbackCertificate.length() > 0) {
        m_prompts->urlNotFound();
        target.serverCertificate = fallbackCertificate;
    }
    // An endpoint counts only when scheme and mode fit as well, so a server offering this policy
    // under another mode also ends here. If the user goes on, no certificate has been chosen, and
    // checkServerCertificate still stops a connection that is to be signed or encrypted.
    if (!policyFound) {
        log(QvelLogLevel::Error, trNode("The server does not support the configured security policy '%1'.").arg(policy));
        if (!m_prompts->ignoreUnsupportedPolicy()) {
            setState(QvelConnectionStatus::Disconnected);
            return false;
        }
    }
    return true;
}

// Serves two callers. While connecting, token is null and the identity goes into security. While
// changing the user, token receives an object made with new that the caller owns, and security is
// left alone. False means no identity, and only a connect then sets the state to Disconnected.
bool QvelServerConnection::userIdentity(SessionSecurityInfo& security, bool changingUser,
                                        UaUserIdentityToken** token)
{
    const char* typeText = changingUser ? "ChangeUser with UserTokenType: %1" : "Used UserTokenType: %1";
    switch (m_setting.userTokenType) {
    case OpcUa_UserTokenType_UserName:
        log(QvelLogLevel::Info, trNode(typeText).arg(QStringLiteral("UserName")));
        return userNameIdentity(security, changingUser, token);
    case OpcUa_UserTokenType_Certificate:
        log(QvelLogLevel::Info, trNode(typeText).arg(QStringLiteral("Certificate")));
        return certificateIdentity(security, changingUser, token);
    // Any other token type is treated as anonymous too.
    default:
        log(QvelLogLevel::Info, trNode(typeText).arg(QStringLiteral("Anonymous")));
        if (token)
            *token = new UaUserIdentityTokenAnonymous;
        else
            security.setAnonymousUserIdentity();
        return true;
    }
}

bool QvelServerConnection::userNameIdentity(SessionSecurityInfo& security, bool changingUser,
                                            UaUserIdentityToken** token)
{
    QString password;
    // A stored password is used without asking only if storing is on and the password is not
    // empty; in all other cases the prompt decides.
    if (m_setting.storePassword && !m_setting.password.isEmpty()) {
        password = m_setting.password;
    } else {
        QString user = m_setting.userName;
        if (!m_prompts->userPassword(m_setting, user, password)) {
            // Cancelling a user change leaves the running session and its state as they are;
            // cancelling during a connect ends the attempt.
            if (changingUser) {
                log(QvelLogLevel::Info, trNode("Aborting changing user of current session"));
            } else {
                log(QvelLogLevel::Info, trNode("Aborting connection attempt"));
                setState(QvelConnectionStatus::Disconnected);
            }
            return false;
        }
        // The name typed into the prompt becomes part of the setting, so the next connect offers
        // it. The password is kept only if the setting asks for it.
        m_setting.userName = user;
        if (m_setting.storePassword)
            m_setting.password = password;
    }
    if (token) {
        UaUserIdentityTokenUserPassword* identity = new UaUserIdentityTokenUserPassword;
        identity->userName = toUa(m_setting.userName);
        identity->password = toUa(password);
        *token = identity;
    } else {
        security.setUserPasswordUserIdentity(toUa(m_setting.userName), toUa(password));
    }
    return true;
}

bool QvelServerConnection::certificateIdentity(SessionSecurityInfo& security, bool changingUser,
                                               UaUserIdentityToken** token)
{
    const UaPkiCertificate userCertificate = UaPkiCertificate::fromDERFile(toUa(m_setting.certificateFile));
    if (userCertificate.isNull()) {
        log(QvelLogLevel::Info, trNode("Could not load certificate for X509 user token from file '%1'").arg(m_setting.certificateFile));
        // A session that is up stays connected when the new user's files cannot be read, so the
        // state changes only during a connect.
        if (!changingUser)
            setState(QvelConnectionStatus::Disconnected);
        return false;
    }
    // Changing the user asks for the key's password the same way connecting does.
    const UaPkiRsaKeyPair key =
        UaPkiRsaKeyPair::fromPEMFile(toUa(m_setting.privateKeyFile), nullptr, &privateKeyPasswordCallback, this);
    // The key must belong to the certificate, or the server could not check its signature.
    if (!key.privateKey().opensslKey() ||
        !UaPkiRsaKeyPair::checkKeyPair(userCertificate.publicKey(), key.privateKey())) {
        log(QvelLogLevel::Info, trNode("Could not load private key for X509 user token from file '%1'").arg(m_setting.privateKeyFile));
        if (!changingUser)
            setState(QvelConnectionStatus::Disconnected);
        return false;
    }
    const UaByteString der(userCertificate.toDER());
    const UaByteString privateKey(key.privateKey().toDER());
    if (token) {
        UaUserIdentityTokenCertificate* identity = new UaUserIdentityTokenCertificate;
        identity->userCertificate = der;
        identity->privateKey = privateKey;
        *token = identity;
    } else {
        security.setCertificateUserIdentity(der, privateKey);
    }
    return true;
}

// Static because OpenSSL calls it as a plain C function; data carries the connection that
// certificateIdentity passed. The return value is the length of the password written to buffer, so
// 0 stands for no password.
int QvelServerConnection::privateKeyPasswordCallback(char* buffer, int size, int rwflag, void* data)
{
    if (!data)
        return 0;
    return static_cast<QvelServerConnection*>(data)->m_prompts->privateKeyPassword(buffer, size, rwflag);
}

// Fills the parts of the security object that do not depend on the user. It fails only when the
// client's own certificate cannot be loaded.
bool QvelServerConnection::prepareSecurity(const Target& target, SessionSecurityInfo& security)
{
    const QString base = QDir(applicationDataPath()).absoluteFilePath(trNode("tarrowind/quenvale/PKI"));
    security.initializePkiProviderOpenSSL(toUa(base + QStringLiteral("/trusted/crl")),
                                          toUa(base + QStringLiteral("/trusted/certs")),
                                          toUa(base + QStringLiteral("/issuers/crl")),
                                          toUa(base + QStringLiteral("/issuers/certs")));
    // sltSSLCertificateValidationFailed stores accepted certificates in this same certs folder, so
    // a later connect finds them. The two paths have to stay the same.
    security.initializeHttpsPkiConfiguration(toUa(base + QStringLiteral("/tls_issuers/crl")),
                                             toUa(base + QStringLiteral("/tls_issuers/certs")));

    const OpcUa_MessageSecurityMode mode = m_setting.securityMode();
    // Signing and encrypting need the client's own key. With mode None the certificate is loaded
    // only if the setting forces it, and then a failed load stops the connect as well.
    if (mode != OpcUa_MessageSecurityMode_None ||
        setting(QStringLiteral("General.ForceSendClientCertificate")).toBool()) {
        QvelApplicationCertificate* certificate = QvelApplicationCertificate::instance();
        const UaStatus loaded = security.loadClientCertificateAndKey(toUa(certificate->certificateFile()),
                                                                     toUa(certificate->privateKeyFile()),
                                                                     toUa(certificate->privateKeyPassword()));
        if (loaded.isNotGood()) {
            log(QvelLogLevel::Error, trNode("Loading application instance certificate and private key failed."));
            setState(QvelConnectionStatus::Disconnected);
            return false;
        }
    }

    security.serverCertificate = target.serverCertificate;
    // Kept so that sltConnectError can tell whether an error ignored earlier belongs to this same
    // certificate. A null byte string has length -1, which qMax turns into an empty array.
    m_connectCertificate = QByteArray(reinterpret_cast<const char*>(target.serverCertificate.data()),
                                      qMax(0, target.serverCertificate.length()));
    security.sSecurityPolicy = toUa(m_setting.securityPolicy());
    security.messageSecurityMode = mode;
    // The decision on the certificate is taken by checkServerCertificate, which runs next and
    // hands this object to the prompt.
    security.CheckServerCertificate = false;
    qDebug() << QStringLiteral("Try connect using SecurityPolicy '%1', MessageSecurityMode '%2'")
                    .arg(m_setting.securityPolicy())
                    .arg(static_cast<int>(mode));
    return true;
}

bool QvelServerConnection::checkServerCertificate(const Target& target, SessionSecurityInfo& security)
{
    if (target.serverCertificate.length() <= 0) {
        // Signing and encrypting need the server's key: without a certificate
        // the channel could not be secured as configured.
        const OpcUa_MessageSecurityMode mode = m_setting.securityMode();
        if (mode == OpcUa_MessageSecurityMode_Sign || mode == OpcUa_MessageSecurityMode_SignAndEncrypt) {
            log(QvelLogLevel::Error, trNode("The server returned no certificate, a secured connection cannot be established."));
            setState(QvelConnectionStatus::Disconnected);
            return false;
        }
        log(QvelLogLevel::Warning, trNode("The server returned no certificate, all certificate checks will be skipped."));
        return true;
    }
    // The prompt gets the security object by pointer and so works with the certificate folders set
    // up in prepareSecurity, which therefore has to run first.
    if (!m_prompts->acceptServerCertificate(target.url, m_serverName, target.serverUri, target.serverCertificate,
                                            &security)) {
        log(QvelLogLevel::Error, trNode("Connecting cancelled by user."));
        setState(QvelConnectionStatus::Disconnected);
        return false;
    }
    return true;
}

// Collects the session's parameters anew for each connect, so a changed setting takes effect at
// the next one and not in a running session.
SessionConnectInfo QvelServerConnection::connectInfo() const
{
    SessionConnectInfo info;
    // There is one session per connection, so the id tells nothing; the slots for status, errors
    // and certificates ignore it.
    info.clientConnectionId = 0;
    info.ConnectTimeout = setting(QStringLiteral("General.ConnectTimeout")).toUInt();
    info.SessionTimeout = setting(QStringLiteral("General.SessionTimeout")).toDouble();
    info.PublishTimeout = setting(QStringLiteral("General.PublishTimeout")).toUInt();
    info.SecureChannelLifetime = setting(QStringLiteral("General.SecureChannelLifetime")).toUInt();
    info.localeId = toUa(setting(QStringLiteral("General.LocaleId")).toString());
    QvelApplicationCertificate* certificate = QvelApplicationCertificate::instance();
    // OPC UA expects the application URI to equal the one in the client's certificate, so it is
    // read from there, and only if the certificate was set up without an error.
    if (certificate->startupResult() == 0)
        info.ApplicationUri = certificate->certificate().info().uri;
    info.ApplicationName = toUa(trNode("Tarrowind Quenvale"));
    info.ProductUri = toUa(trNode("urn:Tarrowind:Quenvale"));
    info.SessionName = toUa(m_setting.sessionName);
    info.AutomaticReconnect = setting(QStringLiteral("General.AutomaticReconnect")).toBool();
    info.WatchdogTime = setting(QStringLiteral("General.WatchdogTime")).toUInt();
    info.WatchdogTimeout = setting(QStringLiteral("General.WatchdogTimeout")).toUInt();
    // Retrying has two stages: a failed endpoint look-up is repeated by the retry timer here, and
    // after the look-up the SDK repeats the session's connect because of this flag.
    info.RetryInitialConnect = m_retryInitialConnect;
    info.MaxOperationsPerServiceCall = setting(QStringLiteral("General.MaxOperationsPerServiceCall")).toUInt();
    info.typeDictionaryMode = typeDictionaryMode(setting(QStringLiteral("General.TypeDictionaryMode")).toString());
    info.internalServiceCallTimeout = setting(QStringLiteral("General.InternalServiceCallTimeout")).toUInt();
    info.isReverseConnect = m_setting.reverseConnect;
    if (m_setting.reverseConnect)
        info.clientEndpointUrl = toUa(m_setting.clientEndpointUrl);
    return info;
}

void QvelServerConnection::beginConnect(SessionConnectInfo info, SessionSecurityInfo& security)
{
    m_prompts->setBusy(true);
    // Only starts the attempt. A good status means that it is under way; the outcome comes later
    // through connectionStatusChanged or connectError, and the state stays Connecting until then.
    const UaStatus started = m_session->beginConnect(m_endpointUrl, info, security, m_sessionCallback);
    m_prompts->setBusy(false);
    if (started.isNotGood()) {
        log(QvelLogLevel::Error, trNode("Connecting failed with error '%1'").arg(statusText(started)));
        setState(QvelConnectionStatus::Error);
        return;
    }
    // From now on disconnectServer has a session to close and uses a worker for it; before this
    // point it only resets the state.
    m_sessionStarted = true;
}

void QvelServerConnection::startRetryTimer(OpcUa_UInt32 milliseconds)
{
    m_retryPending = true;
    // Each wait has its own flag, so cancelling an old one cannot stop a wait that started after
    // it.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_retryCancel = cancel;
    const QvelCallGuard guard = m_guard;
    // The wait runs on the SDK's clock, so tests can drive it; it looks at the
    // cancel flag every few ms.
    startWorker([this, cancel, milliseconds, guard] {
        UaClock* clock = UaClock::current();
        // The clock counts in units of 100 ns, 10000 to the millisecond: a wait of 5000 ms puts
        // the due time 50000000 units ahead.
        const OpcUa_Int64 due = clock->now().toInt64() + static_cast<OpcUa_Int64>(milliseconds) * 10000;
        for (;;) {
            if (cancel->load())
                return;
            const OpcUa_Int64 left = due - clock->now().toInt64();
            if (left <= 0)
                break;
            // Sleeps at most 20 ms, so a cancel is noticed soon. With 35000 units left, 3.5 ms, it
            // sleeps 4 ms; the added 1 keeps a rest below one millisecond from becoming a sleep of
            // zero and a busy loop.
            clock->sleep(static_cast<OpcUa_UInt32>(std::min<OpcUa_Int64>(left / 10000 + 1, 20)));
        }
        // The flag is tested again on the GUI thread, since stopRetryTimer may have run after the
        // post and before this call.
        QvelGuiQueue::post(guard, [this, cancel] {
            if (cancel->load())
                return;
            // Cleared first: if it stayed set, the next failed look-up would take a retry as
            // pending and start no timer, and the retries would end.
            m_retryPending = false;
            sltRetryConnect();
        });
    });
}

// Does not wait for the worker, which sees the flag at its next turn and ends by itself. Without a
// running wait it changes nothing.
void QvelServerConnection::stopRetryTimer()
{
    if (m_retryCancel)
        m_retryCancel->store(true);
    m_retryPending = false;
}

// Starts over from the look-up with retrying still on. In any state but Connecting the retry has
// been overtaken and is dropped.
void QvelServerConnection::sltRetryConnect()
{
    if (m_state == QvelConnectionStatus::Connecting)
        connectServer(true);
}

// Returns true if a disconnect is done or under way, false if there was nothing to close. The
// first steps apply in both cases: a connect in progress is aborted, a queued one is dropped and a
// waiting retry is cancelled.
bool QvelServerConnection::disconnectServer()
{
    if (m_shutDown)
        return false;
    m_connectAborted = true;
    m_connectAfterDisconnect = false;
    // A Connected report still waiting for its host is overtaken by the disconnect.
    dropPendingStatus();
    if (m_lookUpRunning) {
        // The look-up's result is left unused; its worker ends by itself, and the
        // connection's end waits for it.
        ++m_lookUp;
        m_lookUpRunning = false;
    }
    stopRetryTimer();
    // One disconnect at a time: a second call joins the running one. It has already cleared
    // m_connectAfterDisconnect above, so it also takes back a connect queued behind that
    // disconnect.
    if (m_disconnecting)
        return true;

    if (m_state != QvelConnectionStatus::Connecting && m_state != QvelConnectionStatus::Connected &&
        m_state != QvelConnectionStatus::ConnectionInterrupted)
        return false;
    // This is the case while the look-up or the retry wait was still running.
    if (!m_sessionStarted) {
        // Stopped before the session was asked to connect: nothing to close.
        log(QvelLogLevel::Info, trNode("Disconnect succeeded."));
        setState(QvelConnectionStatus::Disconnected);
        return true;
    }
    // The host is asked here on the GUI thread, but the function it returns, which may be empty,
    // runs on the worker just before the session's disconnect.
    const std::function<void()> before = m_host->disconnecting();
    const OpcUa_UInt32 timeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.CallTimeout")).toInt());
    UaSession* session = m_session;
    const QvelCallGuard guard = m_guard;
    // Set before the worker starts, so that a connect asked for from now on queues behind it.
    m_disconnecting = true;
    // The session reports from the worker (a Disconnected status, say); the result
    // comes back through the queue like every other report.
    startWorker([this, before, session, timeout, guard] {
        if (before)
            before();
        ServiceSettings settings;
        settings.callTimeout = timeout;
        const UaStatus result = session->disconnect(settings, OpcUa_True);
        objectsDeletedBy(session, result);
        // The connection is touched only inside the posted call, which a closed guard drops; the
        // worker itself uses its copies.
        QvelGuiQueue::post(guard, [this, result] { finishDisconnect(result); });
    });
    return true;
}

// Runs on the GUI thread with the worker's result. After a failure m_sessionStarted stays set and
// the state is Error, so a session the SDK still holds is left for retire or shutdown to close. A
// queued connect follows in either case.
void QvelServerConnection::finishDisconnect(const UaStatus& result)
{
    m_disconnecting = false;
    if (result.isNotGood()) {
        log(QvelLogLevel::Error, trNode("Disconnecting failed with error '%1'").arg(statusText(result)));
        setState(QvelConnectionStatus::Error);
    } else {
        m_sessionStarted = false;
        log(QvelLogLevel::Info, trNode("Disconnect succeeded."));
        // The session's own Disconnected report normally did this already.
        if (m_state != QvelConnectionStatus::Disconnected)
            setState(QvelConnectionStatus::Disconnected);
    }
    if (m_retired) {
        // The worker that brought this result may not be marked done yet; the retire timer then
        // finds it done at a later tick.
        checkRetired();
    } else if (m_connectAfterDisconnect) {
        m_connectAfterDisconnect = false;
        connectServer(m_retryAfterDisconnect);
    }
}

// True means that the request was started and finished gets the outcome later, unless the
// connection ends first. False means that finished is not called: there is no session, or no
// identity was given. The prompt may have changed the user name in the setting by then.
bool QvelServerConnection::changeUser(std::function<void(bool)> finished)
{
    if (m_state != QvelConnectionStatus::Connected && m_state != QvelConnectionStatus::ConnectionInterrupted)
        return false;
    ServiceSettings settings;
    settings.callTimeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.CallTimeout")).toInt());
    // userIdentity needs the reference but leaves it alone, because it is given a token to fill.
    SessionSecurityInfo unused;
    UaUserIdentityToken* token = nullptr;
    if (!userIdentity(unused, true, &token))
        return false;
    // Takes over the token from userIdentity. It is shared and not unique because std::function
    // needs captures that can be copied; the token is freed when the worker drops its work.
    std::shared_ptr<UaUserIdentityToken> identity(token);
    UaSession* session = m_session;
    const QvelCallGuard guard = m_guard;
    startWorker([this, session, settings, identity, guard, finished]() mutable {
        const UaStatus status = session->changeUser(settings, identity.get());
        QvelGuiQueue::post(guard, [this, status, finished] {
            if (status.isNotGood())
                log(QvelLogLevel::Error, trNode("ChangeUser failed with error '%1'").arg(statusText(status)));
            else
                log(QvelLogLevel::Info, trNode("ChangeUser succeeded."));
            if (finished)
                finished(status.isGood());
        });
    });
    return true;
}

// Called by the SDK on whatever thread it uses. The call returns only after the GUI thread has
// handled the report, so the session cannot go on to its next step before the state has followed.
void QvelServerConnection::connectionStatusChanged(OpcUa_UInt32 clientConnectionId,
                                                   UaClient::ServerStatus serverStatus)
{
    // The session deletes its subscription objects once this returns: the jobs that
    // still hold one of them let go first.
    if (serverStatus == UaClient::Disconnected)
        QvelGuiQueue::endSessionLife(m_sessionKey);
    // On the GUI thread the slot is called directly: waiting for its own queue would block it for
    // good.
    if (onGuiThread()) {
        sltConnectionStatusChanged(clientConnectionId, serverStatus);
        return;
    }
    QvelGuiQueue::queue().post([this, clientConnectionId, serverStatus] {
        emit sigConnectionStatusChanged(clientConnectionId, serverStatus);
    }, m_guard, true);
}

bool QvelServerConnection::connectError(OpcUa_UInt32 clientConnectionId, UaClient::ConnectServiceType serviceType,
                                        const UaStatus& error, bool clientSideError)
{
    // This is also the answer when the guard closes before the GUI thread has replied: the error
    // is not ignored.
    bool result = false;
    if (onGuiThread()) {
        sltConnectError(clientConnectionId, serviceType, error, clientSideError, &result);
        return result;
    }
    // The answer is written on the GUI thread and read here after the hand-back.
    QvelGuiQueue::queue().post([this, clientConnectionId, serviceType, &error, clientSideError, &result] {
        emit sigConnectError(clientConnectionId, serviceType, error, clientSideError, &result);
    }, m_guard, true);
    return result;
}

bool QvelServerConnection::sslCertificateValidationFailed(OpcUa_UInt32 clientConnectionId,
                                                          const UaStatusCode& uaStatus,
                                                          const UaByteString& bsSSLCertificate)
{
    bool result = false;
    if (onGuiThread()) {
        sltSSLCertificateValidationFailed(clientConnectionId, uaStatus, bsSSLCertificate, &result);
        return result;
    }
    // The references to locals and arguments hold because the post waits for the call to end.
    QvelGuiQueue::queue().post([this, clientConnectionId, &uaStatus, &bsSSLCertificate, &result] {
        emit sigSSLCertificateValidationFailed(clientConnectionId, uaStatus, bsSSLCertificate, &result);
    }, m_guard, true);
    return result;
}

// The first Connected after Connecting waits until the host calls back; other reports are applied
// at once unless one is waiting. Example: Connected waits while a watchdog timeout and a second
// Connected arrive. They are applied in that order afterwards, and the second Connected goes
// straight through because the state is then ConnectionInterrupted.
void QvelServerConnection::sltConnectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus serverStatus)
{
    // Reports keep their order: one that comes while the first Connected still
    // waits for its host takes its turn afterwards.
    if (m_statusPending) {
        m_laterStatus.push_back(serverStatus);
        return;
    }
    if (serverStatus != UaClient::Connected || m_state != QvelConnectionStatus::Connecting) {
        applyStatus(serverStatus, m_state);
        return;
    }
    m_statusPending = true;
    const unsigned ticket = ++m_statusTicket;
    m_host->connectedFirst([this, ticket] {
        // A disconnect raises the ticket, so a host that answers after it changes nothing. The
        // second test stops a host that calls back twice.
        if (ticket != m_statusTicket || !m_statusPending)
            return;
        m_statusPending = false;
        applyStatus(UaClient::Connected, QvelConnectionStatus::Connecting);
        // A queued report may itself have to wait for the host; the loop then stops, and the rest
        // stay queued until that one is through.
        while (!m_statusPending && !m_laterStatus.empty()) {
            const UaClient::ServerStatus next = m_laterStatus.front();
            m_laterStatus.pop_front();
            sltConnectionStatusChanged(0, next);
        }
    });
}

void QvelServerConnection::dropPendingStatus()
{
    // The new ticket makes the callback already given to the host do nothing when it runs.
    ++m_statusTicket;
    m_statusPending = false;
    m_laterStatus.clear();
}

// state is the one the report met, which the host gets. The switch compares with m_state instead,
// so stateChanged is not sent twice for the same state.
void QvelServerConnection::applyStatus(UaClient::ServerStatus serverStatus, QvelConnectionStatus state)
{
    // Indexed by the number of the status, so the order has to follow the SDK's enum. A value
    // outside 0 to 5 gives an empty text in the log.
    static const char* const texts[] = {"Disconnected",         "Connected",     "ConnectionWarningWatchdogTimeout",
                                        "ConnectionErrorApiReconnect", "ServerShutdown", "NewSessionCreated"};
    const int index = static_cast<int>(serverStatus);
    const QString text = index >= 0 && index < 6 ? trNode(texts[index]) : QString();
    NamespaceMap namespaceMap;
    // The host comes before the state change, because it fills the namespace map that stateChanged
    // then carries along with Connected.
    m_host->sessionStatus(serverStatus, state, namespaceMap);
    log(QvelLogLevel::Info, QStringLiteral("Connection status of server '%1' changed to '%2'.").arg(m_setting.displayName, text));
    switch (serverStatus) {
    case UaClient::Disconnected:
        if (m_state != QvelConnectionStatus::Disconnected)
            setState(QvelConnectionStatus::Disconnected);
        break;
    case UaClient::Connected:
        if (m_state != QvelConnectionStatus::Connected)
            setState(QvelConnectionStatus::Connected, namespaceMap);
        break;
    // All three mean that the session is still held but the server cannot be used for now; a later
    // Connected ends the interruption.
    case UaClient::ConnectionWarningWatchdogTimeout:
    case UaClient::ConnectionErrorApiReconnect:
    case UaClient::ServerShutdown:
        if (m_state != QvelConnectionStatus::ConnectionInterrupted)
            setState(QvelConnectionStatus::ConnectionInterrupted);
        break;
    case UaClient::NewSessionCreated:
        if (m_state != QvelConnectionStatus::NewSessionCreated)
            setState(QvelConnectionStatus::NewSessionCreated);
        break;
    }
}

// The answer in pbRet tells the SDK whether to go on despite the error. An error the server
// returned is only logged; one found on the client side can be ignored by the user, and the choice
// is remembered.
void QvelServerConnection::sltConnectError(OpcUa_UInt32, UaClient::ConnectServiceType serviceType,
                                           const UaStatus& error, bool clientSideError, bool* pbRet)
{
    *pbRet = false;
    const QString errorText = statusText(error);
    if (!clientSideError) {
        log(QvelLogLevel::Error, trNode("Error '%1' was returned during %2").arg(errorText, serviceTypeText(serviceType)));
        return;
    }
    const QPair<OpcUa_UInt32, int> key(error.statusCode(), int(serviceType));
    // Both the certificate and the pair of status code and service have to match. An error ignored
    // for certificate A passes silently at the next connect with A, while the same error with
    // certificate B asks again.
    if (m_ignoredCertificate == m_connectCertificate && m_ignoredErrors.contains(key)) {
        log(QvelLogLevel::Info, trNode("Error '%1' during %2 ignored as before.").arg(errorText, serviceTypeText(serviceType)));
        *pbRet = true;
        return;
    }
    *pbRet = m_prompts->ignoreConnectError(errorText, serviceTypeText(serviceType));
    if (!*pbRet)
        return;
    // The list belongs to one certificate at a time. Accepting an error for B forgets what was
    // ignored for A; refusing it leaves A's list as it was.
    if (m_ignoredCertificate != m_connectCertificate) {
        m_ignoredErrors.clear();
        m_ignoredCertificate = m_connectCertificate;
    }
    m_ignoredErrors.insert(key);
}

// Asks the user about a TLS certificate that failed validation and, if it is accepted, stores it
// for later connects. A certificate that cannot be parsed is refused without asking.
void QvelServerConnection::sltSSLCertificateValidationFailed(OpcUa_UInt32, const UaStatusCode& uaStatus,
                                                             const UaByteString& bsSSLCertificate, bool* pbRet)
{
    *pbRet = false;
    const UaPkiCertificate certificate = UaPkiCertificate::fromDER(bsSSLCertificate);
    if (certificate.isNull())
        return;
    const QString folder = QDir(applicationDataPath()).absoluteFilePath(trNode("tarrowind/quenvale/PKI/tls_issuers/certs"));
    // OpenSSL finds certificates in a folder by the hash of their subject name, written as eight
    // hex digits, and a running number: hash 0x1a2b3c gives the base "001a2b3c." and the first
    // file "001a2b3c.0".
    const QString base = QStringLiteral("%1/%2.").arg(folder).arg(certificate.subjectNameHash(), 8, 16, QLatin1Char('0'));
    int next = 0;
    // Different certificates may share a subject name. With .0 and .1 taken by others the loop
    // ends with next at 2, the first free number; OpenSSL counts up from 0, so a gap would hide
    // the files after it.
    for (; QFile::exists(base + QString::number(next)); ++next) {
        const QString file = base + QString::number(next);
        if (UaPkiCertificate::fromPEMFile(toUa(file)) == certificate) {
            // The certificate is in the folder already and validation failed all the same, so
            // storing it again would not help: the user is told and the answer stays false.
            m_prompts->tlsCertificateAlreadyTrusted(m_serverName, QFileInfo(file).absoluteFilePath());
            return;
        }
    }
    if (!m_prompts->trustTlsCertificate(m_serverName, bsSSLCertificate, uaStatus))
        return;
    QString error;
    // A failed write is only reported. The answer is true all the same, as the user has accepted
    // the certificate for this connect.
    if (!QvelFileWriter::write(base + QString::number(next), pemText(certificate), &error))
        m_prompts->tlsCertificateNotStored(error);
    *pbRet = true;
}
