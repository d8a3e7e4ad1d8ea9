// The data access model's fixture with a test server of its own that answers
// CreateMonitoredItems late, past the call's time-out, and the helpers that read what
// the server logged and holds.
#pragma once

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QTemporaryDir>
#include <qvtest/stackbench.h>

#include <memory>
#include <string>
#include <vector>

#include "damodellive.h"

namespace qvtest {

// A server that needs longer for CreateMonitoredItems than the call may take: it makes
// the items at once but answers only after the call has timed out.
class DaModelSlowServer : public DaModelLive
{
protected:
    void SetUp() override
    {
        DaModelLive::SetUp();
        app.settings.insert(QStringLiteral("General.CallTimeout"), 1000);
        ASSERT_TRUE(dir.isValid());
        log = dir.filePath(QStringLiteral("slow.services"));
        std::vector<std::string> options = serverOptions();
        options.push_back("--service-log");
        options.push_back(log.toStdString());
        server = std::make_unique<qvbench::TestServer>(options);
        UaClientSdk::SessionConnectInfo info;
        info.SessionName = "da-slow-observer";
        UaClientSdk::SessionSecurityInfo security;
        ASSERT_TRUE(observer.connect(server->url().c_str(), info, security, nullptr).isGood());
    }
    void TearDown() override
    {
        UaClientSdk::ServiceSettings settings;
        if (observer.isConnected())
            observer.disconnect(settings, OpcUa_True);
        DaModelLive::TearDown();
        forward.alive->store(false);
    }
    static QList<QvelDaItem> counters(int count)
    {
        QStringList names;
        for (int i = 0; i < count; ++i)
            names << QStringLiteral("Counters.%1").arg(i);
        return nodes(names);
    }
    // Subscriptions on the server, of every session (CurrentSubscriptionCount).
    OpcUa_UInt32 serverSubscriptions()
    {
        UaReadValueIds ids;
        ids.create(1);
        ids[0].NodeId.Identifier.Numeric = 2285;
        ids[0].AttributeId = 13;
        UaClientSdk::ServiceSettings settings;
        settings.callTimeout = 10000;
        UaDataValues values;
        UaDiagnosticInfos diagnostics;
        if (!observer.read(settings, 0.0, OpcUa_TimestampsToReturn_Neither, ids, values, diagnostics).isGood() ||
            values.length() != 1)
            return 0xFFFFFFFF;
        return values[0].Value.Value.UInt32;
    }
    // The requests of that name the server logged for that session, in order.
    QList<QJsonObject> requests(const QString& sessionName, const char* name)
    {
        QList<QJsonObject> found;
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value("session").toString() == sessionName && o.value("name").toString() == QLatin1String(name))
                found << o;
        }
        return found;
    }
    // When the client sent a request of the log, by the time in its header.
    static QDateTime sentAt(const QJsonObject& request)
    {
        return QDateTime::fromString(request.value("timestamp").toString(), Qt::ISODateWithMs);
    }
    // The number of items each CreateMonitoredItems of that session carried, in order.
    QList<int> createCalls(const QString& sessionName)
    {
        QList<int> sizes;
        for (const QJsonObject& o : requests(sessionName, "CreateMonitoredItemsRequest"))
            sizes << o.value("fields").toObject().value("itemsToCreate").toArray().size();
        return sizes;
    }
    // The rows whose status column does not show that text, one "row: text" each.
    std::string rowsNotShowing(const QString& status)
    {
        std::string others;
        for (int row = 0; row < model->rowCount(); ++row)
            if (text(row, 8) != status)
                others += std::to_string(row) + ": " + text(row, 8).toStdString() + "; ";
        return others;
    }

    // How long the server answers nothing after each CreateMonitoredItems.
    virtual int busyMs() const { return 2500; }
    virtual std::vector<std::string> serverOptions() const
    {
        return {"--counters", "40", "--counter-period", "100", "--slow-create-items", std::to_string(busyMs())};
    }
    // Tells the model what the session reports, on the GUI thread, as the application does.
    class Forward : public UaClientSdk::UaSessionCallback
    {
    public:
        explicit Forward(DaModelSlowServer* test) : m_test(test) {}
        void connectionStatusChanged(OpcUa_UInt32, UaClientSdk::UaClient::ServerStatus status) override
        {
            QvelConnectionStatus state = QvelConnectionStatus::ConnectionInterrupted;
            if (status == UaClientSdk::UaClient::Connected)
                state = QvelConnectionStatus::Connected;
            else if (status == UaClientSdk::UaClient::Disconnected)
                state = QvelConnectionStatus::Disconnected;
            else if (status == UaClientSdk::UaClient::NewSessionCreated)
                state = QvelConnectionStatus::NewSessionCreated;
            ++seen;
            DaModelSlowServer* test = m_test;
            const std::shared_ptr<std::atomic<bool>> alive = this->alive;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [test, state, alive] {
                if (!alive->load())
                    return;
                // The application forgets the types of a server whose session went.
                if (state == QvelConnectionStatus::Disconnected || state == QvelConnectionStatus::NewSessionCreated)
                    test->app.types.clear();
                if (test->model && test->last != state) {
                    test->last = state;
                    test->model->serverStatusChanged(1, state, NamespaceMap());
                }
            }, Qt::QueuedConnection);
        }
        std::atomic<int> seen{0};
        const std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);

    private:
        DaModelSlowServer* m_test;
    };
    Forward forward{this};
    QvelConnectionStatus last = QvelConnectionStatus::Connected;
    QTemporaryDir dir;
    QString log;
    std::unique_ptr<qvbench::TestServer> server;
    UaClientSdk::UaSession observer;
};

} // namespace qvtest
