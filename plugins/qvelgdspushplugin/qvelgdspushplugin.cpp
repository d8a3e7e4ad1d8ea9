/*
 * Creates the views, passes server status changes and removals on to the live ones, and routes
 * their log lines to the application. initialize must run before createDocument, since each view
 * gets the stored application pointer and uses it in its constructor. The same call records the
 * plug-in that gdsPushLog writes through.
 */
#include "qvelgdspushplugin.h"

#include "qvelgdspushwidget.h"

#include <quenvale/qvelguardedlist.h>

namespace {
// The plug-in that initialized last; guarded, so a deleted plug-in is never called.
QPointer<QvelGDSPushPlugin>& recordedInstance()
{
    // A function-local static is built on first use, so no order of static construction matters.
    static QPointer<QvelGDSPushPlugin> instance;
    return instance;
}
} // namespace

void gdsPushLog(int level, const QString& text, int serverId, const QString& source)
{
    // Text logged before initialize, or after the plug-in is gone, is dropped without notice.
    QvelGDSPushPlugin* plugin = recordedInstance().data();
    if (plugin && plugin->application())
        plugin->application()->addLog(level, text, serverId, source);
}

QvelGDSPushPlugin::QvelGDSPushPlugin()
{
    setObjectName(QStringLiteral("QvelGDSPushPlugin"));
}

QvelGDSPushPlugin::~QvelGDSPushPlugin() = default;

void QvelGDSPushPlugin::initialize(QvelApplicationInterface* app)
{
    m_application = app;
    recordedInstance() = this;
}

QWidget* QvelGDSPushPlugin::createDocument(const QString& type)
{
    if (type != tr("GDS Push View"))
        return nullptr;
    auto* view = new QvelGDSPushWidget(m_application, nullptr);
    // The list holds a guarded pointer and no ownership, so it does not keep a closed view alive.
    m_documents.append(view);
    return view;
}

QString QvelGDSPushPlugin::documentDescription(const QString& type) const
{
    if (type != tr("GDS Push View"))
        return QString();
    return tr("This document type allows configuring servers using the GDS Push Model. With this, the server's trust "
              "lists and application instance certificate can be configured remotely.<p style=\"font-weight:600\">"
              "Note: This feature is only available over encrypted connections while being authenticated as an "
              "administrative user.</p>");
}

void QvelGDSPushPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                            const NamespaceMap& namespaceMap)
{
    qvelForEachLive(m_documents,
                    [&](QvelGDSPushWidget* view) { view->serverStatusChanged(serverId, status, namespaceMap); });
}

void QvelGDSPushPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_documents, [&](QvelGDSPushWidget* view) { view->serverRemoved(serverId); });
}
