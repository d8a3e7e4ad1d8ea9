// The method plug-in and its call dialog: the "Call..." entry's visibility and ids,
// and calls against the test server's Methods object (results, refusals, outputs of
// another type, DateTime in two time zones, the editor of every argument kind).
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/heldpeer.h>
#include <qvtest/peer.h>
#include <qvtest/waitfor.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastructurearrays.h>

#include <clientsdk/uasession.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "prompttesting.h"
#include "qvelbytestringeditor.h"
#include "qvelmethoddialog.h"
#include "qvelmethodplugin.h"
#include "qvelnameeditors.h"
#include "qvelnodeideditor.h"
#include "qvelscalareditors.h"
#include "qvelstringeditor.h"
#include "qvelvarianteditor.h"

using namespace UaClientSdk;

namespace {

// Definitions as the session knows them; built-in types of namespace 0 by number.
class SessionTypes : public QvelTypeCacheInterface
{
public:
    // Keeps a bare pointer and does not own the session; the session has to outlive this object.
    explicit SessionTypes(UaSession* session) : m_session(session) {}
    int definitionType(const UaNodeId& id) override { return m_session->definitionType(id); }
    UaEnumDefinition enumDefinition(const UaNodeId& id) override { return m_session->enumDefinition(id); }
    UaOptionSetDefinition optionSetDefinition(const UaNodeId& id) override { return m_session->optionSetDefinition(id); }
    UaStructureDefinition structureDefinition(const UaNodeId& id) override { return m_session->structureDefinition(id); }
    // The checks run from the most specific to the least: a definition handed in, then a structure
    // the session knows, then the number of the id itself. A type that matches none of them gives
    // 0.
    int builtInType(const UaNodeId& id, const UaAbstractDefinition& definition) override
    {
        // Whatever definition the caller passes, its values are taken to travel as Int32; the id
        // is not looked at in this case.
        if (!definition.isNull())
            return OpcUa_Types_Int32;
        if (!m_session->structureDefinition(id).isNull())
            return OpcUa_Types_ExtensionObject;
        // In namespace 0 the numeric ids 1 to 25 are the built-in types themselves, so i=12 gives
        // 12, String. The namespace and the identifier kind must be tested first, because
        // ns=1;i=12 or a string id says nothing about a built-in type.
        if (id.namespaceIndex() == 0 && id.identifierType() == OpcUa_IdentifierType_Numeric &&
            id.identifierNumeric() <= 25)
            return int(id.identifierNumeric());
        // Subtypes in namespace 0 end here too: Duration, i=290, has no definition, is no
        // structure and lies above 25, so it gives 0 and not Double.
        return 0;
    }

private:
    UaSession* m_session;
};

// Server 1 is backed by a real session and by definitions read through it. Any other server id has
// no session, which the tests use to reach the paths without a connection.
class LiveApplication : public qvtest::FakeApplication
{
public:
    // The address of live is handed on here, which relies on live being declared, and so
    // constructed, before liveTypes.
    LiveApplication() : liveTypes(&live) {}
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    QvelTypeCacheInterface* typeCache(ProjectServerId serverId) override
    {
        return serverId == 1 ? &liveTypes : FakeApplication::typeCache(serverId);
    }
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        // The node id's own text serves as the type name, so no lookup on the server is needed for
        // it.
        return QString::fromUtf8(nodeId.toString().toUtf8());
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        // Gives the SDK's symbolic name of the code, the form the expected texts use, such as
        // BadInvalidArgument.
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    UaSession live;
    SessionTypes liveTypes;
};

// The test server's nodes are addressed by string ids in namespace 1, so "Methods" gives
// ns=1;s=Methods. Other namespaces are passed where the remapping of ids is tested.
UaNodeId methodsNode(const char* name, OpcUa_UInt16 ns = 1)
{
    return UaNodeId(UaString(name), ns);
}

// Each test gets a fresh application and plug-in that are not yet connected. Tests that need the
// server call connect() themselves, and open() then drives the dialog through the plug-in.
class MethodTest : public ::testing::Test
{
protected:
    // The SDK's platform layer has to be up before the fixture's session member is constructed,
    // and it goes down after the last fixture of the suite is destroyed.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        app.addServer(1, QStringLiteral("Test server"));
        // A default for the ordinary tests; those that work against a silent server overwrite it
        // with a shorter time before they open a dialog.
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        // This is also what puts the "Call..." entry among the application's context actions,
        // where the first test picks it up.
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        // Some tests do not connect at all, and others have already disconnected, so the state is
        // asked first.
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
        plugin.cleanup();
        // The scripts are held by QvelPrompt and not by the fixture, and they refer to locals of
        // the test by reference. They have to be replaced before the next test, or a later prompt
        // could run one whose locals are gone.
        QvelPrompt::setScript(QvelPrompt::Script());
        QvelPrompt::setFileScript(QvelPrompt::FileScript());
        QvelPrompt::setDialogScript(QvelPrompt::DialogScript());
    }
    void connect()
    {
        SessionConnectInfo info;
        // The process id keeps the session names of test runs going on side by side apart.
        info.SessionName = QStringLiteral("methods-%1").arg(QCoreApplication::applicationPid()).toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(qvtest::peerUrl("QV_PEER_METHODS_URL_FILE").c_str(), info, security, nullptr)
                        .isGood());
    }
    // Opens the dialog of a method of s=Methods through the plug-in, handing it to
    // run while it is shown, once its arguments, title and description have come
    // (or at once); false when no dialog came.
    bool open(const char* method, const std::function<void(QvelMethodDialog&)>& run, bool whenRead = true)
    {
        // sltMethodCall() takes no arguments: it works on the node last reported as current, so
        // the selection has to be made first.
        plugin.currentNodeChanged(1, methodsNode(method), OpcUa_NodeClass_Method, methodsNode("Methods"));
        bool shown = false;
        // The script must be in place before the slot runs, because the dialog is handed to it
        // from within sltMethodCall(). That is also why shown can be read as soon as the slot
        // returns.
        QvelPrompt::setDialogScript([&](QDialog& dialog) {
            QvelMethodDialog* methodDialog = qobject_cast<QvelMethodDialog*>(&dialog);
            EXPECT_TRUE(methodDialog);
            if (methodDialog) {
                shown = true;
                if (whenRead) {
                    // Both are waited for, since the dialog reads its arguments while the plug-in
                    // has work of its own. With whenRead false the dialog is seen as it stands on
                    // opening.
                    EXPECT_TRUE(qvtest::waitFor([&] { return !methodDialog->busy() && !plugin.busy(); }));
                }
                run(*methodDialog);
            }
            return int(QDialog::Accepted);
        });
        plugin.sltMethodCall();
        return shown;
    }
    // Call, and its answer shown.
    static void call(QvelMethodDialog& d)
    {
        // The slot only starts the call and returns, so the result line and the outputs can be
        // checked only after busy() has dropped.
        d.sltCall();
        EXPECT_TRUE(qvtest::waitFor([&] { return !d.busy(); }));
    }
    // Counts over the whole log of the test, so the entries of several dialogs opened in one test
    // add up.
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }
    // Tests compare two readings, taken before and after, to show that no call reached the server.
    // The absolute value depends on what ran earlier and means nothing.
    OpcUa_UInt32 callCounter()
    {
        ServiceSettings settings;
        UaReadValueIds items;
        items.create(1);
        // The array holds plain C structures, so the id is copied deeply into its element and is
        // released together with the array.
        methodsNode("Methods.CallCounter").copyTo(&items[0].NodeId);
        items[0].AttributeId = OpcUa_Attributes_Value;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        // A maximum age of 0 asks the server for the current value instead of a cached one.
        EXPECT_TRUE(app.live.read(settings, 0, OpcUa_TimestampsToReturn_Neither, items, values, diagnostics).isGood());
        OpcUa_UInt32 count = 0;
        // After a failed read there may be no element to look at; count then stays 0.
        if (values.length() == 1)
            UaVariant(values[0].Value).toUInt32(count);
        return count;
    }
    static QString result(QvelMethodDialog& d) { return d.resultLabel()->text(); }
    static QColor resultColour(QvelMethodDialog& d) { return d.resultLabel()->palette().color(QPalette::Window); }

    // Declared before the plug-in, which is given its address, so that it is destroyed after it.
    LiveApplication app;
    QvelMethodPlugin plugin;
};

