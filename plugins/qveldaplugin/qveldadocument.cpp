/*
 * Shows live OPC UA values in a table whose rows are the monitored items of a QvelDaModel. The
 * slots for subscription, publishing, item and monitoring settings follow one path: ask in a
 * dialog, pass accepted values to the model, mark the project as modified. Selection changes
 * decide which row actions are enabled. setModel() has to come before restoreSettings(), because
 * it builds the column menu that restoring brings up to date, and without a QvelDaModel restoring
 * ends after the header. saveSettings() and restoreSettings() share one layout of groups and keys,
 * so a change in one needs its match in the other.
 */
#include "qveldadocument.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSettings>

#include <algorithm>
#include <clientsdk/uasession.h>

#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/qvelcolumns.h>
#include "qveldamodel.h"
#include "qveldaplugin.h"
#include "qvelitemdialog.h"
#include "qvelmonitoringmodedialog.h"
#include <quenvale/qvelprompt.h>
#include "qvelpublishingmodedialog.h"
#include "qvelsubscriptiondialog.h"

namespace {
// Also the per-user settings group of the default header layout.
const char* const objectNameId = "QvelDaDocument";
const OpcUa_UInt32 displayNameAttribute = OpcUa_Attributes_DisplayName;

// Pads to at least three digits: 7 gives "007", 1234 stays "1234". Beyond 999 the names no longer
// sort as text in number order, so restoreSettings() orders them by number.
QString groupName(OpcUa_UInt32 number)
{
    return QStringLiteral("%1").arg(number, 3, 10, QLatin1Char('0'));
}

QString utf8(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

void warn(QvelApplicationInterface* app, const QString& text)
{
    QvelDaPlugin::log(app, QvelLogLevel::Warning, text, -1);
}
} // namespace

QvelDaDocument::QvelDaDocument(QvelApplicationInterface* app, QWidget* parent) : QTableView(parent), m_app(app)
{
    setObjectName(QLatin1String(objectNameId));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWhatsThis(tr("<b>DA View</b><br>This sheet displays values from UA variables that are transmitted via the UA "
                    "Publish mechanism.<br> You can drop multiple items from different servers onto this sheet. Only "
                    "items with NodeClass Variable will be accepted. The sheet creates a single subscription for each "
                    "server you are using."));
    // The slots ask for selectedRows(), which reports a row when all its columns are selected;
    // selecting whole rows makes one click enough.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);

    m_remove = new QAction(tr("Remove selected nodes"), this);
    m_subscription = new QAction(tr("Subscription Settings..."), this);
    m_item = new QAction(tr("Monitored Item Settings..."), this);
    m_publishing = new QAction(tr("Set Publishing Mode..."), this);
    m_monitoring = new QAction(tr("Set Monitoring Mode..."), this);
    m_addNode = new QAction(tr("Add custom node..."), this);
    connect(m_remove, &QAction::triggered, this, &QvelDaDocument::sltRemove);
    connect(m_subscription, &QAction::triggered, this, &QvelDaDocument::sltConfigureSubscriptionProperties);
    connect(m_item, &QAction::triggered, this, &QvelDaDocument::sltConfigureMonitoredItemProperties);
    connect(m_publishing, &QAction::triggered, this, &QvelDaDocument::sltSetPublishingMode);
    connect(m_monitoring, &QAction::triggered, this, &QvelDaDocument::sltSetMonitoringMode);
    connect(m_addNode, &QAction::triggered, this, &QvelDaDocument::sltAddNode);
    addActions({m_remove, m_subscription, m_item, m_publishing, m_monitoring, m_addNode});

    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &QvelDaDocument::sltContextMenu);
    // The menu shows the same action objects the view holds, so enabling or disabling one of them
    // takes effect here as well.
    m_contextMenu = new QMenu(this);
    m_contextMenu->addAction(m_remove);
    m_contextMenu->addAction(m_addNode);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_subscription);
    m_contextMenu->addAction(m_publishing);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(m_item);
    m_contextMenu->addAction(m_monitoring);
    // Both header menus stay empty until setModel(), where the columns become known.
    m_headerMenu = new QMenu(this);
    m_columnsMenu = new QMenu(tr("Columns"), this);

    // Nothing is selected yet; sltSelectionChanged() enables these three once a row is.
    m_remove->setEnabled(false);
    m_item->setEnabled(false);
    m_monitoring->setEnabled(false);
}

