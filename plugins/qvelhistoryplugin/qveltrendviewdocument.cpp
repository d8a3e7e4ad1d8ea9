/*
 * Runs a trend window: a form with the item list and time settings on one page and the plot with
 * its value tables on the other. The constructor builds the form, fills in start values and only
 * then connects the controls, so that later changes mark the project as modified. User actions and
 * server events change the item model, whose removal signal makes the document free the row's
 * curve and table. While m_bReading is set, removals and server changes are queued in
 * m_pendingEvents instead, because the read still uses the items. Saving and restoring carry the
 * items and settings through a QSettings group, with m_bRestoring keeping a restore from counting
 * as a change.
 */
#include "qveltrendviewdocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemDelegate>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMutexLocker>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardItemEditorCreator>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <qwt_plot.h>
#include <qwt_plot_curve.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>

#include <algorithm>

#include "qvelcolorlisteditor.h"
#include "qvelhistoryplugin.h"
#include "qvelplotpicker.h"
#include "qveltrenditemmodel.h"
#include "qveltrendplot.h"
#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qveltoolbox.h>
#include <uabase/uastring.h>

namespace {
// Null as long as there is no plug-in instance or it has no application; callers test for that.
QvelApplicationInterface* appInterface()
{
    QvelHistoryPlugin* plugin = QvelHistoryPlugin::instance();
    return plugin ? plugin->appInterface() : nullptr;
}

QString richTip(const QString& first, const QString& second = QString())
{
    // Each paragraph is filled in on its own before joining, so a "%1" inside the first text is
    // not replaced by the second. The texts are inserted as HTML, without escaping.
    QString html = QStringLiteral("<html><head/><body><p><span style=\" font-size:8pt;\">%1</span></p>").arg(first);
    if (!second.isEmpty())
        html += QStringLiteral("<p><span style=\" font-size:8pt;\">%1</span></p>").arg(second);
    return html + QStringLiteral("</body></html>");
}

// Looks texts up in the context "HistoryWidget", unlike tr() in the document, which uses the
// document's class name. Translations of the form must be filed under that context to be found.
QString translate(const char* text)
{
    return QCoreApplication::translate("HistoryWidget", text);
}
} // namespace

