// What the gateway page tests against the test server share: the fixture's control
// object, this test's requests in the service log, the page's method calls and the
// plug-in's error lines.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

#include <clientsdk/uasession.h>
#include <uabase/uaplatformsetup.h>

#include <functional>
#include <memory>

#include "liveapplication.h"
#include "qveldevicesplugin.h"

namespace qvtest {

// One input argument as the server logged it: its built-in type number and its value.
struct LoggedArgument
{
    int type;
    QJsonValue value;
};

class GatewayLiveTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    // The environment variable naming the instance's service log.
    explicit GatewayLiveTest(const char* serviceLogVariable) : m_serviceLog(serviceLogVariable) {}

    // A session name of this test, with a suffix for a second session.
    QString testSessionName(int suffix) const
    {
        return QStringLiteral("%1-%2-%3")
            .arg(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name()))
            .arg(QCoreApplication::applicationPid())
            .arg(suffix);
    }
    static UaNodeId node(const QString& id) { return UaNodeId(UaString(id.toUtf8().constData()), 1); }
    // A method of the fixture's control object, with strings and an optional index.
    void control(const char* method, const QStringList& strings, int index = -2)
    {
        UaClientSdk::MethodCallRequest request;
        request.objectId = node(QStringLiteral("GatewayControl"));
        request.methodId = node(QStringLiteral("GatewayControl.%1").arg(QLatin1String(method)));
        request.inputArguments.create(OpcUa_UInt32(strings.size() + (index == -2 ? 0 : 1)));
        for (int i = 0; i < strings.size(); ++i) {
            UaVariant v;
            v.setString(UaString(strings[i].toUtf8().constData()));
            v.copyTo(&request.inputArguments[OpcUa_UInt32(i)]);
        }
        if (index != -2) {
            UaVariant v;
            v.setInt32(index);
            v.copyTo(&request.inputArguments[OpcUa_UInt32(strings.size())]);
        }
        UaClientSdk::ServiceSettings settings;
        UaClientSdk::MethodCallResult result;
        ASSERT_TRUE(session->call(settings, request, result).isGood()) << method;
    }
    // This test's requests of one service, as the server logged them. The session's
    // own watchdog read of the server state (every few seconds, whenever it is due) is
    // left out: it is nobody's request under test.
    QList<QJsonObject> requests(const char* service) const
    {
        QList<QJsonObject> found;
        QFile file(QString::fromLocal8Bit(qgetenv(m_serviceLog)));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o.value(QStringLiteral("session")).toString() != sessionName
                || o.value(QStringLiteral("name")).toString() != QLatin1String(service))
                continue;
            const QJsonObject fields = o.value(QStringLiteral("fields")).toObject();
            const QJsonArray read = fields.value(QStringLiteral("nodesToRead")).toArray();
            if (read.size() == 1
                && read.at(0).toObject().value(QStringLiteral("nodeId")).toString() == QLatin1String("ns=0;i=2259"))
                continue;
            found << fields;
        }
        return found;
    }
    // The input arguments of the calls of a method of that browse name, the control's left out.
    QList<QList<LoggedArgument>> calls(const QString& method) const
    {
        QList<QList<LoggedArgument>> found;
        for (const QJsonObject& call : requests("CallRequest")) {
            const QJsonObject m = call.value(QStringLiteral("methodsToCall")).toArray().at(0).toObject();
            const QString id = m.value(QStringLiteral("methodId")).toString();
            if (!id.endsWith(QLatin1Char('.') + method) || id.contains(QLatin1String("GatewayControl")))
                continue;
            QList<LoggedArgument> args;
            for (const QJsonValue& v : m.value(QStringLiteral("inputArguments")).toArray())
                args << LoggedArgument{v.toObject().value(QStringLiteral("dataType")).toInt(),
                                       v.toObject().value(QStringLiteral("value"))};
            found << args;
        }
        return found;
    }
    // Log lines of level 100 that contain part.
    QStringList errors(const QString& part = QString())
    {
        QStringList found;
        for (const auto& e : app.log()) {
            if (e.level == 100 && e.message.contains(part))
                found << e.message;
        }
        return found;
    }
    static void waitFor(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }
    QStringList namespaces() { return app.namespaceTable(1); }

    qvtest::LiveApplication app;
    QvelDevicesPlugin plugin;
    std::unique_ptr<UaClientSdk::UaSession> session;
    QString sessionName;

private:
    const char* m_serviceLog;
};

} // namespace qvtest