// Runs without a connection: the entry and the ids follow from the reported nodes and the
// namespace maps alone.
TEST_F(MethodTest, CallEntryFollowsTheCurrentNode)
{
    ASSERT_EQ(app.contextActions.size(), 1);
    QAction* action = app.contextActions.at(0);
    EXPECT_EQ(action->text(), QStringLiteral("Call..."));

    const UaNodeId method = methodsNode("Methods.Multiply", 2);
    const UaNodeId object = methodsNode("Methods", 3);
    plugin.currentNodeChanged(1, method, OpcUa_NodeClass_Method, object);
    EXPECT_TRUE(action->isVisible());
    // Selecting something that is no method hides the entry but does not touch the remembered
    // method id.
    plugin.currentNodeChanged(1, object, OpcUa_NodeClass_Object, UaNodeId());
    EXPECT_FALSE(action->isVisible());
    EXPECT_EQ(plugin.methodId(), method);
    plugin.currentNodeChanged(1, method, OpcUa_NodeClass_Method, object);
    EXPECT_TRUE(action->isVisible());

    // Another server, another state, an empty map: nothing changes.
    NamespaceMap map{{2, 4}, {3, 5}};
    // Each of the three calls breaks one condition only: server 7 is not the current one,
    // Connecting is not Connected, and the last map is empty. The ids must stay in namespaces 2
    // and 3.
    plugin.serverStatusChanged(7, QvelConnectionStatus::Connected, map);
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connecting, map);
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_EQ(plugin.methodId().namespaceIndex(), 2);

    // The map leads from old to new index: 2 becomes 4 for the method, 3 becomes 5 for its object.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, map);
    EXPECT_EQ(plugin.methodId(), methodsNode("Methods.Multiply", 4));
    EXPECT_EQ(plugin.objectId(), methodsNode("Methods", 5));
    EXPECT_TRUE(action->isVisible());

    // The parent's namespace is gone: hidden, ids kept.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap{{4, 4}});
    // The method's index 4 is in the map but the object's 5 is not. One missing index is enough to
    // hide the entry, and neither id is changed.
    EXPECT_FALSE(action->isVisible());
    EXPECT_EQ(plugin.methodId(), methodsNode("Methods.Multiply", 4));
    // So is the method's own.
    plugin.currentNodeChanged(1, method, OpcUa_NodeClass_Method, object);
    // The reverse case: selecting again has put the ids back to namespaces 2 and 3, and this map
    // knows only 3. The object's id must not be translated alone, or the pair would no longer
    // belong together.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap{{3, 3}});
    EXPECT_FALSE(action->isVisible());
    EXPECT_EQ(plugin.methodId(), method);
    EXPECT_EQ(plugin.objectId(), object);

    // No session: nothing opens, nothing is logged.
    plugin.currentNodeChanged(9, method, OpcUa_NodeClass_Method, object);
    // Server 9 has no session in LiveApplication, so the slot has to return before a dialog or a
    // log entry is made.
    plugin.sltMethodCall();
    EXPECT_TRUE(app.log().isEmpty());

    // Called without an instance, it still reaches the application given to initialize() and sets
    // the source name itself.
    QvelMethodPlugin::logCallback(100, QStringLiteral("x"), 1);
    ASSERT_EQ(app.log().size(), 1);
    EXPECT_EQ(app.log().at(0).source, QStringLiteral("Method Plugin"));
}

