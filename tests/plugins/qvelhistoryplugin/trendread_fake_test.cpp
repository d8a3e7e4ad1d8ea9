// History reads of the trend view document on the scripted fake stack: two servers
// of which one fails, bound values only, a null among the doubles, the modified
// flag, a server removed while a held read processes events, and a cyclic tick that
// comes during a held read.
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QTimer>
#include <QTreeView>
#include <QTest>
#include <QPointer>
#include <QTime>
#include <gtest/gtest.h>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>

#include <clientsdk/uasession.h>
#include <opcua_clientapi.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/waitfor.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uadatetime.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "fakesession.h"
#include "qvelhistoryplugin.h"
#include "qveltrenditemmodel.h"
#include "qveltrendviewdocument.h"

namespace {

// One value of a history answer: a Double (or a null), its status and its second.
struct Value
{
    // When set, number is ignored and the variant stays Null; status and time are still sent.
    bool isNull;
    double number;
    OpcUa_StatusCode status;
    // Offset from kBase, so 5 stands for 2024-01-01T00:00:05Z.
    int second;
};

// 2024-01-01T00:00:00Z in ticks since 1601.
const OpcUa_Int64 kBase = 133485408000000000LL;

// Builds a successful answer in which each of the results carries the same values. The number of
// results has to match the nodes in the request, which is 1 where a server has one item. With
// continuation set, each result also says that more data is waiting.
uafake::Answer historyAnswer(OpcUa_Int32 results, const std::vector<Value>& values, bool continuation = false)
{
    auto* response = uafake::create<OpcUa_HistoryReadResponse>(&OpcUa_HistoryReadResponse_EncodeableType);
    response->NoOfResults = results;
    response->Results =
        static_cast<OpcUa_HistoryReadResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_HistoryReadResult) * size_t(results)));
    for (OpcUa_Int32 r = 0; r < results; ++r) {
        OpcUa_HistoryReadResult& result = response->Results[r];
        OpcUa_HistoryReadResult_Initialize(&result);
        if (continuation) {
            // One byte is enough, since a client hands a continuation point back unread; the tests
            // look only at its length.
            result.ContinuationPoint.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(1));
            result.ContinuationPoint.Data[0] = 0x42;
            result.ContinuationPoint.Length = 1;
        }
        void* body = nullptr;
        // Creates the HistoryData inside the result's extension object and returns a pointer to it
        // in body. The result owns it, so it is freed with the response.
        OpcUa_EncodeableObject_CreateExtension(&OpcUa_HistoryData_EncodeableType, &result.HistoryData, &body);
        auto* data = static_cast<OpcUa_HistoryData*>(body);
        data->NoOfDataValues = OpcUa_Int32(values.size());
        data->DataValues = static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * values.size()));
        for (size_t i = 0; i < values.size(); ++i) {
            OpcUa_DataValue& value = data->DataValues[i];
            OpcUa_DataValue_Initialize(&value);
            value.StatusCode = values[i].status;
            if (!values[i].isNull) {
                value.Value.Datatype = OpcUa_Types_Double;
                value.Value.Value.Double = values[i].number;
            }
            // UaDateTime counts ticks of 100 ns, so one second is 10000000 of them.
            value.SourceTimestamp = UaDateTime(kBase + OpcUa_Int64(values[i].second) * 10000000).toOpcUaDateTime();
        }
    }
    return uafake::Answer::response(&OpcUa_HistoryReadResponse_EncodeableType, response);
}

// Owns both sessions, unlike a plain lookup; TearDown resets them by hand because they have to go
// before the states they were built on.
class TwoServers : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override
    {
        return serverId == 1 ? first.get() : serverId == 2 ? second.get() : nullptr;
    }
    std::unique_ptr<UaClientSdk::UaSession> first;
    std::unique_ptr<UaClientSdk::UaSession> second;
};

