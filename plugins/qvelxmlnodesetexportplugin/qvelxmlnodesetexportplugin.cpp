/*
 * Creates export views on request and passes server status changes and removals to them;
 * createDocument() adds each new view to m_documents, the list that both event handlers walk.
 */
#include "qvelxmlnodesetexportplugin.h"

#include "qvelxmlnodesetexportwidget.h"

#include <quenvale/qvelguardedlist.h>

QWidget* QvelXmlNodesetExportPlugin::createDocument(const QString& type)
{
    if (type != tr("XML Nodeset Export View"))
        return nullptr;
    auto* view = new QvelXmlNodesetExportWidget(m_app, nullptr);
    // The view has no parent and nothing here deletes it, so its lifetime is the caller's; the
    // list only keeps a guarded pointer to it.
    m_documents.append(view);
    return view;
}

QString QvelXmlNodesetExportPlugin::documentDescription(const QString& type) const
{
    if (type != tr("XML Nodeset Export View"))
        return QString();
    return tr("This document type can be used for exporting (parts of) the address space of a server to XML files.");
}

void QvelXmlNodesetExportPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                                     const NamespaceMap& namespaceMap)
{
    qvelForEachLive(m_documents, [&](QvelXmlNodesetExportWidget* view) {
        view->serverStatusChanged(serverId, status, namespaceMap);
    });
}

void QvelXmlNodesetExportPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_documents, [&](QvelXmlNodesetExportWidget* view) { view->serverRemoved(serverId); });
}
