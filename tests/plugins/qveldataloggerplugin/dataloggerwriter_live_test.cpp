// The data logger's writer on the SDK's callback threads against the test server's
// logger values: lines and rotations while values arrive, the counts that reach the
// draining thread through the call queue, and a stop while callbacks still come.
// Free of Qt, so ThreadSanitizer sees every hand-over.
#include <gtest/gtest.h>
#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelcallqueue.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sys/stat.h>

#include "loggerfiles.h"
#include "qveldataloggerwriter.h"

using namespace UaClientSdk;

namespace {

// The callback side of a logger document without its widgets.
class Logger : public UaSubscriptionCallback
{
public:
    // The wake function can run on a callback thread. It sets the flag under the lock before
    // notifying, so a wake that comes while the draining thread is inside drain() is kept for its
    // next wait.
    Logger()
        : queue([this] {
            std::lock_guard<std::mutex> hold(m_wakeLock);
            m_woken = true;
            m_wake.notify_one();
        })
    {
    }
    // The wake function uses the lock, condition variable and flag, which are declared after the
    // queue and so destroyed before it. The queue is therefore closed here, while they still
    // exist.
    ~Logger() override { queue.close(); }

    void subscriptionStatusChanged(OpcUa_UInt32, const UaStatus&) override {}
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}
    void dataChange(OpcUa_UInt32 handle, const UaMonitoredItemNotifications& notifications,
                    const UaDiagnosticInfos&) override
    {
        // The outcome is shared with the posted call, since this callback may have returned before
        // the draining thread reads it.
        auto outcome = std::make_shared<QvelDataLoggerWriter::Outcome>(writer.dataChange(handle, notifications));
        // A refused notification posts nothing, so dataChanges counts accepted ones only; the
        // handle checks in StopWhileCallbacksStillCome rest on this.
        if (!outcome->accepted)
            return;
        queue.post([this, outcome] { take(*outcome); }, false);
    }

    // The draining thread: runs what the callbacks handed over, for about ms.
    void drainFor(int ms)
    {
        // The wait uses the same end as the loop, so a quiet period cannot prolong it. A wait that
        // times out is still followed by one last drain.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            {
                std::unique_lock<std::mutex> hold(m_wakeLock);
                m_wake.wait_until(hold, end, [this] { return m_woken; });
                // Cleared before the drain, not after it: a post that arrives during the drain
                // sets it again and gets another round. The lock is released first, so posting
                // threads need not wait for the drain.
                m_woken = false;
            }
            queue.drain();
        }
    }

    QvelDataLoggerWriter writer;
    QvelCallQueue queue;
    // Draining thread only.
    int dataChanges = 0;
    std::vector<QvelDataLoggerWriter::RowCounts> rows = std::vector<QvelDataLoggerWriter::RowCounts>(3);
    int failures = 0;

private:
    // Each outcome carries the counts of one callback, and they are summed here: 10 and then 11
    // values received for row 0 make 21. An outcome with fewer rows than the three kept here
    // leaves the others unchanged.
    void take(const QvelDataLoggerWriter::Outcome& outcome)
    {
        ++dataChanges;
        for (std::size_t i = 0; i < rows.size() && i < outcome.rows.size(); ++i) {
            rows[i].received += outcome.rows[i].received;
            rows[i].bad += outcome.rows[i].bad;
            rows[i].overflows += outcome.rows[i].overflows;
        }
        failures += outcome.failure.kind != QvelDataLoggerFailure::None ? 1 : 0;
    }

    // Guards m_woken only. The counters need no lock because they are changed inside drain().
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_woken = false;
};

std::string tempDirectory()
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/qvdataloggerXXXXXX";
    const char* made = mkdtemp(name);
    return made ? std::string(made) : std::string();
}

void removeDirectory(const std::string& directory)
{
    // rmdir removes only an empty directory, so the files go first.
    for (const std::string& name : qvtest::filesOf(directory))
        std::remove((directory + "/" + name).c_str());
    rmdir(directory.c_str());
}

long sizeOf(const std::string& path)
{
    // A missing file gives -1, which keeps it apart from an empty one with size 0.
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? long(info.st_size) : -1;
}

class DataLoggerWriterLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        directory = tempDirectory();
        ASSERT_FALSE(directory.empty());
        SessionConnectInfo info;
        // Test name and process id keep this session's requests apart from those of other tests
        // and runs in the service log.
        sessionName = "datalogger-writer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                      "-" + std::to_string(getpid());
        info.SessionName = sessionName.c_str();
        SessionSecurityInfo security;
        ASSERT_TRUE(
            session.connect(qvtest::peerUrl("QV_PEER_LOGGER_URL_FILE").c_str(), info, security, nullptr).isGood());
    }
    void TearDown() override
    {
        ServiceSettings settings;
        // Still set when a test ends with its subscription standing, as
        // StopWhileCallbacksStillCome does.
        if (subscription)
            session.deleteSubscription(settings, &subscription, 100);
        session.disconnect(settings, OpcUa_True);
        removeDirectory(directory);
    }
    // One subscription of the three numeric logger values, as a document makes it.
    void subscribe(double publishingInterval, OpcUa_UInt32 handle)
    {
        ServiceSettings service;
        service.callTimeout = 5000;
        SubscriptionSettings parameters;
        parameters.publishingInterval = publishingInterval;
        // The lifetime count must be at least three times the keep-alive count. At a publishing
        // interval of 500 ms, 2400 intervals are 20 minutes and 10 are 5 seconds.
        parameters.lifetimeCount = 2400;
        parameters.maxKeepAliveCount = 10;
        // Accepted before the subscription is made, since its first callback may come before
        // createSubscription has returned here.
        logger.writer.acceptHandle(handle);
        ASSERT_TRUE(session.createSubscription(service, &logger, handle, parameters, OpcUa_True, &subscription).isGood());
        UaMonitoredItemCreateRequests requests;
        requests.create(3);
        const char* names[] = {"Logger.Double", "Logger.DoubleArray", "Logger.Uncertain"};
        for (OpcUa_UInt32 i = 0; i < 3; ++i) {
            UaNodeId(UaString(names[i]), 1).copyTo(&requests[i].ItemToMonitor.NodeId);
            requests[i].ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
            requests[i].MonitoringMode = OpcUa_MonitoringMode_Reporting;
            // Client handles start at 1 while rows start at 0: handle 3, Logger.Uncertain, is
            // counted in rows[2]. The order of names must therefore match the expectations on the
            // rows.
            requests[i].RequestedParameters.ClientHandle = i + 1;
            requests[i].RequestedParameters.SamplingInterval = 50;
            requests[i].RequestedParameters.QueueSize = 100; // 5 s of samples: no overflow bit on a busy machine
            requests[i].RequestedParameters.DiscardOldest = OpcUa_True;
        }
        UaMonitoredItemCreateResults results;
        ASSERT_TRUE(
            subscription->createMonitoredItems(service, OpcUa_TimestampsToReturn_Both, requests, results).isGood());
        ASSERT_EQ(results.length(), 3u);
        // The service can succeed as a whole while a single item is refused, so each result is
        // checked.
        for (OpcUa_UInt32 i = 0; i < 3; ++i)
            EXPECT_TRUE(OpcUa_IsGood(results[i].StatusCode)) << names[i];
    }
    QvelDataLoggerWriter::Settings settings() const
    {
        QvelDataLoggerWriter::Settings s;
        s.directory = directory;
        s.maxLines = 10;
        s.maxFiles = 2;
        s.rows = 3;
        return s;
    }

    // Outlives the subscription, which TearDown deletes: its callbacks may come until then.
    Logger logger;
    UaSession session;
    UaSubscription* subscription = nullptr;
    std::string directory;
    std::string sessionName;
};

TEST_F(DataLoggerWriterLive, LogsRotatesAndCounts)
{
    QvelDataLoggerFileOps ops;
    ASSERT_TRUE(qvelWriteTagConfig(
        ops, directory,
        qvelTagConfigText({"ns=1;s=Logger.Double", "ns=1;s=Logger.DoubleArray", "ns=1;s=Logger.Uncertain"}, 50), 2,
        nullptr));
    ASSERT_NE(logger.writer.start(settings(), nullptr), 0u);
    subscribe(500, 1);
    // Once the subscription stands, the new file takes the log file's name.
    ASSERT_TRUE(logger.writer.commit(nullptr));
    logger.drainFor(3500);

    // As a stop does it: no callback writes once the handle is dropped.
    logger.writer.acceptHandle(0);
    ServiceSettings service;
    EXPECT_TRUE(session.deleteSubscription(service, &subscription, 100).isGood());
    logger.writer.stop();
    // Collects outcomes posted before the handle was dropped; the counts are final only after
    // this.
    logger.drainFor(50);

    EXPECT_EQ(logger.failures, 0);
    // 3500 ms hold about 7 publishing intervals of 500 ms and 70 samples of 50 ms, so the bounds
    // of 3 and 20 leave room for a slow machine.
    EXPECT_GT(logger.dataChanges, 3);
    EXPECT_GT(logger.rows[0].received, 20u);
    EXPECT_GT(logger.rows[1].received, 20u);
    // Values of the uncertain node count as bad and never as received.
    EXPECT_EQ(logger.rows[2].received, 0u);
    EXPECT_GT(logger.rows[2].bad, 0u);
    qvtest::expectLoggerFiles(directory);
    const char* log = std::getenv("QV_LOGGER_SERVICE_LOG");
    ASSERT_NE(log, nullptr);
    qvtest::expectLoggerServices(log, sessionName);
}

TEST_F(DataLoggerWriterLive, StopWhileCallbacksStillCome)
{
    QvelDataLoggerWriter::Settings s = settings();
    s.maxLines = 7;
    ASSERT_NE(logger.writer.start(s, nullptr), 0u);
    // Publishing as often as sampling brings a callback about every 50 ms, so the stop falls among
    // them.
    subscribe(50, 7);
    ASSERT_TRUE(logger.writer.commit(nullptr));
    logger.drainFor(600);
    // Without values before the stop, an unchanged file size afterwards would prove nothing.
    ASSERT_GT(logger.rows[0].received, 0u);

    // The subscription goes on; the stopped writer takes nothing more.
    logger.writer.stop();
    const long size = sizeOf(directory + "/DataLogger.csv");
    logger.drainFor(400);
    EXPECT_EQ(sizeOf(directory + "/DataLogger.csv"), size);
    EXPECT_FALSE(logger.writer.isOpen());

    // A new run takes callbacks of its own handle only.
    const int before = logger.dataChanges;
    ASSERT_NE(logger.writer.start(s, nullptr), 0u);
    ASSERT_TRUE(logger.writer.commit(nullptr));
    logger.drainFor(300);
    // Handle 7 was accepted in the first run, yet its callbacks are refused now: each run needs
    // its own acceptHandle.
    EXPECT_EQ(logger.dataChanges, before);
    logger.writer.acceptHandle(7);
    logger.drainFor(400);
    EXPECT_GT(logger.dataChanges, before);
    logger.writer.stop();
    EXPECT_EQ(logger.failures, 0);
}

} // namespace
