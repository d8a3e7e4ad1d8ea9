// The data logger document against the test server's logger values: a drop of the
// three numeric variables and a String, a run of a few seconds with rotation, the
// files left, the counters shown and the requests sent.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutex>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/peer.h>
#include <qvtest/readattribute.h>
#include <qvtest/waitfor.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastructurearrays.h>

#include <clientsdk/uasession.h>

#include <algorithm>
#include <memory>

#include "faultproxy.h"
#include "loggerfiles.h"
#include "prompttesting.h"
#include "qveldataloggerdocument.h"
#include "qveldataloggerplugin.h"

using namespace UaClientSdk;

namespace {

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    // The data type as the server has it, as the program's type cache gives it: read
    // by a flow's step, then answered from what was read.
    std::function<void()> typeInfoFetch(ProjectServerId, const QList<UaNodeId>& nodeIds) override
    {
        UaSession* session = &live;
        const std::shared_ptr<DataTypes> known = dataTypes;
        return [session, nodeIds, known] {
            for (const UaNodeId& nodeId : nodeIds) {
                UaDataValues values;
                if (qvtest::readAttribute(*session, nodeId, OpcUa_Attributes_DataType, values).isGood() &&
                    values.length() == 1 && values[0].Value.Datatype == OpcUa_Types_NodeId) {
                    QMutexLocker hold(&known->lock);
                    known->byNode.insert(QString::fromUtf8(nodeId.toFullString().toUtf8()),
                                         UaNodeId(*values[0].Value.Value.NodeId));
                }
            }
        };
    }
    void typeInfo(ProjectServerId, const UaNodeId& nodeId, UaNodeId* dataType, int*, UaUInt32Array*, QString*,
                  UaLocalizedText*, int*) override
    {
        QMutexLocker hold(&dataTypes->lock);
        const QString key = QString::fromUtf8(nodeId.toFullString().toUtf8());
        if (dataType && dataTypes->byNode.contains(key))
            *dataType = dataTypes->byNode.value(key);
    }
    struct DataTypes
    {
        QMutex lock;
        QMap<QString, UaNodeId> byNode;
    };
    std::shared_ptr<DataTypes> dataTypes = std::make_shared<DataTypes>();
    UaSession live;
};

UaNodeId logger(const char* name)
{
    return UaNodeId(UaString(name), 1);
}

// The platform is set up once for the binary: it cannot be set up again after a cleanup.
class DataLoggerLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
};

TEST_F(DataLoggerLive, LogsRotatesAndCountsTheServersValues)
{
    qvtest::failOnUnscriptedPrompts();
    LiveApplication app;
    app.addServer(1, QStringLiteral("Logger"));
    app.types.setBuiltInType(UaNodeId(OpcUaId_Double, 0), OpcUa_Types_Double);
    app.types.setBuiltInType(UaNodeId(OpcUaId_String, 0), OpcUa_Types_String);
    app.insertTimeouts(5000);
    QvelDataLoggerPlugin plugin;
    plugin.initialize(&app);
    const QString sessionName = QStringLiteral("datalogger-document-%1").arg(QCoreApplication::applicationPid());
    SessionConnectInfo info;
    info.SessionName = sessionName.toUtf8().constData();
    SessionSecurityInfo security;
    ASSERT_TRUE(
        app.live.connect(qvtest::peerUrl("QV_PEER_LOGGER_URL_FILE").c_str(), info, security, nullptr).isGood());
    QTemporaryDir out;
    {
        std::unique_ptr<QvelDataLoggerDocument> document(
            static_cast<QvelDataLoggerDocument*>(plugin.createDocument(QStringLiteral("Data Logger View"))));
        document->dropNodes(1, {logger("Logger.Double"), logger("Logger.DoubleArray"), logger("Logger.Uncertain"),
                                logger("Logger.String")});
        ASSERT_TRUE(qvtest::waitFor([&] { return !document->isBusy(); }));
        QTreeWidget* list = document->ui().treeWidget_variables;
        ASSERT_EQ(list->topLevelItemCount(), 3);
        ASSERT_EQ(app.log().size(), 1);
        EXPECT_EQ(app.log().first().message,
                  QStringLiteral("Only numeric variables can be added to data logger view, discarding node "
                                 "'NS1|String|Logger.String'"));
        document->ui().lineEdit_outputDir->setText(out.path());
        document->ui().spinBox_samplingInterval->setValue(50);
        // Room for 5 s of samples: a publish late on a busy machine would otherwise mark
        // a value with the queue's overflow bit, which the files would show.
        document->ui().spinBox_queueSize->setValue(100);
        document->ui().spinBox_maxLines->setValue(10);
        document->ui().spinBox_maxFiles->setValue(2);
        document->startLogging();
        ASSERT_TRUE(qvtest::waitFor([&] { return !document->isBusy(); }));
        ASSERT_TRUE(document->isRunning());
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 3500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        document->stopLogging();
        ASSERT_TRUE(qvtest::waitFor([&] { return !document->isBusy(); }));

        const auto column = [list](int row, int c) { return list->topLevelItem(row)->data(c, Qt::DisplayRole).toInt(); };
        EXPECT_GT(column(0, 1), 20);
        EXPECT_GT(column(1, 1), 20);
        EXPECT_EQ(column(2, 1), 0);
        EXPECT_GT(column(2, 2), 2);
        // The value that stays Uncertain is counted each time, logged once.
        int uncertainLines = 0;
        for (const auto& entry : app.log())
            uncertainLines += entry.message.startsWith(QStringLiteral("Received bad status for item 3 (")) ? 1 : 0;
        EXPECT_EQ(uncertainLines, 1);
        EXPECT_GT(document->ui().spinBox_dataChanges->value(), 3);
        EXPECT_FALSE(document->errorStatus());
        EXPECT_FALSE(document->isRunning());
    }
    qvtest::expectLoggerFiles(QFile::encodeName(out.path()).toStdString());
    qvtest::expectLoggerServices(qgetenv("QV_LOGGER_SERVICE_LOG").toStdString(), sessionName.toStdString());
    ServiceSettings settings;
    app.live.disconnect(settings, OpcUa_True);
}

