// The data logger plug-in and its document with the fake application interface and,
// for logging, a session on the scripted fake stack: keys, directories, counts,
// drops and custom nodes, project keys, the rotation table, CSV fields, and the
// failures of a run (rotation, failing delete).
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/fakesubscriptions.h>
#include <qvtest/lateanswers.h>
#include <qvtest/sessionlives.h>
#include <qvtest/stephold.h>
#include <qvtest/waitfor.h>
#include <uabase/uaatomicfile.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>
#include <uastack/opcua_memory.h>
#include <cerrno>
#include <cstring>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <opcua_clientapi.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <map>
#include <set>

#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/jobs/qvelguiqueue.h>

#include "fakesession.h"
#include "prompttesting.h"
#include "qveldataloggerdocument.h"
#include "qveldataloggerplugin.h"
#include "qveldataloggerwriter.h"

using namespace UaClientSdk;

namespace {

// Data type ids in namespace 0, as the OPC UA standard numbers them: 11 is Double, 12 String and
// 26 the abstract Number. SetUp registers a built-in type for kDouble and kString but not for
// kNumber, so nodes 100 to 199 test that the document also accepts a numeric type that has no
// built-in type of its own in the cache.
const UaNodeId kDouble(11, 0);
const UaNodeId kString(12, 0);
const UaNodeId kNumber(26, 0);

// Nodes of namespace 2: identifiers 1..99 are Doubles, 100..199 Numbers, 400 and more
// folders without a data type, the rest Strings. The type cache counts what it is asked
// about a null data type, which the real one reads from the server.
class LoggerApplication : public qvtest::FakeApplication
{
public:
    class CountingTypes : public qvtest::FakeTypeCache
    {
    public:
        // Adds one to the count when the id is null, since the bool converts to 0 or 1, then gives
        // the fake cache's normal answer. The count therefore shows who asked without changing
        // what the document gets back.
        int builtInType(const UaNodeId& dataTypeId, const UaAbstractDefinition& definition) override
        {
            nullAsked += dataTypeId.isNull();
            return qvtest::FakeTypeCache::builtInType(dataTypeId, definition);
        }
        // Stays 0 as long as the document rejects a node without a data type before it reaches the
        // cache; DropLimitsServersAndNumericCheck relies on that.
        int nullAsked = 0;
    };
    // A server without an entry in `sessions` gives null, which is how a project server that is
    // not connected looks to the document. SetUp adds servers 1 and 2 but maps a session for 1
    // alone.
    UaSession* session(ProjectServerId serverId) override { return sessions.value(serverId, nullptr); }
    // One cache serves every server id, so nullAsked sums the requests of all documents in a test.
    QvelTypeCacheInterface* typeCache(ProjectServerId) override { return &counting; }
    void typeInfo(ProjectServerId, const UaNodeId& nodeId, UaNodeId* dataType, int*, UaUInt32Array*, QString*,
                  UaLocalizedText*, int*) override
    {
        // The data type is the one output this fake fills. A caller that passes null for it gets
        // nothing, and the other out parameters keep whatever the caller put in them.
        if (!dataType)
            return;
        // The first bound that fits wins: 99 is a Double, 100 a Number, 300 a String and 400 a
        // null id. The namespace is not looked at, so ns=3;i=2 is a Double just like ns=2;i=2; the
        // namespace remapping test depends on this.
        const OpcUa_UInt32 id = nodeId.identifierNumeric();
        *dataType = id < 100 ? kDouble : id < 200 ? kNumber : id < 400 ? kString : UaNodeId();
    }
    CountingTypes counting;
    QMap<ProjectServerId, UaSession*> sessions;
};

// Takes the array from the stack's own allocator, because the stack frees a response's arrays with
// its matching free function; memory from new would not fit that. The elements are uninitialised,
// so the caller has to fill all `count` of them.
template <typename T>
T* allocArray(OpcUa_Int32 count)
{
    return static_cast<T*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(sizeof(T) * count)));
}

uafake::Answer subscriptionAnswer(const uafake::Request& request)
{
    // Static, so ids keep rising through the whole binary and start at 101 because of the
    // pre-increment. A recreated subscription thus gets an id different from the one it replaces,
    // also across tests and repeated SetUp calls.
    static OpcUa_UInt32 next = 100;
    return qvtest::createdSubscription(request, ++next);
}

// Grants the sampling interval and queue size that were asked for. A run can therefore expect its
// own settings back as revised values, such as SamplingInterval:250 and QueueSize:10 in the log.
uafake::Answer itemsAnswer(const uafake::Request& request)
{
    return qvtest::CreatedItems(1000).grantSampling().grantQueueSize().answer(request);
}

// Answers a deletion with one Good result per requested id, so the result array has the length of
// the request's id array. Tests that want a failing deletion push a fault in front of this
// standing answer.
uafake::Answer deleteAnswer(const uafake::Request& request)
{
    const OpcUa_Int32 count = request.as<OpcUa_DeleteSubscriptionsRequest>().NoOfSubscriptionIds;
    auto* r = uafake::create<OpcUa_DeleteSubscriptionsResponse>(&OpcUa_DeleteSubscriptionsResponse_EncodeableType);
    r->NoOfResults = count;
    r->Results = allocArray<OpcUa_StatusCode>(count);
    for (OpcUa_Int32 i = 0; i < count; ++i)
        r->Results[i] = OpcUa_Good;
    return uafake::Answer::response(&OpcUa_DeleteSubscriptionsResponse_EncodeableType, r);
}

// Numeric node ids in namespace 2 unless told otherwise. The order of `ids` is kept, and with it
// the order of the rows a drop adds.
QList<UaNodeId> nodes(std::initializer_list<OpcUa_UInt32> ids, OpcUa_UInt16 ns = 2)
{
    QList<UaNodeId> list;
    for (OpcUa_UInt32 id : ids)
        list.append(UaNodeId(id, ns));
    return list;
}

// A file that cannot be opened reads as "<missing>" rather than as an empty string, so a
// comparison can tell an absent file from an empty one.
QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// The names as a set, so that comparing with an expected set checks both that nothing is lacking
// and that nothing was left over, whatever order the directory lists them in. Folders are not
// included.
std::set<QString> filesIn(const QString& path)
{
    const QStringList names = QDir(path).entryList(QDir::Files);
    return std::set<QString>(names.begin(), names.end());
}

// File operations whose remove or rename of a path ending in `fail` fails once armed.
class FailingOps : public QvelDataLoggerFileOps
{
public:
    bool remove(const std::string& path) override
    {
        // An armed remove reports failure and leaves the file on disk, so the state after the
        // failure is the real one a test can inspect.
        return matches(failRemove, path) ? false : QvelDataLoggerFileOps::remove(path);
    }
    bool rename(const std::string& from, const std::string& to) override
    {
        // The match is on the source path. Arming "DataLogger.csv" hits the step that turns the
        // current log into backup 1, while moves between backups still go through.
        if (matches(failRename, from))
            return false;
        const bool renamed = QvelDataLoggerFileOps::rename(from, to);
        // A folder in the file's place: the log file cannot be opened again.
        if (renamed && matches(blockAfterRename, from))
            QDir().mkdir(QString::fromStdString(from));
        // Still reports success after putting a folder in the way: the rotation itself has worked,
        // and the failure shows up later, when the new log file is to take that name.
        return renamed;
    }
    bool write(UaAtomicFile::Writer& file, const char* data, std::size_t size) override
    {
        // errno is set because the document's message quotes the system's text for it; the tests
        // build the expected line from strerror(ENOSPC). Nothing reaches the file.
        if (failWrite) {
            errno = ENOSPC;
            return false;
        }
        return QvelDataLoggerFileOps::write(file, data, size);
    }
    // The three suffixes are off while empty, and each can be armed or cleared in the middle of a
    // run. They are compared with the end of the full path, so a test names the file without its
    // directory.
    std::string failRemove;
    std::string failRename;
    std::string blockAfterRename;
    // Left false until the run has started, so that the header line can still be written; from
    // then on each write fails until it is reset.
    bool failWrite = false;

private:
    static bool matches(const std::string& suffix, const std::string& path)
    {
        // An empty suffix must be ruled out first, since comparing zero characters would match
        // every path. The length check keeps the subtraction from wrapping round. "DataLogger.csv"
        // does not match ".../DataLogger_1.csv", whose last 14 characters are "taLogger_1.csv".
        return !suffix.empty() && path.size() >= suffix.size() &&
               path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
};

// Fixture that runs documents against one UaSession on the fake stack. The fake answers the
// service requests, while the tests call the subscription callbacks themselves through notify()
// and then let settle() finish the flows these start. SetUp and TearDown can be called again
// inside a test, which some tables do to get a fresh session for each case.
class DataLoggerTest : public ::testing::Test
{
protected:
    // The platform is set up once for the suite and not per test, so the SetUp and TearDown calls
    // in the middle of a test leave it alone.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        // Clears what earlier tests recorded and scripted before the session is opened, so request
        // counts start from zero for each test and for each table case that calls SetUp again.
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        // The UaSession is built on the opened state. `lives` is attached to the same pair, so
        // that a test can report a connection status to whatever follows the session's life.
        m_session.reset(new UaSession(m_state));
        lives.attach(m_session.get(), m_state);
        app.sessions.insert(1, m_session.get());
        // Both servers are part of the project, but only server 1 has a session. Server 2 serves
        // to test drops from another server and drops without a connection.
        app.addServer(1, QStringLiteral("One"));
        app.addServer(2, QStringLiteral("Two"));
        app.counting.setBuiltInType(kDouble, OpcUa_Types_Double);
        app.counting.setBuiltInType(kString, OpcUa_Types_String);
        app.insertTimeouts(5000);
        plugin.initialize(&app);
        // These are standing answers that serve every request of their type. A test overrides one
        // call with uafake::push, after which the standing answer is in effect again: a Start
        // after a pushed fault succeeds.
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, subscriptionAnswer);
        uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, itemsAnswer);
        uafake::respond(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, deleteAnswer);
        // Publish answers wait, so no subscription status arrives by itself.
        uafake::respond(&OpcUa_PublishRequest_EncodeableType,
                        [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadTimeout).hold(); });
        ASSERT_TRUE(out.isValid());
    }
    void TearDown() override
    {
        // The documents go first, while the session they log through still exists. Held Publish
        // answers are let go before the session is destroyed, and the state under it is released
        // last. The dialog script is static, so it is reset to keep it from answering a later
        // test's dialog.
        documents.clear();
        app.sessions.clear();
        uafake::release();
        m_session.reset();
        m_state->release();
        QvelPrompt::setDialogScript(QvelPrompt::DialogScript());
    }
    // The widget is owned by `documents` and the returned pointer is just borrowed: after
    // documents.clear() it dangles. Tests clear the list to close a document, which also frees its
    // directory for the next one.
    QvelDataLoggerDocument* make()
    {
        QWidget* widget = plugin.createDocument(QStringLiteral("Data Logger View"));
        documents.emplace_back(widget);
        return qobject_cast<QvelDataLoggerDocument*>(widget);
    }
    // Serves events until no document has a flow left: Start, Stop, a drop or the
    // answer to a value or a server's event.
    void settle()
    {
        // A few passes over the event queue before asking isBusy(), because a callback or click
        // may only have posted the event that starts a flow. Without them a document could look
        // idle before its work began.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // Waits for all open documents, not just the one under test. A closed document is no
        // longer in the list, so work it handed on is not covered; tests that close one wait for
        // QvelGuiQueue::servingWorkRunning() instead.
        const bool idle = qvtest::waitFor([this] {
            for (const auto& widget : documents) {
                if (auto* document = qobject_cast<QvelDataLoggerDocument*>(widget.get()); document && document->isBusy())
                    return false;
            }
            return true;
        });
        // Does not end the test when the wait runs out, so the expectations that follow still
        // report the state the document is stuck in.
        EXPECT_TRUE(idle);
    }
    // Counts log entries that contain `part`; the default level of -1 accepts any level. The log
    // grows through the whole test, so loops over cases either compare with a count taken earlier
    // or expect a running total.
    int logged(const QString& part, int level = -1)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) && (level < 0 || entry.level == level) ? 1 : 0;
        return n;
    }
    // A document bound to server 1 with these rows, logging into `out`.
    QvelDataLoggerDocument* logger(std::initializer_list<OpcUa_UInt32> ids, int maxLines = 10, int maxFiles = 2)
    {
        QvelDataLoggerDocument* document = make();
        document->dropNodes(1, nodes(ids));
        // The rows exist only once the drop's flow has ended, so this wait has to come before
        // anything that needs them, a Start above all.
        settle();
        document->ui().lineEdit_outputDir->setText(out.path());
        document->ui().spinBox_maxLines->setValue(maxLines);
        document->ui().spinBox_maxFiles->setValue(maxFiles);
        return document;
    }
    // One callback as the SDK makes it, for the document's current subscription.
    void notify(QvelDataLoggerDocument* document, const std::vector<std::pair<OpcUa_UInt32, UaVariant>>& values,
                OpcUa_StatusCode status = OpcUa_Good, OpcUa_UInt32 handle = 0)
    {
        // Builds the list as a server's data change would carry it: the client handle is the row
        // number counted from 1, and all values of one call share one status. The variants are
        // copied, so the caller keeps its own.
        UaMonitoredItemNotifications list;
        list.create(OpcUa_UInt32(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            list[OpcUa_UInt32(i)].ClientHandle = values[i].first;
            values[i].second.copyTo(&list[OpcUa_UInt32(i)].Value.Value);
            list[OpcUa_UInt32(i)].Value.StatusCode = status;
            list[OpcUa_UInt32(i)].Value.SourceTimestamp = UaDateTime::now().toOpcUaDateTime();
            list[OpcUa_UInt32(i)].Value.ServerTimestamp = UaDateTime::now().toOpcUaDateTime();
        }
        // A handle of 0 stands for the subscription the document has now. Passing an old handle
        // imitates a late callback from a subscription that has since been replaced or forgotten.
        document->dataChange(handle ? handle : document->subscriptionHandle(), list, UaDiagnosticInfos());
        settle();
    }
    static UaVariant number(double value)
    {
        UaVariant v;
        v.setDouble(value);
        return v;
    }
    // Column 1 holds the received values, 2 the bad statuses and 3 the queue overflows. `row`
    // counts from 0, unlike client handles, and must exist because the item is dereferenced
    // unchecked.
    int counter(QvelDataLoggerDocument* document, int row, int column)
    {
        return document->ui().treeWidget_variables->topLevelItem(row)->data(column, Qt::DisplayRole).toInt();
    }
    QStringList lines(const QString& name)
    {
        // "a\nb\n" splits into three parts, the last one empty, and that one is dropped, leaving
        // 2. A log file with just its header therefore has size 1, and one with ten values 11. A
        // file that does not exist gives the single entry "<missing>", also size 1.
        QStringList all = readAll(out.filePath(name)).split(QLatin1Char('\n'));
        if (!all.isEmpty() && all.last().isEmpty())
            all.removeLast();
        return all;
    }

    qvtest::SessionLives lives;
    // Declared before the plug-in and the documents, which are given its address, so it is
    // destroyed after them.
    LoggerApplication app;
    QvelDataLoggerPlugin plugin;
    UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaSession> m_session;
    std::vector<std::unique_ptr<QWidget>> documents;
    QTemporaryDir out;
};


