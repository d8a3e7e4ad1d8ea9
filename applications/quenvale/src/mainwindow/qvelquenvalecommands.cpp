// The main window's server and document commands on the project tree.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

#include "qveldirector.h"
#include "qveldocumentdialog.h"
#include "qvelprojectmodel.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelserverproperties.h"

namespace {
const char* const DefaultDocumentType = "Data Access View";

enum NodeType
{
    FolderNode = 0,
    ServerNode = 1,
    DocumentNode = 2
};

bool isConnected(QvelConnectionStatus state)
{
    return state == QvelConnectionStatus::Connected || state == QvelConnectionStatus::ConnectionInterrupted;
}
} // namespace

void QvelQuenvale::createProjectActions()
{
    const auto make = [this](const QString& text, const QString& tip, void (QvelQuenvale::*slot)()) {
        QAction* action = new QAction(text, this);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    actionServerAdd = make(tr("&Add..."), tr("Add Server"), &QvelQuenvale::sltServerAdd);
    actionServerRemove = make(tr("&Remove"), tr("Remove Server"), &QvelQuenvale::sltServerRemove);
    actionServerConnect = make(tr("&Connect"), tr("Connect Server"), &QvelQuenvale::sltServerConnect);
    actionServerDisconnect = make(tr("&Disconnect"), tr("Disconnect Server"), &QvelQuenvale::sltServerDisconnect);
    actionServerProperties =
        make(tr("&Properties..."), tr("Server Properties..."), &QvelQuenvale::sltServerProperties);
    actionServerChangeUser = make(tr("Change &User..."), tr("Change User..."), &QvelQuenvale::sltServerChangeUser);
    actionDocumentAdd = make(tr("&Add..."), tr("Add Document"), &QvelQuenvale::sltDocumentAdd);
    actionDocumentRemove = make(tr("&Remove"), tr("Remove Document"), &QvelQuenvale::sltDocumentRemove);
    actionDocumentClose = make(tr("&Close"), tr("Close Tab"), &QvelQuenvale::sltDocumentClose);
    for (QAction* action : {actionServerRemove, actionServerConnect, actionServerDisconnect, actionServerProperties,
                            actionServerChangeUser, actionDocumentRemove})
        action->setEnabled(false);
    connect(actionFileNew, &QAction::triggered, this, &QvelQuenvale::sltFileNew);
    connect(actionFileOpen, &QAction::triggered, this, &QvelQuenvale::sltFileOpen);
    connect(actionFileSave, &QAction::triggered, this, QOverload<>::of(&QvelQuenvale::sltFileSave));
    connect(actionFileSaveAs, &QAction::triggered, this, &QvelQuenvale::sltFileSaveAs);
}

void QvelQuenvale::createProjectMenus()
{
    serverToolBar->addActions({actionServerAdd, actionServerRemove, actionServerConnect, actionServerDisconnect,
                               actionServerProperties});
    documentToolBar->addActions({actionDocumentAdd, actionDocumentRemove, actionToggleDockWidgets});

    serversFolderMenu = new QMenu(this);
    serversFolderMenu->addAction(actionServerAdd);
    documentsFolderMenu = new QMenu(this);
    documentsFolderMenu->addAction(actionDocumentAdd);
    serverMenu = new QMenu(this);
    serverMenu->addActions({actionServerRemove, actionServerConnect, actionServerDisconnect, actionServerProperties,
                            actionServerChangeUser});
    documentMenu = new QMenu(this);
    documentMenu->addAction(actionDocumentRemove);

    projectView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(projectView, &QWidget::customContextMenuRequested, this,
            &QvelQuenvale::sltProjectContextMenuRequested);
    connect(projectView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &QvelQuenvale::sltProjectCurrentNodeChanged);
    connect(projectView, &QTreeView::doubleClicked, this, &QvelQuenvale::sltDocumentNodeDblClicked);
    connect(projectView, &QTreeView::expanded, this, &QvelQuenvale::sltResizeProjectView);
    connect(projectView, &QTreeView::collapsed, this, &QvelQuenvale::sltResizeProjectView);
    connect(projectModel, &QAbstractItemModel::rowsInserted, this, &QvelQuenvale::sltResizeProjectView);
    connect(projectModel, &QAbstractItemModel::rowsRemoved, this, &QvelQuenvale::sltResizeProjectView);
    connect(projectModel, &QvelProjectModel::documentNodeChanged, this, &QvelQuenvale::sltDocumentNodeChanged);
    // After sltServerNodeChanged: plug-ins hear of a connect once its view exists.
    connect(projectModel, &QvelProjectModel::serverNodeChanged, this, &QvelQuenvale::sltSessionStatusChanged);
}

QvelProjectNode* QvelQuenvale::currentProjectNode() const
{
    const QModelIndex index = projectView ? projectView->currentIndex() : QModelIndex();
    return index.isValid() ? static_cast<QvelProjectNode*>(index.internalPointer()) : nullptr;
}

QvelProjectNodeServer* QvelQuenvale::currentServer() const
{
    QvelProjectNode* node = currentProjectNode();
    return node && node->nodeType() == ServerNode ? qobject_cast<QvelProjectNodeServer*>(node) : nullptr;
}

QvelProjectNodeDocument* QvelQuenvale::currentDocument() const
{
    QvelProjectNode* node = currentProjectNode();
    return node && node->nodeType() == DocumentNode ? qobject_cast<QvelProjectNodeDocument*>(node) : nullptr;
}

void QvelQuenvale::removeAddressSpaceView(QvelProjectNodeServer* server)
{
    QWidget* page = server->widget;
    if (!page)
        return;
    addressSpaceStack->removeWidget(page);
    addressSpaceStack->setCurrentIndex(0);
    server->widget = nullptr;
    delete page;
}

void QvelQuenvale::updateServerActions(QvelProjectNode* node)
{
    if (!node || projectView->currentIndex() != projectModel->nodeIndex(node))
        return;
    const int type = node->nodeType();
    if (type == FolderNode || type == DocumentNode) {
        actionServerAdd->setEnabled(true);
        for (QAction* action : {actionServerRemove, actionServerConnect, actionServerDisconnect,
                                actionServerProperties, actionServerChangeUser})
            action->setEnabled(false);
    } else if (type == ServerNode) {
        const QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node);
        const QvelConnectionStatus state = server ? server->state() : QvelConnectionStatus::Disconnected;
        const bool idle = state == QvelConnectionStatus::Disconnected || state == QvelConnectionStatus::Error;
        actionServerAdd->setEnabled(true);
        actionServerRemove->setEnabled(true);
        actionServerConnect->setEnabled(idle);
        actionServerDisconnect->setEnabled(!idle);
        actionServerChangeUser->setEnabled(!idle);
        actionServerProperties->setEnabled(true);
    } else {
        return;
    }
    actionDocumentAdd->setEnabled(true);
    actionDocumentRemove->setEnabled(type == DocumentNode);
}