// Creates all widgets first, then sets their texts, then connects the mode buttons. Since the
// connections come last, the enabled states at the start are set by hand and have to fit
// rbtnSingle being checked.
void QvelHistoryWidgetForm::setupUi(QWidget* form)
{
    // A name given by the caller is kept.
    if (form->objectName().isEmpty())
        form->setObjectName(QStringLiteral("HistoryWidget"));
    form->resize(692, 872);
    verticalLayout_6 = new QVBoxLayout(form);
    verticalLayout_6->setObjectName(QStringLiteral("verticalLayout_6"));
    qveltoolbox = new QvelToolBox(form);
    qveltoolbox->setObjectName(QStringLiteral("qveltoolbox"));

    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    horizontalLayout_2 = new QHBoxLayout(page);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    tvTrends = new QTreeView(page);
    tvTrends->setObjectName(QStringLiteral("tvTrends"));
    tvTrends->setEnabled(true);
    tvTrends->setAcceptDrops(true);
    // With the Ignored policy the list's own size hint does not count, so the settings beside it
    // determine the height the page asks for.
    tvTrends->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    horizontalLayout_2->addWidget(tvTrends);

    gridLayout = new QGridLayout;
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    rbtnSingle = new QRadioButton(page);
    rbtnSingle->setObjectName(QStringLiteral("rbtnSingle"));
    rbtnSingle->setChecked(true);
    gridLayout->addWidget(rbtnSingle, 0, 0, 1, 2);
    line = new QFrame(page);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    gridLayout->addWidget(line, 0, 2, 2, 1);
    // Both radio buttons have page as their parent, which makes them exclusive: checking one
    // unchecks the other.
    rbtnCyclic = new QRadioButton(page);
    rbtnCyclic->setObjectName(QStringLiteral("rbtnCyclic"));
    gridLayout->addWidget(rbtnCyclic, 0, 3, 1, 2);
    gridLayout->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);

    verticalLayout_4 = new QVBoxLayout;
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    label = new QLabel(page);
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    verticalLayout_4->addWidget(label);
    dateTimeStart = new QDateTimeEdit(page);
    dateTimeStart->setObjectName(QStringLiteral("dateTimeStart"));
    dateTimeStart->setCalendarPopup(true);
    // Only a first value: the document's constructor replaces it with today at 8:00, and the end
    // time below with today at 20:00.
    dateTimeStart->setDateTime(QDateTime(QDate(2007, 1, 1), QTime(8, 0)));
    verticalLayout_4->addWidget(dateTimeStart);
    label_2 = new QLabel(page);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    verticalLayout_4->addWidget(label_2);
    dateTimeEnd = new QDateTimeEdit(page);
    dateTimeEnd->setObjectName(QStringLiteral("dateTimeEnd"));
    dateTimeEnd->setCalendarPopup(true);
    dateTimeEnd->setDateTime(QDateTime(QDate(2007, 1, 1), QTime(20, 0)));
    verticalLayout_4->addWidget(dateTimeEnd);
    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnReadStartTime = new QPushButton(page);
    btnReadStartTime->setObjectName(QStringLiteral("btnReadStartTime"));
    horizontalLayout_3->addWidget(btnReadStartTime);
    btnUpdate = new QPushButton(page);
    btnUpdate->setObjectName(QStringLiteral("btnUpdate"));
    horizontalLayout_3->addWidget(btnUpdate);
    verticalLayout_4->addLayout(horizontalLayout_3);
    gridLayout->addLayout(verticalLayout_4, 1, 1);
    gridLayout->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 3);

    verticalLayout_5 = new QVBoxLayout;
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    label_5 = new QLabel(page);
    label_5->setObjectName(QStringLiteral("label_5"));
    // The cyclic controls start disabled because single update is preselected and no toggled
    // signal has reached them yet.
    label_5->setEnabled(false);
    verticalLayout_5->addWidget(label_5);
    timeTimespan = new QTimeEdit(page);
    timeTimespan->setObjectName(QStringLiteral("timeTimespan"));
    timeTimespan->setEnabled(false);
    timeTimespan->setTime(QTime(0, 1, 0));
    verticalLayout_5->addWidget(timeTimespan);
    label_6 = new QLabel(page);
    label_6->setObjectName(QStringLiteral("label_6"));
    label_6->setEnabled(false);
    verticalLayout_5->addWidget(label_6);
    timeUpdateInterval = new QTimeEdit(page);
    timeUpdateInterval->setObjectName(QStringLiteral("timeUpdateInterval"));
    timeUpdateInterval->setEnabled(false);
    // Keeps the interval at one second or more, for typed and for restored values alike, so it
    // cannot become zero.
    timeUpdateInterval->setMinimumTime(QTime(0, 0, 1));
    timeUpdateInterval->setTime(QTime(0, 0, 1));
    verticalLayout_5->addWidget(timeUpdateInterval);
    horizontalLayout_5 = new QHBoxLayout;
    horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    horizontalLayout_5->addItem(new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnCyclic = new QPushButton(page);
    btnCyclic->setObjectName(QStringLiteral("btnCyclic"));
    btnCyclic->setEnabled(false);
    // The checked state is what says that cyclic updating is on; toggled starts or stops it, and
    // saveSettings stores it.
    btnCyclic->setCheckable(true);
    horizontalLayout_5->addWidget(btnCyclic);
    verticalLayout_5->addLayout(horizontalLayout_5);
    gridLayout->addLayout(verticalLayout_5, 1, 4);
    horizontalLayout_2->addLayout(gridLayout);
    qveltoolbox->addPage(page);

    Seite = new QWidget;
    Seite->setObjectName(QStringLiteral("Seite"));
    verticalLayout_3 = new QVBoxLayout(Seite);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);
    tabWidget = new QTabWidget(Seite);
    tabWidget->setObjectName(QStringLiteral("tabWidget"));
    tab = new QWidget;
    tab->setObjectName(QStringLiteral("tab"));
    verticalLayout_2 = new QVBoxLayout(tab);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    pPlot = new QwtPlot(tab);
    pPlot->setObjectName(QStringLiteral("pPlot"));
    pPlot->setFrameShape(QFrame::NoFrame);
    pPlot->setFrameShadow(QFrame::Plain);
    pPlot->setLineWidth(0);
    verticalLayout_2->addWidget(pPlot);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    checkBox_CatchValues = new QCheckBox(tab);
    checkBox_CatchValues->setObjectName(QStringLiteral("checkBox_CatchValues"));
    checkBox_CatchValues->setChecked(true);
    horizontalLayout->addWidget(checkBox_CatchValues);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    btnResetView = new QPushButton(tab);
    btnResetView->setObjectName(QStringLiteral("btnResetView"));
    horizontalLayout->addWidget(btnResetView);
    verticalLayout_2->addLayout(horizontalLayout);
    // The title is left empty here and set by retranslateUi, which finds the tab through its page.
    tabWidget->addTab(tab, QString());
    verticalLayout_3->addWidget(tabWidget);
    qveltoolbox->addPage(Seite);
    verticalLayout_6->addWidget(qveltoolbox);

    // Has to follow the creation of every widget, as it uses their pointers without a test.
    retranslateUi(form);
    qveltoolbox->setCurrentIndex(0);
    tabWidget->setCurrentIndex(0);

    // The casts give the differing widget classes one common type, which the braced list needs.
    // Each toggle of rbtnSingle passes its new state straight to setEnabled.
    for (QWidget* target : {static_cast<QWidget*>(dateTimeStart), static_cast<QWidget*>(dateTimeEnd),
                            static_cast<QWidget*>(btnUpdate), static_cast<QWidget*>(label),
                            static_cast<QWidget*>(label_2), static_cast<QWidget*>(btnReadStartTime)})
        QObject::connect(rbtnSingle, &QRadioButton::toggled, target, &QWidget::setEnabled);
    // The counterpart for cyclic mode. As the two buttons exclude each other, one group becomes
    // enabled when the other becomes disabled.
    for (QWidget* target : {static_cast<QWidget*>(timeTimespan), static_cast<QWidget*>(timeUpdateInterval),
                            static_cast<QWidget*>(btnCyclic), static_cast<QWidget*>(label_5),
                            static_cast<QWidget*>(label_6)})
        QObject::connect(rbtnCyclic, &QRadioButton::toggled, target, &QWidget::setEnabled);
}