// A server that stops answering when Start makes the subscription: Start returns at
// once, the call waits its time-out beside the window, which keeps serving its events;
// the run then fails, and a second Start clicked meanwhile waits for the first.
TEST_F(DataLoggerLive, StalledStartLeavesTheWindowServing)
{
    qvtest::failOnUnscriptedPrompts();
    LiveApplication app;
    app.addServer(1, QStringLiteral("Logger"));
    app.types.setBuiltInType(UaNodeId(OpcUaId_Double, 0), OpcUa_Types_Double);
    app.insertTimeouts(5000);
    QvelDataLoggerPlugin plugin;
    plugin.initialize(&app);
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(qvtest::peerUrl("QV_PEER_LOGGER_URL_FILE"));
    {
        qvtest::FaultProxy proxy(target.host, target.port);
        SessionConnectInfo info;
        info.SessionName = QStringLiteral("datalogger-stalled-%1").arg(QCoreApplication::applicationPid()).toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(proxy.url().c_str(), info, security, nullptr).isGood());
        QTemporaryDir out;
        std::unique_ptr<QvelDataLoggerDocument> document(
            static_cast<QvelDataLoggerDocument*>(plugin.createDocument(QStringLiteral("Data Logger View"))));
        document->dropNodes(1, {logger("Logger.Double")});
        ASSERT_TRUE(qvtest::waitFor([&] { return !document->isBusy(); }));
        ASSERT_EQ(document->ui().treeWidget_variables->topLevelItemCount(), 1);
        document->ui().lineEdit_outputDir->setText(out.path());
        app.settings.insert(QStringLiteral("General.CallTimeout"), 700);

        proxy.stall();
        qvtest::EventLoopProbe probe;
        QTimer::singleShot(200, document.get(), [&] { document->startLogging(); });
        document->startLogging();
        EXPECT_LT(probe.elapsed(), 200);
        ASSERT_TRUE(qvtest::waitFor([&] { return probe.elapsed() > 300 && !document->isBusy(); }));
        const qint64 took = probe.finish();
        const qint64 longest = probe.longest();
        proxy.pass();
        EXPECT_GE(took, 1200); // the second Start's call waited its time-out after the first's
        EXPECT_LT(longest, 300) << "the window stood still for " << longest << " ms of " << took;
        EXPECT_FALSE(document->isRunning());
        int failed = 0;
        for (const auto& entry : app.log())
            failed += entry.message.startsWith(QStringLiteral("Create subscription failed (BadTimeout")) ? 1 : 0;
        EXPECT_EQ(failed, 2);
        EXPECT_EQ(document->ui().label_status->text(), QStringLiteral("Stopped"));
        document.reset();
        ServiceSettings settings;
        app.live.disconnect(settings, OpcUa_True);
    }
}

} // namespace
