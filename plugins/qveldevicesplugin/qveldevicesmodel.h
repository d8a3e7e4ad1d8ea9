#pragma once

#include <QAbstractItemModel>
#include <QPersistentModelIndex>

#include <functional>

#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uastructurearrays.h>

#include "qveldevicesnode.h"
#include "qveldevicesplugin.h"

// The device set of one server: DeviceSet and, browsed when the view asks, the
// topology elements, functional groups and configurable objects below it. Lives on
// the GUI thread; its browses are flows, whose children come when the answers do.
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

    // Browses the item's children again and replaces them once the answers came; a
    // failure keeps them. done, when given, runs after the browse has ended, also after
    // a failure, but not when the model went first.
    void browseChildren(const QModelIndex& index, std::function<void()> done = {});
    // A browse of the item's children is under way.
    bool browsing(const QModelIndex& index) const;
    // A browse of any item is under way.
    bool busy() const { return m_flows.busy(); }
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
    // The rows of a browse whose answers came: its items replace the children of place.
    void insertChildren(const QPersistentModelIndex& place, const QList<UaReferenceDescriptions>& results);

    ProjectServerId m_serverId;
    OpcUa_UInt16 m_diIndex;
    OpcUa_UInt16 m_configurationIndex;
    QvelDevicesNode* m_root;
    // Numbers the browses: an item's answer is taken only for its latest browse.
    quint64 m_pass = 0;
    QvelFlows m_flows;
};
