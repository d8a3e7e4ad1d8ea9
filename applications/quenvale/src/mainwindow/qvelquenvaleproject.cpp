// The main window's project file, its File commands and the command line.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QFileInfo>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

#include "qvelapplicationcertificate.h"
#include "qveldirector.h"
#include "qvelfilewriter.h"
#include "qvelprojectfile.h"
#include "qvelprojectmodel.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"
#include "qvelsettingsfile.h"

namespace {
// The macro only marks the text for translation under the QvelQuenvale context. The lookup happens
// at each use through tr(ProjectFilter), once a translator can be installed.
const char* const ProjectFilter = QT_TRANSLATE_NOOP("QvelQuenvale", "UA Project File (*.uap)");

// Only .uap files are opened again, from the command line or the Open dialog:
// a name typed without an extension gets it.
QString withProjectExtension(const QString& fileName)
{
    // An empty name means the dialog was cancelled and has to stay empty, because callers test for
    // that. "plant" becomes "plant.uap", while "plant.txt" stays as typed.
    if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + QStringLiteral(".uap");
}

// A "/" in a group name would nest groups.
QString groupName(const QString& name)
{
    return QString(name).replace(QLatin1Char('/'), QStringLiteral("%2F"));
}

// An interrupted connection counts as connected, so a project saved during a short network failure
// still asks for that server to be connected when it is loaded.
bool isConnected(QvelConnectionStatus state)
{
    return state == QvelConnectionStatus::Connected || state == QvelConnectionStatus::ConnectionInterrupted;
}

// A file whose encoded values would make the settings reader allocate without
// bound is refused before anything is cleared or remembered.
bool refusedProject(const QString& fileName)
{
    // Returns true when the file must not be loaded, after logging the reason. Callers run it
    // before clearProject, so a refused file leaves the open project untouched.
    QString reason;
    if (QvelSettingsFile::isSafe(fileName, &reason))
        return false;
    QvelQuenvale::log(QvelLogLevel::Error,
                      QCoreApplication::translate("QvelQuenvale", "The project file '%1' could not be loaded: %2")
                          .arg(fileName, reason),
                      -1, QCoreApplication::translate("QvelQuenvale", "Quenvale"));
    return true;
}

// The project view's column is fitted once when the whole load or clear is done.
class ResizeHold
{
public:
    // Holds may nest, as the counter is shared through the window's private data. With two alive,
    // the first to go lowers it from 2 to 1 and does nothing; the last reaches 0 and fits the
    // column.
    ResizeHold(QvelQuenvalePrivate* d) : m_d(d) { ++m_d->projectResizeHold; }
    ~ResizeHold()
    {
        if (--m_d->projectResizeHold == 0)
            m_d->projectView->resizeColumnToContents(0);
    }
    // A copy would lower the counter a second time without having raised it.
    ResizeHold(const ResizeHold&) = delete;
    ResizeHold& operator=(const ResizeHold&) = delete;

private:
    QvelQuenvalePrivate* m_d;
};

// The result is a separate list, so a caller can go through it without depending on the model's
// own child list.
QList<QvelProjectNodeServer*> serversOf(const QvelProjectModel* model)
{
    QList<QvelProjectNodeServer*> servers;
    for (QvelProjectNode* node : model->serversNode()->children()) {
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            servers << server;
    }
    return servers;
}

// Returns null once no server is left, which is what ends the loop in clearProject.
QvelProjectNodeServer* firstServerOf(const QvelProjectModel* model)
{
    for (QvelProjectNode* node : model->serversNode()->children()) {
        if (QvelProjectNodeServer* server = qobject_cast<QvelProjectNodeServer*>(node))
            return server;
    }
    return nullptr;
}

QList<QvelProjectNodeDocument*> documentsOf(const QvelProjectModel* model)
{
    QList<QvelProjectNodeDocument*> documents;
    for (QvelProjectNode* node : model->documentsNode()->children()) {
        if (QvelProjectNodeDocument* document = qobject_cast<QvelProjectNodeDocument*>(node))
            documents << document;
    }
    return documents;
}
} // namespace

