#include "qvelquenvale.h"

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

Q_DECLARE_METATYPE(UaNodeId)
Q_DECLARE_METATYPE(NamespaceMap)

namespace {
QvelQuenvale* mainWindowInstance = nullptr;
const QString unknownServer()
{
    return QvelQuenvale::tr("Unknown Server");
}

// The project goes away first when the window does; servers then are unknown.
QvelProjectNodeServer* serverOf(const QvelProjectModel* projectModel, ProjectServerId serverId)
{
    return projectModel ? projectModel->serverNode(serverId) : nullptr;
}
} // namespace

QvelQuenvale::QvelQuenvale(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    migrateDiscoverySettings();
    qRegisterMetaType<UaNodeId>("UaNodeId");
    qRegisterMetaType<OpcUa_Byte>("OpcUa_Byte");
    qRegisterMetaType<NamespaceMap>("NamespaceMap");
    setObjectName(tr("QvelQuenvale"));
    resize(1024, 768);
    applicationTitle = tr("Tarrowind Quenvale - The OPC Unified Architecture Client");
    mainWindowInstance = this;

    settingsModel = new QvelSettingsModel(this);
    networkAccessManager = new QNetworkAccessManager(this);
    platformSetup.reset(new QvelPlatformSetup);
    loadConfiguration();
    projectModel = new QvelProjectModel(this);
    logModel = new QvelLogModel(settingsModel, [this](int serverId) { return serverName(serverId); }, this);

    createActions();
    createProjectActions();
    createWindowActions();
    createUserInterface();
    createHelpWindow();
    connect(logModel, &QAbstractItemModel::rowsAboutToBeInserted, this, &QvelQuenvale::sltLogRowsAboutToBeInserted);
    connect(logModel, &QAbstractItemModel::rowsInserted, this, &QvelQuenvale::sltLogRowsInserted);
    connect(projectModel, &QvelProjectModel::serverNodeChanged, this, &QvelQuenvale::sltServerNodeChanged);
    connect(projectModel, &QvelProjectModel::serverModelChanged, this, &QvelQuenvale::sltServerModelChanged);
    connect(projectModel, &QvelProjectModel::serverAddressSpaceChanged, this,
            &QvelQuenvale::sltServerAddressSpaceChanged);
    UaTrace::setProductVersion(UaString("V1.0.0 1"));

    log(30, tr("Loading plugins..."), -1, tr("Quenvale"));
    pluginRegistry.loadPlugins(this);
    director = new QvelDirector(&pluginRegistry);
    addDefaultDocument();

    createMenus();
    createProjectMenus();
    applyTraceSettings();
    restoreWindowState();
    checkForUpdatesAtStartup();
    UaTrace::setErrorTraceHook(this);
    log(30, tr("Quenvale is ready to use."), -1, tr("Quenvale"));
}

QvelQuenvale::~QvelQuenvale()
{
    // No trace line may reach a window that is going away.
    UaTrace::setErrorTraceHook(nullptr);
    // No update reply may be handled while the window goes away.
    delete networkAccessManager;
    networkAccessManager = nullptr;
    // Actions that die with the window must not reach back into its list.
    for (QAction* action : addressSpaceContextActions)
        disconnect(action, &QObject::destroyed, this, nullptr);
    saveConfiguration();
    closeTrace();
    // The saved state then has the docks the toggle hid.
    if (actionToggleDockWidgets->isChecked())
        actionToggleDockWidgets->setChecked(false);
    pluginRegistry.unloadAll();
    // Sessions end while the window is still whole: disconnecting serves events.
    for (QvelProjectNode* node : projectModel->serversNode()->children()) {
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            server->disconnectServer();
    }
    saveWindowState();
    // The engine goes first: until it has read the manual it reaches into the
    // contents and index widgets of the help window, and servers below serve events.
    delete helpEngine;
    helpEngine = nullptr;
    delete helpWindow;
    helpWindow = nullptr;
    mainWindowInstance = nullptr;
    delete director;
    director = nullptr;
    // The pages go before their servers: their models ask the servers while they draw.
    for (QvelProjectNode* node : projectModel->serversNode()->children()) {
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            server->widget = nullptr;
    }
    while (addressSpaceStack->count() > 1)
        delete addressSpaceStack->widget(1);
    // Server nodes serve events while they go, and the log resolves server names
    // then: it must not walk a project that is half deleted.
    QvelProjectModel* project = projectModel;
    projectModel = nullptr;
    delete project;
}

