// The pages of the view: discovery results and endpoints, server information,
// sessions and subscriptions, and the certificate actions. Each reader fills its
// own trees from session with the helpers of the values file. They read nothing
// yet; the frame, its subscription and the two count items work without them.
#include "qvelserverdiagnosticwidget.h"

void QvelServerDiagnosticWidget::readDiscoveryResults() {}

void QvelServerDiagnosticWidget::readBuildInfo() {}

void QvelServerDiagnosticWidget::readDiagnosticsSummary() {}

void QvelServerDiagnosticWidget::readServerStatus() {}

void QvelServerDiagnosticWidget::readRedundancy() {}

void QvelServerDiagnosticWidget::readCapabilities() {}

void QvelServerDiagnosticWidget::sltGetSessions(bool) {}

void QvelServerDiagnosticWidget::sltGetSubscriptions(bool) {}

void QvelServerDiagnosticWidget::sltCurrentDiscoveryNodeChanged(QTreeWidgetItem*) {}

void QvelServerDiagnosticWidget::sltCurrentSessionNodeChanged(QTreeWidgetItem*) {}

void QvelServerDiagnosticWidget::sltCurrentSubscriptionNodeChanged(QTreeWidgetItem*) {}

void QvelServerDiagnosticWidget::sltShowCert() {}

void QvelServerDiagnosticWidget::sltSaveCert() {}
