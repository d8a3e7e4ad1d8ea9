#pragma once

#include <QAbstractItemModel>
#include <QHash>

#include <quenvale/qvelplugininterface.h>

#include "qveldevicesnode.h"
#include "qveldevicesplugin.h"

// The device set of one server: DeviceSet and, browsed when the view asks, the
// topology elements, functional groups and configurable objects below it. Lives on
// the GUI thread; its browse calls run beside the window.
class QvelDevicesModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QvelDevicesModel(ProjectServerId serverId, OpcUa_UInt16 diIndex, OpcUa_UInt16 configurationIndex,
                     QObject* parent = nullptr);
    ~QvelDevicesModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Browses the item's children again and replaces them; a failure keeps them.
    void browseChildren(const QModelIndex& index);
    // Moves the items under the root to their new namespace; items whose namespace
    // left the server go.
    void remapNamespaces(const NamespaceMap& namespaceMap);
    // The DI and configuration indexes of the server's new namespace table.
    void setNamespaceIndexes(OpcUa_UInt16 diIndex, OpcUa_UInt16 configurationIndex);
    UaNodeId nodeId(const QModelIndex& index) const;
    QvelDevicesNode* node(const QModelIndex& index) const;

    ProjectServerId serverId() const { return m_serverId; }
    OpcUa_UInt16 diIndex() const { return m_diIndex; }
    OpcUa_UInt16 configurationIndex() const { return m_configurationIndex; }

private:
    QvelDevicesNode* item(const QModelIndex& index) const;

    ProjectServerId m_serverId;
    OpcUa_UInt16 m_diIndex;
    OpcUa_UInt16 m_configurationIndex;
    QvelDevicesNode* m_root;
    // A browse of an item whose answer comes after a later browse of it started is dropped.
    quint64 m_pass = 0;
    QHash<const QvelDevicesNode*, quint64> m_browses;
    const QvelDevicesPlugin::CallLane m_lane = QvelDevicesPlugin::newCallLane();
};
