// GUI latency with a slow server, not a unit test: a test-server instance answers
// every service call 2 s late (--response-delay), and a zero timer on the GUI thread
// records its largest lag while a server node connects (and subscribes for model
// changes) and disconnects, the reference dock browses, the attribute dock reads and
// the data access model re-creates a subscription whose status turned Bad. The
// node's questions (the test server's certificate) are answered through the prompt
// seam, so no modal box waits for a user.
// Prints one line per step; exits 1 when a step let the event loop wait longer than
// the limit (50 ms unless given as the first argument). Run it under Xvfb:
//   xvfb-run -a quenvale_guilatency_probe [limit-ms]
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/profiledir.h>
#include <qvtest/stackbench.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "certificatetesting.h"
#include "qvelapplicationcertificate.h"
#include "qvelattributemodel.h"
#include "qvelattributeplugin.h"
#include "qveldamodel.h"
#include "qveldaplugin.h"
#include "qvelprojectnodeserver.h"
#include "qvelserverconnection.h"
#include "qvelprompt.h"
#include "qvelreferencemodel.h"
#include "qvelreferenceplugin.h"

using namespace UaClientSdk;

namespace {

class SlowApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    UaSession live;
};

// The largest gap between two runs of a zero timer while step runs, until done.
struct Step
{
    const char* name;
    std::function<void()> start;
    std::function<bool()> done;
    qint64 timeoutMs = 20000;
};

bool measure(const Step& step, qint64 limit)
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 worst = 0;
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        // Where a long lag ended, to find what held the GUI thread.
        if (now - last > limit * 1000000)
            std::fprintf(stderr, "  lag of %.1f ms ending at %lld ms\n", double(now - last) / 1e6,
                         static_cast<long long>(now / 1000000));
        worst = std::max(worst, now - last);
        last = now;
    });
    clock.start();
    probe.start();
    step.start();
    // The start itself counts: a blocking call there is a lag as well.
    worst = std::max(worst, clock.nsecsElapsed() - last);
    last = clock.nsecsElapsed();
    bool finished = false;
    while (clock.elapsed() < step.timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (step.done()) {
            finished = true;
            break;
        }
    }
    probe.stop();
    const double worstMs = double(worst) / 1e6;
    std::printf("%-36s largest lag %8.1f ms, done after %6lld ms%s\n", step.name, worstMs,
                static_cast<long long>(clock.elapsed()), finished ? "" : " (NOT DONE)");
    std::fflush(stdout);
    return finished && worstMs <= double(limit);
}

} // namespace

