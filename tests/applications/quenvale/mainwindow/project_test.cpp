// The main window's commands, project file, command line and application
// interface, offscreen, with spy plug-ins; connections go to the test server "app".
#include <QAbstractProxyModel>
#include <qvtest/disconnectwait.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <uabase/uaplatformsetup.h>

#include "appserverfixture.h"
#include "connectionsupport.h"
#include "prompttesting.h"
#include "qvelapplicationcertificate.h"
#include "qveldiscoverymodel.h"
#include "qveldiscoverynode.h"
#include "qveldiscoverywidget.h"
#include "qveldocumentdialog.h"
#include "qvelendpointsettingswidget.h"
#include "qvelfilewriter.h"
#include "qvellogmodel.h"
#include "qvelprojectmodel.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"
#include "qvelserverproperties.h"
#include "qvtest/peer.h"
#include "spyplugins.h"

namespace {

// A file that cannot be opened reads as empty, so compare against content known not to be empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Gives each test a new window with two spy plug-ins, of which the event spy writes what it hears
// into journal. Prompts and dialogs are answered by scripts that a test installs before it
// triggers the command.
class ProjectWindow : public qvtest::TestPkiSuite
{
protected:
    void SetUp() override
    {
        QSettings settings;
        // These groups persist between windows; left in place, recent files or dialog choices of
        // an earlier test would change what this one sees.
        for (const char* group : {"QvelQuenvale", "DocumentSettings", "QvelDocumentDialog", "EditServerProperties"})
            settings.remove(QLatin1String(group));
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        events = new qvtest::EventSpyPlugin(&journal);
        window->pluginRegistry().loadOne(events, window->services());
        window->pluginRegistry().loadOne(new qvtest::DocumentSpyPlugin, window->services());
    }
    void TearDown() override
    {
        // The seam is static and would outlast the window, so it is cleared here, where it also
        // happens after a failed ASSERT.
        QvelFileWriter::setFaultSeam(QvelFileWriter::FaultSeam());
        // The window goes before the prompt check, so a prompt raised while it is destroyed counts
        // too, and before journal and dir, which it may still be using.
        window.reset();
        qvtest::failOnUnscriptedPrompts();
    }

    // The default address is a loopback port on which no server is expected, so such a server can
    // be added and attempted without ever connecting.
    QvelProjectNodeServer* addServer(const QString& name, const QString& url = "opc.tcp://127.0.0.1:1")
    {
        QvelDiscoverySetting setting;
        setting.displayName = name;
        setting.setServerUrl(url);
        setting.setSecurityPolicy("http://opcfoundation.org/UA/SecurityPolicy#None");
        setting.setSecurityMode(OpcUa_MessageSecurityMode_None);
        // The process id keeps the sessions of test runs going on side by side apart in the
        // server's log.
        setting.sessionName = QStringLiteral("quenvale-project-%1").arg(::getpid());
        return window->projectModel()->addServer(setting);
    }
    void select(QvelProjectNode* node)
    {
        state()->projectView->setCurrentIndex(window->projectModel()->nodeIndex(node));
    }
    QStringList documents() const
    {
        QStringList names;
        for (QvelProjectNode* node : window->projectModel()->documentsNode()->children())
            names << node->name();
        return names;
    }
    QvelProjectNodeDocument* document(const QString& name) const
    {
        return window->projectModel()->documentNode(name);
    }
    // Creates node, widget and tab directly, without the document dialog. type must belong to a
    // loaded plug-in, because the plug-in found for it is used unchecked.
    QvelProjectNodeDocument* addDocument(const QString& name, const QString& type)
    {
        QvelDocumentInterface* plugin = window->pluginRegistry().documentPluginForType(type);
        auto* node = new QvelProjectNodeDocument(name, type);
        node->widget = plugin->createDocument(type);
        state()->documentTabs->addTab(node->widget, name);
        window->projectModel()->addDocument(node);
        return node;
    }
    // Server Add, Remove, Connect, Disconnect, Properties, Change User, then
    // document Add and Remove, as 1 (enabled) or 0.
    QString actions() const
    {
        QString out;
        for (QAction* a : {state()->actionServerAdd, state()->actionServerRemove, state()->actionServerConnect,
                           state()->actionServerDisconnect, state()->actionServerProperties,
                           state()->actionServerChangeUser, state()->actionDocumentAdd, state()->actionDocumentRemove})
            out += a->isEnabled() ? '1' : '0';
        return out;
    }
    QStringList log(int level = 0) const
    {
        // Entries wait in the model's pending list until this call; without it the latest lines
        // would be missing from the result.
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        QStringList out;
        for (const QvelLogEntry& e : window->logModel()->entries()) {
            if (e.level >= level)
                out << e.message;
        }
        return out;
    }
    // Answers the document dialog with the given type.
    void answerDocumentDialog(const QString& type)
    {
        QvelPrompt::setDialogScript([type](QDialog& d) {
            auto* dialog = qobject_cast<QvelDocumentDialog*>(&d);
            EXPECT_NE(dialog, nullptr);
            // EXPECT does not leave the function, and ASSERT cannot be used in a lambda that
            // returns a value, so the null case is turned into a rejected dialog by hand.
            if (!dialog)
                return int(QDialog::Rejected);
            // findText() gives -1 for a type that the list does not offer, which leaves the dialog
            // without a choice.
            dialog->typeList()->setCurrentIndex(dialog->typeList()->findText(type));
            return int(QDialog::Accepted);
        });
    }

    std::unique_ptr<QvelQuenvale> window;
    // The window's widgets and state, which these tests drive directly.
    QvelQuenvalePrivate* state() const { return QvelQuenvalePrivate::get(window); }
    qvtest::EventSpyPlugin* events = nullptr;
    QStringList journal;
    QTemporaryDir dir;
};

} // namespace

