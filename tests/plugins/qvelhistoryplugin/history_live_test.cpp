// Adding trend items against the test server's historizing nodes: the access check,
// the stepped flag through "HA Configuration", duplicates and the log they leave.
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/peer.h>
#include <qvtest/readattribute.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <clientsdk/uasession.h>

#include <algorithm>
#include <memory>

#include <QImage>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>

#include "qvelhistoryplugin.h"
#include "qvelnonnumericmodel.h"
#include "faultproxy.h"
#include "qveltrenditemmodel.h"
#include "qveltrendviewdocument.h"

using namespace UaClientSdk;

namespace {

// Puts a real session behind the fake application: server id 1 gets live, other ids get nullptr.
// Display names take two steps. typeInfoFetch hands out a function that reads them over the
// network, and typeName answers from the map which that function filled.
class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    // The node's DisplayName, as the program's type cache gives it: read by a flow's
    // step, then answered from what was read.
    std::function<void()> typeInfoFetch(ProjectServerId, const QList<UaNodeId>& nodeIds) override
    {
        // Both captures are copies held by the returned function. It shares ownership of the name
        // store, so it can still write there after this call has returned. The session is a bare
        // pointer, so live has to outlast the function.
        UaSession* session = &live;
        const std::shared_ptr<Names> known = names;
        return [session, nodeIds, known] {
            for (const UaNodeId& nodeId : nodeIds) {
                UaDataValues values;
                // A failed read, or a reply without exactly one value, leaves this node unnamed
                // and goes on to the next. typeName then gives an empty string for it.
                if (!qvtest::readAttribute(*session, nodeId, OpcUa_Attributes_DisplayName, values).isGood()
                    || values.length() != 1)
                    continue;
                // Taken after the read and held for one insert, so typeName does not wait for the
                // network.
                QMutexLocker hold(&known->lock);
                known->byNode.insert(QString::fromUtf8(nodeId.toFullString().toUtf8()),
                                     QString::fromUtf8(UaVariant(values[0].Value).toString().toUtf8()));
            }
        };
    }
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        // The key has to be built as in typeInfoFetch, from the full node id string, or the lookup
        // finds nothing.
        QMutexLocker hold(&names->lock);
        return names->byNode.value(QString::fromUtf8(nodeId.toFullString().toUtf8()));
    }
    // Drag data here is one "server id" line followed by one node id per line.
    void decodeNodeMimeData(const QMimeData* data, uint& serverId, QList<UaNodeId>& nodeIds, QStringList*,
                            QList<OpcUa_NodeClass>*) override
    {
        // The text "1\nns=1;s=A\nns=1;s=B" gives server id 1 and two node ids. Splitting an empty
        // text still yields one empty line, so takeFirst has something to take and the id becomes
        // 0. A trailing newline would add a node id made from an empty string.
        QStringList lines = data->text().split(QLatin1Char('\n'));
        serverId = lines.takeFirst().toUInt();
        nodeIds.clear();
        for (const QString& line : lines)
            nodeIds.append(UaNodeId::fromXmlString(UaString(line.toUtf8().constData())));
    }
    UaSession live;
    // The display names by full node id, with the lock that the writing function and typeName both
    // take.
    struct Names
    {
        QMutex lock;
        QMap<QString, QString> byNode;
    };
    std::shared_ptr<Names> names = std::make_shared<Names>();
};