TEST_F(DataLoggerTest, KeysTypesAndDescription)
{
    // SetUp's initialize() has put these defaults into the settings. The 10 is the row limit that
    // the drop, custom node and restore tests run into.
    EXPECT_EQ(app.settings.value(QStringLiteral("DataLoggerPlugin.MaxNodes")), QVariant(10u));
    EXPECT_EQ(app.settings.value(QStringLiteral("DataLoggerPlugin.Separator")), QVariant(QStringLiteral(",")));
    // A value edited into text is written back as a number.
    qvtest::FakeApplication other;
    other.settings.insert(QStringLiteral("DataLoggerPlugin.MaxNodes"), QStringLiteral("25"));
    QvelDataLoggerPlugin second;
    second.initialize(&other);
    EXPECT_EQ(other.settings.value(QStringLiteral("DataLoggerPlugin.MaxNodes")), QVariant(25u));
    plugin.initialize(&app); // the one the documents log through again

    EXPECT_EQ(plugin.documentTypes(), QStringList(QStringLiteral("Data Logger View")));
    // An unknown type gives a null widget and an empty description instead of a document of some
    // default kind.
    EXPECT_EQ(plugin.createDocument(QStringLiteral("History Trend View")), nullptr);
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("Other")).isEmpty());
    EXPECT_TRUE(plugin.documentDescription(QStringLiteral("Data Logger View")).startsWith(QStringLiteral("This document")));
    QvelDataLoggerDocument* document = make();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->objectName(), QStringLiteral("DataLoggerDocument"));
    // -1 means the document is bound to no server yet. The first accepted node binds it, and
    // losing the last row sets it back.
    EXPECT_EQ(document->serverId(), -1);
    EXPECT_TRUE(document->ui().pushButton_start->isEnabled());
    EXPECT_FALSE(document->ui().pushButton_stop->isEnabled());
    EXPECT_NE(qobject_cast<QvelDocumentWidgetInterface*>(document), nullptr);
    // The document has several base classes, so its callback part may lie at another address than
    // the object. Comparing with the static_cast checks that the lookup by name returns the
    // adjusted pointer; a test for non-null would let an unadjusted one pass.
    EXPECT_EQ(document->qt_metacast("UaSubscriptionCallback"),
              static_cast<void*>(static_cast<UaSubscriptionCallback*>(document)));
    EXPECT_NE(document->qt_metacast(QvelDocumentWidgetInterface_iid), nullptr);
}

// Each column of a new document's list is as wide as its header text ("# Received
// Values", "# Queue Overflows"), before any node is added.
TEST_F(DataLoggerTest, ColumnHeadersShowWholeFromTheStart)
{
    QvelDataLoggerDocument* document = make();
    ASSERT_NE(document, nullptr);
    QHeaderView* header = document->ui().treeWidget_variables->header();
    // The count is checked first because the loop below would pass without testing anything if the
    // header had no columns.
    ASSERT_EQ(header->count(), 4);
    for (int column = 0; column < header->count(); ++column)
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << document->ui().treeWidget_variables->headerItem()->text(column).toStdString();
}

TEST_F(DataLoggerTest, DirectoryChecksAndClosedDocuments)
{
    QvelDataLoggerDocument* first = make();
    QvelDataLoggerDocument* second = make();
    QLabel* status = second->ui().label_status;
    // Setting the text is enough to run the check: the status label is right without a call to
    // checkDirectory() or a Start.
    second->ui().lineEdit_outputDir->setText(out.filePath(QStringLiteral("missing")));
    EXPECT_EQ(status->text(), QStringLiteral("Output directory does not exist"));
    EXPECT_FALSE(second->checkDirectory());

    first->ui().lineEdit_outputDir->setText(out.path());
    EXPECT_TRUE(first->checkDirectory());
    EXPECT_EQ(first->ui().label_status->text(), QStringLiteral("Stopped"));
    second->ui().lineEdit_outputDir->setText(out.path());
    EXPECT_EQ(status->text(), QStringLiteral("Directory is already used by another Data Logger View"));
    EXPECT_EQ(second->ui().lineEdit_outputDir->palette().color(QPalette::Text), QColor(Qt::red));
    // The answers differ because only the first document holds the directory. The second one's
    // claim was refused, so the first sees no other user even though both line edits show the same
    // path.
    EXPECT_TRUE(plugin.isDirectoryUsedByOther(second, QDir(out.path())));
    EXPECT_FALSE(plugin.isDirectoryUsedByOther(first, QDir(out.path())));
    // A document not listed: any listed entry counts.
    QvelDataLoggerDocument unlisted(&app, &plugin);
    EXPECT_TRUE(plugin.isDirectoryUsedByOther(&unlisted, QDir(out.path())));
    // Entering a directory for a document the plug-in does not list has no effect, so "/" still
    // counts as unused for the second document.
    plugin.setDocumentDirectory(&unlisted, QDir(QStringLiteral("/")));
    EXPECT_FALSE(plugin.isDirectoryUsedByOther(second, QDir(QStringLiteral("/"))));

    // Closing the first frees the directory at once, before any event prunes it.
    documents.erase(documents.begin());
    // Calling the check again is what clears the second document's refusal: its text has not
    // changed, but the directory's other user is gone. The label and the text colour follow.
    EXPECT_TRUE(second->checkDirectory());
    EXPECT_EQ(status->text(), QStringLiteral("Stopped"));
    EXPECT_EQ(second->ui().lineEdit_outputDir->palette().color(QPalette::Text),
              QApplication::palette().color(QPalette::Text));
    // Events still reach the live document.
    second->dropNodes(1, nodes({1}));
    settle();
    plugin.serverRemoved(1);
    settle();
    EXPECT_EQ(second->ui().treeWidget_variables->topLevelItemCount(), 0);
    EXPECT_EQ(second->serverId(), -1);
}

TEST_F(DataLoggerTest, SubscriptionCounts)
{
    QvelDataLoggerDocument* document = make();
    // The expected counts follow from two fixed spans: 1200000 ms for the lifetime and 5000 ms for
    // the keep-alive. An interval of 250 gives 1200000 / 250 = 4800 and 5000 / 250 = 20. At 100000
    // the lifetime is 12, and the keep-alive, which would fall below one, is held at 1. An
    // interval of 0 gives the same counts as 500.
    const struct
    {
        int interval;
        int lifetime;
        int keepAlive;
    } cases[] = {{500, 2400, 10}, {0, 2400, 10}, {100000, 12, 1}, {250, 4800, 20}};
    for (const auto& c : cases) {
        // A spin box signals only a real change, so another value is set first: 501 when the case
        // itself is 500, otherwise 500. Without this step a case equal to the present value would
        // test nothing.
        document->ui().spinBox_publishInterval->setValue(c.interval == 500 ? 501 : 500);
        document->ui().spinBox_publishInterval->setValue(c.interval);
        EXPECT_EQ(document->ui().spinBox_lifetimeCount->value(), c.lifetime) << c.interval;
        EXPECT_EQ(document->ui().spinBox_keepAliveCount->value(), c.keepAlive) << c.interval;
    }
}

