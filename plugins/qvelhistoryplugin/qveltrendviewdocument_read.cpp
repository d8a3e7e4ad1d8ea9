// The reading side of the trend view document: history reads with continuation
// points, the cyclic update and the search for the first stored value.
#include "qveltrendviewdocument.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QMutexLocker>
#include <QPixmap>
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
#include <quenvale/qvelloglevel.h>
#include <uabase/uadatetime.h>
#include <uabase/uastring.h>
#include <uabase/uavariant.h>

using namespace UaClientSdk;

namespace {
// OPC UA counts time in 100 ns ticks from 1601; this is the tick count at the start of 1970, the
// zero point of the plot's time axis.
const OpcUa_Int64 unixEpochTicks = 116444736000000000LL;

QvelApplicationInterface* appInterface()
{
    QvelHistoryPlugin* plugin = QvelHistoryPlugin::instance();
    return plugin ? plugin->appInterface() : nullptr;
}

// The two top bits of a status code hold its severity. Both must be clear, so an Uncertain code
// such as 0x40000000 fails here just as a Bad one does.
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

// Without the application the code is given as bare hex digits, so that a log line still names the
// failure.
QString statusText(OpcUa_StatusCode code)
{
    QvelApplicationInterface* app = appInterface();
    return app ? app->statusCodeToString(code) : QString::number(code, 16);
}

// Gives an invalid QVariant when there is no application; the callers' toBool, toUInt and toInt
// then yield false or 0.
QVariant setting(const char* key)
{
    QvelApplicationInterface* app = appInterface();
    return app ? app->setting(QLatin1String(key), QVariant()) : QVariant();
}

// A missing, unreadable or zero setting falls back to 10000, so a call is not started with a
// timeout of 0.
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

// Turns an editor's time into a duration: 00:01:30 gives 90000. An invalid time gives 0.
qint64 msecsOfDay(const QTime& time)
{
    return QTime(0, 0).msecsTo(time);
}
} // namespace

// What one read gathers for one trend item. Continuation calls append further arrays, so the
// values of an item are spread over as many arrays as there were good answers for it.
struct QvelTrendViewDocument::ReadEntry
{
    // Borrowed, not owned: the row must outlive the read, which is why removals wait in
    // m_pendingEvents until the read has ended.
    TrendItem* item = nullptr;
    int serverId = 0;
    // The data values of each result, moved out of the SDK's results.
    std::vector<std::unique_ptr<UaDataValues>> arrays;
    // False when a call for this item's server failed: its curve and table stay.
    bool serverGood = false;
};

// One read of sltUpdateTrendData: the items, server by server, and how it began.
struct QvelTrendViewDocument::Read
{
    bool rebuild = false;
    // The mode at the start, kept because endRead must restore exactly the buttons that startRead
    // changed.
    bool single = false;
    // True when the caller gave neither time; only then is the wait cursor shown, so cyclic reads
    // do not make it flicker.
    bool interactive = false;
    QString updateText;
    UaDateTime start;
    UaDateTime end;
    std::vector<ReadEntry> entries;
    // Each server with the positions of its entries, in server order.
    std::vector<std::pair<int, QList<int>>> servers;
    // Index into servers of the one being read; equal to the size once all are done.
    size_t next = 0;
    // May be empty; endRead tests it before the call.
    std::function<void()> finished;
};

// The calls for one server's items: the request goes on with each continuation point.
// A step's work fills status, results and diagnostics; the rest is the GUI thread's.
struct QvelTrendViewDocument::ServerRead
{
    int serverId = 0;
    ServiceSettings settings;
    HistoryReadRawModifiedSettings details;
    // Follow-up calls still allowed for this server. It has a meaning only while limited is true.
    int remaining = 0;
    bool limited = false;
    UaHistoryReadValueIds nodes;
    // Runs parallel to nodes: at[j] is the position in Read::entries of the item asked for in
    // nodes[j]. Both must be compacted together, or values end up with the wrong item.
    std::vector<int> at;
    HistoryReadDataResults results;
    UaDiagnosticInfos diagnostics;
    UaStatus status;
};

