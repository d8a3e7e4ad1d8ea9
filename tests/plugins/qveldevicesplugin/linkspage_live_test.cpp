// The link folder page against a test-server instance with the page's parameters,
// folder methods and edit mode: loading, Apply inside the edit mode and its failures,
// the folder methods, the link list actions, and the monitored items of the page's
// subscription, whose callbacks come on SDK threads.
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeView>
#include <gtest/gtest.h>
#include <qvtest/waitfor.h>

#include <clientsdk/uasession.h>
#include <quenvale/qvelprompt.h>
#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <functional>
#include <memory>

#include "liveapplication.h"
#include "qveldeviceaddressspacemodel.h"
#include "qveldevicesdocument.h"
#include "qveldevicesmodel.h"
#include "qveldevicesplugin.h"
#include "qvellinksmodel.h"
#include "qvellinkswidget.h"

using namespace UaClientSdk;

namespace {

// The node ids of the link methods are built with this index. It is the server's position for the
// link namespace, which SetUp checks, so a server with another order stops the test there instead
// of failing in odd places later.
const OpcUa_UInt16 kLinkNs = 3;

using qvtest::waitFor;

// Each test has one connected session, shared by the page, which finds it through the application,
// and by the test's own control calls. Tests act on the widgets, wait until the page has settled,
// and then compare the widgets, the program's log and the requests that the server wrote to its
// service log.
class LinksPageLive : public ::testing::Test
{
protected:
    // The SDK's platform layer has to be up before the first session connects and may go down
    // after the last one is gone, so both are done once for the whole suite.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.settings.insert(QStringLiteral("General.CallTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.BrowseTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.MaxReferencesToReturn"), 0);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 100);
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 60000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 10000);
        // Short intervals, so that value changes arrive within the time the tests wait for them.
        app.settings.insert(QStringLiteral("DevicesPlugin.PublishingInterval"), 100.0);
        app.settings.insert(QStringLiteral("DevicesPlugin.SamplingInterval"), 50.0);
        plugin.initialize(&app);
        app.addServer(1, QStringLiteral("Gateway"));
        // The application holds a pointer to the fixture's session. It is entered before the
        // namespace table is asked for.
        app.sessions.insert(1, &session);
        app.order << 1;
        connect(session, "QV_PEER_LINKPAGE_URL_FILE");
        table = app.namespaceTable(1);
        ASSERT_EQ(table.indexOf(QStringLiteral(QVEL_GATEWAY_LINK_URI)), kLinkNs);
        // Faults and written values live in the server, which outlasts the fixture. The reset here
        // gives each test the same start, whatever an earlier run left behind.
        ASSERT_TRUE(control("Reset").isGood());
        page.reset(new QvelLinksWidget(&app, nullptr));
    }
    void TearDown() override
    {
        // The scripts of some tests capture local variables by reference. Those are gone by now,
        // so the scripts are dropped before the page can ask anything again.
        QvelPrompt::setScript({});
        QvelPrompt::setDialogScript({});
        // The page is null if the test has deleted it itself. Otherwise monitoring is switched off
        // and awaited first, so that no callback is still on its way to the page.
        if (page) {
            page->setActive(false, false);
            EXPECT_TRUE(qvtest::settle(*page));
        }
        // The page goes before the session: its remaining steps still need a connection, and
        // stepsEnded waits for them before the disconnect below.
        page.reset();
        EXPECT_TRUE(qvtest::stepsEnded());
        control("Reset");
        ServiceSettings settings;
        session.disconnect(settings, OpcUa_True);
    }
    // The peer argument is the name of an environment variable by which the URL of the test server
    // is found, not the URL itself.
    void connect(UaSession& s, const char* peer)
    {
        SessionConnectInfo info;
        info.SessionName = sessionName().toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(s.connect(qvtest::peerUrl(peer).c_str(), info, security, nullptr).isGood());
    }
    // Names the session after the test and the process, for example
    // linkpage-CancelAndTheFolderMethods-4711. The name is the key by which requests() finds this
    // test's lines in the service log, so runs of different tests or processes do not count each
    // other's calls.
    QString sessionName() const
    {
        return QStringLiteral("linkpage-%1-%2")
            .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .arg(QCoreApplication::applicationPid());
    }
    // Calls a method of the server's fault control. The call has two results: if the service
    // itself failed, that status is returned, otherwise the status of the method, so Good means
    // that both succeeded.
    UaStatus control(const char* method, const UaVariantArray& arguments = UaVariantArray())
    {
        ServiceSettings settings;
        MethodCallRequest request;
        request.objectId = UaNodeId(UaString("Gateway.LinkControl"), 1);
        request.methodId = UaNodeId(UaString((QByteArray("Gateway.LinkControl.") + method).constData()), 1);
        request.inputArguments = arguments;
        MethodCallResult result;
        const UaStatus status = session.call(settings, request, result);
        return status.isGood() ? result.status : status;
    }
    // Shorthand for one or two arguments. An empty second variant means that there is none, so an
    // empty value cannot be passed as the second argument this way.
    UaStatus control(const char* method, const UaVariant& a, const UaVariant& b = UaVariant())
    {
        UaVariantArray arguments;
        arguments.create(b.isEmpty() ? 1 : 2);
        a.copyTo(&arguments[0]);
        if (!b.isEmpty())
            b.copyTo(&arguments[1]);
        return control(method, arguments);
    }
    // Opens a folder the way a selection does: monitoring off, the new node, then wait. On return
    // the page's own requests are finished and its fields can be compared.
    void show(const char* folder = "Devices.Gateway.Links")
    {
        page->setActive(false, false);
        page->setNode(UaNodeId(UaString(folder), 1), 0, table, 1);
        EXPECT_TRUE(qvtest::settle(*page));
        // The address space trees browse on their own.
        if (page->addressSpaceModel()) {
            EXPECT_TRUE(qvtest::settle(*page->addressSpaceModel()));
        }
    }
    // The page's own requests of one service, in order; the test's calls of the fault
    // control do not count.
    QList<QJsonObject> requests(const QString& service = QString())
    {
        QList<QJsonObject> found;
        QFile file(QString::fromLocal8Bit(qgetenv("QV_LINKPAGE_SERVICE_LOG")));
        // A log that cannot be opened gives an empty list, so tests that expect requests fail on
        // their counts.
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            // The empty piece after the last line break, or a line that is not JSON, parses to an
            // empty object. It has no session name and is skipped by the comparison below.
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(QStringLiteral("session")).toString() != sessionName()
                || (!service.isEmpty() && o.value(QStringLiteral("name")).toString() != service))
                continue;
            // The whole request is searched as text, because the name of the control object can
            // stand in the object id as well as in the method id.
            if (QJsonDocument(o).toJson().contains("LinkControl"))
                continue;
            found << o;
        }
        return found;
    }
    // The methods called since mark, by the last part of their ids.
    QStringList calls(int mark = 0)
    {
        // The mark is a position in the list of Call requests, as callCount() returned it before
        // the action. A request can carry several methods, and each is listed, so the result may
        // be longer than the number of requests. An id that ends in Links.EditMode.EndEditMode
        // gives EndEditMode.
        QStringList names;
        const QList<QJsonObject> all = requests(QStringLiteral("CallRequest"));
        for (int i = mark; i < all.size(); ++i) {
            for (const QJsonValue& m : fields(all[i]).value(QStringLiteral("methodsToCall")).toArray()) {
                const QString id = m.toObject().value(QStringLiteral("methodId")).toString();
                names << id.section(QLatin1Char('.'), -1);
            }
        }
        return names;
    }
    int callCount() { return requests(QStringLiteral("CallRequest")).size(); }
    static QJsonObject fields(const QJsonObject& o) { return o.value(QStringLiteral("fields")).toObject(); }
    // Counts the log entries of any level that contain the text, since the start of the test. No
    // match is itself reported as a failure, together with the whole log, so this is for lines
    // that must be there and not for proving that one is absent.
    int logged(const QString& part)
    {
        int n = 0;
        QStringList all;
        for (const auto& e : app.log()) {
            n += e.message.contains(part);
            all << e.message;
        }
        if (n == 0)
            ADD_FAILURE() << "not logged: " << part.toStdString() << "\nlog:\n" << all.join(QLatin1Char('\n')).toStdString();
        return n;
    }
    // Answers each message box with OK and keeps its title. The script holds its own share of the
    // list, so it stays valid for as long as the script is installed, and a second call starts an
    // empty list.
    void scriptBoxes()
    {
        auto boxes = std::make_shared<QStringList>();
        m_boxes = boxes;
        QvelPrompt::setScript([boxes](const QvelPromptRequest& r) {
            *boxes << r.title;
            return QMessageBox::Ok;
        });
    }
    QStringList boxes() const { return m_boxes ? *m_boxes : QStringList(); }
    // Collects the client handles of the created items in request order. The mark skips that many
    // CreateMonitoredItems requests, not items. JSON numbers are doubles, which hold each 32-bit
    // handle exactly.
    QList<OpcUa_UInt32> createdHandles(int mark)
    {
        QList<OpcUa_UInt32> handles;
        const QList<QJsonObject> all = requests(QStringLiteral("CreateMonitoredItemsRequest"));
        for (int i = mark; i < all.size(); ++i) {
            for (const QJsonValue& item : fields(all[i]).value(QStringLiteral("itemsToCreate")).toArray())
                handles << OpcUa_UInt32(item.toObject()
                                            .value(QStringLiteral("requestedParameters"))
                                            .toObject()
                                            .value(QStringLiteral("clientHandle"))
                                            .toDouble());
        }
        return handles;
    }
    // Collects the server's ids of the deleted items over the whole test. These ids are chosen by
    // the server and differ from the client handles above.
    QList<OpcUa_UInt32> deletedIds()
    {
        QList<OpcUa_UInt32> ids;
        for (const QJsonObject& o : requests(QStringLiteral("DeleteMonitoredItemsRequest")))
            for (const QJsonValue& id : fields(o).value(QStringLiteral("monitoredItemIds")).toArray())
                ids << OpcUa_UInt32(id.toDouble());
        return ids;
    }
    // The spin box signals a change just when the value differs from the current one. Callers
    // therefore pass a new number each time; the same number again would not count as an edit.
    void edit(double samplingInterval)
    {
        page->ui().spinBox_defaultSamplingInterval->setValue(samplingInterval);
    }
    // Toggles link A's active flag.
    void changeLink()
    {
        // Goes through the model's check state like a click in the list, so the link is marked as
        // modified, which setting the field directly would not do.
        QvelLinksModel* links = page->linksModel();
        const bool active = links->links().at(0)->active;
        links->setData(links->index(0, 0), int(active ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
    }
    // A notification as the SDK delivers it, on this thread.
    void notify(OpcUa_UInt32 handle, const UaVariant& value)
    {
        UaMonitoredItemNotifications notifications;
        notifications.create(1);
        notifications[0].ClientHandle = handle;
        value.copyTo(&notifications[0].Value.Value);
        // The page is called directly, without a server round trip, and passes the value on
        // through the event loop. Two rounds are run so that work posted during the first is done
        // too before the caller looks at the cells.
        page->dataChange(0, notifications, UaDiagnosticInfos());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The order matters for destruction: the page goes first, then the session, then the plugin
    // and the application that the page was given.
    qvtest::LiveApplication app;
    QvelDevicesPlugin plugin;
    UaSession session;
    QStringList table;
    std::unique_ptr<QvelLinksWidget> page;
    std::shared_ptr<QStringList> m_boxes;
};

TEST_F(LinksPageLive, LoadResolvesTheFolderAndKeepsTheTreesForTheSameServer)
{
    show();
    // The page's two translates come first; the link list's follow.
    const QList<QJsonObject> translates = requests(QStringLiteral("TranslateBrowsePathsToNodeIdsRequest"));
    // A lower bound, because the number of requests for the links depends on the folder. The two
    // checked here are the page's own, with 3 and then 14 paths.
    ASSERT_GE(translates.size(), 2);
    EXPECT_EQ(fields(translates[0]).value(QStringLiteral("browsePaths")).toArray().size(), 3);
    const QJsonArray paths = fields(translates[1]).value(QStringLiteral("browsePaths")).toArray();
    ASSERT_EQ(paths.size(), 14);
    // The empty path goes out as a zero-length array, not as a null one.
    const QJsonValue empty =
        paths[4].toObject().value(QStringLiteral("relativePath")).toObject().value(QStringLiteral("elements"));
    EXPECT_TRUE(empty.isArray()) << QJsonDocument(paths[4].toObject()).toJson().constData();
    EXPECT_EQ(empty.toArray().size(), 0);

    // The slots are fixed by position: parameters resolve to nodes in namespace 1, methods to
    // nodes in the link namespace, so a shifted index or a mixed-up table shows at once.
    EXPECT_EQ(UaNodeId(page->parameterNodes()[3]), UaNodeId(UaString("Links.MasterStatus"), 1));
    EXPECT_EQ(UaNodeId(page->parameterNodes()[4]), UaNodeId(UaString("Links.EditMode"), 1));
    EXPECT_EQ(UaNodeId(page->methodNodes()[0]), UaNodeId(UaString("Links.AddDaLink"), kLinkNs));
    EXPECT_EQ(UaNodeId(page->editModeMethodNodes()[2]), UaNodeId(UaString("Links.EditMode.EndEditMode"), kLinkNs));
    EXPECT_EQ(page->ui().lineEdit_groupName->text(), QStringLiteral("Links"));
    EXPECT_EQ(page->ui().spinBox_defaultSamplingInterval->value(), 250.0);
    EXPECT_EQ(page->ui().spinBox_defaultDeadband->value(), 0.5);
    EXPECT_TRUE(page->ui().checkBox_addLinksActive->isChecked());
    // Filling the fields from the server also changes the spin boxes. That must not count as an
    // edit, or Apply would be enabled on a freshly opened page.
    EXPECT_FALSE(page->ui().pushButton_apply->isEnabled());
    EXPECT_FALSE(page->settingsChanged());
    ASSERT_NE(page->linksModel(), nullptr);
    EXPECT_EQ(page->linksModel()->links().size(), 3);
    QvelDeviceAddressSpaceModel* trees = page->addressSpaceModel();
    ASSERT_NE(trees, nullptr);
    // Both views share one model, but each keeps its own expansion; replacing the model would
    // collapse them.
    EXPECT_EQ(page->ui().treeView_1->model(), trees);
    EXPECT_EQ(page->ui().treeView_2->model(), trees);
    const QModelIndex first = trees->index(0, 0);
    ASSERT_TRUE(first.isValid());
    page->ui().treeView_1->expand(first);

    // The second folder, without MasterStatus: trees and expansion stay, path 3 is logged.
    show("Devices.Gateway.Links2");
    // The same pointer proves that the trees were kept for a folder of the same server, not
    // rebuilt to look alike.
    EXPECT_EQ(page->addressSpaceModel(), trees);
    EXPECT_TRUE(page->ui().treeView_1->isExpanded(first));
    // A path that cannot be resolved leaves a null id in its own slot. The others keep their
    // positions: slot 2 is filled although slot 3 is not.
    EXPECT_TRUE(UaNodeId(page->parameterNodes()[3]).isNull());
    EXPECT_EQ(UaNodeId(page->parameterNodes()[2]), UaNodeId(UaString("Links2.DefaultSamplingInterval"), 1));
    EXPECT_EQ(logged(QStringLiteral("TranslateBrowsePathsToNodeIds failed with status code")), 1);
    ASSERT_NE(page->linksModel(), nullptr);
    // An empty folder still has a list, so that links can be dropped into it. This differs from a
    // folder that could not be resolved, where the model is null.
    EXPECT_TRUE(page->linksModel()->links().isEmpty());
}

TEST_F(LinksPageLive, ServerWithoutTheLinkNamespaceShowsNoList)
{
    UaSession other;
    connect(other, "QV_PEER_DEVICES_URL_FILE");
    app.sessions.insert(2, &other);
    app.addServer(2, QStringLiteral("Devices"));
    // show() always uses server 1 and its namespace table, so the node is set directly here, with
    // the table of server 2.
    page->setNode(UaNodeId(UaString("Devices.Gateway.Links"), 1), 0, app.namespaceTable(2), 2);
    EXPECT_TRUE(qvtest::settle(*page));
    // This server's folder has no ParameterSet either: the first failing path is named.
    EXPECT_EQ(logged(QStringLiteral("on NodeId NS1|String|Devices.Gateway.Links failed with status code BadNoMatch "
                                    "for ParameterSet")),
              1);
    EXPECT_EQ(page->linksModel(), nullptr);
    EXPECT_EQ(page->addressSpaceModel(), nullptr);
    app.sessions.remove(2);
    // The second session is a local of this test. The page that used it has to be gone, and its
    // steps ended, before the session is disconnected and leaves scope.
    page.reset();
    EXPECT_TRUE(qvtest::stepsEnded());
    ServiceSettings settings;
    other.disconnect(settings, OpcUa_True);

    // A namespace table without the link namespace: only EditMode fails.
    QStringList without = table;
    // The entry is replaced, not removed, so that the other namespaces keep their indexes and just
    // the lookup of the link namespace fails.
    without[kLinkNs] = QStringLiteral("urn:other");
    page.reset(new QvelLinksWidget(&app, nullptr));
    page->setNode(UaNodeId(UaString("Devices.Gateway.Links"), 1), 0, without, 1);
    EXPECT_TRUE(qvtest::settle(*page));
    EXPECT_EQ(logged(QStringLiteral("for EditMode")), 1);
    EXPECT_EQ(page->linksModel(), nullptr);
}

TEST_F(LinksPageLive, ApplyWritesInsideTheEditMode)
{
    scriptBoxes();
    show();
    struct Case
    {
        const char* name;
        bool settings;
        bool links;
        QStringList calls;
    };
    // A single bracket of BeginEditMode and EndEditMode surrounds whatever was changed. With both
    // kinds of change the folder's Modify comes before the link's.
    const Case cases[] = {
        {"both", true, true, {"BeginEditMode", "Modify", "Modify", "EndEditMode"}},
        {"settings only", true, false, {"BeginEditMode", "Modify", "EndEditMode"}},
        {"links only", false, true, {"BeginEditMode", "Modify", "EndEditMode"}},
    };
    // Edited in the first two cases, so 310 and then 320, which is the value expected at the end.
    // The link is toggled in the first and third case and so returns to active.
    double sampling = 300;
    for (const Case& c : cases) {
        if (c.settings)
            edit(sampling += 10);
        if (c.links)
            changeLink();
        EXPECT_TRUE(page->ui().pushButton_apply->isEnabled()) << c.name;
        // Taken just before the click, so the calls of earlier cases are left out.
        const int mark = callCount();
        page->ui().pushButton_apply->click();
        EXPECT_TRUE(qvtest::settle(*page));
        QStringList sent = calls(mark);
        EXPECT_EQ(sent, c.calls) << c.name;
        // The folder's Modify is sent to the folder, the link's to the link.
        const QList<QJsonObject> all = requests(QStringLiteral("CallRequest"));
        // Entry 0 after the mark is BeginEditMode, so entry 1 is the first Modify: the folder's if
        // the settings were changed, otherwise the link's.
        const QString objects = QString::fromUtf8(QJsonDocument(all.mid(mark)[1].value(QStringLiteral("fields")).toObject()).toJson());
        EXPECT_EQ(objects.contains(QLatin1String("Links.MethodSet.Modify")), c.settings) << c.name;
        // A finished Apply reloads the page, and with nothing left to write the button is disabled
        // again.
        EXPECT_FALSE(page->ui().pushButton_apply->isEnabled()) << c.name;
        EXPECT_TRUE(boxes().isEmpty()) << c.name;
    }
    // Written and read back; the link list was reloaded from the server (toggled twice).
    EXPECT_EQ(page->ui().spinBox_defaultSamplingInterval->value(), 320.0);
    EXPECT_TRUE(page->linksModel()->links().at(0)->active);
    EXPECT_EQ(page->linksModel()->links().at(0)->flags, 0);
}

TEST_F(LinksPageLive, RefusedEditModeOrModifyFailsTheApply)
{
    scriptBoxes();
    show();
    // Switched on so that the master status is monitored; each case checks below that Apply leaves
    // it monitored.
    page->setActive(true, false);
    EXPECT_TRUE(qvtest::settle(*page));
    struct Case
    {
        const char* name;
        const char* fault;
        bool uncertain;
        QStringList calls;
        bool failed;
    };
    // AbortEditMode is sent once the edit mode was entered and something after that failed. A
    // refused BeginEditMode therefore needs no abort, while a refused EndEditMode does. An
    // Uncertain argument result counts as success: the bracket is closed normally and no box
    // appears. The next case runs without a reset in between, so each fault has to be used up by
    // its own.
    const Case cases[] = {
        {"Begin refused", "BeginEditMode", false, {"BeginEditMode"}, true},
        {"Bad argument", "argument", false, {"BeginEditMode", "Modify", "AbortEditMode"}, true},
        {"Uncertain argument", "argument", true, {"BeginEditMode", "Modify", "EndEditMode"}, false},
        {"End refused", "EndEditMode", false, {"BeginEditMode", "Modify", "EndEditMode", "AbortEditMode"}, true},
    };
    double sampling = 400;
    for (const Case& c : cases) {
        edit(sampling += 10);
        // The word argument chooses the fault that rejects one input argument of the folder's
        // Modify; any other text is the edit mode method to refuse.
        if (QByteArray(c.fault) == "argument") {
            UaVariant index, uncertain;
            index.setInt32(1);
            uncertain.setBool(c.uncertain ? OpcUa_True : OpcUa_False);
            ASSERT_TRUE(control("FailFolderArgument", index, uncertain).isGood());
        } else {
            UaVariant name;
            name.setString(UaString(c.fault));
            ASSERT_TRUE(control("FailEditMode", name).isGood());
        }
        // Titles accumulate over the cases, so the check compares the growth: one box for a failed
        // Apply, none for a good one.
        const int boxesBefore = boxes().size();
        const int mark = callCount();
        page->ui().pushButton_apply->click();
        EXPECT_TRUE(qvtest::settle(*page));
        EXPECT_EQ(calls(mark), c.calls) << c.name;
        EXPECT_EQ(boxes().size() - boxesBefore, c.failed ? 1 : 0) << c.name;
        if (c.failed) {
            EXPECT_EQ(boxes().last(), QStringLiteral("Apply Changes Failed")) << c.name;
        }
        // After a failure the edit is still pending and Apply stays enabled, so the user can try
        // again without typing the value anew.
        EXPECT_EQ(page->ui().pushButton_apply->isEnabled(), c.failed) << c.name;
        EXPECT_EQ(page->settingsChanged(), c.failed) << c.name;
        // Monitoring comes back after every Apply.
        EXPECT_TRUE(page->hasMasterStatusItem()) << c.name;
        // Reloads the server's values, so that the next case starts without a pending edit.
        if (c.failed)
            page->ui().pushButton_cancel->click();
        EXPECT_TRUE(qvtest::settle(*page));
    }
}

// A folder method that fails names the folder and the method; the edit mode is
// aborted after each.
TEST_F(LinksPageLive, FailedFolderMethodsNameTheFolderAndTheMethod)
{
    scriptBoxes();
    show();
    const struct
    {
        const char* method;
        QStringList calls;
    } cases[] = {
        {"Modify", {"BeginEditMode", "Modify", "AbortEditMode"}},
        {"AddLinkFolder", {"BeginEditMode", "AddLinkFolder", "AbortEditMode"}},
        {"Remove", {"BeginEditMode", "Remove", "AbortEditMode"}},
    };
    double sampling = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        UaVariant name;
        name.setString(UaString(c.method));
        ASSERT_TRUE(control("FailFolderMethod", name).isGood());
        // One script serves the three actions: it fills in a folder name if the prompt has an
        // input field, confirms the removal with Yes, and answers anything else with OK. Prompts
        // without fields have no values, hence the null check.
        QvelPrompt::setScript([](const QvelPromptRequest& r) {
            if (r.values && !r.values->isEmpty())
                (*r.values)[0] = QStringLiteral("Child");
            return r.title == QLatin1String("Remove Link Folder") ? QMessageBox::Yes : QMessageBox::Ok;
        });
        const int mark = callCount();
        if (QByteArray(c.method) == "Modify") {
            edit(sampling += 10);
            page->ui().pushButton_apply->click();
            EXPECT_TRUE(qvtest::settle(*page));
        } else if (QByteArray(c.method) == "AddLinkFolder") {
            page->ui().pushButton_addLinkFolder->click();
            EXPECT_TRUE(qvtest::settle(*page));
        } else {
            page->ui().pushButton_remove->click();
            EXPECT_TRUE(qvtest::settle(*page));
        }
        // None of the three ends with EndEditMode: as soon as the folder method fails, what was
        // begun is given up.
        EXPECT_EQ(calls(mark), c.calls);
        // The line contains the method's name, so the count of one belongs to this case although
        // the log is kept across the cases.
        EXPECT_EQ(logged(QStringLiteral("Call on NodeId NS1|String|Devices.Gateway.Links failed with status code "
                                        "BadInvalidState calling %1")
                             .arg(QLatin1String(c.method))),
                  1);
        // A failed Apply leaves its edit behind, which would be sent along with the next case; the
        // other two actions may leave nothing to cancel.
        if (page->ui().pushButton_cancel->isEnabled())
            page->ui().pushButton_cancel->click();
        EXPECT_TRUE(qvtest::settle(*page));
    }
}

// The Call lines of the folder methods: a Bad input argument result of a Modify whose call
// is Good names the folder and the method; a Call service that fails names the folder for
// the edit mode and AddLinkFolder, and no node for Modify.
TEST_F(LinksPageLive, CallLinesOfArgumentsAndFailedServices)
{
    scriptBoxes();
    show();
    UaVariant index;
    // The fault concerns the result of one input argument while the method's own status remains
    // Good. The page has to look at the argument results too, or this Modify would pass as done.
    index.setInt32(2);
    ASSERT_TRUE(control("FailFolderArgumentResult", index).isGood());
    edit(710);
    page->ui().pushButton_apply->click();
    EXPECT_TRUE(qvtest::settle(*page));
    EXPECT_EQ(logged(QStringLiteral("Call on NodeId NS1|String|Devices.Gateway.Links failed with status code "
                                    "BadTypeMismatch calling Modify")),
              1);
    page->ui().pushButton_cancel->click();
    EXPECT_TRUE(qvtest::settle(*page));

    // A Call service that fails: Modify's line names no node, AddLinkFolder's and the edit
    // mode's the folder, none with a detail.
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        if (r.values && !r.values->isEmpty())
            (*r.values)[0] = QStringLiteral("Child");
        return QMessageBox::Ok;
    });
    const QString onFolder = QStringLiteral("Call on NodeId NS1|String|Devices.Gateway.Links failed with status code "
                                            "BadTooManyOperations");
    // The last two rows expect the same text, so the test cannot look for a line as such but has
    // to see one more of it than before.
    const struct
    {
        const char* method;
        QString line;
    } rows[] = {
        {"Modify", QStringLiteral("Call failed with status code BadTooManyOperations")},
        {"AddLinkFolder", onFolder},
        {"BeginEditMode", onFolder},
    };
    // Compares the whole message and the level. logged() would not do here: it also accepts a
    // longer line that merely contains the text, and it reports a failure for zero, which is the
    // normal count before the action.
    const auto count = [this](const QString& line) {
        int exact = 0;
        for (const auto& e : app.log())
            exact += e.message == line && e.level == 100;
        return exact;
    };
    double sampling = 720;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.method);
        UaVariant name;
        name.setString(UaString(row.method));
        ASSERT_TRUE(control("FailFolderService", name).isGood());
        const int before = count(row.line);
        // BeginEditMode has no button of its own. It is the first call of an Apply, so its row
        // shares the branch of Modify.
        if (QByteArray(row.method) == "AddLinkFolder") {
            page->ui().pushButton_addLinkFolder->click();
            EXPECT_TRUE(qvtest::settle(*page));
        } else {
            edit(sampling += 10);
            page->ui().pushButton_apply->click();
            EXPECT_TRUE(qvtest::settle(*page));
        }
        // The exact line, not one that goes on with a detail.
        EXPECT_EQ(count(row.line), before + 1);
        if (page->ui().pushButton_cancel->isEnabled())
            page->ui().pushButton_cancel->click();
        EXPECT_TRUE(qvtest::settle(*page));
    }
}