TEST_F(DataLoggerTest, DropLimitsServersAndNumericCheck)
{
    QvelDataLoggerDocument* document = make();
    QTreeWidget* list = document->ui().treeWidget_variables;
    // A mix adds the numeric nodes, logs each discarded one and binds the server.
    document->dropNodes(1, nodes({1, 300, 100, 301}));
    settle();
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(logged(QStringLiteral("Only numeric variables can be added to data logger view, discarding node"), 100),
              2);
    // A folder is discarded as such, without asking the type cache about the null data type.
    document->dropNodes(1, nodes({400}));
    settle();
    EXPECT_EQ(logged(QStringLiteral("discarding node 'NS2|Numeric|400'"), 100), 1);
    // The folder's null type was rejected before the cache was asked. The real cache would have
    // gone to the server for it.
    EXPECT_EQ(app.counting.nullAsked, 0);
    EXPECT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(logged(QStringLiteral("discarding node 'NS2|Numeric|300'")), 1);
    EXPECT_EQ(document->serverId(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QString::fromUtf8(UaNodeId(1, 2).toFullString().toUtf8()));
    EXPECT_EQ(list->topLevelItem(1)->data(0, Qt::UserRole).value<UaNodeId>(), UaNodeId(100, 2));

    // The document is bound to server 1 since the first drop, so a node of server 2 is refused as
    // a whole drop with one line, although it would be numeric.
    document->dropNodes(2, nodes({2}));
    settle();
    EXPECT_EQ(logged(QStringLiteral("Only items of the same server can be added to data logger view"), 100), 1);
    // Fills the list step by step: 2 rows and 6 more make 8. Three more would make 11, so that
    // drop is refused entirely rather than cut to the two that fit. The drop of two after it
    // reaches exactly 10 and is accepted.
    document->dropNodes(1, nodes({2, 3, 4, 5, 6, 7}));
    settle();
    ASSERT_EQ(list->topLevelItemCount(), 8);
    document->dropNodes(1, nodes({8, 9, 10}));
    settle();
    EXPECT_EQ(list->topLevelItemCount(), 8);
    EXPECT_EQ(logged(QStringLiteral("Only a maximum of 10 nodes allowed per data logger view"), 100), 1);
    document->dropNodes(1, nodes({8, 9}));
    settle();
    EXPECT_EQ(list->topLevelItemCount(), 10);

    // Ten rows refuse a custom node before its dialog (an unscripted dialog fails).
    document->addNode();
    settle();
    EXPECT_EQ(logged(QStringLiteral("Only a maximum of 10 nodes allowed per data logger view"), 100), 2);
    // takeTopLevelItem hands the item to the caller, hence the delete. Nine rows are left, so the
    // next addNode() has room and gets as far as its dialog.
    delete list->takeTopLevelItem(9);
    // Answers the custom node dialog in place of a user. Node 50 falls into the Double range, so
    // it passes the same numeric check as a dropped node and lands in the freed last row.
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        auto* custom = qobject_cast<QvelCustomNodeIdDialog*>(&dialog);
        EXPECT_NE(custom, nullptr);
        EXPECT_EQ(custom->serverId(), 1u); // preset to the document's server
        custom->setNodeId(UaNodeId(50, 2));
        return int(QDialog::Accepted);
    });
    document->addNode();
    settle();
    ASSERT_EQ(list->topLevelItemCount(), 10);
    EXPECT_EQ(list->topLevelItem(9)->data(0, Qt::UserRole).value<UaNodeId>(), UaNodeId(50, 2));

    // Without a connected session a drop ends silently.
    QvelDataLoggerDocument* other = make();
    other->dropNodes(2, nodes({1}));
    settle();
    EXPECT_EQ(other->ui().treeWidget_variables->topLevelItemCount(), 0);
    EXPECT_EQ(other->serverId(), -1);
}

TEST_F(DataLoggerTest, CustomNodeWithoutServerAndDeleteKey)
{
    // An application without any server. It is declared before the plug-in and the document that
    // use it, so it outlives both.
    qvtest::FakeApplication empty;
    QvelDataLoggerPlugin alone;
    alone.initialize(&empty);
    std::unique_ptr<QWidget> lonely(alone.createDocument(QStringLiteral("Data Logger View")));
    static_cast<QvelDataLoggerDocument*>(lonely.get())->addNode();
    // No settle() is needed: without a server addNode() logs and returns before it opens a dialog
    // or starts a flow.
    ASSERT_EQ(empty.log().size(), 1);
    EXPECT_EQ(empty.log().first().message, QStringLiteral("No server configured, cannot add custom node"));
    EXPECT_EQ(empty.log().first().level, 50);
    EXPECT_EQ(empty.log().first().source, QStringLiteral("Data Logger Plugin"));
    // Initialising `alone` redirected the documents' log to `empty`. This brings it back to `app`,
    // whose log and settings the rest of the test uses.
    plugin.initialize(&app);

    QvelDataLoggerDocument* document = make();
    QTreeWidget* list = document->ui().treeWidget_variables;
    document->dropNodes(1, nodes({1, 2}));
    settle();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->topLevelItemCount(), 1);
    // With one row left the document keeps its server; the binding goes with the last row, which
    // the second key press shows.
    EXPECT_EQ(document->serverId(), 1);
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(document->serverId(), -1);
    // Unbound again: a node of any server can come.
    app.sessions.insert(2, m_session.get());
    document->dropNodes(2, nodes({3}));
    settle();
    EXPECT_EQ(document->serverId(), 2);
}

TEST_F(DataLoggerTest, ProjectKeys)
{
    const QString file = out.filePath(QStringLiteral("project.ini"));
    {
        // The inner block matters: QSettings writes its file at the latest when it is destroyed,
        // and the file is read as text straight after.
        QSettings settings(file, QSettings::IniFormat);
        QvelDataLoggerDocument* empty = make();
        settings.beginGroup(QStringLiteral("Empty"));
        empty->saveSettings(&settings);
        settings.endGroup();
        QvelDataLoggerDocument* full = make();
        full->dropNodes(1, nodes({1, 2, 3}));
        settle();
        full->ui().spinBox_samplingInterval->setValue(50);
        full->ui().spinBox_maxLines->setValue(20);
        full->ui().lineEdit_outputDir->setText(out.path());
        settings.beginGroup(QStringLiteral("Full"));
        full->saveSettings(&settings);
        settings.endGroup();
    }
    // An unbound document's server id of -1 is saved as an unsigned 32-bit number, 4294967295.
    // Restoring must turn it back into "no server", which is checked with the empty document
    // below.
    EXPECT_TRUE(readAll(file).contains(QStringLiteral("ProjectServerId=4294967295")));
    {
        QSettings saved(file, QSettings::IniFormat);
        EXPECT_EQ(saved.value(QStringLiteral("Full/Nodes/size")).toInt(), 3);
        // QSettings numbers array entries from 1, so entry 2 is the second row. The default of -1
        // in the next check tells a list saved with size 0 from one not saved at all.
        EXPECT_EQ(saved.value(QStringLiteral("Full/Nodes/2/NodeId")).toString(), QStringLiteral("ns=2;i=2"));
        EXPECT_EQ(saved.value(QStringLiteral("Empty/Nodes/size"), -1).toInt(), 0);
    }

    QSettings settings(file, QSettings::IniFormat);
    QvelDataLoggerDocument* empty = make();
    settings.beginGroup(QStringLiteral("Empty"));
    empty->restoreSettings(&settings, ServerIdMap{{1, 1}});
    settings.endGroup();
    EXPECT_EQ(empty->serverId(), -1);
    EXPECT_EQ(empty->ui().treeWidget_variables->topLevelItemCount(), 0);
    EXPECT_TRUE(empty->ui().pushButton_start->isEnabled());

    QvelDataLoggerDocument* restored = make();
    settings.beginGroup(QStringLiteral("Full"));
    // The map leads from the server id in the project to the id it has now, so the saved 1 becomes
    // 7. No session exists for 7, yet the rows come back: restoring does not need the server.
    restored->restoreSettings(&settings, ServerIdMap{{1, 7}});
    settings.endGroup();
    EXPECT_EQ(restored->serverId(), 7);
    ASSERT_EQ(restored->ui().treeWidget_variables->topLevelItemCount(), 3);
    EXPECT_EQ(restored->ui().spinBox_samplingInterval->value(), 50);
    EXPECT_EQ(restored->ui().spinBox_maxLines->value(), 20);
    EXPECT_EQ(restored->ui().lineEdit_outputDir->text(), out.path());
    EXPECT_EQ(restored->ui().spinBox_keepAliveCount->value(), 10);

    // A namespace change remaps the rows; rows of a lost namespace go.
    restored->ui().treeWidget_variables->topLevelItem(1)->setData(0, Qt::UserRole, QVariant::fromValue(UaNodeId(2, 3)));
    restored->serverStatusChanged(7, QvelConnectionStatus::Connected, NamespaceMap{{2, 4}});
    settle();
    ASSERT_EQ(restored->ui().treeWidget_variables->topLevelItemCount(), 2);
    EXPECT_EQ(restored->ui().treeWidget_variables->topLevelItem(1)->data(0, Qt::UserRole).value<UaNodeId>(),
              UaNodeId(3, 4));
    EXPECT_EQ(restored->ui().treeWidget_variables->topLevelItem(1)->text(0), QStringLiteral("NS4|Numeric|3"));

    // A server the project lacks: the rows are dropped with a warning, no binding.
    QvelDataLoggerDocument* orphan = make();
    settings.beginGroup(QStringLiteral("Full"));
    // The map has no entry for the saved server 1. Keeping the rows would leave a document with
    // nodes that belong to no server, so it comes back empty and unbound.
    orphan->restoreSettings(&settings, ServerIdMap{{2, 2}});
    settings.endGroup();
    EXPECT_EQ(orphan->serverId(), -1);
    EXPECT_EQ(orphan->ui().treeWidget_variables->topLevelItemCount(), 0);
    EXPECT_EQ(logged(QStringLiteral("The project names no server 1"), 50), 1);
}

