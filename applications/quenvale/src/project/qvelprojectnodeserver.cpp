#include "qvelprojectnodeserver.h"

#include <QApplication>
#include <QAtomicInteger>
#include <QDebug>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QtConcurrent>
#include <algorithm>
#include <clientsdk/uaclock.h>
#include <clientsdk/uadiscovery.h>
#include <cstring>
#include <opcua_identifiers.h>
#include <uabase/uaeventfilter.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastructurearrays.h>
#include <uabase/uauseridentitytoken.h>
#include <uabase/uavariant.h>
#include <uapkicpp/uapkirsakeypair.h>

#include "qvelapplicationcertificate.h"
#include "qvelcallbridge.h"
#include "qvelcertificatedialog.h"
#include "qvelendpointmatch.h"
#include "qvelfilewriter.h"
#include "qvelicon.h"
#include "qvelcredentialdialogs.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelstatustext.h"
#include "quenvalemain.h"

using namespace UaClientSdk;

namespace {
QAtomicInteger<ProjectServerId> nextServerId(0);

QString tr(const char* text)
{
    return QCoreApplication::translate("QvelProjectNodeServer", text);
}

UaString toUa(const QString& text)
{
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

// The defaults of the configuration keys a connection reads, for keys the main
// window does not hold.
QVariant defaultSetting(const QString& key)
{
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
        return tr("Certificate Validation");
    case UaClient::OpenSecureChannel:
        return tr("OpenSecureChannel");
    case UaClient::CreateSession:
        return tr("CreateSession");
    case UaClient::ActivateSession:
        return tr("ActivateSession");
    }
    return QString();
}

QString statusText(const UaStatusCode& status)
{
    return qvelStatusText(status.statusCode());
}

QIcon overlaid(const QString& overlay)
{
    QPixmap pixmap = qvelIcon(QStringLiteral(":/images/serverconnect.png")).pixmap(16, 16);
    if (pixmap.isNull()) {
        pixmap = QPixmap(16, 16);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 0, qvelIcon(overlay).pixmap(16, 16));
    painter.end();
    return QIcon(pixmap);
}

// Holds the wait cursor for a scope.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs work on a worker while the GUI thread keeps serving events, so calls the
// SDK hands over meanwhile are answered.
template <typename Work>
void runServingEvents(Work work)
{
    QFuture<void> future = QtConcurrent::run(work);
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    future.waitForFinished();
}
} // namespace

QvelProjectNodeServer::QvelProjectNodeServer(const QvelDiscoverySetting& setting, QvelApplicationInterface* app)
    : QvelProjectNode(setting.displayName),
      m_app(app),
      m_setting(setting),
      m_session(new UaSession),
      m_serverId(nextServerId.fetchAndAddOrdered(1))
{
    m_typeCache.reset(new QvelNodeTypeCache(m_serverId, m_session));
    m_typeCache->setCallTimeout(this->setting(QStringLiteral("General.CallTimeout")).toUInt());
    retrieveIcons = this->setting(QStringLiteral("General.RetrieveIcons")).toBool();
    connect(&m_endpointWatcher, &QFutureWatcherBase::finished, this,
            &QvelProjectNodeServer::sltConnectServerContinue);
}

QvelProjectNodeServer::~QvelProjectNodeServer()
{
    // A session left up would report into a node that is gone.
    stopRetryTimer();
    m_retryWait.waitForFinished();
    if (m_endpointFuture.isRunning() || m_state == QvelConnectionStatus::Connecting ||
        m_state == QvelConnectionStatus::Connected || m_state == QvelConnectionStatus::ConnectionInterrupted)
        disconnectServer();
    m_endpointWatcher.disconnect(this);
    m_endpointFuture.waitForFinished();
    // The session goes before anything its callbacks could still reach. Its
    // threads may be handing a report to this thread while they end, so the GUI
    // thread keeps serving meanwhile.
    UaSession* session = m_session;
    m_session = nullptr;
    runServingEvents([session] { delete session; });
}

QIcon QvelProjectNodeServer::icon() const
{
    switch (m_state) {
    case QvelConnectionStatus::Disconnected:
        return qvelIcon(QStringLiteral(":/images/serverconnect.png"));
    case QvelConnectionStatus::Connecting:
        return qvelIcon(QStringLiteral(":/images/serverconnect_creating.png"));
    case QvelConnectionStatus::Connected:
    case QvelConnectionStatus::NewSessionCreated:
        return qvelIcon(QStringLiteral(":/images/serverconnect_established.png"));
    case QvelConnectionStatus::Error:
        return overlaid(QStringLiteral(":/images/contact_busy_overlay.png"));
    case QvelConnectionStatus::ConnectionInterrupted:
        return overlaid(QStringLiteral(":/images/status_unknown_overlay.png"));
    }
    return QIcon();
}

void QvelProjectNodeServer::setState(QvelConnectionStatus state, const NamespaceMap& namespaceMap)
{
    m_state = state;
    emit serverNodeChanged(this, widget, m_state, m_serverId, namespaceMap);
}

void QvelProjectNodeServer::stop(QvelConnectionStatus state)
{
    setState(state);
}

void QvelProjectNodeServer::log(int level, const QString& message) const
{
    QvelQuenvale::log(level, message, static_cast<int>(m_serverId), tr("Server Node"));
}