// Gives each test its own application, plug-in, connected session and empty model. Adding is
// asynchronous: a test starts it, serves events until isAdding() is false, and then looks at the
// rows and at the log entries that came since its last look.
class HistoryLive : public ::testing::Test
{
protected:
    // The SDK's platform layer is up for the whole suite, so the fixtures' sessions live inside
    // that span. HistoryRead inherits both functions and runs them again for its own suite.
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        // The stalled-server test lowers this value to 700 after it has reconnected.
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
        SessionConnectInfo info;
        info.SessionName = sessionName().toUtf8().constData();
        SessionSecurityInfo security;
        const std::string url = qvtest::peerUrl("QV_PEER_HISTORY_URL_FILE");
        // A failed connect leaves SetUp here with model still null. GoogleTest then skips the test
        // body but still runs TearDown, which has to cope with that state.
        ASSERT_TRUE(app.live.connect(url.c_str(), info, security, nullptr).isGood());
        model.reset(new QvelTrendItemModel);
    }
    void TearDown() override
    {
        // The model goes while the session is still there, then the session is closed. The
        // isConnected() check covers a connect that failed in SetUp.
        model.reset();
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }
    // A string id in namespace 1: node("Demo.History") is ns=1;s=Demo.History.
    static UaNodeId node(const char* name) { return UaNodeId(UaString(name), 1); }
    // Adds as a drop does and serves events until the node has been looked at.
    void addItem(const char* name)
    {
        // The call only starts the look at the node, and a row can appear while waitFor serves
        // events. Running out of time is a non-fatal failure here, so the caller's own checks
        // still run.
        model->addItem(1, node(name));
        EXPECT_TRUE(qvtest::waitFor([this] { return !model->isAdding(); }));
    }
    // The instance outlives one run and serves several tests: a session name of each's own.
    static QString sessionName()
    {
        // The test name tells the tests of one run apart and the process id tells runs apart.
        // historyReads() searches the server's log for this same string, so a session connected
        // under another name would not be found there.
        return QStringLiteral("%1-%2")
            .arg(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .arg(QCoreApplication::applicationPid());
    }
    // The HistoryRead requests the server logged for this test's session.
    QList<QByteArray> historyReads()
    {
        // The log is read from its start at each call, so the list grows through a test; a caller
        // who wants a part of it notes the size first. A file that can't be opened gives an empty
        // list, which looks the same as no requests.
        QFile file(QString::fromLocal8Bit(qgetenv("QV_HISTORY_SERVICE_LOG")));
        QList<QByteArray> reads;
        if (!file.open(QIODevice::ReadOnly))
            return reads;
        // The closing quote belongs to the mark: without it a session ending in -12 would also
        // match one ending in -123.
        const QByteArray mark = "\"session\":\"" + sessionName().toUtf8() + "\"";
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.contains(mark) && line.contains("\"name\":\"HistoryReadRequest\""))
                reads.append(line);
        }
        return reads;
    }
    // Log entries since the last call.
    QList<qvtest::FakeApplication::LogEntry> newLog()
    {
        // m_seen is the number of entries already handed out. With 3 seen and 5 in the log, mid(3)
        // returns the last two and m_seen becomes 5. Calling this and dropping the result skips
        // what has been logged so far.
        const auto all = app.log();
        const auto fresh = all.mid(m_seen);
        m_seen = all.size();
        return fresh;
    }
    // Failure text, one "level: message" line per entry. Streamed behind a check it is evaluated
    // only when the check fails, so a newLog() inside it uses up no entries in a passing run.
    static QString messages(const QList<qvtest::FakeApplication::LogEntry>& entries)
    {
        QStringList texts;
        for (const auto& entry : entries)
            texts.append(QStringLiteral("%1: %2").arg(entry.level).arg(entry.message));
        return texts.join(QLatin1Char('\n'));
    }

    // Members are destroyed in reverse order, so the application outlives the plug-in and the
    // plug-in outlives the model.
    LiveApplication app;
    QvelHistoryPlugin plugin;
    std::unique_ptr<QvelTrendItemModel> model;
    int m_seen = 0;
};