// Sets display formats as well as texts. The document's constructor may choose a UTC format for
// the two date fields, so that choice has to come after this call.
void QvelHistoryWidgetForm::retranslateUi(QWidget* form)
{
    form->setWindowTitle(translate("Form"));
    page->setWindowTitle(translate("Configuration"));
    tvTrends->setToolTip(translate("Drop nodes here from the Address Space window. Only nodes of type Variable that "
                                   "are History Readable are accepted."));
    rbtnSingle->setText(translate("Single Update"));
    rbtnCyclic->setText(translate("Cyclic Update"));
    label->setText(translate("Start Time:"));
    dateTimeStart->setDisplayFormat(QStringLiteral("dd.MM.yy HH:mm:ss.zzz"));
    label_2->setText(translate("End Time:"));
    dateTimeEnd->setDisplayFormat(QStringLiteral("dd.MM.yy HH:mm:ss.zzz"));
    btnReadStartTime->setToolTip(
        richTip(translate("Retrieves the timestamp of the first value in history from the UA Server.")));
    btnReadStartTime->setText(translate("Get Start Time"));
    btnUpdate->setToolTip(richTip(translate("Updates trendview with the currently configured time range.")));
    btnUpdate->setText(translate("Update"));
    label_5->setText(translate("Timespan:"));
    timeTimespan->setToolTip(
        richTip(translate("The timespan beginning from now backwards"), translate("to get the history values from.")));
    timeTimespan->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    label_6->setText(translate("Update Interval:"));
    timeUpdateInterval->setToolTip(richTip(translate("The history values will be refreshed in this interval.")));
    timeUpdateInterval->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    btnCyclic->setText(translate("Start"));
    Seite->setWindowTitle(translate("History Data"));
    checkBox_CatchValues->setText(translate("Catch Values"));
    btnResetView->setText(translate("Reset View"));
    tabWidget->setTabText(tabWidget->indexOf(tab), translate("Numeric Values"));
    // Both page titles form a single translatable text, in the order in which the pages were
    // added.
    qveltoolbox->setItemTexts(translate("Configuration|History Data"));
}

