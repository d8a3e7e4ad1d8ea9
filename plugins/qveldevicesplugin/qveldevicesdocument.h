#pragma once

#include <QMap>
#include <QModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <quenvale/qvelplugininterface.h>

class QAction;
class QComboBox;
class QMenu;
class QPersistentModelIndex;
class QStackedWidget;
class QTreeView;
class QvelApplicationInterface;
class QvelComServerWidget;
class QvelComServersWidget;
class QvelDevicesModel;
class QvelDevicesWidget;
class QvelDevicesWidgetBase;
class QvelLinksWidget;
class QvelUaServerWidget;
class QvelUaServersWidget;

// The "Devices View": a server chooser, the device-set tree of each connected DI
// server and the page of the selected item. GUI thread; status changes from other
// threads arrive through sigSessionStatusChangedAsync.
class QvelDevicesDocument : public QWidget, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    QvelDevicesDocument(QvelApplicationInterface* applicationInterface, QWidget* parent);
    ~QvelDevicesDocument() override;

    virtual void showServer(ProjectServerId serverId);
    virtual void currentNodeChanged(ProjectServerId, const UaNodeId&, OpcUa_NodeClass, const UaNodeId&) {}
    virtual void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                     const NamespaceMap& namespaceMap);
    virtual void serverRemoved(ProjectServerId serverId);
    virtual void serverModelChanged(ProjectServerId serverId, const UaNodeId& nodeId, quint32 verb);

    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}

    ProjectServerId currentServer() const { return m_currentServer; }
    QComboBox* serverComboBox() const { return m_comboBox; }
    QStackedWidget* treeStack() const { return m_treeStack; }
    QStackedWidget* pageStack() const { return m_pageStack; }
    // The server's tree, or none.
    QTreeView* treeView(ProjectServerId serverId) const;
    QvelDevicesModel* model(ProjectServerId serverId) const;
    QAction* rebrowseAction() const { return m_rebrowseAction; }
    // Calls of its pages or trees are under way.
    bool busy() const;

signals:
    void sigSessionStatusChangedAsync(unsigned int serverId, QvelConnectionStatus status,
                                      const NamespaceMap& namespaceMap);

public slots:
    void sltComboBoxChanged();
    void sltAddressContextMenu(const QPoint& point);
    void sltRebrowse();
    void sltCurrentChanged(const QModelIndex& index);
    void sltResizeTreeView();
    void sltSelectNodeId(unsigned int serverId, const UaNodeId& parentNodeId, const UaNodeId& childNodeId);
    void sltSessionStatusChangedAsync(unsigned int serverId, QvelConnectionStatus status,
                                      const NamespaceMap& namespaceMap);

private:
    QvelDevicesWidgetBase* shownPage() const;
    QList<QPointer<QvelDevicesWidgetBase>> allPages() const;
    // Switches off every page that shows a node of the server.
    void switchOffPages(ProjectServerId serverId);
    void showEmpty();
    void createTree(ProjectServerId serverId, OpcUa_UInt16 diIndex, OpcUa_UInt16 configurationIndex);
    // The items of parentNodeId in tree order, none below another.
    void collectCandidates(QvelDevicesModel* devices, const QModelIndex& parent, const UaNodeId& parentNodeId,
                           QList<QPersistentModelIndex>& found) const;
    void searchCandidates(ProjectServerId serverId, QList<QPersistentModelIndex> candidates,
                          const UaNodeId& childNodeId, quint64 search);
    // Selects the child of candidate with childNodeId; false when it has none.
    bool selectChild(ProjectServerId serverId, const QPersistentModelIndex& candidate, const UaNodeId& childNodeId);

    QvelApplicationInterface* m_app;
    ProjectServerId m_currentServer = ProjectServerId(-1);
    QComboBox* m_comboBox;
    QStackedWidget* m_treeStack;
    QStackedWidget* m_pageStack;
    QMap<ProjectServerId, QStringList> m_namespaceTables;
    QMap<ProjectServerId, QPointer<QTreeView>> m_treeViews;

    QvelDevicesWidget* m_devicesWidget;
    QvelLinksWidget* m_linksWidget;
    QvelUaServersWidget* m_uaServersWidget;
    QvelUaServerWidget* m_uaServerWidget;
    QvelComServersWidget* m_comDaServersWidget;
    QvelComServersWidget* m_comAeServersWidget;
    QvelComServersWidget* m_comHdaServersWidget;
    QvelComServersWidget* m_xmlDaServersWidget;
    QvelComServerWidget* m_comServerWidget;
    QAction* m_rebrowseAction;
    // Counts the selections and node searches: a newer one takes over from one under way.
    quint64 m_selection = 0;
    quint64 m_search = 0;
    QPointer<QMenu> m_menu;
};
