// The diagnostics view with its inner parts open to the tests, and a record of the
// page readers and list slots it calls, in order.
#pragma once

#include <QStringList>
#include <functional>
#include <QTreeWidget>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/jobs/qvelsteppool.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/waitfor.h>

#include "qvelserverdiagnosticwidget.h"

namespace qvtest {

// Serves the test's loop until the view has no call under way or waiting.
inline bool settle(const QvelServerDiagnosticWidget& view, int ms = 20000)
{
    return waitFor([&] { return !view.busy(); }, ms);
}

// Serves the test's loop until no step (nor a hand-off) still runs on a session and
// the view's discovery steps have ended too: the stack may be cleaned up then.
inline bool stepsEnded(int ms = 20000)
{
    return waitFor([] { return !QvelGuiQueue::servingWorkRunning() && QvelStepPool::instance().waitForIdle(0); }, ms);
}

class DiagnosticView : public QvelServerDiagnosticWidget
{
public:
    using QvelServerDiagnosticWidget::QvelServerDiagnosticWidget;

    using QvelServerDiagnosticWidget::applicationDescriptionItems;
    using QvelServerDiagnosticWidget::browseHierarchical;
    using QvelServerDiagnosticWidget::deleteDiagnosticSubscription;
    using QvelServerDiagnosticWidget::deleteSessionMonitoredItems;
    using QvelServerDiagnosticWidget::diagnosticSubscription;
    using QvelServerDiagnosticWidget::monitorItemValues;
    using QvelServerDiagnosticWidget::monitorSessionAndSubscriptionCounts;
    using QvelServerDiagnosticWidget::endpointDescriptionItems;
    using QvelServerDiagnosticWidget::endpointTypeItems;
    using QvelServerDiagnosticWidget::identityMappingRuleItems;
    using QvelServerDiagnosticWidget::itemsByHandle;
    using QvelServerDiagnosticWidget::nextClientHandle;
    using QvelServerDiagnosticWidget::readItemValues;
    using QvelServerDiagnosticWidget::readNodeValues;
    using QvelServerDiagnosticWidget::serverId;
    using QvelServerDiagnosticWidget::sessionDiagnosticsItemIds;
    using QvelServerDiagnosticWidget::sessionSecurityItemIds;
    using QvelServerDiagnosticWidget::subscriptionDiagnosticsItemIds;
    using QvelServerDiagnosticWidget::session;
    using QvelServerDiagnosticWidget::sessionCountHandle;
    using QvelServerDiagnosticWidget::setItemDataValue;
    using QvelServerDiagnosticWidget::setItemValue;
    using QvelServerDiagnosticWidget::stepCalls;
    using QvelServerDiagnosticWidget::subscriptionCountHandle;
    using QvelServerDiagnosticWidget::translateBrowsePaths;
    using QvelServerDiagnosticWidget::translateBrowsePathsFrom;
    using QvelServerDiagnosticWidget::userTokenPolicyItems;

    template <class T = QTreeWidget>
    T* part(const char* name) const
    {
        return findChild<T*>(QLatin1String(name));
    }

    // Names of the readers and list slots in call order; the slots with their argument.
    QStringList calls;
    // Called at each record, so a test can look at the view in between.
    std::function<void(const QString&)> onCall;

protected:
    void readSessions(QvelFlow& flow, bool block, Then then) override
    {
        record(block ? QStringLiteral("sessions(true)") : QStringLiteral("sessions(false)"));
        QvelServerDiagnosticWidget::readSessions(flow, block, then);
    }
    void readSubscriptions(QvelFlow& flow, bool block, Then then) override
    {
        record(block ? QStringLiteral("subscriptions(true)") : QStringLiteral("subscriptions(false)"));
        QvelServerDiagnosticWidget::readSubscriptions(flow, block, then);
    }
    void readDiscoveryResults() override
    {
        record(QStringLiteral("discovery"));
        QvelServerDiagnosticWidget::readDiscoveryResults();
    }
    void readBuildInfo(QvelFlow& flow, Then then) override
    {
        record(QStringLiteral("buildInfo"));
        QvelServerDiagnosticWidget::readBuildInfo(flow, then);
    }
    void readDiagnosticsSummary(QvelFlow& flow, Then then) override
    {
        record(QStringLiteral("summary"));
        QvelServerDiagnosticWidget::readDiagnosticsSummary(flow, then);
    }
    void readServerStatus(QvelFlow& flow, Then then) override
    {
        record(QStringLiteral("status"));
        QvelServerDiagnosticWidget::readServerStatus(flow, then);
    }
    void readRedundancy(QvelFlow& flow, Then then) override
    {
        record(QStringLiteral("redundancy"));
        QvelServerDiagnosticWidget::readRedundancy(flow, then);
    }
    void readCapabilities(QvelFlow& flow, Then then) override
    {
        record(QStringLiteral("capabilities"));
        QvelServerDiagnosticWidget::readCapabilities(flow, then);
    }

private:
    void record(const QString& name)
    {
        calls << name;
        if (onCall)
            onCall(name);
    }
};

// Server 1 is the test's own session.
class LiveApplication : public qvtest::FakeApplication
{
public:
    UaClientSdk::UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    UaClientSdk::UaSession live;
};

} // namespace qvtest
