// The life of a session: initialisation, connect and beginConnect, disconnect,
// the monitor thread with its watchdog read and reconnection attempts.

#include <clientsdk/libt.h>
#include <clientsdk/uaclock.h>
#include <clientsdk/uasession.h>

#include "uasession_frame_p.h"
#include "uasession_p.h"
#include "uasubscription_p.h"

#include <opcua_clientapi.h>
#include <uabase/uaplatformsetup.h>
#include <uastack/opcua_memory.h>

#include <vector>

namespace UaClientSdk {

namespace {

// Security counts as enabled for any policy text that differs from this one, because initSession
// compares the whole string.
const char* const kNoSecurity = "http://opcfoundation.org/UA/SecurityPolicy#None";

// How long disconnect waits for calls in progress before it takes the server for
// one that no longer answers, and how long for the answer to CloseSession (the
// stack waits a second longer than the timeout hint).
const OpcUa_UInt32 kAnswerGraceMs = 1000;
const OpcUa_UInt32 kCloseWaitMs = 1000;

// Tests the two severity bits, so an uncertain code such as 0x40000000 is not good here, just as a
// bad one such as 0x80000000 is not. Good codes with extra detail, such as
// GoodCompletesAsynchronously, pass.
bool isGoodCode(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

// The switch has no default, so a compiler can warn when a status is added to the enumeration
// without a name here. A value outside the listed ones falls through to the last return.
const char* statusName(UaClient::ServerStatus status)
{
    switch (status) {
    case UaClient::Disconnected: return "Disconnected";
    case UaClient::Connected: return "Connected";
    case UaClient::ConnectionWarningWatchdogTimeout: return "ConnectionWarningWatchdogTimeout";
    case UaClient::ConnectionErrorApiReconnect: return "ConnectionErrorApiReconnect";
    case UaClient::ServerShutdown: return "ServerShutdown";
    case UaClient::NewSessionCreated: return "NewSessionCreated";
    }
    return "Unknown";
}

const char* flag(bool value)
{
    return value ? "true" : "false";
}

// Failures of the watchdog read that count as a passing problem, compared
// without the reserved and info bits.
bool isWatchdogWarning(OpcUa_StatusCode code)
{
    // The mask clears bits 28 and 29 and the lower 16 bits. A BadTimeout that arrives as
    // 0x800A0480 becomes 0x800A0000 and still matches its case.
    switch (code & 0xCFFF0000u) {
    case OpcUa_BadUnexpectedError:
    case OpcUa_BadInternalError:
    case OpcUa_BadCommunicationError:
    case OpcUa_BadTimeout:
    case OpcUa_BadNoCommunication:
    case OpcUa_BadTcpServerTooBusy:
    case OpcUa_BadTcpNotEnoughResources:
    case OpcUa_BadTcpInternalError:
    case OpcUa_BadRequestInterrupted:
        return true;
    default:
        return false;
    }
}

// Re-activation failures after which the session is kept for one more try.
bool keepsSession(OpcUa_StatusCode code)
{
    // These codes tell of a lost channel or a missing answer, not of a server that refused the
    // session. The session may therefore still exist there, and reconnect tries it again over a
    // new channel before it creates another one.
    return code == OpcUa_BadCommunicationError || code == OpcUa_BadDisconnect || code == OpcUa_BadTimeout;
}

// Gives the upper limit initSession puts on operations per service call. A configured length of
// zero or less means no usable limit, and 65536 is taken instead, so the result is never zero.
OpcUa_UInt32 processMaxArrayLength()
{
    const OpcUa_Int32 max = UaPlatformSetup::effectiveSettings().serializerMaxArrayLength;
    return max > 0 ? static_cast<OpcUa_UInt32>(max) : 65536u;
}

} // namespace

// Copies the callback and its arguments under the mutex and calls the application after releasing
// it. Callers must release their own hold on the mutex first, or the application's code would run
// with it held. Without a callback only the trace lines are written. resetSession clears the
// callback, so a final report has to come before it.
void UaSessionPrivate::reportStatus(UaClient::ServerStatus status)
{
    UaSessionCallback* callback = nullptr;
    OpcUa_UInt32 clientConnectionId = 0;
    OpcUa_UInt32 sessionNumber = 0;
    {
        UaMutexGuard guard(&m_mutex);
        callback = m_status.callback;
        clientConnectionId = m_settings.clientConnectionId;
        sessionNumber = m_status.sessionNumber;
    }
    LibT::traceInterfaceCall("CALL SessionCallback::connectionStatusChanged (%s) [Session=%u]", statusName(status),
                             sessionNumber);
    if (callback != nullptr)
        callback->connectionStatusChanged(clientConnectionId, status);
    LibT::traceInterfaceCall("DONE SessionCallback::connectionStatusChanged");
}

// The stored thread id is not cleared when run ends, and a system may give the same id to a later
// thread. The isRunning test keeps such a stale id from matching.
bool UaSessionPrivate::onMonitorThread() const
{
    return m_status.monitorThreadId != 0 && m_status.monitorThreadId == UaThread::currentThreadId() && isRunning();
}

// Starts run on the session's own thread. An earlier thread is waited for first, except when the
// caller is that thread, which would wait for itself for ever. Callers set the connected flag
// beforehand, because run leaves its loop as soon as it finds the flag cleared.
void UaSessionPrivate::startMonitor()
{
    // A thread that gave up may still be leaving its loop.
    if (!onMonitorThread() && isRunning())
        wait();
    start();
}

// Checks the security settings and copies them, with the connection settings, into the session;
// connect and beginConnect call it before anything else. It takes the mutex itself and releases it
// during certificate validation, so it is called without the mutex. The caller's securityInfo can
// change: a server certificate chain is replaced by its first certificate.
UaStatus UaSessionPrivate::initSession(const UaString& endpointUrl, SessionConnectInfo& connectInfo,
                                       SessionSecurityInfo& securityInfo, UaSessionCallback* callback,
                                       CertificateValidationCallback* validationCallback)
{
    LibT::traceProgramFlow("--> UaSessionPrivate::initSession");
    // The level is tested once around the whole block, so the string conversions below cost
    // nothing when data tracing is off.
    if (LibT::isTraceActive() && UaTrace::getTraceLevel() >= UaTrace::Data) {
        // Names and numbers only: no password, no key.
        LibT::traceData("UaSession::connect - using endpoint %s", endpointUrl.toUtf8());
        LibT::traceData("    SessionConnectInfo");
        LibT::traceData("        ApplicationUri: %s", connectInfo.ApplicationUri.toUtf8());
        LibT::traceData("        ApplicationName: %s", connectInfo.ApplicationName.toUtf8());
        LibT::traceData("        ProductUri: %s", connectInfo.ProductUri.toUtf8());
        LibT::traceData("        SessionName: %s", connectInfo.SessionName.toUtf8());
        LibT::traceData("        SessionTimeout: %f", connectInfo.SessionTimeout);
        LibT::traceData("        SecureChannelLifetime: %u", connectInfo.SecureChannelLifetime);
        LibT::traceData("        ConnectTimeout: %u", connectInfo.ConnectTimeout);
        LibT::traceData("        PublishTimeout: %u", connectInfo.PublishTimeout);
        LibT::traceData("        WatchdogTime: %u", connectInfo.WatchdogTime);
        LibT::traceData("        WatchdogTimeout: %u", connectInfo.WatchdogTimeout);
        LibT::traceData("        AutomaticReconnect: %s", flag(connectInfo.AutomaticReconnect));
        LibT::traceData("        RetryInitialConnect: %s", flag(connectInfo.RetryInitialConnect));
        LibT::traceData("        MaxOperationsPerServiceCall: %u", connectInfo.MaxOperationsPerServiceCall);
        LibT::traceData("        AuditEntryId: %s", connectInfo.AuditEntryId.toUtf8());
        LibT::traceData("    SessionSecurityInfo");
        LibT::traceData("        DisableErrorCertificateIssuerRevocationUnknown: %s",
                        flag(securityInfo.DisableErrorCertificateIssuerRevocationUnknown));
        LibT::traceData("        DisableErrorCertificateIssuerTimeInvalid: %s",
                        flag(securityInfo.DisableErrorCertificateIssuerTimeInvalid));
        LibT::traceData("        DisableErrorCertificateRevocationUnknown: %s",
                        flag(securityInfo.DisableErrorCertificateRevocationUnknown));
        LibT::traceData("        DisableErrorCertificateTimeInvalid: %s",
                        flag(securityInfo.DisableErrorCertificateTimeInvalid));
        switch (securityInfo.messageSecurityMode) {
        case OpcUa_MessageSecurityMode_None: LibT::traceData("        SessageSecurityMode: None"); break;
        case OpcUa_MessageSecurityMode_Sign: LibT::traceData("        SessageSecurityMode: Sign"); break;
        case OpcUa_MessageSecurityMode_SignAndEncrypt:
            LibT::traceData("        SessageSecurityMode: SignAndEncrypt");
            break;
        default: break;
        }
        LibT::traceData("        SecurityPolicy: %s", securityInfo.sSecurityPolicy.toUtf8());
    }

    UaMutexGuard guard(&m_mutex);
    UaStatus result;
    const bool securityEnabled = UaString(kNoSecurity) != securityInfo.sSecurityPolicy;
    m_endpoint.securityEnabled = securityEnabled;
    // Without security, or without a server certificate, there is nothing to split. A split that
    // succeeds but yields no certificate is turned into BadCertificateInvalid, so that chain[0] is
    // read only when it exists.
    if (securityEnabled && securityInfo.serverCertificate.length() > 0) {
        UaByteStringArray chain;
        const UaStatus split = securityInfo.splitCertificateChain(securityInfo.serverCertificate, chain);
        if (split.isNotGood() || chain.length() == 0) {
            result = split.isNotGood() ? split : UaStatus(OpcUa_BadCertificateInvalid);
            LibT::traceError("Split server certificate chain failed with error '%s'", result.toString().toUtf8());
        } else {
            // A chain starts with the server's own certificate, followed by its issuers. Only that
            // first one is kept for the validation below and for the channel.
            securityInfo.serverCertificate = UaByteString(chain[0]);
        }
    }
    m_status.callback = callback;
    m_settings.clientConnectionId = connectInfo.clientConnectionId;

    if (securityEnabled && securityInfo.CheckServerCertificate) {
        // Validation gets a callback into the application, which may take long or call the
        // session, so the mutex is not held meanwhile. The local securityInfo is used, not the
        // stored copy.
        guard.unlock();
        result = securityInfo.verifyServerCertificate(validationCallback);
        if (result.isBad()) {
            LibT::traceError("Server certificate validation failed with error '%s'", result.toString().toUtf8());
            LibT::traceProgramFlow("<-- UaSessionPrivate::initSession [ret=0x%lx]",
                                   static_cast<unsigned long>(result.statusCode()));
            // A failed validation leaves before the endpoint URL, the security settings and the
            // limits are stored. The callback, the client connection id and the security flag have
            // been set by then.
            return result;
        }
        guard.relock(&m_mutex);
    }

    m_endpoint.securityInfo = securityInfo;
    m_endpoint.endpointUrl = endpointUrl;
    m_settings.takeFrom(connectInfo);
    m_monitor.takeFrom(connectInfo);
    if (connectInfo.alternativeEndpointUrls.length() > 0)
        m_endpoint.alternativeEndpointUrls = connectInfo.alternativeEndpointUrls;
    m_endpoint.serverUri = connectInfo.serverUri;
    const OpcUa_UInt32 maxArray = processMaxArrayLength();
    // The caller's value is used only between 1 and the array limit. With a limit of 65536, a
    // request for 1000 stays 1000, while 0 and 100000 both become 65536.
    m_serverLimits.maxOperationsPerServiceCall =
        (connectInfo.MaxOperationsPerServiceCall == 0 || connectInfo.MaxOperationsPerServiceCall > maxArray)
            ? maxArray
            : connectInfo.MaxOperationsPerServiceCall;
    m_types.typeDictionaryMode = connectInfo.typeDictionaryMode;
    LibT::traceProgramFlow("<-- UaSessionPrivate::initSession [ret=0x%lx]",
                           static_cast<unsigned long>(result.statusCode()));
    return result;
}

// Opens the channel, creates the session and activates it on the caller's thread, then starts the
// monitor thread. There are three outcomes: connected; failed with the channel closed; or, with
// RetryInitialConnect, GoodCompletesAsynchronously while the monitor thread goes on trying. The
// connected flag means that the session is in use, not that the server can be reached, so it is
// set in the last case too.
UaStatus UaSession::connect(const UaString& endpointUrl, SessionConnectInfo& connectInfo,
                            SessionSecurityInfo& securityInfo, UaSessionCallback* pSessionCallback)
{
    LibT::traceProgramFlow("--> UaSession::connect URL=%s [Session=%u]", endpointUrl.toUtf8(), d->status().sessionNumber);
    UaMutexGuard guard(&d->mutex());
    if (d->status().connected) {
        LibT::traceProgramFlow("<-- UaSession::connect [ret=OpcUa_BadInternalError] - Server already connected");
        return OpcUa_BadInternalError;
    }
    // With reverse connect the server opens the connection at a time of its own choosing, so a
    // call that returns the finished connection cannot offer it. beginConnect accepts it.
    if (connectInfo.isReverseConnect) {
        LibT::traceProgramFlow(
            "<-- UaSession::connect [ret=OpcUa_BadInvalidArgument] - inverse connect not possible with sync connect");
        return OpcUa_BadInvalidArgument;
    }
    guard.unlock();
    notifySynchronousCall("UaSession", "connect");
    UaStatus result = d->initSession(endpointUrl, connectInfo, securityInfo, pSessionCallback, this);
    if (result.isBad()) {
        LibT::traceProgramFlow("<-- UaSession::connect [ret=0x%lx] - initSession failed",
                               static_cast<unsigned long>(result.statusCode()));
        return result;
    }

    ServiceSettings settings;
    settings.callTimeout = connectInfo.ConnectTimeout;
    // Remembered separately because only a failed activation leaves a created session behind on
    // the server. A failure of the channel or of createSession needs no CloseSession.
    bool activationFailed = false;
    result = d->connectChannel();
    if (result.isGood())
        result = d->createSession();
    if (result.isGood()) {
        result = d->activateSession(settings);
        activationFailed = result.isNotGood();
    }
    // Closes the session that was created but not activated; otherwise the server would keep it
    // until its timeout. The outcome is only traced, and result keeps the activation error that
    // decides what follows.
    if (activationFailed) {
        OpcUa_RequestHeader requestHeader;
        OpcUa_RequestHeader_Initialize(&requestHeader);
        OpcUa_ResponseHeader responseHeader;
        OpcUa_ResponseHeader_Initialize(&responseHeader);
        guard.relock(&d->mutex());
        // The header and the channel handle are taken together under the mutex, and the call
        // itself runs without it, so a slow server does not block other users of the session.
        d->calls().fillRequestHeader(settings, requestHeader);
        const OpcUa_Channel channel = d->calls().hChannel;
        guard.unlock();
        const ServiceRecord& record = serviceRecord(SessionService::CloseSession);
        ServiceFrameDetail::traceStackCall(record, d->status().sessionNumber);
        const OpcUa_StatusCode ret = OpcUa_ClientApi_CloseSession(channel, &requestHeader, OpcUa_True, &responseHeader);
        ServiceFrameDetail::traceStackDone(record, ret, responseHeader);
        OpcUa_RequestHeader_Clear(&requestHeader);
        OpcUa_ResponseHeader_Clear(&responseHeader);
    }

    // A failure without RetryInitialConnect ends here with the channel closed and the connected
    // flag still clear, so the application can call connect again.
    if (result.isBad() && !connectInfo.RetryInitialConnect) {
        d->disconnectChannel();
    } else if (result.isGood()) {
        guard.relock(&d->mutex());
        // Set before the calls below and before the monitor thread starts, whose loop runs only
        // while the flag is set.
        d->status().connected = true;
        d->status().serverRunning();
        d->settings().clientConnectionId = connectInfo.clientConnectionId;
        // Copied under the mutex, since the choice whether to load the dictionaries is made after
        // it is released. In mode FirstUse nothing is loaded at this point.
        const TypeDictionaryMode typeMode = d->types().typeDictionaryMode;
        guard.unlock();
        d->updateNamespaceTable();
        // A new server session: the server types of an earlier one must not decode its values.
        d->clearServerTypes();
        if (typeMode == Connect || typeMode == Reconnect)
            d->loadDataTypeDictionaries();
        d->reportStatus(UaClient::Connected);
        // Started after the report, so the application hears Connected before the thread can
        // report anything about this connection.
        d->startMonitor();
    } else {
        // RetryInitialConnect was asked for. The half-open channel is closed and the state is set
        // as if an established connection had been lost, which sends run straight to its
        // reconnection branch.
        d->disconnectChannel();
        // Replaces the error, so the caller sees that the connect goes on in the background. Being
        // different from OpcUa_Good, it also keeps the endpoint list below from being filled.
        result = OpcUa_GoodCompletesAsynchronously;
        guard.relock(&d->mutex());
        d->status().connected = true;
        d->status().serverStatus = UaClient::ConnectionErrorApiReconnect;
        d->status().serverState = 7;
        d->settings().clientConnectionId = connectInfo.clientConnectionId;
        guard.unlock();
        d->reportStatus(UaClient::ConnectionErrorApiReconnect);
        d->startMonitor();
    }

    // The server's endpoints are handed back only after a complete connect, and a list the caller
    // supplied is left as it is.
    if (result.statusCode() == OpcUa_Good && connectInfo.endpointDescriptions.length() == 0)
        connectInfo.endpointDescriptions = serverEndpoints();
    LibT::traceProgramFlow("<-- UaSession::connect [ret=0x%lx]", static_cast<unsigned long>(result.statusCode()));
    return result;
}

// Stores the settings and leaves the first connection attempt to the monitor thread. A good result
// means only that the attempt was started; its outcome arrives through the callback. Certificate
// validation, when asked for, still runs on the caller's thread inside initSession and can fail
// the call.
UaStatus UaSession::beginConnect(const UaString& endpointUrl, SessionConnectInfo& connectInfo,
                                 SessionSecurityInfo& securityInfo, UaSessionCallback* pSessionCallback)
{
    LibT::traceProgramFlow("--> UaSession::beginConnect URL=%s [Session=%u]", endpointUrl.toUtf8(),
                           d->status().sessionNumber);
    UaMutexGuard guard(&d->mutex());
    if (d->status().connected) {
        LibT::traceProgramFlow("<-- UaSession::beginConnect [ret=OpcUa_BadInternalError] - Server already connected");
        return OpcUa_BadInternalError;
    }
    if (!endpointUrl.like("opc.tcp%") && connectInfo.isReverseConnect) {
        LibT::traceProgramFlow(
            "<-- UaSession::beginConnect [ret=OpcUa_BadInvalidArgument] - inverse connect only possible with UaTcp");
        return OpcUa_BadInvalidArgument;
    }
    guard.unlock();
    const UaStatus result = d->initSession(endpointUrl, connectInfo, securityInfo, pSessionCallback, this);
    if (result.isBad()) {
        LibT::traceProgramFlow("<-- UaSession::beginConnect [ret=0x%lx] - initSession failed",
                               static_cast<unsigned long>(result.statusCode()));
        return result;
    }
    guard.relock(&d->mutex());
    // State 1 makes the first reconnect listen for the server, while 0 makes it open the channel
    // itself. It is set before the monitor thread starts, which reads it in its first attempt.
    if (connectInfo.isReverseConnect)
        d->endpoint().reverseConnectState = 1;
    d->endpoint().clientEndpointUrl = connectInfo.clientEndpointUrl;
    d->monitor().initialConnectPending = true;
    // Together with the status set below, this makes nextMonitorDeadline return the present time,
    // so the first attempt starts at once and not after a watchdog period.
    d->monitor().reconnectNow = true;
    d->status().connected = true;
    d->status().serverStatus = UaClient::ConnectionErrorApiReconnect;
    d->settings().clientConnectionId = connectInfo.clientConnectionId;
    guard.unlock();
    d->startMonitor();
    LibT::traceProgramFlow("<-- UaSession::beginConnect [ret=0x%lx]", static_cast<unsigned long>(result.statusCode()));
    return result;
}

// Closes the channel at most once per opening: the flag is read and cleared under the mutex, so of
// two threads calling at the same time only one disconnects. The stack call runs without the
// mutex, because channel events may need it. When the channel is not connected, only the state at
// the end is brought up to date.
void UaSessionPrivate::disconnectChannel()
{
    UaMutexGuard guard(&m_mutex);
    const bool wasConnected = m_calls.channelConnected;
    m_calls.channelConnected = false;
    const OpcUa_Channel channel = m_calls.hChannel;
    guard.unlock();
    OpcUa_StatusCode ret = OpcUa_Good;
    if (wasConnected) {
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Disconnect");
        ret = OpcUa_Channel_Disconnect(channel);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Disconnect [ret=0x%lx]", static_cast<unsigned long>(ret));
    }
    guard.relock(&m_mutex);
    // disconnect waits for this flag before it takes the session apart. It is set even when
    // nothing was connected, so that wait does not run out for a channel that never opened.
    m_calls.channelDisconnected = true;
    // BadInvalidState means the channel was already without a connection, which is the wanted
    // result and no reason to replace it.
    if (!isGoodCode(ret) && ret != OpcUa_BadInvalidState) {
        LibT::traceError("Error OpcUa_Channel_Disconnect failed [ret=0x%lx]", static_cast<unsigned long>(ret));
        // A channel that cannot be closed is replaced, so the next connect starts clean.
        OpcUa_Channel_Delete(&m_calls.hChannel);
        OpcUa_Channel_Create(&m_calls.hChannel, OpcUa_Channel_SerializerType_Binary);
    } else if (m_endpoint.reverseConnectState != 0) {
        // A lost reverse connection can only be opened again by the server, so state 2 or 3 goes
        // back to 1 and the next reconnect listens afresh. State 0 stays 0: disconnect sets it
        // beforehand to prevent exactly this.
        m_endpoint.reverseConnectState = 1;
    }
}

// Returns the session to its unconnected state, as the last step of disconnect. disconnect calls
// it with the mutex already held and it is taken again here, so the mutex must allow the same
// thread to lock it twice. The status callback is lost here, so nothing can be reported
// afterwards.
void UaSessionPrivate::resetSession()
{
    UaMutexGuard guard(&m_mutex);
    m_calls.channelConnected = false;
    m_status.connected = false;
    wakeMonitor();
    m_status.serverStatus = UaClient::Disconnected;
    m_status.serverState = 7;
    m_settings.clientConnectionId = 0;
    m_calls.requestHandle = 1000000;
    m_publish.resetSetPoint();
    for (UaSubscriptionPrivate* subscription : m_publish.forgetSubscriptions()) {
        {
            // The inner block ends before release is called, because release may destroy the
            // subscription and with it the mutex the guard would still have to unlock. The
            // session's mutex is taken before the subscription's, in the same order as in
            // reportForgotten.
            UaMutexGuard subscriptionGuard(&subscription->m_mutex);
            subscription->m_isValid = false;
        }
        subscription->release();
    }
    m_settings.sessionTimeout = 1200000.0;
    m_status.callback = nullptr;
    m_monitor.resetWatchdog();
    m_endpoint.endpointUrl = UaString();
    m_endpoint.securityInfo.clearSecurity();
    m_types.typeDictionaryMode = FirstUse;
}

// Ends the session in a fixed order: stop the monitor thread, drop the reverse listener, let
// running calls finish, close the session on the server, close the channel, report, and only then
// free the subscriptions and reset the state. It blocks through all of these and must not be
// called on the monitor thread. Once it has cleared the connected flag, a second call fails with
// BadInternalError.
UaStatus UaSession::disconnect(ServiceSettings& serviceSettings, OpcUa_Boolean deleteSubscriptions)
{
    LibT::traceProgramFlow("--> UaSession::disconnect [Session=%u]", d->status().sessionNumber);
    UaMutexGuard guard(&d->mutex());
    if (!d->status().connected) {
        LibT::traceProgramFlow("<-- UaSession::disconnect [ret=OpcUa_BadInernalError] - Server not connected");
        return OpcUa_BadInternalError;
    }
    // The monitor thread cannot wait for its own end.
    if (d->onMonitorThread()) {
        LibT::traceProgramFlow("<-- UaSession::disconnect [ret=OpcUa_BadInvalidState] - called on the session thread");
        return OpcUa_BadInvalidState;
    }
    notifySynchronousCall("UaSession", "disconnect");
    // Cleared before any waiting. It ends the loop in run, makes a reconnection in progress give
    // up at its next check, and makes receivedReverseConnect close a channel that arrives late.
    // The wake-up spares the thread's remaining wait.
    d->status().connected = false;
    d->wakeMonitor();
    guard.unlock();

    // A server that no longer answers holds the session thread's and the
    // application's calls until their time-outs. After a short grace the channel
    // closes, which ends them at once; the server then times the session out.
    const bool answering = d->waitForCalls(kAnswerGraceMs);
    // Closing the channel early has to come before the wait for the thread, which may itself be
    // stuck in a watchdog read or a reconnection call.
    if (!answering) {
        LibT::traceError("Error: UaSession::disconnect - server does not answer - channel closed");
        d->disconnectChannel();
    }

    LibT::traceInterfaceCall("UaSession::disconnect wait for Session thread termination");
    if (d->wait()) {
        LibT::traceInterfaceCall("UaSession::disconnect Session thread still running");
        while (d->isRunning())
            UaClock::current()->sleep(100);
    } else {
        LibT::traceInterfaceCall("UaSession::disconnect Session thread not longer running");
    }
    // After the thread, which may still be registering with it; never under our
    // mutex, which a ReverseHello in progress holds the listener's against.
    d->dropReverseListener();
    // Calls still in progress use the session and its channel, so they have to end before the
    // session is closed on the server.
    d->waitForTransactionCompletion();

    UaStatus result;
    bool closed = false;
    guard.relock(&d->mutex());
    // CloseSession is sent only when the calls ended within the grace period and the last known
    // status is Connected. In every other state, the watchdog warning included, it would probably
    // just run into its timeout.
    if (answering && d->status().serverStatus == UaClient::Connected) {
        guard.unlock();
        // Briefly: the session of a server that does not answer times out there.
        const OpcUa_UInt32 callTimeout = serviceSettings.callTimeout;
        // Limits the wait without lengthening it: 300 stays 300, while 5000 and 0 become 1000. The
        // settings belong to the caller, so the old value is put back after the call.
        if (callTimeout == 0 || callTimeout > kCloseWaitMs)
            serviceSettings.callTimeout = kCloseWaitMs;
        result = d->closeSession(serviceSettings, deleteSubscriptions != OpcUa_False);
        serviceSettings.callTimeout = callTimeout;
        closed = true;
        if (ServiceFrameDetail::isAnswerLost(result.statusCode())) {
            // The disconnect the user asked for is done all the same: a warning, not an error.
            LibT::traceWarning("Error: UaSession::disconnect - no answer to OpcUa_ClientApi_CloseSession [ret=0x%lx]",
                               static_cast<unsigned long>(result.statusCode()));
            result = OpcUa_Good;
            // Without an answer it is unknown whether the server closed the session, so the wait
            // below for its Publish answers is skipped.
            closed = false;
        }
    } else {
        // No CloseSession was sent, so the session is forgotten on this side only. A later
        // reconnection must not try to activate it.
        d->calls().sessionCreated = false;
        d->monitor().reconnectFailures = 0;
        guard.unlock();
        LibT::traceError("Error: UaSession::disconnect - connection error - can not call OpcUa_ClientApi_CloseSession");
    }

    guard.relock(&d->mutex());
    // A closed session's Publish requests are answered by the server.
    for (int i = 0; closed && i < 10 && d->publish().requestsOutstanding(); ++i) {
        // The mutex is released while sleeping, so that the answers waited for can be recorded.
        // Ten rounds of 100 ms limit the wait to about one second.
        guard.unlock();
        UaClock::current()->sleep(100);
        guard.relock(&d->mutex());
    }
    d->status().serverStatus = UaClient::Disconnected;
    // A server connection taken just before the connected flag was cleared may
    // still be opening; its connected event now finds state 0 and is ignored.
    const bool reverseOpening = d->endpoint().reverseConnectState == 2 && !d->calls().channelConnected;
    // Copied along with the opening state under one lock, since the disconnect below runs without
    // the mutex.
    const OpcUa_Channel reverseChannel = d->calls().hChannel;
    // Has to come before disconnectChannel, which sets any state other than 0 back to 1 and so
    // would leave the session ready to listen again.
    d->endpoint().reverseConnectState = 0;
    d->status().serverState = 7;
    guard.unlock();
    if (reverseOpening) {
        // Stops the opening; BadInvalidState when the channel never got a connection.
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Disconnect");
        const OpcUa_StatusCode ret = OpcUa_Channel_Disconnect(reverseChannel);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Disconnect [ret=0x%lx]", static_cast<unsigned long>(ret));
    }
    d->disconnectChannel();
    // Must stay ahead of resetSession, which clears the callback and the client connection id this
    // report needs.
    d->reportStatus(UaClient::Disconnected);

    guard.relock(&d->mutex());
    // Waits up to about one second, in steps of 100 ms, for outstanding Publish requests and for
    // the channel to be marked as disconnected. After that the subscriptions are deleted in any
    // case.
    for (int i = 0; i < 10 && (d->publish().requestsOutstanding() || !d->calls().channelDisconnected); ++i) {
        guard.unlock();
        UaClock::current()->sleep(100);
        guard.relock(&d->mutex());
    }
    guard.unlock();
    // The application's subscription objects end with the session.
    d->deleteListedSubscriptions();
    guard.relock(&d->mutex());
    d->resetSession();
    guard.unlock();
    LibT::traceProgramFlow("<-- UaSession::disconnect [ret=0x%lx]", static_cast<unsigned long>(result.statusCode()));
    return result;
}

// Polls every 10 ms until no call is running and the monitor thread has ended as well; clear the
// connected flag first, or that thread keeps running. The condition is tested before the time, so
// a grace of 0 still gives one test, and 1000 gives up to 101 tests with 100 sleeps between them.
// False means the time ran out.
bool UaSessionPrivate::waitForCalls(OpcUa_UInt32 graceMs)
{
    for (OpcUa_UInt32 waited = 0;; waited += 10) {
        {
            UaMutexGuard guard(&m_mutex);
            if (m_calls.transactionCount == 0 && !m_publish.subscriptionCallsRunning() && !isRunning())
                return true;
        }
        if (waited >= graceMs)
            return false;
        UaClock::current()->sleep(10);
    }
}

// Unregisters and deletes the listener, if there is one. Both disconnect and
// reverseChannelConnected call this; the pointer is taken and cleared under the mutex, so only one
// of them gets it and deletes it. The caller must not hold the session's mutex, since the listener
// has a lock of its own.
void UaSessionPrivate::dropReverseListener()
{
    UaReverseConnect* listener = nullptr;
    UaString url;
    {
        UaMutexGuard guard(&m_mutex);
        listener = m_endpoint.reverseListener;
        m_endpoint.reverseListener = nullptr;
        // reconnect registered the session under this URL, and the same one is needed to
        // unregister it.
        url = m_endpoint.urlInUse;
    }
    if (listener == nullptr)
        return;
    // Once unregistered, no ReverseHello reaches this session any more.
    listener->disconnectSession(url, this);
    delete listener;
}

// Takes over a channel on which the server has called in. It is accepted only in state 2 with the
// session in use; otherwise it is closed and deleted here. An accepted channel becomes the
// session's own, gets the session's callback and security settings, and replaces the unused one.
// It is not open yet: reverseChannelConnected is told of that later.
OpcUa_StatusCode UaSessionPrivate::receivedReverseConnect(OpcUa_Channel channel, const UaString&, const UaString&)
{
    LibT::traceProgramFlow("--> UaSessionPrivate::receivedReverseConnect");
    UaMutexGuard guard(&m_mutex);
    if (m_endpoint.reverseConnectState != 2 || !m_status.connected) {
        guard.unlock();
        // Nobody else owns it: left alone it would stay open until the process ends.
        LibT::traceWarning("UaSessionPrivate::receivedReverseConnect - session not waiting, channel closed");
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Disconnect");
        const OpcUa_StatusCode ret = OpcUa_Channel_Disconnect(channel);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Disconnect [ret=0x%lx]", static_cast<unsigned long>(ret));
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Delete");
        OpcUa_Channel_Delete(&channel);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Delete");
        LibT::traceProgramFlow("<-- UaSessionPrivate::receivedReverseConnect");
        return OpcUa_Good;
    }
    OpcUa_Channel previous = m_calls.hChannel;
    // The session refers to the new channel before its events are directed to the session, so an
    // event never meets the old handle.
    m_calls.hChannel = channel;

    LibT::traceInterfaceCall("CALL OpcUa_Channel_ChangeCallbackInformation");
    OpcUa_StatusCode ret = OpcUa_Channel_ChangeCallbackInformation(channel, UaSession_ChannelConnectionStateChanged, this);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_ChangeCallbackInformation [ret=0x%lx]",
                             static_cast<unsigned long>(ret));