// The order matters: the form must exist before anything refers to it, and the start values are
// set before the connections to sltModified, so that opening a document does not mark the project
// as modified.
QvelTrendViewDocument::QvelTrendViewDocument(QWidget* parent) : QWidget(parent)
{
    ui.setupUi(this);

    m_pTrendItemModel = new QvelTrendItemModel(this);
    ui.tvTrends->setModel(m_pTrendItemModel);
    ui.tvTrends->setRootIsDecorated(false);
    // Server URLs and full node ids are long: those columns start narrow and elide.
    ui.tvTrends->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui.tvTrends->setColumnWidth(0, ui.tvTrends->fontMetrics().averageCharWidth() * 10);
    ui.tvTrends->setColumnWidth(2, ui.tvTrends->fontMetrics().averageCharWidth() * 12);
    // Right-click offers "Remove Trend Item" over a row, and always "Add custom node...".
    ui.tvTrends->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pAddNodeAction = new QAction(tr("Add custom node..."), this);
    connect(m_pAddNodeAction, &QAction::triggered, this, &QvelTrendViewDocument::sltAddNode);
    // The same action object also goes into the context menu below, so both share one text and one
    // handler.
    ui.tvTrends->addAction(m_pAddNodeAction);

    // String values in the list are edited with QvelColorListEditor. The factory is a member
    // because a delegate only refers to it and does not take it over.
    m_editorFactory.registerEditor(QVariant::String, new QStandardItemEditorCreator<QvelColorListEditor>());
    if (auto* delegate = qobject_cast<QItemDelegate*>(ui.tvTrends->itemDelegate())) {
        delegate->setItemEditorFactory(&m_editorFactory);
    } else {
        auto* own = new QItemDelegate(ui.tvTrends);
        own->setItemEditorFactory(&m_editorFactory);
        ui.tvTrends->setItemDelegate(own);
    }

    // Read once, so that both fields get the same day even if midnight passes between the two
    // lines.
    const QDateTime now = QDateTime::currentDateTime();
    ui.dateTimeStart->setDateTime(QDateTime(now.date(), QTime(8, 0)));
    ui.dateTimeEnd->setDateTime(QDateTime(now.date(), QTime(20, 0)));
    QvelApplicationInterface* app = appInterface();
    if (app && app->setting(QStringLiteral("General.ShowUTCTimestamps"), QVariant()).toBool()) {
        for (QDateTimeEdit* edit : {ui.dateTimeStart, ui.dateTimeEnd}) {
            // The value is taken before the switch to UTC and then converted, so the field keeps
            // its instant and only the display changes. At two hours ahead of UTC, 08:00 local
            // time becomes 06:00Z.
            const QDateTime value = edit->dateTime();
            edit->setTimeSpec(Qt::UTC);
            edit->setDateTime(value.toUTC());
            edit->setDisplayFormat(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        }
    }

    m_pContextMenu = new QMenu(this);
    m_pRemoveAction = new QAction(tr("Remove Trend Item"), m_pContextMenu);
    m_pContextMenu->addAction(m_pRemoveAction);
    m_pContextMenu->addAction(m_pAddNodeAction);
    connect(m_pRemoveAction, &QAction::triggered, this, &QvelTrendViewDocument::sltRemoveTrendItem);
    connect(ui.tvTrends, &QWidget::customContextMenuRequested, this,
            &QvelTrendViewDocument::sltTrendItemsContextMenu);
    connect(ui.btnResetView, &QPushButton::clicked, this, &QvelTrendViewDocument::sltResetView);
    // Both need the filter: key presses go to the list itself, while mouse and wheel events arrive
    // at its viewport.
    ui.tvTrends->installEventFilter(this);
    ui.tvTrends->viewport()->installEventFilter(this);

    // Passing this document makes it the event filter of both axis widgets, which eventFilter
    // later recognises by the pointers kept here.
    const QvelTrendPlotParts parts = qvelSetUpTrendPlot(ui.pPlot, this);
    m_pTimeAxisWidget = parts.timeAxisWidget;
    m_pValueAxisWidget = parts.valueAxisWidget;
    m_pPicker = parts.picker;

    // clicked(bool) would pass its checked state as the rebuild flag.
    connect(ui.btnUpdate, &QPushButton::clicked, this, [this] { sltUpdateTrendData(); });
    connect(ui.btnReadStartTime, &QPushButton::clicked, this, &QvelTrendViewDocument::sltReadStartTime);
    connect(ui.btnCyclic, &QPushButton::toggled, this, &QvelTrendViewDocument::sltSwitchUpdateCyclic);
    connect(ui.checkBox_CatchValues, &QCheckBox::toggled, this, &QvelTrendViewDocument::sltSetCatchValues);
    // The signal comes while the tracker is being drawn, so the replot waits for the event loop
    // instead of running inside that drawing.
    connect(this, &QvelTrendViewDocument::sigMarkerChanged, ui.pPlot, &QwtPlot::replot, Qt::QueuedConnection);
    connect(ui.rbtnCyclic, &QRadioButton::toggled, this, &QvelTrendViewDocument::sltCyclicTestToggled);
    // From here on a change to the mode, the times or the running state marks the project as
    // modified, unless a restore is under way.
    connect(ui.rbtnSingle, &QRadioButton::toggled, this, &QvelTrendViewDocument::sltModified);
    connect(ui.dateTimeStart, &QDateTimeEdit::dateTimeChanged, this, &QvelTrendViewDocument::sltModified);
    connect(ui.dateTimeEnd, &QDateTimeEdit::dateTimeChanged, this, &QvelTrendViewDocument::sltModified);
    connect(ui.rbtnCyclic, &QRadioButton::toggled, this, &QvelTrendViewDocument::sltModified);
    connect(ui.timeTimespan, &QTimeEdit::timeChanged, this, &QvelTrendViewDocument::sltModified);
    connect(ui.timeUpdateInterval, &QTimeEdit::timeChanged, this, &QvelTrendViewDocument::sltModified);
    connect(ui.btnCyclic, &QPushButton::toggled, this, &QvelTrendViewDocument::sltModified);
    // Whatever removes a row, its curve and table go with it.
    connect(m_pTrendItemModel, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { releaseItemViews(first, last); });

    // Kept only so that demoCurve can hand them out; the plot owns the curves.
    const QvelDemoCurves demo = qvelAddDemoCurves(ui.pPlot);
    m_pDemoCurve1 = demo.curve1;
    m_pDemoCurve2 = demo.curve2;
    m_pDemoCurve3 = demo.curve3;
}

// Ends pending work before the members go: first the flows, then the cursor, the timer and the
// lock. A QMutex must not be destroyed while it is locked, hence the unlock for a cyclic read that
// was cut short.
QvelTrendViewDocument::~QvelTrendViewDocument()
{
    // A read still out comes back to nothing here; its wait cursor goes now.
    m_flows.cancel();
    // Override cursors are stacked for the whole application, so leaving this one behind would
    // keep the wait cursor in all other windows.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_cyclicTimer.stop();
    // Closed during a cyclic read: that read never comes back to its lock.
    if (m_cyclicHeld)
        m_cyclicMutex.unlock();
    // Children go before this object's connections do: nothing may reach the half-gone document.
    disconnect(m_pTrendItemModel, nullptr, this, nullptr);
}

// Counts from 1; a number outside 1 to 3 gives null.
QwtPlotCurve* QvelTrendViewDocument::demoCurve(int number) const
{
    return number == 1 ? m_pDemoCurve1 : number == 2 ? m_pDemoCurve2 : number == 3 ? m_pDemoCurve3 : nullptr;
}

void QvelTrendViewDocument::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                                const NamespaceMap& namespaceMap)
{
    if (m_bReading) {
        // The running read still holds these items: the change waits for its end.
        m_pendingEvents.append([this, serverId, status, namespaceMap] {
            // Calls the method again rather than the model, so the reading flag is tested once
            // more and the event queues again if another read has begun. The arguments are
            // captured as copies, since the caller's namespace map may be gone by then.
            serverStatusChanged(serverId, status, namespaceMap);
        });
        return;
    }
    // Held until the method returns, so it covers the model's whole update.
    QMutexLocker hold(&m_itemMutex);
    m_pTrendItemModel->serverStatusChanged(int(serverId), int(status), namespaceMap);
}

