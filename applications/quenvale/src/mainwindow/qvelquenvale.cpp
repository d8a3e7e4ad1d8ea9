/*
 * Builds the main window, wires its parts together and takes them down again in a fixed order. The
 * constructor fills a service context in steps and then creates actions, docks, plug-ins, director
 * and menus, each relying on what came before; the destructor ends sessions and plug-ins first and
 * deletes the pages before the servers they show. A connected server gets one page in the
 * address-space stack, and the slots towards the end keep these trees and the director in step
 * with the servers. A long run of calls in between is simply passed on to the services object in
 * d.
 */
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QDockWidget>
#include <QHeaderView>
#include <QHelpEngine>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>
#include <clientsdk/uaclock.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>

#include "qveladdressspacemodel.h"
#include "qvelcolumns.h"
#include "qvelcertificatemanagerdialog.h"
#include "qvelconfiguration.h"
#include "qveldirector.h"
#include "qvelicon.h"
#include "qvellogmodel.h"
#include "qvelnodemimedata.h"
#include "qvelprojectmodel.h"
#include "qvelprompt.h"
#include "qvelsettingsmodel.h"
#include "qvelstatustext.h"
#include "qvelwindowlayout.h"

// Makes the type known to QVariant and to Qt's meta-type system. The macro has to stand outside
// any namespace and before the qRegisterMetaType calls in the constructor.
Q_DECLARE_METATYPE(UaNodeId)
Q_DECLARE_METATYPE(NamespaceMap)

namespace {
// Set early in the constructor and cleared in the destructor before the director and the project
// go. The static log() tests it and drops the message while it is null.
QvelQuenvale* mainWindowInstance = nullptr;

// The context menu of an address-space page: a popup of its own that no widget
// deletes, so that an action which takes the page away (a Disconnect, say) leaves it
// sound; it goes once it has closed, or with the page.
void popUpContextMenu(QTreeView* view, const QPoint& pos)
{
    // Without actions there would only be an empty popup.
    if (view->actions().isEmpty())
        return;
    // The menu has no parent and only borrows the view's actions: deleting it leaves them alone.
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(view->actions());
    // Closing is also what deletes the menu, through WA_DeleteOnClose, so a view that dies under
    // an open menu takes it along.
    QObject::connect(view, &QObject::destroyed, menu, &QMenu::close);
    // popup returns at once instead of waiting for a choice, so no stack frame here depends on the
    // view while an action runs. The position comes in viewport coordinates, as a scroll area
    // reports it.
    menu->popup(view->viewport()->mapToGlobal(pos));
}

// An expanded node's children in sight, the node itself first.
void keepChildrenInSight(QTreeView* view, const QModelIndex& index)
{
    // A node without children asks for row -1, which gives an invalid index, and the first scroll
    // is left out.
    const QModelIndex last = view->model()->index(view->model()->rowCount(index) - 1, 0, index);
    if (last.isValid())
        view->scrollTo(last, QAbstractItemView::EnsureVisible);
    // The node is scrolled to last so that it wins: when its children are taller than the view,
    // the node stays visible and the lowest children do not.
    view->scrollTo(index, QAbstractItemView::EnsureVisible);
}
} // namespace

QvelQuenvalePrivate::QvelQuenvalePrivate() = default;

QvelQuenvalePrivate::~QvelQuenvalePrivate() = default;

