#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <atomic>
#include <memory>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelloglevel.h>
#include <uabase/uatrace.h>

#include "qvelapplicationservices.h"
#include "qvelpluginregistry.h"

class QDockWidget;
class QHelpEngine;
class QIODevice;
class QMenu;
class QNetworkAccessManager;
class QNetworkReply;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QTreeView;
class QvelProjectModel;
class QvelProjectNodeServer;
class QvelProjectNode;
class QvelProjectNodeDocument;
class QvelDirector;
class QvelLogModel;
class QvelPlatformSetup;
class QvelSettingsModel;
class QvelHelpViewer;
class QvelQuenvalePrivate;

// The one main window. Its state sits in QvelQuenvalePrivate; the application
// interface it is, and hands to every plug-in, lives in QvelApplicationServices.
class QvelQuenvale : public QMainWindow, public QvelApplicationInterface, public UaTraceHook
{
    Q_OBJECT
public:
    QvelQuenvale(QWidget* parent, Qt::WindowFlags flags);
    ~QvelQuenvale() override;

    // Log helpers for code without a window pointer; no-ops while no window exists.
    static void log(int level, const QString& message, int serverId, const QString& source);
    // log with the status code's text right after message.
    static void logStatus(int level, const QString& message, OpcUa_StatusCode status, const QString& source,
                          int serverId);
    static void resetInstanceCache();
    static QvelQuenvale* instance();

    // The application services that plug-ins and the core get; owned by the window.
    QvelApplicationServices* services() const;
    QvelSettingsModel* settingsModel() const;
    QvelProjectModel* projectModel() const;
    QvelLogModel* logModel() const;
    QvelPluginRegistry& pluginRegistry();

    // QvelApplicationInterface, answered by services().
    void setSetting(const QString& key, const QVariant& value) override;
    QVariant setting(const QString& key, const QVariant& defaultValue = QVariant()) override;
    QMainWindow* mainWindow() override;
    QTabWidget* documentTabWidget() override;
    QDockWidget* addressSpaceDock() override;
    UaClientSdk::UaSession* session(ProjectServerId serverId) override;
    QString serverName(ProjectServerId serverId) override;
    void typeInfo(ProjectServerId serverId, const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank,
                  UaUInt32Array* arrayDimensions, QString* browseName, UaLocalizedText* description,
                  int* nodeClass) override;
    void preloadTypeInfo(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) override;
    std::function<void()> typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) override;
    UaNodeId typeDefinition(ProjectServerId serverId, const UaNodeId& nodeId) override;
    QString typeName(ProjectServerId serverId, const UaNodeId& nodeId, bool inverse) override;
    bool isSubtypeOf(ProjectServerId serverId, const UaNodeId& type, const UaNodeId& baseType) override;
    bool hasIcon(ProjectServerId serverId, const UaNodeId& nodeId) override;
    QPixmap nodeIcon(ProjectServerId serverId, const UaNodeId& nodeId) override;
    void decodeNodeMimeData(const QMimeData* mimeData, uint& serverId, QList<UaNodeId>& nodeIds,
                            QStringList* displayNames, QList<OpcUa_NodeClass>* nodeClasses) override;
    QString builtInTypeName(int builtInType) override;
    void addLog(int level, const QString& message, int serverId, const QString& source) override;
    QDateTime toQDateTime(const UaDateTime& dateTime) override;
    UaDateTime toUaDateTime(const QDateTime& dateTime) override;
    QString statusCodeToString(OpcUa_StatusCode statusCode) override;
    QvelAddressSpaceModel* createAddressSpaceModel(ProjectServerId serverId, const UaNodeId& startNode,
                                                   const UaNodeId& referenceType, uint nodeClassMask,
                                                   uint resultMask) override;
    void collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                          QList<UaNodeId>& nodeIds, QStringList& displayNames) override;
    void collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                          std::function<void(const QList<UaNodeId>&, const QStringList&)> done) override;
    void addContextAction(QAction* action) override;
    void removeContextAction(QAction* action) override;
    void setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass) override;
    void selectNode(ProjectServerId serverId, const UaNodeId& nodeId) override;
    void setProjectModified() override;
    int namespaceIndex(ProjectServerId serverId, const QString& namespaceUri) override;
    QString namespaceUri(ProjectServerId serverId, int index) override;
    QList<uint> serverIds() override;
    QStringList namespaceTable(ProjectServerId serverId) override;
    QvelTypeCacheInterface* typeCache(ProjectServerId serverId) override;

    // The configuration keys in the per-user settings file.
    void migrateDiscoverySettings();
    void loadConfiguration();
    void saveConfiguration();
    // The "Trace." keys onto the SDK and stack traces, "General.LogLevel" onto the log.
    void applyTraceSettings();
    // "General.LogLevel" alone onto the log's minimum level.
    void applyLogLevel();
    // UaTraceHook: SDK errors and warnings become log entries. Any thread, under the
    // trace mutex: it only queues the entry.
    void traceOutput(OpcUa_Int32 level, const char* text, OpcUa_Int32 reserved) override;
    // Writes the log into device; a failed write is logged as a warning naming fileName.
    bool saveLog(QIODevice* device, const QString& fileName);
    // The first-run question whether to check for updates; asked while the answer
    // is not stored.
    void askAutomaticUpdate();

    // False when the file could not be written; the old file then stays as it was.
    bool saveProject(const QString& fileName);
    void loadProject(const QString& fileName);
    void clearProject();
    void updateRecentFiles(const QString& fileName, bool remove);
    // arguments as QCoreApplication::arguments gives them, the program first.
    void handleCommandLine(const QStringList& arguments);
    void updateServerActions(QvelProjectNode* node);

    // The address-space page of a server that reached Connected; made current.
    void createAddressSpaceView(QvelProjectNodeServer* server);
    // The address-space model shown on a page, or null.
    QvelAddressSpaceModel* addressSpaceModel(QWidget* page) const;