TEST_F(LinksPageLive, AbortRefusedAfterLinksWereSentShowsTheServersLinks)
{
    scriptBoxes();
    show();
    changeLink();
    // Both refusals are set up in advance: the refused EndEditMode leads to AbortEditMode, which
    // is refused in turn. By then the link's Modify has gone out, and nothing takes it back.
    UaVariant name;
    name.setString(UaString("EndEditMode"));
    ASSERT_TRUE(control("FailEditMode", name).isGood());
    name.setString(UaString("AbortEditMode"));
    ASSERT_TRUE(control("FailEditMode", name).isGood());
    page->ui().pushButton_apply->click();
    EXPECT_TRUE(qvtest::settle(*page));
    // Two calls failed, but the user is told once.
    EXPECT_EQ(boxes(), QStringList(QStringLiteral("Apply Changes Failed")));
    // The change reached the server and stays there; the list shows it, nothing pending.
    EXPECT_FALSE(page->linksChanged());
    EXPECT_FALSE(page->linksModel()->links().at(0)->active);
    EXPECT_EQ(page->linksModel()->links().at(0)->flags, 0);
}

TEST_F(LinksPageLive, CancelAndTheFolderMethods)
{
    show();
    edit(777);
    changeLink();
    // Cancel should call no method at all and get the old values by reading, so the calls must
    // stay equal and the reads must grow.
    int mark = callCount();
    const int reads = requests(QStringLiteral("ReadRequest")).size();
    page->ui().pushButton_cancel->click();
    EXPECT_TRUE(qvtest::settle(*page));
    EXPECT_EQ(callCount(), mark);
    EXPECT_GT(requests(QStringLiteral("ReadRequest")).size(), reads);
    // The server's value again in place of 777, and the link is active as before the toggle.
    EXPECT_EQ(page->ui().spinBox_defaultSamplingInterval->value(), 250.0);
    EXPECT_TRUE(page->linksModel()->links().at(0)->active);
    EXPECT_FALSE(page->ui().pushButton_apply->isEnabled());

    // Add Child Folder: cancelled sends nothing; confirmed sends the name in the bracket.
    QString answer;
    // The script captures this and the answer by reference, so the next click is answered
    // differently without installing a new script.
    bool accept = false;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        EXPECT_EQ(r.title, QStringLiteral("Add Child Folder"));
        if (r.values && !r.values->isEmpty())
            (*r.values)[0] = answer;
        return accept ? QMessageBox::Ok : QMessageBox::Cancel;
    });
    page->ui().pushButton_addLinkFolder->click();
    EXPECT_TRUE(qvtest::settle(*page));
    EXPECT_EQ(callCount(), mark);
    accept = true;
    answer = QStringLiteral("Child");
    page->ui().pushButton_addLinkFolder->click();
    EXPECT_TRUE(qvtest::settle(*page));
    EXPECT_EQ(calls(mark), QStringList({"BeginEditMode", "AddLinkFolder", "EndEditMode"}));
    const QList<QJsonObject> all = requests(QStringLiteral("CallRequest"));
    // The mark itself is BeginEditMode, so the request after it is AddLinkFolder, which has to
    // carry the name from the prompt.
    EXPECT_TRUE(QJsonDocument(all[mark + 1]).toJson().contains("Child"));

    // Remove answered No sends nothing, not even BeginEditMode; Yes sends the bracket.
    mark = callCount();
    // No is tried first, with the mark just taken: a BeginEditMode sent before the question would
    // show up as an additional call.
    QMessageBox::StandardButton reply = QMessageBox::No;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        EXPECT_EQ(r.title, QStringLiteral("Remove Link Folder"));
        return reply;
    });
    page->ui().pushButton_remove->click();
    EXPECT_TRUE(qvtest::settle(*page));
    EXPECT_EQ(callCount(), mark);
    reply = QMessageBox::Yes;
    page->ui().pushButton_remove->click();
    EXPECT_TRUE(qvtest::settle(*page));
    EXPECT_EQ(calls(mark), QStringList({"BeginEditMode", "Remove", "EndEditMode"}));
}