void QvelDaDocument::setModel(QAbstractItemModel* model)
{
    // Goes first: the header gets its sections and the view its new selection model from this
    // call, and the code below uses both.
    QTableView::setModel(model);
    QSettings user;
    user.beginGroup(QLatin1String(objectNameId));
    const QVariant state = user.value(QStringLiteral("headerState"));
    // A missing layout and one that cannot be restored are treated alike: the columns are fitted
    // when the first rows arrive.
    if (!state.isValid() || !qvelRestoreHeaderState(horizontalHeader(), state.toByteArray()))
        qvelFitColumnsOnFirstFill(this);
    user.endGroup();
    // Set after the restore, because a header state saved by Qt carries these two flags as well
    // and would overwrite them.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(true);

    // Clearing deletes the actions these menus own, along with their connections, so a second
    // model does not add its columns to those of the first. m_columnsMenu owns its own menu
    // action, which therefore survives and is added again below.
    m_headerMenu->clear();
    m_columnsMenu->clear();
    m_headerMenu->addMenu(m_columnsMenu);
    // A null model gives an empty Columns menu; "Save as default" is still offered.
    const int sections = model ? model->columnCount() : 0;
    for (int section = 0; section < sections; ++section) {
        QAction* action = m_columnsMenu->addAction(model->headerData(section, Qt::Horizontal).toString());
        action->setCheckable(true);
        // Read after the header state was restored, so a column hidden by the stored layout starts
        // unchecked.
        action->setChecked(!isColumnHidden(section));
        // The logical index, which stays the same when the user drags the column to another place.
        // sltToggleColumn() and syncColumnActions() read it back.
        action->setData(section);
        // Connected to triggered and not to toggled: setChecked() in syncColumnActions() emits no
        // triggered, so restoring a layout does not mark the project as modified.
        connect(action, &QAction::triggered, this, [this, action] { sltToggleColumn(action); });
    }
    QAction* asDefault = m_headerMenu->addAction(tr("Save as default"));
    connect(asDefault, &QAction::triggered, this, &QvelDaDocument::sltSetAsDefaultHeader);

    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header outlives a change of model. The unique connection keeps a second setModel() from
    // opening the menu twice for one click.
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &QvelDaDocument::sltHeaderContextMenu,
            Qt::UniqueConnection);
    // Setting a model installs a new selection model, so this connection has to be made again for
    // each one.
    if (selectionModel())
        connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &QvelDaDocument::sltSelectionChanged,
                Qt::UniqueConnection);
    // A reset clears the selection without a selectionChanged.
    if (model)
        connect(model, &QAbstractItemModel::modelReset, this, [this] { sltSelectionChanged(QItemSelection()); });
}

void QvelDaDocument::sltContextMenu(const QPoint& position)
{
    // The position comes in viewport coordinates, as in every Qt scroll area; mapping it from the
    // view itself would shift the menu by the header and the frame.
    m_contextMenu->popup(viewport()->mapToGlobal(position));
}

void QvelDaDocument::sltHeaderContextMenu(const QPoint& position)
{
    m_headerMenu->popup(horizontalHeader()->mapToGlobal(position));
}

void QvelDaDocument::sltSelectionChanged(const QItemSelection&)
{
    // Whether any row stays selected, not what this change added: deselecting one
    // row of several keeps the row actions.
    const bool rows = selectionModel() && selectionModel()->hasSelection();
    // The subscription and publishing actions are left out on purpose of this rule: they concern
    // the whole sheet and need no selected row.
    m_remove->setEnabled(rows);
    m_item->setEnabled(rows);
    m_monitoring->setEnabled(rows);
}

void QvelDaDocument::sltToggleColumn(QAction* action)
{
    if (!action || action->data().isNull())
        return;
    // The action has already flipped its check mark when triggered arrives, so checked means the
    // column is to be shown.
    setColumnHidden(action->data().toInt(), !action->isChecked());
    m_app->setProjectModified();
}

// Stores the layout for the user and not in the project, so the project is not marked as modified.
// setModel() applies it to sheets opened later; restoreSettings() may then replace it with the
// project's own layout.
void QvelDaDocument::sltSetAsDefaultHeader()
{
    QSettings user;
    user.beginGroup(QLatin1String(objectNameId));
    user.setValue(QStringLiteral("headerState"), horizontalHeader()->saveState());
    user.endGroup();
}

