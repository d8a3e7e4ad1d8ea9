/*
 * Tests the attribute dock's plug-in, its model and its read job against service answers scripted
 * inside the test process, so no server is needed. A test sets the answer for a request type,
 * starts work through currentNodeChanged() or setData(), and compares the requests the fake stack
 * kept with the log lines the fake application kept. Calls run on a worker thread and their
 * results come back through the event loop, which is why checks poll with waitFor(). A held answer
 * keeps the worker inside its call while the test changes something; it has to be released before
 * anything can wait for that worker.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <qvtest/waitfor.h>

#include <thread>

#include <clientsdk/uasession.h>
#include <opcua_clientapi.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>
#include <uafake/uafake.h>

#include "fakesession.h"
#include "qvelattributemodel.h"
#include "qvelattributeplugin.h"
#include "qvelreadjob.h"

namespace {

// One Int32 per attribute asked for, so every read leaves rows in the model.
uafake::Answer readValues(const uafake::Request& request)
{
    const auto& read = request.as<OpcUa_ReadRequest>();
    auto* response = uafake::create<OpcUa_ReadResponse>(&OpcUa_ReadResponse_EncodeableType);
    response->NoOfResults = read.NoOfNodesToRead;
    // The array becomes part of the response, so it comes from the stack's own allocator, the one
    // that matches the stack's clear functions.
    response->Results =
        static_cast<OpcUa_DataValue*>(OpcUa_Memory_Alloc(sizeof(OpcUa_DataValue) * size_t(read.NoOfNodesToRead)));
    for (OpcUa_Int32 i = 0; i < read.NoOfNodesToRead; ++i) {
        // The allocated memory is raw. Without this the status, the timestamps and the rest of the
        // value would hold whatever was there before.
        OpcUa_DataValue_Initialize(&response->Results[i]);
        response->Results[i].Value.Datatype = OpcUa_Types_Int32;
        // The value is the attribute's own id: attribute 13, the one the dock writes to, reads as
        // Int32 13. The type matters to the write tests, since text typed into the value cell is
        // converted to the type shown.
        response->Results[i].Value.Value.Int32 = OpcUa_Int32(read.NodesToRead[i].AttributeId);
    }
    return uafake::Answer::response(&OpcUa_ReadResponse_EncodeableType, response);
}

// Lends out a session for server 1 and null for any other id. The pointer is borrowed: the fixture
// owns the session and sets it in SetUp().
class SessionApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? m_session : nullptr; }
    UaClientSdk::UaSession* m_session = nullptr;
};

using qvtest::waitFor;

class AttributeJobFakeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // The tests compare request counts from zero, so the fake stack starts afresh before the
        // session is opened.
        uafake::reset();
        ASSERT_EQ(qvtest::openFakeSession(m_state), OpcUa_Good);
        m_session.reset(new UaClientSdk::UaSession(m_state));
        app.m_session = m_session.get();
        app.addServer(1, QStringLiteral("Fake"));
        // Comes last, when the application can already give out the session and knows server 1.
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        // A test that stopped at a failed ASSERT may leave an answer held, and cleanup() waits for
        // the worker blocked on it. Releasing first keeps one failure from hanging the run.
        uafake::release();
        // The model is null once cleanup() has run, so a test that closed the plug-in itself does
        // not close it twice.
        if (plugin.model())
            plugin.cleanup();
        // The session object goes before the state it was built on.
        m_session.reset();
        m_state->release();
    }

    std::vector<uafake::RequestPtr> reads() { return uafake::requests(&OpcUa_ReadRequest_EncodeableType); }

    UaClientSdk::UaSessionPrivate* m_state = nullptr;
    std::unique_ptr<UaClientSdk::UaSession> m_session;
    // Declared before the plug-in, hence destroyed after it: the plug-in keeps working through
    // this object.
    SessionApplication app;
    QvelAttributePlugin plugin;
};

} // namespace

TEST_F(AttributeJobFakeTest, RequestPerNodeClass)
{
    app.setSetting(QStringLiteral("AttributePlugin.MaxAge"), 500.0);
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, readValues);
    // The counts serve twice, for the attributes requested and for the top-level rows, because
    // readValues answers each attribute.
    const struct { OpcUa_NodeClass nodeClass; int count; } cases[] = {
        {OpcUa_NodeClass_Object, 11}, {OpcUa_NodeClass_Variable, 19}, {OpcUa_NodeClass_Unspecified, 10}};
    size_t sent = 0;
    for (const auto& c : cases) {
        plugin.currentNodeChanged(1, UaNodeId(85, 0), c.nodeClass, UaNodeId());
        // The node stays the same, so only the row count tells a new answer from the rows of the
        // class before. This works because neighbouring counts differ: 11, 19, 10.
        ASSERT_TRUE(waitFor([&] { return reads().size() == sent + 1 && plugin.model()->rowCount() == c.count; }))
            << c.count;
        ++sent;
        const auto& request = reads().back()->as<OpcUa_ReadRequest>();
        ASSERT_EQ(request.NoOfNodesToRead, c.count);
        EXPECT_EQ(request.MaxAge, 500.0);
        EXPECT_EQ(request.TimestampsToReturn, OpcUa_TimestampsToReturn_Both);
        QList<int> ids;
        for (int i = 0; i < request.NoOfNodesToRead; ++i)
            ids << int(request.NodesToRead[i].AttributeId);
        if (c.nodeClass == OpcUa_NodeClass_Object) {
            EXPECT_EQ(ids.last(), 12);
        }
        // The order of the ids is checked too: they are not sent in numeric order, 27 goes ahead
        // of 19.
        if (c.nodeClass == OpcUa_NodeClass_Variable) {
            EXPECT_LT(ids.indexOf(27), ids.indexOf(19));
        }
    }
    const auto log = app.log();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.last().message.startsWith(QStringLiteral("Read attributes of node 'NS0|Numeric|85' succeeded")))
        << log.last().message.toStdString();
    EXPECT_EQ(log.last().level, 30);
}

// Each dock reads and logs through the interface its plug-in was given, also when a
// second plug-in was initialised after it.
TEST_F(AttributeJobFakeTest, EachPluginWorksThroughItsOwnApplication)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, readValues);
    // Has no session for server 1, unlike app. If the plug-ins shared one interface, the one
    // initialised last would win and the first dock's read would find no session.
    qvtest::FakeApplication otherApp;
    QvelAttributePlugin other;
    other.initialize(&otherApp);

    plugin.currentNodeChanged(1, UaNodeId(85, 0), OpcUa_NodeClass_Object, UaNodeId());
    ASSERT_TRUE(waitFor([&] { return plugin.model()->rowCount() == 11; }));
    other.currentNodeChanged(1, UaNodeId(85, 0), OpcUa_NodeClass_Object, UaNodeId());
    // No rows will come here, so the log line is the only sign that the job has ended.
    ASSERT_TRUE(waitFor([&] { return !otherApp.log().isEmpty(); }));

    EXPECT_EQ(reads().size(), 1u);
    EXPECT_EQ(other.model()->rowCount(), 0);
    const auto mine = app.log();
    ASSERT_EQ(mine.size(), 1);
    EXPECT_TRUE(mine[0].message.contains(QStringLiteral("succeeded"))) << mine[0].message.toStdString();
    const auto theirs = otherApp.log();
    ASSERT_EQ(theirs.size(), 1);
    EXPECT_EQ(theirs[0].message, QStringLiteral("Session not valid."));
    // TearDown() closes only the fixture's plug-in; this one must be closed while otherApp still
    // exists.
    other.cleanup();
}

TEST_F(AttributeJobFakeTest, BurstDuringAHeldReadReadsTheNewestOnce)
{
    // The lambda returns by value, so the held answer is moved out of the temporary before that
    // ends.
    uafake::respond(&OpcUa_ReadRequest_EncodeableType,
                    [](const uafake::Request& r) { return std::move(readValues(r).hold()); });
    for (OpcUa_UInt32 id : {1001u, 1002u, 1003u, 1004u}) {
        plugin.currentNodeChanged(1, UaNodeId(id, 2), OpcUa_NodeClass_Object, UaNodeId());
        // The first read must be on its way before the next node is chosen, or a later choice
        // could replace it unsent. The other three then arrive during the held read and shrink to
        // one: four choices, two requests, the second for 1004.
        if (id == 1001u) {
            ASSERT_TRUE(uafake::waitForHeld(1));
        }
    }
    uafake::release();
    // The second read is held as well and needs a release of its own.
    ASSERT_TRUE(waitFor([&] { return reads().size() == 2 && uafake::waitForHeld(1, 10); }));
    uafake::release();
    EXPECT_EQ(reads().back()->as<OpcUa_ReadRequest>().NodesToRead[0].NodeId.Identifier.Numeric, 1004u);
    // A condition that is never true keeps waitFor() running its full 100 ms, time for a surplus
    // third read to show up.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(reads().size(), 2u);
}

TEST_F(AttributeJobFakeTest, ClosingDuringAHeldReadDoesNotHang)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType,
                    [](const uafake::Request& r) { return std::move(readValues(r).hold()); });
    plugin.currentNodeChanged(1, UaNodeId(85, 0), OpcUa_NodeClass_Object, UaNodeId());
    ASSERT_TRUE(uafake::waitForHeld(1));
    // The answer arrives while the GUI thread waits for the worker: the result has
    // no model left to go to and is freed with its slot.
    std::thread answer([] {
        // The release has to come from another thread, as the GUI thread is inside cleanup() by
        // then.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        uafake::release();
    });
    QElapsedTimer timer;
    timer.start();
    plugin.cleanup();
    answer.join();
    // The answer comes after about 50 ms, so the limit is wide enough for a slow machine and still
    // tells a hang.
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_EQ(plugin.model(), nullptr);
}

TEST_F(AttributeJobFakeTest, WriteConvertsTheTextAndReadsAgain)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, readValues);
    uafake::respond(&OpcUa_WriteRequest_EncodeableType, [](const uafake::Request& r) {
        auto* response = uafake::create<OpcUa_WriteResponse>(&OpcUa_WriteResponse_EncodeableType);
        response->NoOfResults = r.as<OpcUa_WriteRequest>().NoOfNodesToWrite;
        // One status is enough because the dock writes one attribute per request; NoOfResults is
        // taken from the request and must not exceed this array.
        response->Results = static_cast<OpcUa_StatusCode*>(OpcUa_Memory_Alloc(sizeof(OpcUa_StatusCode)));
        response->Results[0] = OpcUa_Good;
        return uafake::Answer::response(&OpcUa_WriteResponse_EncodeableType, response);
    });
    QvelAttributeModel* model = plugin.model();
    plugin.currentNodeChanged(1, UaNodeId(UaString("Demo.Int32"), 2), OpcUa_NodeClass_Variable, UaNodeId());
    ASSERT_TRUE(waitFor([&] { return model->rowCount() == 19; }));
    // The cell to edit is not the Value row itself but its child in row 5, column 1.
    QModelIndex valueRow;
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 0).data().toString() == QLatin1String("Value"))
            valueRow = model->index(5, 1, model->index(r, 0));
    ASSERT_TRUE(valueRow.isValid());

    // Text that does not convert to Int32 is refused on the spot: setData() returns false, a line
    // is logged and no request leaves.
    EXPECT_FALSE(model->setData(valueRow, QStringLiteral("twelve"), Qt::EditRole));
    EXPECT_TRUE(uafake::requests(&OpcUa_WriteRequest_EncodeableType).empty());
    EXPECT_TRUE(app.log().last().message.startsWith(QStringLiteral("Could not convert value to variant type")));

    EXPECT_TRUE(model->setData(valueRow, QStringLiteral("12"), Qt::EditRole));
    // True from setData() means only that the write was accepted; the request goes out later.
    ASSERT_TRUE(waitFor([] { return uafake::requests(&OpcUa_WriteRequest_EncodeableType).size() == 1u; }));
    const auto writes = uafake::requests(&OpcUa_WriteRequest_EncodeableType);
    const OpcUa_WriteValue& written = writes[0]->as<OpcUa_WriteRequest>().NodesToWrite[0];
    EXPECT_EQ(written.AttributeId, 13u);
    EXPECT_EQ(written.Value.Value.Datatype, OpcUa_Types_Int32);
    EXPECT_EQ(written.Value.Value.Value.Int32, 12);
    // One read from choosing the node and one after the successful write.
    EXPECT_TRUE(waitFor([&] { return reads().size() == 2; }));
}

// A write that ends without the server's answer, however the answer was lost: the log
// says what is known (no answer in time, not a failure), the dock asks the server's state,
// asks again after a pause while that goes unanswered as well, and once the server answers
// reads the node, and once more a call time-out later, when a late write has landed. A
// write the server refused is its failure, and nothing is asked.
TEST_F(AttributeJobFakeTest, AWriteWithoutAnAnswerIsReadAgainHoweverTheAnswerWasLost)
{
    app.setSetting(QStringLiteral("General.CallTimeout"), 300);
    uafake::respond(&OpcUa_ReadRequest_EncodeableType, readValues);
    // The standing answer to a write is a refusal. The lost cases push an answer that is used up
    // first; the refused case pushes none and gets this one.
    uafake::respond(&OpcUa_WriteRequest_EncodeableType,
                    [](const uafake::Request&) { return uafake::Answer::fault(OpcUa_BadUserAccessDenied); });
    // The dock's questions: the server's state alone, without timestamps.
    const auto isProbe = [](const uafake::RequestPtr& r) {
        // Sorts the reads into questions about the state and reads of the node, which ask for 19
        // attributes with both timestamps.
        const auto& read = r->as<OpcUa_ReadRequest>();
        return read.NoOfNodesToRead == 1 && read.TimestampsToReturn == OpcUa_TimestampsToReturn_Neither &&
               read.NodesToRead[0].NodeId.Identifier.Numeric == OpcUaId_Server_ServerStatus_State;
    };
    const auto count = [&](bool probes) {
        std::size_t n = 0;
        for (const auto& r : reads())
            n += isProbe(r) == probes ? 1 : 0;
        return n;
    };
    const auto logged = [&](const QString& start) {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.startsWith(start) ? 1 : 0;
        return n;
    };
    const QString read = QStringLiteral("Read attributes of node 'NS2|String|Demo.Int32' succeeded");
    // The text stops before the status code, which differs from case to case.
    const QString unknown = QStringLiteral("Write to node 'NS2|String|Demo.Int32' got no answer in time [ret = ");
    const QString failed = QStringLiteral("Write failed [ret = ");
    QvelAttributeModel* model = plugin.model();
    plugin.currentNodeChanged(1, UaNodeId(UaString("Demo.Int32"), 2), OpcUa_NodeClass_Variable, UaNodeId());
    ASSERT_TRUE(waitFor([&] { return logged(read) == 1; }));

    const struct
    {
        OpcUa_StatusCode status;
        bool lost;
    } cases[] = {
        {OpcUa_BadTimeout, true},           {OpcUa_BadRequestTimeout, true},       {OpcUa_BadRequestInterrupted, true},
        {OpcUa_BadCommunicationError, true}, {OpcUa_BadNoCommunication, true},      {OpcUa_BadDisconnect, true},
        {OpcUa_BadConnectionClosed, true},  {OpcUa_BadSecureChannelClosed, true}, {OpcUa_BadUserAccessDenied, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(UaStatusCode(c.status).toString().toUtf8());
        // Looked up again in each round: the reads of the round before may have replaced the rows,
        // and a plain QModelIndex does not survive that.
        QModelIndex valueRow;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == QLatin1String("Value"))
                valueRow = model->index(5, 1, model->index(r, 0));
        ASSERT_TRUE(valueRow.isValid());
        // Requests and log lines pile up over the cases, so each round compares with its own
        // starting counts.
        const std::size_t probes = count(true);
        const std::size_t nodeReads = count(false);
        const int reads = logged(read);
        const int unknowns = logged(unknown);
        const int failures = logged(failed);
        if (c.lost) {
            uafake::push(&OpcUa_WriteRequest_EncodeableType, uafake::Answer::none(c.status));
            // The first question goes the same way; the second is answered.
            uafake::push(&OpcUa_ReadRequest_EncodeableType, uafake::Answer::none(c.status));
        }
        ASSERT_TRUE(model->setData(valueRow, QStringLiteral("12"), Qt::EditRole));
        if (!c.lost) {
            ASSERT_TRUE(waitFor([&] { return logged(failed) == failures + 1; }));
            // Longer than the 300 ms call time-out, so a question or a delayed second read would
            // be counted if one were sent.
            waitFor([] { return false; }, 500);
            EXPECT_EQ(count(true), probes);
            EXPECT_EQ(count(false), nodeReads);
            continue;
        }
        // Waits for either message, so a wrong one fails at the next check and not by running out
        // of time.
        ASSERT_TRUE(waitFor([&] { return logged(unknown) + logged(failed) == unknowns + failures + 1; }));
        EXPECT_EQ(logged(unknown), unknowns + 1);
        ASSERT_TRUE(waitFor([&] { return count(true) == probes + 2; }, 5000)) << count(true) - probes;
        // Traced for one lost case: question 1 is lost, question 2 is answered, the node is read
        // at once and again 300 ms later. That makes two questions and two node reads.
        ASSERT_TRUE(waitFor([&] { return logged(read) == reads + 2; }));
        EXPECT_EQ(count(false), nodeReads + 2);
        EXPECT_EQ(count(true), probes + 2);
    }
}

// A read whose model is closed while the read runs: its result and its log line are
// dropped with the model; a read for a live model still arrives, through the same way.
TEST_F(AttributeJobFakeTest, ResultForAClosedModelIsDropped)
{
    uafake::respond(&OpcUa_ReadRequest_EncodeableType,
                    [](const uafake::Request& r) { return std::move(readValues(r).hold()); });
    for (bool close : {true, false}) {
        auto* model = new QvelAttributeModel(&app);
        // The job is run by hand, without the plug-in, so that the model can be deleted at a known
        // point. It gets the model's result slot, which is how its result finds out that the model
        // has gone.
        auto* job = new QvelReadJob(&app, 1, UaNodeId(85, 0), OpcUa_NodeClass_Object, model, model->resultSlot(), false);
        std::thread worker([job] { job->execute(); });
        ASSERT_TRUE(uafake::waitForHeld(1));
        const int logged = app.log().size();
        if (close)
            delete model;
        uafake::release();
        // execute() still uses the job until the thread has ended, so the job is deleted only
        // after the join.
        worker.join();
        delete job;
        // The result is handed over through the GUI thread's event loop. Running it for 50 ms
        // gives a result for the deleted model the same chance to arrive as one for the live
        // model.
        waitFor([] { return false; }, 50);
        if (close) {
            EXPECT_EQ(app.log().size(), logged);
        } else {
            EXPECT_EQ(model->rowCount(), 11);
            EXPECT_EQ(app.log().size(), logged + 1);
            delete model;
        }
    }
}