TEST_F(LinksPageLive, LinkListActionsChangeOnlySelectedLinks)
{
    show();
    QvelLinksModel* links = page->linksModel();
    QTreeView* list = page->ui().treeView_linkList;
    QItemSelectionModel* selection = list->selectionModel();
    // Link A, a property row of link B, and the drop row.
    const QModelIndex linkB = links->index(1, 0);
    // Three rows are selected, but one of them is a link. A property row does not stand for its
    // link, so link B keeps its 1000.0, and the drop row has nothing to change.
    selection->select(links->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(links->index(2, 0, linkB), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(links->index(links->rowCount() - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Works on the real input dialog before it closes, which is the way to see its limits. A
    // sampling interval may go down to -1; the other values start at 0. Entering the minimum shows
    // that the limit itself is accepted.
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        EXPECT_EQ(input.doubleMinimum(), input.windowTitle() == QLatin1String("Set SamplingInterval") ? -1.0 : 0.0);
        input.setDoubleValue(input.doubleMinimum());
        return int(QDialog::Accepted);
    });
    // Actions are addressed by position, so a reordered menu would trigger another one; the checks
    // on samplingInterval below would notice.
    page->actions().at(4)->trigger();
    EXPECT_EQ(links->links().at(0)->samplingInterval, -1.0);
    EXPECT_EQ(links->links().at(1)->samplingInterval, 1000.0);
    EXPECT_TRUE(page->linksChanged());
    EXPECT_TRUE(page->ui().pushButton_apply->isEnabled());

    // Delete only while the list has the focus.
    selection->clearSelection();
    selection->select(links->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // The filter must leave the key to a text field, where it deletes a character, and answer true
    // for the list alone.
    EXPECT_FALSE(page->eventFilter(page->ui().lineEdit_groupName, &press));
    EXPECT_TRUE(links->removedLinks().isEmpty());
    EXPECT_TRUE(page->eventFilter(list, &press));
    // Unlike a link created in the client, which is simply dropped, a link that exists on the
    // server is kept in this list, because its removal still has to be sent with the next Apply.
    ASSERT_EQ(links->removedLinks().size(), 1);
    EXPECT_EQ(links->removedLinks().at(0)->name, QStringLiteral("LinkC"));
}

TEST_F(LinksPageLive, MonitoredItemsFollowTheLinksOfTheCurrentSubscription)
{
    show();
    // A link only in the client gets no items: three links and the master status.
    page->linksModel()->sltCreateLink(UaNodeId(UaString("Demo.Double"), 1), UaNodeId(UaString("Demo.Float"), 1));
    page->setActive(true, false);
    EXPECT_TRUE(qvtest::settle(*page));
    ASSERT_NE(page->currentSubscription(), nullptr);
    const QList<OpcUa_UInt32> first = createdHandles(0);
    // Each of the three server links has three items, which with the master status makes ten
    // handles from 0 to 9. Items for the link created above would have raised that to 13.
    EXPECT_EQ(first, QList<OpcUa_UInt32>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(page->hasMasterStatusItem());

    UaVariant value, bad;
    value.setUInt32(5);
    bad.setBool(OpcUa_False);
    ASSERT_TRUE(control("SetMasterStatus", value, bad).isGood());
    EXPECT_TRUE(waitFor([&] { return page->ui().lineEdit_masterStatus->text() == QLatin1String("5"); }));
    // The second value comes with a Bad status. The field has to keep the last good one, so 9 must
    // not appear.
    value.setUInt32(9);
    bad.setBool(OpcUa_True);
    ASSERT_TRUE(control("SetMasterStatus", value, bad).isGood());
    // There is no condition to wait for when nothing should happen, so events are processed for a
    // while before the field is compared.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
    EXPECT_EQ(page->ui().lineEdit_masterStatus->text(), QStringLiteral("5"));

    // Live values reach the cells; a value that does not convert leaves them.
    QvelLinksModel* links = page->linksModel();
    UaVariant number;
    number.setUInt32(42);
    // Handle 0 belongs to the status of the first link, shown in column 4 of row 0.
    notify(0, number);
    EXPECT_EQ(links->index(0, 4).data(Qt::EditRole).toUInt(), 42u);
    UaVariant text;
    text.setString(UaString("no number"));
    notify(0, text);
    EXPECT_EQ(links->index(0, 4).data(Qt::EditRole).toUInt(), 42u);
    // Must be ignored without touching a cell; a handle of this size was never given out.
    notify(1000, number); // unknown handle

    // A new activation: handles go on growing; the deletion named only the first ids.
    page->setActive(false, false);
    EXPECT_TRUE(qvtest::settle(*page));
    const QList<OpcUa_UInt32> deleted = deletedIds();
    EXPECT_EQ(deleted.size(), 10);
    // An id of 0 would stand for an item that was never created.
    EXPECT_FALSE(deleted.contains(0u));
    page->setActive(true, false);
    EXPECT_TRUE(qvtest::settle(*page));
    // The items of the first activation went out in one request, which the mark skips.
    const QList<OpcUa_UInt32> second = createdHandles(1);
    ASSERT_EQ(second.size(), 10);
    // If the handles began at 0 again, a late notification of the old subscription would be taken
    // for a value of a new item. Counting on from 10 makes such a value unknown.
    EXPECT_EQ(second.first(), 10u);

    // After Cancel's reload the old links' notifications change nothing.
    changeLink();
    page->ui().pushButton_cancel->click();
    EXPECT_TRUE(qvtest::settle(*page));
    const QVariant before = links->index(0, 4).data(Qt::EditRole);
    notify(10, number);
    EXPECT_EQ(page->linksModel()->index(0, 4).data(Qt::EditRole), before);
}

// The subscription's end: a page deleted while switched on deletes its subscription
// first, and a Bad status queued for an old subscription spares the one made since.
TEST_F(LinksPageLive, ASubscriptionGoesWithItsPageAndABadStatusForgetsOnlyItsOwn)
{
    show();
    page->setActive(true, false);
    EXPECT_TRUE(qvtest::settle(*page));
    ASSERT_NE(page->currentSubscription(), nullptr);
    // The SDK reports the old subscription Bad; before its forgetting reaches the GUI
    // thread the page is switched off and on again.
    page->subscriptionStatusChanged(0, UaStatus(OpcUa_BadTimeout));
    page->setActive(false, false);
    EXPECT_TRUE(qvtest::settle(*page));
    page->setActive(true, false);
    EXPECT_TRUE(qvtest::settle(*page));
    // Gives the queued status its chance to run; without this the next check could pass just
    // because nothing had been delivered yet.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_NE(page->currentSubscription(), nullptr);
    // Its own Bad status is still forgotten. The server kept this one alive, so the
    // test deletes it: it would go on calling the page.
    UaClientSdk::UaSubscription* own = page->currentSubscription();
    page->subscriptionStatusChanged(0, UaStatus(OpcUa_BadTimeout));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->currentSubscription(), nullptr);
    ServiceSettings settings;
    EXPECT_TRUE(session.deleteSubscription(settings, &own, 100).isGood());

    page->setActive(true, false);
    EXPECT_TRUE(qvtest::settle(*page));
    ASSERT_NE(page->currentSubscription(), nullptr);
    // Deletions made earlier in this test are in the log already, so the one caused by the page's
    // destructor is counted from here.
    const int deletes = requests(QStringLiteral("DeleteSubscriptionsRequest")).size();
    page.reset();
    // The page gone, its subscription's deletion still reaches the server.
    EXPECT_TRUE(qvtest::stepsEnded());
    EXPECT_EQ(requests(QStringLiteral("DeleteSubscriptionsRequest")).size(), deletes + 1);
}

TEST_F(LinksPageLive, RefusedMasterStatusNeverTakesALinksValue)
{
    show();
    // Makes the server refuse the monitored item of the master status while the items of the links
    // are still created.
    ASSERT_TRUE(control("DropMasterStatus").isGood());
    // Handle 0 is link A's LinkStatus, not the master status. The server's first value of
    // it reaches the cell before the one given here, or it would overwrite that one.
    int firstValues = 0;
    QObject::connect(page->linksModel(), &QAbstractItemModel::dataChanged, page.get(),
                     [&](const QModelIndex& from, const QModelIndex&) {
                         // Counts changes of the top-level cell at row 0 and column 4. Property
                         // rows have a valid parent and may share these numbers, so they are ruled
                         // out first.
                         firstValues += !from.parent().isValid() && from.row() == 0 && from.column() == 4;
                     });
    page->setActive(true, false);
    EXPECT_TRUE(qvtest::settle(*page));
    // The refusal must be remembered as having no item. Otherwise its default handle of 0 would
    // match the first link's status and that value would land in the master status field.
    EXPECT_FALSE(page->hasMasterStatusItem());
    EXPECT_EQ(logged(QStringLiteral("CreateMonitoredItems on NodeId NS1|String|Links.MasterStatus failed")), 1);
    ASSERT_TRUE(waitFor([&] { return firstValues > 0; }, 15000));
    UaVariant number;
    number.setUInt32(7);
    notify(0, number);
    // The field still shows the text from loading, and the 7 went to the link's cell.
    EXPECT_EQ(page->ui().lineEdit_masterStatus->text(), QStringLiteral("Good"));
    EXPECT_EQ(page->linksModel()->index(0, 4).data(Qt::EditRole).toUInt(), 7u);
    // The deletion sends the nine link ids only, no 0 for the missing master item.
    page->setActive(false, false);
    EXPECT_TRUE(qvtest::settle(*page));
    // Three links with three items each.
    EXPECT_EQ(deletedIds().size(), 9);
}

// The devices view hands a model change to its shown page only for its current server, and
// the link page rebrowses only for the reference verbs.
TEST_F(LinksPageLive, TheViewPassesModelChangesOfItsServerOnly)
{
    // Tells the plugin that the server is connected before the document is created, so that the
    // view has a model for it.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    std::unique_ptr<QWidget> document(plugin.createDocument(QStringLiteral("Devices View")));
    auto* doc = qobject_cast<QvelDevicesDocument*>(document.get());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(qvtest::settle(*doc));
    QvelDevicesModel* model = doc->model(1);
    ASSERT_NE(model, nullptr);
    // Finds a child by its displayed name among the rows loaded so far. An invalid index is
    // returned if there is none, which the ASSERT below catches for the gateway.
    auto child = [&](const QModelIndex& parent, const char* name) {
        for (int row = 0; row < model->rowCount(parent); ++row) {
            if (model->index(row, 0, parent).data().toString() == QLatin1String(name))
                return model->index(row, 0, parent);
        }
        return QModelIndex();
    };
    const QModelIndex gateway = child(model->index(0, 0), "Gateway");
    ASSERT_TRUE(gateway.isValid());
    // The children of a node are loaded on demand. The folder has no row until this request has
    // been answered, so the lookup of Links has to come after the wait.
    model->fetchMore(gateway);
    ASSERT_TRUE(qvtest::settle(*doc));
    // Selecting the row makes the document show the link page, which then loads on its own; the
    // next waits cover first the document and then the trees of that page.
    doc->treeView(1)->setCurrentIndex(child(gateway, "Links"));
    ASSERT_TRUE(qvtest::settle(*doc));
    auto* shown = qobject_cast<QvelLinksWidget*>(doc->pageStack()->currentWidget());
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->addressSpaceModel(), nullptr);
    ASSERT_TRUE(qvtest::settle(*shown->addressSpaceModel()));
    // Browses of Demo, a node of the trees: only the link page makes them.
    auto objectBrowses = [&] {
        // The compact form has no space after the colon, which the searched text depends on.
        // Several mentions in one request count once.
        int n = 0;
        for (const QJsonObject& o : requests(QStringLiteral("BrowseRequest")))
            n += QJsonDocument(o).toJson(QJsonDocument::Compact).contains("\"nodeId\":\"ns=1;s=Demo\"");
        return n;
    };
    const int browses = objectBrowses();
    // Two changes that must be ignored, each for its own reason: the first has a reference verb
    // but comes from server 2, the second comes from the shown server but carries no reference
    // verb.
    plugin.serverModelChanged(2, UaNodeId(UaString("Demo"), 1), 4);
    plugin.serverModelChanged(1, UaNodeId(UaString("Demo"), 1), 1 | 2);
    // A browse started by mistake would run in the background. Waiting for both the document and
    // the trees gives it time to reach the log, so that an unchanged count means something.
    ASSERT_TRUE(qvtest::settle(*doc));
    ASSERT_TRUE(qvtest::settle(*shown->addressSpaceModel()));
    EXPECT_EQ(objectBrowses(), browses);
    plugin.serverModelChanged(1, UaNodeId(UaString("Demo"), 1), 4);
    ASSERT_TRUE(qvtest::settle(*doc));
    ASSERT_TRUE(qvtest::settle(*shown->addressSpaceModel()));
    // The same node and server as before, now with a reference verb. This also proves that the
    // counter sees such browses at all, without which the unchanged count above would be
    // worthless.
    EXPECT_GT(objectBrowses(), browses);
    // Ends the monitoring and waits for it while the document and the session still exist.
    shown->setActive(false, false);
    EXPECT_TRUE(qvtest::settle(*shown));
}

} // namespace
