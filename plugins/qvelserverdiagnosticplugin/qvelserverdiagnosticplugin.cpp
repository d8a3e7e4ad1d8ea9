#include "qvelserverdiagnosticplugin.h"

#include <quenvale/qvelguardedlist.h>

#include "qvelserverdiagnosticwidget.h"

QvelServerDiagnosticPlugin* QvelServerDiagnosticPlugin::instance = nullptr;

QvelServerDiagnosticPlugin::~QvelServerDiagnosticPlugin()
{
    if (instance == this)
        instance = nullptr;
}

void QvelServerDiagnosticPlugin::initialize(QvelApplicationInterface* app)
{
    instance = this;
    m_pAppInterface = app;
}

QStringList QvelServerDiagnosticPlugin::documentTypes() const
{
    return QStringList(tr("Server Diagnostics View"));
}

QWidget* QvelServerDiagnosticPlugin::createDocument(const QString& type)
{
    if (type != tr("Server Diagnostics View"))
        return nullptr;
    QvelServerDiagnosticWidget* view = new QvelServerDiagnosticWidget(m_pAppInterface);
    m_documents.append(QPointer<QvelServerDiagnosticWidget>(view));
    return view;
}

QString QvelServerDiagnosticPlugin::documentDescription(const QString& type) const
{
    if (type != tr("Server Diagnostics View"))
        return QString();
    return tr("This document type reads out the standardized diagnostic information provided by the server. The "
              "diagnostic information as defined by the OPC Foundation is grouped and displayed in different tabs.");
}

void QvelServerDiagnosticPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                                     const NamespaceMap& namespaceMap)
{
    qvelForEachLive(m_documents, [&](QvelServerDiagnosticWidget* view) {
        view->serverStatusChanged(serverId, status, namespaceMap);
    });
}

void QvelServerDiagnosticPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_documents, [&](QvelServerDiagnosticWidget* view) { view->serverRemoved(serverId); });
}