void QvelDaDocument::sltRemove()
{
    if (!model() || !selectionModel())
        return;
    // The Delete key arrives here even while the action is disabled, so an empty selection must
    // end the slot before the project is marked as modified.
    const QModelIndexList selected = selectionModel()->selectedRows(0);
    if (selected.isEmpty())
        return;
    // Runs of consecutive rows in selection order, removed from the highest first so
    // the row numbers of the others stay valid.
    std::vector<std::pair<int, int>> runs;
    // The row numbers are copied out before anything is removed, as removal makes the indexes
    // stale. Selected rows 2, 3, 4, 7 give the runs (2,4) and (7,7); row 7 goes first, then three
    // rows from 2. Rows selected as 4, 3 give two runs of one row, which costs one more call but
    // removes the same rows.
    for (const QModelIndex& index : selected) {
        const int row = index.row();
        if (!runs.empty() && runs.back().second + 1 == row)
            runs.back().second = row;
        else
            runs.emplace_back(row, row);
    }
    // The runs do not overlap, so comparing their first rows is enough to order them.
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& run : runs)
        model()->removeRows(run.first, run.second - run.first + 1, QModelIndex());
    m_app->setProjectModified();
}

void QvelDaDocument::keyPressEvent(QKeyEvent* event)
{
    // Handled here and not by a shortcut on the action; the key is not passed on to the table.
    if (event->key() == Qt::Key_Delete) {
        sltRemove();
        return;
    }
    QTableView::keyPressEvent(event);
}

void QvelDaDocument::sltConfigureSubscriptionProperties()
{
    // Any other model, or none, makes the slot do nothing. The same check opens the other slots
    // that need the model's own methods.
    auto* da = qobject_cast<QvelDaModel*>(model());
    if (!da)
        return;
    QvelSubscriptionDialog dialog(m_app, da->subscriptionSettings(), nullptr);
    // Cancelling leaves both the model and the modified state of the project as they were.
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    da->modifySubscription(dialog.subscriptionSettings());
    m_app->setProjectModified();
}

void QvelDaDocument::sltSetPublishingMode()
{
    auto* da = qobject_cast<QvelDaModel*>(model());
    if (!da)
        return;
    QvelPublishingModeDialog dialog(da->publishingEnabled(), nullptr);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    da->setPublishingMode(dialog.publishingEnabled());
    m_app->setProjectModified();
}

// Works in two passes: the first sorts the selected rows into groups with equal final parameters,
// the second makes one model call for each group. Three rows sampled at 100, 100 and 500, where
// the dialog changes just the queue size to one value, can end up as two groups if their other
// fields agree.
void QvelDaDocument::sltConfigureMonitoredItemProperties()
{
    auto* da = qobject_cast<QvelDaModel*>(model());
    if (!da)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    QvelItemDialog dialog(m_app, rows, nullptr);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    // Each row gets its own values with only the changed fields replaced; rows that
    // end up with equal parameters go to the server together.
    std::vector<std::pair<OpcUa_MonitoringParameters, QModelIndexList>> groups;
    for (const QModelIndex& index : rows) {
        OpcUa_MonitoringParameters parameters;
        OpcUa_MonitoringParameters_Initialize(&parameters);
        // A deep copy, filter included, so the dialog's changes do not reach the item before the
        // model is told.
        OpcUa_MonitoringParameters_CopyTo(&da->item(index.row()).monitoringParameters, &parameters);
        // The handle differs from row to row and would make equal settings compare as different:
        // rows with handles 4 and 9 could not share a group.
        parameters.ClientHandle = 0;
        dialog.applyChanges(parameters);
        auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
            return OpcUa_MonitoringParameters_Compare(&group.first, &parameters) == 0;
        });
        // The group already holds an equal set, so this copy is freed at once.
        if (same != groups.end()) {
            same->second.append(index);
            OpcUa_MonitoringParameters_Clear(&parameters);
        } else {
            // The group takes over the pointers inside the parameters, so they are not cleared
            // here; the loop below frees them once.
            groups.emplace_back(parameters, QModelIndexList{index});
        }
    }
    for (auto& group : groups) {
        // The model has to be served before the clear, which releases the filter the parameters
        // point to.
        da->setMonitoringParameters(group.second, group.first);
        OpcUa_MonitoringParameters_Clear(&group.first);
    }
    m_app->setProjectModified();
}