public slots:
    void sltToggleDockWidgets(bool hide);
    void sltSettingsPlugins();
    void sltHelpManual();
    void sltHelpWhatsThis();
    void sltHelpReportBug();
    void sltHelpAbout();
    void sltHelpInitialized();
    void sltHelpContentCurrentChanged(const QModelIndex& index);
    void sltLinkActivated(const QUrl& url);

public slots:
    void sltSettingsManageCerts();
    void sltSettingsConfigure();
    void sltHelpCheckUpdates();
    void sltUpdateReplyFinished(QNetworkReply* reply);
    void sltServerNodeChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus state, uint serverId,
                              const NamespaceMap& namespaceMap);
    void sltAddressSpaceNodeExpanded(const QModelIndex& index);
    void sltAddressSpaceCurrentNodeChanged(const QModelIndex& current, const QModelIndex& previous);
    void sltServerModelChanged(uint serverId, const UaNodeId& nodeId, OpcUa_Byte verb);
    void sltServerAddressSpaceChanged(uint serverId);
    void sltRebrowse();
    void sltResizeAddressSpaceView();
    void sltLogSave();
    void sltLogRowsAboutToBeInserted();
    void sltLogRowsInserted();

    void sltFileNew();
    void sltFileOpen();
    // cancelled, when given, tells whether no file was written.
    void sltFileSave(bool* cancelled);
    void sltFileSave();
    void sltFileSaveAs();
    void sltServerAdd();
    void sltServerRemove();
    void sltServerConnect();
    void sltServerDisconnect();
    void sltServerProperties();
    void sltServerChangeUser();
    void sltDocumentAdd();
    void sltDocumentRemove();
    void sltDocumentClose();
    void sltDocumentNodeDblClicked(const QModelIndex& index);
    void sltDocumentNodeChanged(QvelProjectNode* node, QWidget* widget, const QString& name);
    void sltSessionStatusChanged(QvelProjectNode* node, QWidget* widget, QvelConnectionStatus state, uint serverId,
                                 const NamespaceMap& namespaceMap);
    void sltProjectCurrentNodeChanged(const QModelIndex& current, const QModelIndex& previous);
    void sltProjectContextMenuRequested(const QPoint& pos);
    void sltResizeProjectView();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createWindowActions();
    void createHelpWindow();
    void createActions();
    void createUserInterface();
    void createMenus();
    QWidget* createLogPanel();
    void closeTrace();
    void addDefaultDocument();
    void createProjectActions();
    void createProjectMenus();
    // The current project tree node, or null.
    QvelProjectNode* currentProjectNode() const;
    QvelProjectNodeServer* currentServer() const;
    QvelProjectNodeDocument* currentDocument() const;
    // Drops the server's address-space page, if it has one.
    void removeAddressSpaceView(QvelProjectNodeServer* server);
    void addDocumentTab(QvelProjectNodeDocument* document);
    // Open from the file dialog, or the given recent file.
    void openProject(const QString& recentFile);
    // The save question; false when the command should end.
    bool askToSave();
    void setProjectTitle(const QString& fileName);
    // Save and Save As once the file name is known; false when nothing was written.
    bool saveProjectAs(const QString& fileName);
    void updateRecentFilesMenu();
    // Anonymous servers connect at once; others only after the user agreed.
    bool confirmStoredConnect(const QvelProjectNodeServer* server);
    void restoreWindowState();
    void saveWindowState();
    void checkForUpdatesAtStartup();

    friend class QvelQuenvalePrivate;
    std::unique_ptr<QvelQuenvalePrivate> d;
};
