#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uastructurearrays.h>

#include "qveldevicesplugin.h"
#include "qvellinkitem.h"

class QvelApplicationInterface;
class QvelLinksWidget;


// The links of one link folder: a row per link with seven property rows below it,
// then the drop row. Changes stay pending, marked in the items' flags, until
// applyChanges sends them or reload discards them. GUI thread; its calls are steps of
// flows, and the rows change when the answers came.
class QvelLinksModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // With load false the model stays empty until a reload.
    QvelLinksModel(ProjectServerId serverId, const UaNodeId& linkFolderId, const UaNodeId& addLinkMethodId,
                   const QStringList& namespaceTable, QvelLinksWidget* ownerPage, bool load = true);
    ~QvelLinksModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    Qt::DropActions supportedDropActions() const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    QString nextLinkName() const;
    // Rebuilds the lists from the server in a flow of the model; without a session the
    // list empties. The rows change in one reset once the answers came.
    void reload();
    // The same as steps of flow, then done; a later reload wins, and a model that went
    // or a session that changed ends it.
    void reload(QvelFlow& flow, std::function<void()> done);
    // Sends the pending changes in one Call as a step of flow; done hears false when a
    // call or argument failed or there is no session. Not when the model went first.
    void applyChanges(QvelFlow& flow, std::function<void(bool)> done);
    // After a failed apply: with the edit mode rolled back the pending state stays
    // for a retry; otherwise part of it reached the server, whose links are loaded
    // (as steps of flow), then done.
    void applyFailed(QvelFlow& flow, bool rolledBack, std::function<void()> done);
    // The same two in a flow of the model's own.
    void applyChanges(std::function<void(bool)> done);
    void applyFailed(bool rolledBack);
    // Reads or writes are under way.
    bool busy() const { return m_flows.busy(); }

    const QList<QvelLinkItem*>& links() const { return m_links; }
    const QList<QvelLinkItem*>& removedLinks() const { return m_removedLinks; }

signals:
    void sigModelChanged();

public slots:
    void sltCreateLink(const UaNodeId& source, const UaNodeId& target);
    void sltDeleteLink(const QModelIndex& index);
    void sltDeleteLinks(const QModelIndexList& indexes);
    void sltClicked(const QModelIndex& index);

private:
    struct Load;
    struct LinkCalls;
    // Step thread: the calls for the link of one reference.
    static void readLink(const Load& load, const OpcUa_ReferenceDescription& reference, LinkCalls& calls);
    // GUI thread: the link the calls read, their failures logged.
    QvelLinkItem* takeLink(const LinkCalls& calls) const;
    QvelLinkItem* linkOf(const QModelIndex& index) const;
    QvelLinkItem* newLink(const UaNodeId& source, const UaNodeId& target) const;
    void removeRow(int row);
    QString namespaceText(const UaNodeId& nodeId) const;

    QvelApplicationInterface* m_appInterface;
    ProjectServerId m_serverId;
    QvelLinksWidget* m_ownerPage;
    UaNodeId m_linkFolderId;
    UaNodeId m_addLinkMethodId;
    QStringList m_namespaceTable;
    QList<QvelLinkItem*> m_links;
    QList<QvelLinkItem*> m_removedLinks;
    // A reload whose answers come after a later one began is dropped; its step stops at
    // its next call.
    quint64 m_loads = 0;
    std::shared_ptr<std::atomic<bool>> m_stop;
    QvelFlows m_flows{QvelFlows::Order::OneAtATime};
};
