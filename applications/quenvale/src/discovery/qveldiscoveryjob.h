#pragma once

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QString>
#include <memory>
#include <uabase/uastructurewrappers.h>
#include <uabase/uathreadpool.h>

#include "qvelcallqueue.h"
#include "qveldiscoverynode.h"

class QvelDiscoveryCBInterface;
class QvelDiscoveryModel;
class QvelHostBrowser;

// Expands one node of the discovery tree on a pool thread. Everything it needs of
// the node is copied at creation and the discovery object is shared, because the
// user may remove the node while the job runs; the job never touches the tree.
class QvelDiscoveryJob : public QObject, public UaThreadPoolJob
{
    Q_OBJECT
public:
    QvelDiscoveryJob(QvelDiscoveryModel* model, QvelDiscoveryCBInterface* callback, const QModelIndex& index,
                     QvelHostBrowser* hostBrowser, int timeout, const QString& sessionName);

    void execute() override;

signals:
    // Emitted on the pool thread after the nodes went to the GUI queue, which hands
    // them to the model while it lives.
    void newChildren(const QModelIndex& index, const QList<QvelDiscoveryNode*>& nodes);

private:
    UaStatus findServers(const QString& url, UaClientSdk::UaDiscovery* discovery);
    UaStatus getEndpoints(const QString& url, UaClientSdk::UaDiscovery* discovery, bool wrap,
                          const QString& replacementHost);
    UaStatus browseNetwork(const QString& text);
    UaStatus enumerateComServers(const QString& host);
    void compareDescriptions(const OpcUa_ApplicationDescription& found, const OpcUa_ApplicationDescription& got);
    void log(const QString& message);

    QvelDiscoveryModel* m_model;
    QvelDiscoveryCBInterface* m_callback;
    QModelIndex m_index;
    QvelHostBrowser* m_hostBrowser;
    QList<QvelDiscoveryNode*> m_result;
    int m_timeout;
    QString m_sessionName;
    QvelCallGuard m_guard;

    // The node as it was when the job was made.
    int m_mode;
    int m_nodeType;
    QString m_nodeText;
    QString m_url;
    int m_parentType;
    QString m_parentUrl;
    bool m_hasDescription = false;
    UaApplicationDescription m_description;
    QString m_listeningUrl;
    std::shared_ptr<UaClientSdk::UaDiscovery> m_discovery;
};
