/*
 * Connects the data access views to the host application: registers their settings, builds each
 * view with its model and forwards server events to the models. initialize stores the application
 * pointer that createDocument needs and cleanup clears it, so createDocument gives null outside
 * that span. Server events reach the models through m_models, which createDocument fills. setting
 * and log are static and take the application as an argument, so they need no plug-in object.
 */
#include "qveldaplugin.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QModelIndex>

#include "qveldadocument.h"
#include "qveldamodel.h"
#include <quenvale/qvelguardedlist.h>
#include <quenvale/qvelmodeldelegate.h>
#include <quenvale/qvelsettingkeys.h>

namespace {
// The document type is an id: project files and the registry compare it untranslated.
const char* const documentType = "Data Access View";

// Registered in this order; the configuration dialog lists them so.
const QvelSettingKey keys[] = {
    {"DaPlugin.PublishingInterval.Minimum", 0.0, QVariant::Double},
    {"DaPlugin.PublishingInterval.Maximum", 50000.0, QVariant::Double},
    {"DaPlugin.PublishingInterval.Default", 500.0, QVariant::Double},
    {"DaPlugin.SamplingInterval.Minimum", -1.0, QVariant::Double},
    {"DaPlugin.SamplingInterval.Maximum", 50000.0, QVariant::Double},
    {"DaPlugin.SamplingInterval.Default", 250.0, QVariant::Double},
    {"DaPlugin.QueueSize.Maximum", 100, QVariant::Int},
    {"DaPlugin.QueueSize.Default", 1, QVariant::Int},
    {"DaPlugin.DiscardPolicy.Default", true, QVariant::Bool},
    {"DaPlugin.ShowDateWithTimestamps", false, QVariant::Bool},
    {"DaPlugin.PublishingEnabled.Default", true, QVariant::Bool},
    {"DaPlugin.MonitoringMode.Default", QStringLiteral("Reporting"), QVariant::String},
    {"DaPlugin.MaxNotificationsPerPublish.Default", 0, QVariant::UInt},
};
} // namespace

namespace {
QvelDaPlugin* initialized = nullptr;
}

QvelDaPlugin::~QvelDaPlugin()
{
    // Another object's initialize may have taken the pointer over; its registration must survive
    // the end of this one.
    if (initialized == this)
        initialized = nullptr;
}

QvelDaPlugin* QvelDaPlugin::instance()
{
    return initialized;
}

void QvelDaPlugin::initialize(QvelApplicationInterface* app)
{
    m_app = app;
    initialized = this;
    qRegisterMetaType<QModelIndex>("QModelIndex");
    qvelRegisterSettingKeys(m_app, keys);
}

void QvelDaPlugin::cleanup()
{
    if (initialized == this)
        initialized = nullptr;
    // m_models stays filled, so server events still reach models whose views outlive this call.
    m_app = nullptr;
}

QStringList QvelDaPlugin::documentTypes() const
{
    return QStringList(QLatin1String(documentType));
}

QWidget* QvelDaPlugin::createDocument(const QString& type)
{
    // Callers must expect null, both for a foreign type and while no application is set.
    if (type != QLatin1String(documentType) || !m_app)
        return nullptr;
    const bool showDate = m_app->setting(QStringLiteral("DaPlugin.ShowDateWithTimestamps")).toBool();
    // Starts without a parent: whoever receives the returned view has to take ownership.
    auto* view = new QvelDaDocument(m_app, nullptr);
    view->setAcceptDrops(true);
    view->setDropIndicatorShown(true);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    // Rows are exactly one text line high, e.g. 16 pixels for a font height of 16; the height is
    // taken once, at creation.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height());
    view->setAlternatingRowColors(true);
    // The view is passed as parent because setModel does not take ownership; deleting the view
    // deletes the model too.
    auto* model = new QvelDaModel(m_app, showDate, view);
    view->setModel(model);
    view->setItemDelegate(new QvelModelDelegate(view));
    view->resizeColumnToContents(0);
    // The QPointer entry turns null when the view deletes its model, so closing a view needs no
    // deregistration.
    m_models.append(model);
    return view;
}

QString QvelDaPlugin::documentDescription(const QString& type) const
{
    if (type != QLatin1String(documentType))
        return QString();
    return tr("This document type offers a table view which automatically updates its values on data changes like in "
              "the old COM DA days. It uses the new UA publish/subscribe mechanism for updating the data.");
}

void QvelDaPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                       const NamespaceMap& namespaceMap)
{
    qvelForEachLive(m_models,
                    [&](QvelDaModel* model) { model->serverStatusChanged(serverId, status, namespaceMap); });
}

void QvelDaPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_models, [&](QvelDaModel* model) { model->removeServerItems(serverId); });
}

QVariant QvelDaPlugin::setting(QvelApplicationInterface* app, const char* key)
{
    // Without an application the result converts to 0 or false, not to the default in keys: the
    // default publishing interval would read 0, not 500.
    return app ? app->setting(QLatin1String(key)) : QVariant();
}

void QvelDaPlugin::log(QvelApplicationInterface* app, int level, const QString& text, int serverId)
{
    if (app)
        app->addLog(level, text, serverId, tr("DA Plugin"));
}
