/*
 * Connects the event view to the host application: it writes the plug-in's settings back in their
 * proper types, creates the document widgets and forwards server changes to those still alive.
 * initialize has to run before createDocument, which needs the application pointer it stores. That
 * pointer and the plug-in itself are also recorded in atomics, so that the static log, instance
 * and application functions work without an object at hand. The destructor withdraws the record.
 */
#include "qveleventplugin.h"

#include <atomic>

#include <quenvale/qvelguardedlist.h>

#include "qveleventtypes.h"
#include "qveleventwidget.h"

// Both resource functions stand outside the namespace because the Qt macros declare an external
// function, which inside a namespace would get the wrong name and not link.
static void initEventResources()
{
    Q_INIT_RESOURCE(eventPlugin);
}

static void cleanupEventResources()
{
    Q_CLEANUP_RESOURCE(eventPlugin);
}

namespace {
// Read by log on any thread, set by initialize.
std::atomic<QvelEventPlugin*> recordedInstance{nullptr};
std::atomic<QvelApplicationInterface*> recordedApplication{nullptr};
int resourceUsers = 0; // GUI thread

const char* const documentType = "Event View";

struct Key
{
    // The stored type matters when a setting comes back as text: "250" for a Double key is written
    // back as the number 250.
    const char* name;
    QVariant defaultValue;
    QVariant::Type type;
};

// Written back in this order, each in its stored type.
const Key keys[] = {
    {"EventsPlugin.PublishingInterval", 500.0, QVariant::Double},
    {"EventsPlugin.SamplingInterval", 500.0, QVariant::Double},
    {"EventsPlugin.QueueSize", 4294967295u, QVariant::UInt},
    {"EventsPlugin.DiscardOldest", true, QVariant::Bool},
    {"EventsPlugin.ShowDateWithTimestamps", false, QVariant::Bool},
    {"EventsPlugin.ShowNullEventFields", false, QVariant::Bool},
    {"EventsPlugin.MaxEventLogEntries", 1000u, QVariant::UInt},
    {"EventsPlugin.History.NumValuesPerNode", 1000u, QVariant::UInt},
    {"EventsPlugin.History.MaxReadNextCalls", 1000u, QVariant::UInt},
    {"EventsPlugin.ShowDialogConditions", true, QVariant::Bool},
};

} // namespace

QvelEventPlugin::QvelEventPlugin()
{
    // The images stay while any plug-in object lives.
    if (resourceUsers++ == 0)
        initEventResources();
}

QvelEventPlugin::~QvelEventPlugin()
{
    // A failed exchange overwrites its first argument, hence the local copy of this. The record is
    // cleared only when it still names this object, so destroying an older plug-in object leaves
    // the one initialized later in place.
    QvelEventPlugin* self = this;
    if (recordedInstance.compare_exchange_strong(self, nullptr))
        recordedApplication = nullptr;
    if (--resourceUsers == 0)
        cleanupEventResources();
}

void QvelEventPlugin::initialize(QvelApplicationInterface* app)
{
    m_app = app;
    recordedApplication = app;
    recordedInstance = this;
    for (const Key& key : keys) {
        const QString name = QLatin1String(key.name);
        // A setting not yet present takes its default here and is then stored, so later readers
        // can ask for it without a default of their own.
        QVariant value = m_app->setting(name, key.defaultValue);
        // A text that is no number is stored as 0, as the conversion gives it.
        if (!value.convert(int(key.type))) {
            value = QVariant(0);
            value.convert(int(key.type));
        }
        m_app->setSetting(name, value);
    }
    qRegisterMetaType<EventFieldMap>("EventFieldMap");
}

QStringList QvelEventPlugin::documentTypes() const
{
    return QStringList(QLatin1String(documentType));
}

QWidget* QvelEventPlugin::createDocument(const QString&)
{
    if (!m_app)
        return nullptr;
    // Read once per view: a later change of the setting reaches only views created afterwards.
    const bool showDate = m_app->setting(QStringLiteral("EventsPlugin.ShowDateWithTimestamps"), QVariant()).toBool();
    auto* view = new QvelEventWidget(m_app, showDate, nullptr);
    // The list keeps guarded pointers, since a view can be destroyed by its owner without notice
    // here.
    m_documents.append(view);
    return view;
}

QString QvelEventPlugin::documentDescription(const QString&) const
{
    return tr("This document type can be used to subscribe to events and alarms of the UA server. It supports the "
              "selection of event fields and can acknowledge and confirm alarms. It also supports reading of "
              "historical event data for a given time period.");
}

void QvelEventPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                          const NamespaceMap& namespaceMap)
{
    qvelForEachLive(m_documents, [&](QWidget* view) {
        if (auto* events = qobject_cast<QvelEventWidget*>(view))
            events->serverStatusChanged(serverId, status, namespaceMap);
    });
}

void QvelEventPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_documents, [serverId](QWidget* view) {
        if (auto* events = qobject_cast<QvelEventWidget*>(view))
            events->serverRemoved(serverId);
    });
}

QvelEventPlugin* QvelEventPlugin::instance()
{
    return recordedInstance.load();
}

QvelApplicationInterface* QvelEventPlugin::application()
{
    return recordedApplication.load();
}

void QvelEventPlugin::log(int level, const QString& message, unsigned int serverId, const QString& source)
{
    // Before initialize and after the recorded plug-in is gone there is no application, and the
    // message is dropped. The no-server id 4294967295 arrives at addLog as -1.
    if (QvelApplicationInterface* app = recordedApplication.load())
        app->addLog(level, message, int(serverId), source);
}