QvelQuenvale::QvelQuenvale(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), d(new QvelQuenvalePrivate)
{
    migrateDiscoverySettings();
    // Registered by name so that queued signals can carry these types; a queued connection looks
    // up its arguments by the type name in the signal.
    qRegisterMetaType<UaNodeId>("UaNodeId");
    qRegisterMetaType<OpcUa_Byte>("OpcUa_Byte");
    qRegisterMetaType<NamespaceMap>("NamespaceMap");
    setObjectName(tr("QvelQuenvale"));
    resize(1024, 768);
    d->applicationTitle = tr("Tarrowind Quenvale - The OPC Unified Architecture Client");
    // From here on the static log() passes messages to this window instead of dropping them.
    mainWindowInstance = this;

    d->settingsModel = new QvelSettingsModel(this);
    // The same local context is filled in three steps and handed over again after each, so a later
    // call repeats the earlier fields. A part that needs a service has to be made after the step
    // that supplies it.
    QvelApplicationServices::Context context;
    context.window = this;
    context.settings = d->settingsModel;
    d->services.setContext(context);
    d->networkAccessManager = new QNetworkAccessManager(this);
    d->platformSetup.reset(new QvelPlatformSetup);
    loadConfiguration();
    d->projectModel = new QvelProjectModel(&d->services, this);
    QvelApplicationServices* services = &d->services;
    // The log model calls this function on its timer tick, for entries that carry a server id. It
    // captures the services object, which lives in d, and not the project model, so the destructor
    // can take the project away and leave the log working.
    d->logModel = new QvelLogModel(
        d->settingsModel,
        [services](int serverId) { return services->logServerName(ProjectServerId(serverId)); }, this);
    // Entries logged while the window builds itself reach the log.
    context.project = d->projectModel;
    context.log = d->logModel;
    d->services.setContext(context);

    // Actions come before the user interface, because the tool bars there take the pointers as
    // they are at that moment.
    createActions();
    createProjectActions();
    createWindowActions();
    createUserInterface();
    createHelpWindow();
    context.documentTabs = d->documentTabs;
    context.addressSpaceDock = d->addressSpaceDockWidget;
    context.addressSpaceStack = d->addressSpaceStack;
    context.save = d->actionFileSave;
    context.saveAs = d->actionFileSaveAs;
    d->services.setContext(context);
    d->services.addContextAction(d->actionRebrowse);
    connect(d->logModel, &QAbstractItemModel::rowsAboutToBeInserted, this, &QvelQuenvale::sltLogRowsAboutToBeInserted);
    connect(d->logModel, &QAbstractItemModel::rowsInserted, this, &QvelQuenvale::sltLogRowsInserted);
    connect(d->projectModel, &QvelProjectModel::serverNodeChanged, this, &QvelQuenvale::sltServerNodeChanged);
    connect(d->projectModel, &QvelProjectModel::serverModelChanged, this, &QvelQuenvale::sltServerModelChanged);
    connect(d->projectModel, &QvelProjectModel::serverAddressSpaceChanged, this,
            &QvelQuenvale::sltServerAddressSpaceChanged);
    UaTrace::setProductVersion(UaString("V1.0.0 1"));

    log(QvelLogLevel::Info, tr("Loading plugins..."), -1, tr("Quenvale"));
    // Plug-ins load once the context is complete, with tabs, dock, log and project in place. The
    // director is built on the registry afterwards and is handed to the services at once.
    d->pluginRegistry.loadPlugins(&d->services);
    d->director = new QvelDirector(&d->pluginRegistry);
    d->services.setDirector(d->director);
    addDefaultDocument();

    // The menus follow the plug-ins because createPopupMenu lists the docks and tool bars that
    // exist when it is called.
    createMenus();
    createProjectMenus();
    applyTraceSettings();
    // restoreState can only place docks and tool bars that already exist, so this comes after the
    // steps that may add some.
    restoreWindowState();
    checkForUpdatesAtStartup();
    // The hook goes in as one of the last steps and comes out as the first one in the destructor,
    // so trace lines meet a complete window.
    UaTrace::setErrorTraceHook(&d->traceHook);
    log(QvelLogLevel::Info, tr("Quenvale is ready to use."), -1, tr("Quenvale"));
}

