#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPersistentModelIndex>

#include <functional>
#include <memory>

#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uastructurearrays.h>

#include "qveldeviceaddressspacenode.h"
#include "qveldevicesplugin.h"

class QvelApplicationInterface;

// The server's address space below Objects for the link page's two trees, without
// the excluded namespaces; the drag source and drop target that create links. GUI
// thread; its browses and reads are flows, whose rows come with their answers.
class QvelDeviceAddressSpaceModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QvelDeviceAddressSpaceModel(ProjectServerId serverId, const QList<int>& excludedNamespaces, quint32 nodeClassMask,
                                QObject* parent = nullptr);
    ~QvelDeviceAddressSpaceModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

    // Without a session the node stays unbrowsed. Each page of the answer is read and
    // shown as it comes; a later browse of the node takes over.
    void browseNode(QvelDeviceAddressSpaceNode* node);
    // The rows of one page of a browse, with the read of the references' access level
    // and data type (a failed read: the rows without them).
    void addBrowseResults(QvelDeviceAddressSpaceNode* node, const UaReferenceDescriptions& references,
                          const UaStatus& readStatus, const UaDataValues& values);
    // A browse is under way.
    bool busy() const { return m_flows.busy(); }
    void rebrowse(const QModelIndex& index);
    void rebrowseNodeId(QvelDeviceAddressSpaceNode* node, const UaNodeId& nodeId);

    QvelDeviceAddressSpaceNode* rootNode() const { return m_rootNode; }
    QvelDeviceAddressSpaceNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(QvelDeviceAddressSpaceNode* node, int column = 0) const;

signals:
    void sigLinkCreated(const UaNodeId& source, const UaNodeId& target);

private:
    struct Browse;
    bool excluded(const UaNodeId& nodeId) const;
    // The steps of one browse: each page read and shown, then the next; a release at the limit.
    void readPage(QvelFlow& flow, std::shared_ptr<Browse> browse, std::shared_ptr<UaReferenceDescriptions> references,
                  std::function<void()> then);
    void nextPage(QvelFlow& flow, std::shared_ptr<Browse> browse);
    void finishBrowse(const std::shared_ptr<Browse>& browse);
    // The node of a browse while it is still the latest of that node.
    QvelDeviceAddressSpaceNode* browsed(const Browse& browse) const;
    void dropChildren(QvelDeviceAddressSpaceNode* node);

    void collectNodes(QvelDeviceAddressSpaceNode* node, const UaNodeId& nodeId,
                      QList<QPersistentModelIndex>& found) const;

    QvelDeviceAddressSpaceNode* m_rootNode;
    // Numbers the browses: a node's answer is taken only for its latest browse.
    quint64 m_pass = 0;
    QvelFlows m_flows;
    QvelApplicationInterface* m_appInterface;
    ProjectServerId m_serverId;
    QList<int> m_excludedNamespaces;
    quint32 m_nodeClassMask;
};