class TrendReadFake : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_first), OpcUa_Good);
        ASSERT_EQ(qvtest::openFakeSession(m_second), OpcUa_Good);
        app.first.reset(new UaClientSdk::UaSession(m_first));
        app.second.reset(new UaClientSdk::UaSession(m_second));
        app.addServer(1, QStringLiteral("One"));
        app.addServer(2, QStringLiteral("Two"));
        // Defaults for each test. A test that needs another value inserts it over these before it
        // starts its read.
        app.settings.insert(QStringLiteral("HistoryPlugin.NumValuesPerNode"), 100);
        app.settings.insert(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls"), 10);
        app.settings.insert(QStringLiteral("HistoryPlugin.ReturnBounds"), true);
        app.settings.insert(QStringLiteral("HistoryPlugin.RequestServerTimestamp"), false);
        plugin.initialize(&app);
        document.reset(new QvelTrendViewDocument);
    }
    // The order matters: held answers are released first so that a waiting call can return, then
    // the view closes, and the sessions and their states go only after the queue's work has ended.
    void TearDown() override
    {
        uafake::release();
        document.reset();
        // A call of a closed view's read ends before its session goes.
        qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); });
        app.first.reset();
        app.second.reset();
        m_first->release();
        m_second->release();
    }
    // Puts the item straight into the model as a restored one. Rows follow the order of the calls,
    // so the first add is item(0). The id lies in namespace 2.
    void add(int serverId, OpcUa_UInt32 id)
    {
        document->trendItemModel()->addRestoredItem(serverId, QString(), UaNodeId(id, 2), QStringLiteral("red"), false);
    }
    TrendItem* item(int row) { return document->trendItemModel()->item(row); }
    // Serves events until the document's read has ended.
    bool settled() { return qvtest::waitFor([this] { return !document->isReading(); }, 60000); }
    // Starts a read as the Update button does and waits for its end. A timeout is a non-fatal
    // failure, so the calling test goes on to its own checks.
    void update()
    {
        document->sltUpdateTrendData();
        EXPECT_TRUE(settled());
    }
    // Counts entries whose whole text equals the given one, whatever their level. Tests compare
    // with 1 to catch a line that is missing as well as one logged twice.
    int logged(const QString& text)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message == text ? 1 : 0;
        return n;
    }
    // Answers each HistoryRead by its channel: server one's and server two's.
    void answer(std::function<uafake::Answer()> one, std::function<uafake::Answer()> two)
    {
        // Taken once here and captured by value, like the two functions. A request on any other
        // channel counts as server two's.
        const OpcUa_Channel firstChannel = m_first->calls().hChannel;
        uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [=](const uafake::Request& request) {
            return request.channel == firstChannel ? one() : two();
        });
    }
    // Needs at least one recorded history read. The struct is copied but what it points to is not:
    // HistoryReadDetails still refers to the recorded request.
    OpcUa_HistoryReadRequest lastRead()
    {
        const auto reads = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
        return reads.back()->as<OpcUa_HistoryReadRequest>();
    }

    UaClientSdk::UaSessionPrivate* m_first = nullptr;
    UaClientSdk::UaSessionPrivate* m_second = nullptr;
    TwoServers app;
    QvelHistoryPlugin plugin;
    std::unique_ptr<QvelTrendViewDocument> document;
};

TEST_F(TrendReadFake, AFailingServerLeavesTheOtherServersItemsRedrawn)
{
    // One item on each server, so an update sends a separate request to each of them and one can
    // fail while the other succeeds.
    add(1, 1);
    add(2, 2);
    answer([] { return historyAnswer(1, {{false, 1.0, OpcUa_Good, 0}, {false, 2.0, OpcUa_Good, 1}}); },
           [] { return historyAnswer(1, {{false, 5.0, OpcUa_Good, 0}}); });
    update();
    ASSERT_EQ(item(1)->curve->dataSize(), 1u);
    // Kept to compare addresses later: the failed server's item must hold on to this very curve
    // object, not get a new one with equal data.
    QwtPlotCurve* kept = item(1)->curve;

    answer([] { return historyAnswer(1, {{false, 7.0, OpcUa_Good, 0}, {false, 8.0, OpcUa_Good, 1},
                                         {false, 9.0, OpcUa_Good, 2}}); },
           [] { return uafake::Answer::fault(OpcUa_BadTooManyOperations); });
    update();
    // Server one answers three values this time, so its size going from 2 to 3 shows that its item
    // was redrawn although the other server failed.
    ASSERT_NE(item(0)->curve, nullptr);
    EXPECT_EQ(item(0)->curve->dataSize(), 3u);
    EXPECT_DOUBLE_EQ(item(0)->curve->sample(2).y(), 9.0);
    // The failed server's item keeps its curve and data.
    EXPECT_EQ(item(1)->curve, kept);
    EXPECT_EQ(item(1)->curve->dataSize(), 1u);
    // The first update succeeded on both servers, so the single line comes from the second one.
    EXPECT_EQ(logged(QStringLiteral("HistoryReadRawModified has bad status 0x80100000")), 1);
}

