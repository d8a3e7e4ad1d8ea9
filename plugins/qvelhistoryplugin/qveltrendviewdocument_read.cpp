// The reading side of the trend view document: history reads with continuation
// points, the cyclic update and the search for the first stored value.
#include "qveltrendviewdocument.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QMutexLocker>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QHeaderView>
#include <QTreeView>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_symbol.h>

#include <memory>
#include <vector>

#include "qvelhistoryplugin.h"
#include "qvelnonnumericmodel.h"
#include "qveltrenditemmodel.h"
#include "qveltrendplot.h"
#include <clientsdk/uasession.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelloglevel.h>
#include <uabase/uadatetime.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

using namespace UaClientSdk;

namespace {
const OpcUa_Int64 unixEpochTicks = 116444736000000000LL;

QvelApplicationInterface* appInterface()
{
    QvelHistoryPlugin* plugin = QvelHistoryPlugin::instance();
    return plugin ? plugin->appInterface() : nullptr;
}

bool good(OpcUa_StatusCode code)
{
    return (code & 0xC0000000U) == 0;
}

QString source()
{
    return QObject::tr("History Plugin");
}

void log(int level, const QString& text, int serverId)
{
    QvelHistoryPlugin::log(level, text, serverId, source());
}

QString statusText(OpcUa_StatusCode code)
{
    QvelApplicationInterface* app = appInterface();
    return app ? app->statusCodeToString(code) : QString::number(code, 16);
}

QVariant setting(const char* key)
{
    QvelApplicationInterface* app = appInterface();
    return app ? app->setting(QLatin1String(key), QVariant()) : QVariant();
}

OpcUa_UInt32 callTimeout()
{
    bool ok = false;
    const uint timeout = setting("General.CallTimeout").toUInt(&ok);
    return ok && timeout > 0 ? timeout : 10000;
}

QString fullText(const UaNodeId& nodeId)
{
    return QString::fromUtf8(nodeId.toFullString().toUtf8());
}

qint64 msecsOfDay(const QTime& time)
{
    return QTime(0, 0).msecsTo(time);
}
} // namespace

struct QvelTrendViewDocument::ReadEntry
{
    TrendItem* item = nullptr;
    int serverId = 0;
    // The data values of each result, moved out of the SDK's results.
    std::vector<std::unique_ptr<UaDataValues>> arrays;
    // False when a call for this item's server failed: its curve and table stay.
    bool serverGood = false;
};

void QvelTrendViewDocument::sltUpdateTrendData(bool bIsManualUpdate, QDateTime startTime, QDateTime endTime)
{
    if (m_pDemoCurve1 && m_pDemoCurve2 && m_pDemoCurve3) {
        delete m_pDemoCurve1;
        delete m_pDemoCurve2;
        delete m_pDemoCurve3;
        m_pDemoCurve1 = m_pDemoCurve2 = m_pDemoCurve3 = nullptr;
    }
    QvelApplicationInterface* app = appInterface();
    if (!app)
        return;
    if (m_bReading) {
        // A second press of Update cancels the running read; anything else waits for it.
        if (ui.rbtnSingle->isChecked())
            m_bCancelRead = true;
        return;
    }
    if (m_pTrendItemModel->rowCount() == 0)
        return;
    // The window serves events while the read runs, and one of them may close this
    // document: the read then ends without touching it again.
    const QPointer<QvelTrendViewDocument> self(this);
    m_itemMutex.lock();
    const bool single = ui.rbtnSingle->isChecked();
    const QString updateText = ui.btnUpdate->text();
    if (single) {
        ui.btnReadStartTime->setEnabled(false);
        ui.btnUpdate->setText(tr("Cancel"));
    }
    // A cancel left from an earlier stop must not cut this read short.
    m_bCancelRead = false;
    m_readValues = 0;
    const bool interactive = startTime.isNull() && endTime.isNull();
    const UaDateTime start = app->toUaDateTime(startTime.isNull() ? ui.dateTimeStart->dateTime() : startTime);
    const UaDateTime end = app->toUaDateTime(endTime.isNull() ? ui.dateTimeEnd->dateTime() : endTime);

    std::vector<ReadEntry> entries;
    QMap<int, QList<int>> servers;
    for (int row = 0; row < m_pTrendItemModel->rowCount(); ++row) {
        TrendItem* item = m_pTrendItemModel->item(row);
        if (item->connectionStatus != int(QvelConnectionStatus::Connected))
            continue;
        servers[item->serverId].append(int(entries.size()));
        ReadEntry entry;
        entry.item = item;
        entry.serverId = item->serverId;
        entries.push_back(std::move(entry));
    }
    if (entries.empty()) {
        if (single) {
            ui.btnReadStartTime->setEnabled(true);
            ui.btnUpdate->setText(updateText);
        }
        m_itemMutex.unlock();
        return;
    }

    m_bReading = true;
    if (interactive)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    for (auto it = servers.cbegin(); it != servers.cend(); ++it) {
        const bool serverGood = readServer(it.key(), it.value(), entries, start, end);
        if (!self) {
            if (interactive)
                QApplication::restoreOverrideCursor();
            return;
        }
        for (int position : it.value())
            entries[size_t(position)].serverGood = serverGood;
    }
    // Each server is judged by its own calls: the items of a failed one keep what they show.
    for (ReadEntry& entry : entries) {
        if (entry.serverGood)
            showEntry(entry, bIsManualUpdate);
    }
    entries.clear();
    if (bIsManualUpdate) {
        ui.pPlot->setAxisAutoScale(QwtPlot::xBottom, true);
        ui.pPlot->setAxisAutoScale(QwtPlot::yLeft, true);
    }
    ui.pPlot->replot();
    if (interactive)
        QApplication::restoreOverrideCursor();
    // By the mode the read started in: the user may switch it meanwhile.
    if (single) {
        ui.btnReadStartTime->setEnabled(true);
        ui.btnUpdate->setText(updateText);
    }
    m_bCancelRead = false;
    m_bReading = false;
    m_itemMutex.unlock();
    applyPendingEvents();
}