// Five nodes go into the same model one after another, so the row counts build on each other: 1,
// 1, 2, 2, 2. newLog() after each step keeps the entries of one node apart from those of the next.
TEST_F(HistoryLive, AddingChecksHistoryAccessAndTheSteppedFlag)
{
    // The historizing Double: the pool's first colour and its DisplayName.
    addItem("Demo.History");
    ASSERT_EQ(model->rowCount(), 1) << messages(newLog()).toStdString();
    // Needs blue to be free in the program-wide pool when the test starts. The refused node
    // further down takes no colour, as the next accepted one gets cyan.
    EXPECT_EQ(model->item(0)->colorName, QStringLiteral("blue"));
    EXPECT_EQ(model->item(0)->displayName, QStringLiteral("History"));
    EXPECT_EQ(model->item(0)->connectionStatus, 2);
    EXPECT_FALSE(model->item(0)->stepped);
    EXPECT_EQ(app.projectModified, 1);
    auto log = newLog();
    ASSERT_EQ(log.size(), 1) << messages(log).toStdString();
    EXPECT_EQ(log[0].level, 10);
    EXPECT_EQ(log[0].message, QStringLiteral("Get stepped property of node Demo.History returned false."));
    EXPECT_EQ(log[0].source, QStringLiteral("History Plugin"));
    EXPECT_EQ(log[0].serverId, 1);

    // Historizing, but this user may not read the history.
    addItem("Demo.HistoryNoRead");
    EXPECT_EQ(model->rowCount(), 1);
    log = newLog();
    // Just the last entry is pinned for this node. The plain variable further down is held to
    // exactly one.
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last().message, QStringLiteral("Added item does not support historizing."));
    EXPECT_EQ(log.last().level, 50);

    // Stepped through its configuration.
    addItem("Demo.HistoryStepped");
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(model->item(1)->stepped);
    EXPECT_EQ(model->item(1)->colorName, QStringLiteral("cyan"));
    log = newLog();
    ASSERT_EQ(log.size(), 1) << messages(log).toStdString();
    EXPECT_EQ(log[0].message, QStringLiteral("Get stepped property of node Demo.HistoryStepped returned true."));
    EXPECT_EQ(log[0].level, 10);

    // A plain variable has no configuration: only the refusal is logged.
    addItem("Demo.Double");
    EXPECT_EQ(model->rowCount(), 2);
    log = newLog();
    ASSERT_EQ(log.size(), 1) << messages(log).toStdString();
    EXPECT_EQ(log[0].message, QStringLiteral("Added item does not support historizing."));

    // An unknown node: the read's own status is logged, nothing added.
    addItem("Demo.NoSuchNode");
    EXPECT_EQ(model->rowCount(), 2);
    log = newLog();
    // The failed read's status comes first and the refusal last; whatever is logged between them
    // is left open.
    ASSERT_GE(log.size(), 2) << messages(log).toStdString();
    EXPECT_TRUE(log[0].message.startsWith(QStringLiteral("Read UserAccessLevel attribute on node Demo.NoSuchNode "
                                                         "failed with status code BadNodeIdUnknown")))
        << messages(log).toStdString();
    EXPECT_EQ(log.last().message, QStringLiteral("Added item does not support historizing."));
}

TEST_F(HistoryLive, ASecondDropOfTheSameNodeIsRefused)
{
    QMimeData drag;
    // Server id 1 and two nodes in one drop, in the line format that decodeNodeMimeData takes
    // apart.
    drag.setText(QStringLiteral("1\nns=1;s=Demo.HistoryString\nns=1;s=Demo.HistoryInt32Array"));
    EXPECT_TRUE(model->dropMimeData(&drag, Qt::CopyAction, -1, -1, QModelIndex()));
    // The drop is accepted before its nodes have been looked at, so the rows can be counted only
    // after the adding has ended.
    ASSERT_TRUE(qvtest::waitFor([this] { return !model->isAdding(); }));
    ASSERT_EQ(model->rowCount(), 2) << messages(newLog()).toStdString();
    EXPECT_EQ(model->item(0)->displayName, QStringLiteral("HistoryString"));
    // Drops the entries of the first drop, so that the count below is about the second one alone.
    newLog();
    drag.setText(QStringLiteral("1\nns=1;s=Demo.HistoryString"));
    model->dropMimeData(&drag, Qt::CopyAction, -1, -1, QModelIndex());
    ASSERT_TRUE(qvtest::waitFor([this] { return !model->isAdding(); }));
    EXPECT_EQ(model->rowCount(), 2);
    const auto log = newLog();
    ASSERT_EQ(log.size(), 1) << messages(log).toStdString();
    EXPECT_EQ(log[0].message, QStringLiteral("Added item already showing in current HistoryTrendView."));
    EXPECT_EQ(log[0].level, 30);
}