TEST_F(TrendReadFake, TwoBadBoundsMeanNoValuesAndANullIsLeftOut)
{
    // Both items belong to server one and are read in one request, so the answer below needs two
    // results, in the order of the nodes.
    add(1, 1);
    add(1, 2);
    // Per node: the first gets the two bounds, the second doubles with a null among them.
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [](const uafake::Request&) {
        auto* response = uafake::create<OpcUa_HistoryReadResponse>(&OpcUa_HistoryReadResponse_EncodeableType);
        response->NoOfResults = 2;
        response->Results =
            static_cast<OpcUa_HistoryReadResult*>(OpcUa_Memory_Alloc(sizeof(OpcUa_HistoryReadResult) * 2));
        // The first node gets nothing but two bounds that weren't found, which has to count as no
        // data. The second gets a good value, a null, a good value and an Uncertain one.
        const std::vector<Value> perNode[2] = {
            {{true, 0, OpcUa_BadBoundNotFound, 0}, {true, 0, OpcUa_BadBoundNotFound, 9}},
            {{false, 1.0, OpcUa_Good, 0}, {true, 0, OpcUa_Good, 1}, {false, 3.0, OpcUa_Good, 2},
             {false, 4.0, OpcUa_UncertainLastUsableValue, 3}}};
        for (int r = 0; r < 2; ++r) {
            OpcUa_HistoryReadResult& result = response->Results[r];
            OpcUa_HistoryReadResult_Initialize(&result);
            void* body = nullptr;
            OpcUa_EncodeableObject_CreateExtension(&OpcUa_HistoryData_EncodeableType, &result.HistoryData, &body);
            auto* data = static_cast<OpcUa_HistoryData*>(body);
            data->NoOfDataValues = OpcUa_Int32(perNode[r].size());
            data->DataValues =
                static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * perNode[r].size()));
            for (size_t i = 0; i < perNode[r].size(); ++i) {
                OpcUa_DataValue& value = data->DataValues[i];
                OpcUa_DataValue_Initialize(&value);
                value.StatusCode = perNode[r][i].status;
                if (!perNode[r][i].isNull) {
                    value.Value.Datatype = OpcUa_Types_Double;
                    value.Value.Value.Double = perNode[r][i].number;
                }
                // The position in the list gives the time here, one second per value.
                value.SourceTimestamp = UaDateTime(kBase + OpcUa_Int64(i) * 10000000).toOpcUaDateTime();
            }
        }
        return uafake::Answer::response(&OpcUa_HistoryReadResponse_EncodeableType, response);
    });
    update();
    EXPECT_EQ(logged(QStringLiteral("No history values received for node 'NS2|Numeric|1'")), 1);
    // The curve exists even without values; it is just empty.
    EXPECT_EQ(item(0)->curve->dataSize(), 0u);
    // The null and the Uncertain value stay off the curve, all four stay in the table.
    ASSERT_EQ(item(1)->curve->dataSize(), 2u);
    // The null sat between 1.0 and 3.0. With it dropped, 3.0 moves from place 2 in the answer to
    // place 1 on the curve.
    EXPECT_DOUBLE_EQ(item(1)->curve->sample(1).y(), 3.0);
    EXPECT_EQ(item(1)->valueView->model()->rowCount(), 4);
    EXPECT_TRUE(item(1)->valueView->isColumnHidden(1));
    // Source timestamps only, bounds asked for.
    const OpcUa_HistoryReadRequest read = lastRead();
    EXPECT_EQ(read.TimestampsToReturn, OpcUa_TimestampsToReturn_Source);
    // The details travel as an extension object. The cast holds because the plugin sends a raw or
    // modified read; the null check below guards the dereference.
    auto* details = static_cast<OpcUa_ReadRawModifiedDetails*>(read.HistoryReadDetails.Body.EncodeableObject.Object);
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->ReturnBounds);
    // SetUp doesn't insert ReadModified, so this is the behaviour without the setting.
    EXPECT_FALSE(details->IsReadModified);
}