bool QvelTrendViewDocument::readServer(int serverId, const QList<int>& positions, std::vector<ReadEntry>& entries,
                                       const UaDateTime& start, const UaDateTime& end)
{
    QvelApplicationInterface* app = appInterface();
    UaSession* session = app ? app->session(ProjectServerId(serverId)) : nullptr;
    if (!session || session->serverStatus() != UaClient::Connected)
        return false;
    log(QvelLogLevel::Info, tr("Found session for ServerId %1").arg(serverId), serverId);

    ServiceSettings settings;
    settings.callTimeout = callTimeout();
    HistoryReadRawModifiedSettings details;
    details.isReadModified = setting("HistoryPlugin.ReadModified").toBool() ? OpcUa_True : OpcUa_False;
    details.timestampsToReturn = setting("HistoryPlugin.RequestServerTimestamp").toBool()
                                     ? OpcUa_TimestampsToReturn_Both
                                     : OpcUa_TimestampsToReturn_Source;
    details.releaseContinuationPoints = OpcUa_False;
    details.returnBounds = setting("HistoryPlugin.ReturnBounds").toBool() ? OpcUa_True : OpcUa_False;
    details.numValuesPerNode = setting("HistoryPlugin.NumValuesPerNode").toUInt();
    details.startTime = start;
    details.endTime = end;
    int remaining = setting("HistoryPlugin.MaxHistoryNextCalls").toInt();
    const bool limited = remaining > 0;

    UaHistoryReadValueIds nodes;
    nodes.create(OpcUa_UInt32(positions.size()));
    std::vector<int> at(positions.begin(), positions.end());
    for (int i = 0; i < positions.size(); ++i)
        entries[size_t(positions[i])].item->nodeId.copyTo(&nodes[OpcUa_UInt32(i)].NodeId);

    HistoryReadDataResults results;
    UaDiagnosticInfos diagnostics;
    UaStatus status;
    const QPointer<QvelTrendViewDocument> self(this);
    // Each call runs while the window serves events (Cancel among them).
    const auto call = [&] {
        // Looked up for each call: an event served during the last one may have removed the server.
        session = app->session(ProjectServerId(serverId));
        if (!session) {
            status = OpcUa_BadServerNotConnected;
            return bool(self);
        }
        QvelGuiQueue::runServingEvents(
            [&] { status = session->historyReadRawModified(settings, details, nodes, results, diagnostics); });
        // A call answered at once still lets waiting input through before the next one.
        if (self)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        return bool(self);
    };
    if (!call())
        return false;
    for (;;) {
        if (!good(status.statusCode())) {
            log(QvelLogLevel::Error, tr("HistoryReadRawModified has bad status %1").arg(statusText(status.statusCode())),
                serverId);
            return false;
        }
        log(QvelLogLevel::Info, tr("HistoryReadRawModified succeeded"), serverId);

        OpcUa_UInt32 next = 0;
        bool more = false;
        const OpcUa_UInt32 count = std::min(results.length(), nodes.length());
        for (OpcUa_UInt32 j = 0; j < count; ++j) {
            HistoryReadDataResult& result = results[j];
            if (!good(result.status.statusCode())) {
                log(QvelLogLevel::Error,
                    tr("HistoryReadDataResults[%1] has bad status %2").arg(j).arg(statusText(result.status.statusCode())),
                    serverId);
                continue;
            }
            auto values = std::make_unique<UaDataValues>();
            const OpcUa_UInt32 length = result.dataValues.length();
            values->attach(length, result.dataValues.detach());
            entries[size_t(at[j])].arrays.push_back(std::move(values));
            m_readValues += length;
            if (result.continuationPoint.length() > 0) {
                more = true;
                OpcUa_ByteString_Clear(&nodes[next].ContinuationPoint);
                result.continuationPoint.copyTo(&nodes[next].ContinuationPoint);
                if (j != next) {
                    OpcUa_NodeId_Clear(&nodes[next].NodeId);
                    UaNodeId(nodes[j].NodeId).copyTo(&nodes[next].NodeId);
                }
                at[next] = at[j];
                ++next;
            }
        }
        if (!more)
            return true;
        nodes.resize(next);
        at.resize(next);
        if (m_bCancelRead) {
            log(QvelLogLevel::Error, tr("HistoryRead was cancelled. Releasing current ContinuationPoints."), serverId);
        } else if (limited && --remaining < 0) {
            log(QvelLogLevel::Error,
                tr("Server returned more ContinuationPoints than accepted by setting "
                   "'HistoryPlugin.MaxHistoryNextCalls'. Releasing current ContinuationPoints."),
                serverId);
            m_bCancelRead = true;
        } else if (m_readValues >= maxReadValues) {
            log(QvelLogLevel::Error,
                tr("HistoryRead stopped after %1 values, the most one read keeps. Releasing current ContinuationPoints.")
                    .arg(m_readValues),
                serverId);
            m_bCancelRead = true;
        }
        results.clear();
        if (m_bCancelRead) {
            details.releaseContinuationPoints = OpcUa_True;
            return call();
        }
        if (!call())
            return false;
    }
}