QvelQuenvale* QvelQuenvale::instance()
{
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
    if (mainWindowInstance)
        mainWindowInstance->addLog(level, message, serverId, source);
}

void QvelQuenvale::createActions()
{
    actionFileNew = new QAction(tr("&New"), this);
    actionFileNew->setShortcut(QKeySequence::New);
    actionFileOpen = new QAction(tr("&Open"), this);
    actionFileOpen->setShortcut(QKeySequence::Open);
    actionFileSave = new QAction(tr("&Save"), this);
    actionFileSave->setShortcut(QKeySequence::Save);
    actionFileSave->setEnabled(false);
    actionFileSaveAs = new QAction(tr("Save &As..."), this);
    actionFileSaveAs->setEnabled(false);
    actionFileQuit = new QAction(tr("&Quit"), this);
    connect(actionFileQuit, &QAction::triggered, this, &QWidget::close);
    actionSettingsManageCerts = new QAction(tr("Manage Certificates..."), this);
    actionSettingsManageCerts->setObjectName(QStringLiteral("actionSettingsManageCerts"));
    connect(actionSettingsManageCerts, &QAction::triggered, this, &QvelQuenvale::sltSettingsManageCerts);
    actionSettingsConfigure =
        new QAction(qvelIcon(QStringLiteral(":/images/settingsconfigure.png")), tr("&Configure Quenvale..."), this);
    connect(actionSettingsConfigure, &QAction::triggered, this, &QvelQuenvale::sltSettingsConfigure);
    actionHelpCheckUpdates = new QAction(tr("&Check for Updates..."), this);
    connect(actionHelpCheckUpdates, &QAction::triggered, this, &QvelQuenvale::sltHelpCheckUpdates);
    actionClearLog = new QAction(tr("&Clear Log"), this);
    actionSaveLog = new QAction(tr("&Save Log"), this);
    connect(actionSaveLog, &QAction::triggered, this, &QvelQuenvale::sltLogSave);
    actionRebrowse = new QAction(qvelIcon(QStringLiteral(":/images/rebrowse.png")), tr("Rebrowse"), this);
    connect(actionRebrowse, &QAction::triggered, this, &QvelQuenvale::sltRebrowse);
    addressSpaceContextActions.append(actionRebrowse);
}

void QvelQuenvale::createUserInterface()
{
    setWindowTitle(QStringLiteral("%1 - NewProject[*]").arg(applicationTitle));

    fileToolBar = addToolBar(tr("File Toolbar"));
    fileToolBar->setObjectName(tr("File Toolbar"));
    fileToolBar->addActions({actionFileNew, actionFileOpen, actionFileSave, actionFileSaveAs, actionFileQuit});
    serverToolBar = addToolBar(tr("Server Toolbar"));
    serverToolBar->setObjectName(tr("Server Toolbar"));
    documentToolBar = addToolBar(tr("Document Toolbar"));
    documentToolBar->setObjectName(tr("Document Toolbar"));

    projectView = new QTreeView;
    projectView->setModel(projectModel);
    projectView->setHeaderHidden(true);
    projectView->expandAll();
    projectView->installEventFilter(this);
    projectDockWidget = new QDockWidget(tr("Project"), this);
    projectDockWidget->setObjectName(tr("Project Dock Widget"));
    projectDockWidget->setWidget(projectView);
    addDockWidget(Qt::LeftDockWidgetArea, projectDockWidget);

    addressSpaceStack = new QStackedWidget;
    addressSpaceStack->addWidget(new QTreeView);
    addressSpaceDockWidget = new QDockWidget(tr("Address Space"), this);
    addressSpaceDockWidget->setObjectName(tr("Address Space Dock Widget"));
    addressSpaceDockWidget->setWidget(addressSpaceStack);
    addDockWidget(Qt::LeftDockWidgetArea, addressSpaceDockWidget);

    logDockWidget = new QDockWidget(tr("Log"), this);
    logDockWidget->setObjectName(tr("Log Dock Widget"));
    logDockWidget->setWidget(createLogPanel());
    logView->installEventFilter(this);
    addDockWidget(Qt::BottomDockWidgetArea, logDockWidget);

    documentTabs = new QTabWidget;
    centralStack = new QStackedWidget;
    centralStack->addWidget(documentTabs);
    setCentralWidget(centralStack);
}