TEST_F(TrendReadFake, ReadModifiedSendsTheModifiedFlag)
{
    // Inserted after the document was built, so the test also needs the setting to be looked up
    // when the read starts, not when the view is created.
    app.settings.insert(QStringLiteral("HistoryPlugin.ReadModified"), true);
    add(1, 1);
    answer([] { return historyAnswer(1, {{false, 1.0, OpcUa_Good, 0}}); },
           [] { return historyAnswer(1, {}); });
    update();
    const OpcUa_HistoryReadRequest read = lastRead();
    auto* details = static_cast<OpcUa_ReadRawModifiedDetails*>(read.HistoryReadDetails.Body.EncodeableObject.Object);
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->IsReadModified);
}

TEST_F(TrendReadFake, AServerRemovedDuringAReadIsAppliedAfterIt)
{
    add(1, 1);
    add(2, 2);
    answer([] { return historyAnswer(1, {{false, 1.0, OpcUa_Good, 0}}); },
           [] { return historyAnswer(1, {{false, 2.0, OpcUa_Good, 0}}); });
    // While the read processes events after server one's call, server two goes.
    bool removedDuring = false;
    // Queued before the read starts but run only when events are next processed, which happens
    // inside update. With the document as context, the call is dropped if the view is gone by
    // then.
    QTimer::singleShot(0, document.get(), [&] {
        removedDuring = document->isReading();
        document->serverRemoved(2);
        // Still two rows right after serverRemoved: the removal is put off, because the running
        // read still works with the model's items.
        EXPECT_EQ(document->trendItemModel()->rowCount(), 2);
    });
    update();
    EXPECT_TRUE(removedDuring);
    // The postponed removal has been applied by the time isReading is false. The item left is
    // server one's, with the value it has just read.
    ASSERT_EQ(document->trendItemModel()->rowCount(), 1);
    EXPECT_EQ(item(0)->serverId, 1);
    EXPECT_EQ(item(0)->curve->dataSize(), 1u);
}

TEST_F(TrendReadFake, ASecondUpdateDuringAReadCancelsItAndReleasesItsContinuationPoints)
{
    add(1, 1);
    // A server that always has more.
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [](const uafake::Request&) {
        return historyAnswer(1, {{false, 4.0, OpcUa_Good, 0}, {false, 5.0, OpcUa_Good, 1}}, true);
    });
    // The second press arrives while the read processes events after its first call.
    bool pressedDuring = false;
    // The same slot that starts a read cancels one that is running, so this second call must not
    // start a read of its own.
    QTimer::singleShot(0, document.get(), [&] {
        pressedDuring = document->isReading();
        document->sltUpdateTrendData();
    });
    update();
    EXPECT_TRUE(pressedDuring);
    EXPECT_EQ(logged(QStringLiteral("HistoryRead was cancelled. Releasing current ContinuationPoints.")), 1);
    const auto reads = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
    // One request for data and one to release its continuation point. A third would mean that the
    // read went on, or that the second press began a new one.
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_FALSE(reads[0]->as<OpcUa_HistoryReadRequest>().ReleaseContinuationPoints);
    EXPECT_TRUE(reads[1]->as<OpcUa_HistoryReadRequest>().ReleaseContinuationPoints);
    // The release has to carry the point the first answer gave, or the server couldn't tell what
    // to free.
    EXPECT_EQ(reads[1]->as<OpcUa_HistoryReadRequest>().NodesToRead[0].ContinuationPoint.Length, 1);
    // What came before the cancel is shown; the buttons are back.
    ASSERT_NE(item(0)->curve, nullptr);
    EXPECT_EQ(item(0)->curve->dataSize(), 2u);
    EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Update"));
    EXPECT_TRUE(document->form().btnReadStartTime->isEnabled());
    EXPECT_FALSE(document->isReading());
}

