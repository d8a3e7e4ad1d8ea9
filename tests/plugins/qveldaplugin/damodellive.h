// What the data access model's tests against test servers share: the application with
// a live session for server 1 and the program's type cache over it, rows of nodes, a
// count of the sessions the SDK made anew, and the fixture with the plug-in, a model
// and the helpers to connect, wait for the model's calls and read the service log.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <qvtest/waitfor.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <clientsdk/uasession.h>
#include <clientsdk/uasessioncallback.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "qveldamodel.h"
#include "qveldaplugin.h"
#include "qvelnodetypecache.h"
#include "qvelvalueeditorbase.h"

namespace qvtest {

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    // The program's type cache over the session, as the view's creations load it on
    // their worker.
    std::function<void()> typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) override
    {
        if (serverId != 1)
            return nullptr;
        return [this, nodeIds] { types.preloadTypeInfo(nodeIds); };
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    UaClientSdk::UaSession live;
    QvelNodeTypeCache types{1, &live};
};

inline QList<QvelDaItem> nodes(const QStringList& names, OpcUa_UInt16 ns = 1)
{
    QList<QvelDaItem> items;
    for (const QString& name : names) {
        QvelDaItem item;
        item.nodeId = UaNodeId(UaString(name.toUtf8().constData()), ns);
        item.displayName = name;
        item.monitoringParameters.SamplingInterval = 50.0;
        item.monitoringParameters.QueueSize = 1;
        items.append(item);
    }
    return items;
}

// Counts the sessions the SDK created again by itself; called on its threads.
class NewSessions : public UaClientSdk::UaSessionCallback
{
public:
    void connectionStatusChanged(OpcUa_UInt32, UaClientSdk::UaClient::ServerStatus status) override
    {
        if (status == UaClientSdk::UaClient::NewSessionCreated)
            ++created;
    }
    std::atomic<int> created{0};
};

class DaModelLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("DaPlugin.PublishingInterval.Default"), 100.0);
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 60000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        app.settings.insert(QStringLiteral("DaPlugin.PublishingEnabled.Default"), true);
        plugin.initialize(&app);
        model.reset(new QvelDaModel(&app, false, nullptr));
    }
    void TearDown() override
    {
        model.reset();
        // The model's end hands the deletion of its subscriptions to a step: the
        // session stays until it has ended, as a server's connection keeps it.
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        if (app.live.isConnected()) {
            UaClientSdk::ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
        plugin.cleanup();
    }
    // The instance outlives one run: each run's sessions get names of their own.
    static QString own(const char* name)
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    void connect(const char* sessionName) { connectTo(qvtest::peerUrl("QV_PEER_DA_URL_FILE"), sessionName); }
    void connectTo(const std::string& url, const char* sessionName, UaClientSdk::UaSessionCallback* callback = nullptr)
    {
        UaClientSdk::SessionConnectInfo info;
        info.SessionName = own(sessionName).toUtf8().constData();
        // A restarted server is found again at the next watchdog read: each second, not five.
        info.WatchdogTime = 1000;
        UaClientSdk::SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(url.c_str(), info, security, callback).isGood());
    }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }
    // The model's calls run on its worker: their answers have been taken.
    void answered(QvelDaModel* of = nullptr, int ms = 20000)
    {
        QvelDaModel* m = of ? of : model.get();
        EXPECT_TRUE(waitFor([&] { return !m->callsPending(); }, ms));
    }
    QString text(int row, int column) { return model->data(model->index(row, column)).toString(); }
    int type(int row) { return model->data(model->index(row, 4), 32).value<UaVariant>().type(); }
    // Service names the server logged for this session.
    QStringList services(const QString& sessionName)
    {
        QFile file(QString::fromLocal8Bit(qgetenv("QV_DA_SERVICE_LOG")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList names;
        const QByteArray mark = "\"session\":\"" + sessionName.toUtf8() + "\"";
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.contains(mark))
                continue;
            const int at = line.indexOf("\"name\":\"") + 8;
            names << QString::fromUtf8(line.mid(at, line.indexOf('"', at) - at));
        }
        return names;
    }

    // The session's callback, disconnected in TearDown before it goes.
    NewSessions sessions;
    LiveApplication app;
    QvelDaPlugin plugin;
    std::unique_ptr<QvelDaModel> model;
};

} // namespace qvtest
