// What the event plug-in's tests against the test server's instances share: the
// application with live sessions for servers 1 and 2, and the fixture with the plug-in,
// a monitored-item model and the helpers to connect, raise events, read the instance's
// service log and find nodes of the type tree.
#pragma once

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QMimeData>
#include <QModelIndex>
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

#include <memory>

#include "qveleventplugin.h"
#include "qvelmonitoreditemmodel.h"

namespace qvtest {

// Gives the plug-in and its model real sessions through session(), so a test decides what they see
// by connecting live or live2 or by setting first. EventModelLive enters the settings and
// initializes the plug-in before it creates the model. Tests then use connect(), raise() and
// reactivateAlarm() to make the server act, settle() to let the model's calls end, and services()
// and logged() to see what was sent and reported. At the end the model goes first, and the
// sessions are disconnected once its work is done.
class LiveApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override
    {
        // Server 1 has a session object whether or not it is connected; server 2 has one only
        // while live2 is connected, and other ids get null.
        if (serverId == 1)
            return first ? first : &live;
        return serverId == 2 && live2.isConnected() ? &live2 : nullptr;
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        return nodeId == UaNodeId(2253, 0) ? QStringLiteral("Server") : QString::fromUtf8(nodeId.toString().toUtf8());
    }
    // A drag of this test: "server id|node id|node id...".
    void decodeNodeMimeData(const QMimeData* data, uint& serverId, QList<UaNodeId>& nodeIds, QStringList* displayNames,
                            QList<OpcUa_NodeClass>* nodeClasses) override
    {
        qvtest::FakeApplication::decodeNodeMimeData(data, serverId, nodeIds, displayNames, nodeClasses);
        const QStringList parts = QString::fromUtf8(data->data(QStringLiteral("application/UaNodeInformation")))
                                      .split(QLatin1Char('|'), Qt::SkipEmptyParts);
        // Data without parts leaves the base class's results as they are.
        if (parts.isEmpty())
            return;
        // "1|i=2253|i=2041" gives server 1 and two node ids, added after what the list already
        // holds. Names and node classes are not filled from the parts.
        serverId = parts.first().toUInt();
        for (int i = 1; i < parts.size(); ++i)
            nodeIds << UaNodeId::fromXmlString(UaString(parts.at(i).toUtf8().constData()));
    }
    UaClientSdk::UaSession live;
    UaClientSdk::UaSession live2;
    // Server 1's session while set, before live.
    UaClientSdk::UaSession* first = nullptr;
};