QvelQuenvale::~QvelQuenvale()
{
    // No trace line may reach a window that is going away.
    UaTrace::setErrorTraceHook(nullptr);
    // No update reply may be handled while the window goes away.
    delete d->networkAccessManager;
    // Cleared so that nothing that runs during the rest of the shutdown finds a dangling pointer.
    // The same is done for the help engine, the help window and the director below.
    d->networkAccessManager = nullptr;
    saveConfiguration();
    closeTrace();
    // The saved state then has the docks the toggle hid.
    if (d->actionToggleDockWidgets->isChecked())
        d->actionToggleDockWidgets->setChecked(false);
    // Every session's disconnect starts now, side by side, before the plug-ins go: it
    // ends the calls a server holds (a plug-in's end waits for its running read), and
    // the nodes' ends below wait for it.
    for (QvelProjectNode* node : d->projectModel->serversNode()->children()) {
        // The cast gives null for a child that is not a server node, and such a child is skipped.
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            server->disconnectServer();
    }
    d->pluginRegistry.unloadAll();
    // Needs the docks and the log view alive, so it runs before any of the widgets are deleted.
    saveWindowState();
    // The engine goes first: until it has read the manual it reaches into the
    // contents and index widgets of the help window, and servers below serve events.
    delete d->helpEngine;
    d->helpEngine = nullptr;
    delete d->helpWindow;
    d->helpWindow = nullptr;
    // The static log() is silent from here on, and instance() gives null.
    mainWindowInstance = nullptr;
    // The services let go of the director before it is deleted, so they are not left with a dead
    // pointer.
    d->services.setDirector(nullptr);
    delete d->director;
    d->director = nullptr;
    // The pages go before their servers: their models ask the servers while they draw.
    for (QvelProjectNode* node : d->projectModel->serversNode()->children()) {
        // The pages are deleted just below; a server that kept its pointer would hold a dead
        // widget.
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            server->widget = nullptr;
    }
    // Index 0 is the empty tree from createUserInterface, so server pages start at 1. Deleting a
    // page takes it out of the stack, which lowers count() and moves the next page to index 1.
    while (d->addressSpaceStack->count() > 1)
        delete d->addressSpaceStack->widget(1);
    // Server nodes log while they go, and the log resolves server names then: it
    // must not walk a project that is half deleted.
    QvelProjectModel* project = d->projectModel;
    // Both pointers are cleared before the delete, not after it: code called from the node
    // destructors then finds no project rather than a partly destroyed one.
    d->projectModel = nullptr;
    d->services.setProjectModel(nullptr);
    delete project;
    QvelProjectNodeServer::endRetiring();
    // The state goes before the child widgets do: none of them may reach it then.
    d->projectView->removeEventFilter(this);
    d->logView->removeEventFilter(this);
    // The base classes delete the child objects after this body, when the window's own part no
    // longer exists. A signal sent by a dying child would then call a slot on it, so the
    // connections are cut here; findChildren also reaches nested children.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

QvelQuenvale* QvelQuenvale::instance()
{
    // Null before a window has been constructed and again once it is being destroyed, so callers
    // have to test it.
    return mainWindowInstance;
}

void QvelQuenvale::resetInstanceCache()
{
    // The instance pointer is looked up by log each time; the icons are read anew
    // by the next start.
    qvelClearIconCache();
}

void QvelQuenvale::log(int level, const QString& message, int serverId, const QString& source)
{
    // Static, so code without a window pointer can log. Without a window the message is dropped,
    // not kept for later.
    if (mainWindowInstance)
        mainWindowInstance->addLog(level, message, serverId, source);
}

// Creates the actions that menus, tool bars and pages share. Each is a child of the window and is
// made once, so enabling or disabling it here shows wherever it is used.
void QvelQuenvale::createActions()
{
    d->actionFileNew = new QAction(qvelIcon(QStringLiteral(":/images/filenew.png")), tr("&New"), this);
    d->actionFileNew->setShortcut(QKeySequence::New);
    d->actionFileOpen = new QAction(qvelIcon(QStringLiteral(":/images/fileopen.png")), tr("&Open"), this);
    d->actionFileOpen->setShortcut(QKeySequence::Open);
    d->actionFileSave = new QAction(qvelIcon(QStringLiteral(":/images/filesave.png")), tr("&Save"), this);
    d->actionFileSave->setShortcut(QKeySequence::Save);
    // Save and Save As start disabled. The services receive both actions in the third context step
    // of the constructor.
    d->actionFileSave->setEnabled(false);
    d->actionFileSaveAs = new QAction(qvelIcon(QStringLiteral(":/images/filesaveas.png")), tr("Save &As..."), this);
    d->actionFileSaveAs->setEnabled(false);
    d->actionFileQuit = new QAction(qvelIcon(QStringLiteral(":/images/fileexit.png")), tr("&Quit"), this);
    // Quit goes through close() and so through closeEvent, which can still ask about unsaved
    // changes and refuse.
    connect(d->actionFileQuit, &QAction::triggered, this, &QWidget::close);
    d->actionSettingsManageCerts = new QAction(tr("Manage Certificates..."), this);
    d->actionSettingsManageCerts->setObjectName(QStringLiteral("actionSettingsManageCerts"));
    connect(d->actionSettingsManageCerts, &QAction::triggered, this, &QvelQuenvale::sltSettingsManageCerts);
    d->actionSettingsConfigure =
        new QAction(qvelIcon(QStringLiteral(":/images/settingsconfigure.png")), tr("&Configure Quenvale..."), this);
    connect(d->actionSettingsConfigure, &QAction::triggered, this, &QvelQuenvale::sltSettingsConfigure);
    d->actionHelpCheckUpdates = new QAction(tr("&Check for Updates..."), this);
    connect(d->actionHelpCheckUpdates, &QAction::triggered, this, &QvelQuenvale::sltHelpCheckUpdates);
    d->actionClearLog = new QAction(qvelIcon(QStringLiteral(":/images/clearlog.png")), tr("&Clear Log"), this);
    d->actionSaveLog = new QAction(qvelIcon(QStringLiteral(":/images/filesave.png")), tr("&Save Log"), this);
    connect(d->actionSaveLog, &QAction::triggered, this, &QvelQuenvale::sltLogSave);
    // One action serves the context menu and the tool button of each page. It carries no page of
    // its own; sltRebrowse works on whichever page is current when it is triggered.
    d->actionRebrowse = new QAction(qvelIcon(QStringLiteral(":/images/rebrowse.png")), tr("Rebrowse"), this);
    connect(d->actionRebrowse, &QAction::triggered, this, &QvelQuenvale::sltRebrowse);
}

void QvelQuenvale::createUserInterface()
{
    // Qt replaces [*] with an asterisk while the window is marked as modified and hides it
    // otherwise. A new title needs the marker as well.
    setWindowTitle(QStringLiteral("%1 - NewProject[*]").arg(d->applicationTitle));
    setWindowIcon(qvelIcon(QStringLiteral(":/images/quenvale.png")));

    d->fileToolBar = addToolBar(tr("File Toolbar"));
    // saveState and restoreState recognise tool bars and docks by their object names, so each one
    // that is to keep its place needs a name of its own.
    d->fileToolBar->setObjectName(tr("File Toolbar"));
    d->fileToolBar->addActions(
        {d->actionFileNew, d->actionFileOpen, d->actionFileSave, d->actionFileSaveAs, d->actionFileQuit});
    d->serverToolBar = addToolBar(tr("Server Toolbar"));
    d->serverToolBar->setObjectName(tr("Server Toolbar"));
    d->documentToolBar = addToolBar(tr("Document Toolbar"));
    d->documentToolBar->setObjectName(tr("Document Toolbar"));

    d->projectView = new QTreeView;
    d->projectView->setModel(d->projectModel);
    d->projectView->setHeaderHidden(true);
    d->projectView->expandAll();
    // The window filters the events of this view and of the log view. The destructor removes both
    // filters before the child widgets are deleted.
    d->projectView->installEventFilter(this);
    d->projectDockWidget = new QDockWidget(tr("Project"), this);
    d->projectDockWidget->setObjectName(tr("Project Dock Widget"));
    d->projectDockWidget->setWidget(d->projectView);
    addDockWidget(Qt::LeftDockWidgetArea, d->projectDockWidget);

    d->addressSpaceStack = new QStackedWidget;
    // This tree without a model fills the dock while no server has a page. It must stay at index
    // 0, as the destructor deletes everything behind it.
    d->addressSpaceStack->addWidget(new QTreeView);
    d->addressSpaceDockWidget = new QDockWidget(tr("Address Space"), this);
    d->addressSpaceDockWidget->setObjectName(tr("Address Space Dock Widget"));
    d->addressSpaceDockWidget->setWidget(d->addressSpaceStack);
    addDockWidget(Qt::LeftDockWidgetArea, d->addressSpaceDockWidget);

    d->logDockWidget = new QDockWidget(tr("Log"), this);
    d->logDockWidget->setObjectName(tr("Log Dock Widget"));
    // d->logView has to be set by the time this call returns: the next line uses it.
    d->logDockWidget->setWidget(createLogPanel());
    d->logView->installEventFilter(this);
    addDockWidget(Qt::BottomDockWidgetArea, d->logDockWidget);

    d->documentTabs = new QTabWidget;
    d->centralStack = new QStackedWidget;
    // The document tabs sit in a stack and not directly in the window, so another page can take
    // over the central area without touching them.
    d->centralStack->addWidget(d->documentTabs);
    setCentralWidget(d->centralStack);
}

void QvelQuenvale::createMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addActions({d->actionFileNew, d->actionFileOpen, d->actionFileSave, d->actionFileSaveAs});
    file->addSeparator();
    d->recentFilesMenu = file->addMenu(tr("&Recent Projects"));
    // As many entries as the setting says at start; a later change counts at the next start.
    const int recentCount = qMax(0, setting(QStringLiteral("General.NoOfRecentFiles")).toInt());
    // The entries are made once, empty and hidden, and are filled by updateRecentFilesMenu. A
    // negative setting counts as 0 and gives no entries.
    for (int i = 0; i < recentCount; ++i) {
        QAction* action = d->recentFilesMenu->addAction(QString());
        action->setVisible(false);
        // The path is read from the action's data at the click, not captured now, so an entry can
        // be given another project without a new connection.
        connect(action, &QAction::triggered, this, [this, action] { openProject(action->data().toString()); });
        d->recentFileActions << action;
    }
    updateRecentFilesMenu();
    file->addSeparator();
    file->addAction(d->actionFileQuit);
    QMenu* server = menuBar()->addMenu(tr("&Server"));
    server->addActions({d->actionServerAdd, d->actionServerRemove, d->actionServerConnect, d->actionServerDisconnect,
                        d->actionServerProperties, d->actionServerChangeUser});
    QMenu* document = menuBar()->addMenu(tr("&Document"));
    document->addActions(
        {d->actionDocumentAdd, d->actionDocumentRemove, d->actionDocumentClose, d->actionToggleDockWidgets});
    // Alt+S is the Server menu's.
    QMenu* settingsMenu = menuBar()->addMenu(tr("Se&ttings"));
    settingsMenu->addAction(d->actionSettingsPlugins);
    settingsMenu->addAction(d->actionSettingsConfigure);
    settingsMenu->addSeparator();
    settingsMenu->addAction(d->actionSettingsManageCerts);
    // Qt's ready-made menu of show and hide entries for docks and tool bars. It is null when the
    // window has none, hence the test.
    QMenu* view = createPopupMenu();
    if (view) {
        view->setTitle(tr("View"));
        menuBar()->addMenu(view);
    }
    d->helpMenu = menuBar()->addMenu(tr("&Help"));
    d->helpMenu->addActions({d->actionHelpManual, d->actionHelpWhatsThis, d->actionHelpReportBug,
                             d->actionHelpCheckUpdates, d->actionHelpAbout});
}