int main(int argc, char** argv)
{
    // The node's PKI folders and certificate go to a profile of their own.
    const auto scratch = qvtest::moveTempToMemory();
    QTemporaryDir profile;
    qputenv("XDG_CONFIG_HOME", profile.path().toLocal8Bit());
    QApplication qapp(argc, argv);
    const qint64 limit = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 50;
    UaPlatformSetup::init();
    if (!qvtest::seedApplicationCertificate() || QvelApplicationCertificate::instance()->startupResult() != 0) {
        std::fprintf(stderr, "no application certificate\n");
        return 2;
    }
    // A box would wait for a user and stall the step: the certificate dialog is
    // accepted, a question is answered with Ignore or Yes, each one is named.
    QvelPrompt::setDialogScript([](QDialog& dialog) {
        std::fprintf(stderr, "dialog answered: %s\n", qPrintable(dialog.windowTitle()));
        return int(QDialog::Accepted);
    });
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        std::fprintf(stderr, "prompt answered: %s\n", qPrintable(r.title));
        for (QMessageBox::StandardButton b : {QMessageBox::Ignore, QMessageBox::Yes, QMessageBox::Ok}) {
            if (r.buttons & b)
                return b;
        }
        return QMessageBox::Cancel;
    });
    int failures = 0;
    {
        qvbench::TestServer server({"--response-delay", "2000"});
        SlowApplication app;
        app.addServer(1, QStringLiteral("Slow server"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.BrowseTimeout"), 10000);
        app.settings.insert(QStringLiteral("General.MaxReferencesToReturn"), 0);
        app.settings.insert(QStringLiteral("General.MaxBrowseNextCalls"), 10);
        app.settings.insert(QStringLiteral("General.SessionTimeout"), 60000);
        app.settings.insert(QStringLiteral("General.PublishTimeout"), 10000);
        app.settings.insert(QStringLiteral("DaPlugin.PublishingInterval.Default"), 500.0);
        app.settings.insert(QStringLiteral("DaPlugin.PublishingEnabled.Default"), true);
        app.settings.insert(QStringLiteral("General.SubscribeForModelChangeEvents"), true);

        {
            QvelDiscoverySetting setting;
            setting.setServerUrl(QString::fromStdString(server.url()));
            setting.setSecurityPolicy(QStringLiteral("http://opcfoundation.org/UA/SecurityPolicy#None"));
            setting.setSecurityMode(OpcUa_MessageSecurityMode_None);
            setting.displayName = QStringLiteral("Slow server node");
            QvelProjectNodeServer node(setting, &app);
            QElapsedTimer since;
            since.start();
            QObject::connect(&node, &QvelProjectNodeServer::serverNodeChanged,
                             [&](QvelProjectNode*, QWidget*, QvelConnectionStatus state, uint, const NamespaceMap&) {
                                 std::fprintf(stderr, "%6lld ms: node state %d\n",
                                              static_cast<long long>(since.elapsed()), static_cast<int>(state));
                             });
            // Every step of a connect waits for the server: endpoints, session,
            // namespaces, dictionaries, then the model-change subscription.
            failures += !measure({"connect (server node)", [&] { node.connectServer(false); },
                                  [&] { return node.state() == QvelConnectionStatus::Connected; }, 90000},
                                 limit);
            if (!node.subscribedToModelChanges())
                std::fprintf(stderr, "connected without the model-change subscription\n");
            bool disconnected = false;
            failures += !measure({"disconnect (server node)", [&] { disconnected = node.disconnectServer(); },
                                  [&] { return disconnected && !node.disconnecting(); }},
                                 limit);
        }
        SessionConnectInfo info;
        info.SessionName = "guilatency";
        SessionSecurityInfo security;
        ServiceSettings calls;
        if (!app.live.connect(server.url().c_str(), info, security, nullptr).isGood()) {
            std::fprintf(stderr, "no session to %s\n", server.url().c_str());
            return 2;
        }

        QvelReferencePlugin references;
        references.initialize(&app);
        int resets = 0;
        QObject::connect(references.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        failures += !measure({"browse (reference dock)",
                              [&] { references.currentNodeChanged(1, UaNodeId(85, 0), OpcUa_NodeClass_Object,
                                                                  UaNodeId()); },
                              [&] { return resets > 0 && references.model()->rowCount() > 0; }},
                             limit);

        QvelAttributePlugin attributes;
        attributes.initialize(&app);
        failures += !measure({"read attributes (attribute dock)",
                              [&] { attributes.currentNodeChanged(1, UaNodeId(2253, 0), OpcUa_NodeClass_Object,
                                                                  UaNodeId()); },
                              [&] { return attributes.model()->rowCount() > 0; }},
                             limit);

        QvelDaPlugin da;
        da.initialize(&app);
        auto model = std::make_unique<QvelDaModel>(&app, false, nullptr);
        QvelDaItem item;
        item.nodeId = UaNodeId(2258, 0); // Server_ServerStatus_CurrentTime
        item.monitoringParameters.SamplingInterval = 250.0;
        item.monitoringParameters.QueueSize = 1;
        model->addItems(1, {item}); // the drop's calls block by design; not measured
        const OpcUa_UInt32 old = model->serverSubscription(1).clientSubscriptionHandle;
        failures += !measure({"re-create DA subscription",
                              [&] {
                                  std::thread sdk([&] {
                                      model->subscriptionStatusChanged(old, UaStatus(OpcUa_BadTimeout));
                                  });
                                  sdk.join();
                              },
                              [&] {
                                  return model->serverSubscription(1).subscription
                                      && model->serverSubscription(1).clientSubscriptionHandle != old
                                      && model->item(0).monitoredItemId != 0;
                              }},
                             limit);
        model.reset();
        attributes.cleanup();
        references.cleanup();
        da.cleanup();
        app.live.disconnect(calls, OpcUa_True);
    }
    // Sessions of deleted nodes end on step threads and keep their channels until then;
    // the stack does not clean up under an open channel (the next set-up failed).
    QvelServerConnection::waitForEndedSessions();
    UaPlatformSetup::cleanup();
    return failures ? 1 : 0;
}
