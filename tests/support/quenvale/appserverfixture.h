// A main window with one server node connected to the test server instance "app"
// (no security, anonymous), under a session name of the test's own, for tests that
// read what the node sent from the instance's service log.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>
#include <uabase/uaplatformsetup.h>

#include <qvtest/beside.h>

#include "connectionsupport.h"
#include "qvelapplicationcertificate.h"
#include "qvellogmodel.h"
#include "qvelprojectmodel.h"
#include "qvelquenvale.h"
#include "qvelserverconnection.h"
#include "qvtest/peer.h"

// The instance's URL file variable; a test binary may name another instance.
#ifndef QV_APP_PEER_URL_ENV
#define QV_APP_PEER_URL_ENV "QV_PEER_APP_URL_FILE"
#endif

namespace qvtest {

// The platform layer and the test PKI's client pair as application certificate,
// once per suite.
class TestPkiSuite : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        ASSERT_TRUE(seedTestPki(QStringLiteral(QV_TESTPKI_DIR)));
        ASSERT_EQ(QvelApplicationCertificate::instance()->startupResult(), 0);
    }
    static void TearDownTestSuite()
    {
        endStackAsTheProgramDoes();
    }
};

class AppServerTest : public TestPkiSuite
{
protected:
    void SetUp() override
    {
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        session = QStringLiteral("quenvale-%1-%2-%3")
                      .arg(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()))
                      .arg(QLatin1String(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .arg(::getpid());
        QvelDiscoverySetting s;
        s.setServerUrl(QString::fromStdString(peerUrl(peerUrlEnv)));
        s.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
        s.setSecurityMode(OpcUa_MessageSecurityMode_None);
        s.displayName = QStringLiteral("app");
        s.sessionName = session;
        node = window->projectModel()->addServer(s);
        node->connectServer(false);
        ASSERT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Connected; }));
    }
    void TearDown() override { window.reset(); }

    QList<QJsonObject> lines(const char* service) const
    {
        return serviceLines(QStringLiteral(QV_APP_SERVICE_LOG), session, QLatin1String(service));
    }
    // Reads of this session that name node.
    int readsOf(const char* node) const
    {
        int n = 0;
        for (const QJsonObject& line : lines("ReadRequest"))
            n += QJsonDocument(line).toJson().contains(node) ? 1 : 0;
        return n;
    }
    // Log entries of a source at or above a level; an empty source: any.
    QStringList log(const QString& source = QString(), int level = 0) const
    {
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        QStringList messages;
        for (const QvelLogEntry& e : window->logModel()->entries()) {
            if ((source.isEmpty() || e.source == source) && e.level >= level)
                messages << e.message;
        }
        return messages;
    }
    int logCount(const QString& start) const
    {
        int n = 0;
        for (const QString& message : log())
            n += message.startsWith(start) ? 1 : 0;
        return n;
    }

    // Suites of another instance set theirs in their constructor.
    const char* peerUrlEnv = QV_APP_PEER_URL_ENV;
    std::unique_ptr<QvelQuenvale> window;
    QvelProjectNodeServer* node = nullptr;
    QString session;
};

} // namespace qvtest
