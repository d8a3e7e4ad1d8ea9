/*
 * Offers the performance view to the host application as a document type, makes its widgets and
 * passes server events on to them. initialize stores the application interface, which
 * createDocument hands to new documents and performanceLog uses for its output. createDocument
 * also remembers the widgets it makes, and serverStatusChanged and serverRemoved search that list
 * for views of the server concerned.
 */
#include "qvelperformanceplugin.h"

#include <quenvale/qvelguardedlist.h>
#include <quenvale/qvelsettingkeys.h>

#include "qvelnodemodel.h"
#include "qvelperformancedocument.h"
#include "qvelperformancetypes.h"

namespace {
// The document type is an id: the registry and project files pass it untranslated.
const char* const viewType = "Performance View";

QPointer<QvelPerformancePlugin> s_instance;

const QvelSettingKey keys[] = {
    {"PerformancePlugin.AllowDuplicates", false, QVariant::Bool},
    {"PerformancePlugin.EnableSubscribeTest", false, QVariant::Bool},
    {"PerformancePlugin.SequentialMode", false, QVariant::Bool},
    {"PerformancePlugin.SequentialModeDelay", 0, QVariant::UInt},
};

// Accepts the untranslated id as well as its translation in the current language, so a caller that
// passes the displayed name still gets the document.
bool isType(const QString& type)
{
    return type == QLatin1String(viewType) || type == QvelPerformancePlugin::tr(viewType);
}

// Each live document of serverId that takes the plug-in's events.
template <class Call>
void forEachView(QList<QPointer<QWidget>>& documents, ProjectServerId serverId, Call call)
{
    qvelForEachLive(documents, [&](QWidget* document) {
        // QWidget and the events interface are unrelated types, so this cast needs the widget's
        // run-time type. A widget from a custom factory that does not implement the interface
        // yields null and is skipped.
        auto* view = dynamic_cast<QvelPerformanceViewEvents*>(document);
        if (view && view->serverId() == serverId)
            call(view);
    });
}
} // namespace

QvelPerformancePlugin::QvelPerformancePlugin()
{
    // Queued signals look up their argument types by name. The map is registered under its typedef
    // and under its spelled-out form, so either spelling can cross threads.
    qRegisterMetaType<QvelActionResult>();
    qRegisterMetaType<QvelPerformanceResults>();
    qRegisterMetaType<QvelPerformanceResults>("QMap<QvelPerformanceAction,QList<QvelActionResult>>");
}

// The guarded static pointer turns null with this object.
QvelPerformancePlugin::~QvelPerformancePlugin() = default;

void QvelPerformancePlugin::initialize(QvelApplicationInterface* app)
{
    // Set before the null check, so instance() can return a plug-in whose appInterface() is null;
    // callers have to test both.
    s_instance = this;
    m_pAppInterface = app;
    if (!app)
        return;
    qvelRegisterSettingKeys(app, keys);
}

QStringList QvelPerformancePlugin::documentTypes() const
{
    return QStringList(QLatin1String(viewType));
}

QWidget* QvelPerformancePlugin::createDocument(const QString& type)
{
    if (!isType(type))
        return nullptr;
    // An empty factory means the built-in document. The list holds guarded pointers, so an entry
    // turns null when the widget's owner deletes it.
    QWidget* document = m_factory ? m_factory(m_pAppInterface) : new QvelPerformanceDocument(m_pAppInterface);
    m_documents.append(document);
    return document;
}

QString QvelPerformancePlugin::documentDescription(const QString& type) const
{
    if (!isType(type))
        return QString();
    return tr("This document type measures the performance of certain UA service calls to a UA Server. It can be "
              "configured to call a service for a defined number of times or to call a service as often as possible "
              "in a specified time span.<p style=\"font-weight: bold\">Note: In order to get reproducible results you "
              "need to disable any power management functions on your computer.</p>");
}

void QvelPerformancePlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                                const NamespaceMap& namespaceMap)
{
    forEachView(m_documents, serverId,
                [&](QvelPerformanceViewEvents* view) { view->serverStatusChanged(status, namespaceMap); });
}

void QvelPerformancePlugin::serverRemoved(ProjectServerId serverId)
{
    forEachView(m_documents, serverId, [](QvelPerformanceViewEvents* view) { view->serverRemoved(); });
}

QvelPerformancePlugin* QvelPerformancePlugin::instance()
{
    return s_instance.data();
}

void performanceLog(int level, const QString& text, unsigned int serverId, const QString& source)
{
    // Without an initialised plug-in or an application the message is dropped.
    QvelPerformancePlugin* plugin = QvelPerformancePlugin::instance();
    if (plugin && plugin->appInterface())
        plugin->appInterface()->addLog(level, text, int(serverId), source);
}
