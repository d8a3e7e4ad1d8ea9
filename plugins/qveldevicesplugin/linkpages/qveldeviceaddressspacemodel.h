#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>

#include <quenvale/qvelplugininterface.h>
#include <uabase/uastructurearrays.h>

#include "qveldeviceaddressspacenode.h"
#include "qveldevicesplugin.h"

class QvelApplicationInterface;

// The server's address space below Objects for the link page's two trees, without
// the excluded namespaces; the drag source and drop target that create links. GUI
// thread; its browses and reads run beside the window.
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

    // Without a session the node stays unbrowsed.
    void browseNode(QvelDeviceAddressSpaceNode* node);
    // False when the node went or was browsed again during its read.
    bool addBrowseResults(QvelDeviceAddressSpaceNode* node, const UaReferenceDescriptions& references);
    void rebrowse(const QModelIndex& index);
    void rebrowseNodeId(QvelDeviceAddressSpaceNode* node, const UaNodeId& nodeId);

    QvelDeviceAddressSpaceNode* rootNode() const { return m_rootNode; }
    QvelDeviceAddressSpaceNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(QvelDeviceAddressSpaceNode* node, int column = 0) const;

signals:
    void sigLinkCreated(const UaNodeId& source, const UaNodeId& target);

private:
    bool excluded(const UaNodeId& nodeId) const;
    void dropChildren(QvelDeviceAddressSpaceNode* node);

    void collectNodes(QvelDeviceAddressSpaceNode* node, const UaNodeId& nodeId,
                      QList<QPersistentModelIndex>& found) const;

    QvelDeviceAddressSpaceNode* m_rootNode;
    // A browse of a node whose answer comes after a later browse of it started is dropped.
    quint64 m_pass = 0;
    QHash<const QvelDeviceAddressSpaceNode*, quint64> m_browses;
    const QvelDevicesPlugin::CallLane m_lane = QvelDevicesPlugin::newCallLane();
    QvelApplicationInterface* m_appInterface;
    ProjectServerId m_serverId;
    QList<int> m_excludedNamespaces;
    quint32 m_nodeClassMask;
};