void QvelTrendViewDocument::serverRemoved(ProjectServerId serverId)
{
    if (m_bReading) {
        // Goes into the same queue as status changes and user removals.
        m_pendingEvents.append([this, serverId] { serverRemoved(serverId); });
        return;
    }
    // The model announces the rows it drops from within this call, so releaseItemViews runs under
    // this lock and takes none itself.
    QMutexLocker hold(&m_itemMutex);
    m_pTrendItemModel->serverRemoved(int(serverId));
}

void QvelTrendViewDocument::sltSetCatchValues(bool on)
{
    m_pPicker->setCatchValues(on);
}

void QvelTrendViewDocument::sltTrendItemsContextMenu(QPoint pos)
{
    // The position is relative to the viewport, as indexAt expects, while the menu needs a screen
    // position and therefore uses the cursor's. The index only decides whether the remove entry is
    // shown; sltRemoveTrendItem works on the current row.
    const QModelIndex index = ui.tvTrends->indexAt(pos);
    m_pRemoveAction->setVisible(index.isValid());
    m_pContextMenu->exec(QCursor::pos());
}

void QvelTrendViewDocument::sltRemoveTrendItem()
{
    const QModelIndex index = ui.tvTrends->currentIndex();
    // The current index outlives clearSelection, so after a click on empty space there is still a
    // current row. Asking for the selection as well keeps the Delete key from removing a row that
    // is not highlighted.
    if (!index.isValid() || !ui.tvTrends->selectionModel()->isSelected(index))
        return;
    // The item's address is kept instead of its row number, because rows may shift before a queued
    // removal runs.
    const TrendItem* item = m_pTrendItemModel->item(index.row());
    if (m_bReading) {
        // A running read holds the items: the removal waits for its end, for the
        // item chosen now. Only compared there: a server removed first may have
        // deleted it.
        m_pendingEvents.append([this, item] { removeTrendItem(item); });
        return;
    }
    removeTrendItem(item);
}