TEST_F(DataLoggerTest, RotationTable)
{
    // The rotation works on native file names as bytes, so the path is encoded the way Qt encodes
    // it for the file system.
    const std::string dir = QFile::encodeName(out.path()).toStdString();
    const auto write = [&](const QString& text) {
        QFile file(out.filePath(QStringLiteral("DataLogger.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    // Each round writes its number and rotates. With two backups, after rounds 0, 1 and 2 the
    // first backup holds "2" and the second "1", while "0" has been removed as the oldest. With
    // one backup just "2" is left, and with none no backup file may appear.
    const struct
    {
        int maxFiles;
        std::set<QString> files;
        QString newestBackup;
    } cases[] = {
        {0, {QStringLiteral("DataLogger.csv")}, QString()},
        {1, {QStringLiteral("DataLogger.csv"), QStringLiteral("DataLogger_1.csv")}, QStringLiteral("2")},
        {2, {QStringLiteral("DataLogger.csv"), QStringLiteral("DataLogger_1.csv"), QStringLiteral("DataLogger_2.csv")},
         QStringLiteral("2")},
    };
    QvelDataLoggerFileOps ops;
    for (const auto& c : cases) {
        for (const QString& name : filesIn(out.path()))
            QFile::remove(out.filePath(name));
        for (int round = 0; round < 3; ++round) {
            write(QString::number(round));
            ASSERT_TRUE(qvelRotateFiles(ops, dir, "DataLogger", "csv", c.maxFiles, nullptr));
        }
        write(QStringLiteral("3"));
        EXPECT_EQ(filesIn(out.path()), c.files) << c.maxFiles;
        if (!c.newestBackup.isEmpty()) {
            EXPECT_EQ(readAll(out.filePath(QStringLiteral("DataLogger_1.csv"))), c.newestBackup) << c.maxFiles;
        }
        if (c.maxFiles == 2) {
            EXPECT_EQ(readAll(out.filePath(QStringLiteral("DataLogger_2.csv"))), QStringLiteral("1"));
        }
    }

    // Failures through the document: false and one line each.
    FailingOps failing;
    // The directory still holds the last table case: the log and both backups. The failures below
    // go through the rotation in its order: remove the oldest, move the backups up, then move the
    // log itself.
    QvelDataLoggerDocument* document = logger({1}, 10, 2);
    document->setFileOps(&failing);
    failing.failRemove = "DataLogger_2.csv";
    EXPECT_FALSE(document->rotateFiles());
    EXPECT_EQ(logged(QStringLiteral("Could not remove backup file ") + out.filePath(QStringLiteral("DataLogger_2.csv")),
                     100),
              1);
    failing.failRemove.clear();
    // The oldest backup is removed this time, and the next step fails. After it the log and backup
    // 1 are still there, so the following call has a backup to move before it reaches the log.
    failing.failRename = "DataLogger_1.csv";
    EXPECT_FALSE(document->rotateFiles());
    EXPECT_EQ(logged(QStringLiteral("Could not rename backup file %1 to %2")
                         .arg(out.filePath(QStringLiteral("DataLogger_1.csv")),
                              out.filePath(QStringLiteral("DataLogger_2.csv"))),
                     100),
              1);
    failing.failRename = "DataLogger.csv";
    EXPECT_FALSE(document->rotateFiles());
    EXPECT_EQ(logged(QStringLiteral("Could not rename file %1 to %2")
                         .arg(out.filePath(QStringLiteral("DataLogger.csv")),
                              out.filePath(QStringLiteral("DataLogger_1.csv"))),
                     100),
              1);
    failing.failRename.clear();
    // With all failures off, the same document rotates again: the earlier failures have left
    // nothing behind that blocks it.
    EXPECT_TRUE(document->rotateFiles());
    // `failing` is a local that dies before the document, which lives until TearDown, so the
    // document must let go of it here. The other tests that use FailingOps do the same.
    document->setFileOps(nullptr);
}

TEST_F(DataLoggerTest, FieldsAndQuoting)
{
    OpcUa_DataValue value;
    OpcUa_DataValue_Initialize(&value);
    UaDoubleArray doubles;
    doubles.create(3);
    doubles[0] = 1.5;
    doubles[1] = 2;
    doubles[2] = 3;
    UaVariant array;
    array.setDoubleArray(doubles);
    array.copyTo(&value.Value);
    // 0x80 is the overflow bit in a status that is otherwise Good; the line shows the status as
    // eight hex digits.
    value.StatusCode = 0x80;
    const std::string line = qvelDataLoggerLine(2, value, ",");
    // The type is 0x000b, Double, for an array as for a single value. The list contains the
    // separator, so the whole field is quoted; with a tab as separator, in the next check, the
    // same list needs no quotes.
    EXPECT_EQ(line.substr(0, line.find("0x00000080")), "2,0x000b,\"{1.5,2,3}\",");
    EXPECT_EQ(qvelDataLoggerLine(2, value, "\t").substr(0, 21), "2\t0x000b\t{1.5,2,3}\t0x");
    OpcUa_DataValue_Clear(&value);

    UaVariant text;
    text.setString(UaString("say \"hi\"\nnow"));
    text.copyTo(&value.Value);
    const std::string quoted = qvelDataLoggerLine(1, value, ",");
    // Inner quotes are doubled and the newline stays inside the quoted field, so one value can
    // span two lines of the file. A reader that counts lines instead of parsing quotes would count
    // it twice.
    EXPECT_EQ(quoted.substr(0, quoted.find(",0x00000000")), "1,0x000c,\"say \"\"hi\"\"\nnow\"");
    OpcUa_DataValue_Clear(&value);

    // Numbers are formatted without printf; printf is the oracle.
    std::vector<double> numbers = {0.0, -0.0, 1.0, 0.1, 1e-5, 1.5e-4, 123456789012.0, 999999999999.5, 1e12, 1e15,
                                   -2.5, 1.0 / 3.0, 5e-324, 2.2250738585072014e-308, 1e-310, 1.7976931348623157e308, 0.00001234567890125, 7.0e22,
                                   99.99999999995, 0.5, 1234567.0, 1e100};
    // A fixed seed and a shift-xor generator give the same 20000 patterns in every run, so a
    // failure can be repeated.
    std::uint64_t bits = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        double random;
        // Takes the bits as a double, which covers the whole exponent range including denormals.
        // Patterns that mean infinity or NaN are skipped. The quotient added after it covers
        // ordinary magnitudes, which random exponents rarely hit.
        std::memcpy(&random, &bits, sizeof(random));
        if (std::isfinite(random))
            numbers.push_back(random);
        numbers.push_back(double(bits % 100000000) / double(1 + bits % 997));
    }
    for (const double n : numbers) {
        for (const int precision : {12, 6}) {
            // The formatter returns the end of what it wrote without a terminator, so the zero is
            // put there for the comparison. 64 bytes are plenty: the longest result at precision
            // 12 has 19 characters, such as -1.23456789012e-308.
            char ours[64];
            char oracle[64];
            *qvelPutGeneral(ours, n, precision) = 0;
            std::snprintf(oracle, sizeof(oracle), "%.*g", precision, n);
            ASSERT_STREQ(ours, oracle) << precision;
        }
    }

    EXPECT_EQ(qvelDataLoggerHeader(";"), "PrimaryKey;DataType;Value;StatusCode;SourceTimeStamp;ServerTimeStamp\n");
    // The first line is a count that includes itself, so two nodes give 00000003. Each further
    // line has the key, counted from 1, then the sampling interval, four fixed fields and the node
    // id. The key is the one in the log's first column.
    EXPECT_EQ(qvelTagConfigText({"ns=2;i=1", "i=2253"}, 250),
              "00000003\n1\t250\t1\t0\t0\t0\tns=2;i=1\n2\t250\t1\t0\t0\t0\ti=2253\n");
}

TEST_F(DataLoggerTest, RunWithTabsOverflowBadValuesAndUnexpectedHandles)
{
    // The setting holds two characters, a backslash and a t, as a user would type them. The rows
    // below must contain a real tab.
    app.settings.insert(QStringLiteral("DataLoggerPlugin.Separator"), QStringLiteral("\\t"));
    QvelDataLoggerDocument* document = logger({1, 2});
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    EXPECT_EQ(document->ui().label_status->text(), QStringLiteral("Running"));
    EXPECT_FALSE(document->ui().pushButton_start->isEnabled());
    EXPECT_FALSE(document->ui().page_loggedVariables->isEnabled());
    EXPECT_EQ(logged(QStringLiteral("Logging started"), 30), 1);
    EXPECT_EQ(logged(QStringLiteral("Subscription created. Revised PublishingInterval: 500"), 30), 1);
    EXPECT_EQ(logged(QStringLiteral("Monitored item NS2|Numeric|1 created. Revised values: SamplingInterval:250, "
                                    "QueueSize:10"),
                     30),
              1);
    const auto items = uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);
    ASSERT_EQ(items.size(), 1u);
    const auto& request = items[0]->as<OpcUa_CreateMonitoredItemsRequest>();
    EXPECT_EQ(request.TimestampsToReturn, OpcUa_TimestampsToReturn_Both);
    ASSERT_EQ(request.NoOfItemsToCreate, 2);
    // The client handle is the row index plus one, so the second item has 2. It is also the key
    // written to the log and to the tag list.
    EXPECT_EQ(request.ItemsToCreate[1].RequestedParameters.ClientHandle, 2u);
    EXPECT_TRUE(request.ItemsToCreate[1].RequestedParameters.DiscardOldest);
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("tagconfig.txt"))),
              QStringLiteral("00000003\n1\t250\t1\t0\t0\t0\tns=2;i=1\n2\t250\t1\t0\t0\t0\tns=2;i=2\n"));

    // An overflow bit on a Good status counts in column 3 of each row, but the values are still
    // received and written normally.
    notify(document, {{1, number(1.25)}, {2, number(2)}}, 0x80);
    // An Uncertain value turns on the error display and counts in column 2, not in column 1. It is
    // also left out of the log file.
    notify(document, {{2, number(3)}}, OpcUa_UncertainLastUsableValue);
    EXPECT_TRUE(document->errorStatus());
    EXPECT_EQ(document->ui().label_status->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(logged(QStringLiteral("Received bad status for item 2 (UncertainLastUsableValue)"), 100), 1);
    // With two rows the valid handles are 1 and 2, so 0 and 3 lie just outside on either side.
    // They are logged and skipped, while the value for handle 1 in the same callback is still
    // processed and, being Good, clears the error.
    notify(document, {{0, number(4)}, {3, number(5)}, {1, number(6)}});
    EXPECT_FALSE(document->errorStatus());
    EXPECT_EQ(logged(QStringLiteral("Received unexpected ClientHandle 0"), 100), 1);
    EXPECT_EQ(logged(QStringLiteral("Received unexpected ClientHandle 3"), 100), 1);
    // Counts callbacks and not values: three calls brought six values between them.
    EXPECT_EQ(document->ui().spinBox_dataChanges->value(), 3);
    EXPECT_EQ(counter(document, 0, 1), 2);
    EXPECT_EQ(counter(document, 0, 3), 1);
    EXPECT_EQ(counter(document, 1, 1), 1);
    EXPECT_EQ(counter(document, 1, 2), 1);
    EXPECT_EQ(counter(document, 1, 3), 1);

    document->stopLogging();
    settle();
    EXPECT_EQ(logged(QStringLiteral("Logging stopped"), 10), 1);
    EXPECT_EQ(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size(), 1u);
    const QStringList rows = lines(QStringLiteral("DataLogger.csv"));
    // The header and three values: 1.25, 2 and 6. The Uncertain 3 and the values with unknown
    // handles have no line, so the 6 comes right after the 2.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0], QStringLiteral("PrimaryKey\tDataType\tValue\tStatusCode\tSourceTimeStamp\tServerTimeStamp"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("1\t0x000b\t1.25\t0x00000080\t"))) << rows[1].toStdString();
    EXPECT_EQ(rows[1].split(QLatin1Char('\t')).size(), 6);
    EXPECT_TRUE(rows[3].startsWith(QStringLiteral("1\t0x000b\t6\t0x00000000\t")));
    EXPECT_EQ(document->ui().label_status->text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(document->ui().pushButton_start->isEnabled());
}

// A value that stays Uncertain or Bad is counted each time it comes, but logged
// once per run of the same status of its row: a new status, or one after a Good
// value, is logged again, and so is the first one of a new logging run.
TEST_F(DataLoggerTest, ARepeatedBadStatusIsLoggedOncePerRun)
{
    // The high line limit keeps rotation out of this test.
    QvelDataLoggerDocument* document = logger({1, 2}, 1000);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    const OpcUa_StatusCode uncertain = OpcUa_UncertainLastUsableValue;
    const OpcUa_StatusCode bad = OpcUa_BadNoCommunication;
    const QString item1 = QStringLiteral("Received bad status for item 1 (");
    const QString item2 = QStringLiteral("Received bad status for item 2 (");
    // The columns hold running totals, as both the log and the counters go on from step to step.
    // The third step brings three values in one callback: the counter goes from 2 to 5 while the
    // log gets no new line, so the suppression works within a callback as well as between them.
    const struct
    {
        std::vector<OpcUa_UInt32> handles;
        OpcUa_StatusCode status;
        int logged1, logged2; // lines for the item so far
        int bad1;             // "# Bad Status" of row 1 so far
        bool error;
    } steps[] = {
        {{1}, uncertain, 1, 0, 1, true},
        {{1}, uncertain, 1, 0, 2, true},
        {{1, 1, 1}, uncertain, 1, 0, 5, true},
        {{2}, uncertain, 1, 1, 5, true}, // each row has its own run
        {{1}, bad, 2, 1, 6, true},       // another status
        {{1}, bad, 2, 1, 7, true},
        {{1}, uncertain, 3, 1, 8, true},
        {{1}, OpcUa_Good, 3, 1, 8, false},
        {{1}, uncertain, 4, 1, 9, true}, // after a Good value
        {{2}, uncertain, 4, 1, 9, true}, // row 2 never left its run
    };
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(index++);
        std::vector<std::pair<OpcUa_UInt32, UaVariant>> values;
        for (OpcUa_UInt32 handle : step.handles)
            values.emplace_back(handle, number(index));
        notify(document, values, step.status);
        EXPECT_EQ(logged(item1, 100), step.logged1);
        EXPECT_EQ(logged(item2, 100), step.logged2);
        EXPECT_EQ(counter(document, 0, 2), step.bad1);
        EXPECT_EQ(document->errorStatus(), step.error);
    }
    // A new run logs the first bad status again.
    document->stopLogging();
    settle();
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    notify(document, {{2, number(1)}}, uncertain);
    // One line from the first run and one from this one. Row 2 had not seen a Good value in
    // between, so it is the new start that reset it.
    EXPECT_EQ(logged(item2, 100), 2);
    document->stopLogging();
    settle();
}