void QvelDaDocument::sltSetMonitoringMode()
{
    auto* da = qobject_cast<QvelDaModel*>(model());
    if (!da)
        return;
    const QModelIndexList rows = selectionModel()->selectedRows(0);
    QvelMonitoringModeDialog dialog(rows, nullptr);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    // One mode applies to every selected row, so no grouping is needed here.
    da->setMonitoringMode(rows, OpcUa_MonitoringMode(dialog.monitoringMode()));
    m_app->setProjectModified();
}

// With a connected session the row appears later, from the second closure of the flow, once the
// name has been read. Otherwise it is added at once without a name.
void QvelDaDocument::sltAddNode()
{
    auto* da = qobject_cast<QvelDaModel*>(model());
    if (!da)
        return;
    // Checked before the dialog opens, since a node cannot be entered without a server to take it
    // from.
    if (m_app->serverIds().isEmpty()) {
        QvelDaPlugin::log(m_app, QvelLogLevel::Warning, tr("No server configured, cannot add custom node"), -1);
        return;
    }
    QvelCustomNodeIdDialog dialog(m_app, nullptr, Qt::WindowFlags());
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    const ProjectServerId serverId = dialog.serverId();
    QvelDaItem item;
    item.serverId = serverId;
    item.nodeId = dialog.nodeId();
    item.monitoringMode = OpcUa_MonitoringMode_Reporting;
    UaClientSdk::UaSession* session = m_app->session(serverId);
    // There is nobody to ask for the name, but the node is still accepted.
    if (!session || !session->isConnected()) {
        da->addItems(serverId, QList<QvelDaItem>() << item);
        return;
    }
    // The row is added with its name, which is read beside the window first.
    struct Read
    {
        UaReadValueIds toRead;
        UaDataValues values;
        UaStatus status;
    };
    // Shared by both closures, as this function has returned by the time the second one uses the
    // answer. The request lives there too, so it lasts as long as the read.
    const auto read = std::make_shared<Read>();
    read->toRead.create(1);
    item.nodeId.copyTo(&read->toRead[0].NodeId);
    read->toRead[0].AttributeId = displayNameAttribute;
    UaClientSdk::ServiceSettings service;
    service.callTimeout = m_app->setting(QStringLiteral("General.CallTimeout")).toUInt();
    m_flows.step(
        [session, service, read]() mutable {
            UaDiagnosticInfos diagnostics;
            read->status =
                session->read(service, 0, OpcUa_TimestampsToReturn_Neither, read->toRead, read->values, diagnostics);
        },
        [this, serverId, item, read]() mutable {
            // Looked up again and not captured: the sheet may have another model, or none, when
            // the answer arrives.
            auto* da = qobject_cast<QvelDaModel*>(model());
            if (!da)
                return;
            // The call can succeed while the attribute itself fails, so both statuses are checked.
            // On failure the item is added all the same, with its name left as it was.
            if (read->status.isGood() && read->values.length() == 1 && OpcUa_IsGood(read->values[0].StatusCode))
                item.displayName = utf8(UaVariant(read->values[0].Value).toString());
            da->addItems(serverId, QList<QvelDaItem>() << item);
        });
}

// Needed after the header was changed from code, since the check marks do not follow it by
// themselves.
void QvelDaDocument::syncColumnActions()
{
    for (QAction* action : m_columnsMenu->actions())
        action->setChecked(!isColumnHidden(action->data().toInt()));
}