// Searches for the item by address and does nothing if it is gone. An item picked in row 3 is
// still found in row 2 after a server's removal has taken row 1 away.
void QvelTrendViewDocument::removeTrendItem(const TrendItem* item)
{
    QMutexLocker hold(&m_itemMutex);
    for (int row = 0; row < m_pTrendItemModel->rowCount(); ++row) {
        if (m_pTrendItemModel->item(row) != item)
            continue;
        // The model announces the row first; releaseItemViews frees its curve and table.
        m_pTrendItemModel->removeRows(row, 1);
        if (QvelApplicationInterface* app = appInterface())
            app->setProjectModified();
        // Leaves at once: the item is gone, and the row numbers after it have moved.
        return;
    }
}

void QvelTrendViewDocument::sltResetView()
{
    // Setting a fixed scale, as the wheel handling in eventFilter does, turns autoscaling off.
    // Turning it on again lets the next replot fit both axes to the attached curves.
    ui.pPlot->setAxisAutoScale(QwtPlot::xBottom, true);
    ui.pPlot->setAxisAutoScale(QwtPlot::yLeft, true);
    ui.pPlot->replot();
}

void QvelTrendViewDocument::sltModified()
{
    QvelApplicationInterface* app = appInterface();
    // Restoring sets the same controls as the user does, and loading a project must not mark it as
    // modified.
    if (app && !m_bRestoring)
        app->setProjectModified();
}

void QvelTrendViewDocument::sltCyclicTestToggled(bool bEnabled)
{
    // Leaving cyclic mode also switches a running cyclic update off, through the button's toggled
    // signal. The form disables that button in single mode, so the user could not stop the update
    // there.
    if (!bEnabled && ui.btnCyclic->isChecked())
        ui.btnCyclic->setChecked(false);
}

void QvelTrendViewDocument::sltAddNode()
{
    QvelApplicationInterface* app = appInterface();
    if (!app)
        return;
    // Without a server there is none to name for the node, so the reason is logged and no dialog
    // opens.
    if (app->serverIds().isEmpty()) {
        QvelHistoryPlugin::log(QvelLogLevel::Warning, tr("No server configured, cannot add custom node"), -1,
                               QObject::tr("History Plugin"));
        return;
    }
    QvelCustomNodeIdDialog dialog(app, nullptr);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    // Takes the values while the dialog still exists. addItem returns before the server has
    // answered, so the row may appear later or, if the node is refused, not at all.
    m_pTrendItemModel->addItem(int(dialog.serverId()), dialog.nodeId());
}