class EventModelLive : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 60000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        app.settings.insert(QStringLiteral("General.BrowseTimeout"), 5000);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), -1);
        app.settings.insert(QStringLiteral("EventsPlugin.PublishingInterval"), 100.0);
        // The plug-in is initialized before the model is created, with the settings already in
        // place.
        plugin.initialize(&app);
        model.reset(new QvelMonitoredItemModel(&app));
    }
    void TearDown() override
    {
        model.reset();
        // What the models handed off for their end reaches the sessions before they go.
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        // Runs after the wait above, so the model's last requests still find a connected session.
        // OpcUa_True has the server delete the subscriptions along with the session.
        for (UaClientSdk::UaSession* session : {&app.live, &app.live2}) {
            if (session->isConnected()) {
                UaClientSdk::ServiceSettings settings;
                session->disconnect(settings, OpcUa_True);
            }
        }
    }
    // Serves events until the model's calls have ended: they run beside the window.
    static void settle(QvelMonitoredItemModel* items)
    {
        EXPECT_TRUE(waitFor([items] { return !items->busy(); }, 30000)) << "the model's calls did not end";
    }
    // The process id keeps runs apart that share one service log: own("a") in process 4711 gives
    // "a-4711".
    static QString own(const char* name)
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    void connect(const char* sessionName, const char* peer = "QV_PEER_EVENTS_URL_FILE")
    {
        UaClientSdk::SessionConnectInfo info;
        // The session is named by own(), so services() has to be asked for own(sessionName) too.
        info.SessionName = own(sessionName).toUtf8().constData();
        UaClientSdk::SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(qvtest::peerUrl(peer).c_str(), info, security, nullptr).isGood());
    }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }
    // The requests of a session in an instance's service log (its file in logEnv), by name.
    QStringList services(const QString& sessionName, const char* logEnv = "QV_EVENTS_SERVICE_LOG")
    {
        QFile file(QString::fromLocal8Bit(qgetenv(logEnv)));
        // An unreadable file gives an empty list, the same result as a session without requests.
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList names;
        // The closing quote is part of the mark, so "a-47" does not match the lines of "a-471".
        const QByteArray mark = "\"session\":\"" + sessionName.toUtf8() + "\"";
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.contains(mark))
                continue;
            // The 8 is the length of the searched text "name":" with its quotes; the name runs
            // from there to the next quote.
            const int at = line.indexOf("\"name\":\"") + 8;
            names << QString::fromUtf8(line.mid(at, line.indexOf('"', at) - at));
        }
        return names;
    }
    UaStatus raise(UaClientSdk::UaSession& session, const char* method, const QString& message = QString())
    {
        UaClientSdk::MethodCallRequest request;
        request.objectId = UaNodeId("Demo.Events", 1);
        request.methodId = UaNodeId(method, 1);
        // A null message calls the method without arguments, while an empty but non-null one is
        // passed as an argument.
        if (!message.isNull()) {
            request.inputArguments.create(1);
            UaVariant(UaString(message.toUtf8().constData())).copyTo(&request.inputArguments[0]);
        }
        UaClientSdk::MethodCallResult result;
        UaClientSdk::ServiceSettings settings;
        settings.callTimeout = 5000;
        const UaStatus status = session.call(settings, request, result);
        // A failed service call gives its own status, otherwise the status of the method itself
        // counts.
        return status.isGood() ? result.status : status;
    }
    // Deactivates and activates the alarm, so it is active and not acknowledged.
    static bool reactivateAlarm(UaClientSdk::UaSession& session)
    {
        // Switching off first makes the second call a real change even when the alarm was already
        // active.
        for (bool on : {false, true}) {
            UaClientSdk::MethodCallRequest activate;
            activate.objectId = UaNodeId("Demo.Alarms", 1);
            activate.methodId = UaNodeId("Demo.Alarms.SetActive", 1);
            activate.inputArguments.create(1);
            UaVariant value;
            value.setBool(on ? OpcUa_True : OpcUa_False);
            value.copyTo(&activate.inputArguments[0]);
            UaClientSdk::MethodCallResult result;
            UaClientSdk::ServiceSettings settings;
            settings.callTimeout = 5000;
            if (!session.call(settings, activate, result).isGood() || !result.status.isGood())
                return false;
        }
        return true;
    }
    QList<QvelEventNodeTypeTree*> named(QvelEventNode* root, const QString& name)
    {
        QList<QvelEventNodeTypeTree*> found;
        for (QvelEventNode* node : qvelEventDescendants(root))
            if (node->name == name)
                found << static_cast<QvelEventNodeTypeTree*>(node);
        // The cast presumes type tree nodes, so the name must not be that of another kind of node
        // below root.
        return found;
    }
    QModelIndex indexOf(QvelEventNode* node)
    {
        QList<int> rows;
        // Collects the row numbers from the node up to its top node and then descends by them from
        // the top. A top node counts as row 0, so the node must belong to the first notifier.
        for (QvelEventNode* at = node; at; at = at->parent)
            rows.prepend(at->parent ? at->parent->children.indexOf(at) : 0);
        QModelIndex index;
        for (int row : rows)
            index = model->index(row, 0, index);
        return index;
    }

    // Declared first and so destroyed last: plug-in and model both hold a pointer to it.
    LiveApplication app;
    QvelEventPlugin plugin;
    std::unique_ptr<QvelMonitoredItemModel> model;
};

} // namespace qvtest