void QvelTrendViewDocument::showEntry(ReadEntry& entry, bool rebuild)
{
    TrendItem* item = entry.item;
    const QColor color(item->colorName);
    int row = -1;
    for (int r = 0; r < m_pTrendItemModel->rowCount(); ++r) {
        if (m_pTrendItemModel->item(r) == item)
            row = r;
    }
    if (row < 0)
        return;
    const QModelIndex index = m_pTrendItemModel->index(row, 0);
    QwtPlotCurve* curve = item->curve;
    QTreeView* view = item->valueView;
    if (rebuild || !curve || !view) {
        delete curve;
        if (view) {
            ui.tabWidget->removeTab(ui.tabWidget->indexOf(view));
            delete view;
        }
        curve = new QvelTrendCurve;
        curve->attach(ui.pPlot);
        m_pTrendItemModel->setData(index, QVariant::fromValue(curve), QvelTrendItemModel::CurveRole);
        view = new QTreeView;
        view->setRootIsDecorated(false);
        view->setAlternatingRowColors(true);
        view->setExpandsOnDoubleClick(false);
        // A table: one row height for all rows keeps a read of a million values quick to lay out.
        view->setUniformRowHeights(true);
        m_pTrendItemModel->setData(index, QVariant::fromValue(view), QvelTrendItemModel::ValueViewRole);
        view->setModel(new QvelNonNumericModel(view));
        QPixmap swatch(32, 32);
        swatch.fill(color);
        ui.tabWidget->addTab(view, QIcon(swatch), fullText(item->nodeId));
    }
    auto* table = qobject_cast<QvelNonNumericModel*>(view->model());
    const QString node = fullText(item->nodeId);
    const bool onlyBounds = entry.arrays.size() == 1 && entry.arrays[0]->length() == 2
                            && ((*entry.arrays[0])[0].StatusCode & 0x80000000U)
                            && ((*entry.arrays[0])[1].StatusCode & 0x80000000U);
    if (entry.arrays.empty() || onlyBounds) {
        log(QvelLogLevel::Error, tr("No history values received for node '%1'").arg(node), entry.serverId);
        return;
    }
    size_t total = 0;
    int type = 0;
    bool isArray = false;
    for (const auto& values : entry.arrays) {
        total += values->length();
        for (OpcUa_UInt32 i = 0; i < values->length() && type == 0; ++i) {
            const OpcUa_DataValue& value = (*values)[i];
            if (good(value.StatusCode) && value.Value.Datatype != 0) {
                type = value.Value.Datatype;
                isArray = value.Value.ArrayType != OpcUa_VariantArrayType_Scalar;
            }
        }
    }
    if (total == 0) {
        log(QvelLogLevel::Error, tr("No history values received for node '%1'").arg(node), entry.serverId);
        return;
    }
    log(QvelLogLevel::Info, tr("HistoryReadDataResults of node '%1' contains %2 values").arg(node, QString::number(total)),
        entry.serverId);

    if (!isArray && type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Double) {
        curve->setTitle(node);
        if (item->stepped) {
            curve->setStyle(QwtPlotCurve::Steps);
            curve->setCurveAttribute(QwtPlotCurve::Inverted);
        }
        QVector<double> x, y;
        x.reserve(int(total));
        y.reserve(int(total));
        for (const auto& values : entry.arrays) {
            for (OpcUa_UInt32 i = 0; i < values->length(); ++i) {
                const OpcUa_DataValue& value = (*values)[i];
                if (!good(value.StatusCode))
                    continue;
                OpcUa_Double number = 0;
                if (value.Value.Datatype == OpcUa_Types_Double && value.Value.ArrayType == OpcUa_VariantArrayType_Scalar)
                    number = value.Value.Value.Double; // the common case, without a copy of the variant
                else if (!good(UaVariant(value.Value).toDouble(number)))
                    continue; // a Good value that is no number (a null among the doubles) has no place on the curve
                const OpcUa_Int64 ticks = OpcUa_Int64((quint64(value.SourceTimestamp.dwHighDateTime) << 32)
                                                      | value.SourceTimestamp.dwLowDateTime);
                x.append(double((ticks - unixEpochTicks) / 10000));
                y.append(number);
            }
        }
        curve->setSamples(x, y);
        curve->setPen(QPen(color, 0, Qt::SolidLine));
        curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(color), QPen(color), QSize(5, 5)));
    }
    if (type == 0 || type == OpcUa_Types_ExtensionObject || type == OpcUa_Types_DataValue
        || type == OpcUa_Types_Variant || type == OpcUa_Types_DiagnosticInfo) {
        log(QvelLogLevel::Error, tr("The type of the history values of node '%1' can not be displayed").arg(node),
            entry.serverId);
        return;
    }
    // The table keeps the read's arrays themselves: nothing else needs them now.
    if (table)
        table->takeValues(std::move(entry.arrays));
    // Timestamps have one fixed form: the first row's width is every row's, and the
    // view need not lay out a million rows before its tab is even shown.
    for (int column = 0; column < 2; ++column) {
        const QString first = view->model()->index(0, column).data().toString();
        const int header = view->header()->sectionSizeHint(column);
        view->setColumnWidth(column, qMax(header, view->fontMetrics().horizontalAdvance(first) + 12));
    }
    view->setColumnHidden(1, !setting("HistoryPlugin.RequestServerTimestamp").toBool());
}