// Handles three things: the wheel over the list or an axis scales the plot, Delete removes the
// selected item, and a press in the list clears the selection. Other events pass through
// unchanged.
bool QvelTrendViewDocument::eventFilter(QObject* watched, QEvent* event)
{
    const bool list = watched == ui.tvTrends || watched == ui.tvTrends->viewport();
    if (event->type() == QEvent::Wheel
        && (list || watched == m_pTimeAxisWidget || watched == m_pValueAxisWidget)) {
        // Only the time axis widget scales the time; the wheel over the list acts on the value
        // axis, just as over the value axis widget.
        const int axis = watched == m_pTimeAxisWidget ? QwtPlot::xBottom : QwtPlot::yLeft;
        const double delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        const QwtScaleDiv& division = ui.pPlot->axisScaleDiv(axis);
        const double range = division.upperBound() - division.lowerBound();
        // Scaling around the centre keeps the middle value in place. With a range of 0 to 100, a
        // notch away gives a half of 50 * 1.1 = 55 and so -5 to 105; a notch towards the user
        // gives 45 and so 5 to 95.
        const double centre = division.lowerBound() + range / 2;
        // A notch (120) away from the user widens the range by 10 %, towards narrows it.
        const double half = (range / 2) * (1 + delta / 1200);
        ui.pPlot->setAxisScale(axis, centre - half, centre + half);
        ui.pPlot->replot();
        // The event ends here, so the list does not scroll as well.
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == ui.tvTrends
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        sltRemoveTrendItem();
        return true;
    }
    // The press is not consumed: the view handles it afterwards and selects the row under the
    // mouse. On empty space nothing is selected again, which lets the user drop a selection.
    if (event->type() == QEvent::MouseButtonPress && watched == ui.tvTrends->viewport())
        ui.tvTrends->clearSelection();
    return QWidget::eventFilter(watched, event);
}

// Runs on the model's announcement, before the rows go, so index and data still reach the stored
// pointers. first and last are both included.
void QvelTrendViewDocument::releaseItemViews(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_pTrendItemModel->index(row, 0);
        // Deleting a curve detaches it; the plot redraws at its next replot.
        delete index.data(QvelTrendItemModel::CurveRole).value<QwtPlotCurve*>();
        // Items without a table give null here and are passed over. The tab is taken out before
        // the view is deleted, because removeTab leaves the page itself alive.
        if (auto* view = qobject_cast<QTreeView*>(index.data(QvelTrendItemModel::ValueViewRole).value<QObject*>())) {
            const int tab = ui.tabWidget->indexOf(view);
            if (tab >= 0)
                ui.tabWidget->removeTab(tab);
            delete view;
        }
        // The item may be looked at until the model has dropped it, so it must not keep the
        // addresses of deleted objects.
        m_pTrendItemModel->setData(index, QVariant::fromValue<QwtPlotCurve*>(nullptr), QvelTrendItemModel::CurveRole);
        m_pTrendItemModel->setData(index, QVariant::fromValue<QObject*>(nullptr), QvelTrendItemModel::ValueViewRole);
    }
}

// Stores each item under Items, then its server id, then its row. The row counts across all
// servers, which is what lets restoreSettings rebuild the order: server 2 in row 0 and server 1 in
// row 1 become Items/2/0 and Items/1/1.
void QvelTrendViewDocument::saveSettings(QSettings* settings)
{
    settings->beginGroup(QStringLiteral("Items"));
    for (int row = 0; row < m_pTrendItemModel->rowCount(); ++row) {
        const TrendItem* item = m_pTrendItemModel->item(row);
        settings->beginGroup(QString::number(uint(item->serverId)));
        settings->beginGroup(QString::number(row));
        settings->setValue(QStringLiteral("DisplayName"), item->displayName);
        settings->setValue(QStringLiteral("NodeId"), QString::fromUtf8(item->nodeId.toString().toUtf8()));
        settings->setValue(QStringLiteral("Color"), item->colorName);
        settings->setValue(QStringLiteral("Stepped"), item->stepped);
        // Two calls, for the row group and the server group, so the next item starts from Items
        // again.
        settings->endGroup();
        settings->endGroup();
    }
    settings->endGroup();
    settings->setValue(QStringLiteral("SingleUpdate"), ui.rbtnSingle->isChecked());
    settings->setValue(QStringLiteral("StartTime"), ui.dateTimeStart->dateTime());
    settings->setValue(QStringLiteral("EndTime"), ui.dateTimeEnd->dateTime());
    settings->setValue(QStringLiteral("CyclicUpdate"), ui.rbtnCyclic->isChecked());
    settings->setValue(QStringLiteral("Timespan"), ui.timeTimespan->time());
    settings->setValue(QStringLiteral("UpdateInterval"), ui.timeUpdateInterval->time());
    // Stored apart from CyclicUpdate, as cyclic mode can be chosen without being started.
    settings->setValue(QStringLiteral("CyclicUpdateRunning"), ui.btnCyclic->isChecked());
}