// Servers added to the project read their settings through the window's services.
TEST_F(ProjectWindow, ServersOfTheProjectReadTheWindowsSettings)
{
    // Both values are tried, so a server that merely kept its default would fail one of the
    // rounds.
    for (const bool retrieveIcons : {true, false}) {
        window->setSetting(QStringLiteral("General.RetrieveIcons"), retrieveIcons);
        QvelProjectNodeServer* server = window->projectModel()->addServer(QvelDiscoverySetting());
        EXPECT_EQ(server->retrieveIcons, retrieveIcons);
        EXPECT_EQ(server->application(), window->services());
    }
}

TEST_F(ProjectWindow, AddedDocumentsGetNumberedNamesAndTabsShowAmpersands)
{
    // A new window already holds one document, which is why the first one added below gets the
    // suffix -1.
    EXPECT_EQ(documents(), QStringList({"Data Access View"}));
    answerDocumentDialog("Data Access View");
    window->sltDocumentAdd();
    window->sltDocumentAdd();
    EXPECT_EQ(documents(), QStringList({"Data Access View", "Data Access View-1", "Data Access View-2"}));
    EXPECT_TRUE(window->isWindowModified());

    QvelProjectNodeDocument* second = document("Data Access View-2");
    // Qt reads a single & in a tab text as the mark of a shortcut key, so the tab needs it doubled
    // while the node keeps the plain name.
    second->setName("R&D");
    EXPECT_EQ(state()->documentTabs->tabText(state()->documentTabs->indexOf(second->widget)), "R&&D");

    // A closed tab comes back on a double click, the document stays.
    state()->documentTabs->setCurrentWidget(second->widget);
    window->sltDocumentClose();
    EXPECT_EQ(state()->documentTabs->indexOf(second->widget), -1);
    window->sltDocumentNodeDblClicked(window->projectModel()->nodeIndex(second));
    // The same widget has to return; a newly made one would have lost the state of the document.
    EXPECT_EQ(state()->documentTabs->currentWidget(), second->widget);
    EXPECT_EQ(state()->documentTabs->tabText(state()->documentTabs->currentIndex()), "R&&D");

    // A type whose plug-in makes no widget adds nothing.
    QvelPrompt::setDialogScript([](QDialog& d) {
        // Accepted without a selected type: the slot has to cope with finding nothing to create.
        static_cast<QvelDocumentDialog&>(d).typeList()->setCurrentIndex(-1);
        return int(QDialog::Accepted);
    });
    window->sltDocumentAdd();
    EXPECT_EQ(documents().size(), 3);

    select(second);
    window->sltDocumentRemove();
    EXPECT_EQ(documents(), QStringList({"Data Access View", "Data Access View-1"}));
}

TEST_F(ProjectWindow, ActionsDescribeTheCurrentNodeAndItsState)
{
    QvelProjectNodeServer* server = addServer("unreachable");
    QvelProjectNodeServer* other = addServer("other");
    select(window->projectModel()->documentsNode());
    // Reads as Server Add and Document Add alone: the documents folder itself can be neither
    // removed nor connected.
    EXPECT_EQ(actions(), "10000010");
    select(document("Data Access View"));
    EXPECT_EQ(actions(), "10000011");
    select(server);
    // A disconnected server offers Remove, Connect and Properties besides the two Add actions;
    // Disconnect and Change User need a connection.
    EXPECT_EQ(actions(), "11101010");

    // Nothing listens there: the connect goes from Connecting back to Disconnected.
    QvelPrompt::setScript([](const QvelPromptRequest&) { return QMessageBox::Ok; });
    window->sltServerConnect();
    // Holds right after the slot returns, because the attempt goes on in the background.
    EXPECT_EQ(server->state(), QvelConnectionStatus::Connecting);
    // The mirror image of the idle state: Connect is off, while Disconnect and Change User are
    // already on during the attempt.
    EXPECT_EQ(actions(), "11011110");
    ASSERT_TRUE(qvtest::waitFor([&] { return server->state() != QvelConnectionStatus::Connecting; }));
    EXPECT_EQ(actions(), "11101010");

    // Another server's change leaves the current node's actions alone.
    state()->actionServerConnect->setEnabled(false);
    // Setting the same value again is enough to make the node report a change.
    other->setDiscoverySetting(other->setting());
    EXPECT_EQ(actions(), "11001010");
}

TEST_F(ProjectWindow, FailedChangeOfUserWarnsAndRestoresTheSetting)
{
    QvelProjectNodeServer* server = addServer("plant");
    select(server);
    // Changes the user name in the dialog and accepts it, so the setting has to be put back when
    // the change then fails.
    QvelPrompt::setDialogScript([](QDialog& d) {
        static_cast<QvelServerProperties&>(d).endpointSettingsWidget()->setUserName("someone");
        return int(QDialog::Accepted);
    });
    QStringList asked;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        asked << r.title + ": " + r.text;
        return QMessageBox::Ok;
    });
    // Not connected: the change cannot succeed.
    window->sltServerChangeUser();
    EXPECT_EQ(asked, QStringList({"Change User - plant: Changing the user of the current session failed.\n"
                                  "See log window for details."}));
    // Back to the empty name from before the dialog; with nothing changed in the end, the project
    // must not count as modified either.
    EXPECT_EQ(server->setting().userName, QString());
    EXPECT_FALSE(window->isWindowModified());
}

