#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QStringList>

#include <quenvale/qvelplugininterface.h>
#include <uabase/uastructurearrays.h>

#include "qveldevicesplugin.h"
#include "qvellinkitem.h"

class QvelApplicationInterface;
class QvelLinksWidget;


// The links of one link folder: a row per link with seven property rows below it,
// then the drop row. Changes stay pending, marked in the items' flags, until
// applyChanges sends them or reload discards them. GUI thread; the calls run beside the window.
class QvelLinksModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    QvelLinksModel(ProjectServerId serverId, const UaNodeId& linkFolderId, const UaNodeId& addLinkMethodId,
                   const QStringList& namespaceTable, QvelLinksWidget* ownerPage);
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
    // Rebuilds the lists from the server; without a session the list stays empty. The
    // calls run beside the window, the rows change once they are done.
    void reload();
    // Reads the link of a reference into links; false when the model or its session
    // went during a call.
    bool addLinkFromReference(const OpcUa_ReferenceDescription& reference, QList<QvelLinkItem*>& links);
    // Sends the pending changes in one Call; false when a call or argument failed,
    // there is no session or the model went during the call.
    bool applyChanges();
    // After a failed apply: with the edit mode rolled back the pending state stays
    // for a retry; otherwise part of it reached the server, whose links are loaded.
    void applyFailed(bool rolledBack);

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
    // A reload whose answers come after a later one began is dropped.
    quint64 m_loads = 0;
    const QvelDevicesPlugin::CallLane m_lane = QvelDevicesPlugin::newCallLane();
};