TEST_F(MethodTest, MultiplyAndFail)
{
    connect();
    ASSERT_TRUE(open("Methods.Multiply", [&](QvelMethodDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Call Multiply on Methods"));
        // The inputs come first and the outputs follow in the same list: two factors at 0 and 1,
        // the product at 2.
        ASSERT_EQ(d.editors().size(), 3);
        ASSERT_EQ(d.inputArguments().size(), 2);
        EXPECT_EQ(d.inputArguments().at(0)->description, QStringLiteral("first factor"));
        qobject_cast<QLineEdit*>(d.editors().at(0))->setText(QStringLiteral("6"));
        qobject_cast<QLineEdit*>(d.editors().at(1))->setText(QStringLiteral("7"));
        call(d);
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.editors().at(2))->text(), QStringLiteral("42"));
        EXPECT_EQ(result(d), QStringLiteral("Succeeded"));
        EXPECT_EQ(resultColour(d), QColor(Qt::green));
        EXPECT_EQ(d.resultLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));

        // A failed second call keeps the first run's outputs.
        ServiceSettings settings;
        // Dropping the connection while the dialog is open makes the second call fail without
        // changing its inputs.
        app.live.disconnect(settings, OpcUa_True);
        call(d);
        EXPECT_TRUE(result(d).startsWith(QStringLiteral("Failed with error '")));
        EXPECT_EQ(resultColour(d), QColor(Qt::red));
        EXPECT_EQ(qobject_cast<QLineEdit*>(d.editors().at(2))->text(), QStringLiteral("42"));
    }));
    // One entry although Call ran twice: it belongs to the reading of the arguments, not to the
    // call.
    EXPECT_EQ(logged(QStringLiteral("The method has input and output arguments")), 1);

    // The session was closed inside the first dialog, so the second part needs a new one.
    connect();
    ASSERT_TRUE(open("Methods.Fail", [&](QvelMethodDialog& d) {
        EXPECT_EQ(d.editors().size(), 1);
        call(d);
        EXPECT_EQ(result(d), QStringLiteral("Failed with error 'BadInvalidArgument'"));
        EXPECT_EQ(resultColour(d), QColor(Qt::red));
    }));
    EXPECT_EQ(logged(QStringLiteral("Call failed with status 'BadInvalidArgument'")), 1);
}