// Change User tells the views once the session has the new user: a view that reads
// again at the news (the certificate push view re-reads its trust list) reads as the
// new user, not as the old one.
TEST_F(ProjectWindow, ChangeOfUserReachesTheViewsAfterTheSessionHasTheNewUser)
{
    QvelProjectNodeServer* server = addServer("plant", QString::fromStdString(qvtest::peerUrl("QV_PEER_APP_URL_FILE")));
    QvelDiscoverySetting setting = server->setting();
    setting.setSecurityPolicy("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    setting.setSecurityMode(OpcUa_MessageSecurityMode_SignAndEncrypt);
    // Differs from the name that addServer() gives, so the log lines counted below belong to this
    // test's session alone.
    setting.sessionName = QStringLiteral("quenvale-project-changeuser-%1").arg(::getpid());
    server->setDiscoverySetting(setting);
    select(server);
    window->sltServerConnect();
    ASSERT_TRUE(qvtest::waitFor([&] { return server->state() == QvelConnectionStatus::Connected; }));
    // Counts the activations that the test server has logged for this session, which shows what
    // reached the server rather than what the window believes.
    const auto activations = [&] {
        return qvtest::serviceLines(QStringLiteral(QV_APP_SERVICE_LOG), setting.sessionName, "ActivateSessionRequest")
            .size();
    };
    // Connecting activates the session once. The change of user activates it again, so 2 means
    // that the server has the new user.
    ASSERT_EQ(activations(), 1);

    QList<int> seenAtNews;
    QObject::connect(server, &QvelProjectNodeServer::serverNodeChanged, server,
                     [&](QvelProjectNode*, QWidget*, QvelConnectionStatus, uint, const NamespaceMap&) {
                         // Notes the count at the moment of each signal; a count of 1 would mean
                         // that the views were told too early.
                         seenAtNews << activations();
                     });
    QvelPrompt::setDialogScript([](QDialog& d) {
        QvelEndpointSettingsWidget* user = static_cast<QvelServerProperties&>(d).endpointSettingsWidget();
        user->setUserTokenType(OpcUa_UserTokenType_UserName);
        user->setUserName("operator");
        return int(QDialog::Accepted);
    });
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        // The expected prompt has two fields, and the script fills in the second. Any other prompt
        // is reported as a failure but still answered, so the test does not hang.
        if (r.values && r.values->size() == 2) {
            (*r.values)[1] = QStringLiteral("secret-1");
            return QMessageBox::Ok;
        }
        ADD_FAILURE() << "asked " << r.title.toStdString() << ": " << r.text.toStdString();
        return QMessageBox::Ok;
    });
    window->sltServerChangeUser();
    // The change runs beside the window.
    EXPECT_TRUE(qvtest::waitFor([&] { return !seenAtNews.isEmpty(); }));
    EXPECT_EQ(activations(), 2);
    EXPECT_EQ(server->setting().userName, "operator");
    EXPECT_EQ(server->state(), QvelConnectionStatus::Connected);
    // The loop below would pass without checking anything if the list were empty.
    ASSERT_FALSE(seenAtNews.isEmpty());
    for (int seen : seenAtNews)
        EXPECT_EQ(seen, 2) << "the views heard of the change before the session had it";
    // Ends the session here, instead of leaving that to the window's destruction in TearDown().
    qvtest::disconnectAndWait(*server);
}

TEST_F(ProjectWindow, RemovedServerIsReportedBeforeItsNodeGoes)
{
    QvelProjectNodeServer* server = addServer("gone");
    // Read before the removal, because server must not be used afterwards.
    const ProjectServerId id = server->serverId();
    select(server);
    window->sltServerRemove();
    EXPECT_EQ(window->projectModel()->serverNode(id), nullptr);
    // The spy's line has to say that the node could still be found when the plug-ins heard of the
    // removal.
    EXPECT_TRUE(journal.contains(QStringLiteral("removed %1 node=1").arg(id))) << journal.join("; ").toStdString();
}

// A removed server's session ends beside the window, after its node left the project:
// the lines of that end, and those its views log for it later, still carry its name in
// the Server column, whether Server > Remove or a new project took it.
TEST_F(ProjectWindow, RemovedServerKeepsItsNameInTheLog)
{
    struct Case
    {
        const char* how;
        std::function<void()> remove;
    };
    const Case cases[] = {
        {"Server > Remove", [&] { window->sltServerRemove(); }},
        {"project cleared", [&] { window->clearProject(); }},
    };
    const QString url = QString::fromStdString(qvtest::peerUrl("QV_PEER_APP_URL_FILE"));
    for (const Case& c : cases) {
        // Each case starts from an empty project and an empty log, so the entries of the case
        // before cannot satisfy the checks.
        window->clearProject();
        window->logModel()->sltClear();
        QvelProjectNodeServer* other = addServer("other");
        QvelProjectNodeServer* server = addServer("plant", url);
        // Both ids are copied now, since the nodes may be gone by the time they are needed.
        const ProjectServerId otherId = other->serverId();
        const ProjectServerId id = server->serverId();
        select(server);
        window->sltServerConnect();
        ASSERT_TRUE(qvtest::waitFor([&] { return server->state() == QvelConnectionStatus::Connected; })) << c.how;
        // Turns null when the node is destroyed, which makes the end of the session observable
        // without touching a deleted object.
        const QPointer<QvelProjectNodeServer> node(server);
        c.remove();
        // The node outlives its place in the project until its session has ended. Only after that
        // is the line about the status "Disconnected" certain to be logged.
        ASSERT_TRUE(qvtest::waitFor([&] { return node.isNull(); })) << c.how;
        // What a data logger bound to it says after the removal, and lines for a server
        // the project kept or cleared, and for one it never held.
        QvelQuenvale::log(100, "Recreating subscription failed, logging will be stopped", int(id), "Data Logger Plugin");
        QvelQuenvale::log(30, "later", int(otherId), "t");
        // An id far above those given out here, as the counterexample: a server that was never in
        // the project has no name to remember.
        QvelQuenvale::log(30, "never held", int(id + 1000), "t");
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");

        QStringList plant;
        QStringList rest;
        for (const QvelLogEntry& e : window->logModel()->entries()) {
            if (e.serverId == int(id)) {
                // Lines of the removed server must carry its name, whether they were logged before
                // or after the removal.
                plant << e.message;
                EXPECT_EQ(e.server.toStdString(), "plant") << c.how << ": " << e.message.toStdString();
            } else if (e.serverId != -1) {
                rest << e.server + "|" + e.message;
            }
        }
        EXPECT_TRUE(plant.contains("Connection status of server 'plant' changed to 'Disconnected'."))
            << c.how << ": " << plant.join("; ").toStdString();
        EXPECT_TRUE(plant.contains("Recreating subscription failed, logging will be stopped")) << c.how;
        // "other" is still in the project in the first case and cleared in the second, yet its
        // name appears in both.
        EXPECT_EQ(rest, QStringList({"other|later", "Unknown Server|never held"})) << c.how;
    }
}