void QvelQuenvale::sltProjectCurrentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    QvelProjectNode* node = current.isValid() ? static_cast<QvelProjectNode*>(current.internalPointer()) : nullptr;
    updateServerActions(node);
    QvelProjectNodeServer* server =
        node && node->nodeType() == ServerNode ? qobject_cast<QvelProjectNodeServer*>(node) : nullptr;
    if (!server)
        return;
    if (server->widget && addressSpaceStack->indexOf(server->widget) >= 0)
        addressSpaceStack->setCurrentWidget(server->widget);
    else
        addressSpaceStack->setCurrentIndex(0);
    director->currentServerChanged(server->serverId());
}

void QvelQuenvale::sltServerAdd()
{
    QvelServerProperties dialog(this);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    centralStack->setCurrentWidget(documentTabs);
    QCoreApplication::processEvents();
    QvelProjectNodeServer* server = projectModel->addServer(dialog.discoverySetting());
    projectView->setCurrentIndex(projectModel->nodeIndex(server));
    QCoreApplication::processEvents();
    if (dialog.connectAutomatically())
        server->connectServer(false);
    setProjectModified();
}

void QvelQuenvale::sltServerRemove()
{
    const bool blocked = actionServerRemove->blockSignals(true);
    if (QvelProjectNodeServer* server = currentServer()) {
        server->disconnectServer();
        QCoreApplication::processEvents();
        removeAddressSpaceView(server);
        const ProjectServerId id = server->serverId();
        director->serverRemoved(id);
        projectModel->removeServer(server);
        delete server;
        setProjectModified();
    }
    actionServerRemove->blockSignals(blocked);
}

void QvelQuenvale::sltServerConnect()
{
    QvelProjectNodeServer* server = currentServer();
    if (!server || isConnected(server->state()))
        return;
    server->connectServer(false);
    setProjectModified();
}

void QvelQuenvale::sltServerDisconnect()
{
    QvelProjectNodeServer* server = currentServer();
    if (!server)
        return;
    removeAddressSpaceView(server);
    server->disconnectServer();
    setProjectModified();
}