// A server that stops answering while a dropped node is looked at: the add returns at
// once, each read waits its time-out beside the window, which keeps serving its events;
// no item is added.
TEST_F(HistoryLive, AStalledServerLeavesTheWindowServingWhileANodeIsAdded)
{
    ServiceSettings closing;
    // SetUp connected straight to the server. The same session object is closed and connected
    // again through the proxy, which can then hold back its traffic.
    app.live.disconnect(closing, OpcUa_True);
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(qvtest::peerUrl("QV_PEER_HISTORY_URL_FILE"));
    qvtest::FaultProxy proxy(target.host, target.port);
    SessionConnectInfo info;
    info.SessionName = sessionName().toUtf8().constData();
    SessionSecurityInfo security;
    ASSERT_TRUE(app.live.connect(proxy.url().c_str(), info, security, nullptr).isGood());
    // Two waits of 700 ms make about 1.4 s, where the fixture's 5000 would make 10 s.
    app.settings.insert(QStringLiteral("General.CallTimeout"), 700);

    // Stalled only now, because the connect above needs the server's answers.
    proxy.stall();
    qvtest::EventLoopProbe probe;
    model->addItem(1, node("Demo.History"));
    // Less than half of one time-out: the call returned without waiting for even a single read.
    EXPECT_LT(probe.elapsed(), 300);
    ASSERT_TRUE(qvtest::waitFor([this] { return !model->isAdding(); }));
    const qint64 took = probe.finish();
    const qint64 longest = probe.longest();
    proxy.pass();
    // The bound lies between one time-out (700) and two (1400), so a single wait could not reach
    // it.
    EXPECT_GE(took, 1200); // the read and the translation each waited their time-out
    EXPECT_LT(longest, 300) << "the window stood still for " << longest << " ms of " << took;
    EXPECT_EQ(model->rowCount(), 0);
    const auto log = newLog();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().message.startsWith(QStringLiteral("Read failed with status code BadTimeout")))
        << messages(log).toStdString();
    EXPECT_EQ(log.last().message, QStringLiteral("Added item does not support historizing."));
}

// ---- reading into the trend view document ----

