/*
 * Creates trend view documents by type id and remembers them, so that server status changes and
 * removals can be passed on to those still alive. Initialization comes first: it publishes the
 * plugin through a static pointer and stores the application interface. The static log function
 * depends on both, which lets code without a plugin pointer write to the application's log.
 */
#include "qvelhistoryplugin.h"

#include <QPushButton>

#include "qveltrendviewdocument.h"
#include <quenvale/qvelguardedlist.h>
#include <quenvale/qvelsettingkeys.h>

namespace {
// Document types are ids: the registry and project files pass them untranslated.
const char* const trendType = "History Trend View";
const char* const tableType = "History Table View";

QPointer<QvelHistoryPlugin> s_instance;

// Registered in this order; the history read takes its defaults from here.
const QvelSettingKey keys[] = {
    {"HistoryPlugin.ReadModified", false, QVariant::Bool},
    {"HistoryPlugin.ReturnBounds", true, QVariant::Bool},
    {"HistoryPlugin.NumValuesPerNode", 10000, QVariant::Int},
    {"HistoryPlugin.MaxHistoryNextCalls", 1000, QVariant::Int},
    {"HistoryPlugin.RequestServerTimestamp", true, QVariant::Bool},
};

// The id, or its translation where an older caller passed that.
bool isType(const QString& type, const char* id)
{
    // The translation is looked up at each call, so a translated name matches only while its
    // language is installed.
    return type == QLatin1String(id) || type == QvelHistoryPlugin::tr(id);
}
} // namespace

// The guarded static pointer turns null with this object.
QvelHistoryPlugin::~QvelHistoryPlugin() = default;

void QvelHistoryPlugin::initialize(QvelApplicationInterface* app)
{
    // Set before the null check, so instance() finds the plugin even when there is no application
    // to register settings with.
    s_instance = this;
    m_pAppInterface = app;
    if (!app)
        return;
    qvelRegisterSettingKeys(app, keys);
}

QStringList QvelHistoryPlugin::documentTypes() const
{
    return QStringList(QLatin1String(trendType));
}

QWidget* QvelHistoryPlugin::createDocument(const QString& type)
{
    if (isType(type, tableType))
        return new QPushButton(QStringLiteral("Not yet implemented"));
    if (!isType(type, trendType))
        return nullptr;
    // The document starts without a parent. It joins the list before it is handed out, so later
    // server changes reach it. An unknown type has already returned null, which callers must
    // expect.
    auto* document = new QvelTrendViewDocument(nullptr);
    m_documents.append(document);
    return document;
}

QString QvelHistoryPlugin::documentDescription(const QString& type) const
{
    if (isType(type, tableType))
        return tr("Shows historical data in a table view.");
    if (isType(type, trendType))
        return tr("This document type can be used for obtaining historical data for one or more OPC UA Nodes. The "
                  "received values are displayed in a graphical trend view.");
    return tr("");
}

void QvelHistoryPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                            const NamespaceMap& namespaceMap)
{
    qvelForEachLive(m_documents, [&](QvelTrendViewDocument* document) {
        document->serverStatusChanged(serverId, status, namespaceMap);
    });
}

void QvelHistoryPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_documents, [&](QvelTrendViewDocument* document) { document->serverRemoved(serverId); });
}

QvelHistoryPlugin* QvelHistoryPlugin::instance()
{
    return s_instance.data();
}

void QvelHistoryPlugin::log(int level, QString text, int serverId, QString source)
{
    // A message is dropped silently before initialize(), after the plugin's destruction, or when
    // the application passed in was null.
    QvelHistoryPlugin* plugin = instance();
    if (plugin && plugin->m_pAppInterface)
        plugin->m_pAppInterface->addLog(level, text, serverId, source);
}