TEST_F(ProjectWindow, LoadMapsStoredServerIdsAndReadsOlderForms)
{
    const QString file = dir.filePath("older.uap");
    {
        // The block ends the life of the QSettings object, whose destructor writes the file;
        // loading before that could read an incomplete one.
        QSettings s(file, QSettings::IniFormat);
        s.setValue("Servers/3/Name", "A");
        s.setValue("Servers/3/ProjectServerId", 3);
        s.setValue("Servers/3/ServerUrl", "opc.tcp://a:4840");
        s.setValue("Servers/3/Namespaces/0", "http://opcfoundation.org/UA/");
        s.setValue("Servers/3/Namespaces/1", "urn:a");
        // Index 2 is left out on purpose, to see whether the loader closes the gap.
        s.setValue("Servers/3/Namespaces/3", "urn:third");
        // An older form: the record in a subgroup named like the server.
        s.setValue("Servers/7/Name", "B");
        s.setValue("Servers/7/ProjectServerId", 7);
        s.setValue("Servers/7/B/ServerUrl", "opc.tcp://b:4840");
        // A group without a Name is no server, so two of the three groups are loaded.
        s.setValue("Servers/9/Unnamed", "skipped");
        s.setValue("Documents/old/DocumentType", "Data Access Classic View");
        s.setValue("Documents/plain/DocumentType", "Spy Plain");
        s.setValue("Documents/unknown/DocumentType", "No Such View");
    }
    window->clearProject();
    // Only what the plug-ins hear during the load shall count, not the events of clearing.
    journal.clear();
    window->loadProject(file);

    ASSERT_EQ(window->serverIds().size(), 2);
    const uint a = window->serverIds()[0];
    const uint b = window->serverIds()[1];
    // Servers get new ids on loading. Plug-ins receive this map from stored to new ids, so that
    // they can translate the references in their own data.
    EXPECT_EQ(events->loadedMap, ServerIdMap({{3u, a}, {7u, b}}));
    // The last server becomes current, once.
    QvelProjectModel* model = window->projectModel();
    EXPECT_EQ(state()->projectView->currentIndex(), model->nodeIndex(model->serverNode(b)));
    // Making each loaded server current in turn would show up here as two lines.
    EXPECT_EQ(journal.filter(QStringLiteral("current ")), QStringList({QStringLiteral("current %1").arg(b)}));
    EXPECT_EQ(window->projectModel()->serverNode(b)->setting().serverUrl(), "opc.tcp://b:4840");
    // Each URI keeps its stored index; the gap stays empty.
    EXPECT_EQ(window->namespaceTable(a), QStringList({"http://opcfoundation.org/UA/", "urn:a", "", "urn:third"}));
    EXPECT_EQ(window->namespaceIndex(a, "urn:third"), 3);
    EXPECT_EQ(documents(), QStringList({"old", "plain"}));
    // The file names the type by an older name, which the loader maps to the present one.
    EXPECT_EQ(document("old")->documentType(), "Data Access View");

    // The plain document has nothing to store: it is not saved again.
    const QString again = dir.filePath("again.uap");
    ASSERT_TRUE(window->saveProject(again));
    QSettings saved(again, QSettings::IniFormat);
    saved.beginGroup("Documents");
    // The document of the unknown type was never loaded, and the plain one writes no group, which
    // leaves one of three.
    EXPECT_EQ(saved.childGroups(), QStringList({"old"}));
}

TEST_F(ProjectWindow, SavedProjectRoundTripsNamesAndLeavesNoTemporary)
{
    window->clearProject();
    // The slash matters because QSettings uses it to separate groups: written as it is, the name
    // would come back as a group "a" with a child "b".
    auto* keeper = static_cast<QLabel*>(addDocument("a/b", "Spy Keeper")->widget);
    keeper->setText("kept");
    QvelProjectNodeServer* server = addServer("plant");
    server->setNamespaceUris({"http://opcfoundation.org/UA/", "urn:plant"});
    const QString file = dir.filePath("round.uap");
    ASSERT_TRUE(window->saveProject(file));
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"round.uap"}));

    window->clearProject();
    EXPECT_TRUE(documents().isEmpty());
    window->loadProject(file);
    EXPECT_EQ(documents(), QStringList({"a/b"}));
    EXPECT_EQ(static_cast<QLabel*>(document("a/b")->widget)->text(), "kept");
    ASSERT_EQ(window->serverIds().size(), 1);
    EXPECT_EQ(window->namespaceTable(window->serverIds()[0]), QStringList({"http://opcfoundation.org/UA/", "urn:plant"}));
    // Stored as not connected: it stays so.
    EXPECT_EQ(window->projectModel()->serverNode(window->serverIds()[0])->state(), QvelConnectionStatus::Disconnected);
}