// Get Start Time: one call per server, the earliest first value found.
struct QvelTrendViewDocument::StartSearch
{
    std::vector<std::pair<int, QList<UaNodeId>>> servers;
    size_t next = 0;
    // Null until some server has delivered a value.
    UaDateTime earliest;
};

void QvelTrendViewDocument::sltUpdateTrendData(bool bIsManualUpdate, QDateTime startTime, QDateTime endTime)
{
    startRead(bIsManualUpdate, startTime, endTime, {});
}

// Runs on the GUI thread and only sets the read going. Every return before the flow starts calls
// finished, since the cyclic callers free their mutex or start their timer in it. Once the flow
// starts, endRead has to undo what is set here: the item mutex, m_bReading, the cursor and the two
// buttons.
void QvelTrendViewDocument::startRead(bool rebuild, const QDateTime& startTime, const QDateTime& endTime,
                                      std::function<void()> finished)
{
    // Refers to the parameter itself, so it may be used only until finished is moved into the read
    // below.
    const auto none = [&finished] {
        if (finished)
            finished();
    };
    // The demo curves go with the first request, even if no read comes of it. Nulling the pointers
    // keeps the next call from deleting them again.
    if (m_pDemoCurve1 && m_pDemoCurve2 && m_pDemoCurve3) {
        delete m_pDemoCurve1;
        delete m_pDemoCurve2;
        delete m_pDemoCurve3;
        m_pDemoCurve1 = m_pDemoCurve2 = m_pDemoCurve3 = nullptr;
    }
    QvelApplicationInterface* app = appInterface();
    if (!app) {
        none();
        return;
    }
    if (m_bReading) {
        // A second press of Update cancels the running read; anything else waits for it.
        if (ui.rbtnSingle->isChecked())
            m_bCancelRead = true;
        none();
        return;
    }
    if (m_pTrendItemModel->rowCount() == 0) {
        none();
        return;
    }
    // Held across the whole read and not just this method. A recursive mutex belongs to its
    // thread, so endRead has to unlock it on this same thread.
    m_itemMutex.lock();
    auto read = std::make_shared<Read>();
    read->rebuild = rebuild;
    read->single = ui.rbtnSingle->isChecked();
    read->updateText = ui.btnUpdate->text();
    if (read->single) {
        ui.btnReadStartTime->setEnabled(false);
        ui.btnUpdate->setText(tr("Cancel"));
    }
    // A cancel left from an earlier stop must not cut this read short.
    m_bCancelRead = false;
    // Counts over all servers of the read, so maxReadValues bounds the read as a whole and not
    // each server.
    m_readValues = 0;
    read->interactive = startTime.isNull() && endTime.isNull();
    // Each time is replaced by its editor on its own, so a caller may fix one end of the range and
    // leave the other to the form.
    read->start = app->toUaDateTime(startTime.isNull() ? ui.dateTimeStart->dateTime() : startTime);
    read->end = app->toUaDateTime(endTime.isNull() ? ui.dateTimeEnd->dateTime() : endTime);

    QMap<int, QList<int>> servers;
    for (int row = 0; row < m_pTrendItemModel->rowCount(); ++row) {
        TrendItem* item = m_pTrendItemModel->item(row);
        // Items without a connection get no entry, so their curves and tables are left untouched
        // even by a rebuild.
        if (item->connectionStatus != int(QvelConnectionStatus::Connected))
            continue;
        // The size before the push is the index the new entry will get. Items on servers 3, 5 and
        // 3 give 3: [0, 2] and 5: [1].
        servers[item->serverId].append(int(read->entries.size()));
        ReadEntry entry;
        entry.item = item;
        entry.serverId = item->serverId;
        read->entries.push_back(std::move(entry));
    }
    // Nothing to ask for: the buttons and the mutex are put back here, because endRead will not
    // run.
    if (read->entries.empty()) {
        if (read->single) {
            ui.btnReadStartTime->setEnabled(true);
            ui.btnUpdate->setText(read->updateText);
        }
        m_itemMutex.unlock();
        none();
        return;
    }
    for (auto it = servers.cbegin(); it != servers.cend(); ++it)
        read->servers.emplace_back(it.key(), it.value());
    read->finished = std::move(finished);

    // Set before the flow starts, so that whatever reaches the document from now on sees a running
    // read.
    m_bReading = true;
    if (read->interactive) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_waitCursor = true;
    }
    // The lambda shares ownership of the read, which thus lives as long as a step or callback
    // still needs it.
    m_flows.start([this, read](QvelFlow& flow) { readNextServer(flow, read); });
}