void QvelProjectNodeServer::logStatus(int level, const QString& message, const UaStatus& status) const
{
    log(level, message + statusText(status));
}

QVariant QvelProjectNodeServer::setting(const QString& key) const
{
    QVariant value;
    if (m_app)
        value = m_app->setting(key);
    return value.isValid() ? value : defaultSetting(key);
}

void QvelProjectNodeServer::setDiscoverySetting(const QvelDiscoverySetting& setting)
{
    m_setting = setting;
    setName(setting.displayName);
    setState(m_state);
}

void QvelProjectNodeServer::connectServer(bool retryInitialConnect)
{
    m_connectAborted = false;
    m_endpointUrl = toUa(m_setting.serverUrl());
    m_retryInitialConnect = retryInitialConnect;
    setState(QvelConnectionStatus::Connecting);

    if (m_setting.reverseConnect) {
        sltConnectServerContinue();
        return;
    }
    const UaString url = m_endpointUrl;
    const QStringList discoveryUrls = m_setting.discoveryUrls();
    const OpcUa_UInt32 timeout = setting(QStringLiteral("General.ConnectTimeout")).toUInt();
    m_endpointFuture = QtConcurrent::run([this, url, discoveryUrls, timeout] {
        ServiceSettings settings;
        settings.callTimeout = timeout;
        SessionSecurityInfo security;
        UaDiscovery discovery;
        UaEndpointDescriptions endpoints;
        UaStatus status = discovery.getEndpoints(settings, url, security, endpoints);
        for (int i = 0; status.isNotGood() && i < discoveryUrls.size(); ++i)
            status = discovery.getEndpoints(settings, toUa(discoveryUrls.at(i)), security, endpoints);
        QMutexLocker hold(&m_endpointLock);
        m_endpointResult.status = status;
        m_endpointResult.endpoints = endpoints;
    });
    m_endpointWatcher.setFuture(m_endpointFuture);
}