// A reopened project shows its documents and servers in the order they were saved, not
// sorted by name or by the text of their numbers.
TEST_F(ProjectWindow, ReopenedProjectKeepsTheOrderOfDocumentsAndServers)
{
    window->clearProject();
    // Neither sorted nor in reverse order, with mixed case and a slash, so any sorting on the way
    // would change the sequence.
    const QStringList names = {"zeta", "Alpha", "mid/dle", "beta"};
    for (const QString& name : names)
        addDocument(name, "Spy Keeper");
    QStringList servers;
    // Twelve servers make the numbers reach two digits, where sorting as text would put 10 before
    // 2. The names count down from 11 to 0, so sorting by name would show as well.
    for (int i = 0; i < 12; ++i) {
        servers << QStringLiteral("server %1").arg(11 - i);
        addServer(servers.last());
    }
    const QString file = dir.filePath("order.uap");
    ASSERT_TRUE(window->saveProject(file));
    window->clearProject();
    window->loadProject(file);
    EXPECT_EQ(documents(), names);
    QStringList loaded;
    for (QvelProjectNode* node : window->projectModel()->serversNode()->children())
        loaded << node->name();
    EXPECT_EQ(loaded, servers);

    // A file without the stored order (older versions) still opens every document.
    {
        QSettings settings(file, QSettings::IniFormat);
        // Takes away just the stored order; the groups of the documents stay in the file.
        settings.remove("Documents/DocumentOrder");
    }
    window->clearProject();
    window->loadProject(file);
    // Without a stored order the sequence is left open, so both lists are sorted and only the set
    // of documents is compared.
    QStringList sorted = documents();
    std::sort(sorted.begin(), sorted.end());
    QStringList expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
}

TEST_F(ProjectWindow, StoredCredentialsConnectOnlyWhenTheUserAgrees)
{
    const QString file = dir.filePath("credentials.uap");
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("Servers/1/Name", "plant");
        // The stored state asks for a connect on loading; together with the user name this is what
        // makes the window ask first.
        s.setValue("Servers/1/Connected", true);
        // The top-level domain .invalid is reserved and never resolves, so nothing would be
        // reached even if the connect did start.
        s.setValue("Servers/1/ServerUrl", "opc.tcp://plant.invalid:4840");
        s.setValue("Servers/1/MessageSecurityMode", 1);
        s.setValue("Servers/1/UserTokenType", 1);
        s.setValue("Servers/1/UserName", "operator");
    }
    QStringList asked;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        asked << r.title + ": " + r.text;
        return QMessageBox::No;
    });
    window->clearProject();
    window->loadProject(file);
    ASSERT_EQ(asked.size(), 1);
    // The question has to name the server, the user and the missing security, since these are what
    // the user decides on.
    EXPECT_TRUE(asked[0].contains("opc.tcp://plant.invalid:4840")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("operator")) << asked[0].toStdString();
    EXPECT_TRUE(asked[0].contains("None")) << asked[0].toStdString();
    ASSERT_EQ(window->serverIds().size(), 1);
    EXPECT_EQ(window->projectModel()->serverNode(window->serverIds()[0])->state(), QvelConnectionStatus::Disconnected);
}

TEST_F(ProjectWindow, FailedSaveKeepsTheOldFileAndStopsNew)
{
    const QString file = dir.filePath("kept.uap");
    ASSERT_TRUE(window->saveProject(file));
    const QByteArray before = contents(file);
    // With a file name set, Yes saves to that file directly and no file dialog appears.
    state()->currentProjectFile = file;
    addServer("added later");
    window->setProjectModified();

    // Two places to fail: while the new content is written, and when the finished file is to
    // replace the old one. The old file must survive both.
    for (QvelFileWriter::Step failing : {QvelFileWriter::Write, QvelFileWriter::Rename}) {
        SCOPED_TRACE(int(failing));
        // The writer asks the seam at each step, and true makes that step fail.
        QvelFileWriter::setFaultSeam([failing](QvelFileWriter::Step step) { return step == failing; });
        QStringList asked;
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            asked << r.title;
            // Yes to the save question, OK to the warning.
            return r.title == "Unsaved changes" ? QMessageBox::Yes : QMessageBox::Ok;
        });
        window->sltFileNew();
        // The order shows the path: the question first, then the warning about the failed save,
        // and nothing after it because New has stopped.
        EXPECT_EQ(asked, QStringList({"Unsaved changes", "Save Project"}));
        EXPECT_EQ(contents(file), before);
        // A failed save must also remove its temporary file.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kept.uap"}));
        // New stopped: the project and its file name are still there.
        EXPECT_EQ(window->serverIds().size(), 1);
        EXPECT_EQ(state()->currentProjectFile, file);
        EXPECT_TRUE(window->isWindowModified());
    }

    // A cancelled save dialog stops Open as well.
    state()->currentProjectFile.clear();
    // With the fault removed, the cancelled dialog is the only thing left that can stop Open.
    QvelFileWriter::setFaultSeam(QvelFileWriter::FaultSeam());
    QvelPrompt::setScript([](const QvelPromptRequest&) { return QMessageBox::Yes; });
    QvelPrompt::setFileScript([](const QvelFileRequest& r) {
        // If Open went on regardless, its own dialog would arrive here with another caption and
        // fail this check.
        EXPECT_EQ(r.caption, "Save Project");
        return QString();
    });
    window->sltFileOpen();
    EXPECT_EQ(window->serverIds().size(), 1);
}

TEST_F(ProjectWindow, RecentListKeepsFiveAndMovesAReopenedFileToTheFront)
{
    QStringList files;
    for (int i = 0; i < 6; ++i) {
        files << dir.filePath(QStringLiteral("p%1.uap").arg(i));
        ASSERT_TRUE(window->saveProject(files.last()));
    }
    QString next;
    // next is captured by reference, so one script serves all the opens below.
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        EXPECT_EQ(r.caption, "Open Project");
        EXPECT_EQ(r.filter, "UA Project File (*.uap)");
        return next;
    });
    for (const QString& f : files) {
        next = f;
        window->sltFileOpen();
    }
    // Reads the stored settings anew on each call, so it checks what was saved rather than the
    // menu.
    const auto recent = [] { return QSettings().value("QvelQuenvale/RecentFiles").toStringList(); };
    // Newest first; with six files opened, files[0] is the one that drops out.
    EXPECT_EQ(recent(), QStringList({files[5], files[4], files[3], files[2], files[1]}));
    next = files[3];
    window->sltFileOpen();
    // files[3] moves from the third place to the first without appearing twice, and the others
    // keep their order.
    EXPECT_EQ(recent(), QStringList({files[3], files[5], files[4], files[2], files[1]}));
    EXPECT_EQ(window->windowTitle(), state()->applicationTitle + " - p3[*]");
    EXPECT_EQ(state()->recentFileActions.size(), 5);

    // A recent entry whose file is gone leaves the list when picked.
    QFile::remove(files[5]);
    QStringList asked;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        asked << r.title;
        return QMessageBox::Ok;
    });
    // After the reopening, index 1 is files[5], the file just deleted.
    state()->recentFileActions[1]->trigger();
    EXPECT_EQ(asked, QStringList({"File not found"}));
    EXPECT_EQ(recent(), QStringList({files[3], files[4], files[2], files[1]}));
}