void QvelQuenvale::sltSettingsManageCerts()
{
    QvelCertificateManagerDialog dialog(this);
    QvelPrompt::exec(dialog);
}

void QvelQuenvale::restoreWindowState()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("QvelQuenvale"));
    // A stored layout that does not fit leaves the window as a first start does.
    const QByteArray layout = settings.value(QStringLiteral("windowState")).toByteArray();
    // The 0 is the layout version and must equal the one given to saveState in saveWindowState;
    // restoreState refuses a layout stored under another number.
    if (settings.contains(QStringLiteral("geometry")) && qvelWindowLayoutFits(layout, 0)) {
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
        restoreState(layout, 0);
    } else {
        // Docks first take their preferred widths; the text tool rows of the right-hand
        // docks would leave the documents a sliver, so they start with half the window.
        QList<QDockWidget*> right;
        QList<int> widths;
        for (QDockWidget* dock : findChildren<QDockWidget*>()) {
            // Floating docks have no share in the window's width, and docks in other areas keep
            // what they have.
            if (!dock->isFloating() && dockWidgetArea(dock) == Qt::RightDockWidgetArea) {
                right << dock;
                // Two fifths of the window: at the initial width of 1024 this asks for 409 pixels.
                // The two lists run in parallel, one width for each dock.
                widths << width() * 2 / 5;
            }
        }
        if (!right.isEmpty())
            resizeDocks(right, widths, Qt::Horizontal);
    }
    // A layout that does not fit the log leaves its columns as they are.
    if (settings.contains(QStringLiteral("logview")))
        qvelRestoreHeaderState(d->logView->header(), settings.value(QStringLiteral("logview")).toByteArray());
}