void QvelQuenvale::createMenus()
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addActions({actionFileNew, actionFileOpen, actionFileSave, actionFileSaveAs});
    file->addSeparator();
    recentFilesMenu = file->addMenu(tr("&Recent Projects"));
    // As many entries as the setting says at start; a later change counts at the next start.
    const int recentCount = qMax(0, setting(QStringLiteral("General.NoOfRecentFiles")).toInt());
    for (int i = 0; i < recentCount; ++i) {
        QAction* action = recentFilesMenu->addAction(QString());
        action->setVisible(false);
        connect(action, &QAction::triggered, this, [this, action] { openProject(action->data().toString()); });
        recentFileActions << action;
    }
    updateRecentFilesMenu();
    file->addSeparator();
    file->addAction(actionFileQuit);
    QMenu* server = menuBar()->addMenu(tr("&Server"));
    server->addActions({actionServerAdd, actionServerRemove, actionServerConnect, actionServerDisconnect,
                        actionServerProperties, actionServerChangeUser});
    QMenu* document = menuBar()->addMenu(tr("&Document"));
    document->addActions({actionDocumentAdd, actionDocumentRemove, actionDocumentClose, actionToggleDockWidgets});
    QMenu* settingsMenu = menuBar()->addMenu(tr("&Settings"));
    settingsMenu->addAction(actionSettingsPlugins);
    settingsMenu->addAction(actionSettingsConfigure);
    settingsMenu->addSeparator();
    settingsMenu->addAction(actionSettingsManageCerts);
    QMenu* view = createPopupMenu();
    if (view) {
        view->setTitle(tr("View"));
        menuBar()->addMenu(view);
    }
    helpMenu = menuBar()->addMenu(tr("&Help"));
    helpMenu->addActions({actionHelpManual, actionHelpWhatsThis, actionHelpReportBug, actionHelpCheckUpdates,
                          actionHelpAbout});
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
    if (settings.contains(QStringLiteral("geometry")) && settings.contains(QStringLiteral("windowState"))) {
        restoreGeometry(settings.value(QStringLiteral("geometry")).toByteArray());
        restoreState(settings.value(QStringLiteral("windowState")).toByteArray(), 0);
    } else {
        // Docks first take their preferred widths; the text tool rows of the right-hand
        // docks would leave the documents a sliver, so they start with half the window.
        QList<QDockWidget*> right;
        QList<int> widths;
        for (QDockWidget* dock : findChildren<QDockWidget*>()) {
            if (!dock->isFloating() && dockWidgetArea(dock) == Qt::RightDockWidgetArea) {
                right << dock;
                widths << width() * 2 / 5;
            }
        }
        if (!right.isEmpty())
            resizeDocks(right, widths, Qt::Horizontal);
    }
    if (settings.contains(QStringLiteral("logview")))
        logView->header()->restoreState(settings.value(QStringLiteral("logview")).toByteArray());
}

void QvelQuenvale::saveWindowState()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("QvelQuenvale"));
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState(0));
    settings.setValue(QStringLiteral("logview"), logView->header()->saveState());
}

void QvelQuenvale::closeEvent(QCloseEvent* event)
{
    event->accept();
    // A cancelled or failed save keeps the window open.
    if (!setting(QStringLiteral("General.SuppressSaveOnExit")).toBool() && !askToSave())
        event->ignore();
    // Only a close that goes ahead ends the retries of failed first connects.
    if (event->isAccepted()) {
        for (QvelProjectNode* node : projectModel->serversNode()->children()) {
            if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
                server->stopRetryTimer();
        }
    }
}

void QvelQuenvale::setSetting(const QString& key, const QVariant& value)
{
    settingsModel->setValue(key, value);
}

QVariant QvelQuenvale::setting(const QString& key, const QVariant& defaultValue)
{
    return settingsModel->value(key, defaultValue);
}