void QvelProjectNodeServer::sltConnectServerContinue()
{
    if (m_connectAborted)
        return;
    QvelApplicationCertificate* certificate = QvelApplicationCertificate::instance();
    SessionConnectInfo info;
    SessionSecurityInfo security;
    UaByteString serverCertificate;
    UaByteString fallbackCertificate;
    QString serverUri;
    const QString urlText = fromUa(m_endpointUrl);
    const OpcUa_MessageSecurityMode mode = m_setting.securityMode();

    if (m_setting.reverseConnect) {
        const QByteArray stored = m_setting.serverCertificate();
        serverCertificate = UaByteString(stored.size(), reinterpret_cast<const OpcUa_Byte*>(stored.constData()));
    } else {
        UaStatus status;
        {
            QMutexLocker hold(&m_endpointLock);
            status = m_endpointResult.status;
            m_endpoints = m_endpointResult.endpoints;
        }
        if (status.isNotGood()) {
            logStatus(100, QStringLiteral("Could not connect to server: "), status);
            if (m_retryInitialConnect && m_state == QvelConnectionStatus::Connecting) {
                if (!m_retryPending)
                    startRetryTimer(setting(QStringLiteral("General.WatchdogTime")).toUInt());
                setState(QvelConnectionStatus::Connecting);
            } else {
                stop(QvelConnectionStatus::Disconnected);
            }
            return;
        }

        bool policyFound = false;
        bool exact = false;
        const QString policy = m_setting.securityPolicy();
        for (OpcUa_UInt32 i = 0; i < m_endpoints.length(); ++i) {
            const OpcUa_EndpointDescription& endpoint = m_endpoints[i];
            const QString endpointUrl = fromUa(endpoint.EndpointUrl);
            if (!qvelSchemesMatch(urlText, endpointUrl) || fromUa(endpoint.SecurityPolicyUri) != policy ||
                endpoint.SecurityMode != mode)
                continue;
            log(10, tr("Endpoint: '%1'").arg(endpointUrl));
            log(10, tr("Security policy: '%1'").arg(policy));
            policyFound = true;
            if (qvelUrlsMatchExactly(urlText, endpointUrl)) {
                serverCertificate = UaByteString(endpoint.ServerCertificate);
                serverUri = fromUa(endpoint.Server.ApplicationUri);
                m_serverName = fromUa(endpoint.Server.ApplicationName.Text);
                exact = true;
                break;
            }
            if (fallbackCertificate.length() <= 0 && serverCertificate.length() <= 0) {
                fallbackCertificate = UaByteString(endpoint.ServerCertificate);
                serverUri = fromUa(endpoint.Server.ApplicationUri);
                m_serverName = fromUa(endpoint.Server.ApplicationName.Text);
            }
        }
        log(10, tr("ApplicationUri: '%1'").arg(serverUri));
        if (!exact && fallbackCertificate.length() > 0) {
            QvelPrompt::warning(widget, tr("URL not found"),
                                tr("There was no exact match for the specified URL in the server's endpoints, using "
                                   "the first server certificate found for connecting."),
                                QMessageBox::Ok);
            serverCertificate = fallbackCertificate;
        }
        if (!policyFound) {
            log(100, tr("The server does not support the configured security policy '%1'.").arg(policy));
            const QMessageBox::StandardButton answer = QvelPrompt::warning(
                widget, tr("Unsupported Security Policy"),
                tr("The connection cannot be established, because the server does not support the configured "
                   "security policy.\nPlease try another configuration or press 'Ignore' to force trying to "
                   "connect."),
                QMessageBox::Ok | QMessageBox::Ignore, QMessageBox::Ok);
            if (answer != QMessageBox::Ignore) {
                stop(QvelConnectionStatus::Disconnected);
                return;
            }
        }
    }

    if (!userIdentity(security, false, nullptr))
        return;

    const QString base = QDir(applicationDataPath()).absoluteFilePath(tr("tarrowind/quenvale/PKI"));
    security.initializePkiProviderOpenSSL(toUa(base + QStringLiteral("/trusted/crl")),
                                          toUa(base + QStringLiteral("/trusted/certs")),
                                          toUa(base + QStringLiteral("/issuers/crl")),
                                          toUa(base + QStringLiteral("/issuers/certs")));
    security.initializeHttpsPkiConfiguration(toUa(base + QStringLiteral("/tls_issuers/crl")),
                                             toUa(base + QStringLiteral("/tls_issuers/certs")));

    if (mode != OpcUa_MessageSecurityMode_None ||
        setting(QStringLiteral("General.ForceSendClientCertificate")).toBool()) {
        const UaStatus loaded = security.loadClientCertificateAndKey(toUa(certificate->certificateFile()),
                                                                     toUa(certificate->privateKeyFile()),
                                                                     toUa(certificate->privateKeyPassword()));
        if (loaded.isNotGood()) {
            log(100, tr("Loading application instance certificate and private key failed."));
            stop(QvelConnectionStatus::Disconnected);
            return;
        }
    }

    security.serverCertificate = serverCertificate;
    security.sSecurityPolicy = toUa(m_setting.securityPolicy());
    security.messageSecurityMode = mode;
    security.CheckServerCertificate = false;
    qDebug() << QStringLiteral("Try connect using SecurityPolicy '%1', MessageSecurityMode '%2'")
                    .arg(m_setting.securityPolicy())
                    .arg(static_cast<int>(mode));

    if (serverCertificate.length() <= 0) {
        // Signing and encrypting need the server's key: without a certificate
        // the channel could not be secured as configured.
        if (mode == OpcUa_MessageSecurityMode_Sign || mode == OpcUa_MessageSecurityMode_SignAndEncrypt) {
            log(100, tr("The server returned no certificate, a secured connection cannot be established."));
            stop(QvelConnectionStatus::Disconnected);
            return;
        }
        log(50, tr("The server returned no certificate, all certificate checks will be skipped."));
    } else {
        QvelCertificateDialog dialog(urlText, m_serverName, serverUri, serverCertificate, &security, nullptr, m_app);
        if (dialog.validationState() != 0 && QvelPrompt::exec(dialog) != QDialog::Accepted) {
            log(100, tr("Connecting cancelled by user."));
            stop(QvelConnectionStatus::Disconnected);
            return;
        }
    }

    info.clientConnectionId = 0;
    info.ConnectTimeout = setting(QStringLiteral("General.ConnectTimeout")).toUInt();
    info.SessionTimeout = setting(QStringLiteral("General.SessionTimeout")).toDouble();
    info.PublishTimeout = setting(QStringLiteral("General.PublishTimeout")).toUInt();
    info.SecureChannelLifetime = setting(QStringLiteral("General.SecureChannelLifetime")).toUInt();
    info.localeId = toUa(setting(QStringLiteral("General.LocaleId")).toString());
    if (certificate->startupResult() == 0)
        info.ApplicationUri = certificate->certificate().info().uri;
    info.ApplicationName = toUa(tr("Tarrowind Quenvale"));
    info.ProductUri = toUa(tr("urn:Tarrowind:Quenvale"));
    info.SessionName = toUa(m_setting.sessionName);
    info.AutomaticReconnect = setting(QStringLiteral("General.AutomaticReconnect")).toBool();
    info.WatchdogTime = setting(QStringLiteral("General.WatchdogTime")).toUInt();
    info.WatchdogTimeout = setting(QStringLiteral("General.WatchdogTimeout")).toUInt();
    info.RetryInitialConnect = m_retryInitialConnect;
    info.MaxOperationsPerServiceCall = setting(QStringLiteral("General.MaxOperationsPerServiceCall")).toUInt();
    info.typeDictionaryMode = typeDictionaryMode(setting(QStringLiteral("General.TypeDictionaryMode")).toString());
    info.internalServiceCallTimeout = setting(QStringLiteral("General.InternalServiceCallTimeout")).toUInt();
    info.isReverseConnect = m_setting.reverseConnect;
    if (m_setting.reverseConnect)
        info.clientEndpointUrl = toUa(m_setting.clientEndpointUrl);

    UaStatus started;
    {
        WaitCursor wait;
        started = m_session->beginConnect(m_endpointUrl, info, security, this);
        QCoreApplication::processEvents();
    }
    if (started.isNotGood()) {
        log(100, tr("Connecting failed with error '%1'")
                     .arg(statusText(started)));
        stop(QvelConnectionStatus::Error);
        return;
    }
    m_sessionStarted = true;
}

