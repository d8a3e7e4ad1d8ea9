// The check that no service call holds the window, against the test server "app": a
// call made on the GUI thread is reported, one on a thread beside the window or in a job
// is not, and the address space model's browses (expand, refresh, locate, collect)
// make none on the GUI thread.
#include <QComboBox>
#include <gtest/gtest.h>
#include <qvtest/beside.h>
#include <clientsdk/uasession.h>

#include <atomic>
#include <string>

#include "addressspacesupport.h"
#include "qveladdressspacemodel.h"
#include <quenvale/jobs/qvelguiqueue.h>
#include "qveljobpool.h"
#include "qvelprojectnodeserver.h"

using namespace UaClientSdk;

namespace {

// Records the service calls that the watch reports while a test body runs. The watch is reached
// through static functions and outlives a test, so the fixture saves the earlier state and puts it
// back.
class GuiThreadCalls : public qvtest::AddressSpaceServerTest
{
protected:
    void SetUp() override
    {
        // Runs before the watch is installed, so calls made by the base set-up don't land in
        // reported.
        AddressSpaceServerTest::SetUp();
        wasWatching = QvelGuiQueue::watchingGuiThreadCalls();
        // The callback captures this, so it must be replaced before the fixture is destroyed;
        // TearDown does that.
        previous = QvelGuiQueue::watchGuiThreadCalls([this](const char* object, const char* method) {
            reported << QStringLiteral("%1::%2").arg(QLatin1String(object), QLatin1String(method));
        });
    }
    void TearDown() override
    {
        // The saved callback goes back only if a watch was on before; otherwise watching is
        // switched off. Doing this first keeps the base tear-down's calls out of reported.
        if (wasWatching)
            QvelGuiQueue::watchGuiThreadCalls(previous);
        else
            QvelGuiQueue::stopWatchingGuiThreadCalls();
        AddressSpaceServerTest::TearDown();
    }

    // Blocks for one read and returns the status of the service call alone; the value read and its
    // own status are dropped.
    UaStatus readServerState()
    {
        ServiceSettings settings;
        UaReadValueIds ids;
        ids.create(1);
        UaNodeId(OpcUaId_Server_ServerStatus_State, 0).copyTo(&ids[0].NodeId);
        ids[0].AttributeId = OpcUa_Attributes_Value;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        return node->session()->read(settings, 0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics);
    }

    std::string calls() const { return reported.join(QStringLiteral(", ")).toStdString(); }

    QStringList reported;
    bool wasWatching = false;
    QvelGuiQueue::GuiThreadCallReport previous;
};

// Stores 1 for a good read and 2 for any other, so 0 means not finished and a failed read still
// ends the wait.
class ReadJob : public QvelJob
{
public:
    ReadJob(std::function<UaStatus()> read, std::atomic<int>& done) : QvelJob(true), m_read(std::move(read)), m_done(done) {}

protected:
    void run() override { m_done.store(m_read().isGood() ? 1 : 2); }

private:
    std::function<UaStatus()> m_read;
    std::atomic<int>& m_done;
};

TEST_F(GuiThreadCalls, AreReportedOnTheGuiThreadOnlyAndNotInJobsOrServedWork)
{
    // Shows that the watch does report; without it, the empty result at the end would prove
    // nothing.
    EXPECT_TRUE(readServerState().isGood());
    EXPECT_EQ(calls(), "UaSession::read");
    reported.clear();

    UaStatus served;
    qvtest::beside([&] { served = readServerState(); });
    EXPECT_TRUE(served.isGood());

    // Declared outside the pool's block because the job writes to it by reference.
    std::atomic<int> done{0};
    {
        QvelJobPool pool(1, 4);
        pool.addJob(new ReadJob([this] { return readServerState(); }, done));
        ASSERT_TRUE(qvtest::waitFor([&] { return done.load() != 0; }));
    }
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(calls(), "");
}

TEST_F(GuiThreadCalls, TheAddressSpaceModelBrowsesBesideTheWindow)
{
    window->setSetting(QStringLiteral("General.MaxReferencesToReturn"), 2);
    QComboBox box;
    QvelAddressSpaceModel model(node, &box, nullptr);
    const QModelIndex root = model.index(0, 0);
    // The child index below is valid only once the browse has filled in root's rows.
    ASSERT_TRUE(qvtest::browseEnds(model, root));
    const QModelIndex objects = model.index(0, 0, root);
    ASSERT_TRUE(qvtest::fetched(model, objects));
    EXPECT_TRUE(names(model, objects).contains("Server"));
    model.refresh(objects);
    ASSERT_TRUE(qvtest::browseEnds(model, objects));
    EXPECT_TRUE(names(model, objects).contains("Server"));
    EXPECT_TRUE(qvtest::located(model, UaNodeId(OpcUaId_Server_ServerStatus_State, 0)).isValid());
    QList<UaNodeId> ids;
    QStringList displayNames;
    ASSERT_TRUE(qvtest::collected(model, UaNodeId(OpcUaId_Server_ServerStatus, 0), OpcUa_NodeClass_Variable, ids,
                                  displayNames));
    EXPECT_TRUE(displayNames.contains("State"));
    // Nothing clears reported on the way, so this covers every step since the model was built.
    EXPECT_EQ(calls(), "");
}

} // namespace