// Until servers connect, the per-server operations give their neutral answers.
UaClientSdk::UaSession* QvelQuenvale::session(ProjectServerId serverId)
{
    const QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server ? server->session() : nullptr;
}
QString QvelQuenvale::serverName(ProjectServerId serverId)
{
    const QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server ? server->setting().displayName : unknownServer();
}
void QvelQuenvale::typeInfo(ProjectServerId serverId, const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank,
                            UaUInt32Array* arrayDimensions, QString* browseName, UaLocalizedText* description,
                            int* nodeClass)
{
    if (QvelProjectNodeServer* server = serverOf(projectModel, serverId))
        server->typeInfo(nodeId, dataType, valueRank, arrayDimensions, browseName, description, nodeClass);
}
void QvelQuenvale::preloadTypeInfo(ProjectServerId serverId, const QList<UaNodeId>& nodeIds)
{
    if (QvelProjectNodeServer* server = serverOf(projectModel, serverId))
        server->preloadTypeInfo(nodeIds);
}
UaNodeId QvelQuenvale::typeDefinition(ProjectServerId serverId, const UaNodeId& nodeId)
{
    QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server ? server->typeDefinition(nodeId) : UaNodeId();
}
QString QvelQuenvale::typeName(ProjectServerId serverId, const UaNodeId& nodeId, bool inverse)
{
    QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server ? server->typeName(nodeId, inverse) : unknownServer();
}
bool QvelQuenvale::isSubtypeOf(ProjectServerId serverId, const UaNodeId& type, const UaNodeId& baseType)
{
    QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server && server->isSubtypeOf(type, baseType);
}
bool QvelQuenvale::hasIcon(ProjectServerId serverId, const UaNodeId& nodeId)
{
    QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server && server->hasIcon(nodeId);
}
QPixmap QvelQuenvale::nodeIcon(ProjectServerId serverId, const UaNodeId& nodeId)
{
    QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server ? server->nodeIcon(nodeId) : QPixmap();
}
void QvelQuenvale::decodeNodeMimeData(const QMimeData* mimeData, uint& serverId, QList<UaNodeId>& nodeIds,
                                      QStringList* displayNames, QList<OpcUa_NodeClass>* nodeClasses)
{
    if (!mimeData)
        return;
    const QByteArray block = mimeData->data(QLatin1String(QvelNodeMimeType));
    if (block.isEmpty())
        return;
    // The block may come from any application; a refused one yields no nodes.
    qint32 id = 0;
    QList<QvelNodeMimeRecord> records;
    const bool valid = qvelReadNodeMimeData(block, id, records);
    nodeIds.clear();
    if (displayNames)
        displayNames->clear();
    if (nodeClasses)
        nodeClasses->clear();
    if (!valid)
        return;
    serverId = static_cast<uint>(id);
    for (const QvelNodeMimeRecord& record : records) {
        nodeIds.append(record.nodeId);
        if (displayNames)
            displayNames->append(record.displayName);
        if (nodeClasses)
            nodeClasses->append(static_cast<OpcUa_NodeClass>(record.nodeClass));
    }
}

QString QvelQuenvale::builtInTypeName(int builtInType)
{
    static const char* const names[] = {
        "Null", "Boolean", "SByte", "Byte", "Int16", "UInt16", "Int32", "UInt32", "Int64",
        "UInt64", "Float", "Double", "String", "DateTime", "Guid", "ByteString", "XmlElement",
        "NodeId", "ExpandedNodeId", "StatusCode", "QualifiedName", "LocalizedText",
        "ExtensionObject", "DataValue", "Variant", "DiagnosticInfo"};
    if (static_cast<unsigned>(builtInType) < sizeof(names) / sizeof(names[0]))
        return QStringLiteral("OpcUaType_") + QLatin1String(names[builtInType]);
    return tr("Invalid DataType");
}

void QvelQuenvale::addLog(int level, const QString& message, int serverId, const QString& source)
{
    if (level < minimumLogLevel.load(std::memory_order_relaxed))
        return;
    // The server's name is looked up on the GUI thread when the entry reaches the table.
    // The time comes from the SDK's clock, so entries line up with the connection's
    // time-outs (and tests that move that clock see when an entry was made).
    logModel->addLog(toQDateTime(UaClientSdk::UaClock::current()->now()), level, message, source, serverId);
}