TEST_F(MethodTest, InvalidInputsAreRefusedOnce)
{
    connect();
    const OpcUa_UInt32 before = callCounter();
    int boxes = 0;
    // This script answers message boxes and is separate from the dialog script that open()
    // installs, so both are in force together.
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        ++boxes;
        EXPECT_EQ(r.title, QStringLiteral("Method has not been called"));
        return QMessageBox::Ok;
    });
    ASSERT_TRUE(open("Methods.Multiply", [&](QvelMethodDialog& d) {
        qobject_cast<QLineEdit*>(d.editors().at(0))->setText(QStringLiteral("abc"));
        qobject_cast<QLineEdit*>(d.editors().at(1))->setText(QStringLiteral("abc"));
        // Conversion goes on after the first bad input, so both arguments are logged, yet the user
        // gets a single box.
        call(d);
        // An empty line shows that the attempt was not treated as a failed call; it was stopped
        // before one was made.
        EXPECT_EQ(result(d), QString());
    }));
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(logged(QStringLiteral("Could not convert argument 0 to variant type")), 1);
    EXPECT_EQ(logged(QStringLiteral("Could not convert argument 1 to variant type")), 1);
    EXPECT_EQ(callCounter(), before);
}

TEST_F(MethodTest, EchoKeepsTheInstantInEveryTimeZone)
{
    connect();
    // The result is null when TZ was not set and merely empty when it was set to nothing. The end
    // of the test needs that difference to restore the environment exactly.
    const QByteArray zone = qgetenv("TZ");
    // In Tokyo 22:00 UTC is 07:00 local time on the next day. A step that took the value for local
    // time would shift it by nine hours, which a run in UTC alone could not show.
    for (const char* tz : {"UTC", "Asia/Tokyo"}) {
        SCOPED_TRACE(tz);
        qputenv("TZ", tz);
        // The C library reads TZ again only when told to, so the change is announced here and once
        // more after the old value is back.
        tzset();
        // The zone must really apply, or the second run proves nothing.
        EXPECT_EQ(QDateTime(QDate(2012, 12, 12), QTime(22, 0), Qt::UTC).toLocalTime().offsetFromUtc(),
                  qstrcmp(tz, "UTC") == 0 ? 0 : 9 * 3600);
        ASSERT_TRUE(open("Methods.Echo", [&](QvelMethodDialog& d) {
            QDateTimeEdit* in = qobject_cast<QDateTimeEdit*>(d.editors().at(0));
            QDateTimeEdit* out = qobject_cast<QDateTimeEdit*>(d.editors().at(1));
            ASSERT_TRUE(in && out);
            in->setDateTime(QDateTime(QDate(2012, 12, 12), QTime(22, 0), Qt::UTC));
            // The trailing Z tells that the editor shows UTC whatever the local zone is.
            EXPECT_EQ(in->text(), QStringLiteral("2012-12-12T22:00:00.000Z"));
            call(d);
            EXPECT_EQ(result(d), QStringLiteral("Succeeded"));
            EXPECT_EQ(out->text(), QStringLiteral("2012-12-12T22:00:00.000Z"));
            // Compares the instant itself, since equal texts alone would not reveal a wrong time
            // specification behind them.
            EXPECT_EQ(out->dateTime().toUTC(), QDateTime(QDate(2012, 12, 12), QTime(22, 0), Qt::UTC));
        }));
    }
    if (zone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

TEST_F(MethodTest, EveryArgumentKindGetsItsEditor)
{
    connect();
    ASSERT_TRUE(open("Methods.AllTypes", [&](QvelMethodDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Call AllTypes on Methods"));
        ASSERT_EQ(d.inputArguments().size(), 12);
        // Twelve inputs are followed by twelve outputs, so the output that matches input i stands
        // at 12 + i: the array is at 3 and 15, the check box at 5 and 17.
        ASSERT_EQ(d.editors().size(), 24);
        const QList<QWidget*> e = d.editors();
        // The three definitions come from the server, not from a guess of the editor.
        EXPECT_FALSE(d.inputArguments().at(0)->enumDefinition.isNull());
        EXPECT_FALSE(d.inputArguments().at(1)->structureDefinition.isNull());
        EXPECT_FALSE(d.inputArguments().at(2)->optionSetDefinition.isNull());
        // A value rank of 1 means an array of one dimension, which is why this argument gets the
        // variant editor and not that of its element type.
        EXPECT_EQ(d.inputArguments().at(3)->valueRank, 1);
        EXPECT_TRUE(qobject_cast<QvelWidgetEnum*>(e[0])) << "enumeration";
        EXPECT_TRUE(qobject_cast<QvelEditWidgetVariant*>(e[1])) << "structure";
        EXPECT_TRUE(qobject_cast<QvelEditWidgetVariant*>(e[2])) << "option set";
        QvelEditWidgetVariant* array = qobject_cast<QvelEditWidgetVariant*>(e[3]);
        ASSERT_TRUE(array) << "array";
        bool ok = false;
        // As an input the array is filled with five elements from the start, while its output
        // counterpart below has none until a call returns some.
        EXPECT_EQ(array->value(&ok).arraySize(), 5);
        EXPECT_TRUE(qobject_cast<QvelEditWidgetString*>(e[4]));
        EXPECT_TRUE(qobject_cast<QCheckBox*>(e[5]));
        EXPECT_TRUE(qobject_cast<QDateTimeEdit*>(e[6]));
        EXPECT_TRUE(qobject_cast<QvelWidgetGuid*>(e[7]));
        EXPECT_TRUE(qobject_cast<QvelWidgetNodeId*>(e[8]));
        EXPECT_TRUE(qobject_cast<QvelWidgetStatusCode*>(e[9]));
        EXPECT_TRUE(qobject_cast<QvelWidgetLocalizedText*>(e[10]));
        EXPECT_TRUE(qobject_cast<QLineEdit*>(e[11]));
        // Outputs: the same classes, read-only; an array output starts empty.
        EXPECT_TRUE(qobject_cast<QvelWidgetEnum*>(e[12]));
        QvelEditWidgetVariant* outArray = qobject_cast<QvelEditWidgetVariant*>(e[15]);
        ASSERT_TRUE(outArray);
        EXPECT_EQ(outArray->value(&ok).arraySize(), 0);
        // A check box has no read-only mode, so as an output it is disabled; a line edit can be
        // read-only and still let its text be selected.
        EXPECT_FALSE(qobject_cast<QCheckBox*>(e[17])->isEnabled());
        EXPECT_TRUE(qobject_cast<QLineEdit*>(e[23])->isReadOnly());
    }));
    EXPECT_EQ(logged(QStringLiteral("The method has input and output arguments")), 1);
}

// After Call the result line is read where the dialog stands: the dialog grows, on
// its screen, to show it with everything else.
TEST_F(MethodTest, ResultShowsWholeAfterCall)
{
    for (const char* method : {"Methods.Multiply", "Methods.Fail"}) {
        SCOPED_TRACE(method);
        // Connects anew in each round, because the round ends by closing the session.
        connect();
        ASSERT_TRUE(open(method, [&](QvelMethodDialog& d) {
            // The size a first showing gives it, before any result.
            d.adjustSize();
            d.show();
            // Sizes and the screen can be relied on only once the window system has really shown
            // the window.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
            const QRect screen = d.screen()->availableGeometry();
            // The std::string makes this a comparison of text; two character pointers would be
            // compared by address.
            if (method == std::string("Methods.Multiply")) {
                qobject_cast<QLineEdit*>(d.editors().at(0))->setText(QStringLiteral("6"));
                qobject_cast<QLineEdit*>(d.editors().at(1))->setText(QStringLiteral("7"));
            }
            call(d);
            QLabel* label = d.resultLabel();
            EXPECT_FALSE(label->text().isEmpty());
            QScrollArea* area = d.findChild<QScrollArea*>();
            ASSERT_TRUE(area);
            // The dialog may grow in later passes of the event loop, so the geometry is polled for
            // up to two seconds. The label must lie wholly inside the visible part and must not be
            // squeezed below its size hint.
            EXPECT_TRUE(qvtest::waitFor([&] {
                const QRect shown(label->mapTo(area->viewport(), QPoint()), label->size());
                return area->viewport()->rect().contains(shown) &&
                       label->height() >= label->sizeHint().height() &&
                       label->width() >= label->sizeHint().width();
            }, 2000)) << label->text().toStdString() << " at " << label->mapTo(area->viewport(), QPoint()).y()
                << " in " << area->viewport()->height();
            // Without a scroll bar the other rows fit as well, not just the result line.
            EXPECT_FALSE(area->verticalScrollBar()->isVisible());
            // The frame geometry includes the title bar and borders, which must be on the screen
            // too.
            EXPECT_TRUE(screen.contains(d.frameGeometry())) << d.frameGeometry().height();
        }));
        ServiceSettings settings;
        app.live.disconnect(settings, OpcUa_True);
    }
}

// A dialog shown before its rows came takes, once they are there, the size it has
// when shown with them; what stayed hidden stays so.
TEST_F(MethodTest, ShownBeforeItsRowsTheDialogTakesTheirSize)
{
    connect();
    for (const char* method : {"Methods.Multiply", "Methods.AllTypes"}) {
        SCOPED_TRACE(method);
        QvelMethodDialog early(1, methodsNode("Methods"), methodsNode(method), &app, &QvelMethodPlugin::logCallback);
        // Shown right after construction, normally with its reads still under way; the second
        // dialog is shown only after they are done and so gives the size to compare with.
        early.show();
        ASSERT_TRUE(qvtest::waitFor([&] { return !early.busy(); }));
        QvelMethodDialog late(1, methodsNode("Methods"), methodsNode(method), &app, &QvelMethodPlugin::logCallback);
        ASSERT_TRUE(qvtest::waitFor([&] { return !late.busy(); }));
        late.show();
        QCoreApplication::processEvents();
        EXPECT_FALSE(early.editors().isEmpty());
        EXPECT_EQ(early.size(), late.size());
        EXPECT_TRUE(early.screen()->availableGeometry().contains(early.frameGeometry()));
        EXPECT_FALSE(early.descriptionLabel()->isVisible());
        for (QWidget* editor : early.editors())
            EXPECT_TRUE(editor->isVisible());
    }
}

TEST_F(MethodTest, OutputOfAnotherTypeIsClearedAndLogged)
{
    connect();
    ASSERT_TRUE(open("Methods.Mismatch", [&](QvelMethodDialog& d) {
        ASSERT_EQ(d.editors().size(), 1);
        QvelEditWidgetString* out = qobject_cast<QvelEditWidgetString*>(d.editors().at(0));
        ASSERT_TRUE(out);
        UaVariant old;
        old.setString(UaString("old"));
        // The old text is planted so that clearing can be seen at all; an output that was empty
        // before would look the same either way.
        out->setValue(old);
        call(d);
        // The call itself went well, so the mismatch goes to the log and does not turn the result
        // into a failure.
        EXPECT_EQ(result(d), QStringLiteral("Succeeded"));
        bool ok = false;
        EXPECT_NE(QString::fromUtf8(out->value(&ok).toString().toUtf8()), QStringLiteral("old"));
    }));
    EXPECT_EQ(logged(QStringLiteral("Output argument 0 was returned as")), 1);
}

TEST_F(MethodTest, WithoutSessionTheDialogReadsNothingAndCallFails)
{
    // Server 2 has no session, so construction finds nothing to read and the list of editors stays
    // empty.
    QvelMethodDialog d(2, methodsNode("Methods"), methodsNode("Methods.Multiply"), &app,
                       &QvelMethodPlugin::logCallback);
    EXPECT_TRUE(d.editors().isEmpty());
    EXPECT_EQ(d.qt_metacast("QvelMethodDialog"), &d);
    // The interface is a second base, so its address may differ from that of the dialog. The
    // lookup by name must return the adjusted pointer.
    EXPECT_EQ(d.qt_metacast("QvelSettingsCBInterface"), static_cast<QvelSettingsCBInterface*>(&d));
    EXPECT_EQ(d.objectName(), QStringLiteral("QvelMethodDialog"));
    // The dialog itself is not shown here, so isVisible() would be false in any case;
    // isVisibleTo() tells whether the label would appear with it.
    EXPECT_FALSE(d.descriptionLabel()->isVisibleTo(&d));
    d.setDescription(QStringLiteral("about"));
    EXPECT_TRUE(d.descriptionLabel()->isVisibleTo(&d));
    // Fails on the spot, so no waiting is needed before the result line is read.
    d.sltCall();
    EXPECT_EQ(result(d), QStringLiteral("Failed with error 'BadConnectionClosed'"));

    // The editors' keys live in the dialog's own group.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("s.ini")), QSettings::IniFormat);
    d.setSettingValue(&settings, QStringLiteral("LastFile"), QStringLiteral("/tmp/a"));
    EXPECT_EQ(settings.value(QStringLiteral("QvelMethodDialog/LastFile")).toString(), QStringLiteral("/tmp/a"));
    EXPECT_EQ(d.settingValue(&settings, QStringLiteral("LastFile")).toString(), QStringLiteral("/tmp/a"));
    // Null settings are a valid argument: reading gives an invalid value, and writing and deleting
    // must simply do nothing.
    EXPECT_FALSE(d.settingValue(nullptr, QStringLiteral("LastFile")).isValid());
    d.setSettingValue(nullptr, QStringLiteral("LastFile"), 1);
    d.deleteSettings(nullptr);
}

// The methods of an instance that holds every answer from held.hold() to held.release():
// the server stays connected and silent, as a hung one is, and sends what it held at the end.
class MethodHoldTest : public MethodTest
{
protected:
    void SetUp() override
    {
        // The base comes first, because it writes the ordinary timeout that the next line
        // replaces.
        MethodTest::SetUp();
        // Well below the ten seconds the tests wait at most, so even a call that runs into its
        // timeout ends while they are still watching.
        app.settings.insert(QStringLiteral("General.CallTimeout"), 3000);
        SessionConnectInfo info;
        info.SessionName = QStringLiteral("methods-held-%1").arg(QCoreApplication::applicationPid()).toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(held.url().c_str(), info, security, nullptr).isGood());
    }
    void TearDown() override
    {
        // The answers must be let go before anything else: the work still running waits for them,
        // and so would the disconnect in the base class.
        held.release();
        // What the server held has come and every call beside the window has ended.
        EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }, 10000));
        // Lets results already queued for the window be delivered while the application and the
        // session still exist.
        QCoreApplication::processEvents();
        // A cursor left over here would mean that some call set it without taking it back.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        MethodTest::TearDown();
    }
    static QPushButton* callButton(QWidget& dialog)
    {
        return dialog.findChild<QPushButton*>(QStringLiteral("pushButton_call"));
    }
    // A dialog of Multiply with its two inputs set, once its arguments have come.
    QvelMethodDialog* multiply()
    {
        // The caller owns the dialog and has to delete it.
        auto* d = new QvelMethodDialog(1, methodsNode("Methods"), methodsNode("Methods.Multiply"), &app,
                                       &QvelMethodPlugin::logCallback);
        d->show();
        // Three editors and an enabled button together tell that the arguments have been read;
        // before that the button is disabled.
        EXPECT_TRUE(qvtest::waitFor([&] { return d->editors().size() == 3 && callButton(*d)->isEnabled(); }));
        if (d->editors().size() == 3) {
            qobject_cast<QLineEdit*>(d->editors().at(0))->setText(QStringLiteral("6"));
            qobject_cast<QLineEdit*>(d->editors().at(1))->setText(QStringLiteral("7"));
        }
        return d;
    }

    // The server takes the signal among its own events.
    qvtest::HeldPeer held{"QV_PEER_METHODSHOLD_URL_FILE", 200};
};