void QvelQuenvale::saveWindowState()
{
    // The counterpart of restoreWindowState: group and key names must match there.
    QSettings settings;
    settings.beginGroup(QStringLiteral("QvelQuenvale"));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    // The window state covers docks and tool bars but not the columns inside a view, so the log
    // header is stored under a key of its own.
    settings.setValue(QStringLiteral("logview"), d->logView->header()->saveState());
}

void QvelQuenvale::closeEvent(QCloseEvent* event)
{
    // Accepted first and taken back only if needed. With General.SuppressSaveOnExit set, askToSave
    // is not called at all, and the window closes without a question.
    event->accept();
    // A cancelled or failed save keeps the window open.
    if (!setting(QStringLiteral("General.SuppressSaveOnExit")).toBool() && !askToSave())
        event->ignore();
    // Only a close that goes ahead ends the retries of failed first connects.
    if (event->isAccepted()) {
        // Runs after the decision, because a window that stays open must keep trying to reach its
        // servers.
        for (QvelProjectNode* node : d->projectModel->serversNode()->children()) {
            if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
                server->stopRetryTimer();
        }
    }
}

QvelApplicationServices* QvelQuenvale::services() const
{
    // Points into d, so it is valid only as long as the window is; the caller must not delete it.
    return &d->services;
}

QvelSettingsModel* QvelQuenvale::settingsModel() const
{
    return d->settingsModel;
}

QvelProjectModel* QvelQuenvale::projectModel() const
{
    return d->projectModel;
}

QvelLogModel* QvelQuenvale::logModel() const
{
    return d->logModel;
}

QvelPluginRegistry& QvelQuenvale::pluginRegistry()
{
    return d->pluginRegistry;
}

