// A plug-in's session as the program holds it: owned by a server node of a profile of its
// own, connected to a test server with security None, its certificate accepted as a user
// would; and the node's removal as the program removes a server.
#pragma once

#include <QApplication>
#include <qvtest/disconnectwait.h>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <uabase/uaplatformsetup.h>

#include <functional>
#include <string>

#include "../include/qvtest/waitfor.h"
#include "certificatetesting.h"
#include "connectionsupport.h"
#include "qvelapplicationcertificate.h"
#include "qvelprojectnodeserver.h"
#include "qvelprompt.h"
#include "qvelserverconnection.h"

namespace qvtest {

// For SetUpTestSuite: the platform, a temporary profile and its application certificate.
inline void setUpNodeProfile()
{
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    static QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    ASSERT_TRUE(seedApplicationCertificate());
}

inline void tearDownNodeProfile()
{
    endStackAsTheProgramDoes();
}

// A new node for url, reporting to app, once it is connected; a failure when it does not connect.
inline QvelProjectNodeServer* connectedNode(const std::string& url, const QString& name, QvelApplicationInterface* app)
{
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Certificate Validation"));
        return int(QDialog::Accepted);
    });
    QvelDiscoverySetting setting;
    setting.setServerUrl(QString::fromStdString(url));
    setting.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
    setting.setSecurityMode(OpcUa_MessageSecurityMode_None);
    setting.displayName = name;
    setting.sessionName = QStringLiteral("%1-%2").arg(name).arg(QCoreApplication::applicationPid());
    auto* node = new QvelProjectNodeServer(setting, app);
    node->connectServer(false);
    EXPECT_TRUE(waitFor([&] { return node->state() == QvelConnectionStatus::Connected; })) << name.toStdString();
    return node;
}

// As the program removes a server: its session ends, the plug-ins hear of the removal
// (announce), then the node goes.
template <typename Announce>
void removeNode(QvelProjectNodeServer*& node, Announce announce)
{
    qvtest::disconnectAndWait(*node);
    announce();
    delete node;
    node = nullptr;
}

// Runs act once, from a timer, when a progress dialog's label satisfies ready: for a test
// that acts while a served call runs.
class OnProgress
{
public:
    OnProgress(std::function<bool(const QString&)> ready, std::function<void()> act)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, ready, act] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(widget);
                if (!m_done && progress && ready(progress->labelText())) {
                    m_done = true;
                    act();
                    return;
                }
            }
        });
        m_timer.start();
    }
    bool done() const { return m_done; }

private:
    QTimer m_timer;
    bool m_done = false;
};

} // namespace qvtest