// The window serves its events while a call waits for the server, so a press of
// Update, now reading "Cancel", ends a read that has no call limit. Against a server
// that would stop sending continuation points only after fifty calls.
TEST_F(TrendReadFake, CancelIsServedWhileACallWaitsForTheServer)
{
    // 0 means no limit on the follow-up calls, so only the cancel or the fiftieth answer can end
    // this read.
    app.settings.insert(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls"), 0);
    add(1, 1);
    // Atomic because the handler waits while the window's thread goes on working, so the two sides
    // touch these at the same time.
    std::atomic<int> answers{0};
    std::atomic<bool> holding{false};
    std::atomic<bool> opened{false};
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [&](const uafake::Request&) {
        const int n = ++answers;
        // The third call is held until the press has been made. The limit of 3 s makes the test
        // fail instead of hang if the window serves no events meanwhile.
        if (n == 3) {
            holding = true;
            QElapsedTimer waited;
            waited.start();
            while (!opened && waited.elapsed() < 3000)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            holding = false;
        }
        // Answers 1 to 49 carry a continuation point and the fiftieth has none.
        return historyAnswer(1, {{false, double(n), OpcUa_Good, n}}, n < 50);
    });
    bool pressedWhileHeld = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Presses once only, and only while the call is held. A second click might come after the
        // cancel and start another read.
        if (!holding || pressedWhileHeld)
            return;
        pressedWhileHeld = true;
        EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Cancel"));
        QTest::mouseClick(document->form().btnUpdate, Qt::LeftButton);
        // Set after the click, so the cancel is already requested when the third answer comes
        // back.
        opened = true;
    });
    user.start(5);
    QTest::mouseClick(document->form().btnUpdate, Qt::LeftButton);
    EXPECT_TRUE(settled());
    user.stop();
    EXPECT_TRUE(pressedWhileHeld);
    EXPECT_EQ(logged(QStringLiteral("HistoryRead was cancelled. Releasing current ContinuationPoints.")), 1);
    const auto reads = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
    // Three calls for data and the release. Without the cancel the read would have gone on to
    // fifty.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_TRUE(reads[3]->as<OpcUa_HistoryReadRequest>().ReleaseContinuationPoints);
    ASSERT_NE(item(0)->curve, nullptr);
    // The held third answer counts too: its value arrived before the read ended and is shown with
    // the first two.
    EXPECT_EQ(item(0)->curve->dataSize(), 3u);
    EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Update"));
    EXPECT_FALSE(document->isReading());
}

// With no call limit, a server whose continuation points never end: the read stops
// once it holds the most values one read keeps, releases the point and shows them.
TEST_F(TrendReadFake, AnEndlessReadStopsAtTheValuesOneReadKeeps)
{
    app.settings.insert(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls"), 0);
    // Equal to the size of a page below, so each answer holds as many values as were asked for.
    app.settings.insert(QStringLiteral("HistoryPlugin.NumValuesPerNode"), 50000);
    add(1, 1);
    std::vector<Value> page;
    for (int i = 0; i < 50000; ++i)
        page.push_back({false, double(i % 7), OpcUa_Good, i});
    // Captures page by reference, which holds because update returns only after the read has ended
    // or the wait has run out.
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType,
                    [&](const uafake::Request&) { return historyAnswer(1, page, true); });
    update();
    // Works out whole only if maxReadValues is a multiple of 50000. With 200000, for example, it
    // would take 4 pages and so 5 requests, the last being the release.
    const std::size_t pages = std::size_t(QvelTrendViewDocument::maxReadValues / 50000);
    const auto reads = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
    ASSERT_EQ(reads.size(), pages + 1);
    EXPECT_TRUE(reads.back()->as<OpcUa_HistoryReadRequest>().ReleaseContinuationPoints);
    EXPECT_EQ(logged(QStringLiteral("HistoryRead stopped after %1 values, the most one read keeps. Releasing current "
                                    "ContinuationPoints.")
                         .arg(QvelTrendViewDocument::maxReadValues)),
              1);
    ASSERT_NE(item(0)->curve, nullptr);
    // The curve holds exactly the limit: all the pages read are shown and nothing is cut off.
    EXPECT_EQ(item(0)->curve->dataSize(), std::size_t(QvelTrendViewDocument::maxReadValues));
}