void QvelQuenvale::setSetting(const QString& key, const QVariant& value)
{
    // From here to addressSpaceModel the methods hand their arguments to the services object and
    // return its answer, apart from mainWindow(). A change in behaviour belongs in the services,
    // or callers that use them directly would see something different.
    d->services.setSetting(key, value);
}
QVariant QvelQuenvale::setting(const QString& key, const QVariant& defaultValue)
{
    return d->services.setting(key, defaultValue);
}
QMainWindow* QvelQuenvale::mainWindow()
{
    return this;
}
QTabWidget* QvelQuenvale::documentTabWidget()
{
    return d->services.documentTabWidget();
}
QDockWidget* QvelQuenvale::addressSpaceDock()
{
    return d->services.addressSpaceDock();
}
UaClientSdk::UaSession* QvelQuenvale::session(ProjectServerId serverId)
{
    return d->services.session(serverId);
}
QString QvelQuenvale::serverName(ProjectServerId serverId)
{
    return d->services.serverName(serverId);
}
void QvelQuenvale::typeInfo(ProjectServerId serverId, const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank,
                            UaUInt32Array* arrayDimensions, QString* browseName, UaLocalizedText* description,
                            int* nodeClass)
{
    d->services.typeInfo(serverId, nodeId, dataType, valueRank, arrayDimensions, browseName, description, nodeClass);
}
void QvelQuenvale::preloadTypeInfo(ProjectServerId serverId, const QList<UaNodeId>& nodeIds)
{
    d->services.preloadTypeInfo(serverId, nodeIds);
}
std::function<void()> QvelQuenvale::typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds)
{
    // Gives back a function instead of a result; nothing is run here, that is up to the caller.
    return d->services.typeInfoFetch(serverId, nodeIds);
}
UaNodeId QvelQuenvale::typeDefinition(ProjectServerId serverId, const UaNodeId& nodeId)
{
    return d->services.typeDefinition(serverId, nodeId);
}
QString QvelQuenvale::typeName(ProjectServerId serverId, const UaNodeId& nodeId, bool inverse)
{
    return d->services.typeName(serverId, nodeId, inverse);
}
bool QvelQuenvale::isSubtypeOf(ProjectServerId serverId, const UaNodeId& type, const UaNodeId& baseType)
{
    return d->services.isSubtypeOf(serverId, type, baseType);
}
bool QvelQuenvale::hasIcon(ProjectServerId serverId, const UaNodeId& nodeId)
{
    return d->services.hasIcon(serverId, nodeId);
}
QPixmap QvelQuenvale::nodeIcon(ProjectServerId serverId, const UaNodeId& nodeId)
{
    return d->services.nodeIcon(serverId, nodeId);
}
void QvelQuenvale::decodeNodeMimeData(const QMimeData* mimeData, uint& serverId, QList<UaNodeId>& nodeIds,
                                      QStringList* displayNames, QList<OpcUa_NodeClass>* nodeClasses)
{
    d->services.decodeNodeMimeData(mimeData, serverId, nodeIds, displayNames, nodeClasses);
}
QString QvelQuenvale::builtInTypeName(int builtInType)
{
    return d->services.builtInTypeName(builtInType);
}
void QvelQuenvale::addLog(int level, const QString& message, int serverId, const QString& source)
{
    // The end of the path from the static log(), which finds the window and calls this.
    d->services.addLog(level, message, serverId, source);
}
QDateTime QvelQuenvale::toQDateTime(const UaDateTime& dateTime)
{
    return d->services.toQDateTime(dateTime);
}
UaDateTime QvelQuenvale::toUaDateTime(const QDateTime& dateTime)
{
    return d->services.toUaDateTime(dateTime);
}
QString QvelQuenvale::statusCodeToString(OpcUa_StatusCode statusCode)
{
    return d->services.statusCodeToString(statusCode);
}
QvelAddressSpaceModel* QvelQuenvale::createAddressSpaceModel(ProjectServerId serverId, const UaNodeId& startNode,
                                                             const UaNodeId& referenceType, uint nodeClassMask,
                                                             uint resultMask)
{
    return d->services.createAddressSpaceModel(serverId, startNode, referenceType, nodeClassMask, resultMask);
}
void QvelQuenvale::collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                                    QList<UaNodeId>& nodeIds, QStringList& displayNames)
{
    d->services.collectDropNodes(serverId, nodeId, nodeClassMask, nodeIds, displayNames);
}
void QvelQuenvale::collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                                    std::function<void(const QList<UaNodeId>&, const QStringList&)> done)
{
    // Delivers through a callback where the overload above fills two lists. The callback was taken
    // by value and is moved on to spare a copy.
    d->services.collectDropNodes(serverId, nodeId, nodeClassMask, std::move(done));
}
void QvelQuenvale::addContextAction(QAction* action)
{
    d->services.addContextAction(action);
}
void QvelQuenvale::removeContextAction(QAction* action)
{
    d->services.removeContextAction(action);
}
void QvelQuenvale::setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass)
{
    d->services.setCurrentNode(serverId, nodeId, nodeClass);
}
void QvelQuenvale::selectNode(ProjectServerId serverId, const UaNodeId& nodeId)
{
    d->services.selectNode(serverId, nodeId);
}
void QvelQuenvale::setProjectModified()
{
    d->services.setProjectModified();
}
int QvelQuenvale::namespaceIndex(ProjectServerId serverId, const QString& namespaceUri)
{
    return d->services.namespaceIndex(serverId, namespaceUri);
}
QString QvelQuenvale::namespaceUri(ProjectServerId serverId, int index)
{
    return d->services.namespaceUri(serverId, index);
}
QList<uint> QvelQuenvale::serverIds()
{
    return d->services.serverIds();
}
QStringList QvelQuenvale::namespaceTable(ProjectServerId serverId)
{
    return d->services.namespaceTable(serverId);
}
QvelTypeCacheInterface* QvelQuenvale::typeCache(ProjectServerId serverId)
{
    return d->services.typeCache(serverId);
}

QvelAddressSpaceModel* QvelQuenvale::addressSpaceModel(QWidget* page) const
{
    return QvelApplicationServices::addressSpaceModel(page);
}

