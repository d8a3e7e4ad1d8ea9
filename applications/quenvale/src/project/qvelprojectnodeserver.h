#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <clientsdk/uasession.h>
#include <clientsdk/uasessioncallback.h>
#include <clientsdk/uasubscription.h>
#include <uabase/uastructurewrappers.h>

#include <quenvale/qvelcallqueue.h>
#include <quenvale/qveltypecacheinterface.h>

#include "qveldiscoverysetting.h"
#include "qvelnodetypecache.h"
#include "qvelprojectnode.h"
#include "qvelserverconnection.h"

class QvelApplicationInterface;
class QvelJobPool;
class QvelServerPrompts;

// One server of the project in the tree and the one session through which the
// whole program talks to it. The connection itself (its states, workers and the
// session's reports) is the node's QvelServerConnection; its boxes and dialogs are
// QvelServerPrompts; the node adds namespaces, model changes and type services.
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

    void connectServer(bool retryInitialConnect) { m_connection->connectServer(retryInitialConnect); }
    bool disconnectServer() { return m_connection->disconnectServer(); }
    bool disconnecting() const { return m_connection->disconnecting(); }
    // The running session changes to the user of that setting, which the node then
    // keeps. The views hear of it only once the session has the new user, so that
    // what they read again is read as that user. finished gets false when nothing
    // changed; it does not run when the node went first.
    void changeUser(const QvelDiscoverySetting& setting, std::function<void(bool)> finished);
    // The node leaves the project without waiting: it tells nobody anything more,
    // its session is disconnected beside the window, and it deletes itself once
    // nothing uses that session any more.
    void retire();
    // Nodes retired and not yet gone.
    static int retiring();
    // At the program's end: the nodes still retiring go now, each waiting in place
    // for what still uses its session.
    static void endRetiring();
    // A failed first connect is not tried again.
    void stopRetryTimer() { m_connection->stopRetryTimer(); }
    bool retryPending() const { return m_connection->retryPending(); }
    void setDiscoverySetting(const QvelDiscoverySetting& setting);

    QvelServerConnection* connection() const { return m_connection.get(); }
    UaClientSdk::UaSession* session() const { return m_connection->session(); }
    QvelConnectionStatus state() const { return m_connection->state(); }
    const QvelDiscoverySetting& setting() const { return m_connection->discoverySetting(); }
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

    // Type services; any thread. A thread other than the GUI thread waits while the
    // cache asks the server; the GUI thread never does: it answers what is known (see
    // QvelGuiQueue::lookUpWait).
    QvelNodeTypeCache* typeCache() const { return m_typeCache.get(); }
    QString typeName(const UaNodeId& nodeId, bool inverse);
    UaNodeId typeDefinition(const UaNodeId& nodeId);
    void typeInfo(const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank, UaUInt32Array* arrayDimensions,
                  QString* browseName, UaLocalizedText* description, int* nodeClass);
    void preloadTypeInfo(const QList<UaNodeId>& nodeIds);
    // Work for a flow's step on any thread: see QvelApplicationInterface::typeInfoFetch.
    std::function<void()> typeInfoFetch(const QList<UaNodeId>& nodeIds) const;
    void addReference(const OpcUa_ReferenceDescription& reference) { m_typeCache->addReference(reference); }
    bool hasIcon(const UaNodeId& nodeId);
    // A null pixmap off the GUI thread.
    QPixmap nodeIcon(const UaNodeId& nodeId);
    // A type is a subtype of itself; a HasSubtype cycle ends the walk.
    bool isSubtypeOf(const UaNodeId& type, const UaNodeId& baseType);

    // The subscription for model-change events of the Server object; GUI thread.
    // The service calls run on the node's worker, one after the other, so a slow
    // server does not hold the GUI thread.
    void subscribeModelChangeEvents();
    void unsubscribeModelChangeEvents();
    // Any thread.
    bool subscribedToModelChanges() const;
    // Test seam: runs on the node's worker right before a call through the
    // model-change subscription begins. An empty seam runs nothing.
    static void setModelChangeCallSeam(std::function<void()> seam);
    // UaSubscriptionCallback; an SDK thread. What touches the GUI's state is handed
    // to the GUI thread.
    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications&, const UaDiagnosticInfos&) override {}
    void newEvents(OpcUa_UInt32 clientSubscriptionHandle, UaEventFieldLists& eventFieldList) override;
    // The answers of the calls through the subscription, which begin on the worker.
    void createMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                      const UaMonitoredItemCreateResults& results,
                                      const UaDiagnosticInfos& diagnosticInfos) override;
    void deleteMonitoredItemsComplete(OpcUa_UInt32 transactionId, const UaStatus& result,
                                      const UaStatusCodeArray& results, const UaDiagnosticInfos& diagnosticInfos) override;

    // QvelTypeCacheInterface: the session's dictionary, and built-in types.
    int definitionType(const UaNodeId& dataTypeId) override;
    UaEnumDefinition enumDefinition(const UaNodeId& dataTypeId) override;
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& dataTypeId) override;
    UaStructureDefinition structureDefinition(const UaNodeId& dataTypeId) override;
    int builtInType(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition) override;
    // The address-space page of this server while it exists; parent of its boxes.
    QWidget* widget = nullptr;
    bool retrieveIcons = false;

    // UaSessionCallback; any thread. The connection hands them over to the GUI thread and waits.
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
    class Host;
    friend class Host;

    void log(int level, const QString& message) const;
    QVariant setting(const QString& key) const { return m_connection->setting(key); }
    void takeOverNamespaceTable(NamespaceMap& namespaceMap);
    // The type cache and the definitions asked for, at a new session or model change.
    void clearTypes();
    // The subscription's state, shared with the worker's jobs.
    struct ModelChange;
    // The calls of a registration with the settings they use, for a job.
    struct ModelChangeCalls;
    ModelChangeCalls modelChangeCalls();
    // How a job ended: lost when the item's creation got no answer, so what the server
    // holds in that subscription (of that generation) is asked later; lost with
    // subscribe when the subscription's creation got none, so it is made again later.
    struct ModelChangeStep
    {
        bool lost = false;
        bool subscribe = false;
        quint64 generation = 0;
    };
    // Queues a job on the worker that deletes the subscription and/or creates it
    // anew; done runs on the GUI thread when it has ended, unless the node went.
    void startModelChangeJob(bool unsubscribe, bool subscribe, std::function<void()> done);
    void modelChangeStepEnded(const ModelChangeStep& step);
    // GUI thread: an item the node does not follow reported, so the subscription's
    // other items go (one of a generation).
    void pruneModelChangeItems(quint64 generation);
    // The delete of the subscription before a disconnect, for the disconnect's worker.
    std::function<void()> modelChangeRemoval();
    void logModelChange(int level, const QString& message) const;
    // A type look-up run as this thread may wait: see typeName.
    void typeLookUp(const std::function<void()>& lookUp);
    // The kind of a data type's definition; where the thread must not wait, the kind
    // known so far, with the definition fetched in the background.
    int dictionaryKind(const UaNodeId& dataTypeId);
    void requestDefinition(const UaNodeId& dataTypeId);
    int builtInTypeOf(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition);
    // GUI thread: work on the type worker, counted as session work; the windows
    // repaint once it has ended.
    void startTypeFetch(std::function<void()> work);

    QvelApplicationInterface* m_app;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<QvelServerPrompts> m_prompts;
    std::unique_ptr<QvelServerConnection> m_connection;
    // Shared with the steps that fetch for it, which may outlast the node.
    std::shared_ptr<QvelNodeTypeCache> m_typeCache;
    std::shared_ptr<ModelChange> m_modelChange;
    std::unique_ptr<QvelJobPool> m_modelChangeWorker;
    // The question about a lost item that is due; a new one or an unsubscribe drops it.
    quint64 m_modelChangeCheck = 0;
    // Lost answers in a row: the wait before the next question grows with them.
    int m_modelChangeLost = 0;
    // Definitions fetched for look-ups that could not wait; cleared with the cache.
    struct DefinitionRequests;
    std::shared_ptr<DefinitionRequests> m_definitions;
    // After the cache, so that its jobs end before the cache goes.
    std::unique_ptr<QvelJobPool> m_typeWorker;
    QvelCallGuard m_guard;
    QStringList m_namespaceUris;
    ProjectServerId m_serverId;
};