// A node id with "%" in it stands in the log as it is.
TEST_F(TrendReadFake, TheValueCountLineNamesANodeWithPercentSignsAsItIs)
{
    const UaNodeId nodeId("Tank%2Level%1", 2);
    // Calls the model directly because add takes only numeric ids.
    document->trendItemModel()->addRestoredItem(1, QString(), nodeId, QStringLiteral("red"), false);
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [](const uafake::Request&) {
        return historyAnswer(1, {{false, 1.0, OpcUa_Good, 0}, {false, 2.0, OpcUa_Good, 1}});
    });
    update();
    // A single arg call inserts the id and leaves its own markers alone. A message built by
    // chained calls would go wrong: a later arg would fill the "%1" inside the id and give
    // "Tank%2Level2".
    EXPECT_EQ(logged(QStringLiteral("HistoryReadDataResults of node '%1' contains 2 values")
                         .arg(QString::fromUtf8(nodeId.toFullString().toUtf8()))),
              1);
}

// The search for the first stored value serves the window's events while its call
// waits for the server.
TEST_F(TrendReadFake, GetStartTimeServesTheWindowWhileItsCallWaits)
{
    add(1, 1);
    std::atomic<bool> holding{false};
    std::atomic<bool> opened{false};
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [&](const uafake::Request&) {
        // Tells the timer below that the call is now waiting. The loop then holds the answer until
        // the timer has run, or for 3 s at most.
        holding = true;
        QElapsedTimer waited;
        waited.start();
        while (!opened && waited.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        holding = false;
        return historyAnswer(1, {{false, 1.0, OpcUa_Good, 5}});
    });
    bool servedWhileHeld = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Both conditions are needed: the timer must run while the server is holding the call and
        // while the document counts as reading.
        if (holding && document->isReading()) {
            servedWhileHeld = true;
            opened = true;
        }
    });
    user.start(5);
    qvtest::OwnClock took;
    took.start();
    document->form().btnReadStartTime->click();
    // The click only starts the search. If it waited for the answer, it couldn't return before the
    // hold was over, and the timer couldn't have ended the hold.
    EXPECT_LT(took.elapsed(), 100);
    EXPECT_TRUE(settled());
    user.stop();
    EXPECT_TRUE(servedWhileHeld);
    // Less than the 3 s the handler would wait by itself, so the hold was ended by the timer and
    // not by its own limit.
    EXPECT_LT(took.elapsed(), 2000);
    // The one stored value lies 5 s after the base time, so the start field must show 00:00:05
    // UTC.
    EXPECT_EQ(document->form().dateTimeStart->dateTime().toUTC(),
              QDateTime(QDate(2024, 1, 1), QTime(0, 0, 5), Qt::UTC));
    EXPECT_FALSE(document->isReading());
}

// A switch to cyclic mode while a single read runs: the read's buttons come back
// as the read found them.
TEST_F(TrendReadFake, SwitchingModesDuringASingleReadRestoresItsButtons)
{
    add(1, 1);
    std::atomic<bool> holding{false};
    std::atomic<bool> opened{false};
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [&](const uafake::Request&) {
        holding = true;
        QElapsedTimer waited;
        waited.start();
        while (!opened && waited.elapsed() < 3000)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        holding = false;
        return historyAnswer(1, {{false, 1.0, OpcUa_Good, 0}});
    });
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // The opened flag also keeps the switch to a single time, since the timer goes on firing
        // every 5 ms.
        if (!holding || opened)
            return;
        // Switches while the call is held, so the mode changes in the middle of the read and not
        // before or after it.
        document->form().rbtnCyclic->setChecked(true);
        opened = true;
    });
    user.start(5);
    document->form().btnUpdate->click();
    EXPECT_TRUE(settled());
    user.stop();
    EXPECT_TRUE(opened);
    // The mode chosen during the read stays; only the buttons go back to what they were before it.
    EXPECT_TRUE(document->form().rbtnCyclic->isChecked());
    EXPECT_EQ(document->form().btnUpdate->text(), QStringLiteral("Update"));
    EXPECT_TRUE(document->form().btnReadStartTime->isEnabled());
    EXPECT_FALSE(document->isReading());
}