// A dialog opened while the server is silent opens at once; once its look-ups have
// timed out it says that its arguments could not be read and offers no Call, also
// after the server answers again. A dialog opened then reads them.
TEST_F(MethodHoldTest, ArgumentsThatCouldNotBeReadAreShownSoAndOfferNoCall)
{
    app.settings.insert(QStringLiteral("General.CallTimeout"), 1500);
    // Has to be read before the hold, since this read waits for its answer.
    const OpcUa_UInt32 before = callCounter();
    EXPECT_TRUE(held.hold());
    qvtest::OwnClock clock;
    clock.start();
    QvelMethodDialog d(1, methodsNode("Methods"), methodsNode("Methods.Multiply"), &app,
                       &QvelMethodPlugin::logCallback);
    // Less than the timeout of 1500, so the constructor cannot have waited for a look-up to run
    // out.
    EXPECT_LT(clock.elapsed(), 1000);
    d.show();
    EXPECT_TRUE(qvtest::waitFor([&] {
        return d.resultLabel()->text() == QStringLiteral("The arguments could not be read");
    }, 10000)) << d.resultLabel()->text().toStdString();
    EXPECT_EQ(logged(QStringLiteral("TranslateBrowsePathsToNodeIds to get in-/output arguments failed with error "
                                    "BadTimeout")),
              1);
    EXPECT_TRUE(d.editors().isEmpty());
    ASSERT_TRUE(callButton(d));
    EXPECT_FALSE(callButton(d)->isEnabled());
    held.release();

    // The server answers again: still no Call from this dialog.
    QTest::mouseClick(callButton(d), Qt::LeftButton);
    // The click on the disabled button does nothing by itself; calling the slot directly checks
    // that it refuses too.
    d.sltCall();
    // Gives a call sent by mistake time to reach the server before the counter is compared.
    QTest::qWait(300);
    EXPECT_EQ(callCounter(), before);
    EXPECT_EQ(d.resultLabel()->text(), QStringLiteral("The arguments could not be read"));
    EXPECT_EQ(logged(QStringLiteral("Call failed")), 0);

    std::unique_ptr<QvelMethodDialog> again(multiply());
    ASSERT_EQ(again->inputArguments().size(), 2);
    EXPECT_EQ(again->resultLabel()->text(), QString());
}