bool QvelProjectNodeServer::userIdentity(SessionSecurityInfo& security, bool changingUser,
                                         UaUserIdentityToken** token)
{
    const char* typeText = changingUser ? "ChangeUser with UserTokenType: %1" : "Used UserTokenType: %1";
    switch (m_setting.userTokenType) {
    case OpcUa_UserTokenType_UserName: {
        log(30, tr(typeText).arg(QStringLiteral("UserName")));
        QString password;
        if (m_setting.storePassword && !m_setting.password.isEmpty()) {
            password = m_setting.password;
        } else {
            QvelUserPasswordDlg dialog(m_setting.displayName, m_setting.serverUrl(),
                                       m_setting.securityModeToString(m_setting.securityMode()));
            dialog.setUserName(m_setting.userName);
            if (dialog.run() != QDialog::Accepted) {
                if (changingUser) {
                    log(30, tr("Aborting changing user of current session"));
                } else {
                    log(30, tr("Aborting connection attempt"));
                    stop(QvelConnectionStatus::Disconnected);
                }
                return false;
            }
            m_setting.userName = dialog.userName();
            password = dialog.password();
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
    case OpcUa_UserTokenType_Certificate: {
        log(30, tr(typeText).arg(QStringLiteral("Certificate")));
        const UaPkiCertificate userCertificate = UaPkiCertificate::fromDERFile(toUa(m_setting.certificateFile));
        if (userCertificate.isNull()) {
            log(30, tr("Could not load certificate for X509 user token from file '%1'").arg(m_setting.certificateFile));
            if (!changingUser)
                stop(QvelConnectionStatus::Disconnected);
            return false;
        }
        // Changing the user asks for the key's password the same way connecting does.
        const UaPkiRsaKeyPair key =
            UaPkiRsaKeyPair::fromPEMFile(toUa(m_setting.privateKeyFile), nullptr, &privateKeyPasswordCallback, this);
        // The key must belong to the certificate, or the server could not check its signature.
        if (!key.privateKey().opensslKey() ||
            !UaPkiRsaKeyPair::checkKeyPair(userCertificate.publicKey(), key.privateKey())) {
            log(30, tr("Could not load private key for X509 user token from file '%1'").arg(m_setting.privateKeyFile));
            if (!changingUser)
                stop(QvelConnectionStatus::Disconnected);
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
    default:
        log(30, tr(typeText).arg(QStringLiteral("Anonymous")));
        if (token)
            *token = new UaUserIdentityTokenAnonymous;
        else
            security.setAnonymousUserIdentity();
        return true;
    }
}

int QvelProjectNodeServer::privateKeyPasswordCallback(char* buffer, int size, int rwflag, void* data)
{
    return ::privateKeyPasswordCallback(buffer, size, rwflag, data);
}

void QvelProjectNodeServer::startRetryTimer(OpcUa_UInt32 milliseconds)
{
    m_retryWait.waitForFinished();
    m_retryPending = true;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    m_retryCancel = cancel;
    QPointer<QvelProjectNodeServer> self(this);
    m_retryWait = QtConcurrent::run([cancel, milliseconds, self] {
        UaClock* clock = UaClock::current();
        const OpcUa_Int64 due = clock->now().toInt64() + static_cast<OpcUa_Int64>(milliseconds) * 10000;
        for (;;) {
            if (cancel->load())
                return;
            const OpcUa_Int64 left = due - clock->now().toInt64();
            if (left <= 0)
                break;
            clock->sleep(static_cast<OpcUa_UInt32>(std::min<OpcUa_Int64>(left / 10000 + 1, 20)));
        }
        QvelCallBridge::postToGuiThread([cancel, self] {
            // The node is checked here, on its own thread, where it is deleted.
            if (self && !cancel->load()) {
                self->m_retryPending = false;
                self->sltRetryConnect();
            }
        });
    });
}

void QvelProjectNodeServer::stopRetryTimer()
{
    if (m_retryCancel)
        m_retryCancel->store(true);
    m_retryPending = false;
}

void QvelProjectNodeServer::sltRetryConnect()
{
    if (m_state == QvelConnectionStatus::Connecting)
        connectServer(true);
}

bool QvelProjectNodeServer::disconnectServer()
{
    {
        WaitCursor wait;
        m_connectAborted = true;
        while (m_endpointFuture.isRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    stopRetryTimer();

    if (m_state != QvelConnectionStatus::Connecting && m_state != QvelConnectionStatus::Connected &&
        m_state != QvelConnectionStatus::ConnectionInterrupted)
        return false;
    if (!m_sessionStarted) {
        // Stopped before the session was asked to connect: nothing to close.
        log(30, tr("Disconnect succeeded."));
        setState(QvelConnectionStatus::Disconnected);
        return true;
    }
    deleteModelChangeSubscription();
    const OpcUa_UInt32 timeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.CallTimeout")).toInt());
    UaStatus status;
    UaSession* session = m_session;
    runServingEvents([session, timeout, &status] {
        ServiceSettings settings;
        settings.callTimeout = timeout;
        status = session->disconnect(settings, OpcUa_True);
    });
    if (status.isNotGood()) {
        log(100, tr("Disconnecting failed with error '%1'")
                     .arg(statusText(status)));
        stop(QvelConnectionStatus::Error);
        return false;
    }
    m_sessionStarted = false;
    log(30, tr("Disconnect succeeded."));
    // The session's own Disconnected report normally did this already.
    if (m_state != QvelConnectionStatus::Disconnected)
        setState(QvelConnectionStatus::Disconnected);
    return true;
}

bool QvelProjectNodeServer::changeUser()
{
    if (m_state != QvelConnectionStatus::Connected && m_state != QvelConnectionStatus::ConnectionInterrupted)
        return false;
    ServiceSettings settings;
    settings.callTimeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.CallTimeout")).toInt());
    SessionSecurityInfo unused;
    UaUserIdentityToken* token = nullptr;
    if (!userIdentity(unused, true, &token))
        return false;
    const UaStatus status = m_session->changeUser(settings, token);
    delete token;
    if (status.isNotGood()) {
        log(100, tr("ChangeUser failed with error '%1'")
                     .arg(statusText(status)));
        return false;
    }
    log(30, tr("ChangeUser succeeded."));
    return true;
}

void QvelProjectNodeServer::connectionStatusChanged(OpcUa_UInt32 clientConnectionId,
                                                    UaClient::ServerStatus serverStatus)
{
    QvelCallBridge::runOnGuiThread(
        [this, clientConnectionId, serverStatus] { sltConnectionStatusChanged(clientConnectionId, serverStatus); });
}

bool QvelProjectNodeServer::connectError(OpcUa_UInt32 clientConnectionId, UaClient::ConnectServiceType serviceType,
                                         const UaStatus& error, bool clientSideError)
{
    bool result = false;
    const UaStatus copy = error;
    QvelCallBridge::runOnGuiThread([this, clientConnectionId, serviceType, copy, clientSideError, &result] {
        sltConnectError(clientConnectionId, serviceType, copy, clientSideError, &result);
    });
    return result;
}

bool QvelProjectNodeServer::sslCertificateValidationFailed(OpcUa_UInt32 clientConnectionId,
                                                           const UaStatusCode& uaStatus,
                                                           const UaByteString& bsSSLCertificate)
{
    bool result = false;
    const UaStatusCode status = uaStatus;
    const UaByteString certificate = bsSSLCertificate;
    QvelCallBridge::runOnGuiThread([this, clientConnectionId, status, certificate, &result] {
        sltSSLCertificateValidationFailed(clientConnectionId, status, certificate, &result);
    });
    return result;
}

void QvelProjectNodeServer::sltConnectionStatusChanged(OpcUa_UInt32, UaClient::ServerStatus serverStatus)
{
    static const char* const texts[] = {"Disconnected",         "Connected",     "ConnectionWarningWatchdogTimeout",
                                        "ConnectionErrorApiReconnect", "ServerShutdown", "NewSessionCreated"};
    const int index = static_cast<int>(serverStatus);
    const QString text = index >= 0 && index < 6 ? tr(texts[index]) : QString();
    NamespaceMap namespaceMap;
    if (serverStatus == UaClient::Connected && m_state == QvelConnectionStatus::Connecting) {
        createModelChangeSubscription();
        takeOverNamespaceTable(namespaceMap);
    } else if (serverStatus == UaClient::Connected && m_state == QvelConnectionStatus::NewSessionCreated) {
        // A new session may belong to a restarted server whose namespaces moved.
        takeOverNamespaceTable(namespaceMap);
    }
    log(30, QStringLiteral("Connection status of server '%1' changed to '%2'.").arg(m_setting.displayName, text));
    switch (serverStatus) {
    case UaClient::Disconnected:
        m_typeCache->clear();
        if (m_state != QvelConnectionStatus::Disconnected)
            setState(QvelConnectionStatus::Disconnected);
        break;
    case UaClient::Connected:
        if (m_state != QvelConnectionStatus::Connected)
            setState(QvelConnectionStatus::Connected, namespaceMap);
        break;
    case UaClient::ConnectionWarningWatchdogTimeout:
    case UaClient::ConnectionErrorApiReconnect:
    case UaClient::ServerShutdown:
        if (m_state != QvelConnectionStatus::ConnectionInterrupted)
            setState(QvelConnectionStatus::ConnectionInterrupted);
        break;
    case UaClient::NewSessionCreated:
        m_typeCache->clear();
        if (m_state != QvelConnectionStatus::NewSessionCreated)
            setState(QvelConnectionStatus::NewSessionCreated);
        break;
    }
}

void QvelProjectNodeServer::sltConnectError(OpcUa_UInt32, UaClient::ConnectServiceType serviceType,
                                            const UaStatus& error, bool clientSideError, bool* pbRet)
{
    *pbRet = false;
    const QString errorText = statusText(error);
    if (!clientSideError) {
        log(100, tr("Error '%1' was returned during %2").arg(errorText, serviceTypeText(serviceType)));
        return;
    }
    const bool cursor = QApplication::overrideCursor() != nullptr;
    if (cursor)
        QApplication::restoreOverrideCursor();
    const QMessageBox::StandardButton answer = QvelPrompt::warning(
        widget, tr("Connect Error"),
        tr("Error '%1' was returned during %2, press 'Ignore' to suppress the error and continue connecting.")
            .arg(errorText, serviceTypeText(serviceType)),
        QMessageBox::Abort | QMessageBox::Ignore);
    *pbRet = answer == QMessageBox::Ignore;
    if (cursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QvelProjectNodeServer::sltSSLCertificateValidationFailed(OpcUa_UInt32, const UaStatusCode& uaStatus,
                                                              const UaByteString& bsSSLCertificate, bool* pbRet)
{
    *pbRet = false;
    const UaPkiCertificate certificate = UaPkiCertificate::fromDER(bsSSLCertificate);
    if (certificate.isNull())
        return;
    const QString folder = QDir(applicationDataPath()).absoluteFilePath(tr("tarrowind/quenvale/PKI/tls_issuers/certs"));
    const QString base = QStringLiteral("%1/%2.").arg(folder).arg(certificate.subjectNameHash(), 8, 16, QLatin1Char('0'));
    int next = 0;
    for (; QFile::exists(base + QString::number(next)); ++next) {
        const QString file = base + QString::number(next);
        if (UaPkiCertificate::fromPEMFile(toUa(file)) == certificate) {
            QvelPrompt::critical(widget, tr("TLS Certificate Already Trusted"),
                                 tr("The TLS certificate of server '%1' is already in Quenvale's trust list but "
                                    "validation still fails. Please check Quenvale's log files for details about the "
                                    "reason for this error.\n\nThe certificate location is: %2")
                                     .arg(m_serverName, QFileInfo(file).absoluteFilePath()));
            return;
        }
    }
    int accepted;
    {
        const bool cursor = QApplication::overrideCursor() != nullptr;
        if (cursor)
            QApplication::restoreOverrideCursor();
        QvelCertificateDialog dialog(m_serverName, bsSSLCertificate, uaStatus, nullptr, m_app);
        accepted = QvelPrompt::exec(dialog);
        if (cursor)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (accepted != QDialog::Accepted)
        return;
    // PEM text, as the hashed folder is read.
    const UaByteBuffer der = certificate.toDER();
    const QByteArray base64 = QByteArray(der.data(), der.size()).toBase64();
    QByteArray pem("-----BEGIN CERTIFICATE-----\n");
    for (int at = 0; at < base64.size(); at += 64)
        pem += base64.mid(at, 64) + '\n';
    pem += "-----END CERTIFICATE-----\n";
    QString error;
    if (!QvelFileWriter::write(base + QString::number(next), pem, &error))
        QvelPrompt::warning(widget, tr("TLS Certificate"),
                            tr("The TLS certificate could not be stored:\n%1").arg(error), QMessageBox::Ok);
    *pbRet = true;
}

NamespaceMap QvelProjectNodeServer::namespaceMap(const QStringList& oldTable, const QStringList& newTable,
                                                 bool* changed)
{
    NamespaceMap map;
    *changed = false;
    if (oldTable.isEmpty() || oldTable == newTable)
        return map;
    // Namespaces only appended: every old index still holds.
    if (newTable.size() > oldTable.size() && newTable.mid(0, oldTable.size()) == oldTable)
        return map;
    *changed = true;
    for (int i = 0; i < oldTable.size() && i <= 0xFFFF; ++i) {
        const int j = newTable.indexOf(oldTable[i]);
        if (j >= 0 && j <= 0xFFFF)
            map.insert(static_cast<OpcUa_UInt16>(i), static_cast<OpcUa_UInt16>(j));
    }
    return map;
}

void QvelProjectNodeServer::takeOverNamespaceTable(NamespaceMap& namespaceMap)
{
    const UaStringArray table = m_session->getNamespaceTable();
    QStringList uris;
    for (OpcUa_UInt32 i = 0; i < table.length(); ++i)
        uris << fromUa(UaString(&table[i]));
    bool changed = false;
    namespaceMap = QvelProjectNodeServer::namespaceMap(m_namespaceUris, uris, &changed);
    if (changed)
        log(30, tr("Namespace table changed, mapping old to new namespace indices"));
    m_namespaceUris = uris;
}

bool QvelProjectNodeServer::isSubtypeOf(const UaNodeId& type, const UaNodeId& baseType)
{
    QSet<QString> visited;
    for (UaNodeId current = type; !current.isNull(); current = m_typeCache->superType(current)) {
        if (current == baseType)
            return true;
        // A server whose HasSubtype references form a cycle ends here.
        const QString key = fromUa(current.toFullString());
        if (visited.contains(key))
            return false;
        visited.insert(key);
    }
    return false;
}

int QvelProjectNodeServer::definitionType(const UaNodeId& dataTypeId)
{
    return m_session->definitionType(dataTypeId);
}

UaEnumDefinition QvelProjectNodeServer::enumDefinition(const UaNodeId& dataTypeId)
{
    return m_session->enumDefinition(dataTypeId);
}

UaOptionSetDefinition QvelProjectNodeServer::optionSetDefinition(const UaNodeId& dataTypeId)
{
    return m_session->optionSetDefinition(dataTypeId);
}

UaStructureDefinition QvelProjectNodeServer::structureDefinition(const UaNodeId& dataTypeId)
{
    return m_session->structureDefinition(dataTypeId);
}

namespace {

bool builtInId(const UaNodeId& id, OpcUa_UInt32* value)
{
    if (id.namespaceIndex() != 0 || id.identifierType() != OpcUa_IdentifierType_Numeric)
        return false;
    *value = id.identifierNumeric();
    return true;
}

} // namespace

int QvelProjectNodeServer::builtInType(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition)
{
    // Standard subtypes of built-in types that carry their base's encoding.
    static const struct
    {
        OpcUa_UInt32 first, last;
        int builtIn;
    } subtypes[] = {
        {288, 289, OpcUa_Types_UInt32},     {290, 290, OpcUa_Types_Double},     {291, 292, OpcUa_Types_String},
        {295, 295, OpcUa_Types_String},     {293, 294, OpcUa_Types_DateTime},   {30, 30, OpcUa_Types_ByteString},
        {311, 311, OpcUa_Types_ByteString}, {521, 521, OpcUa_Types_ByteString}, {2000, 2003, OpcUa_Types_ByteString},
        {388, 388, OpcUa_Types_NodeId},     {11737, 11737, OpcUa_Types_UInt64},
    };
    OpcUa_UInt32 id = 0;
    if (builtInId(dataTypeId, &id)) {
        if (id >= 1 && id <= 25)
            return static_cast<int>(id);
        for (const auto& s : subtypes) {
            if (id >= s.first && id <= s.last)
                return s.builtIn;
        }
    }
    switch (m_session->definitionType(dataTypeId)) {
    case 1:
        return OpcUa_Types_ExtensionObject;
    case 2:
        return OpcUa_Types_Int32;
    case 3: {
        static const int bases[] = {OpcUa_Types_Byte, OpcUa_Types_UInt16, OpcUa_Types_UInt32, OpcUa_Types_UInt64,
                                    OpcUa_Types_ExtensionObject};
        const OpcUa_Int32 base = m_session->optionSetDefinition(dataTypeId).baseType();
        if (base >= 0 && base <= 4)
            return bases[base];
        break;
    }
    default:
        break;
    }
    if (!definition.isNull())
        return OpcUa_Types_Int32;
    QSet<QString> visited;
    for (UaNodeId current = m_typeCache->superType(dataTypeId); !current.isNull();
         current = m_typeCache->superType(current)) {
        if (builtInId(current, &id) && id >= 1 && id <= 25)
            return static_cast<int>(id);
        const QString key = fromUa(current.toFullString());
        if (visited.contains(key))
            break;
        visited.insert(key);
    }
    return 0;
}

void QvelProjectNodeServer::logModelChange(int level, const QString& message) const
{
    QvelQuenvale::log(level, message, static_cast<int>(m_serverId), tr("AddressSpaceModel"));
}

void QvelProjectNodeServer::subscribeModelChangeEvents()
{
    if (!setting(QStringLiteral("General.SubscribeForModelChangeEvents")).toBool() || m_modelChangeSubscription)
        return;
    ServiceSettings settings;
    settings.callTimeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.CallTimeout")).toInt());
    SubscriptionSettings subscription;
    subscription.publishingInterval = 100;
    const qint64 sessionTimeout = static_cast<qint64>(setting(QStringLiteral("General.SessionTimeout")).toDouble());
    subscription.lifetimeCount = static_cast<OpcUa_UInt32>(std::max<qint64>(sessionTimeout / 100, 3));
    const qint64 publishTimeout = setting(QStringLiteral("General.PublishTimeout")).toLongLong();
    subscription.maxKeepAliveCount = static_cast<OpcUa_UInt32>(std::max<qint64>(std::min<qint64>(publishTimeout / 3, 5000) / 100, 1));
    UaStatus status = m_session->createSubscription(settings, this, 4294967294u, subscription, OpcUa_True,
                                                    &m_modelChangeSubscription);
    if (status.isNotGood()) {
        m_modelChangeSubscription = nullptr;
        logModelChange(30, tr("Register for ModelChangeEvents failed: createSubscription returned %1")
                               .arg(statusText(status)));
        return;
    }

    UaMonitoredItemCreateRequests items;
    items.create(1);
    UaNodeId(OpcUaId_Server, 0).copyTo(&items[0].ItemToMonitor.NodeId);
    items[0].ItemToMonitor.AttributeId = OpcUa_Attributes_EventNotifier;
    items[0].MonitoringMode = OpcUa_MonitoringMode_Reporting;
    UaEventFilter filter;
    const char* const fields[] = {"Changes", "EventType", "SourceNode"};
    for (OpcUa_UInt32 i = 0; i < 3; ++i) {
        UaSimpleAttributeOperand operand;
        operand.setTypeDefinitionId(UaNodeId(OpcUaId_BaseEventType, 0));
        operand.setAttributeId(OpcUa_Attributes_Value);
        operand.setBrowsePathElement(0, UaQualifiedName(UaString(fields[i]), 0), 1);
        filter.setSelectClause(i, operand, 3);
    }
    auto* element = new UaContentFilterElement;
    element->setFilterOperator(OpcUa_FilterOperator_OfType);
    auto* literal = new UaLiteralOperand;
    UaVariant type;
    type.setNodeId(UaNodeId(OpcUaId_BaseModelChangeEventType, 0));
    literal->setValue(type);
    element->setOperand(0, literal, 1);
    auto* where = new UaPointerArray<UaContentFilterElement>;
    where->create(1);
    where->setElement(0, element, 1);
    filter.setWhereClause(where);
    filter.toExtensionObject(items[0].RequestedParameters.Filter);

    UaMonitoredItemCreateResults results;
    status = m_modelChangeSubscription->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Neither, items,
                                                             results);
    if (status.isGood() && results.length() > 0 && OpcUa_IsGood(results[0].StatusCode)) {
        logModelChange(30, tr("Registered for ModelChangeEvents"));
        return;
    }
    if (status.isNotGood())
        logModelChange(30, tr("Register for ModelChangeEvents failed: createMonitoredItems returned %1")
                               .arg(statusText(status)));
    else
        logModelChange(30, tr("Register for ModelChangeEvents failed: createMonitoredItems returned %1 for item 0")
                               .arg(statusText(UaStatus(results.length() > 0 ? results[0].StatusCode
                                                                              : OpcUa_BadUnexpectedError))));
    status = m_session->deleteSubscription(settings, &m_modelChangeSubscription, 100);
    m_modelChangeSubscription = nullptr;
    if (status.isNotGood())
        logModelChange(30, tr("Register for ModelChangeEvents failed: deleteSubscription returned %1")
                               .arg(statusText(status)));
}

void QvelProjectNodeServer::unsubscribeModelChangeEvents()
{
    if (!m_modelChangeSubscription)
        return;
    ServiceSettings settings;
    settings.callTimeout = static_cast<OpcUa_UInt32>(setting(QStringLiteral("General.CallTimeout")).toInt());
    const UaStatus status = m_session->deleteSubscription(settings, &m_modelChangeSubscription, 100);
    m_modelChangeSubscription = nullptr;
    logModelChange(30, tr("Unregister for ModelChangeEvents returned %1").arg(statusText(status)));
}

void QvelProjectNodeServer::subscriptionStatusChanged(OpcUa_UInt32, const UaStatus& status)
{
    qDebug("subscriptionStatusChanged: %s", status.toString().toUtf8());
    if (!status.isBad())
        return;
    // The subscription belongs to the GUI thread's calls; it is renewed there.
    QMetaObject::invokeMethod(this, [this] {
        unsubscribeModelChangeEvents();
        subscribeModelChangeEvents();
    }, Qt::QueuedConnection);
}

void QvelProjectNodeServer::newEvents(OpcUa_UInt32, UaEventFieldLists& eventFieldList)
{
    for (OpcUa_UInt32 e = 0; e < eventFieldList.length(); ++e) {
        const OpcUa_EventFieldList& event = eventFieldList[e];
        if (event.NoOfEventFields != 3 || !event.EventFields)
            continue;
        const UaVariant changes(event.EventFields[0]);
        const UaVariant eventType(event.EventFields[1]);
        const UaVariant source(event.EventFields[2]);
        UaNodeId typeId;
        if (eventType.type() != OpcUa_Types_NodeId || eventType.isArray() || eventType.toNodeId(typeId) != OpcUa_Good ||
            typeId.namespaceIndex() != 0 || typeId.identifierType() != OpcUa_IdentifierType_Numeric) {
            logModelChange(50, tr("Invalid EventType value in ModelChangeEvent"));
            continue;
        }
        switch (typeId.identifierNumeric()) {
        case OpcUaId_BaseModelChangeEventType: {
            UaNodeId sourceNode;
            if (source.type() != OpcUa_Types_NodeId || source.isArray() || source.toNodeId(sourceNode) != OpcUa_Good ||
                sourceNode.isNull()) {
                logModelChange(50, tr("Invalid SourceNode value in BaseModelChangeEvent"));
                break;
            }
            if (sourceNode != UaNodeId(OpcUaId_Server, 0)) {
                logModelChange(30, tr("Ignoring BaseModelChangeEvent with SourceNode '%1'")
                                       .arg(fromUa(sourceNode.toString())));
                break;
            }
            logModelChange(30, tr("Received BaseModelChangeEvent, address space and type cache will be reloaded"));
            m_session->updateNamespaceTable();
            m_session->loadDataTypeDictionaries();
            // The cache is cleared where views use it, then they hear of the change.
            QMetaObject::invokeMethod(this, [this] {
                m_typeCache->clear();
                emit serverAddressSpaceChanged(m_serverId);
            }, Qt::QueuedConnection);
            break;
        }
        case OpcUaId_GeneralModelChangeEventType: {
            if (changes.type() != OpcUa_Types_ExtensionObject || !changes.isArray())
                break;
            const OpcUa_Variant* raw = changes.toOpcUaVariant();
            for (OpcUa_Int32 i = 0; i < raw->Value.Array.Length; ++i) {
                const OpcUa_ExtensionObject& ext = raw->Value.Array.Value.ExtensionObjectArray[i];
                if (ext.Encoding != OpcUa_ExtensionObjectEncoding_EncodeableObject || !ext.Body.EncodeableObject.Type ||
                    ext.Body.EncodeableObject.Type->TypeId != OpcUaId_ModelChangeStructureDataType ||
                    !ext.Body.EncodeableObject.Object)
                    continue;
                const auto* change =
                    static_cast<const OpcUa_ModelChangeStructureDataType*>(ext.Body.EncodeableObject.Object);
                const UaNodeId affected(change->Affected);
                logModelChange(30, tr("Received GeneralModelChangeEvent for NodeId '%1'").arg(fromUa(affected.toString())));
                emit serverModelChanged(m_serverId, affected, change->Verb);
            }
            break;
        }
        default:
            logModelChange(50, tr("Unexpected EventType in ModelChangeEvent: '%1'").arg(fromUa(typeId.toString())));
            break;
        }
    }
}
