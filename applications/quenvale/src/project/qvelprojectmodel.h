#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QMutex>

#include "qvelprojectnodeserver.h"

// The project tree: "Project" with the folders "Servers" and "Documents".
class QvelProjectModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // app is handed to every server added here; it may be null.
    explicit QvelProjectModel(QvelApplicationInterface* app, QObject* parent = nullptr);
    ~QvelProjectModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    QvelProjectNodeServer* addServer(const QvelDiscoverySetting& setting);
    void removeServer(QvelProjectNodeServer* node);
    void addDocument(QvelProjectNodeDocument* node);
    void removeDocument(QvelProjectNodeDocument* node);
    // Any thread: SDK callbacks look servers up while the GUI thread adds and removes them.
    QvelProjectNodeServer* serverNode(ProjectServerId id) const;
    // Any thread: the display name a removed server had when it left the project, and
    // whether id names one. Ids are never given twice, so the name stays its own.
    bool removedServerName(ProjectServerId id, QString* name) const;
    QvelProjectNodeDocument* documentNode(const QString& name) const;
    QModelIndex nodeIndex(QvelProjectNode* node) const;

    QvelProjectNode* rootNode() const { return m_root; }
    QvelProjectNode* serversNode() const { return m_servers; }
    QvelProjectNode* documentsNode() const { return m_documents; }

    static QString serverToolTip(const QvelProjectNodeServer* server);

signals:
    void documentNodeChanged(QvelProjectNode* node, QWidget* widget, const QString& name);
    void serverNodeChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus state, uint serverId,
                           const NamespaceMap& namespaceMap);
    void serverModelChanged(uint serverId, const UaNodeId& nodeId, OpcUa_Byte verb);
    void serverAddressSpaceChanged(uint serverId);

public slots:
    void sltNodeChanged(QvelProjectNode* node);

private:
    QvelApplicationInterface* m_app;
    QvelProjectNode* m_root;
    QvelProjectNode* m_servers;
    QvelProjectNode* m_documents;
    mutable QMutex m_serversLock;   // guards the servers folder's child list and m_removedNames
    // A removed server's session ends beside the window, after its node left the tree:
    // what that end logs, and what its views log later, is still told by its name.
    QHash<ProjectServerId, QString> m_removedNames;
};
