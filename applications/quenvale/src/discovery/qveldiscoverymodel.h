#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QRecursiveMutex>
#include <QSet>
#include <QString>
#include <deque>
#include <memory>

#include "qveldiscoverysetting.h"

class QvelDiscoveryCBInterface;
class QvelDiscoveryJob;
class QvelDiscoveryNode;
class QvelHostBrowser;
class UaThreadPool;

// The places where servers can be found, expanded lazily by jobs on the model's
// own thread pool. Mode 0 discovers OPC UA servers; modes 1 to 3 enumerate OPC
// Classic servers of one kind (Data Access, Alarms and Events, Historical Access).
class QvelDiscoveryModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QvelDiscoveryModel(int mode, QvelDiscoveryCBInterface* callback, int discoveryTimeout,
                       const QString& sessionName, QObject* parent = nullptr);
    ~QvelDiscoveryModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

    virtual QModelIndex indexForNode(QvelDiscoveryNode* node) const;

    QvelDiscoveryNode* rootNode() const { return m_root; }
    QvelDiscoveryNode* reverseDiscoveryNode() const { return m_reverse; }
    QvelDiscoveryNode* localNode() const { return m_local; }
    QvelDiscoveryNode* localNetworkNode() const { return m_localNetwork; }
    QvelDiscoveryNode* customNode() const { return m_custom; }
    QvelDiscoveryNode* addServerNode() const { return m_addServer; }
    QvelDiscoveryNode* addReverseNode() const { return m_addReverse; }
    QvelDiscoveryNode* recentlyUsedNode() const { return m_recentlyUsed; }
    int mode() const { return m_mode; }
    QvelHostBrowser* hostBrowser() const { return m_hostBrowser.get(); }

    bool addDiscoveryServer(const QString& url);
    // Whether the custom branch holds an entry for url.
    bool hasDiscoveryServer(const QString& url) const;
    bool addReverseDiscovery(const QString& url);
    bool editUrl(const QModelIndex& index, const QString& url);
    void removeEntry(const QModelIndex& index);
    // The "Recently Used" entry that holds the setting, or an invalid index; ok
    // becomes false when the user kept the setting from being stored.
    QModelIndex addToRecentlyUsed(const QvelDiscoverySetting& setting, const QModelIndex& current, bool& ok);

    // Node bookkeeping of the tree (GUI thread).
    void nodeDestroyed(QvelDiscoveryNode* node);
    void reverseNodeCreated(QvelDiscoveryNode* node);
    // Results a job handed over that the GUI thread has not taken yet; deleted with
    // the model when it never does.
    void resultsInFlight(const QList<QvelDiscoveryNode*>& nodes);
    void takeInFlight(const QList<QvelDiscoveryNode*>& nodes);
    // GUI thread: a server that connected to the listening URL of reverse.
    void takeReverseServer(QvelDiscoveryNode* reverse, QvelDiscoveryNode* server);

public slots:
    void sltAddChildren(const QModelIndex& index, const QList<QvelDiscoveryNode*>& nodes);
    void sltAddChild(const QModelIndex& index, QvelDiscoveryNode* node);

private:
    QvelDiscoveryNode* nodeOf(const QModelIndex& index) const;
    bool isLiveReverse(QvelDiscoveryNode* node) const;
    void askReplacedHostname(QvelDiscoveryNode* server, const QList<QvelDiscoveryNode*>& nodes);
    void appendRows(QvelDiscoveryNode* parent, const QList<QvelDiscoveryNode*>& nodes);
    void startWaitingJobs();
    void loadSettings();
    void saveSettings();

    QvelDiscoveryNode* m_root = nullptr;
    QvelDiscoveryNode* m_reverse = nullptr;
    QvelDiscoveryNode* m_local = nullptr;
    QvelDiscoveryNode* m_localNetwork = nullptr;
    QvelDiscoveryNode* m_custom = nullptr;
    QvelDiscoveryNode* m_addServer = nullptr;
    QvelDiscoveryNode* m_addReverse = nullptr;
    QvelDiscoveryNode* m_recentlyUsed = nullptr;
    std::unique_ptr<QvelHostBrowser> m_hostBrowser;
    std::unique_ptr<UaThreadPool> m_threadPool;
    mutable QRecursiveMutex m_mutex;
    QList<QvelDiscoveryNode*> m_pending;
    QSet<QvelDiscoveryNode*> m_inFlight;
    QSet<QvelDiscoveryNode*> m_reverseNodes;
    int m_busyCursors = 0; // GUI thread only
    std::deque<QvelDiscoveryJob*> m_waitingJobs; // GUI thread only; not taken by the pool yet
    int m_mode;
    int m_discoveryTimeout;
    QvelDiscoveryCBInterface* m_callback;
    QString m_sessionName;
};