// Call returns at once while the server holds its answer, with the wait cursor up; the
// result line and the output show the answer when it comes.
TEST_F(MethodHoldTest, CallReturnsAtOnceAndShowsTheAnswerWhenItComes)
{
    std::unique_ptr<QvelMethodDialog> d(multiply());
    ASSERT_EQ(d->editors().size(), 3);
    auto* product = qobject_cast<QLineEdit*>(d->editors().at(2));
    // Held only now, because multiply() needs the server's answers to fill the dialog.
    EXPECT_TRUE(held.hold());
    qvtest::OwnClock clock;
    clock.start();
    QTest::mouseClick(callButton(*d), Qt::LeftButton);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Runs the event loop while the answer is held, so a result shown too early would be noticed.
    // It stays far below the timeout of 3000, and the call can still succeed after the release.
    QTest::qWait(300);
    EXPECT_EQ(d->resultLabel()->text(), QString());
    held.release();
    EXPECT_TRUE(qvtest::waitFor([&] { return d->resultLabel()->text() == QStringLiteral("Succeeded"); }, 10000))
        << d->resultLabel()->text().toStdString();
    // The pointer was taken before the call: the answer is written into the existing editor and
    // the rows are not built again.
    EXPECT_EQ(product->text(), QStringLiteral("42"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The dialog goes while its Call waits for the held answer: nothing of it is used
// afterwards and the wait cursor goes with it.
TEST_F(MethodHoldTest, DialogDeletedDuringAHeldCall)
{
    // Becomes null by itself when the dialog is deleted. There is no owning pointer beside it, as
    // the timer below does the deleting.
    QPointer<QvelMethodDialog> d(multiply());
    ASSERT_TRUE(d);
    QPushButton* call = callButton(*d);
    ASSERT_TRUE(call);
    EXPECT_TRUE(held.hold());
    // Started before the click, and run by the event loop of the wait further down, when the call
    // is already under way.
    QTimer::singleShot(300, [d] { delete d.data(); });
    qvtest::OwnClock clock;
    clock.start();
    QTest::mouseClick(call, Qt::LeftButton);
    // The click has to be over before the deletion falls due at 300, so that the dialog goes
    // during the wait for the answer and not inside its own slot.
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_TRUE(qvtest::waitFor([&] { return d.isNull(); }));
    // Released only after the dialog is gone, so the answer arrives with no receiver left.
    held.release();
    EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }, 10000));
    QTest::qWait(100);
    // Neither a success nor a failure may be logged for a dialog that no longer exists.
    EXPECT_EQ(logged(QStringLiteral("Call ")), 0);
}