void QvelDaDocument::saveSettings(QSettings* settings)
{
    // Written before the model is checked, so the column layout is kept even when there is no
    // QvelDaModel to save.
    settings->setValue(QStringLiteral("headerState"), horizontalHeader()->saveState());
    auto* da = qobject_cast<QvelDaModel*>(model());
    if (!da)
        return;
    const UaClientSdk::SubscriptionSettings subscription = da->subscriptionSettings();
    settings->beginGroup(QStringLiteral("SubscriptionSettings"));
    settings->setValue(QStringLiteral("publishingInterval"), subscription.publishingInterval);
    settings->setValue(QStringLiteral("lifetimeCount"), subscription.lifetimeCount);
    settings->setValue(QStringLiteral("maxKeepAliveCount"), subscription.maxKeepAliveCount);
    settings->setValue(QStringLiteral("maxNotificationsPerPublish"), subscription.maxNotificationsPerPublish);
    settings->setValue(QStringLiteral("priority"), int(subscription.priority));
    settings->setValue(QStringLiteral("publishingEnabled"), da->publishingEnabled());
    settings->endGroup();

    settings->beginGroup(QStringLiteral("Items"));
    for (int row = 0; row < da->rowCount(); ++row) {
        const QvelDaItem& item = da->item(row);
        const OpcUa_MonitoringParameters& parameters = item.monitoringParameters;
        // Opened again for each row, as rows of several servers can alternate; QSettings puts
        // equal names into one group. Rows 0 and 2 of server 1 and row 1 of server 2 become
        // Items/001/000, Items/001/002 and Items/002/001.
        settings->beginGroup(groupName(item.serverId));
        // Named by the row, not by the client handle: a row created again has a newer
        // handle than the rows below it. Readers take the numbers as handles, in number
        // order, which is the view's order then; the file keeps its form.
        settings->beginGroup(groupName(OpcUa_UInt32(row)));
        settings->setValue(QStringLiteral("DisplayName"), item.displayName);
        settings->setValue(QStringLiteral("NodeId"), utf8(item.nodeId.toString()));
        settings->setValue(QStringLiteral("Status"), item.connectionStatus);
        settings->setValue(QStringLiteral("MonitoringMode"), item.monitoringMode);
        settings->beginGroup(QStringLiteral("MonitoringParameters"));
        settings->setValue(QStringLiteral("DiscardOldest"), parameters.DiscardOldest ? 1 : 0);
        settings->setValue(QStringLiteral("QueueSize"), parameters.QueueSize);
        settings->setValue(QStringLiteral("SamplingInterval"), parameters.SamplingInterval);
        settings->endGroup();
        // Written just for items that have a data change filter. The presence of the group is what
        // tells restoreSettings() to create one.
        if (const OpcUa_DataChangeFilter* filter = qvelDataChangeFilter(parameters.Filter)) {
            settings->beginGroup(QStringLiteral("Filter"));
            settings->setValue(QStringLiteral("Trigger"), int(filter->Trigger));
            settings->setValue(QStringLiteral("DeadbandType"), filter->DeadbandType);
            settings->setValue(QStringLiteral("DeadbandValue"), filter->DeadbandValue);
            settings->endGroup();
        }
        // Two ends, for the row and for the server; a missing one would nest the next row inside
        // this one.
        settings->endGroup();
        settings->endGroup();
    }
    settings->endGroup();
}

