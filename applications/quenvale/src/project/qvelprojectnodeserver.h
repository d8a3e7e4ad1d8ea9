#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <memory>
#include <clientsdk/uasession.h>
#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasubscription.h>
#include <uabase/uastructurewrappers.h>

#include <quenvale/qveltypecacheinterface.h>

#include "qveldiscoverysetting.h"
#include "qvelnodetypecache.h"
#include "qvelprojectnode.h"

class QvelApplicationInterface;

// One server of the project and the one session through which the whole program
// talks to it: connecting (endpoint look-up on a worker, endpoint matching, user
// identity, PKI, server certificate check), the session's reports, the retry of a
// failed first connect, disconnecting and changing the user.
class QvelProjectNodeServer : public QvelProjectNode, public UaClientSdk::UaSessionCallback,
                              public UaClientSdk::UaSubscriptionCallback, public QvelTypeCacheInterface
{
    Q_OBJECT
public:
    // app answers the node's settings (their defaults without one).
    explicit QvelProjectNodeServer(const QvelDiscoverySetting& setting, QvelApplicationInterface* app = nullptr);
    // Disconnects a session that is still up before anything is torn down.
    ~QvelProjectNodeServer() override;

    QIcon icon() const override;
    int nodeType() const override { return 1; }

    void connectServer(bool retryInitialConnect);
    bool disconnectServer();
    bool changeUser();
    // A failed first connect is not tried again.
    void stopRetryTimer();
    bool retryPending() const { return m_retryPending; }
    void setDiscoverySetting(const QvelDiscoverySetting& setting);

    UaClientSdk::UaSession* session() const { return m_session; }
    QvelConnectionStatus state() const { return m_state; }
    const QvelDiscoverySetting& setting() const { return m_setting; }
    ProjectServerId serverId() const { return m_serverId; }
    // What the node and the views over it read their settings from; may be null.
    QvelApplicationInterface* application() const { return m_app; }
    QStringList namespaceUris() const { return m_namespaceUris; }
    // The table a project file kept, until a connect takes over the server's.
    void setNamespaceUris(const QStringList& uris) { m_namespaceUris = uris; }
    QStringList namespaceTable() const { return m_namespaceUris; }
    int namespaceIndex(const QString& uri) const { return m_namespaceUris.indexOf(uri); }
    QString namespaceUri(int index) const { return m_namespaceUris.value(index); }
    // Old to new indexes of a namespace table that changed other than by appending;
    // empty when nothing moved. changed tells whether a map was made.
    static NamespaceMap namespaceMap(const QStringList& oldTable, const QStringList& newTable, bool* changed);

    // Type services; any thread, blocking while the cache asks the server.
    QvelNodeTypeCache* typeCache() const { return m_typeCache.get(); }
    QString typeName(const UaNodeId& nodeId, bool inverse) { return m_typeCache->typeName(nodeId, inverse); }
    UaNodeId typeDefinition(const UaNodeId& nodeId) { return m_typeCache->typeDefinition(nodeId); }
    void typeInfo(const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank, UaUInt32Array* arrayDimensions,
                  QString* browseName, UaLocalizedText* description, int* nodeClass)
    {
        m_typeCache->typeInfo(nodeId, dataType, valueRank, arrayDimensions, browseName, description, nodeClass);
    }
    void preloadTypeInfo(const QList<UaNodeId>& nodeIds) { m_typeCache->preloadTypeInfo(nodeIds); }
    void addReference(const OpcUa_ReferenceDescription& reference) { m_typeCache->addReference(reference); }
    bool hasIcon(const UaNodeId& nodeId) { return retrieveIcons && m_typeCache->hasIcon(nodeId); }
    QPixmap nodeIcon(const UaNodeId& nodeId) { return retrieveIcons ? m_typeCache->nodeIcon(nodeId) : QPixmap(); }
    // A type is a subtype of itself; a HasSubtype cycle ends the walk.
    bool isSubtypeOf(const UaNodeId& type, const UaNodeId& baseType);

    // The subscription for model-change events of the Server object; GUI thread.
    void subscribeModelChangeEvents();
    void unsubscribeModelChangeEvents();
    bool subscribedToModelChanges() const { return m_modelChangeSubscription != nullptr; }
    // UaSubscriptionCallback; an SDK thread. What touches the GUI's state is handed
    // to the GUI thread.
    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32 clientSubscriptionHandle, UaEventFieldLists& eventFieldList) override;

    // QvelTypeCacheInterface: the session's dictionary, and built-in types.
    int definitionType(const UaNodeId& dataTypeId) override;
    UaEnumDefinition enumDefinition(const UaNodeId& dataTypeId) override;
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& dataTypeId) override;
    UaStructureDefinition structureDefinition(const UaNodeId& dataTypeId) override;
    int builtInType(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition) override;
    // The address-space page of this server while it exists; parent of its boxes.
    QWidget* widget = nullptr;
    bool retrieveIcons = false;

    // UaSessionCallback; any thread. They hand over to the GUI thread and wait.
    void connectionStatusChanged(OpcUa_UInt32 clientConnectionId,
                                 UaClientSdk::UaClient::ServerStatus serverStatus) override;
    bool connectError(OpcUa_UInt32 clientConnectionId, UaClientSdk::UaClient::ConnectServiceType serviceType,
                      const UaStatus& error, bool clientSideError) override;
    bool sslCertificateValidationFailed(OpcUa_UInt32 clientConnectionId, const UaStatusCode& uaStatus,
                                        const UaByteString& bsSSLCertificate) override;

    // The display name of the node a key-password prompt is for; data is the node.
    static int privateKeyPasswordCallback(char* buffer, int size, int rwflag, void* data);

