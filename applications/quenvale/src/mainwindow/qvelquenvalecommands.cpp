// The main window's server and document commands on the project tree.
#include <QPointer>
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
#include "qvelicon.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"
#include "qvelserverproperties.h"

namespace {
// Stays untranslated as the type key for the plug-in lookup and in the document node; only the
// visible name goes through tr().
const char* const DefaultDocumentType = "Data Access View";

// Compared with the int that QvelProjectNode::nodeType() returns, so these values must stay equal
// to what the node classes report.
enum NodeType
{
    // Both top folders share this value. Where the two must be told apart, as in the context menu,
    // the node pointer is compared instead.
    FolderNode = 0,
    ServerNode = 1,
    DocumentNode = 2
};

// An interrupted connection counts as connected here, so Connect does nothing during an
// interruption. updateServerActions splits the states differently: there, whatever is neither
// Disconnected nor Error counts as busy.
bool isConnected(QvelConnectionStatus state)
{
    return state == QvelConnectionStatus::Connected || state == QvelConnectionStatus::ConnectionInterrupted;
}
} // namespace

// The file actions must exist before this runs, because their triggered signals are connected at
// the end. createProjectMenus needs the actions made here and so has to come later.
void QvelQuenvale::createProjectActions()
{
    // The window becomes each action's parent and deletes it. The slot type takes no argument, so
    // the checked flag of triggered is dropped.
    const auto make = [this](const char* image, const QString& text, const QString& tip,
                             void (QvelQuenvale::*slot)()) {
        QAction* action = new QAction(qvelIcon(QLatin1String(image)), text, this);
        action->setToolTip(tip);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    d->actionServerAdd = make(":/images/serveradd.png", tr("&Add..."), tr("Add Server"), &QvelQuenvale::sltServerAdd);
    d->actionServerRemove = make(":/images/serverremove.png", tr("&Remove"), tr("Remove Server"), &QvelQuenvale::sltServerRemove);
    d->actionServerConnect = make(":/images/serverconnect.png", tr("&Connect"), tr("Connect Server"), &QvelQuenvale::sltServerConnect);
    d->actionServerDisconnect = make(":/images/serverdisconnect.png", tr("&Disconnect"), tr("Disconnect Server"), &QvelQuenvale::sltServerDisconnect);
    d->actionServerProperties =
        make(":/images/serverproperties.png", tr("&Properties..."), tr("Server Properties..."), &QvelQuenvale::sltServerProperties);
    d->actionServerChangeUser = make(":/images/user.png", tr("Change &User..."), tr("Change User..."), &QvelQuenvale::sltServerChangeUser);
    d->actionDocumentAdd = make(":/images/documentadd.png", tr("&Add..."), tr("Add Document"), &QvelQuenvale::sltDocumentAdd);
    d->actionDocumentRemove = make(":/images/documentremove.png", tr("&Remove"), tr("Remove Document"), &QvelQuenvale::sltDocumentRemove);
    d->actionDocumentClose = make(":/images/closetab.png", tr("&Close"), tr("Close Tab"), &QvelQuenvale::sltDocumentClose);
    // No node is current yet, so the commands that need one start disabled; updateServerActions
    // switches them as the current node changes. The two Add commands and Close do not depend on a
    // node and stay enabled.
    for (QAction* action : {d->actionServerRemove, d->actionServerConnect, d->actionServerDisconnect,
                            d->actionServerProperties, d->actionServerChangeUser, d->actionDocumentRemove})
        action->setEnabled(false);
    connect(d->actionFileNew, &QAction::triggered, this, &QvelQuenvale::sltFileNew);
    connect(d->actionFileOpen, &QAction::triggered, this, &QvelQuenvale::sltFileOpen);
    // sltFileSave has a second overload taking bool*; QOverload<> picks the one without arguments,
    // since the bare name would be ambiguous.
    connect(d->actionFileSave, &QAction::triggered, this, QOverload<>::of(&QvelQuenvale::sltFileSave));
    connect(d->actionFileSaveAs, &QAction::triggered, this, &QvelQuenvale::sltFileSaveAs);
}

// Needs the tool bars, the actions and a project view that already has its model. A view gets a
// new selection model with each setModel, so a model set later would leave the current-node
// connection below on the old one.
void QvelQuenvale::createProjectMenus()
{
    d->serverToolBar->addActions({d->actionServerAdd, d->actionServerRemove, d->actionServerConnect,
                                  d->actionServerDisconnect, d->actionServerProperties});
    d->documentToolBar->addActions({d->actionDocumentAdd, d->actionDocumentRemove, d->actionToggleDockWidgets});

    d->serversFolderMenu = new QMenu(this);
    d->serversFolderMenu->addAction(d->actionServerAdd);
    d->documentsFolderMenu = new QMenu(this);
    d->documentsFolderMenu->addAction(d->actionDocumentAdd);
    d->serverMenu = new QMenu(this);
    d->serverMenu->addActions({d->actionServerRemove, d->actionServerConnect, d->actionServerDisconnect,
                               d->actionServerProperties, d->actionServerChangeUser});
    d->documentMenu = new QMenu(this);
    d->documentMenu->addAction(d->actionDocumentRemove);

    // With this policy the view emits customContextMenuRequested rather than handling the menu
    // event itself.
    d->projectView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(d->projectView, &QWidget::customContextMenuRequested, this,
            &QvelQuenvale::sltProjectContextMenuRequested);
    connect(d->projectView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &QvelQuenvale::sltProjectCurrentNodeChanged);
    connect(d->projectView, &QTreeView::doubleClicked, this, &QvelQuenvale::sltDocumentNodeDblClicked);
    // Expanding and collapsing resize at once, without regard to projectResizeHold; only the row
    // signals below respect it.
    connect(d->projectView, &QTreeView::expanded, this, &QvelQuenvale::sltResizeProjectView);
    connect(d->projectView, &QTreeView::collapsed, this, &QvelQuenvale::sltResizeProjectView);
    // Each resize measures every row: a whole project's load or clear resizes once, at its end.
    const auto resizeUnlessHeld = [this] {
        if (d->projectResizeHold == 0)
            sltResizeProjectView();
    };
    connect(d->projectModel, &QAbstractItemModel::rowsInserted, this, resizeUnlessHeld);
    connect(d->projectModel, &QAbstractItemModel::rowsRemoved, this, resizeUnlessHeld);
    connect(d->projectModel, &QvelProjectModel::documentNodeChanged, this, &QvelQuenvale::sltDocumentNodeChanged);
    // After sltServerNodeChanged: plug-ins hear of a connect once its view exists.
    connect(d->projectModel, &QvelProjectModel::serverNodeChanged, this, &QvelQuenvale::sltSessionStatusChanged);
}

QvelProjectNode* QvelQuenvale::currentProjectNode() const
{
    // Without a view the index is invalid, so callers get null rather than a crash. The model
    // keeps the node in internalPointer; the cast from void* is right only if it was stored as a
    // QvelProjectNode*.
    const QModelIndex index = d->projectView ? d->projectView->currentIndex() : QModelIndex();
    return index.isValid() ? static_cast<QvelProjectNode*>(index.internalPointer()) : nullptr;
}

QvelProjectNodeServer* QvelQuenvale::currentServer() const
{
    QvelProjectNode* node = currentProjectNode();
    // Null for a folder, a document or no current node, so a command needs just one null check.
    return node && node->nodeType() == ServerNode ? qobject_cast<QvelProjectNodeServer*>(node) : nullptr;
}

QvelProjectNodeDocument* QvelQuenvale::currentDocument() const
{
    QvelProjectNode* node = currentProjectNode();
    return node && node->nodeType() == DocumentNode ? qobject_cast<QvelProjectNodeDocument*>(node) : nullptr;
}

// Does nothing for a server without a page, so it may be called for one that never connected or
// was already disconnected.
void QvelQuenvale::removeAddressSpaceView(QvelProjectNodeServer* server)
{
    QWidget* page = server->widget;
    if (!page)
        return;
    // removeWidget takes the page out of the stack but does not delete it, hence the delete below.
    // Page 0 is what the stack shows for a server without a view.
    d->addressSpaceStack->removeWidget(page);
    d->addressSpaceStack->setCurrentIndex(0);
    // Cleared before the delete, so nothing that runs during the page's destruction can reach it
    // through the node.
    server->widget = nullptr;
    delete page;
}

void QvelQuenvale::updateServerActions(QvelProjectNode* node)
{
    // Change signals arrive for any node, but the actions describe the current one. A change to
    // another node, or a null node, leaves them as they are.
    if (!node || d->projectView->currentIndex() != d->projectModel->nodeIndex(node))
        return;
    const int type = node->nodeType();
    if (type == FolderNode || type == DocumentNode) {
        d->actionServerAdd->setEnabled(true);
        for (QAction* action : {d->actionServerRemove, d->actionServerConnect, d->actionServerDisconnect,
                                d->actionServerProperties, d->actionServerChangeUser})
            action->setEnabled(false);
    } else if (type == ServerNode) {
        const QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node);
        const QvelConnectionStatus state = server ? server->state() : QvelConnectionStatus::Disconnected;
        // For example, ConnectionInterrupted gives idle false: Connect is off while Disconnect and
        // Change User are on. After Error, Connect is on again and the other two are off.
        const bool idle = state == QvelConnectionStatus::Disconnected || state == QvelConnectionStatus::Error;
        d->actionServerAdd->setEnabled(true);
        d->actionServerRemove->setEnabled(true);
        d->actionServerConnect->setEnabled(idle);
        d->actionServerDisconnect->setEnabled(!idle);
        d->actionServerChangeUser->setEnabled(!idle);
        d->actionServerProperties->setEnabled(true);
    } else {
        return;
    }
    d->actionDocumentAdd->setEnabled(true);
    // Reached for folders, servers and documents alike: a document can be added from any of them,
    // but removed only when it is the current node.
    d->actionDocumentRemove->setEnabled(type == DocumentNode);
}

