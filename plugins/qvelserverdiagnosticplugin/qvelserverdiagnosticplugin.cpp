/*
 * Creates diagnostics views on request and forwards server events to those still open.
 * createDocument checks the type, hands the new view to the caller and keeps only a guarded
 * pointer to it. Status changes and removals then go to each live view, which does the actual
 * work.
 */
#include "qvelserverdiagnosticplugin.h"

#include <quenvale/qvelguardedlist.h>

#include "qvelserverdiagnosticwidget.h"

QvelServerDiagnosticPlugin* QvelServerDiagnosticPlugin::instance = nullptr;

namespace {

// The type a project stores: the same in every language, so documents reopen under
// another one.
const char kDocumentType[] = QT_TRANSLATE_NOOP("QvelServerDiagnosticPlugin", "Server Diagnostics View");

} // namespace

bool QvelServerDiagnosticPlugin::isType(const QString& type) const
{
    // Projects saved before the type was fixed hold it in the language of the time.
    return type == QLatin1String(kDocumentType) || type == tr(kDocumentType);
}

QvelServerDiagnosticPlugin::~QvelServerDiagnosticPlugin()
{
    // Another plugin object may have been initialized since; its pointer must stay.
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
    // Untranslated on purpose, as this text is what isType compares first in any language.
    return QStringList(QLatin1String(kDocumentType));
}

QWidget* QvelServerDiagnosticPlugin::createDocument(const QString& type)
{
    // A foreign type gets null and leaves the list of views unchanged.
    if (!isType(type))
        return nullptr;
    QvelServerDiagnosticWidget* view = new QvelServerDiagnosticWidget(m_pAppInterface);
    // The guarded pointer turns null when the view is deleted, so the list never keeps one alive
    // or dangling.
    m_documents.append(QPointer<QvelServerDiagnosticWidget>(view));
    return view;
}

QString QvelServerDiagnosticPlugin::documentDescription(const QString& type) const
{
    if (!isType(type))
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