void QvelDaDocument::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    const QVariant state = settings->value(QStringLiteral("headerState"));
    // A missing layout is passed over silently; the warning is for one that is stored but cannot
    // be used.
    if (state.isValid() && !qvelRestoreHeaderState(horizontalHeader(), state.toByteArray()))
        warn(m_app, tr("Stored column layout is not valid; the columns stay as they are"));
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSectionsMovable(true);
    // setModel() set the check marks from the earlier layout, and the restore may have hidden or
    // shown columns since.
    syncColumnActions();

    auto* da = qobject_cast<QvelDaModel*>(model());
    if (!da)
        return;
    // A view saved without its settings gets these, not the plug-in's defaults.
    UaClientSdk::SubscriptionSettings subscription;
    subscription.publishingInterval = 1000.0;
    subscription.lifetimeCount = 1200;
    subscription.maxKeepAliveCount = 5;
    subscription.maxNotificationsPerPublish = 0;
    subscription.priority = 0;
    settings->beginGroup(QStringLiteral("SubscriptionSettings"));
    // Looks the key up in whichever group is open at the moment of the call, so the one helper
    // serves the subscription, item and filter levels. It depends on every beginGroup() having its
    // endGroup().
    const auto read = [settings](const char* key) { return settings->value(QLatin1String(key)); };
    if (read("publishingInterval").isValid())
        subscription.publishingInterval = read("publishingInterval").toDouble();
    if (read("lifetimeCount").isValid())
        subscription.lifetimeCount = read("lifetimeCount").toUInt();
    if (read("maxKeepAliveCount").isValid())
        subscription.maxKeepAliveCount = read("maxKeepAliveCount").toUInt();
    if (read("maxNotificationsPerPublish").isValid())
        subscription.maxNotificationsPerPublish = read("maxNotificationsPerPublish").toUInt();
    if (read("priority").isValid()) {
        bool ok = false;
        // Read as a wide number and checked before the cast, because a byte would wrap: 300 would
        // become 44 and -1 would become 255. Text that is no number fails through ok and gets the
        // same warning.
        const qlonglong priority = read("priority").toLongLong(&ok);
        if (ok && priority >= 0 && priority <= 255)
            subscription.priority = OpcUa_Byte(priority);
        else
            warn(m_app, tr("Stored subscription priority '%1' is outside 0 to 255; using %2")
                     .arg(read("priority").toString())
                     .arg(subscription.priority));
    }
    // Fetched while its group is still open, but applied after the subscription settings. If the
    // key is missing, the model keeps its present mode.
    const QVariant publishingEnabled = read("publishingEnabled");
    settings->endGroup();
    // Applied before the items are added, so they join a sheet that already has its restored
    // settings.
    da->modifySubscription(subscription);
    if (publishingEnabled.isValid())
        da->setPublishingMode(publishingEnabled.toBool());

    settings->beginGroup(QStringLiteral("Items"));
    // Items come back in the order of their numbers: the view's order (older files
    // numbered them by client handle, the order they were added).
    for (const QString& serverGroup : qvelNumberOrder(settings->childGroups())) {
        bool ok = false;
        // Read explicitly as decimal, so the padding has no meaning: "012" is 12. A name that is
        // no number is skipped like an unknown server.
        const ProjectServerId storedId = serverGroup.toUInt(&ok, 10);
        if (!ok || !serverIdMap.contains(storedId)) {
            // The map's fallback 0 is a real server of the project: the items would land on it.
            warn(m_app,
                 tr("Stored server %1 is not in the project; its data access items are skipped").arg(serverGroup));
            // Leaves before the server's group is opened, so there is none to close and the
            // nesting stays right.
            continue;
        }
        // The file holds the ids from the time of saving; the map turns them into those of the
        // project as it is loaded now.
        const ProjectServerId serverId = serverIdMap.value(storedId);
        settings->beginGroup(serverGroup);
        QList<QvelDaItem> items;
        for (const QString& itemGroup : qvelNumberOrder(settings->childGroups())) {
            settings->beginGroup(itemGroup);
            QvelDaItem item;
            item.serverId = serverId;
            // The group name doubles as the handle: "005" gives 5, and a name that is no number
            // gives 0.
            item.monitoringParameters.ClientHandle = itemGroup.toUInt(nullptr, 10);
            // Each key is optional here and below; a missing one leaves the value a new QvelDaItem
            // starts with.
            if (read("DisplayName").isValid())
                item.displayName = read("DisplayName").toString();
            if (read("NodeId").isValid())
                item.nodeId = UaNodeId::fromXmlString(UaString(read("NodeId").toString().toUtf8().constData()));
            if (read("Status").isValid())
                item.connectionStatus = read("Status").toInt();
            if (read("MonitoringMode").isValid())
                item.monitoringMode = read("MonitoringMode").toInt();
            settings->beginGroup(QStringLiteral("MonitoringParameters"));
            if (read("DiscardOldest").isValid())
                item.monitoringParameters.DiscardOldest = read("DiscardOldest").toBool() ? OpcUa_True : OpcUa_False;
            if (read("QueueSize").isValid())
                item.monitoringParameters.QueueSize = read("QueueSize").toUInt();
            if (read("SamplingInterval").isValid())
                item.monitoringParameters.SamplingInterval = read("SamplingInterval").toDouble();
            settings->endGroup();
            // Tested at the item's level, after MonitoringParameters was closed, because Filter is
            // stored beside that group and not in it. Items saved without a filter get none
            // created.
            if (settings->childGroups().contains(QStringLiteral("Filter"))) {
                // The fields are written through the returned pointer into the filter of this
                // item's parameters; a null pointer skips the group and the item is kept.
                if (OpcUa_DataChangeFilter* filter = qvelNewDataChangeFilter(item.monitoringParameters.Filter)) {
                    settings->beginGroup(QStringLiteral("Filter"));
                    filter->Trigger = OpcUa_DataChangeTrigger(read("Trigger").toInt());
                    filter->DeadbandType = read("DeadbandType").toUInt();
                    filter->DeadbandValue = read("DeadbandValue").toDouble();
                    settings->endGroup();
                }
            }
            settings->endGroup();
            items.append(item);
        }
        settings->endGroup();
        // Called once for each server with all its items, after its group is closed, so the list
        // already has the order of the stored numbers.
        da->addItems(serverId, items);
    }
    settings->endGroup();
}