// Moves the actions, the address-space page and the director to the new node. For a folder or a
// document only the actions change: the stack keeps the last server's page and the director is not
// told.
void QvelQuenvale::sltProjectCurrentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    QvelProjectNode* node = current.isValid() ? static_cast<QvelProjectNode*>(current.internalPointer()) : nullptr;
    updateServerActions(node);
    QvelProjectNodeServer* server =
        node && node->nodeType() == ServerNode ? qobject_cast<QvelProjectNodeServer*>(node) : nullptr;
    if (!server)
        return;
    // The page can be missing before the first connect or after a disconnect; page 0 then stands
    // in, so another server's nodes are not shown under this one.
    if (server->widget && d->addressSpaceStack->indexOf(server->widget) >= 0)
        d->addressSpaceStack->setCurrentWidget(server->widget);
    else
        d->addressSpaceStack->setCurrentIndex(0);
    d->director->currentServerChanged(server->serverId());
}

void QvelQuenvale::sltServerAdd()
{
    QvelServerProperties dialog(this, int(setting(QStringLiteral("General.DiscoveryTimeout")).toUInt()));
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    d->centralStack->setCurrentWidget(d->documentTabs);
    QvelProjectNodeServer* server = d->projectModel->addServer(dialog.discoverySetting());
    // Making the node current runs sltProjectCurrentNodeChanged, so the actions and the director
    // already refer to the new server when the connect starts.
    d->projectView->setCurrentIndex(d->projectModel->nodeIndex(server));
    if (dialog.connectAutomatically())
        server->connectServer(false);
    setProjectModified();
}