// Builds the page of one server: a tree with a rebrowse button and a namespace box above it.
// Called from sltServerNodeChanged when a connected server has no page yet.
void QvelQuenvale::createAddressSpaceView(QvelProjectNodeServer* server)
{
    auto* view = new QTreeView(this);
    auto* button = new QToolButton(view);
    auto* box = new QComboBox(view);
    // The view is the model's parent, so the two go together; sltResizeAddressSpaceView also
    // relies on this to get from the model to its view. The box must exist first because the model
    // receives it.
    auto* model = new QvelAddressSpaceModel(server, box, view);
    view->setModel(model);
    view->setRootIsDecorated(false);
    // Every row is one line with a small icon: the tree need not size each of a large
    // folder's rows to lay them out.
    view->setUniformRowHeights(true);
    const QModelIndex root = model->index(0, 0);
    // Opened before the expanded signal is connected further down, so the slots for scrolling and
    // resizing do not run for this step. The last line of the method sizes the column instead.
    view->expand(root);
    // Root's first child opens too, once Root's children have come.
    const QPersistentModelIndex rootIndex(root);
    // The handler has to disconnect itself, but its connection is known only after connect
    // returns. Both therefore share this holder, which is filled by the assignment and kept alive
    // by the lambda.
    auto rootBrowsed = std::make_shared<QMetaObject::Connection>();
    *rootBrowsed = connect(model, &QvelAddressSpaceModel::browseEnded, view,
                           [view, model, rootIndex, rootBrowsed](const QModelIndex& index, bool) {
                               // The signal comes for each node of the model; only Root's own end
                               // counts here.
                               if (index != rootIndex)
                                   return;
                               // Once only: a later rebrowse of Root must not reopen a first child
                               // that the user has closed.
                               QObject::disconnect(*rootBrowsed);
                               view->expand(model->index(0, 0, index));
                           });
    // A node whose browse failed (a channel closed under it) is closed again: the next
    // expand browses it anew.
    connect(model, &QvelAddressSpaceModel::browseEnded, view, [view](const QModelIndex& index, bool fetched) {
        if (!fetched)
            view->collapse(index);
    });
    view->setDragEnabled(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, view,
            [view](const QPoint& pos) { popUpContextMenu(view, pos); });
    // popUpContextMenu reads its entries from the view's own action list, which is filled here.
    view->addActions(d->services.contextActions());
    view->setHeaderHidden(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setWhatsThis(tr("<b>Address Space</b><br>This window shows the address space of the current selected "
                          "server. You can switch between the servers in the project window."));
    button->setAutoRaise(true);
    button->setDefaultAction(d->actionRebrowse);
    // Set after setDefaultAction, which copies the action's own tool tip to the button and would
    // overwrite this one.
    button->setToolTip(tr("Rebrowse selected node"));
    // Keeps the box from growing to the width of its longest entry, which would force the dock
    // wider.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setWhatsThis(tr("<b>Highlight Namespace</b><br>Select an entry to highlight all nodes of the namespace in "
                         "the Address Space."));

    // Has no parent until the stack takes it. The layout moves button, box and view from their
    // first parents to the page, so deleting the page deletes them all.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    bar->addWidget(button);
    bar->addWidget(box);
    layout->addLayout(bar);
    layout->addWidget(view);
    d->addressSpaceStack->addWidget(page);
    d->addressSpaceStack->setCurrentWidget(page);
    // This pointer marks the server as having a page: sltServerNodeChanged tests it, and without
    // it the next connect would build a second one.
    server->widget = page;
    d->projectView->setCurrentIndex(d->projectModel->nodeIndex(server));

    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &QvelQuenvale::sltAddressSpaceCurrentNodeChanged);
    // Connected before the resize slot for the same signal, and Qt calls slots in the order of
    // connection: the node is scrolled into sight first, the column is sized after that.
    connect(view, &QTreeView::expanded, this, &QvelQuenvale::sltAddressSpaceNodeExpanded);
    connect(model, &QAbstractItemModel::rowsInserted, this, &QvelQuenvale::sltResizeAddressSpaceView);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &QvelQuenvale::sltResizeAddressSpaceView);
    connect(view, &QTreeView::expanded, this, &QvelQuenvale::sltResizeAddressSpaceView);
    connect(view, &QTreeView::collapsed, this, &QvelQuenvale::sltResizeAddressSpaceView);
    view->resizeColumnToContents(0);
}

void QvelQuenvale::sltServerNodeChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus state, uint,
                                        const NamespaceMap&)
{
    // Null for a node that is not a server; the branches below then work on the widget alone.
    QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node);
    if (state == QvelConnectionStatus::Connected) {
        // A page is made once; an interrupted connection that comes back finds it.
        if (server && !server->widget) {
            UaClientSdk::UaSession* session = server->session();
            // Without a session only the log line is left out; the page is still made. The timeout
            // is printed with up to 12 significant digits: 1200000 stays 1200000, where the
            // default of six would give 1.2e+06.
            if (session)
                log(QvelLogLevel::Info, tr("Revised values: SessionTimeout=%1, SecureChannelLifetime=%2")
                            .arg(session->revisedSessionTimeout(), 0, 'g', 12)
                            .arg(session->revisedSecureChannelLifetime()),
                    int(server->serverId()), tr("Server Node"));
            createAddressSpaceView(server);
        }
        // This is the widget the signal brought along. A page made just above starts enabled,
        // while one left from an earlier connection may have been disabled below.
        if (widget)
            widget->setEnabled(true);
    } else if (state == QvelConnectionStatus::NewSessionCreated) {
        if (widget)
            widget->setEnabled(true);
    } else if (widget) {
        // In the remaining states the page stays in place with its tree but takes no input until
        // the connection is back.
        widget->setEnabled(false);
        if (QTreeView* view = qobject_cast<QTreeView*>(widget))
            view->setCurrentIndex(QModelIndex());
    }
    updateServerActions(node);
}

