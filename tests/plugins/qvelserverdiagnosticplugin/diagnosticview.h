// The diagnostics view with its inner parts open to the tests, and a record of the
// page readers and list slots it calls, in order.
#pragma once

#include <QStringList>
#include <functional>
#include <QTreeWidget>

#include <clientsdk/uasession.h>
#include <qvtest/fakeapplication.h>

#include "qvelserverdiagnosticwidget.h"

namespace qvtest {

class DiagnosticView : public QvelServerDiagnosticWidget
{
public:
    using QvelServerDiagnosticWidget::QvelServerDiagnosticWidget;

    using QvelServerDiagnosticWidget::applicationDescriptionItems;
    using QvelServerDiagnosticWidget::browseHierarchical;
    using QvelServerDiagnosticWidget::diagnosticSubscription;
    using QvelServerDiagnosticWidget::endpointDescriptionItems;
    using QvelServerDiagnosticWidget::endpointTypeItems;
    using QvelServerDiagnosticWidget::identityMappingRuleItems;
    using QvelServerDiagnosticWidget::itemsByHandle;
    using QvelServerDiagnosticWidget::nextClientHandle;
    using QvelServerDiagnosticWidget::readItemValues;
    using QvelServerDiagnosticWidget::readValues;
    using QvelServerDiagnosticWidget::serverId;
    using QvelServerDiagnosticWidget::sessionDiagnosticsItemIds;
    using QvelServerDiagnosticWidget::sessionSecurityItemIds;
    using QvelServerDiagnosticWidget::subscriptionDiagnosticsItemIds;
    using QvelServerDiagnosticWidget::session;
    using QvelServerDiagnosticWidget::sessionCountHandle;
    using QvelServerDiagnosticWidget::setItemDataValue;
    using QvelServerDiagnosticWidget::setItemValue;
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

    void sltGetSessions(bool block) override
    {
        record(block ? QStringLiteral("sessions(true)") : QStringLiteral("sessions(false)"));
        QvelServerDiagnosticWidget::sltGetSessions(block);
    }
    void sltGetSubscriptions(bool block) override
    {
        record(block ? QStringLiteral("subscriptions(true)") : QStringLiteral("subscriptions(false)"));
        QvelServerDiagnosticWidget::sltGetSubscriptions(block);
    }

protected:
    void readDiscoveryResults() override
    {
        record(QStringLiteral("discovery"));
        QvelServerDiagnosticWidget::readDiscoveryResults();
    }
    void readBuildInfo() override
    {
        record(QStringLiteral("buildInfo"));
        QvelServerDiagnosticWidget::readBuildInfo();
    }
    void readDiagnosticsSummary() override
    {
        record(QStringLiteral("summary"));
        QvelServerDiagnosticWidget::readDiagnosticsSummary();
    }
    void readServerStatus() override
    {
        record(QStringLiteral("status"));
        QvelServerDiagnosticWidget::readServerStatus();
    }
    void readRedundancy() override
    {
        record(QStringLiteral("redundancy"));
        QvelServerDiagnosticWidget::readRedundancy();
    }
    void readCapabilities() override
    {
        record(QStringLiteral("capabilities"));
        QvelServerDiagnosticWidget::readCapabilities();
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