void QvelTrendViewDocument::showReadResult(int row, std::vector<std::unique_ptr<UaDataValues>> arrays, bool rebuild)
{
    ReadEntry entry;
    entry.item = m_pTrendItemModel->item(row);
    if (!entry.item)
        return;
    entry.serverId = entry.item->serverId;
    entry.arrays = std::move(arrays);
    entry.serverGood = true;
    showEntry(entry, rebuild);
}

void QvelTrendViewDocument::sltSwitchUpdateCyclic(bool bEnabled)
{
    if (!bEnabled) {
        m_bCancelRead = true;
        m_cyclicTimer.stop();
        disconnect(m_cyclicConnection);
        ui.btnCyclic->setText(tr("Start"));
        return;
    }
    ui.btnCyclic->setText(tr("Stop"));
    m_cyclicTimer.setInterval(int(msecsOfDay(ui.timeUpdateInterval->time())));
    m_cyclicTimer.setSingleShot(false);
    disconnect(m_cyclicConnection);
    m_cyclicConnection = connect(&m_cyclicTimer, &QTimer::timeout, this, &QvelTrendViewDocument::sltUpdateCyclic);
    const QDateTime end = QDateTime::currentDateTime();
    const QPointer<QvelTrendViewDocument> self(this);
    sltUpdateTrendData(true, end.addMSecs(-msecsOfDay(ui.timeTimespan->time())), end);
    // Stopped (or closed) meanwhile, the read serving events: no timer then.
    if (self && ui.btnCyclic->isChecked())
        m_cyclicTimer.start();
}