// A callback taken just before Stop reaches the window after it: its values are counted,
// but the stopped run's status stays as Stop left it, unless its write failed.
TEST_F(DataLoggerTest, ABadValueTakenBeforeStopDoesNotMarkTheStoppedRun)
{
    QvelDataLoggerDocument* document = logger({1}, 1000);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    // Built by hand because notify() would settle and so process the callback before Stop. Here
    // Stop must come while the callback's window part is still waiting.
    UaMonitoredItemNotifications list;
    list.create(1);
    list[0].ClientHandle = 1;
    number(1).copyTo(&list[0].Value.Value);
    list[0].Value.StatusCode = OpcUa_UncertainLastUsableValue;
    document->dataChange(document->subscriptionHandle(), list, UaDiagnosticInfos());
    document->stopLogging();
    settle();
    // The value was taken while the run was on, so it counts, although the window hears of it only
    // after Stop.
    EXPECT_EQ(counter(document, 0, 2), 1); // "# Bad Status"
    EXPECT_FALSE(document->errorStatus());
    EXPECT_FALSE(document->isRunning());

    // A write that failed before Stop is still said, and marks the run.
    FailingOps failing;
    document->setFileOps(&failing);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    // Armed once the run is up, because the header has to be written first. The list is used again
    // with a Good status, since an Uncertain value would not be written at all and could not fail.
    failing.failWrite = true;
    list[0].Value.StatusCode = OpcUa_Good;
    document->dataChange(document->subscriptionHandle(), list, UaDiagnosticInfos());
    document->stopLogging();
    settle();
    EXPECT_EQ(logged(QStringLiteral("File '%1' could not be written (%2)")
                         .arg(out.filePath(QStringLiteral("DataLogger.csv")), QString::fromLocal8Bit(std::strerror(ENOSPC))),
                     100),
              1);
    EXPECT_TRUE(document->errorStatus());
    document->setFileOps(nullptr);
}

TEST_F(DataLoggerTest, RenameFailingAtRotationStopsTheRun)
{
    FailingOps failing;
    QvelDataLoggerDocument* document = logger({1}, 10, 2);
    document->setFileOps(&failing);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    // Ten values fill the file, the header not counted, and the tenth already brings the rotation.
    // The new file then holds its header alone, hence size 1.
    for (int i = 0; i < 10; ++i)
        notify(document, {{1, number(i)}});
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("DataLogger_1.csv"))));
    EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 1);

    // Fails the move of the current log to backup 1. The older backup has been moved up before
    // that, so after the failure there is a gap at 1 and a file at 2.
    failing.failRename = "DataLogger.csv";
    for (int i = 0; i < 10; ++i)
        notify(document, {{1, number(10 + i)}});
    EXPECT_FALSE(document->isRunning());
    EXPECT_EQ(logged(QStringLiteral("Could not rename file ") + out.filePath(QStringLiteral("DataLogger.csv")), 100), 1);
    EXPECT_EQ(document->ui().label_status->text(), QStringLiteral("Stopped"));
    EXPECT_TRUE(document->errorStatus());
    EXPECT_EQ(document->ui().label_status->palette().color(QPalette::WindowText), QColor(Qt::red));
    // The failure ends the run completely, so the server has no subscription left that nobody
    // writes for.
    EXPECT_FALSE(document->hasSubscription());
    // The file stays as it was closed, with its ten lines.
    EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 11);
    // The backup before the failing step moved on.
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("DataLogger_2.csv"))));
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("DataLogger_1.csv"))));
    document->setFileOps(nullptr);
}

// A full disk must not pass for logging: the run stops with the file's error.
TEST_F(DataLoggerTest, AFailedWriteStopsTheRun)
{
    FailingOps failing;
    QvelDataLoggerDocument* document = logger({1}, 10, 2);
    document->setFileOps(&failing);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    // The first value is written normally and shows that the file works. The expected two lines at
    // the end are the header and this value; the one that failed has left nothing behind.
    notify(document, {{1, number(1)}});
    failing.failWrite = true;
    notify(document, {{1, number(2)}});
    EXPECT_FALSE(document->isRunning());
    EXPECT_EQ(logged(QStringLiteral("File '%1' could not be written (%2)")
                         .arg(out.filePath(QStringLiteral("DataLogger.csv")), QString::fromLocal8Bit(std::strerror(ENOSPC))),
                     100),
              1);
    EXPECT_TRUE(document->errorStatus());
    EXPECT_FALSE(document->hasSubscription());
    EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 2);
    document->setFileOps(nullptr);
}

TEST_F(DataLoggerTest, LogFileNotReopenedAfterRotationStopsTheRun)
{
    FailingOps failing;
    QvelDataLoggerDocument* document = logger({1}, 10, 2);
    document->setFileOps(&failing);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    // Armed after the start so that the rotation at the tenth value meets it. The rename works and
    // a folder then takes the old name. Values eleven and twelve come after the stop, and the
    // backup keeps its header and ten lines.
    failing.blockAfterRename = "DataLogger.csv";
    for (int i = 0; i < 12; ++i)
        notify(document, {{1, number(i)}});
    EXPECT_FALSE(document->isRunning());
    EXPECT_EQ(logged(QStringLiteral("File '%1' could not be opened for writing (")
                         .arg(out.filePath(QStringLiteral("DataLogger.csv"))),
                     100),
              1);
    EXPECT_TRUE(document->errorStatus());
    EXPECT_EQ(lines(QStringLiteral("DataLogger_1.csv")).size(), 11);
    document->setFileOps(nullptr);
}

