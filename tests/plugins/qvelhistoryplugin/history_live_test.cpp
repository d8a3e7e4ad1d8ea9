// Adding trend items against the test server's historizing nodes: the access check,
// the stepped flag through "HA Configuration", duplicates and the log they leave.
#include <QCoreApplication>
#include <QMimeData>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <clientsdk/uasession.h>

#include <memory>

#include "qvelhistoryplugin.h"
#include "qveltrenditemmodel.h"

using namespace UaClientSdk;

namespace {

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    // The node's DisplayName, as the program's type cache gives it.
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        UaReadValueIds nodes;
        nodes.create(1);
        nodeId.copyTo(&nodes[0].NodeId);
        nodes[0].AttributeId = OpcUa_Attributes_DisplayName;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        ServiceSettings settings;
        if (!live.read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, values, diagnostics).isGood()
            || values.length() != 1)
            return QString();
        return QString::fromUtf8(UaVariant(values[0].Value).toString().toUtf8());
    }
    // Drag data here is one "server id" line followed by one node id per line.
    void decodeNodeMimeData(const QMimeData* data, uint& serverId, QList<UaNodeId>& nodeIds, QStringList*,
                            QList<OpcUa_NodeClass>*) override
    {
        QStringList lines = data->text().split(QLatin1Char('\n'));
        serverId = lines.takeFirst().toUInt();
        nodeIds.clear();
        for (const QString& line : lines)
            nodeIds.append(UaNodeId::fromXmlString(UaString(line.toUtf8().constData())));
    }
    UaSession live;
};

class HistoryLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
        SessionConnectInfo info;
        info.SessionName = QStringLiteral("history-%1").arg(QCoreApplication::applicationPid()).toUtf8().constData();
        SessionSecurityInfo security;
        const std::string url = qvtest::peerUrl("QV_PEER_HISTORY_URL_FILE");
        ASSERT_TRUE(app.live.connect(url.c_str(), info, security, nullptr).isGood());
        model.reset(new QvelTrendItemModel);
    }
    void TearDown() override
    {
        model.reset();
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }
    static UaNodeId node(const char* name) { return UaNodeId(UaString(name), 1); }
    // Log entries since the last call.
    QList<qvtest::FakeApplication::LogEntry> newLog()
    {
        const auto all = app.log();
        const auto fresh = all.mid(m_seen);
        m_seen = all.size();
        return fresh;
    }
    static QString messages(const QList<qvtest::FakeApplication::LogEntry>& entries)
    {
        QStringList texts;
        for (const auto& entry : entries)
            texts.append(QStringLiteral("%1: %2").arg(entry.level).arg(entry.message));
        return texts.join(QLatin1Char('\n'));
    }

    LiveApplication app;
    QvelHistoryPlugin plugin;
    std::unique_ptr<QvelTrendItemModel> model;
    int m_seen = 0;
};

TEST_F(HistoryLive, AddingChecksHistoryAccessAndTheSteppedFlag)
{
    // The historizing Double: the pool's first colour and its DisplayName.
    model->addItem(1, node("Demo.History"));
    ASSERT_EQ(model->rowCount(), 1) << messages(newLog()).toStdString();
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
    model->addItem(1, node("Demo.HistoryNoRead"));
    EXPECT_EQ(model->rowCount(), 1);
    log = newLog();
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last().message, QStringLiteral("Added item does not support historizing."));
    EXPECT_EQ(log.last().level, 50);

    // Stepped through its configuration.
    model->addItem(1, node("Demo.HistoryStepped"));
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_TRUE(model->item(1)->stepped);
    EXPECT_EQ(model->item(1)->colorName, QStringLiteral("cyan"));
    log = newLog();
    ASSERT_EQ(log.size(), 1) << messages(log).toStdString();
    EXPECT_EQ(log[0].message, QStringLiteral("Get stepped property of node Demo.HistoryStepped returned true."));
    EXPECT_EQ(log[0].level, 10);

    // A plain variable has no configuration: only the refusal is logged.
    model->addItem(1, node("Demo.Double"));
    EXPECT_EQ(model->rowCount(), 2);
    log = newLog();
    ASSERT_EQ(log.size(), 1) << messages(log).toStdString();
    EXPECT_EQ(log[0].message, QStringLiteral("Added item does not support historizing."));

    // An unknown node: the read's own status is logged, nothing added.
    model->addItem(1, node("Demo.NoSuchNode"));
    EXPECT_EQ(model->rowCount(), 2);
    log = newLog();
    ASSERT_GE(log.size(), 2) << messages(log).toStdString();
    EXPECT_TRUE(log[0].message.startsWith(QStringLiteral("Read UserAccessLevel attribute on node Demo.NoSuchNode "
                                                         "failed with status code BadNodeIdUnknown")))
        << messages(log).toStdString();
    EXPECT_EQ(log.last().message, QStringLiteral("Added item does not support historizing."));
}

TEST_F(HistoryLive, ASecondDropOfTheSameNodeIsRefused)
{
    QMimeData drag;
    drag.setText(QStringLiteral("1\nns=1;s=Demo.HistoryString\nns=1;s=Demo.HistoryInt32Array"));
    EXPECT_TRUE(model->dropMimeData(&drag, Qt::CopyAction, -1, -1, QModelIndex()));
    ASSERT_EQ(model->rowCount(), 2) << messages(newLog()).toStdString();
    EXPECT_EQ(model->item(0)->displayName, QStringLiteral("HistoryString"));
    newLog();
    drag.setText(QStringLiteral("1\nns=1;s=Demo.HistoryString"));
    model->dropMimeData(&drag, Qt::CopyAction, -1, -1, QModelIndex());
    EXPECT_EQ(model->rowCount(), 2);
    const auto log = newLog();
    ASSERT_EQ(log.size(), 1) << messages(log).toStdString();
    EXPECT_EQ(log[0].message, QStringLiteral("Added item already showing in current HistoryTrendView."));
    EXPECT_EQ(log[0].level, 30);
}

} // namespace