// Servers are read one after another: the callback given to readServer records the outcome,
// advances next and calls this method again. The chain ends in endRead, also when every server
// failed.
void QvelTrendViewDocument::readNextServer(QvelFlow flow, const std::shared_ptr<Read>& read)
{
    if (read->next == read->servers.size()) {
        endRead(read);
        return;
    }
    const std::pair<int, QList<int>>& server = read->servers[read->next];
    // Copied because the callback uses the positions long after this call has returned.
    const QList<int> positions = server.second;
    readServer(flow, read, server.first, positions, [this, flow, read, positions](bool serverGood) {
        for (int position : positions)
            read->entries[size_t(position)].serverGood = serverGood;
        ++read->next;
        readNextServer(flow, read);
    });
}

// Closes what startRead opened, and the order matters: first the views are filled while the items
// are still guarded, then the flags and the mutex are released, then the queued events run, and
// last comes the caller's callback.
void QvelTrendViewDocument::endRead(const std::shared_ptr<Read>& read)
{
    // Each server is judged by its own calls: the items of a failed one keep what they show.
    for (ReadEntry& entry : read->entries) {
        if (entry.serverGood)
            showEntry(entry, read->rebuild);
    }
    // Drops arrays that were not taken over, and the item pointers too, before a queued removal
    // can delete the items behind them.
    read->entries.clear();
    // Only a rebuild fits the axes to the data; a cyclic refresh leaves the section the user has
    // zoomed to.
    if (read->rebuild) {
        ui.pPlot->setAxisAutoScale(QwtPlot::xBottom, true);
        ui.pPlot->setAxisAutoScale(QwtPlot::yLeft, true);
    }
    ui.pPlot->replot();
    // Override cursors form a stack, so each set needs exactly one restore; m_waitCursor tells
    // whether ours is still on it.
    if (read->interactive && m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    // By the mode the read started in: the user may switch it meanwhile.
    if (read->single) {
        ui.btnReadStartTime->setEnabled(true);
        ui.btnUpdate->setText(read->updateText);
    }
    // Both flags must be down before applyPendingEvents, whose loop does not run while m_bReading
    // is set.
    m_bCancelRead = false;
    m_bReading = false;
    m_itemMutex.unlock();
    applyPendingEvents();
    if (read->finished)
        read->finished();
}

// Prepares one request for all items of a server and hands it to callServer. Without a connected
// session it reports false at once, and the items keep what they show.
void QvelTrendViewDocument::readServer(QvelFlow flow, const std::shared_ptr<Read>& read, int serverId,
                                       const QList<int>& positions, std::function<void(bool)> then)
{
    QvelApplicationInterface* app = appInterface();
    UaSession* session = app ? app->session(ProjectServerId(serverId)) : nullptr;
    if (!session || session->serverStatus() != UaClient::Connected) {
        then(false);
        return;
    }
    log(QvelLogLevel::Info, tr("Found session for ServerId %1").arg(serverId), serverId);

    auto call = std::make_shared<ServerRead>();
    call->serverId = serverId;
    call->settings.callTimeout = callTimeout();
    HistoryReadRawModifiedSettings& details = call->details;
    details.isReadModified = setting("HistoryPlugin.ReadModified").toBool() ? OpcUa_True : OpcUa_False;
    details.timestampsToReturn = setting("HistoryPlugin.RequestServerTimestamp").toBool()
                                     ? OpcUa_TimestampsToReturn_Both
                                     : OpcUa_TimestampsToReturn_Source;
    details.releaseContinuationPoints = OpcUa_False;
    details.returnBounds = setting("HistoryPlugin.ReturnBounds").toBool() ? OpcUa_True : OpcUa_False;
    // A missing setting gives 0, which in OPC UA means that the client sets no limit per node; the
    // server may still split its answer by continuation points.
    details.numValuesPerNode = setting("HistoryPlugin.NumValuesPerNode").toUInt();
    details.startTime = read->start;
    details.endTime = read->end;
    // Counts the calls after the first one. Zero, a negative number or a missing setting means no
    // limit.
    call->remaining = setting("HistoryPlugin.MaxHistoryNextCalls").toInt();
    call->limited = call->remaining > 0;

    call->nodes.create(OpcUa_UInt32(positions.size()));
    call->at.assign(positions.begin(), positions.end());
    // Item i of the request belongs to entry positions[i], the same order that at was filled with.
    for (int i = 0; i < positions.size(); ++i)
        read->entries[size_t(positions[i])].item->nodeId.copyTo(&call->nodes[OpcUa_UInt32(i)].NodeId);
    callServer(flow, read, call, std::move(then));
}

// Makes one call, be it the first, a continuation or the final release; which one it is depends
// only on the contents of call.
void QvelTrendViewDocument::callServer(QvelFlow flow, const std::shared_ptr<Read>& read,
                                       const std::shared_ptr<ServerRead>& call, std::function<void(bool)> then)
{
    // Looked up for each call: the server may have been removed during the last one.
    QvelApplicationInterface* app = appInterface();
    UaSession* session = app ? app->session(ProjectServerId(call->serverId)) : nullptr;
    // Goes through takeServerAnswer like a real answer, so a session lost in mid-read counts as
    // failed, while one lost at the release still lets the values already read be shown.
    if (!session) {
        call->status = OpcUa_BadServerNotConnected;
        takeServerAnswer(flow, read, call, std::move(then));
        return;
    }
    // The work runs beside the window and touches only call, which the GUI thread leaves alone
    // until the second function runs.
    flow.step([session, call] {
        call->status = session->historyReadRawModified(call->settings, call->details, call->nodes, call->results,
                                                       call->diagnostics);
    }, [this, flow, read, call, then] { takeServerAnswer(flow, read, call, then); });
}

// Stores one answer and decides what follows: the server is finished, has failed, or is asked
// again through callServer. On each path then is either called once or passed on, so the chain of
// servers neither stalls nor advances twice.
void QvelTrendViewDocument::takeServerAnswer(QvelFlow flow, const std::shared_ptr<Read>& read,
                                             const std::shared_ptr<ServerRead>& call, std::function<void(bool)> then)
{
    const int serverId = call->serverId;
    // Reached after a cancel or a limit. True is reported so that the values read up to then are
    // still shown.
    if (call->details.releaseContinuationPoints) {
        // The points are given back; what that call says changes nothing.
        then(true);
        return;
    }
    // A failed continuation call discards the server's earlier arrays as well: with serverGood
    // false they are not shown, and endRead frees them.
    if (!good(call->status.statusCode())) {
        log(QvelLogLevel::Error, tr("HistoryReadRawModified has bad status %1").arg(statusText(call->status.statusCode())),
            serverId);
        then(false);
        return;
    }
    log(QvelLogLevel::Info, tr("HistoryReadRawModified succeeded"), serverId);

    UaHistoryReadValueIds& nodes = call->nodes;
    std::vector<int>& at = call->at;
    // The number of nodes kept for the next call. It is never greater than j, so the lists can be
    // compacted in place without overwriting a node not yet looked at.
    OpcUa_UInt32 next = 0;
    bool more = false;
    const OpcUa_UInt32 count = std::min(call->results.length(), nodes.length());
    for (OpcUa_UInt32 j = 0; j < count; ++j) {
        HistoryReadDataResult& result = call->results[j];
        // A bad result drops only this item from further calls; arrays it got earlier stay, and
        // the other items go on.
        if (!good(result.status.statusCode())) {
            log(QvelLogLevel::Error,
                tr("HistoryReadDataResults[%1] has bad status %2").arg(j).arg(statusText(result.status.statusCode())),
                serverId);
            continue;
        }
        auto values = std::make_unique<UaDataValues>();
        // Must be read before detach, which leaves the result empty. The array then changes owner
        // without a copy of its values.
        const OpcUa_UInt32 length = result.dataValues.length();
        values->attach(length, result.dataValues.detach());
        read->entries[size_t(at[j])].arrays.push_back(std::move(values));
        m_readValues += length;
        // A continuation point means the server holds more values for this node. If of nodes A, B
        // and C only B and C have one, B moves to 0 and C to 1, and at goes from [4, 6, 9] to [6,
        // 9].
        if (result.continuationPoint.length() > 0) {
            more = true;
            // Frees the bytes of the previous point, which the copy would otherwise leak.
            OpcUa_ByteString_Clear(&nodes[next].ContinuationPoint);
            result.continuationPoint.copyTo(&nodes[next].ContinuationPoint);
            // With j equal to next the id is already in place, and clearing it would destroy the
            // very id to be copied.
            if (j != next) {
                OpcUa_NodeId_Clear(&nodes[next].NodeId);
                UaNodeId(nodes[j].NodeId).copyTo(&nodes[next].NodeId);
            }
            at[next] = at[j];
            ++next;
        }
    }
    if (!more) {
        then(true);
        return;
    }
    // Cuts off the finished nodes, so the next request holds only those with a continuation point.
    nodes.resize(next);
    at.resize(next);
    // The cancel flag is looked at only between calls; a call under way is completed and its
    // values are kept.
    if (m_bCancelRead) {
        // With a setting of 2, the first two answers with points bring remaining to 1 and 0 and
        // are followed up; the third brings it to -1 and leads to the release.
        log(QvelLogLevel::Error, tr("HistoryRead was cancelled. Releasing current ContinuationPoints."), serverId);
    } else if (call->limited && --call->remaining < 0) {
        log(QvelLogLevel::Error,
            tr("Server returned more ContinuationPoints than accepted by setting "
               "'HistoryPlugin.MaxHistoryNextCalls'. Releasing current ContinuationPoints."),
            serverId);
        // The flag stays set until endRead, so a server that comes later gets its first call, but
        // the points it returns are given back at once.
        m_bCancelRead = true;
    } else if (m_readValues >= maxReadValues) {
        log(QvelLogLevel::Error,
            tr("HistoryRead stopped after %1 values, the most one read keeps. Releasing current ContinuationPoints.")
                .arg(m_readValues),
            serverId);
        m_bCancelRead = true;
    }
    call->results.clear();
    // One last call hands the points back, so that the server need not hold them until they
    // expire.
    if (m_bCancelRead)
        call->details.releaseContinuationPoints = OpcUa_True;
    callServer(flow, read, call, std::move(then));
}

// Shows the arrays of one entry in its item's curve and table. With rebuild both are made anew
// before the values are looked at, so an empty result leaves them blank; without it, an empty
// result leaves the former data standing.
void QvelTrendViewDocument::showEntry(ReadEntry& entry, bool rebuild)
{
    TrendItem* item = entry.item;
    const QColor color(item->colorName);
    // Found by pointer, since the entry stores no row number. An item no longer in the model is
    // passed over.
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
    // An update also creates the pair when the item has none yet, such as one added since the last
    // rebuild.
    if (rebuild || !curve || !view) {
        delete curve;
        if (view) {
            // removeTab only takes the page out of the tab widget; the view itself has to be
            // deleted separately.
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
        // The view is the model's parent, so deleting the view frees the model with it.
        view->setModel(new QvelNonNumericModel(view));
        QPixmap swatch(32, 32);
        swatch.fill(color);
        ui.tabWidget->addTab(view, QIcon(swatch), fullText(item->nodeId));
    }
    auto* table = qobject_cast<QvelNonNumericModel*>(view->model());
    const QString node = fullText(item->nodeId);
    // With bounds requested, a range without data can come back as two bad bounding values. The
    // mask tests the Bad bit alone, so an Uncertain value still counts as data.
    const bool onlyBounds = entry.arrays.size() == 1 && entry.arrays[0]->length() == 2
                            && ((*entry.arrays[0])[0].StatusCode & 0x80000000U)
                            && ((*entry.arrays[0])[1].StatusCode & 0x80000000U);
    if (entry.arrays.empty() || onlyBounds) {
        log(QvelLogLevel::Error, tr("No history values received for node '%1'").arg(node), entry.serverId);
        return;
    }
    // The first good value that is not null sets the type for the whole item, and the search then
    // stops. total counts every value, the bad ones included.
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

    // The built-in type ids from Boolean to Double are the ones a curve can draw. Strings, dates
    // and arrays skip this part and appear in the table only.
    if (!isArray && type >= OpcUa_Types_Boolean && type <= OpcUa_Types_Double) {
        curve->setTitle(node);
        if (item->stepped) {
            curve->setStyle(QwtPlotCurve::Steps);
            // In Qwt this makes the line hold each value until the time of the next sample and
            // jump there.
            curve->setCurveAttribute(QwtPlotCurve::Inverted);
        }
        QVector<double> x, y;
        x.reserve(int(total));
        y.reserve(int(total));
        for (const auto& values : entry.arrays) {
            for (OpcUa_UInt32 i = 0; i < values->length(); ++i) {
                const OpcUa_DataValue& value = (*values)[i];
                // A value that is not good gets no point, so the line runs straight from its
                // predecessor to its successor. x and y are appended together and stay equally
                // long.
                if (!good(value.StatusCode))
                    continue;
                OpcUa_Double number = 0;
                if (value.Value.Datatype == OpcUa_Types_Double && value.Value.ArrayType == OpcUa_VariantArrayType_Scalar)
                    number = value.Value.Value.Double; // the common case, without a copy of the variant
                else if (!good(UaVariant(value.Value).toDouble(number)))
                    continue; // a Good value that is no number (a null among the doubles) has no place on the curve
                // The high half is widened before the shift, as a 32-bit number cannot be shifted
                // by 32.
                const OpcUa_Int64 ticks = OpcUa_Int64((quint64(value.SourceTimestamp.dwHighDateTime) << 32)
                                                      | value.SourceTimestamp.dwLowDateTime);
                // Milliseconds since 1970: 116444736010000000 ticks are 10000000 past the epoch,
                // which gives 1000, one second. Fractions of a millisecond are dropped.
                x.append(double((ticks - unixEpochTicks) / 10000));
                y.append(number);
            }
        }
        curve->setSamples(x, y);
        curve->setPen(QPen(color, 0, Qt::SolidLine));
        // The curve owns its symbol and frees the former one, so a new one on each refresh does
        // not pile up.
        curve->setSymbol(new QwtSymbol(QwtSymbol::Ellipse, QBrush(color), QPen(color), QSize(5, 5)));
    }
    // Type 0 means that no good value other than null was found. Leaving here keeps the table's
    // former contents.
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
    // Column 1 is of use only when server timestamps are requested; the setting is looked up again
    // at each display.
    view->setColumnHidden(1, !setting("HistoryPlugin.RequestServerTimestamp").toBool());
}

// Takes the same path as endRead but neither replots nor rescales the axes; that is left to the
// caller.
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

// Starts or stops the periodic read. The first read is a rebuild, and the timer starts only when
// it has ended, so no tick falls into it.
void QvelTrendViewDocument::sltSwitchUpdateCyclic(bool bEnabled)
{
    if (!bEnabled) {
        // Makes a read under way give back its continuation points and end after its current call.
        m_bCancelRead = true;
        m_cyclicTimer.stop();
        disconnect(m_cyclicConnection);
        ui.btnCyclic->setText(tr("Start"));
        return;
    }
    ui.btnCyclic->setText(tr("Stop"));
    // A time of day is at most 86399999 ms, so it fits an int.
    m_cyclicTimer.setInterval(int(msecsOfDay(ui.timeUpdateInterval->time())));
    m_cyclicTimer.setSingleShot(false);
    // Without this, a second start would leave two connections and so two reads per tick.
    disconnect(m_cyclicConnection);
    m_cyclicConnection = connect(&m_cyclicTimer, &QTimer::timeout, this, &QvelTrendViewDocument::sltUpdateCyclic);
    const QDateTime end = QDateTime::currentDateTime();
    // The range ends now and reaches back by the span: 00:10:00 reads the last 600000 ms. The
    // callback also runs when no read began, so the timer starts even with an empty item list.
    startRead(true, end.addMSecs(-msecsOfDay(ui.timeTimespan->time())), end, [this] {
        // Stopped meanwhile: no timer then.
        if (ui.btnCyclic->isChecked())
            m_cyclicTimer.start();
    });
}

// Moves the range up to the present and replaces the data without touching axes or tabs. The mutex
// is held from here until the read's callback.
void QvelTrendViewDocument::sltUpdateCyclic()
{
    // A tick while a read runs is skipped, not waited for.
    if (m_bReading || !m_cyclicMutex.tryLock())
        return;
    const QDateTime end = QDateTime::currentDateTime();
    // Set before startRead, which may run the callback before it returns; set afterwards, the flag
    // would stay true with the mutex already free.
    m_cyclicHeld = true;
    startRead(false, end.addMSecs(-msecsOfDay(ui.timeTimespan->time())), end, [this] {
        m_cyclicHeld = false;
        m_cyclicMutex.unlock();
    });
}

// Looks for the oldest stored value of the connected items and puts its time into the start
// editor. It shares m_bReading, the item mutex and the wait cursor with the reads, so the two
// exclude each other; endSearch releases all three.
void QvelTrendViewDocument::sltReadStartTime()
{
    QvelApplicationInterface* app = appInterface();
    if (!app || m_bReading)
        return;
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
    m_waitCursor = true;
    auto search = std::make_shared<StartSearch>();
    for (auto it = servers.cbegin(); it != servers.cend(); ++it)
        search->servers.emplace_back(it.key(), it.value());
    m_flows.start([this, search](QvelFlow& flow) { searchNextServer(flow, search); });
}

// Asks one server per call: the loop passes over those without a connected session, starts a step
// for the next one and returns. The step's callback calls this method again, until no server is
// left and endSearch runs.
void QvelTrendViewDocument::searchNextServer(QvelFlow flow, const std::shared_ptr<StartSearch>& search)
{
    QvelApplicationInterface* app = appInterface();
    while (search->next < search->servers.size()) {
        const int serverId = search->servers[search->next].first;
        const QList<UaNodeId> nodeIds = search->servers[search->next].second;
        // Advanced before the call, so a server that fails is not asked a second time.
        ++search->next;
        UaSession* session = app ? app->session(ProjectServerId(serverId)) : nullptr;
        if (!session || session->serverStatus() != UaClient::Connected)
            continue;
        auto call = std::make_shared<ServerRead>();
        call->serverId = serverId;
        call->settings.callTimeout = callTimeout();
        HistoryReadRawModifiedSettings& details = call->details;
        details.isReadModified = OpcUa_False;
        details.timestampsToReturn = OpcUa_TimestampsToReturn_Source;
        details.releaseContinuationPoints = OpcUa_False;
        // One value from a start time, with no end time set, makes the server read forward and
        // return its first value. Values older than the start time below are not found.
        details.numValuesPerNode = 1;
        details.returnBounds = OpcUa_False;
        details.startTime = UaDateTime::fromString(UaString("2000-01-01T00:00:00Z"));
        call->nodes.create(OpcUa_UInt32(nodeIds.size()));
        for (int i = 0; i < nodeIds.size(); ++i)
            nodeIds[i].copyTo(&call->nodes[OpcUa_UInt32(i)].NodeId);
        flow.step([session, call] {
            call->status = session->historyReadRawModified(call->settings, call->details, call->nodes, call->results,
                                                           call->diagnostics);
        }, [this, flow, search, call] {
            QvelApplicationInterface* app = appInterface();
            const int serverId = call->serverId;
            const UaStatus& status = call->status;
            // A failure is only logged; the search goes on with the remaining servers.
            if (!good(status.statusCode())) {
                log(QvelLogLevel::Error,
                    tr("HistoryReadRawModified failed with error '%1' (%2)")
                        .arg(statusText(status.statusCode()))
                        .arg(status.statusCode()),
                    serverId);
            } else {
                HistoryReadDataResults& results = call->results;
                for (OpcUa_UInt32 j = 0; j < results.length(); ++j) {
                    if (!good(results[j].status.statusCode())) {
                        log(QvelLogLevel::Error,
                            tr("HistoryReadDataResults[%1] has bad status %2")
                                .arg(j)
                                .arg(statusText(results[j].status.statusCode())),
                            serverId);
                    } else if (results[j].dataValues.length() == 0) {
                        log(QvelLogLevel::Error, tr("HistoryReadDataResults[%1] contains no values").arg(j), serverId);
                    } else {
                        const UaDateTime first(results[j].dataValues[0].SourceTimestamp);
                        if (app)
                            log(QvelLogLevel::Data, tr("SourceTimestamp: %1").arg(app->toQDateTime(first).toString()),
                                serverId);
                        // Keeps the minimum over all nodes and servers; the null test lets the
                        // first value found in.
                        if (search->earliest.isNull() || first < search->earliest)
                            search->earliest = first;
                    }
                }
            }
            searchNextServer(flow, search);
        });
        return;
    }
    endSearch(*search);
}

// Puts the result into the form and releases what sltReadStartTime took. If nothing was found, the
// editor keeps its time.
void QvelTrendViewDocument::endSearch(const StartSearch& search)
{
    QvelApplicationInterface* app = appInterface();
    if (search.earliest.isNull() || !app) {
        log(QvelLogLevel::Error, tr("No start time was found"), -1);
    } else {
        const QDateTime found = app->toQDateTime(search.earliest);
        // Converted to the editor's own time spec, so that it shows the same instant and not a
        // clock time shifted by the zone offset.
        ui.dateTimeStart->setDateTime(found.toTimeSpec(ui.dateTimeStart->timeSpec()));
        log(QvelLogLevel::Info, tr("Found start time: %1").arg(found.toString()), -1);
    }
    if (m_waitCursor) {
        QApplication::restoreOverrideCursor();
        m_waitCursor = false;
    }
    m_bReading = false;
    m_itemMutex.unlock();
    applyPendingEvents();
}

// Runs the queued events in the order they came. Each is taken off the list before it runs, so a
// nested call cannot run it twice. If one of them starts a read, the loop stops and the rest wait
// for the end of that read.
void QvelTrendViewDocument::applyPendingEvents()
{
    while (!m_pendingEvents.isEmpty() && !m_bReading)
        m_pendingEvents.takeFirst()();
}