// The new log file takes its name through the atomic writer, at the start and at each
// rotation: a rename that fails there stops the run, keeps the earlier file as backup 1
// and leaves no working file beside it.
TEST_F(DataLoggerTest, ANewLogFileThatCannotTakeItsNameStopsTheRunAndLeavesNoWorkingFile)
{
    // The two places where a new log file takes its name. At the start, the tag list is replaced
    // first and uses up one permitted rename; at a rotation the log's own rename is the next one,
    // so none is let through.
    const struct
    {
        const char* when;
        int values;        // notified before the failing rename is armed
        int renamesBefore; // renames of the atomic writer let through once armed
    } cases[] = {
        {"start", 0, 1}, // the tag list's own replace goes first
        {"rotation", 12, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // Each case begins with one earlier log and nothing else, so that the set of files at the
        // end can be compared exactly.
        for (const QString& name : filesIn(out.path()))
            QFile::remove(out.filePath(name));
        {
            QFile earlier(out.filePath(QStringLiteral("DataLogger.csv")));
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier\n");
        }
        const QString refused = QStringLiteral("File '%1' could not be opened for writing (%2)")
                                    .arg(out.filePath(QStringLiteral("DataLogger.csv")),
                                         QString::fromLocal8Bit(std::strerror(EIO)));
        // Both cases expect the same text and share the log, so the count from before is needed to
        // see this case's own line.
        const int refusedBefore = logged(refused, 100);
        QvelDataLoggerDocument* document = logger({1}, 10, 2);
        int renames = 0;
        const UaAtomicFile::FaultSeam failRename = [&renames, &c](UaAtomicFile::Step step) {
            // The counter moves only at rename steps, because the left side is checked first. With
            // renamesBefore 1 the first rename gives 0 >= 1, which lets it pass, and the second 1
            // >= 1, which makes it fail. The moves of backups do not come through here.
            return step == UaAtomicFile::Rename && renames++ >= c.renamesBefore;
        };
        if (c.values == 0)
            UaAtomicFile::setFaultSeam(failRename);
        document->startLogging();
        settle();
        for (int i = 0; i < c.values; ++i) {
            // The run's first file is full after ten values; the armed rename is the next file's.
            if (i == 9)
                UaAtomicFile::setFaultSeam(failRename);
            notify(document, {{1, number(i)}});
        }
        // The seam applies to the whole process and refers to locals of this loop, so it has to be
        // removed before they go out of scope.
        UaAtomicFile::setFaultSeam(UaAtomicFile::FaultSeam());
        EXPECT_FALSE(document->isRunning());
        EXPECT_EQ(logged(refused, 100), refusedBefore + 1);
        EXPECT_FALSE(document->hasSubscription());
        if (c.values == 0) {
            // Rotation came before the failure, so the earlier log is now backup 1 and no current
            // log exists. In the rotation case it has been moved twice, to 1 at the start and to 2
            // when the run's first file was full.
            EXPECT_EQ(lines(QStringLiteral("DataLogger_1.csv")), QStringList(QStringLiteral("earlier")));
            EXPECT_EQ(filesIn(out.path()), (std::set<QString>{QStringLiteral("DataLogger_1.csv"),
                                                              QStringLiteral("tagconfig.txt")}));
        } else {
            EXPECT_EQ(lines(QStringLiteral("DataLogger_1.csv")).size(), 11);
            EXPECT_EQ(lines(QStringLiteral("DataLogger_2.csv")), QStringList(QStringLiteral("earlier")));
            EXPECT_EQ(filesIn(out.path()),
                      (std::set<QString>{QStringLiteral("DataLogger_1.csv"), QStringLiteral("DataLogger_2.csv"),
                                         QStringLiteral("tagconfig.txt")}));
        }
        documents.clear();
    }
}

TEST_F(DataLoggerTest, FailingDeleteWritesNothingAfterwards)
{
    QvelDataLoggerDocument* document = logger({1}, 100, 2);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    // Kept because the document forgets its subscription below, and the late callbacks need the
    // old handle.
    const OpcUa_UInt32 handle = document->subscriptionHandle();
    notify(document, {{1, number(1)}});
    uafake::push(&OpcUa_DeleteSubscriptionsRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadInternalError));
    // Starts as true so that the check fails if the answer function was not called at all.
    bool deleted = true;
    document->deleteLoggerSubscription([&deleted](bool answer) { deleted = answer; });
    settle();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(logged(QStringLiteral("Delete subscription failed (BadInternalError)"), 100), 1);
    // The subscription is forgotten even though the server refused to delete it. It may go on
    // sending there, which is why the next lines check that its callbacks change neither file nor
    // counters.
    EXPECT_FALSE(document->hasSubscription());
    const QString before = readAll(out.filePath(QStringLiteral("DataLogger.csv")));
    notify(document, {{1, number(2)}}, OpcUa_Good, handle);
    document->keepAlive(handle);
    settle();
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("DataLogger.csv"))), before);
    EXPECT_EQ(counter(document, 0, 1), 1);
    EXPECT_EQ(document->ui().spinBox_keepAlives->value(), 0);
    // Stopping a run whose subscription is already gone must work too, and it adds nothing to the
    // file: the header and one value remain.
    document->stopLogging();
    settle();
    EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 2);
}

// A document closed while its Start's monitored items are being made goes at once and
// hands the deletion of its subscription on, which waits for that call to end.
TEST_F(DataLoggerTest, ADocumentClosedWhileItsItemsAreMadeDeletesItsSubscriptionAfterThem)
{
    QvelDataLoggerDocument* document = logger({1, 2});
    uafake::respond(&OpcUa_CreateMonitoredItemsRequest_EncodeableType, [](const uafake::Request& request) {
        uafake::Answer answer = itemsAnswer(request);
        answer.hold();
        return answer;
    });
    document->startLogging();
    // Waits until the request is out, so that the document is closed in the middle of the call and
    // not before it.
    ASSERT_TRUE(qvtest::waitFor(
        [] { return uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size() == 1; }));
    qvtest::OwnClock took;
    took.start();
    documents.clear();
    // Closing must not wait for the held answer; the limit lies well below any call time-out.
    EXPECT_LT(took.elapsed(), 100);
    // Gives a deletion sent too early the time to show up. None may come while the creation of the
    // items on the same subscription is still open.
    QTest::qWait(200);
    EXPECT_TRUE(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).empty());
    uafake::release();
    ASSERT_TRUE(qvtest::waitFor(
        [] { return uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size() == 1; }));
    // The document is no longer in `documents`, so settle() would not wait for the work it handed
    // on. The two log lines checked next are written as part of that work.
    ASSERT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    EXPECT_EQ(logged(QStringLiteral("Logging started")), 0);
    EXPECT_EQ(logged(QStringLiteral("Logging stopped"), 10), 1);
}

// The items' creation of a Start, a Stop and the document's end begin only after the
// session's disconnect deleted the subscription: none goes through it, and nothing is
// logged as failed.
TEST_F(DataLoggerTest, StepsBegunAfterADisconnectUseNoSubscriptionItDeleted)
{
    // For the Start, the held subscription answer is released so that the step creating the items
    // is the next to begin. The other two begin with a run that stands and hold the step that
    // would delete its subscription.
    const struct
    {
        const char* name;
        // Starts what is held; the run has begun before unless it is the Start.
        std::function<void(QvelDataLoggerDocument*)> start;
        bool running;
    } cases[] = {
        {"items of a start", [](QvelDataLoggerDocument*) { uafake::release(); }, false},
        {"stop", [](QvelDataLoggerDocument* d) { d->stopLogging(); }, true},
        {"close", [this](QvelDataLoggerDocument*) { documents.clear(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case disconnects the session, so the next one needs a new one. Request records
        // start again as well, but the log does not, hence the `before` index below.
        TearDown();
        SetUp();
        QvelDataLoggerDocument* document = logger({1, 2});
        if (c.running) {
            document->startLogging();
            settle();
            ASSERT_TRUE(document->hasSubscription());
        } else {
            // The subscription's answer waits, so the items' step is the next to begin.
            uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, [](const uafake::Request& request) {
                uafake::Answer answer = subscriptionAnswer(request);
                answer.hold();
                return answer;
            });
            document->startLogging();
            ASSERT_TRUE(uafake::waitForHeld(1));
        }
        const std::size_t items = uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size();
        const std::size_t deletions = uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size();
        const int before = app.log().size();
        {
            // Holds the step once it is about to begin. The disconnect then happens between the
            // moment the step was queued and the moment it looks at the subscription, and only
            // after that may it go on.
            qvtest::StepHold hold;
            c.start(document);
            ASSERT_TRUE(hold.waitHeld());
            qvtest::disconnectWhileTheWindowWaits(*m_session);
            hold.release();
            EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        }
        settle();
        // Both counts are as before, so the step noticed that the subscription was gone and made
        // no call with it.
        EXPECT_EQ(uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType).size(), items);
        EXPECT_EQ(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size(), deletions);
        const auto log = app.log();
        for (int k = before; k < log.size(); ++k)
            EXPECT_LT(log.at(k).level, int(QvelLogLevel::Error)) << log.at(k).message.toStdString();
    }
}

TEST_F(DataLoggerTest, StartRefusalsAndTagListBackups)
{
    QvelDataLoggerDocument* empty = make();
    empty->ui().lineEdit_outputDir->setText(out.path());
    empty->startLogging();
    settle();
    EXPECT_EQ(logged(QStringLiteral("Invalid configuration, no variables defined"), 100), 1);
    // A refused Start ends through the same path as a Stop, so it also logs the stop. It has
    // written no file at that point.
    EXPECT_EQ(logged(QStringLiteral("Logging stopped"), 10), 1);
    EXPECT_FALSE(empty->isRunning());
    EXPECT_TRUE(filesIn(out.path()).empty());
    // Closing the document frees the directory, which the next one could not use otherwise.
    documents.clear();

    QvelDataLoggerDocument* missing = logger({1});
    missing->ui().lineEdit_outputDir->setText(out.filePath(QStringLiteral("nowhere")));
    missing->startLogging();
    settle();
    EXPECT_EQ(logged(QStringLiteral("Directory '%1' cannot be used").arg(out.filePath(QStringLiteral("nowhere")))), 1);
    EXPECT_FALSE(missing->isRunning());
    documents.clear();

    // A tag list that differs from the new one is kept, older ones shifted.
    QvelDataLoggerDocument* document = logger({1}, 10, 2);
    document->startLogging();
    settle();
    document->stopLogging();
    settle();
    const QString one = readAll(out.filePath(QStringLiteral("tagconfig.txt")));
    document->startLogging();
    settle();
    document->stopLogging();
    settle();
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("tagconfig_1.txt")))); // same list, nothing kept
    // The sampling interval is part of each tag list line, so this change makes the list differ
    // and the old one is kept as backup 1. The log is rotated at every Start regardless: after
    // three starts the first one's file is backup 2.
    document->ui().spinBox_samplingInterval->setValue(100);
    document->startLogging();
    settle();
    document->stopLogging();
    settle();
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("tagconfig_1.txt"))), one);
    EXPECT_TRUE(readAll(out.filePath(QStringLiteral("tagconfig.txt"))).contains(QStringLiteral("1\t100\t")));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("DataLogger_2.csv"))));
}

TEST_F(DataLoggerTest, KeepAlivesBadSubscriptionStatusAndServerRemoval)
{
    QvelDataLoggerDocument* document = logger({1, 2}, 100, 2);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    const OpcUa_UInt32 first = document->subscriptionHandle();
    document->keepAlive(first);
    settle();
    EXPECT_EQ(document->ui().spinBox_keepAlives->value(), 1);
    EXPECT_EQ(logged(QStringLiteral("KeepAlive received"), 30), 1);

    // A bad status recreates the subscription on the GUI thread; the old handle writes no more.
    document->subscriptionStatusChanged(first, UaStatus(OpcUa_BadTimeout));
    settle();
    EXPECT_EQ(logged(QStringLiteral("Subscription status is bad (BadTimeout), trying to recreate subscription"), 100),
              1);
    // The recreation is one new subscription and one deletion of the old. The run goes on, but the
    // error display stays until a Good value arrives through the new handle.
    EXPECT_EQ(uafake::requests(&OpcUa_CreateSubscriptionRequest_EncodeableType).size(), 2u);
    EXPECT_EQ(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size(), 1u);
    EXPECT_TRUE(document->isRunning());
    EXPECT_TRUE(document->errorStatus());
    EXPECT_NE(document->subscriptionHandle(), first);
    // A late value of the replaced subscription. If the handle were not compared, it would be
    // written beside the values of the new one.
    notify(document, {{1, number(1)}}, OpcUa_Good, first);
    EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 1);
    notify(document, {{1, number(2)}});
    EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 2);
    EXPECT_FALSE(document->errorStatus());

    // A recreation that fails stops the run.
    uafake::push(&OpcUa_CreateSubscriptionRequest_EncodeableType, uafake::Answer::fault(OpcUa_BadTooManySubscriptions));
    document->subscriptionStatusChanged(document->subscriptionHandle(), UaStatus(OpcUa_BadTimeout));
    settle();
    EXPECT_EQ(logged(QStringLiteral("Create subscription failed (BadTooManySubscriptions)"), 100), 1);
    EXPECT_EQ(logged(QStringLiteral("Recreating subscription failed, logging will be stopped"), 100), 1);
    EXPECT_FALSE(document->isRunning());
    EXPECT_TRUE(document->errorStatus());

    // Removing the server stops a run and unbinds the document.
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    plugin.serverRemoved(1);
    settle();
    EXPECT_FALSE(document->isRunning());
    EXPECT_FALSE(document->hasSubscription());
    EXPECT_EQ(document->ui().treeWidget_variables->topLevelItemCount(), 0);
    EXPECT_EQ(document->serverId(), -1);
    EXPECT_TRUE(document->ui().pushButton_start->isEnabled());
    EXPECT_FALSE(document->ui().pushButton_stop->isEnabled());
}