class HistoryRead : public HistoryLive
{
protected:
    void SetUp() override
    {
        HistoryLive::SetUp();
        // With 10 values a call and no bounds, the 35 values of Demo.History take four requests:
        // 10, 10, 10 and 5.
        app.settings.insert(QStringLiteral("HistoryPlugin.NumValuesPerNode"), 10);
        app.settings.insert(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls"), 1000);
        app.settings.insert(QStringLiteral("HistoryPlugin.ReturnBounds"), false);
        app.settings.insert(QStringLiteral("HistoryPlugin.ReadModified"), false);
        app.settings.insert(QStringLiteral("HistoryPlugin.RequestServerTimestamp"), true);
        document.reset(new QvelTrendViewDocument);
        const QDateTime now = QDateTime::currentDateTime();
        // From a day back to an hour ahead, so that the tests can expect the stored values in
        // full.
        document->form().dateTimeStart->setDateTime(now.addDays(-1));
        document->form().dateTimeEnd->setDateTime(now.addSecs(3600));
    }
    void TearDown() override
    {
        // The document, with its curves and tables, is destroyed before the base class disconnects
        // the session.
        document.reset();
        HistoryLive::TearDown();
    }
    void add(const char* name)
    {
        // A restored item is in the model on return, with no wait as in addItem(). Its colour is
        // fixed to red, which the pixel counts in the odd-samples test look for.
        document->trendItemModel()->addRestoredItem(1, QLatin1String(name), node(name), QStringLiteral("red"), false);
    }
    TrendItem* item(int row) { return document->trendItemModel()->item(row); }
    // Serves events until the document's read has ended.
    bool settled() { return qvtest::waitFor([this] { return !document->isReading(); }, 60000); }
    void update()
    {
        // Only starts the read; the curves and tables are complete once settled() has returned
        // true.
        document->sltUpdateTrendData();
        EXPECT_TRUE(settled());
    }
    bool logged(const QString& text)
    {
        // Looks through the whole log of the test for an exact match and does not move the mark
        // that newLog() keeps.
        for (const auto& entry : app.log()) {
            if (entry.message == text)
                return true;
        }
        return false;
    }

    std::unique_ptr<QvelTrendViewDocument> document;
};

TEST_F(HistoryRead, FollowsContinuationPointsToAllValues)
{
    add("Demo.History");
    update();
    ASSERT_NE(item(0)->curve, nullptr);
    ASSERT_EQ(item(0)->curve->dataSize(), 35u) << messages(app.log()).toStdString();
    // Sample x is in milliseconds, so 35 values one second apart span 34 gaps, or 34000.
    EXPECT_DOUBLE_EQ(item(0)->curve->sample(34).x() - item(0)->curve->sample(0).x(), 34000.0);
    EXPECT_DOUBLE_EQ(item(0)->curve->sample(34).y(), 34.0);
    EXPECT_EQ(item(0)->curve->title().text(), QStringLiteral("NS1|String|Demo.History"));
    // The new view's first demo curve is gone after a read.
    EXPECT_EQ(document->demoCurve(1), nullptr);
    const auto reads = historyReads();
    ASSERT_EQ(reads.size(), 4);
    // The fourth call came to the end of the history, so no continuation point was left to
    // release.
    EXPECT_FALSE(reads.last().contains("\"releaseContinuationPoints\":true")) << reads.last().toStdString();
    // The table holds every value with both timestamps as the server sent them; the
    // curve's samples lie at those source timestamps.
    ASSERT_NE(item(0)->valueView, nullptr);
    QAbstractItemModel* table = item(0)->valueView->model();
    ASSERT_EQ(table->rowCount(), 35);
    for (int i = 0; i < 35; ++i) {
        const QString at = QDateTime::fromMSecsSinceEpoch(qint64(item(0)->curve->sample(size_t(i)).x()), Qt::UTC)
                               .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        EXPECT_EQ(table->index(i, 0).data().toString(), at) << i;
        EXPECT_EQ(item(0)->curve->sample(size_t(i)).y(), double(i)) << i;
    }
    // Column 1 holds the server timestamp, which SetUp asked for with RequestServerTimestamp.
    EXPECT_FALSE(item(0)->valueView->isColumnHidden(1));
    // One tab of the view's own and one with this node's table.
    EXPECT_EQ(document->form().tabWidget->count(), 2);
    EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Update"));
    EXPECT_TRUE(document->form().btnReadStartTime->isEnabled());
}

TEST_F(HistoryRead, TheNextCallLimitReleasesTheRest)
{
    // The first call and two next calls bring 3 x 10 = 30 values. The fourth request brings none:
    // it releases the continuation point that is still open.
    app.settings.insert(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls"), 2);
    add("Demo.History");
    update();
    ASSERT_NE(item(0)->curve, nullptr);
    EXPECT_EQ(item(0)->curve->dataSize(), 30u);
    EXPECT_TRUE(logged(QStringLiteral("Server returned more ContinuationPoints than accepted by setting "
                                      "'HistoryPlugin.MaxHistoryNextCalls'. Releasing current ContinuationPoints.")));
    const auto reads = historyReads();
    ASSERT_EQ(reads.size(), 4);
    EXPECT_TRUE(reads.last().contains("\"releaseContinuationPoints\":true")) << reads.last().toStdString();
    // The cancel ends with the read: a second read is whole again.
    app.settings.insert(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls"), 0);
    update();
    EXPECT_EQ(item(0)->curve->dataSize(), 35u);
}

// A server whose continuation points never end, with no call limit: the window
// stays served through the read (no event-loop gap over half a second) and the
// Update button, reading "Cancel", ends it with what came so far.
TEST_F(HistoryRead, CancelEndsAnEndlessReadWhileTheWindowStaysServed)
{
    // Without a limit nothing but the click on "Cancel" can end this read.
    app.settings.insert(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls"), 0);
    app.settings.insert(QStringLiteral("HistoryPlugin.NumValuesPerNode"), 5000);
    add("Demo.EndlessHistory");
    const int before = historyReads().size();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    bool clicked = false;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // The timer fires only when the event loop runs, so the time between two ticks shows how
        // long the window stood still: ticks at 20 and 320 ms are a gap of 300. The log file is
        // read on this same thread, and its cost counts too.
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
        // One click only, since the same button starts a new read once none is running.
        if (!clicked && historyReads().size() - before >= 4) {
            clicked = true;
            EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Cancel"));
            QTest::mouseClick(document->form().btnUpdate, Qt::LeftButton);
        }
    });
    // The clock starts before the timer, because each tick reads it.
    clock.start();
    tick.start();
    QTest::mouseClick(document->form().btnUpdate, Qt::LeftButton);
    EXPECT_TRUE(settled());
    tick.stop();
    // Adds the stretch after the last tick, which no further tick will measure.
    longest = std::max(longest, clock.elapsed() - last);
    RecordProperty("longest_gap_ms", int(longest));
    EXPECT_TRUE(clicked);
    EXPECT_LT(longest, 500);
    EXPECT_TRUE(logged(QStringLiteral("HistoryRead was cancelled. Releasing current ContinuationPoints.")));
    const auto reads = historyReads().mid(before);
    // Four requests had been logged before the click, and the releasing one comes on top.
    ASSERT_GE(reads.size(), 5);
    EXPECT_LT(reads.size(), 20);
    EXPECT_TRUE(reads.last().contains("\"releaseContinuationPoints\":true")) << reads.last().toStdString();
    ASSERT_NE(item(0)->curve, nullptr);
    // Each request but the last brought a full 5000 values. With 6 requests logged that is 25000
    // samples.
    EXPECT_EQ(item(0)->curve->dataSize(), size_t(5000 * (reads.size() - 1)));
    EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Update"));
    EXPECT_FALSE(document->isReading());
}

// NaN, +-Inf and +-DBL_MAX among ordinary samples: the scale comes from the ordinary
// ones, the curve is drawn, and each odd sample is a gap in it; the table keeps all.
TEST_F(HistoryRead, OddSamplesAreGapsAndLeaveTheScaleAlone)
{
    add("Demo.HistoryOdd");
    // The pixel checks below need neighbouring samples to lie on separate pixel columns.
    document->resize(1200, 800);
    update();
    QwtPlotCurve* curve = item(0)->curve;
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->dataSize(), 12u) << messages(app.log()).toStdString();
    EXPECT_EQ(item(0)->valueView->model()->rowCount(), 12);
    const QRectF box = curve->boundingRect();
    // The top of a QRectF is its smaller y, here the lowest value. A single DBL_MAX in the box
    // would stretch the scale until 0 to 6 fell on one line.
    EXPECT_DOUBLE_EQ(box.top(), 0.0);
    EXPECT_DOUBLE_EQ(box.bottom(), 6.0);
    QwtPlot* plot = document->form().pPlot;
    const QwtScaleDiv& values = plot->axisScaleDiv(QwtPlot::yLeft);
    EXPECT_GE(values.lowerBound(), -1.0);
    EXPECT_LE(values.upperBound(), 10.0);
    const QwtScaleDiv& times = plot->axisScaleDiv(QwtPlot::xBottom);
    EXPECT_LE(times.upperBound() - times.lowerBound(), 60000.0);

    const QImage canvas = plot->canvas()->grab().toImage();
    // Counts pure red pixels in one pixel column; blended shades do not match.
    const auto redIn = [&](int x) {
        int red = 0;
        for (int y = 0; y < canvas.height(); ++y)
            red += canvas.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
        return red;
    };
    const auto column = [&](size_t i) { return int(plot->transform(QwtPlot::xBottom, curve->sample(i).x())); };
    int drawn = 0;
    for (int x = 0; x < canvas.width(); ++x)
        drawn += redIn(x);
    // Proves that a curve was drawn at all, since the zero counts below would also hold on an
    // empty canvas.
    EXPECT_GT(drawn, 100);
    // Values 0, 1, NaN, 2, Inf, 3, -Inf, 4, DBL_MAX, 5, -DBL_MAX, 6: the odd ones are
    // gaps, the line between two ordinary neighbours is drawn.
    for (size_t odd : {2u, 4u, 6u, 8u, 10u})
        EXPECT_EQ(redIn(column(odd)), 0) << odd;
    // Samples 0 and 1 are the only ordinary ones side by side, so this is the one place where a
    // line must join two samples.
    EXPECT_GT(redIn((column(0) + column(1)) / 2), 0);
}

TEST_F(HistoryRead, NonNumericValuesGoToTablesOnly)
{
    add("Demo.HistoryString");
    add("Demo.HistoryInt32Array");
    add("Demo.HistoryBad");
    add("Demo.HistoryStepped");
    update();
    // These nodes get a curve object like the others, but it stays without samples.
    for (int row = 0; row < 3; ++row) {
        ASSERT_NE(item(row)->curve, nullptr);
        EXPECT_EQ(item(row)->curve->dataSize(), 0u) << row;
    }
    EXPECT_EQ(item(0)->valueView->model()->rowCount(), 10);
    EXPECT_EQ(item(0)->valueView->model()->index(0, 2).data().toString(), QStringLiteral("text 0"));
    EXPECT_EQ(item(1)->valueView->model()->rowCount(), 10);
    EXPECT_EQ(item(1)->valueView->model()->index(1, 2).data().toString(), QStringLiteral("{1,2,3}"));
    EXPECT_TRUE(logged(QStringLiteral("The type of the history values of node 'NS1|String|Demo.HistoryBad' can not be "
                                      "displayed")));
    EXPECT_EQ(item(2)->valueView->model()->rowCount(), 0);
    // The stepped node comes last in the list and still gets its 10 samples, so the undisplayable
    // node before it does not end the read.
    EXPECT_EQ(item(3)->curve->dataSize(), 10u);
}

TEST_F(HistoryRead, GetStartTimeFindsTheFirstValue)
{
    add("Demo.History");
    document->sltReadStartTime();
    ASSERT_TRUE(settled());
    // The slot leaves its result in the start field, which the following update reads from. All 35
    // values arriving shows that the start is not too late, and the comparison with sample 0 shows
    // that it is not too early.
    const QDateTime found = document->form().dateTimeStart->dateTime();
    update();
    ASSERT_NE(item(0)->curve, nullptr);
    ASSERT_EQ(item(0)->curve->dataSize(), 35u);
    EXPECT_EQ(double(found.toMSecsSinceEpoch()), item(0)->curve->sample(0).x());
}

TEST_F(HistoryRead, CyclicReadsRepeatAndAStopWhileIdleCutsNothing)
{
    add("Demo.History");
    // The radio button picks the mode; the checkable button further down starts and stops the
    // reading.
    document->form().rbtnCyclic->setChecked(true);
    // The new view's span and interval: the last minute, read every second.
    ASSERT_EQ(document->form().timeTimespan->time(), QTime(0, 1, 0));
    ASSERT_EQ(document->form().timeUpdateInterval->time(), QTime(0, 0, 1));
    document->form().btnCyclic->setChecked(true);
    EXPECT_EQ(document->form().btnCyclic->text(), QStringLiteral("Stop"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The stop may fall into a read or between two, and settled() covers both.
    document->form().btnCyclic->setChecked(false);
    ASSERT_TRUE(settled());
    // One read at the start, then one per second: each read's first call carries no
    // continuation point and asks for the minute before it was sent.
    int reads = 0;
    for (const QByteArray& read : historyReads()) {
        // Follow-up calls carry a continuation point and are skipped, so a read counts once
        // however many calls it took.
        if (!read.contains("\"continuationPoint\":null"))
            continue;
        ++reads;
        // 13 and 11 are the lengths of the two search texts, quotes and colon included, and 24 is
        // that of a time such as 2024-03-01T12:00:00.250Z.
        const QByteArray from = read.mid(read.indexOf("\"startTime\":\"") + 13, 24);
        const QByteArray until = read.mid(read.indexOf("\"endTime\":\"") + 11, 24);
        const qint64 span = QDateTime::fromString(QString::fromLatin1(from), Qt::ISODateWithMs)
                                .msecsTo(QDateTime::fromString(QString::fromLatin1(until), Qt::ISODateWithMs));
        EXPECT_EQ(span, 60000) << read.toStdString();
    }
    // Three seconds would allow about one more read than this asks for, or two; two are enough to
    // show the repeat.
    EXPECT_GE(reads, 2);
    EXPECT_EQ(document->form().btnCyclic->text(), QStringLiteral("Start"));
    document->form().rbtnSingle->setChecked(true);
    update();
    // A single read after the stop is whole again, so no cancel was left behind to cut it short.
    EXPECT_EQ(item(0)->curve->dataSize(), 35u);
}

} // namespace