// Closing the view while its read runs ends the read without touching the view again.
TEST_F(TrendReadFake, AViewClosedDuringItsReadIsLeftAlone)
{
    // No call limit, so a read that ignored the closing would run on to the fiftieth answer.
    app.settings.insert(QStringLiteral("HistoryPlugin.MaxHistoryNextCalls"), 0);
    add(1, 1);
    std::atomic<int> answers{0};
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [&](const uafake::Request&) {
        const int n = ++answers;
        // The view closes after about 50 ms. An answer that takes 100 ms makes it likely that a
        // call is under way just then.
        if (n == 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return historyAnswer(1, {{false, double(n), OpcUa_Good, n}}, n < 50);
    });
    // Both kinds of read have to survive the closing. The first pass destroys the document, so the
    // second builds a new one and adds the item again.
    for (bool cyclic : {false, true}) {
        SCOPED_TRACE(cyclic);
        answers = 0;
        if (!document)
            document.reset(new QvelTrendViewDocument);
        if (document->trendItemModel()->rowCount() == 0)
            add(1, 1);
        // Turns null when the document is destroyed, so the test can watch for that without
        // touching the object.
        QPointer<QvelTrendViewDocument> view(document.get());
        // Has no context object, as the document it would name is the one it destroys.
        QTimer::singleShot(50, [&] { document.reset(); });
        if (cyclic) {
            document->form().rbtnCyclic->setChecked(true);
            document->form().timeUpdateInterval->setTime(QTime(0, 0, 1));
            view->sltUpdateCyclic();
        } else {
            view->sltUpdateTrendData();
        }
        EXPECT_TRUE(qvtest::waitFor([&] { return view.isNull(); }));
        // Fewer than fifty answers shows that the read was ended by the closing and didn't run to
        // its natural end.
        EXPECT_LT(answers.load(), 50);
    }
}

TEST_F(TrendReadFake, ATickDuringAHeldReadIsSkippedAndTheReadGoesOn)
{
    add(1, 1);
    std::atomic<int> answers{0};
    uafake::respond(&OpcUa_HistoryReadRequest_EncodeableType, [&answers](const uafake::Request&) {
        // The first tick's read: held past the next tick, with a continuation point.
        const int n = ++answers;
        // Only the second answer has a continuation point, so the read it belongs to must send one
        // more request. That request is the third if no tick gets in between.
        uafake::Answer answer = historyAnswer(1, {{false, double(n), OpcUa_Good, n}}, n == 2);
        if (n == 2)
            answer.hold();
        return answer;
    });
    // Mode and interval are set before the button starts the updates, so the ticks come every
    // second from the beginning.
    document->form().rbtnCyclic->setChecked(true);
    document->form().timeUpdateInterval->setTime(QTime(0, 0, 1));
    document->form().btnCyclic->setChecked(true); // the first read, answered at once
    ASSERT_TRUE(settled());
    // Makes sure that the held answer will be number two, that of the first timer tick.
    ASSERT_EQ(answers.load(), 1);
    // Waits for the held call, keeps it for 1.5 s and lets it go. With a tick each second, at
    // least one falls into that time. No fatal check may stand before the join: returning with the
    // thread still joinable would end the program.
    std::thread releaser([] {
        if (uafake::waitForHeld(1, 10000))
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        uafake::release();
    });
    // Other timers of the GUI thread still run between the held read's calls.
    bool servedDuringRead = false;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { servedDuringRead = servedDuringRead || document->isReading(); });
    other.start(100);
    // Serves events until the continuation has been answered, for 8 s at most. The result isn't
    // checked here; the number of requests is checked below.
    qvtest::waitFor([&] { return answers.load() >= 3; }, 8000);
    releaser.join();
    other.stop();
    EXPECT_TRUE(servedDuringRead);
    // Stops the ticks first, or a new read could begin while the test waits for the last one to
    // end.
    document->form().btnCyclic->setChecked(false);
    EXPECT_TRUE(settled());
    // The tick that came while the held read ran read nothing of its own:
    // the third request is that read's continuation.
    const auto reads = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
    // At least three, as a later tick may have read again before the updates were stopped.
    ASSERT_GE(reads.size(), 3u);
    // A read begun by the skipped tick would have no continuation point, so its length would be 0.
    EXPECT_EQ(reads[2]->as<OpcUa_HistoryReadRequest>().NodesToRead[0].ContinuationPoint.Length, 1);
    EXPECT_FALSE(document->isReading());
}