// Writes the project in three steps: settings into a temporary file, that file read back, then its
// bytes written to the target. Each failure returns false, and up to the last step the target has
// not been touched. Title, modified flag and recent files are left to saveProjectAs.
bool QvelQuenvale::saveProject(const QString& fileName)
{
    // The settings API writes where it likes and reports late, so the file is
    // staged elsewhere and only its checked bytes replace the project file.
    QTemporaryDir staging;
    if (!staging.isValid())
        return false;
    const QString stagedFile = staging.filePath(QStringLiteral("project.uap"));
    {
        // This block ends the settings object's life before the staged file is read back below.
        QSettings settings(stagedFile, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("Servers"));
        for (QvelProjectNodeServer* server : serversOf(d->projectModel)) {
            // Servers are grouped by id, not by name, so two with the same display name do not
            // overwrite each other. Server 3 is stored under "Servers/3".
            settings.beginGroup(QString::number(server->serverId()));
            settings.setValue(QStringLiteral("Name"), server->setting().displayName);
            settings.setValue(QStringLiteral("Connected"), isConnected(server->state()));
            // loadProject uses this id to translate references to the server, since a loaded
            // server gets a new one.
            settings.setValue(QStringLiteral("ProjectServerId"), server->serverId());
            server->setting().saveToProject(&settings, QString());
            settings.beginGroup(QStringLiteral("Namespaces"));
            const QStringList uris = server->namespaceUris();
            // The key is the namespace index itself, so the position of each URI in the table can
            // be read back.
            for (int i = 0; i < uris.size(); ++i)
                settings.setValue(QString::number(i), uris.at(i));
            settings.endGroup();
            settings.endGroup();
        }
        settings.endGroup();

        settings.beginGroup(QStringLiteral("Documents"));
        // The settings API lists groups sorted by name: the tree's order is kept beside them.
        QStringList order;
        for (QvelProjectNodeDocument* document : documentsOf(d->projectModel)) {
            // A document without a widget, or whose widget cannot save settings, is left out of
            // both the groups and the order list.
            auto* persistent = document->widget ? qobject_cast<QvelDocumentWidgetInterface*>(document->widget) : nullptr;
            if (!persistent)
                continue;
            order << groupName(document->name());
            settings.beginGroup(groupName(document->name()));
            settings.setValue(QStringLiteral("DocumentType"), document->documentType());
            settings.beginGroup(QStringLiteral("DocumentSettings"));
            persistent->saveSettings(&settings);
            settings.endGroup();
            settings.endGroup();
        }
        if (!order.isEmpty())
            settings.setValue(QStringLiteral("DocumentOrder"), order);
        settings.endGroup();

        // All groups are closed by now, so the director starts at the top level of the file.
        d->director->saveProjectSettings(&settings);
        // Writing is otherwise put off, and status() would not yet show a disk error. sync()
        // forces it, so the check that follows covers the actual write.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    QFile staged(stagedFile);
    if (!staged.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = staged.readAll();
    // readAll returns what it got even after an error, so only this check keeps a partly read file
    // from replacing the project.
    if (staged.error() != QFileDevice::NoError)
        return false;
    QString error;
    if (!QvelFileWriter::write(fileName, bytes, &error)) {
        log(QvelLogLevel::Error, tr("Could not write the project file '%1': %2").arg(fileName, error), -1, tr("Quenvale"));
        return false;
    }
    return true;
}

// Asks only when the stored setting would send a user name or a user certificate. Other token
// types go ahead without a question. The default button is No, so pressing Enter does not send the
// credentials.
bool QvelQuenvale::confirmStoredConnect(const QvelProjectNodeServer* server)
{
    const QvelDiscoverySetting& s = server->setting();
    QString identity;
    if (s.userTokenType == OpcUa_UserTokenType_UserName)
        identity = tr("the user '%1'").arg(s.userName);
    else if (s.userTokenType == OpcUa_UserTokenType_Certificate)
        identity = tr("the user certificate '%1'").arg(s.certificateFile);
    else
        return true;
    // The file chose the server and the credentials; the user decides whether they go there.
    const QString text = tr("The project connects to the server\n%1\nwith the message security mode %2 as %3.\n"
                            "Connect now?")
                             .arg(s.serverUrl(), s.securityModeToString(s.securityMode()), identity);
    return QvelPrompt::question(this, tr("Connect Server"), text, QMessageBox::Yes | QMessageBox::No,
                                QMessageBox::No) == QMessageBox::Yes;
}

// Adds the file's contents to the current model without clearing it, so callers run refusedProject
// and clearProject first. Servers come first, then documents, then the director's settings, and
// connections last.
void QvelQuenvale::loadProject(const QString& fileName)
{
    d->centralStack->setCurrentWidget(d->documentTabs);
    const ResizeHold hold(d.get());
    // Read as the check before it read the file: Qt's INI reader would decode every
    // value itself, also those of keys that a later line repeats.
    QSettings settings(fileName, QvelSettingsFile::projectFormat());
    // Maps the ids in the file to those given out now. If the file's server 7 is added as server
    // 2, the entry is 7 to 2, and documents and director settings that mention 7 can find it. It
    // must therefore be filled before they are read.
    ServerIdMap serverIdMap;
    QList<QvelProjectNodeServer*> toConnect;
    QvelProjectNodeServer* last = nullptr;

    QvelProjectFile::readServers(settings, [&](const QvelProjectServerRecord& record) {
        QvelProjectNodeServer* server = d->projectModel->addServer(record.setting);
        last = server;
        // Only noted here: connecting waits until the documents and the director's settings are
        // loaded too.
        if (record.connected)
            toConnect << server;
        if (record.hasProjectServerId)
            serverIdMap[record.projectServerId] = server->serverId();
        server->setNamespaceUris(record.namespaceUris);
    });

    // The last server becomes current once: made current one by one, each laid out
    // the whole shown tree again.
    if (last)
        d->projectView->setCurrentIndex(d->projectModel->nodeIndex(last));

    // The first callback creates the widget for a stored type and yields null when no plugin
    // handles it. The second wraps a widget in a project node, gives it a tab and adds it to the
    // model.
    QvelProjectFile::readDocuments(
        settings, serverIdMap,
        [this](const QString& type) -> QWidget* {
            QvelDocumentInterface* documents = d->pluginRegistry.documentPluginForType(type);
            return documents ? documents->createDocument(type) : nullptr;
        },
        [this](const QString& name, const QString& type, QWidget* widget) {
            auto* document = new QvelProjectNodeDocument(name, type);
            document->widget = widget;
            addDocumentTab(document);
            d->projectModel->addDocument(document);
        });

    d->director->loadProjectSettings(&settings, serverIdMap);
    // Each server is confirmed by itself, so declining one does not keep the others from
    // connecting.
    for (QvelProjectNodeServer* server : toConnect) {
        if (confirmStoredConnect(server))
            server->connectServer(true);
    }
}

// Empties the project of servers and documents. It neither asks about unsaved changes nor resets
// the file name and title; callers do that around it.
void QvelQuenvale::clearProject()
{
    const ResizeHold hold(d.get());
    // The events let through after each server go without paints and timers: the
    // shown tree would otherwise lay out and paint all the servers left each time.
    const bool painted = updatesEnabled();
    setUpdatesEnabled(false);
    // Taken one at a time, without a copy of the list: freeing a large project's copy
    // at the end made the allocator sort out every small block the close had freed.
    // Each session is disconnected beside the window, and its node goes once nothing
    // uses that session any more.
    while (QvelProjectNodeServer* server = firstServerOf(d->projectModel)) {
        // The view and the director let go of the server while its node is still in the model.
        // removeServer must take the node out, or firstServerOf would return it again and the loop
        // would not end.
        removeAddressSpaceView(server);
        d->director->serverRemoved(server->serverId());
        d->projectModel->removeServer(server);
        server->retire();
    }
    // documentsOf returns its own list, so removing nodes from the model does not disturb this
    // loop.
    for (QvelProjectNodeDocument* document : documentsOf(d->projectModel)) {
        d->projectModel->removeDocument(document);
        const int tab = document->widget ? d->documentTabs->indexOf(document->widget) : -1;
        // indexOf gives -1 for a widget that has no tab. The tab goes before the document is
        // deleted, while its widget can still be looked up.
        if (tab >= 0)
            d->documentTabs->removeTab(tab);
        delete document;
    }
    // Restores the earlier state instead of simply enabling, so a caller that had already stopped
    // updates keeps them stopped.
    setUpdatesEnabled(painted);
}

// Moves a file to the top of the stored list, or with remove set takes it out. Removing leaves the
// current and last project paths alone, since the open project has not changed.
void QvelQuenvale::updateRecentFiles(const QString& fileName, bool remove)
{
    if (!remove) {
        d->lastProjectFile = fileName;
        d->currentProjectFile = fileName;
    }
    // A negative setting is raised to 0. Otherwise the trimming loop below would go on removing
    // from an already empty list.
    const int limit = qMax(0, setting(QStringLiteral("General.NoOfRecentFiles")).toInt());
    QSettings settings;
    settings.beginGroup(QStringLiteral("QvelQuenvale"));
    QStringList files = settings.value(QStringLiteral("RecentFiles")).toStringList();
    // Taking the name out first avoids duplicates. With a limit of 2 and the list A, B, C, opening
    // C gives C, A, B and is then trimmed to C, A.
    files.removeAll(fileName);
    if (!remove)
        files.prepend(fileName);
    while (files.size() > limit)
        files.removeLast();
    settings.setValue(QStringLiteral("RecentFiles"), files);
    settings.endGroup();
    updateRecentFilesMenu();
}

void QvelQuenvale::updateRecentFilesMenu()
{
    // Does nothing until the menu exists, so updateRecentFiles can be called earlier.
    if (!d->recentFilesMenu)
        return;
    const QStringList files = QSettings().value(QStringLiteral("QvelQuenvale/RecentFiles")).toStringList();
    // Bounded by both the stored files and the actions available; surplus actions are hidden
    // below.
    const int n = qMin(files.size(), d->recentFileActions.size());
    d->recentFilesMenu->setEnabled(n != 0);
    const QFontMetrics metrics(QApplication::font());
    for (int j = 0; j < d->recentFileActions.size(); ++j) {
        QAction* action = d->recentFileActions.at(j);
        action->setVisible(j < n);
        if (j >= n)
            continue;
        // A "&" in the path is shown, not taken as the entry's shortcut.
        QString shown = metrics.elidedText(files.at(j), Qt::ElideMiddle, 450);
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The path is inserted last, so a "%1" inside it is not taken for a placeholder. The "&"
        // before the number makes the digit the entry's shortcut key.
        action->setText(tr("&%1 %2").arg(j + 1).arg(shown));
        // The full path travels with the action, because the visible text may be shortened and has
        // its "&" doubled.
        action->setData(files.at(j));
    }
}

void QvelQuenvale::setProjectTitle(const QString& fileName)
{
    // Qt shows "[*]" as an asterisk while the window is marked modified and hides it otherwise.
    // Only the last extension is dropped: "plant.v2.uap" gives "plant.v2".
    setWindowTitle(QStringLiteral("%1 - %2[*]").arg(d->applicationTitle, QFileInfo(fileName).completeBaseName()));
}

// True means the caller may discard the current project: nothing was modified, the user chose No,
// or the save succeeded. Cancel and a failed save both give false.
bool QvelQuenvale::askToSave()
{
    if (!isWindowModified())
        return true;
    const QMessageBox::StandardButton answer =
        QvelPrompt::question(this, tr("Unsaved changes"), tr("Do you want to save the current project?"),
                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer == QMessageBox::No)
        return true;
    if (answer != QMessageBox::Yes)
        return false;
    // A save that was cancelled or failed keeps the project, as it does on close.
    bool cancelled = false;
    sltFileSave(&cancelled);
    return !cancelled;
}

void QvelQuenvale::sltFileNew()
{
    if (!askToSave())
        return;
    clearProject();
    // Without a current file, the next save asks for a name. lastProjectFile stays, as the
    // starting point for the file dialogs.
    d->currentProjectFile.clear();
    addDefaultDocument();
    setWindowTitle(QStringLiteral("%1 - NewProject[*]").arg(d->applicationTitle));
    // Reset after the default document is added, so a new project starts out unmodified.
    setWindowModified(false);
    d->actionFileSave->setEnabled(false);
    d->actionFileSaveAs->setEnabled(false);
}

void QvelQuenvale::sltFileOpen()
{
    openProject(QString());
}

// An empty argument asks the user for a file; otherwise the path comes from the recent list and
// may no longer exist. All exits that load nothing lie before clearProject, so they leave the
// project as it was.
void QvelQuenvale::openProject(const QString& recentFile)
{
    if (!askToSave())
        return;
    QString fileName = recentFile;
    if (fileName.isEmpty()) {
        fileName = QvelPrompt::openFileName(this, tr("Open Project"), d->lastProjectFile, tr(ProjectFilter));
        if (fileName.isEmpty())
            return;
    } else if (!QFileInfo::exists(fileName)) {
        QvelPrompt::information(
            this, tr("File not found"),
            tr("The selected project file does not exist. It will be removed from the list of recent projects."));
        updateRecentFiles(fileName, true);
        return;
    }
    if (refusedProject(fileName))
        return;
    clearProject();
    updateRecentFiles(fileName, false);
    loadProject(fileName);
    setProjectTitle(fileName);
    // The flag is cleared after loading, so changes made while the project was being filled do not
    // count as the user's.
    setWindowModified(false);
    d->actionFileSave->setEnabled(false);
    d->actionFileSaveAs->setEnabled(true);
}

// Window state and the recent list change only after a successful write. After a failure the
// project stays marked as modified and keeps its previous file name.
bool QvelQuenvale::saveProjectAs(const QString& fileName)
{
    if (!saveProject(fileName)) {
        QvelPrompt::warning(this, tr("Save Project"),
                            tr("Could not save the project.\nPlease check if you have sufficient rights to write to "
                               "the file."),
                            QMessageBox::Ok);
        return false;
    }
    updateRecentFiles(fileName, false);
    setProjectTitle(fileName);
    setWindowModified(false);
    d->actionFileSave->setEnabled(false);
    d->actionFileSaveAs->setEnabled(true);
    return true;
}

// The pointer may be null when the caller does not need the outcome. A closed file dialog and a
// failed write are both reported as cancelled, which is how askToSave knows to keep the project.
void QvelQuenvale::sltFileSave(bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    QString fileName = d->currentProjectFile;
    if (fileName.isEmpty())
        fileName = withProjectExtension(
            QvelPrompt::saveFileName(this, tr("Save Project"), d->lastProjectFile, tr(ProjectFilter)));
    if (fileName.isEmpty() || !saveProjectAs(fileName)) {
        if (cancelled)
            *cancelled = true;
    }
}

void QvelQuenvale::sltFileSave()
{
    sltFileSave(nullptr);
}

void QvelQuenvale::sltFileSaveAs()
{
    // Asks for a name even when the project already has one. On success saveProjectAs makes the
    // new file the current one.
    const QString fileName = withProjectExtension(
        QvelPrompt::saveFileName(this, tr("Save Project"), d->lastProjectFile, tr(ProjectFilter)));
    if (!fileName.isEmpty())
        saveProjectAs(fileName);
}

void QvelQuenvale::handleCommandLine(const QStringList& arguments)
{
    if (arguments.size() <= 1)
        return;
    if (arguments.size() > 2) {
        log(QvelLogLevel::Error, tr("Too many command line arguments, Quenvale project file expected!"), -1, tr("Quenvale"));
        return;
    }
    const QString argument = arguments.at(1);
    if (argument.endsWith(QLatin1String(".uap")) && QFileInfo(argument).isFile()) {
        // Same sequence as in openProject, but without asking to save first.
        if (refusedProject(argument))
            return;
        clearProject();
        updateRecentFiles(argument, false);
        loadProject(argument);
        setProjectTitle(argument);
        setWindowModified(false);
        d->actionFileSave->setEnabled(false);
        d->actionFileSaveAs->setEnabled(true);
        return;
    }
    if (!argument.startsWith(QLatin1String("opc.tcp://"))) {
        log(QvelLogLevel::Error, tr("Invalid command line argument, project could not be loaded!"), -1, tr("Quenvale"));
        return;
    }
    // An address on the command line carries no security choice, so the connection is set up with
    // policy and mode None.
    QvelDiscoverySetting setting;
    setting.setServerUrl(argument);
    setting.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
    setting.setSecurityMode(OpcUa_MessageSecurityMode_None);
    setting.displayName = argument;
    QvelApplicationCertificate* certificate = QvelApplicationCertificate::instance();
    // The session is named after the application certificate's URI only if the certificate exists
    // and its startup succeeded. Otherwise the setting's default name stays.
    if (certificate && certificate->startupResult() == 0)
        setting.sessionName = QString::fromUtf8(certificate->certificate().info().uri.toUtf8());
    QvelProjectNodeServer* server = d->projectModel->addServer(setting);
    d->projectView->setCurrentIndex(d->projectModel->nodeIndex(server));
    server->connectServer(false);
    // The server was added to the project but is not in any file yet, so the project counts as
    // changed.
    setProjectModified();
}