void QvelQuenvale::sltServerRemove()
{
    // While its signals are blocked the action emits no triggered, so a nested event loop cannot
    // start a second removal from it. The former state is kept and put back at the end.
    const bool blocked = d->actionServerRemove->blockSignals(true);
    if (QvelProjectNodeServer* server = currentServer()) {
        removeAddressSpaceView(server);
        // The director hears of the removal while the node is still in the model; only then does
        // the node leave the tree.
        const ProjectServerId id = server->serverId();
        d->director->serverRemoved(id);
        d->projectModel->removeServer(server);
        // Its session is disconnected beside the window; the node goes once nothing
        // uses that session any more.
        server->retire();
        setProjectModified();
    }
    d->actionServerRemove->blockSignals(blocked);
}

void QvelQuenvale::sltServerConnect()
{
    QvelProjectNodeServer* server = currentServer();
    // Checked here as well as through the action's enabled state. A server in Error passes and is
    // tried again.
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
    // The page goes before the session does, so no view of this server is left when the disconnect
    // begins.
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
    // The second argument selects the dialog's mode: 1 while connected or interrupted, otherwise
    // 0. sltServerChangeUser passes 2.
    QvelServerProperties dialog(old, isConnected(server->state()) ? 1 : 0, this);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    const QvelDiscoverySetting edited = dialog.discoverySetting();
    // Compared with the server's setting as it is now, not with the copy taken before the dialog
    // ran. An OK without edits leaves the project unmodified.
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
    // The result may come after the node is gone. The QPointer is null by then and the callback
    // returns, where a plain pointer would dangle.
    const QPointer<QvelProjectNodeServer> changing(server);
    server->changeUser(edited, [this, changing, old](bool changed) {
        if (!changing)
            return;
        // The project counts as modified only once the change succeeded, not when it is requested.
        // The captured old setting supplies the name for the failure message.
        if (changed) {
            setProjectModified();
            return;
        }
        QvelPrompt::warning(this, tr("Change User - %1").arg(old.displayName),
                            tr("Changing the user of the current session failed.\nSee log window for details."),
                            QMessageBox::Ok);
    });
}

void QvelQuenvale::addDocumentTab(QvelProjectNodeDocument* document)
{
    // The replacement works on a copy, so the node keeps its real name: "A&B" stays "A&B" there
    // and becomes "A&&B" as tab text, which is drawn as "A&B".
    d->documentTabs->addTab(document->widget,
                            QString(document->name()).replace(QLatin1Char('&'), QStringLiteral("&&")));
}