TEST_F(TrendReadFake, ACyclicRefreshKeepsAZoomedRange)
{
    add(1, 1);
    answer([] { return historyAnswer(1, {{false, 1.0, OpcUa_Good, 0}, {false, 2.0, OpcUa_Good, 1}}); },
           [] { return historyAnswer(1, {}); });
    update();
    QwtPlot* plot = document->form().pPlot;
    // A fixed scale turns autoscaling off, as a zoom does. The range is far wider than the values
    // 1.0 and 2.0, so a rescale to the data would show.
    plot->setAxisScale(QwtPlot::yLeft, -100.0, 100.0);
    plot->replot();
    document->form().rbtnCyclic->setChecked(true);
    document->sltUpdateCyclic();
    ASSERT_TRUE(settled());
    // One request from the update and one from the cyclic refresh, so the range below was kept
    // through a real read and not because nothing was read.
    EXPECT_EQ(uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType).size(), 2u);
    EXPECT_DOUBLE_EQ(plot->axisScaleDiv(QwtPlot::yLeft).lowerBound(), -100.0);
    EXPECT_DOUBLE_EQ(plot->axisScaleDiv(QwtPlot::yLeft).upperBound(), 100.0);
    // An Update rebuilds and scales anew.
    document->sltUpdateTrendData(true, QDateTime::currentDateTime().addDays(-1), QDateTime::currentDateTime());
    ASSERT_TRUE(settled());
    // Autoscaling being on again shows that the fixed range was given up.
    EXPECT_TRUE(plot->axisAutoScale(QwtPlot::yLeft));
}

TEST_F(TrendReadFake, ARestoredRunningCyclicUpdateReadsTheRestoredItems)
{
    // Declared before settings, so the QSettings object is destroyed, and writes its file, while
    // the directory still exists.
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Items/1/0/NodeId"), QStringLiteral("ns=2;i=77"));
    settings.setValue(QStringLiteral("Items/1/0/Color"), QStringLiteral("green"));
    settings.setValue(QStringLiteral("CyclicUpdate"), true);
    settings.setValue(QStringLiteral("CyclicUpdateRunning"), true);
    answer([] { return historyAnswer(1, {{false, 1.0, OpcUa_Good, 0}}); }, [] { return historyAnswer(1, {}); });
    ServerIdMap map;
    // Server 1 keeps its id, so the item stored under Items/1 belongs to server one again.
    map.insert(1, 1);
    // Remembered because loading a project must not mark it as changed, even though the restore
    // adds an item and sets buttons.
    const int modified = app.projectModified;
    document->restoreSettings(&settings, map);
    EXPECT_EQ(app.projectModified, modified);
    EXPECT_TRUE(document->form().btnCyclic->isChecked());
    ASSERT_TRUE(settled());
    const auto reads = uafake::requests(&OpcUa_HistoryReadRequest_EncodeableType);
    // One request, for node 77: the items were already in the model when the restored update began
    // to read, and ns=2;i=77 was parsed as a numeric id.
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0]->as<OpcUa_HistoryReadRequest>().NodesToRead[0].NodeId.Identifier.Numeric, 77u);
    ASSERT_NE(item(0)->curve, nullptr);
    EXPECT_EQ(item(0)->curve->dataSize(), 1u);
    // Stops the restored updates so that no further tick starts a read while the fixture is taken
    // down.
    document->form().btnCyclic->setChecked(false);
}

} // namespace