TEST_F(ProjectWindow, ApplicationInterfaceAnswersForUnknownServersAndEdges)
{
    struct TypeCase
    {
        int type;
        const char* name;
    };
    // Takes both ends of the valid range, 0 and 25, and the first value outside on either side.
    for (const TypeCase& c : {TypeCase{0, "OpcUaType_Null"}, TypeCase{25, "OpcUaType_DiagnosticInfo"},
                              TypeCase{26, "Invalid DataType"}, TypeCase{-1, "Invalid DataType"}})
        EXPECT_EQ(window->builtInTypeName(c.type), c.name) << c.type;
    // OPC UA counts time in steps of 100 nanoseconds from this date in UTC, so it must come out as
    // 0.
    EXPECT_EQ(window->toUaDateTime(QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC)).toInt64(), 0);
    // 9999 steps are 0.9999 milliseconds. QDateTime holds whole milliseconds, so the rest is cut
    // off and both sides are equal.
    EXPECT_EQ(window->toQDateTime(UaDateTime(OpcUa_Int64(9999))), window->toQDateTime(UaDateTime(OpcUa_Int64(0))));

    const ProjectServerId unknown = 0xFFFFFFF0u;
    EXPECT_EQ(window->serverName(unknown), "Unknown Server");
    EXPECT_EQ(window->namespaceIndex(unknown, "urn:x"), -1);
    EXPECT_EQ(window->namespaceUri(unknown, 0), QString());
    EXPECT_EQ(window->session(unknown), nullptr);
    EXPECT_EQ(window->createAddressSpaceModel(unknown, UaNodeId(), UaNodeId(), 0, 0), nullptr);

    // Never connected: no page, nothing to select.
    QvelProjectNodeServer* server = addServer("idle");
    window->selectNode(server->serverId(), UaNodeId(85, 0));
    // One page is always in the stack, even with no server connected; the call must not have added
    // another.
    EXPECT_EQ(state()->addressSpaceStack->count(), 1);

    QAction* removed = new QAction("removed", window.get());
    QAction* deleted = new QAction("deleted", window.get());
    window->addContextAction(removed);
    window->addContextAction(deleted);
    window->removeContextAction(removed);
    // Deleted while still registered: the list must drop it without a removal call.
    delete deleted;
    EXPECT_FALSE(window->services()->contextActions().contains(removed));
    EXPECT_FALSE(window->services()->contextActions().contains(deleted));

    // A drag block of another format gives no nodes.
    QMimeData foreign;
    foreign.setText("not nodes");
    uint id = 7;
    QList<UaNodeId> ids;
    // The last two results are not wanted, which the call accepts as null pointers.
    window->decodeNodeMimeData(&foreign, id, ids, nullptr, nullptr);
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(ProjectWindow, CommandLineRefusesWhatItCannotOpen)
{
    // The file exists and was written by the window itself, so the upper-case extension is what
    // gets it refused.
    const QString existing = dir.filePath("upper.UAP");
    ASSERT_TRUE(window->saveProject(existing));
    struct Case
    {
        QStringList arguments;
        const char* logged;
    };
    // The extension and the URL scheme are both matched with regard to case. The other two rows
    // are a file that does not exist and one argument too many.
    const QList<Case> cases = {
        {{"quenvale", existing}, "Invalid command line argument, project could not be loaded!"},
        {{"quenvale", "OPC.TCP://127.0.0.1:4840"}, "Invalid command line argument, project could not be loaded!"},
        {{"quenvale", dir.filePath("missing.uap")}, "Invalid command line argument, project could not be loaded!"},
        {{"quenvale", "a.uap", "b.uap"}, "Too many command line arguments, Quenvale project file expected!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        // Moves waiting entries into rows first, then clears, so log(100) holds only what this
        // command line causes.
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        window->logModel()->sltClear();
        window->handleCommandLine(c.arguments);
        const QStringList errors = log(100);
        EXPECT_EQ(errors, QStringList({c.logged}));
        EXPECT_TRUE(window->serverIds().isEmpty());
    }

    // A project file opens and goes first in the recent list.
    const QString project = dir.filePath("given.uap");
    ASSERT_TRUE(window->saveProject(project));
    window->handleCommandLine({"quenvale", project});
    EXPECT_EQ(state()->currentProjectFile, project);
    EXPECT_EQ(QSettings().value("QvelQuenvale/RecentFiles").toStringList().value(0), project);
    // Opening sets up servers and documents, which must not leave the project marked as changed.
    EXPECT_FALSE(window->isWindowModified());
}

TEST_F(ProjectWindow, CommandLineUrlConnectsAnonymouslyWithoutSecurity)
{
    const QString url = QString::fromStdString(qvtest::peerUrl("QV_PEER_APP_URL_FILE"));
    window->handleCommandLine({"quenvale", url});
    ASSERT_EQ(window->serverIds().size(), 1);
    QvelProjectNodeServer* server = window->projectModel()->serverNode(window->serverIds()[0]);
    EXPECT_EQ(server->setting().displayName, url);
    EXPECT_EQ(server->setting().securityMode(), OpcUa_MessageSecurityMode_None);
    EXPECT_EQ(server->setting().userTokenType, OpcUa_UserTokenType_Anonymous);
    // No session name was given, so the application URI from the certificate is used.
    EXPECT_EQ(server->setting().sessionName,
              QString::fromUtf8(QvelApplicationCertificate::instance()->certificate().info().uri.toUtf8()));
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_TRUE(qvtest::waitFor([&] { return server->state() == QvelConnectionStatus::Connected; }));

    // Plug-ins hear of the connect once its page exists.
    const ProjectServerId id = server->serverId();
    // The line has to show a view, which means that the address space page was there before the
    // plug-ins were told.
    EXPECT_TRUE(journal.contains(QStringLiteral("status %1 2 view=1").arg(id))) << journal.join("; ").toStdString();
    EXPECT_EQ(state()->addressSpaceStack->currentWidget(), server->widget);

    // Disconnect drops the page; the project still holds the server.
    window->sltServerDisconnect();
    // Checked before the wait for Disconnected: the page goes with the command, not with the end
    // of the session.
    EXPECT_EQ(server->widget, nullptr);
    EXPECT_EQ(state()->addressSpaceStack->count(), 1);
    ASSERT_TRUE(qvtest::waitFor([&] { return server->state() == QvelConnectionStatus::Disconnected; }));

    // Stored as connected and anonymous: it connects on open without a question.
    window->sltServerConnect();
    ASSERT_TRUE(qvtest::waitFor([&] { return server->state() == QvelConnectionStatus::Connected; }));
    const QString file = dir.filePath("connected.uap");
    // Saved while connected, because the stored state is what makes the load below connect again.
    ASSERT_TRUE(window->saveProject(file));
    window->clearProject();
    EXPECT_EQ(state()->addressSpaceStack->count(), 1);
    window->loadProject(file);
    ASSERT_EQ(window->serverIds().size(), 1);
    QvelProjectNodeServer* loaded = window->projectModel()->serverNode(window->serverIds()[0]);
    // No prompt script is set in this test, so a question about credentials would be reported in
    // TearDown().
    ASSERT_TRUE(qvtest::waitFor([&] { return loaded->state() == QvelConnectionStatus::Connected; }));
}

TEST_F(ProjectWindow, ClosingAModifiedProjectAsksAndACancelledSaveKeepsTheWindow)
{
    struct Case
    {
        QMessageBox::StandardButton answer;
        bool closes;
    };
    // Yes meets a cancelled file dialog: nothing was saved.
    QvelPrompt::setFileScript([](const QvelFileRequest&) { return QString(); });
    // No comes last because it really closes the window; after the other two answers the window
    // must still be open for the next round.
    for (const Case& c : {Case{QMessageBox::Cancel, false}, Case{QMessageBox::Yes, false}, Case{QMessageBox::No, true}}) {
        SCOPED_TRACE(int(c.answer));
        // Set anew in each round, so that the question does not depend on what the previous answer
        // left behind.
        window->setProjectModified();
        QStringList asked;
        QvelPrompt::setScript([&](const QvelPromptRequest& r) {
            asked << r.title;
            return c.answer;
        });
        EXPECT_EQ(window->close(), c.closes);
        EXPECT_EQ(asked, QStringList({"Unsaved changes"}));
    }
}

TEST_F(ProjectWindow, ServerAddedThroughTheDialogConnects)
{
    const QString url = QString::fromStdString(qvtest::peerUrl("QV_PEER_APP_URL_FILE"));
    QvelPrompt::setDialogScript([&](QDialog& d) {
        auto* dialog = qobject_cast<QvelServerProperties*>(&d);
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return int(QDialog::Rejected);
        QvelDiscoveryWidget* discovery = dialog->discoveryWidget();
        auto* proxy = static_cast<QAbstractProxyModel*>(discovery->view()->model());
        // The view shows a proxy model, so the index of a node must be translated before the view
        // can expand or select it.
        const auto shown = [&](QvelDiscoveryNode* n) { return proxy->mapFromSource(discovery->model()->indexForNode(n)); };
        // The override cursor is set while the dialog is busy; the entry is added once that work
        // has ended.
        EXPECT_TRUE(qvtest::waitFor([] { return QApplication::overrideCursor() == nullptr; }));
        EXPECT_TRUE(discovery->model()->addDiscoveryServer(url));
        // Browse down from the entry until an endpoint without security shows.
        QvelDiscoveryNode* found = nullptr;
        // A std::function, since the lambda has to call itself.
        const std::function<void(QvelDiscoveryNode*)> walk = [&](QvelDiscoveryNode* node) {
            for (QvelDiscoveryNode* child : node->children()) {
                if (found)
                    return;
                if (child->nodeType() == QvelDiscoveryNode::Endpoint) {
                    const QvelDiscoverySetting s = static_cast<QvelDiscoveryNodeEndpoint*>(child)->setting();
                    // Takes an endpoint without security, which needs no exchange of certificates
                    // with the test server.
                    if (s.securityMode() == OpcUa_MessageSecurityMode_None)
                        found = child;
                    continue;
                }
                // Expanding makes the model fetch the children, which may arrive later. The
                // surrounding waitFor() therefore repeats the walk until an endpoint turns up.
                discovery->view()->expand(shown(child));
                walk(child);
            }
        };
        EXPECT_TRUE(qvtest::waitFor([&] {
            walk(discovery->model()->customNode());
            return found != nullptr;
        }));
        // The failure is already recorded above; rejecting ends the dialog instead of going on
        // with a null node.
        if (!found)
            return int(QDialog::Rejected);
        discovery->view()->setCurrentIndex(shown(found));
        EXPECT_EQ(dialog->endpointSettingsWidget()->endpointUrl(), url);
        // Found by object name, so renaming the widget in the form would give a null pointer here.
        dialog->findChild<QLineEdit*>("lineEdit_Name")->setText("app via dialog");
        dialog->findChild<QCheckBox*>("checkBox_ConnectAutomatically")->setChecked(true);
        dialog->accept();
        // Returns the dialog's own result, because accept() may refuse the input and leave the
        // dialog unaccepted.
        return dialog->result();
    });
    window->sltServerAdd();
    ASSERT_EQ(window->serverIds().size(), 1);
    QvelProjectNodeServer* server = window->projectModel()->serverNode(window->serverIds()[0]);
    EXPECT_EQ(server->name(), "app via dialog");
    EXPECT_FALSE(server->setting().userTokenPolicies().isEmpty());
    EXPECT_TRUE(window->isWindowModified());
    ASSERT_TRUE(qvtest::waitFor([&] { return server->state() == QvelConnectionStatus::Connected; }));
    select(server);
    EXPECT_EQ(actions(), "11011110");
    // The server is still connected at this point; the removal takes it out of the project at
    // once, without waiting for the session to end.
    window->sltServerRemove();
    EXPECT_TRUE(window->serverIds().isEmpty());
}

// A name typed without an extension is saved as a project file that opens again
// from the command line; one with an extension is kept as typed.
TEST_F(ProjectWindow, SaveAsAddsTheProjectExtension)
{
    addServer("Typed");
    // Enabled by hand, so the test does not depend on what else switches the action on.
    state()->actionFileSaveAs->setEnabled(true);
    QString answer = dir.filePath("explore1");
    // answer is captured by reference, so the second save uses the name assigned to it later.
    QvelPrompt::setFileScript([&](const QvelFileRequest&) { return answer; });
    window->sltFileSaveAs();
    EXPECT_TRUE(QFileInfo(dir.filePath("explore1.uap")).isFile());
    // The name as typed must not exist as well, which would mean that the file was written twice
    // or renamed too late.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("explore1")));
    answer = dir.filePath("named.uap");
    window->sltFileSaveAs();
    EXPECT_TRUE(QFileInfo(answer).isFile());
    EXPECT_FALSE(QFileInfo::exists(answer + ".uap"));
    QvelPrompt::setFileScript(QvelPrompt::FileScript());

    // The project was just saved, so New asks nothing; a question here would have no script to
    // answer it.
    window->sltFileNew();
    ASSERT_TRUE(window->serverIds().isEmpty());
    window->handleCommandLine({"quenvale", dir.filePath("explore1.uap")});
    EXPECT_EQ(window->serverIds().size(), 1);
    EXPECT_EQ(window->windowTitle(), state()->applicationTitle + " - explore1[*]");
}

// A project whose encoded value claims 2^31 strings: refused with a message before
// anything is cleared or put in the recent list, by Open and by the command line.
TEST_F(ProjectWindow, AHostileProjectIsRefusedAndLeavesTheProject)
{
    const QString good = dir.filePath("good.uap");
    addServer("Kept");
    ASSERT_TRUE(window->saveProject(good));
    // Opening the good file makes it the current project and puts it in the recent list, which
    // gives the refusals below something to leave unchanged.
    window->handleCommandLine({"quenvale", good});
    const QStringList recentBefore = QSettings().value("QvelQuenvale/RecentFiles").toStringList();
    const QList<uint> serversBefore = window->serverIds();
    ASSERT_EQ(serversBefore.size(), 1);

    // The fuzzer's text (a list behind an invalid element) and a list in the stream
    // of 5.6 that Qt reads date and time from.
    QFile fuzzed(QStringLiteral(QV_SETTINGS_DATA "/list-behind-invalid-element.ini"));
    ASSERT_TRUE(fuzzed.open(QIODevice::ReadOnly));
    const QByteArray texts[] = {"[Servers]\n1\\Name=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n", fuzzed.readAll(),
                                "[Servers]\n1\\Name=@DateTime(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n"};
    const QString hostile = dir.filePath("hostile.uap");
    QvelPrompt::setFileScript([&](const QvelFileRequest&) { return hostile; });
    // Three texts times two ways in: run / 2 picks the text and run % 2 the way, so run 3 opens
    // the second text through the dialog.
    for (int run = 0; run < 6; ++run) {
        const int viaOpen = run % 2;
        SCOPED_TRACE(run);
        QFile file(hostile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(texts[run / 2]);
        // Closing flushes the text to disk before the window reads the same path.
        file.close();
        window->logModel()->sltClear();
        if (viaOpen)
            window->sltFileOpen();
        else
            window->handleCommandLine({"quenvale", hostile});
        const QStringList errors = log(100);
        // Exactly one error: the refusal comes before loading begins, so no further messages may
        // follow it.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().startsWith("The project file '" + hostile + "' could not be loaded: "))
            << errors.first().toStdString();
        EXPECT_EQ(QSettings().value("QvelQuenvale/RecentFiles").toStringList(), recentBefore);
        EXPECT_EQ(window->serverIds(), serversBefore);
        // The good file stays current, so a later Save cannot write into the refused one.
        EXPECT_EQ(state()->currentProjectFile, good);
    }
    // The script refers to a local variable of this test and must not outlive it.
    QvelPrompt::setFileScript({});
}

// The loader reads what the check read: of a repeated key only the last value, the
// hostile one before it never decoded, and a broken line does not stop the rest.
TEST_F(ProjectWindow, ARepeatedKeyLoadsItsLastValue)
{
    const QString file = dir.filePath("repeated.uap");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The key Name appears twice with a broken line in between, and the server URL follows after
    // both.
    out.write("[Servers]\n1\\Name=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\nno equals here\n1\\Name=Kept\n"
              "1\\ServerUrl=opc.tcp://kept:4840\n");
    out.close();
    window->clearProject();
    window->logModel()->sltClear();
    window->handleCommandLine({"quenvale", file});
    // Had the first value been decoded or the broken line been treated as fatal, an error would be
    // logged here.
    EXPECT_TRUE(log(100).isEmpty()) << log(100).join('\n').toStdString();
    ASSERT_EQ(window->serverIds().size(), 1);
    // The URL stands after the broken line, so it shows that reading went on to the end.
    EXPECT_EQ(window->projectModel()->serverNode(window->serverIds().first())->setting().serverUrl(),
              "opc.tcp://kept:4840");
}