    OpcUa_String policy;
    OpcUa_String_Initialize(&policy);
    // The stack takes the policy as its own string type, so a temporary copy is made here and
    // cleared after the call.
    m_endpoint.securityInfo.sSecurityPolicy.copyTo(&policy);
    LibT::traceInterfaceCall("CALL OpcUa_Channel_SetEndpointSecurityParameters");
    ret = OpcUa_Channel_SetEndpointSecurityParameters(
        channel, m_endpoint.securityInfo.clientCertificate.toOpcUaByteString(),
        m_endpoint.securityInfo.clientPrivateKey(), m_endpoint.securityInfo.serverCertificate.toOpcUaByteString(),
        m_endpoint.securityInfo.certificateStoreConfiguration(), &policy, m_settings.secureChannelLifetime,
        m_endpoint.securityInfo.messageSecurityMode);
    LibT::traceInterfaceCall("DONE OpcUa_Channel_SetEndpointSecurityParameters [ret=0x%lx]",
                             static_cast<unsigned long>(ret));
    OpcUa_String_Clear(&policy);
    guard.unlock();

    // The own channel was never connected in this state. Deleted without our
    // mutex: a late event of it may be waiting for the mutex.
    if (previous != nullptr) {
        LibT::traceInterfaceCall("CALL OpcUa_Channel_Delete for currently assigned channel");
        OpcUa_Channel_Delete(&previous);
        LibT::traceInterfaceCall("DONE OpcUa_Channel_Delete");
    }
    LibT::traceProgramFlow("<-- UaSessionPrivate::receivedReverseConnect");
    return OpcUa_Good;
}

// Receives the outcome of opening the server's channel. On success the state goes from 2 to 3 and
// the monitor thread is woken to create or activate the session; on failure it goes back to 1, so
// that a later attempt listens again. In any state other than 2 the event is ignored, as after a
// disconnect, which sets 0.
void UaSessionPrivate::reverseChannelConnected(OpcUa_StatusCode status)
{
    UaMutexGuard guard(&m_mutex);
    if (m_endpoint.reverseConnectState != 2)
        return;
    const bool failed = !OpcUa_IsGood(status);
    if (!failed) {
        m_calls.channelConnected = true;
        m_calls.channelDisconnected = false;
        m_endpoint.reverseConnectState = 3;
        // With this set, the woken thread finds its deadline already reached and calls reconnect,
        // which continues from state 3.
        m_monitor.reconnectNow = true;
        wakeMonitor();
    }
    // Copied now, because a disconnect may clear both in resetSession while the mutex is released
    // below.
    UaSessionCallback* callback = m_status.callback;
    const OpcUa_UInt32 clientConnectionId = m_settings.clientConnectionId;
    guard.unlock();
    dropReverseListener();
    if (failed) {
        // The next attempt listens afresh, but only once the old listener is gone:
        // else the session thread could register with it and be unregistered here.
        guard.relock(&m_mutex);
        // Tested again, since the mutex was free while the listener was dropped. A disconnect in
        // that time sets state 0, which must not turn back into 1.
        if (m_endpoint.reverseConnectState == 2)
            m_endpoint.reverseConnectState = 1;
        guard.unlock();
    }
    if (failed && callback != nullptr)
        callback->connectError(clientConnectionId, UaClient::OpenSecureChannel, status, false);
}

namespace {

// What the watchdog read says about the server, with the session mutex held.
struct WatchdogVerdict
{
    // NewSessionCreated can stand for no report because a watchdog read never leads to that
    // status.
    UaClient::ServerStatus report = UaClient::NewSessionCreated; // none
    bool shutdown = false;
    bool dropChannel = false;
};

// Updates the stored server status from the answer and returns what the caller has to do about it.
// Nothing is reported or closed here, because the mutex is held; watchdogRead does both once it
// has released it.
WatchdogVerdict judgeWatchdogRead(UaSessionPrivate* d, OpcUa_StatusCode ret,
                                  const OpcUa_ResponseHeader& responseHeader, OpcUa_Int32 noOfResults,
                                  const OpcUa_DataValue* results)
{
    WatchdogVerdict verdict;
    const bool oneResult = noOfResults == 1 && results != nullptr;
    if (isGoodCode(ret) && isGoodCode(responseHeader.ServiceResult) && oneResult &&
        isGoodCode(results[0].StatusCode)) {
        const OpcUa_Variant& value = results[0].Value;
        // An answer of another type or shape counts as a living server without news: the status
        // stays as it is and nothing is reported.
        if (value.Datatype == OpcUa_Types_Int32 && value.ArrayType == OpcUa_VariantArrayType_Scalar) {
            if (d->status().takeServerState(value.Value.Int32)) {
                verdict.report = d->status().serverStatus;
                verdict.shutdown = verdict.report == UaClient::ServerShutdown;
            }
        }
        return verdict;
    }
    // Looks for the failure from the outside in: first the call, then the service result, then the
    // status of the single value. If all three are good but the number of results is not one, a
    // good code is passed on, which isWatchdogWarning does not count as a passing problem.
    OpcUa_StatusCode failure = ret;
    if (isGoodCode(failure)) {
        failure = responseHeader.ServiceResult;
        if (isGoodCode(failure) && oneResult)
            failure = results[0].StatusCode;
    }
    if (d->status().watchdogFailed(isWatchdogWarning(failure))) {
        verdict.report = d->status().serverStatus;
        // The channel is closed only if a reconnection is to follow, and only when this failure
        // turned the status into an error. A mere warning keeps the channel for another read.
        verdict.dropChannel =
            verdict.report == UaClient::ConnectionErrorApiReconnect && d->monitor().automaticReconnect;
    }
    return verdict;
}

} // namespace

// Reads the server's state once to find out whether the connection still works. Called by run on
// the monitor thread, without the mutex, and blocking until the answer or the timeout. Reports and
// channel closing come last, after all results have been freed.
void UaSessionPrivate::watchdogRead()
{
    OpcUa_RequestHeader requestHeader;
    OpcUa_RequestHeader_Initialize(&requestHeader);
    OpcUa_ResponseHeader responseHeader;
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    UaMutexGuard guard(&m_mutex);
    ServiceSettings defaults;
    m_calls.fillRequestHeader(defaults, requestHeader);
    // After a first timeout the server is given twice as long: with a watchdogTimeout of 5000, the
    // read made in the warning state waits 10000.
    requestHeader.TimeoutHint = m_status.serverStatus == UaClient::ConnectionWarningWatchdogTimeout
                                    ? 2 * m_monitor.watchdogTimeout
                                    : m_monitor.watchdogTimeout;
    if (!m_status.connected) {
        OpcUa_RequestHeader_Clear(&requestHeader);
        return;
    }
    // Without a channel a read cannot succeed, so the loss is recorded directly. connectionLost
    // decides whether this is news, which keeps the application from being told again on each
    // pass.
    if (!m_calls.channelConnected) {
        OpcUa_RequestHeader_Clear(&requestHeader);
        if (m_status.connectionLost()) {
            guard.unlock();
            reportStatus(UaClient::ConnectionErrorApiReconnect);
        }
        return;
    }
    const OpcUa_Channel channel = m_calls.hChannel;
    const OpcUa_UInt32 sessionNumber = m_status.sessionNumber;
    guard.unlock();

    OpcUa_ReadValueId node;
    OpcUa_ReadValueId_Initialize(&node);
    node.NodeId.Identifier.Numeric = 2259; // Server_ServerStatus_State
    node.AttributeId = 13;
    OpcUa_Int32 noOfResults = 0;
    OpcUa_DataValue* results = nullptr;
    OpcUa_Int32 noOfDiagnosticInfos = 0;
    OpcUa_DiagnosticInfo* diagnosticInfos = nullptr;
    const ServiceRecord& record = serviceRecord(SessionService::Read);
    ServiceFrameDetail::traceStackCall(record, sessionNumber, " - watchdog read");
    const OpcUa_StatusCode ret =
        OpcUa_ClientApi_Read(channel, &requestHeader, 0.0, OpcUa_TimestampsToReturn_Server, 1, &node, &responseHeader,
                             &noOfResults, &results, &noOfDiagnosticInfos, &diagnosticInfos);
    ServiceFrameDetail::traceStackDone(record, ret, responseHeader);

    // The status may have changed during the read, so the answer is judged against the present
    // status and not against the one from before the call.
    guard.relock(&m_mutex);
    m_monitor.serverAnswered();
    const WatchdogVerdict verdict = judgeWatchdogRead(this, ret, responseHeader, noOfResults, results);
    guard.unlock();

    // The stack allocates the arrays and passes them to the caller, so each element is cleared
    // before the array itself is freed. After a failed call the pointers may still be null.
    for (OpcUa_Int32 i = 0; results != nullptr && i < noOfResults; ++i)
        OpcUa_DataValue_Clear(&results[i]);
    OpcUa_Memory_Free(results);
    for (OpcUa_Int32 i = 0; diagnosticInfos != nullptr && i < noOfDiagnosticInfos; ++i)
        OpcUa_DiagnosticInfo_Clear(&diagnosticInfos[i]);
    OpcUa_Memory_Free(diagnosticInfos);
    OpcUa_ReadValueId_Clear(&node);
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_ResponseHeader_Clear(&responseHeader);

    if (verdict.report != UaClient::NewSessionCreated)
        reportStatus(verdict.report);
    // The server announced its shutdown while it still answers, so the session is closed in an
    // orderly way, together with its subscriptions, before the channel goes. The application has
    // already been told.
    if (verdict.shutdown) {
        ServiceSettings settings;
        closeSession(settings, true);
        disconnectChannel();
    }
    if (verdict.dropChannel)
        disconnectChannel();
}

namespace {

// Steps of a reconnection.

// The re-activated session runs again: publish afresh, republish what was missed.
// False when a disconnect came meanwhile.
bool resumeSession(UaSessionPrivate* d)
{
    UaMutexGuard guard(&d->mutex());
    if (!d->status().connected)
        return false;
    // Requests sent over the old channel will get no answer any more. They are written off before
    // the number to keep open is worked out, or they would count as still running and too few new
    // ones would be sent.
    d->publish().requestsLost();
    d->calculateSetPointPublishCount(false);
    d->status().serverRunning();
    guard.unlock();
    d->updateNamespaceTable();
    // The application hears that the connection is back before the missed notifications are asked
    // for.
    d->reportStatus(UaClient::Connected);
    d->doRepublishAfterReconnect();
    d->sendPublishRequests(true, false);
    return true;
}

// A new session that failed its activation is closed again.
void closeUnactivatedSession(UaSessionPrivate* d)
{
    OpcUa_RequestHeader requestHeader;
    OpcUa_RequestHeader_Initialize(&requestHeader);
    OpcUa_ResponseHeader responseHeader;
    OpcUa_ResponseHeader_Initialize(&responseHeader);
    UaMutexGuard guard(&d->mutex());
    ServiceSettings defaults;
    d->calls().fillRequestHeader(defaults, requestHeader);
    // Cleared while the header is being prepared, so the next reconnect goes straight to
    // createSession and does not try to activate this session.
    d->calls().sessionCreated = false;
    requestHeader.TimeoutHint = d->settings().connectTimeout;
    const OpcUa_Channel channel = d->calls().hChannel;
    guard.unlock();
    // This teardown's CALL line reads "[Session = n]".
    const ServiceRecord& record = serviceRecord(SessionService::CloseSession);
    ServiceFrameDetail::traceStackCall(record, d->status().sessionNumber, true);
    const OpcUa_StatusCode ret = OpcUa_ClientApi_CloseSession(channel, &requestHeader, OpcUa_True, &responseHeader);
    ServiceFrameDetail::traceStackDone(record, ret, responseHeader);
    OpcUa_RequestHeader_Clear(&requestHeader);
    OpcUa_ResponseHeader_Clear(&responseHeader);
}

// Tells a subscription the new session lacks that it is gone, once, then drops
// the reference taken for it. The report counts as a call of the subscription, so
// that a deletion of its object meanwhile waits for it.
void reportForgotten(UaSessionPrivate* d, UaSubscriptionPrivate* subscription, bool initial)
{
    bool tell = false;
    UaSubscriptionCallback* callback = nullptr;
    OpcUa_UInt32 handle = 0;
    {
        UaMutexGuard sessionGuard(&d->mutex());
        UaMutexGuard subscriptionGuard(&subscription->m_mutex);
        callback = subscription->m_pCallback;
        handle = subscription->m_clientSubscriptionHandle;
        // Nothing is told on the first connect, for a subscription already invalid, or without a
        // callback. The decision and the clearing of m_isValid happen under the same lock, so a
        // second report cannot follow.
        tell = !initial && subscription->m_isValid && callback != nullptr;
        subscription->m_isValid = false;
        if (tell)
            ++subscription->m_transactionCount;
    }
    if (tell) {
        LibT::traceInterfaceCall("CALL SubscriptionCallback::subscriptionStatusChanged "
                                 "(OpcUa_BadSubscriptionIdInvalid) [Session=%u][SubId=%u]",
                                 d->status().sessionNumber, subscription->m_subscriptionId);
        callback->subscriptionStatusChanged(handle, OpcUa_BadSubscriptionIdInvalid);
        LibT::traceInterfaceCall("DONE SubscriptionCallback::subscriptionStatusChanged");
        // Pairs with the count raised above. A deletion that waits for the subscription's calls
        // can go on from here, while the reference released below keeps the object alive until
        // then.
        subscription->endTransaction();
    }
    subscription->release();
}

// The new session has none of the old subscriptions: the session forgets them
// and tells each valid one. False when a disconnect came meanwhile.
bool adoptNewSession(UaSessionPrivate* d)
{
    UaMutexGuard guard(&d->mutex());
    if (!d->status().connected)
        return false;
    // The map's references, kept for telling each one.
    std::vector<UaSubscriptionPrivate*> forgotten = d->publish().forgetSubscriptions();
    d->calculateSetPointPublishCount(false);
    d->status().serverRunning();
    // Read and cleared in one step: the first success of a background connect is reported as
    // Connected only, and each later new session as NewSessionCreated followed by Connected.
    const bool initial = d->monitor().initialConnectPending;
    d->monitor().initialConnectPending = false;
    const bool haveCallback = d->status().callback != nullptr;
    const TypeDictionaryMode typeMode = d->types().typeDictionaryMode;
    guard.unlock();
    d->updateNamespaceTable();
    // Types read from the old session must be gone before the dictionaries are loaded again. In
    // mode Connect that loading happens only on the first connect, in mode Reconnect after each
    // new session.
    d->clearServerTypes();
    if (typeMode == Reconnect || (initial && typeMode == Connect))
        d->loadDataTypeDictionaries();
    if (haveCallback) {
        if (!initial)
            d->reportStatus(UaClient::NewSessionCreated);
        d->reportStatus(UaClient::Connected);
    }
    for (UaSubscriptionPrivate* subscription : forgotten)
        reportForgotten(d, subscription, initial);
    return true;
}

} // namespace

// Makes one attempt, on the monitor thread and without the mutex. The steps are: get a channel,
// re-activate the existing session, and if that fails create a new one. The connected flag is
// checked again after the slow steps, and BadInvalidState says that a disconnect came in between.
// With reverse connect, a good result can also mean that the session is only waiting for the
// server.
UaStatus UaSessionPrivate::reconnect()
{
    UaMutexGuard guard(&m_mutex);
    if (!m_status.connected)
        return OpcUa_BadInvalidState;
    m_monitor.reconnectNow = false;
    UaStatus result;
    bool channelOpened = false;
    // State 0 opens the channel from this side, 1 starts to listen, 2 is still waiting, and 3 has
    // a channel opened by the server. Only 0 and 3 go on to the session steps below.
    switch (m_endpoint.reverseConnectState) {
    case 0:
        guard.unlock();
        result = connectChannel();
        channelOpened = result.isGood();
        break;
    case 1: {
        // Listen afresh and wait for the server. The listener stays alive while this
        // thread registers with it: disconnect deletes it only after the thread ended.
        m_endpoint.urlInUse = m_endpoint.endpointUrl;
        if (m_endpoint.reverseListener == nullptr)
            m_endpoint.reverseListener = new UaReverseConnect(m_endpoint.clientEndpointUrl);
        UaReverseConnect* listener = m_endpoint.reverseListener;
        const UaString url = m_endpoint.urlInUse;
        // Set before the registration, because the server may call in while connectSession is
        // still running, and receivedReverseConnect turns a channel away in any state but 2.
        m_endpoint.reverseConnectState = 2;
        guard.unlock();
        // Called without the mutex, since an incoming connection holds the listener's lock while
        // it waits for the session's.
        listener->connectSession(url, this);
        guard.relock(&m_mutex);
        m_monitor.serverAnswered();
        return OpcUa_Good;
    }
    case 3:
        guard.unlock();
        channelOpened = true;
        break;
    default:
        // Waiting for the server's reverse connection: the listener takes it.
        m_monitor.serverAnswered();
        return OpcUa_Good;
    }

    if (channelOpened) {
        guard.relock(&m_mutex);
        if (!m_status.connected)
            return OpcUa_BadInvalidState;
        ServiceSettings settings;
        settings.callTimeout = m_settings.connectTimeout;
        const bool created = m_calls.sessionCreated;
        guard.unlock();

        if (created) {
            result = activateSession(settings);
            guard.relock(&m_mutex);
            // Counts failed re-activations in a row. A first timeout gives 1, so the session is
            // kept and only the channel is closed. A second gives 2, and the code goes on to
            // create a new session. Errors outside keepsSession go there at once.
            m_monitor.reconnectFailures = result.isBad() ? m_monitor.reconnectFailures + 1 : 0;
            if (m_monitor.reconnectFailures < 2 && keepsSession(result.statusCode())) {
                guard.unlock();
                disconnectChannel();
                guard.relock(&m_mutex);
                m_monitor.serverAnswered();
                return result;
            }
            m_monitor.reconnectFailures = 0;
            guard.unlock();
        } else {
            // There is no session to activate. This code is not returned; it only leads into the
            // branch below that creates one.
            result = OpcUa_BadSessionClosed;
        }

        if (result.isGood()) {
            if (!resumeSession(this))
                return OpcUa_BadInvalidState;
        } else {
            guard.relock(&m_mutex);
            // The old session is given up from here on. If createSession fails too, the next
            // attempt starts with a new session and does not return to the old one.
            m_calls.sessionCreated = false;
            m_monitor.reconnectFailures = 0;
            if (!m_status.connected)
                return OpcUa_BadInvalidState;
            guard.unlock();
            result = createSession();
            if (result.isGood()) {
                result = activateSession(settings);
                if (result.isNotGood())
                    closeUnactivatedSession(this);
                else if (!adoptNewSession(this))
                    return OpcUa_BadInvalidState;
            }
        }
    }

    if (result.isNotGood() && channelOpened)
        disconnectChannel();
    guard.relock(&m_mutex);
    m_monitor.serverAnswered();
    return result;
}

// Works out, with the mutex held, how long run may sleep. The watchdog deadline is the latest
// time; pending work or a clock that was set back brings it forward to now. run then finds out for
// itself what is due.
UaDateTime UaSessionPrivate::nextMonitorDeadline(bool publishStalled) const
{
    const OpcUa_Int64 now = UaClock::current()->now().toInt64();
    const OpcUa_Int64 last = m_monitor.lastWatchdogTime.toInt64();
    if (now < last)
        return UaDateTime(now); // the clock went back: overdue
    const bool connected =
        m_status.serverStatus == UaClient::Connected || m_status.serverStatus == UaClient::ConnectionWarningWatchdogTimeout;
    // A request to reconnect counts only while there is no connection, and a request to check only
    // while there is one, matching the branch run takes in each case.
    if (!connected && m_monitor.reconnectNow)
        return UaDateTime(now);
    if (connected && m_monitor.checkNow)
        return UaDateTime(now);
    // Overdue once more than the watchdog time has passed.
    OpcUa_Int64 deadline = m_monitor.watchdogDeadline();
    if (m_status.serverStatus == UaClient::Connected && m_publish.serving() && m_publish.belowSetPoint()) {
        // If the last round could not send enough Publish requests, the next try is 100000 units
        // of 100 ns away, which is 10 ms. Using the present time again would make the loop spin
        // without a pause.
        const OpcUa_Int64 publish = publishStalled ? now + 10 * 10000 : now;
        if (publish < deadline)
            deadline = publish;
    }
    return UaDateTime(deadline);
}

// The monitor thread's loop: sleep until the next deadline, send missing Publish requests, then
// either read the server's state or try to reconnect. The mutex is held except while sleeping and
// during calls that go to the server or the application, so the state has to be read again after
// each of them. Clearing the connected flag and waking the thread ends the loop.
void UaSessionPrivate::run()
{
    m_status.monitorThreadId = UaThread::currentThreadId();
    UaClock* clock = UaClock::current();
    LibT::traceInterfaceCall("==> UaSessionPrivate::run() [Session=%u]", m_status.sessionNumber);
    UaMutexGuard guard(&m_mutex);
    bool publishStalled = false;
    while (m_status.connected) {
        const UaDateTime deadline = nextMonitorDeadline(publishStalled);
        guard.unlock();
        // The mutex is free during the wait, so other threads can change the state and wake this
        // one early. The flag is tested again right after, because a disconnect is one reason for
        // waking.
        clock->waitUntil(m_monitor.waiter, deadline);
        guard.relock(&m_mutex);
        if (!m_status.connected)
            break;

        publishStalled = false;
        if (m_publish.serving() && (m_status.serverStatus == UaClient::Connected ||
                                        m_status.serverStatus == UaClient::ConnectionWarningWatchdogTimeout)) {
            guard.unlock();
            sendPublishRequests(false, false);
            guard.relock(&m_mutex);
            // Still too few requests after trying means that sending is held up for now, and
            // nextMonitorDeadline then puts the next try off a little.
            publishStalled = m_publish.belowSetPoint();
        }

        const bool overdue = m_monitor.watchdogOverdue();
        if (m_status.serverStatus == UaClient::Connected || m_status.serverStatus == UaClient::ConnectionWarningWatchdogTimeout) {
            const bool checkNow = m_monitor.checkNow;
            // Cleared before the read and not after it, so a sign of trouble that arrives during
            // the read leads to another check.
            m_monitor.checkNow = false;
            if (overdue || checkNow) {
                guard.unlock();
                watchdogRead();
                guard.relock(&m_mutex);
            }
            continue;
        }
        // The reconnection finds out by itself; a late sign is not looked at again.
        m_monitor.checkNow = false;
        if (overdue || m_monitor.reconnectNow) {
            // The first attempt of a background connect is made and reported
            // whatever AutomaticReconnect says.
            if (m_monitor.tryReconnect()) {
                guard.unlock();
                const UaStatus result = reconnect();
                guard.relock(&m_mutex);
                // Applies only to a failed first connect that is not to be repeated. The connected
                // flag is tested because a disconnect that came meanwhile makes its own final
                // report.
                if (result.isBad() && m_monitor.givesUpInitialConnect() && m_status.connected) {
                    // Clearing the flag allows a new connect or beginConnect, which refuse while
                    // it is set. It happens before the report, so the application already finds
                    // the session free inside the callback.
                    m_status.connected = false;
                    m_status.serverStatus = UaClient::Disconnected;
                    guard.unlock();
                    reportStatus(UaClient::Disconnected);
                    guard.relock(&m_mutex);
                    break;
                }
                continue;
            }
            // No reconnection is to be made, so the session and the channel are given up and the
            // thread ends.
            guard.unlock();
            ServiceSettings defaults;
            closeSession(defaults, true);
            disconnectChannel();
            guard.relock(&m_mutex);
            break;
        }
    }
    LibT::traceInterfaceCall("<== UaSessionPrivate::run()");
}

} // namespace UaClientSdk