signals:
    void serverNodeChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus state, uint serverId,
                           const NamespaceMap& namespaceMap = NamespaceMap());
    void serverModelChanged(uint serverId, const UaNodeId& nodeId, OpcUa_Byte verb);
    void serverAddressSpaceChanged(uint serverId);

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
    // What the endpoint look-up on the worker hands back.
    struct EndpointResult
    {
        UaStatus status;
        UaEndpointDescriptions endpoints;
    };

    void setState(QvelConnectionStatus state, const NamespaceMap& namespaceMap = NamespaceMap());
    void stop(QvelConnectionStatus state);
    void log(int level, const QString& message) const;
    void logStatus(int level, const QString& message, const UaStatus& status) const;
    QVariant setting(const QString& key) const;
    bool userIdentity(UaClientSdk::SessionSecurityInfo& security, bool changingUser,
                      UaUserIdentityToken** token);
    void takeOverNamespaceTable(NamespaceMap& namespaceMap);
    void createModelChangeSubscription() { subscribeModelChangeEvents(); }
    void deleteModelChangeSubscription() { unsubscribeModelChangeEvents(); }
    void logModelChange(int level, const QString& message) const;

    QvelApplicationInterface* m_app;
    QvelConnectionStatus m_state = QvelConnectionStatus::Disconnected;
    QvelDiscoverySetting m_setting;
    UaClientSdk::UaSession* m_session;
    std::unique_ptr<QvelNodeTypeCache> m_typeCache;
    UaClientSdk::UaSubscription* m_modelChangeSubscription = nullptr;
    QStringList m_namespaceUris;
    QString m_serverName;
    ProjectServerId m_serverId;
    // The retry of a failed first connect waits on the SDK's clock, on a worker,
    // so tests can drive it; the worker checks m_retryCancel every few ms.
    void startRetryTimer(OpcUa_UInt32 milliseconds);
    bool m_retryPending = false;
    std::shared_ptr<std::atomic<bool>> m_retryCancel;
    QFuture<void> m_retryWait;
    bool m_retryInitialConnect = false;
    bool m_connectAborted = false;
    bool m_sessionStarted = false; // beginConnect accepted the connect since the last disconnect
    UaString m_endpointUrl;
    UaEndpointDescriptions m_endpoints;
    QFutureWatcher<void> m_endpointWatcher;
    QFuture<void> m_endpointFuture;
    QMutex m_endpointLock;
    EndpointResult m_endpointResult; // guarded by m_endpointLock
};