QDateTime QvelQuenvale::toQDateTime(const UaDateTime& dateTime)
{
    const QDateTime epoch(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch.addMSecs(dateTime.toInt64() / 10000).toLocalTime();
}

UaDateTime QvelQuenvale::toUaDateTime(const QDateTime& dateTime)
{
    const QDateTime utc = dateTime.toUTC();
    const qint64 days = QDate(1601, 1, 1).daysTo(utc.date());
    const qint64 ms = QTime(0, 0).msecsTo(utc.time());
    return UaDateTime(static_cast<OpcUa_Int64>(days * 864000000000LL + ms * 10000));
}

QString QvelQuenvale::statusCodeToString(OpcUa_StatusCode statusCode)
{
    return qvelStatusText(statusCode);
}

QvelAddressSpaceModel* QvelQuenvale::createAddressSpaceModel(ProjectServerId serverId, const UaNodeId& startNode,
                                                             const UaNodeId& referenceType, uint nodeClassMask,
                                                             uint resultMask)
{
    QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    if (!server)
        return nullptr;
    return new QvelAddressSpaceModel(server, startNode, referenceType, nodeClassMask, resultMask, nullptr);
}

void QvelQuenvale::collectDropNodes(ProjectServerId serverId, const UaNodeId& nodeId, uint nodeClassMask,
                                    QList<UaNodeId>& nodeIds, QStringList& displayNames)
{
    QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    if (QvelAddressSpaceModel* model = server ? addressSpaceModel(server->widget) : nullptr)
        model->collectChildren(nodeId, nodeClassMask, nodeIds, displayNames);
}

void QvelQuenvale::addContextAction(QAction* action)
{
    if (!action || addressSpaceContextActions.contains(action))
        return;
    addressSpaceContextActions.append(action);
    // A plug-in may delete its action without removing it; no page may get it later.
    connect(action, &QObject::destroyed, this,
            [this, action] { addressSpaceContextActions.removeAll(action); });
    for (int i = 1; i < addressSpaceStack->count(); ++i) {
        if (QTreeView* view = addressSpaceStack->widget(i)->findChild<QTreeView*>())
            view->addAction(action);
    }
}

void QvelQuenvale::removeContextAction(QAction* action)
{
    if (action)
        disconnect(action, &QObject::destroyed, this, nullptr);
    addressSpaceContextActions.removeAll(action);
    for (int i = 1; i < addressSpaceStack->count(); ++i) {
        if (QTreeView* view = addressSpaceStack->widget(i)->findChild<QTreeView*>())
            view->removeAction(action);
    }
}

void QvelQuenvale::setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass)
{
    director->currentNodeChanged(serverId, nodeId, static_cast<OpcUa_NodeClass>(nodeClass), UaNodeId());
}

void QvelQuenvale::selectNode(ProjectServerId serverId, const UaNodeId& nodeId)
{
    QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    QvelAddressSpaceModel* model = server ? addressSpaceModel(server->widget) : nullptr;
    if (!model)
        return;
    const QModelIndex index = model->locateNode(nodeId);
    QTreeView* view = server->widget->findChild<QTreeView*>();
    if (index.isValid() && view) {
        view->setCurrentIndex(index);
        view->scrollTo(index);
    }
}

void QvelQuenvale::setProjectModified()
{
    setWindowModified(true);
    actionFileSave->setEnabled(true);
    actionFileSaveAs->setEnabled(true);
}

int QvelQuenvale::namespaceIndex(ProjectServerId serverId, const QString& namespaceUri)
{
    const QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server ? server->namespaceIndex(namespaceUri) : -1;
}
QString QvelQuenvale::namespaceUri(ProjectServerId serverId, int index)
{
    const QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server ? server->namespaceUri(index) : QString();
}
QList<uint> QvelQuenvale::serverIds()
{
    QList<uint> ids;
    if (!projectModel)
        return ids;
    for (QvelProjectNode* node : projectModel->serversNode()->children()) {
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            ids << server->serverId();
    }
    return ids;
}
QStringList QvelQuenvale::namespaceTable(ProjectServerId serverId)
{
    const QvelProjectNodeServer* server = serverOf(projectModel, serverId);
    return server ? server->namespaceTable() : QStringList();
}
QvelTypeCacheInterface* QvelQuenvale::typeCache(ProjectServerId serverId)
{
    return serverOf(projectModel, serverId);
}

QvelAddressSpaceModel* QvelQuenvale::addressSpaceModel(QWidget* page) const
{
    QTreeView* view = page ? page->findChild<QTreeView*>() : nullptr;
    return view ? qobject_cast<QvelAddressSpaceModel*>(view->model()) : nullptr;
}

