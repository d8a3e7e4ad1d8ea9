#include "qveleventplugin.h"

#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include <atomic>

#include <quenvale/qvelguardedlist.h>

#include "qveleventtypes.h"
#include "qvelmonitoreditemmodel.h"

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

// Until the event view proper exists: the configuration tree alone, so that
// notifiers can be dropped and subscribed.
class QvelEventConfigurationView : public QWidget
{
public:
    QvelEventConfigurationView(QvelApplicationInterface* app) : QWidget(nullptr)
    {
        model = new QvelMonitoredItemModel(app, this);
        auto* tree = new QTreeView(this);
        tree->setModel(model);
        tree->setAcceptDrops(true);
        tree->setDropIndicatorShown(true);
        tree->setDragDropMode(QAbstractItemView::DropOnly);
        tree->header()->setStretchLastSection(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(tree);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, tree,
                         [tree](const QModelIndex& parent, int first, int) {
                             if (!parent.isValid())
                                 tree->expand(tree->model()->index(first, 0));
                         });
    }
    ~QvelEventConfigurationView() override
    {
        // The model's subscriptions go before the tree that shows it.
        delete model;
    }
    QvelMonitoredItemModel* model;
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
    auto* view = new QvelEventConfigurationView(m_app);
    m_documents.append(view);
    return view;
}

QString QvelEventPlugin::documentDescription(const QString&) const
{
    return tr("This document type can be used to subscribe to events and alarms of the UA server. It supports the "
              "selection of event fields and can acknowledge and confirm alarms. It also supports reading of "
              "historical event data for a given time period.");
}

void QvelEventPlugin::serverStatusChanged(ProjectServerId, QvelConnectionStatus, const NamespaceMap&)
{
    // The views take status changes once the event view proper exists; the walk
    // already forgets closed views.
    qvelForEachLive(m_documents, [](QWidget*) {});
}

void QvelEventPlugin::serverRemoved(ProjectServerId serverId)
{
    qvelForEachLive(m_documents, [serverId](QWidget* view) {
        if (auto* configuration = dynamic_cast<QvelEventConfigurationView*>(view))
            configuration->model->removeServer(serverId);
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
    if (QvelApplicationInterface* app = recordedApplication.load())
        app->addLog(level, message, int(serverId), source);
}