// Restores the settings first, then the items, and the running state last, so that a cyclic update
// starts with its mode, times and items in place. A setting whose key is missing keeps its present
// value. serverIdMap leads from the server ids stored in the project to those in use now.
void QvelTrendViewDocument::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    m_bRestoring = true;
    // Looks in whichever group is open at the call, so it is used only before the Items group is
    // entered and after it is left.
    const auto has = [settings](const char* key) { return settings->contains(QLatin1String(key)); };
    if (has("SingleUpdate"))
        ui.rbtnSingle->setChecked(settings->value(QStringLiteral("SingleUpdate")).toBool());
    // The stored time is converted to the field's own time specification, so a time saved as local
    // shows the same instant in a field set to UTC.
    for (const auto& edit : {std::make_pair("StartTime", ui.dateTimeStart), std::make_pair("EndTime", ui.dateTimeEnd)}) {
        if (has(edit.first))
            edit.second->setDateTime(
                settings->value(QLatin1String(edit.first)).toDateTime().toTimeSpec(edit.second->timeSpec()));
    }
    // The checked button of an exclusive pair cannot be unchecked directly, so setting rbtnSingle
    // to false above changes nothing while it is the checked one. Checking this button is what
    // switches the form to cyclic mode.
    if (has("CyclicUpdate"))
        ui.rbtnCyclic->setChecked(settings->value(QStringLiteral("CyclicUpdate")).toBool());
    if (has("Timespan"))
        ui.timeTimespan->setTime(settings->value(QStringLiteral("Timespan")).toTime());
    if (has("UpdateInterval"))
        ui.timeUpdateInterval->setTime(settings->value(QStringLiteral("UpdateInterval")).toTime());

    // Rows in the order they were saved.
    settings->beginGroup(QStringLiteral("Items"));
    const QStringList servers = qvelNumberOrder(settings->childGroups());
    struct Row
    {
        // The row number serves for sorting. The group keeps the path below Items with the stored
        // server id, such as "2/0", while serverId is already the mapped one.
        uint row;
        ProjectServerId serverId;
        QString group;
    };
    QList<Row> rows;
    for (const QString& server : servers) {
        bool ok = false;
        // Fails for a group name that is not a number; such a group is logged and skipped like an
        // unknown server.
        const ProjectServerId stored = server.toUInt(&ok);
        if (!ok || !serverIdMap.contains(stored)) {
            // The project's server list does not hold this one: its items have no server.
            QvelHistoryPlugin::log(QvelLogLevel::Warning,
                                   tr("Trend items of unknown server %1 are not restored.").arg(server), -1,
                                   QObject::tr("History Plugin"));
            continue;
        }
        settings->beginGroup(server);
        for (const QString& group : qvelNumberOrder(settings->childGroups()))
            rows.append({group.toUInt(), serverIdMap.value(stored), server + QLatin1Char('/') + group});
        // Closes the server's group so that the next name is again looked up directly below Items.
        settings->endGroup();
    }
    // The rows were gathered server by server and are now merged by row number: Items/2/0 comes
    // before Items/1/1. Equal numbers keep the order in which they were gathered.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.row < b.row; });
    for (const Row& row : rows) {
        // The path has two levels but is opened by one call, so one endGroup closes it.
        settings->beginGroup(row.group);
        const UaNodeId nodeId = UaNodeId::fromXmlString(
            UaString(settings->value(QStringLiteral("NodeId")).toString().toUtf8().constData()));
        // The mapped server id is used here, not the stored one. A missing Stepped entry counts as
        // false.
        m_pTrendItemModel->addRestoredItem(int(row.serverId), settings->value(QStringLiteral("DisplayName")).toString(),
                                           nodeId, settings->value(QStringLiteral("Color")).toString(),
                                           settings->value(QStringLiteral("Stepped"), false).toBool());
        settings->endGroup();
    }
    settings->endGroup();

    // Done while m_bRestoring is still set, so the button's toggled signal can start the update
    // without marking the project as modified.
    if (has("CyclicUpdateRunning"))
        ui.btnCyclic->setChecked(settings->value(QStringLiteral("CyclicUpdateRunning")).toBool());
    // The signals above are handled directly within the setter calls, so none of them is left to
    // arrive after this point.
    m_bRestoring = false;
}