void QvelQuenvale::createAddressSpaceView(QvelProjectNodeServer* server)
{
    auto* view = new QTreeView(this);
    auto* button = new QToolButton(view);
    auto* box = new QComboBox(view);
    auto* model = new QvelAddressSpaceModel(server, box, view);
    view->setModel(model);
    view->setRootIsDecorated(false);
    const QModelIndex root = model->index(0, 0);
    view->expand(root);
    view->expand(model->index(0, 0, root));
    view->setDragEnabled(true);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->addActions(addressSpaceContextActions);
    view->setHeaderHidden(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setWhatsThis(tr("<b>Address Space</b><br>This window shows the address space of the current selected "
                          "server. You can switch between the servers in the project window."));
    button->setAutoRaise(true);
    button->setDefaultAction(actionRebrowse);
    button->setToolTip(tr("Rebrowse selected node"));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setWhatsThis(tr("<b>Highlight Namespace</b><br>Select an entry to highlight all nodes of the namespace in "
                         "the Address Space."));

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
    addressSpaceStack->addWidget(page);
    addressSpaceStack->setCurrentWidget(page);
    server->widget = page;
    projectView->setCurrentIndex(projectModel->nodeIndex(server));

    connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &QvelQuenvale::sltAddressSpaceCurrentNodeChanged);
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
    QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node);
    if (state == QvelConnectionStatus::Connected) {
        // A page is made once; an interrupted connection that comes back finds it.
        if (server && !server->widget) {
            UaClientSdk::UaSession* session = server->session();
            if (session)
                log(30, tr("Revised values: SessionTimeout=%1, SecureChannelLifetime=%2")
                            .arg(session->revisedSessionTimeout(), 0, 'g', 12)
                            .arg(session->revisedSecureChannelLifetime()),
                    int(server->serverId()), tr("Server Node"));
            createAddressSpaceView(server);
        }
        if (widget)
            widget->setEnabled(true);
    } else if (state == QvelConnectionStatus::NewSessionCreated) {
        if (widget)
            widget->setEnabled(true);
    } else if (widget) {
        widget->setEnabled(false);
        if (QTreeView* view = qobject_cast<QTreeView*>(widget))
            view->setCurrentIndex(QModelIndex());
    }
    updateServerActions(node);
}

void QvelQuenvale::sltAddressSpaceNodeExpanded(const QModelIndex& index)
{
    QTreeView* view = qobject_cast<QTreeView*>(sender());
    if (!view)
        return;
    const QModelIndex last = view->model()->index(view->model()->rowCount(index) - 1, 0, index);
    if (last.isValid())
        view->scrollTo(last, QAbstractItemView::EnsureVisible);
    view->scrollTo(index, QAbstractItemView::EnsureVisible);
}

void QvelQuenvale::sltAddressSpaceCurrentNodeChanged(const QModelIndex& current, const QModelIndex&)
{
    QvelAddressSpaceModel* model = addressSpaceModel(addressSpaceStack->currentWidget());
    if (!model || !model->serverNode())
        return;
    QvelAddressSpaceNode* node = model->node(current);
    if (!node)
        return;
    director->currentNodeChanged(model->serverNode()->serverId(), node->nodeId(),
                                 static_cast<OpcUa_NodeClass>(node->nodeClass()),
                                 node->parent() ? node->parent()->nodeId() : UaNodeId());
}

void QvelQuenvale::sltServerModelChanged(uint serverId, const UaNodeId& nodeId, OpcUa_Byte verb)
{
    for (int i = 0; i < addressSpaceStack->count(); ++i) {
        QvelAddressSpaceModel* model = addressSpaceModel(addressSpaceStack->widget(i));
        if (model && model->serverNode() && model->serverNode()->serverId() == serverId)
            model->handleModelChange(nodeId, verb);
    }
    // Plug-ins hear of it after the views.
    director->serverModelChanged(serverId, nodeId, verb);
}

void QvelQuenvale::sltServerAddressSpaceChanged(uint serverId)
{
    for (int i = 0; i < addressSpaceStack->count(); ++i) {
        QvelAddressSpaceModel* model = addressSpaceModel(addressSpaceStack->widget(i));
        if (model && model->serverNode() && model->serverNode()->serverId() == serverId)
            model->refresh(model->index(0, 0));
    }
    director->serverAddressSpaceChanged(serverId);
}

void QvelQuenvale::sltRebrowse()
{
    QWidget* page = addressSpaceStack->currentWidget();
    QTreeView* view = page ? (qobject_cast<QTreeView*>(page) ? qobject_cast<QTreeView*>(page)
                                                             : page->findChild<QTreeView*>())
                           : nullptr;
    if (QvelAddressSpaceModel* model = view ? qobject_cast<QvelAddressSpaceModel*>(view->model()) : nullptr)
        model->refresh(view->currentIndex());
}

void QvelQuenvale::sltResizeAddressSpaceView()
{
    QObject* origin = sender();
    QTreeView* view = qobject_cast<QTreeView*>(origin);
    if (!view && origin)
        view = qobject_cast<QTreeView*>(origin->parent());
    if (view)
        view->resizeColumnToContents(0);
}