// Call... shows the dialog at once while the server is silent; the dialog closed
// before any answer came leaves the reads to end beside the window.
TEST_F(MethodHoldTest, CallEntryOpensAtOnceAndTheClosedDialogLeavesItsReads)
{
    EXPECT_TRUE(held.hold());
    QElapsedTimer clock;
    clock.start();
    // Stays at -1 if the dialog is not handed over; the check for at least 0 tells that apart from
    // a quick opening.
    qint64 shownAfter = -1;
    bool waitingForArguments = false;
    ASSERT_TRUE(open(
        "Methods.Multiply",
        [&](QvelMethodDialog& d) {
            shownAfter = clock.elapsed();
            // Recorded while the dialog is open and the server silent: no rows yet and Call
            // disabled, so nothing can be sent without its arguments.
            waitingForArguments = d.editors().isEmpty() && !callButton(d)->isEnabled();
        },
        false));
    EXPECT_GE(shownAfter, 0);
    EXPECT_LT(shownAfter, 1000);
    EXPECT_TRUE(waitingForArguments);
    // By now open() has returned and the dialog is closed, so the reads finish with nobody to
    // report to.
    held.release();
    EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }, 10000));
    // Leaves a late entry time to appear before the log is counted.
    QTest::qWait(100);
    // The closed dialog's reads said nothing once they ended.
    EXPECT_EQ(logged(QStringLiteral("The method has")), 0);
}

} // namespace