void QvelQuenvale::sltAddressSpaceNodeExpanded(const QModelIndex& index)
{
    // Relies on sender(), so it works only as a slot connected directly to a tree's signal; any
    // other call returns here.
    QTreeView* view = qobject_cast<QTreeView*>(sender());
    if (!view)
        return;
    auto* model = qobject_cast<QvelAddressSpaceModel*>(view->model());
    // No browse is running, so whatever children there are can be shown now.
    if (!model || !model->isBrowsing(index)) {
        keepChildrenInSight(view, index);
        return;
    }
    // Its children come later: in sight once they are there, if it is still open.
    const QPersistentModelIndex expanded(index);
    // A connection for one use, held in the same way as in createAddressSpaceView. Expanding
    // several nodes quickly gives each its own, told apart by its persistent index.
    auto ended = std::make_shared<QMetaObject::Connection>();
    *ended = connect(model, &QvelAddressSpaceModel::browseEnded, view,
                     [view, expanded, ended](const QModelIndex& browsed, bool) {
                         // Other nodes' ends are passed over while the expanded node exists. Once
                         // it has been removed its index is invalid, and the next end of any
                         // browse clears the connection away.
                         if (expanded.isValid() && browsed != expanded)
                             return;
                         QObject::disconnect(*ended);
                         // The node may have been closed in the meantime. After a failed browse it
                         // has been: the collapsing handler was connected when the page was made
                         // and so runs before this one.
                         if (expanded.isValid() && view->isExpanded(expanded))
                             keepChildrenInSight(view, expanded);
                     });
}

void QvelQuenvale::sltAddressSpaceCurrentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    // The empty first page has no model, and then there is no server to report.
    QvelAddressSpaceModel* model = addressSpaceModel(d->addressSpaceStack->currentWidget());
    if (!model || !model->serverNode())
        return;
    QvelAddressSpaceNode* node = model->node(current);
    if (!node)
        return;
    // The director gets the parent's id along with the node's own. A node without a parent, such
    // as Root, passes a null UaNodeId in its place.
    d->director->currentNodeChanged(model->serverNode()->serverId(), node->nodeId(),
                                 static_cast<OpcUa_NodeClass>(node->nodeClass()),
                                 node->parent() ? node->parent()->nodeId() : UaNodeId());
}

void QvelQuenvale::sltServerModelChanged(uint serverId, const UaNodeId& nodeId, OpcUa_Byte verb)
{
    // Goes through all pages, not just the visible one, so a hidden server's tree is up to date
    // when the user switches to it. The empty first page gives no model and drops out.
    for (int i = 0; i < d->addressSpaceStack->count(); ++i) {
        QvelAddressSpaceModel* model = addressSpaceModel(d->addressSpaceStack->widget(i));
        if (model && model->serverNode() && model->serverNode()->serverId() == serverId)
            model->handleModelChange(nodeId, verb);
    }
    // Plug-ins hear of it after the views.
    d->director->serverModelChanged(serverId, nodeId, verb);
}

void QvelQuenvale::sltServerAddressSpaceChanged(uint serverId)
{
    // Here no single node is named, so the matching model is refreshed from its top node, index(0,
    // 0), which takes in the whole tree. The director hears of it after that, as in
    // sltServerModelChanged.
    for (int i = 0; i < d->addressSpaceStack->count(); ++i) {
        QvelAddressSpaceModel* model = addressSpaceModel(d->addressSpaceStack->widget(i));
        if (model && model->serverNode() && model->serverNode()->serverId() == serverId)
            model->refresh(model->index(0, 0));
    }
    d->director->serverAddressSpaceChanged(serverId);
}

void QvelQuenvale::sltRebrowse()
{
    QWidget* page = d->addressSpaceStack->currentWidget();
    // The current page is either a tree itself, as the empty first page is, or a container with
    // the tree inside. The first has no model, so Rebrowse does nothing while no server page is
    // shown.
    QTreeView* view = page ? (qobject_cast<QTreeView*>(page) ? qobject_cast<QTreeView*>(page)
                                                             : page->findChild<QTreeView*>())
                           : nullptr;
    if (QvelAddressSpaceModel* model = view ? qobject_cast<QvelAddressSpaceModel*>(view->model()) : nullptr)
        model->refresh(view->currentIndex());
}

void QvelQuenvale::sltResizeAddressSpaceView()
{
    // Serves signals of both the tree and its model. For the tree the cast succeeds at once; for
    // the model the parent is tried, which is the view given to it in createAddressSpaceView.
    QObject* origin = sender();
    QTreeView* view = qobject_cast<QTreeView*>(origin);
    if (!view && origin)
        view = qobject_cast<QTreeView*>(origin->parent());
    // Stays null when called without a sender, and nothing is resized.
    if (view)
        view->resizeColumnToContents(0);
}
