#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

#include "qvelapplicationservices.h"
#include "qvelpluginregistry.h"
#include "qvelquenvale.h"
#include "qveltracehook.h"

class QAction;
class QDockWidget;
class QHelpEngine;
class QMenu;
class QNetworkAccessManager;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolBar;
class QTreeView;
class QvelDirector;
class QvelHelpViewer;
class QvelLogModel;
class QvelPlatformSetup;
class QvelProjectModel;
class QvelSettingsModel;

// The main window's state. Widgets, menus and actions have the window as Qt parent
// and go with it; the window's destructor deletes the rest in its own order.
class QvelQuenvalePrivate
{
public:
    QvelQuenvalePrivate();
    ~QvelQuenvalePrivate();

    // For the window's own tests.
    static QvelQuenvalePrivate* get(QvelQuenvale* window) { return window->d.get(); }
    static QvelQuenvalePrivate* get(const std::unique_ptr<QvelQuenvale>& window) { return get(window.get()); }

    QvelApplicationServices services;
    // Registered with the SDK for the window's life; it writes into services.
    QvelTraceHook traceHook{&services};
    QvelPluginRegistry pluginRegistry;
    QvelSettingsModel* settingsModel = nullptr;
    QvelDirector* director = nullptr;
    QvelLogModel* logModel = nullptr;
    QvelProjectModel* projectModel = nullptr;
    QString applicationTitle;
    QString lastProjectFile;
    QString lastLogFile;

    QAction* actionFileNew = nullptr;
    QAction* actionFileOpen = nullptr;
    QAction* actionFileSave = nullptr;
    QAction* actionFileSaveAs = nullptr;
    QAction* actionFileQuit = nullptr;
    QAction* actionClearLog = nullptr;
    QAction* actionSaveLog = nullptr;
    QAction* actionRebrowse = nullptr;
    QAction* actionSettingsManageCerts = nullptr;

    // Configuration dialog and update check.
    QAction* actionSettingsConfigure = nullptr;
    QAction* actionHelpCheckUpdates = nullptr;
    // The stack set-up calls of the configuration; tests put a recorder here.
    std::unique_ptr<QvelPlatformSetup> platformSetup;
    QNetworkAccessManager* networkAccessManager = nullptr;
    // Set for the start-up check only: its "up to date" goes to the log, not a box.
    bool automaticUpdateCheck = false;
    QDockWidget* projectDockWidget = nullptr;
    QDockWidget* addressSpaceDockWidget = nullptr;
    QDockWidget* logDockWidget = nullptr;
    QTabWidget* documentTabs = nullptr;
    QTreeView* projectView = nullptr;
    int projectResizeHold = 0; // > 0 while a whole project is loaded or cleared
    QTreeView* logView = nullptr;
    QStackedWidget* addressSpaceStack = nullptr;
    QToolBar* fileToolBar = nullptr;
    QToolBar* serverToolBar = nullptr;
    QToolBar* documentToolBar = nullptr;

    // Server and document commands on the project tree.
    QAction* actionServerAdd = nullptr;
    QAction* actionServerRemove = nullptr;
    QAction* actionServerConnect = nullptr;
    QAction* actionServerDisconnect = nullptr;
    QAction* actionServerProperties = nullptr;
    QAction* actionServerChangeUser = nullptr;
    QAction* actionDocumentAdd = nullptr;
    QAction* actionDocumentRemove = nullptr;
    QAction* actionDocumentClose = nullptr;
    QMenu* serversFolderMenu = nullptr;
    QMenu* documentsFolderMenu = nullptr;
    QMenu* serverMenu = nullptr;
    QMenu* documentMenu = nullptr;
    QStackedWidget* centralStack = nullptr;

    // The project file; empty for a new project.
    QString currentProjectFile;
    QList<QAction*> recentFileActions;
    QMenu* recentFilesMenu = nullptr;

    // Window commands, the manual and the About and plug-in dialogs.
    QAction* actionToggleDockWidgets = nullptr;
    QAction* actionSettingsPlugins = nullptr;
    QAction* actionHelpManual = nullptr;
    QAction* actionHelpWhatsThis = nullptr;
    QAction* actionHelpReportBug = nullptr;
    QAction* actionHelpAbout = nullptr;
    QMenu* helpMenu = nullptr;
    QHelpEngine* helpEngine = nullptr;
    // Top level, without parent; the destructor deletes it.
    QSplitter* helpWindow = nullptr;
    QvelHelpViewer* helpViewer = nullptr;
    // The docks the toggle hid; a plug-in may delete its dock meanwhile.
    QList<QPointer<QDockWidget>> hiddenDockWidgets;

    bool logAtEnd = false;
};