// Without a plug-in for the type, or when it creates no widget, the project simply starts without
// a document. Unlike sltDocumentAdd, this does not mark the project as modified.
void QvelQuenvale::addDefaultDocument()
{
    const QString type = QLatin1String(DefaultDocumentType);
    QvelDocumentInterface* documents = d->pluginRegistry.documentPluginForType(type);
    QWidget* widget = documents ? documents->createDocument(type) : nullptr;
    if (!widget)
        return;
    auto* document = new QvelProjectNodeDocument(tr(DefaultDocumentType), type);
    // Must be set before addDocumentTab, which takes the page from the node.
    document->widget = widget;
    addDocumentTab(document);
    d->projectModel->addDocument(document);
}

void QvelQuenvale::sltDocumentAdd()
{
    QvelDocumentDialog dialog(&d->pluginRegistry, this);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    const QString type = dialog.documentType();
    QString name = type;
    // The bare type is tried first, then numbered names until one is free. With "Data Access View"
    // and "Data Access View-1" taken, the result is "Data Access View-2"; a number freed by a
    // removal is used again.
    for (int counter = 1; d->projectModel->documentNode(name); ++counter)
        name = QStringLiteral("%1-%2").arg(type).arg(counter);
    QWidget* widget = dialog.createDocument();
    // No node has been made yet, so a failed creation leaves tree and tabs untouched.
    if (!widget)
        return;
    auto* document = new QvelProjectNodeDocument(name, type);
    document->widget = widget;
    addDocumentTab(document);
    d->projectModel->addDocument(document);
    d->documentTabs->setCurrentWidget(widget);
    setProjectModified();
}

void QvelQuenvale::sltDocumentRemove()
{
    QvelProjectNodeDocument* document = currentDocument();
    if (!document)
        return;
    // removeDocument only takes the node out of the tree; the node is still needed to find its tab
    // and is deleted last.
    d->projectModel->removeDocument(document);
    const int tab = d->documentTabs->indexOf(document->widget);
    // The index is -1 when the tab was closed earlier while the document stayed in the project.
    if (tab >= 0)
        d->documentTabs->removeTab(tab);
    delete document;
    setProjectModified();
}

// Closes the tab only. removeTab does not delete the page, and the node stays in the tree, so a
// double click there brings the document back. The project is not marked as modified.
void QvelQuenvale::sltDocumentClose()
{
    const int tab = d->documentTabs->currentIndex();
    if (tab >= 0)
        d->documentTabs->removeTab(tab);
}

void QvelQuenvale::sltDocumentNodeDblClicked(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    auto* node = static_cast<QvelProjectNode*>(index.internalPointer());
    auto* document = node && node->nodeType() == DocumentNode ? qobject_cast<QvelProjectNodeDocument*>(node) : nullptr;
    if (!document || !document->widget)
        return;
    // A closed tab is added again at the end with the same widget, so the document's content is
    // kept; an open one is just brought to the front.
    if (d->documentTabs->indexOf(document->widget) < 0)
        addDocumentTab(document);
    d->documentTabs->setCurrentWidget(document->widget);
}

void QvelQuenvale::sltDocumentNodeChanged(QvelProjectNode* node, QWidget* widget, const QString& name)
{
    const int tab = widget ? d->documentTabs->indexOf(widget) : -1;
    // Doubled, an ampersand shows instead of marking a shortcut.
    if (tab >= 0)
        d->documentTabs->setTabText(tab, QString(name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Runs even when the document has no open tab, because the actions depend on the tree and not
    // on the tabs.
    updateServerActions(node);
}

void QvelQuenvale::sltSessionStatusChanged(QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint serverId,
                                           const NamespaceMap& namespaceMap)
{
    d->director->serverStatusChanged(serverId, state, namespaceMap);
}

void QvelQuenvale::sltProjectContextMenuRequested(const QPoint& pos)
{
    // The position is in viewport coordinates, as indexAt expects. The menu below is therefore
    // placed through the viewport too; mapping through the view would shift it by the header's
    // height.
    const QModelIndex index = d->projectView->indexAt(pos);
    if (!index.isValid())
        return;
    auto* node = static_cast<QvelProjectNode*>(index.internalPointer());
    QMenu* menu = nullptr;
    // The folders are matched by pointer before the type checks, as their shared type cannot tell
    // servers from documents.
    if (node == d->projectModel->serversNode())
        menu = d->serversFolderMenu;
    else if (node == d->projectModel->documentsNode())
        menu = d->documentsFolderMenu;
    else if (node->nodeType() == ServerNode)
        menu = d->serverMenu;
    else if (node->nodeType() == DocumentNode)
        menu = d->documentMenu;
    // The menu's commands work on the view's current node, not on the node found here, which only
    // decides which menu opens.
    if (menu)
        menu->exec(d->projectView->viewport()->mapToGlobal(pos));
}

void QvelQuenvale::sltResizeProjectView()
{
    d->projectView->resizeColumnToContents(0);
}