void QvelQuenvale::sltServerProperties()
{
    QvelProjectNodeServer* server = currentServer();
    if (!server)
        return;
    const QvelDiscoverySetting old = server->setting();
    QvelServerProperties dialog(old, isConnected(server->state()) ? 1 : 0, this);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    const QvelDiscoverySetting edited = dialog.discoverySetting();
    if (edited == server->setting())
        return;
    server->setDiscoverySetting(edited);
    setProjectModified();
}

void QvelQuenvale::sltServerChangeUser()
{
    QvelProjectNodeServer* server = currentServer();
    if (!server)
        return;
    const QvelDiscoverySetting old = server->setting();
    QvelServerProperties dialog(old, 2, this);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    const QvelDiscoverySetting edited = dialog.discoverySetting();
    if (edited == old)
        return;
    server->setDiscoverySetting(edited);
    if (server->changeUser()) {
        setProjectModified();
        return;
    }
    QvelPrompt::warning(this, tr("Change User - %1").arg(old.displayName),
                        tr("Changing the user of the current session failed.\nSee log window for details."),
                        QMessageBox::Ok);
    server->setDiscoverySetting(old);
}

void QvelQuenvale::addDocumentTab(QvelProjectNodeDocument* document)
{
    documentTabs->addTab(document->widget, QString(document->name()).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

void QvelQuenvale::addDefaultDocument()
{
    const QString type = QLatin1String(DefaultDocumentType);
    QvelDocumentInterface* documents = pluginRegistry.documentPluginForType(type);
    QWidget* widget = documents ? documents->createDocument(type) : nullptr;
    if (!widget)
        return;
    auto* document = new QvelProjectNodeDocument(tr(DefaultDocumentType), type);
    document->widget = widget;
    addDocumentTab(document);
    projectModel->addDocument(document);
}

void QvelQuenvale::sltDocumentAdd()
{
    QvelDocumentDialog dialog(&pluginRegistry, this);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    const QString type = dialog.documentType();
    QString name = type;
    for (int counter = 1; projectModel->documentNode(name); ++counter)
        name = QStringLiteral("%1-%2").arg(type).arg(counter);
    QWidget* widget = dialog.createDocument();
    if (!widget)
        return;
    auto* document = new QvelProjectNodeDocument(name, type);
    document->widget = widget;
    addDocumentTab(document);
    projectModel->addDocument(document);
    documentTabs->setCurrentWidget(widget);
    setProjectModified();
}

void QvelQuenvale::sltDocumentRemove()
{
    QvelProjectNodeDocument* document = currentDocument();
    if (!document)
        return;
    projectModel->removeDocument(document);
    const int tab = documentTabs->indexOf(document->widget);
    if (tab >= 0)
        documentTabs->removeTab(tab);
    delete document;
    setProjectModified();
}

void QvelQuenvale::sltDocumentClose()
{
    const int tab = documentTabs->currentIndex();
    if (tab >= 0)
        documentTabs->removeTab(tab);
}

void QvelQuenvale::sltDocumentNodeDblClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auto* node = static_cast<QvelProjectNode*>(index.internalPointer());
    auto* document = node && node->nodeType() == DocumentNode ? qobject_cast<QvelProjectNodeDocument*>(node) : nullptr;
    if (!document || !document->widget)
        return;
    if (documentTabs->indexOf(document->widget) < 0)
        addDocumentTab(document);
    documentTabs->setCurrentWidget(document->widget);
}

void QvelQuenvale::sltDocumentNodeChanged(QvelProjectNode* node, QWidget* widget, const QString& name)
{
    const int tab = widget ? documentTabs->indexOf(widget) : -1;
    // Doubled, an ampersand shows instead of marking a shortcut.
    if (tab >= 0)
        documentTabs->setTabText(tab, QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    updateServerActions(node);
}

void QvelQuenvale::sltSessionStatusChanged(QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint serverId,
                                           const NamespaceMap& namespaceMap)
{
    director->serverStatusChanged(serverId, state, namespaceMap);
}

void QvelQuenvale::sltProjectContextMenuRequested(const QPoint& pos)
{
    const QModelIndex index = projectView->indexAt(pos);
    if (!index.isValid())
        return;
    auto* node = static_cast<QvelProjectNode*>(index.internalPointer());
    QMenu* menu = nullptr;
    if (node == projectModel->serversNode())
        menu = serversFolderMenu;
    else if (node == projectModel->documentsNode())
        menu = documentsFolderMenu;
    else if (node->nodeType() == ServerNode)
        menu = serverMenu;
    else if (node->nodeType() == DocumentNode)
        menu = documentMenu;
    if (menu)
        menu->exec(projectView->viewport()->mapToGlobal(pos));
}

void QvelQuenvale::sltResizeProjectView()
{
    projectView->resizeColumnToContents(0);
}