void QvelTrendViewDocument::sltUpdateCyclic()
{
    // A tick while a read runs on this same thread is skipped, not waited for.
    if (m_bReading || !m_cyclicMutex.tryLock())
        return;
    const QDateTime end = QDateTime::currentDateTime();
    m_cyclicHeld = true;
    const QPointer<QvelTrendViewDocument> self(this);
    sltUpdateTrendData(false, end.addMSecs(-msecsOfDay(ui.timeTimespan->time())), end);
    // Closed during the read: the destructor has let the lock go.
    if (!self)
        return;
    m_cyclicHeld = false;
    m_cyclicMutex.unlock();
}

void QvelTrendViewDocument::sltReadStartTime()
{
    QvelApplicationInterface* app = appInterface();
    if (!app || m_bReading)
        return;
    // The calls serve events, one of which may close this document.
    const QPointer<QvelTrendViewDocument> self(this);
    m_itemMutex.lock();
    QMap<int, QList<UaNodeId>> servers;
    for (int row = 0; row < m_pTrendItemModel->rowCount(); ++row) {
        const TrendItem* item = m_pTrendItemModel->item(row);
        if (item->connectionStatus == int(QvelConnectionStatus::Connected))
            servers[item->serverId].append(item->nodeId);
    }
    if (servers.isEmpty()) {
        m_itemMutex.unlock();
        return;
    }
    m_bReading = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    UaDateTime earliest;
    for (auto it = servers.cbegin(); it != servers.cend(); ++it) {
        const int serverId = it.key();
        UaSession* session = app->session(ProjectServerId(serverId));
        if (!session || session->serverStatus() != UaClient::Connected)
            continue;
        ServiceSettings settings;
        settings.callTimeout = callTimeout();
        HistoryReadRawModifiedSettings details;
        details.isReadModified = OpcUa_False;
        details.timestampsToReturn = OpcUa_TimestampsToReturn_Source;
        details.releaseContinuationPoints = OpcUa_False;
        details.numValuesPerNode = 1;
        details.returnBounds = OpcUa_False;
        details.startTime = UaDateTime::fromString(UaString("2000-01-01T00:00:00Z"));
        UaHistoryReadValueIds nodes;
        nodes.create(OpcUa_UInt32(it.value().size()));
        for (int i = 0; i < it.value().size(); ++i)
            it.value()[i].copyTo(&nodes[OpcUa_UInt32(i)].NodeId);
        HistoryReadDataResults results;
        UaDiagnosticInfos diagnostics;
        UaStatus status;
        QvelGuiQueue::runServingEvents(
            [&] { status = session->historyReadRawModified(settings, details, nodes, results, diagnostics); });
        if (!self) {
            QApplication::restoreOverrideCursor();
            return;
        }
        if (!good(status.statusCode())) {
            log(QvelLogLevel::Error,
                tr("HistoryReadRawModified failed with error '%1' (%2)")
                    .arg(statusText(status.statusCode()))
                    .arg(status.statusCode()),
                serverId);
            continue;
        }
        for (OpcUa_UInt32 j = 0; j < results.length(); ++j) {
            if (!good(results[j].status.statusCode())) {
                log(QvelLogLevel::Error,
                    tr("HistoryReadDataResults[%1] has bad status %2").arg(j).arg(statusText(results[j].status.statusCode())),
                    serverId);
            } else if (results[j].dataValues.length() == 0) {
                log(QvelLogLevel::Error, tr("HistoryReadDataResults[%1] contains no values").arg(j), serverId);
            } else {
                const UaDateTime first(results[j].dataValues[0].SourceTimestamp);
                log(QvelLogLevel::Data, tr("SourceTimestamp: %1").arg(app->toQDateTime(first).toString()), serverId);
                if (earliest.isNull() || first < earliest)
                    earliest = first;
            }
        }
    }
    if (earliest.isNull()) {
        log(QvelLogLevel::Error, tr("No start time was found"), -1);
    } else {
        const QDateTime found = app->toQDateTime(earliest);
        ui.dateTimeStart->setDateTime(found.toTimeSpec(ui.dateTimeStart->timeSpec()));
        log(QvelLogLevel::Info, tr("Found start time: %1").arg(found.toString()), -1);
    }
    QApplication::restoreOverrideCursor();
    m_bReading = false;
    m_itemMutex.unlock();
    applyPendingEvents();
}

void QvelTrendViewDocument::applyPendingEvents()
{
    while (!m_pendingEvents.isEmpty() && !m_bReading)
        m_pendingEvents.takeFirst()();
}