// A Start that fails at the server leaves every file of an earlier log as it was:
// the rotation and the new files wait until the subscription stands.
TEST_F(DataLoggerTest, AFailedStartTouchesNoEarlierFile)
{
    // The two server calls a Start makes before it touches the directory. Failing the second one
    // also covers a Start whose subscription already stands.
    const struct
    {
        const char* name;
        const OpcUa_EncodeableType* type;
        OpcUa_StatusCode fault;
    } cases[] = {
        {"subscription", &OpcUa_CreateSubscriptionRequest_EncodeableType, OpcUa_BadTooManySubscriptions},
        {"items", &OpcUa_CreateMonitoredItemsRequest_EncodeableType, OpcUa_BadTooManyMonitoredItems},
    };
    // The tag list differs from the one this Start would write, so a replacement or a backup made
    // too early could not go unnoticed.
    const std::map<QString, QByteArray> earlier = {
        {QStringLiteral("DataLogger.csv"), "newest\n"},
        {QStringLiteral("DataLogger_1.csv"), "older\n"},
        {QStringLiteral("tagconfig.txt"), "00000002\n1\t1\t1\t0\t0\t0\tns=9;i=9\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& file : earlier) {
            QFile f(out.filePath(file.first));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(file.second);
        }
        QvelDataLoggerDocument* document = logger({1, 2}, 10, 2);
        uafake::push(c.type, uafake::Answer::fault(c.fault));
        document->startLogging();
        settle();
        EXPECT_FALSE(document->isRunning());
        std::set<QString> names;
        for (const auto& file : earlier) {
            names.insert(file.first);
            EXPECT_EQ(readAll(out.filePath(file.first)).toStdString(), file.second.toStdString()) << file.first.toStdString();
        }
        // The set is compared as well as the contents, so an additional backup or a new file left
        // behind would fail the test.
        EXPECT_EQ(filesIn(out.path()), names);
        documents.clear();
    }
}

// Links planted in the output directory are replaced, never followed: their targets
// keep their content, with or without backups.
TEST_F(DataLoggerTest, PlantedLinksAreNotFollowed)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // Without backups the log is discarded at a rotation, with two it is renamed. The link at the
    // log's name takes a different path in each case.
    for (const int maxFiles : {0, 2}) {
        SCOPED_TRACE(maxFiles);
        for (const QString& name : filesIn(out.path()))
            QFile::remove(out.filePath(name));
        const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
        const QString tagVictim = elsewhere.filePath(QStringLiteral("tags.txt"));
        for (const QString& path : {victim, tagVictim}) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("precious\n");
        }
        // Qt takes the target first and the link's name second. Both names a Start writes are
        // links now, so opening either for writing in the usual way would overwrite the file
        // elsewhere.
        ASSERT_TRUE(QFile::link(victim, out.filePath(QStringLiteral("DataLogger.csv"))));
        ASSERT_TRUE(QFile::link(tagVictim, out.filePath(QStringLiteral("tagconfig.txt"))));
        QvelDataLoggerDocument* document = logger({1}, 10, maxFiles);
        document->startLogging();
        settle();
        ASSERT_TRUE(document->isRunning());
        // Twelve values with ten lines per file bring one rotation in the middle of the run, so
        // the name is given to a new file twice: at the start and after the tenth value.
        for (int i = 0; i < 12; ++i)
            notify(document, {{1, number(i)}});
        document->stopLogging();
        settle();
        EXPECT_EQ(readAll(victim).toStdString(), "precious\n");
        EXPECT_EQ(readAll(tagVictim).toStdString(), "precious\n");
        EXPECT_FALSE(QFileInfo(out.filePath(QStringLiteral("DataLogger.csv"))).isSymLink());
        EXPECT_FALSE(QFileInfo(out.filePath(QStringLiteral("tagconfig.txt"))).isSymLink());
        EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 3); // the header and values 10 and 11
        EXPECT_TRUE(readAll(out.filePath(QStringLiteral("tagconfig.txt"))).startsWith(QStringLiteral("00000002\n")));
        documents.clear();
    }
}

// A rotation costs the same whatever the number of backups allowed, and keeps the
// order of the backups there are, gaps included.
TEST_F(DataLoggerTest, RotationTimeDoesNotGrowWithTheBackupCount)
{
    const std::string dir = QFile::encodeName(out.path()).toStdString();
    const auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(out.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // Large enough that a loop over all possible backup numbers would exceed the time limit. The
    // rotation has to work from the files that exist.
    const int most = 9999999;
    // Backups 1 and 3 leave a gap at 2, and the last two numbers allowed are taken. "one" moves
    // into the gap, "three" goes to 4, "next to last" takes the place of "last", which is removed.
    // A number with a leading zero and one above the count are not backups of this log and stay as
    // they are.
    write(QStringLiteral("DataLogger.csv"), "current");
    write(QStringLiteral("DataLogger_1.csv"), "one");
    write(QStringLiteral("DataLogger_3.csv"), "three");
    write(QStringLiteral("DataLogger_9999998.csv"), "next to last");
    write(QStringLiteral("DataLogger_9999999.csv"), "last");
    write(QStringLiteral("DataLogger_03.csv"), "not a backup");
    write(QStringLiteral("DataLogger_12345678.csv"), "beyond the count");
    QvelDataLoggerFileOps ops;
    qvtest::OwnClock timer;
    timer.start();
    ASSERT_TRUE(qvelRotateFiles(ops, dir, "DataLogger", "csv", most, nullptr));
    EXPECT_LT(timer.elapsed(), 1000);
    const std::map<QString, QString> expected = {
        {QStringLiteral("DataLogger_1.csv"), QStringLiteral("current")},
        {QStringLiteral("DataLogger_2.csv"), QStringLiteral("one")},
        {QStringLiteral("DataLogger_4.csv"), QStringLiteral("three")},
        {QStringLiteral("DataLogger_9999999.csv"), QStringLiteral("next to last")},
        {QStringLiteral("DataLogger_03.csv"), QStringLiteral("not a backup")},
        {QStringLiteral("DataLogger_12345678.csv"), QStringLiteral("beyond the count")},
    };
    std::set<QString> names;
    for (const auto& e : expected) {
        names.insert(e.first);
        EXPECT_EQ(readAll(out.filePath(e.first)).toStdString(), e.second.toStdString()) << e.first.toStdString();
    }
    // There is no DataLogger.csv in the set: the rotation only moves files, and creating the new
    // log is up to its caller.
    EXPECT_EQ(filesIn(out.path()), names);

    // A Start with that many backups allowed: the tag list and the log rotate at once.
    for (const QString& name : filesIn(out.path()))
        QFile::remove(out.filePath(name));
    QvelDataLoggerDocument* document = logger({1}, 10, most);
    for (int round = 0; round < 3; ++round) {
        document->ui().spinBox_samplingInterval->setValue(100 + round); // another tag list each time
        timer.restart();
        document->startLogging();
        settle();
        EXPECT_LT(timer.elapsed(), 2000);
        ASSERT_TRUE(document->isRunning());
        document->stopLogging();
        settle();
    }
    // Three starts with three different tag lists: the first log and the first list have both been
    // moved twice.
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("DataLogger_2.csv"))));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("tagconfig_2.txt"))));
}

