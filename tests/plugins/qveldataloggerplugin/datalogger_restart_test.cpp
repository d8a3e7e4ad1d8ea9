// The data logger in the main window against a server of the test's own: a run
// outlives the server's restart and a disconnect of the user's, and writes rows into
// the CSV after each. The window's connection statuses reach the plug-in as the
// program forwards them.
#include <QCoreApplication>
#include <qvtest/disconnectwait.h>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>

#include <memory>

#include "appserverfixture.h"
#include "prompttesting.h"
#include "qveldataloggerdocument.h"
#include "qveldataloggerplugin.h"
#include "qvtest/stackbench.h"

namespace {

using qvtest::waitFor;

class DataLoggerRestart : public qvtest::TestPkiSuite
{
protected:
    void SetUp() override
    {
        server = std::make_unique<qvbench::TestServer>(options);
        port = std::to_string(qvtest::splitOpcTcpUrl(server->url()).port);
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        QvelDiscoverySetting s;
        s.setServerUrl(QString::fromStdString(server->url()));
        s.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
        s.setSecurityMode(OpcUa_MessageSecurityMode_None);
        s.displayName = QStringLiteral("restarted");
        s.sessionName = QStringLiteral("datalogger-restart-%1").arg(::getpid());
        node = window->projectModel()->addServer(s);
        plugin.initialize(window.get());
        QObject::connect(node, &QvelProjectNodeServer::serverNodeChanged, &plugin,
                         [this](QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint serverId,
                                const NamespaceMap& map) {
                             statuses << int(state);
                             plugin.serverStatusChanged(serverId, state, map);
                         });
        node->connectServer(false);
        ASSERT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }));
        ASSERT_TRUE(out.isValid());
        document.reset(static_cast<QvelDataLoggerDocument*>(plugin.createDocument(QStringLiteral("Data Logger View"))));
        document->dropNodes(node->serverId(), {UaNodeId(UaString("Logger.Double"), 1)});
        ASSERT_TRUE(waitFor([&] { return !document->isBusy(); }));
        ASSERT_EQ(document->ui().treeWidget_variables->topLevelItemCount(), 1);
        document->ui().lineEdit_outputDir->setText(out.path());
        document->ui().spinBox_samplingInterval->setValue(50);
        document->ui().spinBox_publishInterval->setValue(100);
        document->startLogging();
        ASSERT_TRUE(waitFor([&] { return !document->isBusy(); }));
        ASSERT_TRUE(document->isRunning());
        ASSERT_TRUE(waitFor([&] { return rows() > 3; }, 20000));
    }
    void TearDown() override
    {
        document.reset();
        window.reset();
        server.reset();
        plugin.cleanup();
        qvtest::failOnUnscriptedPrompts();
    }
    // The data rows of the log file as written so far.
    int rows() const
    {
        QFile file(out.filePath(QStringLiteral("DataLogger.csv")));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return int(file.readAll().count('\n')) - 1;
    }
    void restart()
    {
        server.reset();
        std::vector<std::string> again = options;
        again.insert(again.end(), {"--port", port});
        server = std::make_unique<qvbench::TestServer>(again);
    }
    // Rows keep coming after the interruption, from a subscription the session holds.
    void expectLoggingResumed()
    {
        ASSERT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }, 60000));
        const int before = rows();
        EXPECT_TRUE(waitFor([&] { return rows() > before + 3; }, 20000)) << rows() << " rows, " << before << " before";
        EXPECT_TRUE(document->isRunning());
        EXPECT_TRUE(document->hasSubscription());
        EXPECT_EQ(document->ui().label_status->text(), QStringLiteral("Running"));
        UaClientSdk::UaSession* session = node->session();
        ASSERT_TRUE(session);
        // Stop deletes the one subscription the session holds for the view.
        document->stopLogging();
        EXPECT_FALSE(document->hasSubscription());
        EXPECT_TRUE(waitFor([&] { return !document->isBusy(); }));
        const int stopped = rows();
        QCoreApplication::processEvents();
        EXPECT_EQ(rows(), stopped);
    }

    // The server presents the test PKI's certificate, which the seeded profile trusts.
    const std::vector<std::string> options = {"--logger-values", "--certificate", QV_TESTPKI_DIR "/server/server.pem",
                                              "--private-key", QV_TESTPKI_DIR "/server/server.key"};
    std::unique_ptr<qvbench::TestServer> server;
    std::string port;
    std::unique_ptr<QvelQuenvale> window;
    QvelProjectNodeServer* node = nullptr;
    QvelDataLoggerPlugin plugin;
    std::unique_ptr<QvelDataLoggerDocument> document;
    QTemporaryDir out;
    QList<int> statuses;
};

TEST_F(DataLoggerRestart, KilledAndRestartedServerIsLoggedAgain)
{
    statuses.clear();
    restart();
    expectLoggingResumed();
    EXPECT_TRUE(statuses.contains(int(QvelConnectionStatus::Connected)));
}

TEST_F(DataLoggerRestart, DisconnectAndConnectAgainResumeTheRun)
{
    ASSERT_TRUE(qvtest::disconnectAndWait(*node));
    ASSERT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Disconnected; }));
    ASSERT_TRUE(waitFor([&] { return !document->isBusy(); }));
    // The session deleted the subscription with itself; the view keeps no pointer to it.
    EXPECT_FALSE(document->hasSubscription());
    EXPECT_TRUE(document->isRunning());
    node->connectServer(false);
    expectLoggingResumed();
}

} // namespace