// What a spreadsheet would run or a reader would cut: values that start like a
// formula are quoted with a leading apostrophe, a NUL stays in the value, and node
// ids keep the tag list's fields and lines apart.
TEST_F(DataLoggerTest, FormulasNulsAndNodeIdTextAreWrittenSafely)
{
    OpcUa_DataValue value;
    OpcUa_DataValue_Initialize(&value);
    // A leading =, +, - or @ gets an apostrophe and quotes, unless the text as a whole is a
    // number: "-2.5" stays as it is, while "-2+3" does not. The last entry has a NUL in the middle
    // and needs the explicit length, because the string constructor would stop at it.
    const struct
    {
        std::string text;
        std::string field;
    } strings[] = {
        {"=1+2", "\"'=1+2\""},
        {"+SUM(A1)", "\"'+SUM(A1)\""},
        {"-2+3", "\"'-2+3\""},
        {"@cmd", "\"'@cmd\""},
        {"plain", "plain"},
        {"-2.5", "-2.5"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : strings) {
        SCOPED_TRACE(c.text);
        UaVariant text;
        OpcUa_String raw;
        OpcUa_String_Initialize(&raw);
        // The length is passed explicitly so that the NUL becomes part of the string. The UaString
        // made from it has its own copy, which allows `raw` to be cleared before the value is
        // used.
        OpcUa_String_AttachToString(const_cast<char*>(c.text.data()), OpcUa_UInt32(c.text.size()), 0, OpcUa_True,
                                    OpcUa_False, &raw);
        text.setString(UaString(&raw));
        OpcUa_String_Clear(&raw);
        text.copyTo(&value.Value);
        const std::string line = qvelDataLoggerLine(1, value, ",");
        EXPECT_EQ(line.substr(0, line.find(",0x00000000")), "1,0x000c," + c.field);
        OpcUa_DataValue_Clear(&value);
    }
    // A NUL inside an element of a String array keeps the rest of the list.
    {
        UaStringArray texts;
        texts.create(2);
        // The array has four bytes with its terminator, and the length of 3 takes in the inner NUL
        // but not the final one.
        const char withNul[] = "x\0y";
        OpcUa_String_AttachToString(withNul, 3, 0, OpcUa_True, OpcUa_True, &texts[0]);
        UaString("z").copyTo(&texts[1]);
        UaVariant list;
        list.setStringArray(texts);
        list.copyTo(&value.Value);
        const std::string line = qvelDataLoggerLine(1, value, ";");
        // Elements of a String array are put in single quotes. The separator is a semicolon here,
        // so the commas in the list do not cause the field to be quoted. The expected text is put
        // together in parts because a literal with a NUL would be cut there.
        EXPECT_EQ(line.substr(0, line.find(";0x00000000")), std::string("1;0x000c;{'x") + '\0' + "y','z'}");
        OpcUa_DataValue_Clear(&value);
    }
    // Numbers stay numbers, also negative ones.
    value.Value.Datatype = OpcUa_Types_Double;
    value.Value.Value.Double = -1.5;
    EXPECT_EQ(qvelDataLoggerLine(1, value, ",").substr(0, 15), "1,0x000b,-1.5,0");

    // Tab, newline and carriage return become two-character escapes, so an id cannot add a field
    // or a line. The backslash is doubled, which keeps an id that really contains a backslash and
    // a t apart from one with a tab.
    EXPECT_EQ(qvelTagConfigText({"ns=2;s=a\tb", "ns=2;s=line\nbreak\r", "ns=2;s=back\\slash"}, 250),
              "00000004\n"
              "1\t250\t1\t0\t0\t0\tns=2;s=a\\tb\n"
              "2\t250\t1\t0\t0\t0\tns=2;s=line\\nbreak\\r\n"
              "3\t250\t1\t0\t0\t0\tns=2;s=back\\\\slash\n");
}

// A project's node list is held to the limit a drop has: the size it claims is
// not taken on trust, and entries without a node add no row.
TEST_F(DataLoggerTest, RestoredNodesKeepTheLimitOfTheWindow)
{
    // The first case claims two billion entries but has three: all three come back, with a warning
    // because the claim exceeds the limit. With 14 or 12 real entries the list ends at 10. A
    // negative size gives no rows even though entries exist.
    const struct
    {
        const char* size;
        int entries;
        int rows;
        int warnings;
    } cases[] = {
        {"2000000000", 3, 3, 1},
        {"2000000000", 14, 10, 1},
        {"12", 12, 10, 1},
        {"4", 4, 4, 0},
        {"-5", 2, 0, 0},
    };
    const QString limit = QStringLiteral("Only a maximum of 10 nodes allowed per data logger view");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.size) + " " + std::to_string(c.entries));
        const QString file = out.filePath(QStringLiteral("limits.ini"));
        QFile::remove(file);
        {
            QFile text(file);
            ASSERT_TRUE(text.open(QIODevice::WriteOnly));
            // Written as raw text because QSettings itself would save a true size. In the INI
            // format the backslash separates the parts of a key, and the entries count from 1.
            QByteArray body = "[D]\nProjectServerId=1\nNodes\\size=" + QByteArray(c.size) + "\n";
            for (int i = 1; i <= c.entries; ++i)
                body += "Nodes\\" + QByteArray::number(i) + "\\NodeId=ns=2;i=" + QByteArray::number(i) + "\n";
            text.write(body);
        }
        const int before = logged(limit);
        QSettings settings(file, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("D"));
        QvelDataLoggerDocument* document = make();
        QElapsedTimer timer;
        timer.start();
        document->restoreSettings(&settings, ServerIdMap{{1, 1}});
        // Going through the claimed two billion entries would take far longer, so this fails if
        // the loop follows the claim. No settle() is needed, as the rows are there when
        // restoreSettings() returns.
        EXPECT_LT(timer.elapsed(), 2000);
        EXPECT_EQ(document->ui().treeWidget_variables->topLevelItemCount(), c.rows);
        EXPECT_EQ(logged(limit) - before, c.warnings);
        documents.clear();
    }
}

// A connect that changes the namespace table while a run goes on: from then on the
// rows have other keys, so the rest of the run goes to a new log file beside a new
// tag list, and the earlier file keeps the tag list its keys were written for.
TEST_F(DataLoggerTest, RemappedNamespacesKeepKeysAndTagListTogether)
{
    QvelDataLoggerDocument* document = make();
    // Dropped directly and not through logger(), which makes nodes of one namespace. The row to be
    // lost is put in the middle, so that the one after it changes its key from 3 to 2.
    document->dropNodes(1, {UaNodeId(1, 2), UaNodeId(2, 3), UaNodeId(3, 2)});
    settle();
    ASSERT_EQ(document->ui().treeWidget_variables->topLevelItemCount(), 3);
    document->ui().lineEdit_outputDir->setText(out.path());
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    notify(document, {{1, number(1)}, {2, number(2)}, {3, number(3)}});
    const QString firstTags = readAll(out.filePath(QStringLiteral("tagconfig.txt")));

    // Namespace 3 is gone and 2 is now 4: the row of ns=3 goes, the others move.
    document->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap{{2, 4}});
    settle();
    ASSERT_TRUE(document->isRunning());
    ASSERT_EQ(document->ui().treeWidget_variables->topLevelItemCount(), 2);
    // notify() takes the current handle, so these values come through the new subscription. Key 2
    // now means ns=4;i=3, which had key 3 in the first file.
    notify(document, {{1, number(10)}, {2, number(30)}});
    document->stopLogging();
    settle();

    EXPECT_EQ(readAll(out.filePath(QStringLiteral("tagconfig.txt"))).toStdString(),
              "00000003\n1\t250\t1\t0\t0\t0\tns=4;i=1\n2\t250\t1\t0\t0\t0\tns=4;i=3\n");
    // The old list moves to backup 1 together with the old log, so the files with the same number
    // belong together. That log has its header and the three values from before the change.
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("tagconfig_1.txt"))), firstTags);
    const QStringList now = lines(QStringLiteral("DataLogger.csv"));
    ASSERT_EQ(now.size(), 3);
    EXPECT_TRUE(now[1].startsWith(QStringLiteral("1,0x000b,10,")));
    EXPECT_TRUE(now[2].startsWith(QStringLiteral("2,0x000b,30,")));
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("DataLogger_1.csv"))).count(QLatin1Char('\n')), 4);
    // The new subscription monitors the remapped nodes under the new keys.
    const auto items = uafake::requests(&OpcUa_CreateMonitoredItemsRequest_EncodeableType);
    ASSERT_EQ(items.size(), 2u);
    const auto& request = items[1]->as<OpcUa_CreateMonitoredItemsRequest>();
    ASSERT_EQ(request.NoOfItemsToCreate, 2);
    EXPECT_EQ(UaNodeId(request.ItemsToCreate[1].ItemToMonitor.NodeId), UaNodeId(3, 4));
    EXPECT_EQ(logged(QStringLiteral("Received unexpected ClientHandle")), 0);
}

// A disconnect deletes the session's subscriptions: the run forgets its own without
// asking the SDK to delete it again, and the next connect creates a new one.
TEST_F(DataLoggerTest, DisconnectForgetsTheSubscriptionAndConnectResumes)
{
    QvelDataLoggerDocument* document = logger({1}, 100, 2);
    document->startLogging();
    settle();
    ASSERT_TRUE(document->isRunning());
    const OpcUa_UInt32 first = document->subscriptionHandle();
    // Calls the document as the program does on a status change. The run stays on without a
    // subscription, waiting for the next connect.
    document->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    settle();
    EXPECT_FALSE(document->hasSubscription());
    EXPECT_TRUE(document->isRunning());
    // Callbacks of the forgotten subscription write nothing.
    notify(document, {{1, number(1)}}, OpcUa_Good, first);
    EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 1);

    // The map leaves namespace 2 as it is, so no key changes and the run goes on in the same file:
    // the one value after the reconnect makes it two lines.
    document->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap{{2, 2}});
    settle();
    ASSERT_TRUE(document->hasSubscription());
    EXPECT_NE(document->subscriptionHandle(), first);
    EXPECT_EQ(uafake::requests(&OpcUa_CreateSubscriptionRequest_EncodeableType).size(), 2u);
    notify(document, {{1, number(2)}});
    EXPECT_EQ(lines(QStringLiteral("DataLogger.csv")).size(), 2);
    document->stopLogging();
    settle();
    // Only the second subscription was deleted.
    EXPECT_EQ(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).size(), 1u);
}

// The session's Disconnected report ended the subscription's life (or the server's session
// went from the application) and the document forgot the subscription or went, but the
// session deletes it only later: an answer the server sent before reaches the relay the
// subscription reports to, which stays until the session has deleted it.
TEST_F(DataLoggerTest, AnAnswerAfterTheSubscriptionWasLetGoReachesNoRelayThatWent)
{
    // The ways a document can let go of a subscription that the session still holds. In all of
    // them the document is closed afterwards, before the delayed answer is released.
    const struct
    {
        const char* name;
        std::function<void(QvelDataLoggerDocument*)> letGo;
    } cases[] = {
        {"closed once the life ended", [](QvelDataLoggerDocument*) {}},
        {"forgotten at Disconnected, then closed",
         [](QvelDataLoggerDocument* d) {
             d->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
         }},
        {"stopped once the life ended, then closed", [](QvelDataLoggerDocument* d) { d->stopLogging(); }},
        {"stopped at the server's removal, its session gone from the application",
         [this](QvelDataLoggerDocument*) {
             app.sessions.clear();
             plugin.serverRemoved(1);
         }},
        {"closed with its session gone from the application", [this](QvelDataLoggerDocument*) { app.sessions.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        qvtest::DeliveredAnswers delivered;
        // Fixes the subscription id at 7, so that the Publish answers below can name the
        // subscription in advance.
        uafake::respond(&OpcUa_CreateSubscriptionRequest_EncodeableType, qvtest::subscriptionResponder(7));
        // Answered by the server, each answer still on the way.
        uafake::respond(&OpcUa_PublishRequest_EncodeableType, [](const uafake::Request&) {
            return uafake::Answer::response(&OpcUa_PublishResponse_EncodeableType, qvtest::publishAnswer(7, 1)).hold();
        });
        QvelDataLoggerDocument* document = logger({1});
        document->startLogging();
        settle();
        ASSERT_TRUE(document->isRunning());
        // Puts Publish requests out itself and waits until one answer is held, so there is surely
        // an answer on the way when the document lets go.
        m_state->sendPublishRequests(false, true);
        ASSERT_TRUE(uafake::waitForHeld(1));
        // Ends the subscription's life as far as its users are concerned, although the session
        // underneath is still open and has deleted nothing yet.
        lives.connectionStatusChanged(0, UaClient::Disconnected);
        c.letGo(document);
        settle();
        documents.clear();
        // The closed document may have handed work on. It has to end first, or the relay could
        // still be kept by that work and the test would prove nothing.
        ASSERT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        const int before = delivered.count();
        uafake::release();
        // The answer really was delivered, after the document had gone. This shows that the relay
        // it reports to was still there; the handlers are then waited for so that none runs on
        // into the disconnect below.
        EXPECT_TRUE(delivered.waitForMore(before));
        m_state->waitForPublishHandlers();
        // Nothing was asked of the server for a subscription the session deletes itself.
        EXPECT_TRUE(uafake::requests(&OpcUa_DeleteSubscriptionsRequest_EncodeableType).empty());
        // The relay goes once the session has deleted the subscription.
        qvtest::disconnectWhileTheWindowWaits(*m_session);
    }
}

} // namespace
