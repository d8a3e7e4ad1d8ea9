/*
 * Lets a user choose services, node counts and nodes, times the calls in a job on a worker thread
 * and plots the results. Start first refreshes the node values; startJob then copies the settings
 * into a job and queues it, and the finish signal brings the results back to the GUI thread. While
 * m_pRunningJob is set, the worker reads the model's own node items, so namespace changes and a
 * server removal wait for sltJobFinished. In cycle mode a result holds one time per call, in
 * duration mode the number of calls made.
 */
#include "qvelperformancedocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QtMath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <qwt_abstract_legend.h>
#include <qwt_legend.h>
#include <qwt_plot.h>
#include <qwt_plot_canvas.h>
#include <qwt_plot_curve.h>
#include <qwt_plot_grid.h>
#include <qwt_plot_layout.h>
#include <qwt_plot_magnifier.h>
#include <qwt_plot_panner.h>
#include <qwt_scale_div.h>
#include <qwt_scale_widget.h>
#include <qwt_symbol.h>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelcolumns.h>
#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qveljobpool.h>
#include <quenvale/qveltoolbox.h>

#include "qvelnodemodel.h"
#include "qvelplotcurve.h"

namespace {

// Colours for the per-node-count curves of the service plots. nextColour wraps at the same 20, so
// a change of length must be made in both places.
const char* const colourCycle[20] = {"aqua",     "black",      "crimson",  "blueviolet", "tomato",
                                     "chartreuse", "blue",     "cyan",     "sandybrown", "darkgreen",
                                     "deeppink", "gold",       "gray",     "limegreen",  "navy",
                                     "red",      "darkgoldenrod", "brown", "slateblue",  "violet"};

QString source()
{
    return QStringLiteral("Performance Plugin");
}

// Wraps a tool tip in markup that makes it smaller. The text is escaped first, so a '<' or '&' in
// a translation shows as typed and cannot break the markup.
QString smallTip(const QString& text)
{
    return QStringLiteral("<html><head/><body><p><span style=\" font-size:8pt;\">%1</span></p></body></html>")
        .arg(text.toHtmlEscaped());
}

QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int step, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range must be set before the value: a new QSpinBox spans 0 to 99 and clamps what it is
    // given, so the 100 cycles set in setupUi would become 99.
    box->setRange(minimum, 999999);
    box->setSingleStep(step);
    box->setValue(value);
    return box;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& text, const QString& tip = QString())
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    if (!tip.isEmpty())
        box->setToolTip(tip);
    return box;
}

QwtText richText(const QString& text)
{
    return QwtText(text, QwtText::RichText);
}

// The vertical axis title runs along the canvas: a shorter canvas cuts it. The
// plot's own size hints leave the canvas out, so the minimum is the plot's.
void keepAxisTitleWhole(QwtPlot* plot)
{
    const QwtScaleWidget* axis = plot->axisWidget(QwtPlot::yLeft);
    // The left title is drawn rotated, so the width of its text is the canvas height it needs; one
    // line height is added as slack. Since the result depends on the title, it has to be computed
    // again after each change of title, as the two methods that set the axis titles do.
    const int length = qCeil(axis->title().textSize(axis->font()).width()) + axis->fontMetrics().height();
    const QwtScaleWidget* bottom = plot->axisWidget(QwtPlot::xBottom);
    // The legend has no rows before the first curve.
    const int legend =
        plot->legend() ? qMax(plot->legend()->sizeHint().height(), plot->fontMetrics().height() + 8) : 0;
    const QMargins margins = plot->contentsMargins();
    plot->setMinimumHeight(length + bottom->sizeHint().height() + legend + 2 * plot->plotLayout()->spacing() +
                           margins.top() + margins.bottom());
}

// Tab, curve and log name of the four services that showServiceResults draws. Other kinds yield an
// empty string; that method returns before asking for them, and the monitored item and subscribe
// results bring their own names.
QString kindName(QvelPerformanceAction kind)
{
    switch (kind) {
    case ActionRead:
        return QvelPerformanceDocument::tr("Read");
    case ActionWrite:
        return QvelPerformanceDocument::tr("Write");
    case ActionReadRegistered:
        return QvelPerformanceDocument::tr("Read Registered");
    case ActionWriteRegistered:
        return QvelPerformanceDocument::tr("Write Registered");
    default:
        return QString();
    }
}

// Turns call times into curve points numbered from 1 to suit the "Cycle #" axis: the values 4, 5,
// 6 become (1,4), (2,5), (3,6). An empty list gives no points.
QVector<QPointF> cyclePoints(const QVector<double>& values)
{
    QVector<QPointF> points;
    points.reserve(values.size());
    for (int k = 0; k < values.size(); ++k)
        points.append(QPointF(double(k + 1), values.at(k)));
    return points;
}

// Makes a new symbol per call because a QwtPlotCurve owns and deletes the symbol it is given; one
// symbol shared by two curves would be deleted twice.
QwtSymbol* cross(const QColor& colour)
{
    return new QwtSymbol(QwtSymbol::Cross, QBrush(), QPen(colour, 0, Qt::SolidLine), QSize(5, 5));
}

} // namespace

// The order matters. setupUi creates the widgets that everything below it uses, and it sets their
// defaults before sltCheckStartConditions is connected, so opening a view with default settings
// does not mark the project as modified.
QvelPerformanceDocument::QvelPerformanceDocument(QvelApplicationInterface* app, QWidget* parent)
    : QWidget(parent), m_pAppInterface(app)
{
    m_pNodeModel = new QvelNodeModel(app, this);
    m_pJobPool = new QvelJobPool(1, 1);
    setupUi();
    qRegisterMetaType<QvelPerformanceResults>();
    // Registers the result type a second time under the spelled-out template, the form in which
    // sltJobFinished declares its parameter, so a lookup by either name finds the same type.
    qRegisterMetaType<QvelPerformanceResults>("QMap<QvelPerformanceAction,QList<QvelActionResult>>");

    const bool subscribe =
        m_pAppInterface && m_pAppInterface->setting(QStringLiteral("PerformancePlugin.EnableSubscribeTest")).toBool();
    // Hidden, not left out: the other methods read and set these widgets whether they show or not,
    // so the pointers must stay valid. Without an application interface the setting counts as off.
    if (!subscribe) {
        for (QWidget* widget :
             std::initializer_list<QWidget*>{m_pCheckBox_Subscribe, m_pLabel_SamplingInterval,
                                             m_pSpinBox_SamplingInterval, m_pLabel_PublishingInterval,
                                             m_pSpinBox_PublishingInterval, m_pLabel_QueueSize, m_pSpinBox_QueueSize})
            widget->setHidden(true);
    }

    m_pRemoveAction = new QAction(tr("Remove selected nodes"), this);
    m_pAddAction = new QAction(tr("Add custom node..."), this);
    m_pTreeView_Nodes->setModel(m_pNodeModel);
    // The nodes are what a user checks before a run: the tool box scrolls rather
    // than squeeze them to a few rows, and the columns show their headers and the
    // first nodes whole.
    qvelKeepRowsShown(m_pTreeView_Nodes, 8);
    qvelFitColumnsOnFirstFill(m_pTreeView_Nodes);
    // A refresh brings the values, types and access levels the drop could not show;
    // the columns widen to them once the view has taken the new rows.
    connect(m_pNodeModel, &QAbstractItemModel::modelReset, m_pTreeView_Nodes,
            [this] { qvelFitColumns(m_pTreeView_Nodes); }, Qt::QueuedConnection);
    // The filter sees the Delete key before the tree view does, which lets eventFilter turn it
    // into a removal of the selected rows.
    m_pTreeView_Nodes->installEventFilter(this);
    m_pTreeView_Nodes->addAction(m_pRemoveAction);
    m_pTreeView_Nodes->addAction(m_pAddAction);
    // With this policy Qt builds the context menu from the widget's own actions, here the two
    // added above; no menu has to be made or shown by hand.
    m_pTreeView_Nodes->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Digits and commas are all that can be typed, so startJob can split at the commas without
    // handling signs, blanks or letters. Doubled commas still get through and are skipped there.
    m_pLineEdit_NodeCounts->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[\\d,]*")), m_pLineEdit_NodeCounts));
    m_pTimeEdit_Time->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    connect(m_pPushButton_Start, &QPushButton::clicked, this, &QvelPerformanceDocument::sltStart);
    connect(m_pPushButton_Stop, &QPushButton::clicked, this, &QvelPerformanceDocument::sltStop);
    connect(m_pNodeModel, &QvelNodeModel::sigNodeCountChanged, this, &QvelPerformanceDocument::sltNodeCountChanged);
    connect(m_pPushButton_RefreshValues, &QPushButton::clicked, m_pNodeModel, &QvelNodeModel::sltRefreshValues);
    connect(m_pRemoveAction, &QAction::triggered, this, &QvelPerformanceDocument::sltRemove);
    connect(m_pAddAction, &QAction::triggered, this, &QvelPerformanceDocument::sltAddCustomNode);

    // Must be filled before setupServicePlots, which runs over it. The cumulative plot stays out
    // because its axis titles do not follow the test mode; showResults adds it to a copy when it
    // clears the plots.
    m_testPlots = {m_pPlot_Read,          m_pPlot_Write,           m_pPlot_ReadReg,  m_pPlot_WriteReg,
                   m_pPlot_CreateMonitored, m_pPlot_DeleteMonitored, m_pPlot_Subscribe};
    m_actionColours.insert(ActionRead, QColor(QStringLiteral("blue")));
    m_actionColours.insert(ActionWrite, QColor(QStringLiteral("green")));
    m_actionColours.insert(ActionReadRegistered, QColor(QStringLiteral("red")));
    m_actionColours.insert(ActionWriteRegistered, QColor(QStringLiteral("orange")));
    m_actionColours.insert(ActionSubscribe, QColor(QStringLiteral("chocolate")));
    // One test, ActionMonitoredItems, yields two kinds of curves. Creating and deleting therefore
    // have colours of their own, and the combined action has no entry in the map.
    m_actionColours.insert(ActionCreateMonitoredItems, QColor(QStringLiteral("lightseagreen")));
    m_actionColours.insert(ActionDeleteMonitoredItems, QColor(QStringLiteral("darkviolet")));

    setupCumulativePlot();
    setupServicePlots();

    connect(m_pCheckBox_Subscribe, &QCheckBox::toggled, this, &QvelPerformanceDocument::sltSubscriptionTestToggled);
    // A second receiver of the signal connected above: sltNodeCountChanged keeps the label up to
    // date, this one lets Start follow when the list gets its first node or loses its last.
    connect(m_pNodeModel, &QvelNodeModel::sigNodeCountChanged, this,
            &QvelPerformanceDocument::sltCheckStartConditions);
    for (QCheckBox* box : {m_pCheckBox_All, m_pCheckBox_Read, m_pCheckBox_Write, m_pCheckBox_ReadReg,
                           m_pCheckBox_WriteReg, m_pCheckBox_Monitored, m_pCheckBox_Subscribe})
        connect(box, &QCheckBox::toggled, this, &QvelPerformanceDocument::sltCheckStartConditions);
    for (QSpinBox* box : {m_pSpinBox_SamplingInterval, m_pSpinBox_PublishingInterval, m_pSpinBox_QueueSize,
                          m_pSpinBox_Cycles})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this,
                &QvelPerformanceDocument::sltCheckStartConditions);
    connect(m_pLineEdit_NodeCounts, &QLineEdit::textChanged, this, &QvelPerformanceDocument::sltCheckStartConditions);
    connect(m_pRadioButton_Cycles, &QRadioButton::toggled, this, &QvelPerformanceDocument::sltCheckStartConditions);
    connect(m_pRadioButton_Duration, &QRadioButton::toggled, this,
            &QvelPerformanceDocument::sltCheckStartConditions);
    connect(m_pTimeEdit_Time, &QTimeEdit::timeChanged, this, &QvelPerformanceDocument::sltCheckStartConditions);
}

QvelPerformanceDocument::~QvelPerformanceDocument()
{
    if (m_pRunningJob) {
        // A running test stops; its results go nowhere, and its blocked hand-over must
        // not wait for this view.
        m_pRunningJob->stop();
        disconnect(m_pRunningJob, nullptr, this, nullptr);
        // Disconnecting comes first, so that no further call can be queued once the waiting ones
        // are removed. Deleting a queued blocking call releases the thread that waits for it;
        // otherwise the worker would stay in its emit and the pool would wait for it in vain.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        m_pRunningJob = nullptr;
        // It reads the node items and its session until it ends, which may take a call's
        // time-out: the pool, which waits for it, and the items go beside the window,
        // and the session waits for that work too.
        QvelJobPool* pool = m_pJobPool;
        // Empties the model without freeing the items. The model is deleted below while the job
        // may still read them, so ownership has to leave it first.
        const QVector<QvelNodeItem*> items = m_pNodeModel->takeNodes();
        // Inside, the pool goes before the items: its deletion waits for the job, and only then
        // does nobody read them any more. The function captures copies of both and not this, since
        // the view may be gone when it runs.
        QvelFlows::handOff([pool, items] {
            delete pool;
            qDeleteAll(items);
        });
        // The function handed off now owns the pool; with the pointer cleared, the delete below
        // does nothing in this case.
        m_pJobPool = nullptr;
    }
    delete m_pJobPool;
    m_pJobPool = nullptr;
    // As a child the model would go anyway, but only in the QObject destructor, when the members
    // of this class no longer exist. Deleted here, it can still signal to a whole document.
    // serverId copes with the null pointer left behind.
    delete m_pNodeModel;
    m_pNodeModel = nullptr;
}

// Builds the pages Configuration, Nodes and Results in the order of the texts given to the tool
// box at the end; a page added or moved must change that text too. The widgets get their states by
// hand here, because the slots that later keep them in step are mostly not connected yet.
void QvelPerformanceDocument::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PerformanceDocument"));
    setWindowTitle(tr("Form"));
    resize(760, 560);
    auto* layout = new QVBoxLayout(this);
    qveltoolbox = new QvelToolBox(this);
    qveltoolbox->setObjectName(QStringLiteral("qveltoolbox"));

    // Configuration.
    m_pFrame_Configuration = new QWidget;
    m_pFrame_Configuration->setObjectName(QStringLiteral("m_pFrame_Configuration"));
    m_pFrame_Configuration->setWindowTitle(tr("Configuration"));
    auto* configuration = new QGridLayout(m_pFrame_Configuration);
    m_pFrame_Actions = new QFrame(m_pFrame_Configuration);
    m_pFrame_Actions->setObjectName(QStringLiteral("m_pFrame_Actions"));
    m_pFrame_Actions->setFrameShape(QFrame::NoFrame);
    m_pFrame_Actions->setFrameShadow(QFrame::Plain);
    auto* actions = new QGridLayout(m_pFrame_Actions);
    m_pCheckBox_Read = checkBox(m_pFrame_Actions, "m_pCheckBox_Read", tr("Read"), tr("Test the Read service."));
    m_pCheckBox_Write = checkBox(m_pFrame_Actions, "m_pCheckBox_Write", tr("Write"), tr("Test the Write service."));
    m_pCheckBox_ReadReg =
        checkBox(m_pFrame_Actions, "m_pCheckBox_ReadReg", tr("Read Registered"),
                 tr("Test the Read service with registered nodes. The time to register the nodes is not measured."));
    m_pCheckBox_WriteReg =
        checkBox(m_pFrame_Actions, "m_pCheckBox_WriteReg", tr("Write Registered"),
                 tr("Test the Write service with registered nodes. The time to register the nodes is not measured."));
    m_pCheckBox_Monitored = checkBox(m_pFrame_Actions, "m_pCheckBox_Monitored", tr("Create / Delete Monitored Items"),
                                     tr("Test the Create- and DeleteMonitoredItems services."));
    m_pCheckBox_Subscribe = checkBox(m_pFrame_Actions, "m_pCheckBox_Subscribe", tr("Subscribe"),
                                     tr("Test subscriptions measuring the intervals between Publish responses."));
    m_pCheckBox_All = checkBox(m_pFrame_Actions, "m_pCheckBox_All", tr("All"));
    // Makes a caption for one of the subscription settings. It starts disabled, like the spin
    // boxes beside it, because Subscribe starts unticked; sltSubscriptionTestToggled switches
    // captions and boxes together from then on.
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, m_pFrame_Actions);
        l->setObjectName(QLatin1String(name));
        l->setIndent(18);
        l->setEnabled(false);
        return l;
    };
    m_pLabel_SamplingInterval = label("m_pLabel_SamplingInterval", tr("Sampling Interval:"));
    m_pLabel_PublishingInterval = label("m_pLabel_PublishingInterval", tr("Publish Interval:"));
    m_pLabel_QueueSize = label("m_pLabel_QueueSize", tr("Queue Size:"));
    m_pSpinBox_SamplingInterval = spinBox(m_pFrame_Actions, "m_pSpinBox_SamplingInterval", -1, 100, 50);
    m_pSpinBox_SamplingInterval->setToolTip(tr("The sampling interval to use for the Subscribe test."));
    m_pSpinBox_PublishingInterval = spinBox(m_pFrame_Actions, "m_pSpinBox_PublishingInterval", 0, 100, 100);
    m_pSpinBox_PublishingInterval->setToolTip(tr("The publishing interval to use for the Subscribe test."));
    m_pSpinBox_QueueSize = spinBox(m_pFrame_Actions, "m_pSpinBox_QueueSize", 0, 1, 0);
    m_pSpinBox_QueueSize->setToolTip(tr("The queue size of the monitored items of the Subscribe test."));
    for (QSpinBox* box : {m_pSpinBox_SamplingInterval, m_pSpinBox_PublishingInterval, m_pSpinBox_QueueSize})
        box->setEnabled(false);
    actions->addWidget(m_pCheckBox_Read, 0, 0);
    actions->addWidget(m_pCheckBox_Monitored, 0, 1, 1, 2);
    actions->addWidget(m_pCheckBox_Write, 1, 0);
    actions->addWidget(m_pCheckBox_Subscribe, 1, 1);
    actions->addWidget(m_pCheckBox_ReadReg, 2, 0);
    actions->addWidget(m_pLabel_SamplingInterval, 2, 1);
    actions->addWidget(m_pSpinBox_SamplingInterval, 2, 2);
    actions->addWidget(m_pCheckBox_WriteReg, 3, 0);
    actions->addWidget(m_pLabel_PublishingInterval, 3, 1);
    actions->addWidget(m_pSpinBox_PublishingInterval, 3, 2);
    actions->addWidget(m_pCheckBox_All, 4, 0);
    actions->addWidget(m_pLabel_QueueSize, 4, 1);
    actions->addWidget(m_pSpinBox_QueueSize, 4, 2);
    configuration->addWidget(m_pFrame_Actions, 0, 0, 2, 1);
    auto* line = new QFrame(m_pFrame_Configuration);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    configuration->addWidget(line, 0, 1, 2, 1);

    m_pFrame_Config = new QFrame(m_pFrame_Configuration);
    m_pFrame_Config->setObjectName(QStringLiteral("m_pFrame_Config"));
    m_pFrame_Config->setFrameShape(QFrame::NoFrame);
    m_pFrame_Config->setFrameShadow(QFrame::Plain);
    auto* config = new QGridLayout(m_pFrame_Config);
    auto* label_2 = new QLabel(tr("Node Counts:"), m_pFrame_Config);
    label_2->setObjectName(QStringLiteral("label_2"));
    m_pLineEdit_NodeCounts = new QLineEdit(QStringLiteral("100,250,500,1000"), m_pFrame_Config);
    m_pLineEdit_NodeCounts->setObjectName(QStringLiteral("m_pLineEdit_NodeCounts"));
    m_pLineEdit_NodeCounts->setToolTip(
        smallTip(tr("Comma separated list of node counts to test with, e.g. '100,500,1000,5000'")));
    m_pRadioButton_Cycles = new QRadioButton(tr("Cycles"), m_pFrame_Config);
    m_pRadioButton_Cycles->setObjectName(QStringLiteral("m_pRadioButton_Cycles"));
    m_pRadioButton_Cycles->setChecked(true);
    m_pSpinBox_Cycles = spinBox(m_pFrame_Config, "m_pSpinBox_Cycles", 1, 100, 100);
    m_pSpinBox_Cycles->setToolTip(smallTip(tr("For each node count the service is called this often")));
    // Two radio buttons with the same parent exclude each other, so isCycles and isDuration are
    // opposites without a button group.
    m_pRadioButton_Duration = new QRadioButton(tr("Duration"), m_pFrame_Config);
    m_pRadioButton_Duration->setObjectName(QStringLiteral("m_pRadioButton_Duration"));
    m_pTimeEdit_Time = new QTimeEdit(m_pFrame_Config);
    m_pTimeEdit_Time->setObjectName(QStringLiteral("m_pTimeEdit_Time"));
    // The shortest run is one second, which keeps the duration, and the progress maximum that
    // startJob derives from it in sequential mode, above zero.
    m_pTimeEdit_Time->setMinimumTime(QTime(0, 0, 1));
    m_pTimeEdit_Time->setTime(QTime(0, 0, 10));
    m_pTimeEdit_Time->setEnabled(false);
    m_pTimeEdit_Time->setToolTip(
        smallTip(tr("For each node count the service is called as often as possible in this time")));
    config->addWidget(label_2, 0, 0);
    config->addWidget(m_pLineEdit_NodeCounts, 0, 1);
    config->addWidget(m_pRadioButton_Cycles, 1, 0);
    config->addWidget(m_pSpinBox_Cycles, 1, 1);
    config->addWidget(m_pRadioButton_Duration, 2, 0);
    config->addWidget(m_pTimeEdit_Time, 2, 1);
    // Connected after Cycles was checked, so that first toggle reached nobody. This is why the
    // time edit was disabled by hand above, while the cycles box keeps its enabled default.
    connect(m_pRadioButton_Cycles, &QRadioButton::toggled, m_pSpinBox_Cycles, &QWidget::setEnabled);
    connect(m_pRadioButton_Duration, &QRadioButton::toggled, m_pTimeEdit_Time, &QWidget::setEnabled);
    configuration->addWidget(m_pFrame_Config, 0, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pPushButton_Start = new QPushButton(tr("Start Test"), m_pFrame_Configuration);
    m_pPushButton_Start->setObjectName(QStringLiteral("m_pPushButton_Start"));
    // Stays off until sltCheckStartConditions finds a test, a node and a node count; that slot
    // first runs when one of the settings or the node list changes.
    m_pPushButton_Start->setEnabled(false);
    m_pPushButton_Stop = new QPushButton(tr("Stop Test"), m_pFrame_Configuration);
    m_pPushButton_Stop->setObjectName(QStringLiteral("m_pPushButton_Stop"));
    m_pPushButton_Stop->setEnabled(false);
    buttons->addWidget(m_pPushButton_Start);
    buttons->addWidget(m_pPushButton_Stop);
    configuration->addLayout(buttons, 1, 2);
    qveltoolbox->addPage(m_pFrame_Configuration);

    // Nodes.
    m_pFrame_Nodes = new QWidget;
    m_pFrame_Nodes->setObjectName(QStringLiteral("m_pFrame_Nodes"));
    m_pFrame_Nodes->setWindowTitle(tr("Nodes"));
    auto* nodes = new QVBoxLayout(m_pFrame_Nodes);
    m_pTreeView_Nodes = new QTreeView(m_pFrame_Nodes);
    m_pTreeView_Nodes->setObjectName(QStringLiteral("m_pTreeView_Nodes"));
    m_pTreeView_Nodes->setAcceptDrops(true);
    m_pTreeView_Nodes->setDragDropMode(QAbstractItemView::DropOnly);
    m_pTreeView_Nodes->setAlternatingRowColors(true);
    m_pTreeView_Nodes->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pTreeView_Nodes->setRootIsDecorated(false);
    m_pTreeView_Nodes->setItemsExpandable(false);
    m_pTreeView_Nodes->setAllColumnsShowFocus(true);
    m_pTreeView_Nodes->setToolTip(
        tr("Drop nodes here from the Address Space window. Only nodes of type Variable are accepted."));
    nodes->addWidget(m_pTreeView_Nodes);
    auto* nodeRow = new QHBoxLayout;
    // The number must be part of the text, in translations too: sltNodeCountChanged does not build
    // the label anew but swaps the digits it finds in it.
    m_pLabel_NodeCount = new QLabel(tr("Nodes in List: 0"), m_pFrame_Nodes);
    m_pLabel_NodeCount->setObjectName(QStringLiteral("m_pLabel_NodeCount"));
    m_pPushButton_RefreshValues = new QPushButton(tr("Refresh Values"), m_pFrame_Nodes);
    m_pPushButton_RefreshValues->setObjectName(QStringLiteral("m_pPushButton_RefreshValues"));
    nodeRow->addWidget(m_pLabel_NodeCount);
    nodeRow->addStretch();
    nodeRow->addWidget(m_pPushButton_RefreshValues);
    nodes->addLayout(nodeRow);
    qveltoolbox->addPage(m_pFrame_Nodes);

    // Results.
    m_pFrame_Results = new QWidget;
    m_pFrame_Results->setObjectName(QStringLiteral("m_pFrame_Results"));
    m_pFrame_Results->setWindowTitle(tr("Results"));
    auto* results = new QVBoxLayout(m_pFrame_Results);
    m_pTabWidget = new QTabWidget(m_pFrame_Results);
    m_pTabWidget->setObjectName(QStringLiteral("m_pTabWidget"));
    m_pTab_Cumulative = addResultTab("m_pTab_Cumulative", &m_pPlot_Cumulative, &m_pPushButton_resetCumulative,
                                     "m_pPushButton_resetCumulative");
    // Has to be the first tab. Both setupServicePlots and showResults clear the others by removing
    // index 1 until one tab is left, so whatever sits at index 0 stays.
    m_pTabWidget->addTab(m_pTab_Cumulative, tr("Cumulative"));
    // The titles given to this tab and those after it last only until the constructor calls
    // setupServicePlots, which takes them out again. After a run the show methods add back the
    // tabs that apply, with titles of their own: "Subscribe Jitter" returns as "Subscribe".
    m_pTab_Read = addResultTab("m_pTab_Read", &m_pPlot_Read, &m_pPushButton_resetRead, "m_pPushButton_resetRead");
    m_pTabWidget->addTab(m_pTab_Read, tr("Read"));
    m_pTab_Write =
        addResultTab("m_pTab_Write", &m_pPlot_Write, &m_pPushButton_resetWrite, "m_pPushButton_resetWrite");
    m_pTabWidget->addTab(m_pTab_Write, tr("Write"));
    m_pTab_ReadReg = addResultTab("m_pTab_ReadReg", &m_pPlot_ReadReg, &m_pPushButton_resetReadReg,
                                  "m_pPushButton_resetReadReg");
    m_pTabWidget->addTab(m_pTab_ReadReg, tr("Read Registered"));
    m_pTab_WriteReg = addResultTab("m_pTab_WriteReg", &m_pPlot_WriteReg, &m_pPushButton_resetWriteReg,
                                   "m_pPushButton_resetWriteReg");
    m_pTabWidget->addTab(m_pTab_WriteReg, tr("Write Registered"));
    m_pTab_CreateMonitored = addResultTab("m_pTab_CreateMonitored", &m_pPlot_CreateMonitored,
                                          &m_pPushButton_resetCreateMonitored, "m_pPushButton_resetCreateMonitored");
    m_pTabWidget->addTab(m_pTab_CreateMonitored, tr("Create Monitored Items"));
    m_pTab_DeleteMonitored = addResultTab("m_pTab_DeleteMonitored", &m_pPlot_DeleteMonitored,
                                          &m_pPushButton_resetDeleteMonitored, "m_pPushButton_resetDeleteMonitored");
    m_pTabWidget->addTab(m_pTab_DeleteMonitored, tr("Delete Monitored Items"));
    m_pTab_Subscribe = addResultTab("m_pTab_Subscribe", &m_pPlot_Subscribe, &m_pPushButton_resetSubscribe,
                                    "m_pPushButton_resetSubscribe");
    m_pTabWidget->addTab(m_pTab_Subscribe, tr("Subscribe Jitter"));
    results->addWidget(m_pTabWidget);
    auto* status = new QHBoxLayout;
    label_status = new QLabel(tr("Ready"), m_pFrame_Results);
    label_status->setObjectName(QStringLiteral("label_status"));
    label_status->setMinimumWidth(250);
    label_status->setIndent(10);
    m_pProgressBar = new QProgressBar(m_pFrame_Results);
    m_pProgressBar->setObjectName(QStringLiteral("m_pProgressBar"));
    m_pProgressBar->setValue(0);
    m_pProgressBar->setTextVisible(false);
    status->addWidget(label_status);
    status->addWidget(m_pProgressBar);
    results->addLayout(status);
    qveltoolbox->addPage(m_pFrame_Results);

    layout->addWidget(qveltoolbox);
    qveltoolbox->setItemTexts(tr("Configuration|Nodes|Results"));
    qveltoolbox->setCurrentIndex(0);
}

// Builds one result page and stores the new plot and button in the members whose addresses the
// caller passes, so those members are valid as soon as it returns. The plot's object name is
// derived from the tab's: "m_pTab_Read" gives "m_pPlot_Read". The page has no parent until the
// caller adds it to the tab widget.
QWidget* QvelPerformanceDocument::addResultTab(const char* object, QwtPlot** plot, QPushButton** reset,
                                               const char* resetName)
{
    auto* tab = new QWidget;
    tab->setObjectName(QLatin1String(object));
    auto* layout = new QVBoxLayout(tab);
    *plot = new QwtPlot(tab);
    (*plot)->setObjectName(QString::fromLatin1(object).replace(QStringLiteral("m_pTab_"), QStringLiteral("m_pPlot_")));
    layout->addWidget(*plot);
    auto* row = new QHBoxLayout;
    row->addStretch();
    *reset = new QPushButton(tr("Reset View"), tab);
    (*reset)->setObjectName(QLatin1String(resetName));
    row->addWidget(*reset);
    layout->addLayout(row);
    // Lets one slot serve the reset buttons of all pages: sltResetView looks up the plot of the
    // button that sent the signal.
    m_resetButtons.insert(*reset, *plot);
    return tab;
}

// Gives a plot its legend, zooming, panning, grid and picker. The axis titles must be set before
// the call, since its last step measures the left title. The legend goes in earlier than that step
// as well, because its height is part of the minimum height.
void QvelPerformanceDocument::setupPlot(QwtPlot* plot, bool cumulative)
{
    plot->setAxisMaxMajor(QwtPlot::yLeft, 3);
    plot->setAxisMaxMinor(QwtPlot::yLeft, 5);
    plot->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    plot->insertLegend(new QwtLegend, QwtPlot::BottomLegend);
    // The canvas is the parent of the magnifier and of the panner below, so both are deleted with
    // it and no pointer to them is kept.
    auto* magnifier = new QwtPlotMagnifier(plot->canvas());
    magnifier->setWheelFactor(-0.9);
    new QwtPlotPanner(plot->canvas());
    auto* grid = new QwtPlotGrid;
    grid->enableXMin(true);
    grid->enableYMin(true);
    grid->setMajorPen(QPen(Qt::gray, 1, Qt::SolidLine));
    grid->setMinorPen(QPen(Qt::lightGray, 0.5, Qt::DotLine));
    grid->attach(plot);
    // The two kinds of plot need different pickers: the cumulative plot carries minimum, average
    // and maximum markers per node count, a service plot whole series of calls.
    QvelPerformancePicker* picker = nullptr;
    if (cumulative)
        picker = new QvelPlotPickerCumulative(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                              QwtPicker::AlwaysOn, plot->canvas(), this);
    else
        picker = new QvelPlotPickerService(QwtPlot::xBottom, QwtPlot::yLeft, QwtPicker::CrossRubberBand,
                                           QwtPicker::AlwaysOn, plot->canvas(), this);
    // Queued, so the plot is redrawn from the event loop after the picker has finished with its
    // mouse event, not in the middle of it.
    connect(picker, &QvelPerformancePicker::sigMarkerChanged, plot, &QwtPlot::replot, Qt::QueuedConnection);
    picker->setObjectName(QStringLiteral("picker"));
    plot->setCanvasBackground(QBrush(Qt::white));
    QwtScaleWidget* bottom = plot->axisWidget(QwtPlot::xBottom);
    QwtScaleWidget* left = plot->axisWidget(QwtPlot::yLeft);
    bottom->installEventFilter(this);
    left->installEventFilter(this);
    // A wheel event reaches eventFilter with nothing but the scale widget it happened on. This map
    // leads from there to the axis and the plot to zoom.
    m_axisMap.insert(bottom, qMakePair(int(QwtPlot::xBottom), plot));
    m_axisMap.insert(left, qMakePair(int(QwtPlot::yLeft), plot));
    left->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    keepAxisTitleWhole(plot);
}

void QvelPerformanceDocument::setupCumulativePlot()
{
    // Both titles are set before setupPlot, which computes the plot's minimum height from the left
    // one.
    m_pPlot_Cumulative->setAxisTitle(QwtPlot::xBottom, richText(tr("<b>Node Count</b>")));
    m_pPlot_Cumulative->setAxisTitle(QwtPlot::yLeft, richText(tr("<b>Average Time per Call (ms)</b>")));
    setupPlot(m_pPlot_Cumulative, true);
    connect(m_pPushButton_resetCumulative, &QPushButton::clicked, this, &QvelPerformanceDocument::sltResetView);
}

void QvelPerformanceDocument::setupServicePlots()
{
    // removeTab takes a page out without deleting it, so the page members stay valid and
    // showResults can add the tabs again after a run.
    while (m_pTabWidget->count() > 1)
        m_pTabWidget->removeTab(1);
    // A view starts in cycle mode, so these titles fit until the first results. They are set
    // before setupPlot runs, then measured once more there because the legend has been added by
    // that time.
    setCycleAxisTitles();
    for (QwtPlot* plot : qAsConst(m_testPlots))
        setupPlot(plot, false);
    for (QPushButton* button : {m_pPushButton_resetRead, m_pPushButton_resetWrite, m_pPushButton_resetReadReg,
                                m_pPushButton_resetWriteReg, m_pPushButton_resetCreateMonitored,
                                m_pPushButton_resetDeleteMonitored, m_pPushButton_resetSubscribe})
        connect(button, &QPushButton::clicked, this, &QvelPerformanceDocument::sltResetView);
}

void QvelPerformanceDocument::setCycleAxisTitles()
{
    for (QwtPlot* plot : qAsConst(m_testPlots)) {
        plot->setAxisTitle(QwtPlot::xBottom, richText(tr("<b>Cycle #</b>")));
        plot->setAxisTitle(QwtPlot::yLeft, richText(tr("<b>Time per Call (ms)</b>")));
        keepAxisTitleWhole(plot);
    }
}

// Counterpart for runs limited by time. A result then holds a single call count instead of a
// series, so the x axis shows node counts and a curve joins the results of different node counts.
void QvelPerformanceDocument::setDurationAxisTitles()
{
    for (QwtPlot* plot : qAsConst(m_testPlots)) {
        plot->setAxisTitle(QwtPlot::xBottom, richText(tr("<b>Node Count</b>")));
        plot->setAxisTitle(QwtPlot::yLeft, richText(tr("<b>Number of Calls</b>")));
        keepAxisTitleWhole(plot);
    }
}

// Without a model the answer is 0xFFFFFFFF, which is also the model's own initial value for "no
// server yet"; callers see one value for both cases.
ProjectServerId QvelPerformanceDocument::serverId() const
{
    return m_pNodeModel ? m_pNodeModel->serverId() : 0xFFFFFFFF;
}

// Switches between editing and running. During a run the Nodes page is disabled because the worker
// reads the model's items, and the settings are disabled because showResults looks at them again
// to decide how to draw. Stop is usable exactly when the rest is not.
void QvelPerformanceDocument::setIdle(bool idle)
{
    m_pPushButton_Start->setEnabled(idle);
    m_pFrame_Nodes->setEnabled(idle);
    m_pFrame_Actions->setEnabled(idle);
    m_pFrame_Config->setEnabled(idle);
    m_pPushButton_Stop->setEnabled(!idle);
}

bool QvelPerformanceDocument::isCycles() const
{
    return m_pRadioButton_Cycles->isChecked();
}

bool QvelPerformanceDocument::isDuration() const
{
    return m_pRadioButton_Duration->isChecked();
}

void QvelPerformanceDocument::sltCheckStartConditions()
{
    // Ticking a box below emits toggled and enters this slot again. Without the flag, ticking All
    // would tick Read first, and the nested call would find the other boxes still clear and untick
    // All. The nested calls skip that step but still update Start. Static works because widget
    // slots run on the GUI thread.
    static bool s_inStep = false;
    if (m_pAppInterface)
        m_pAppInterface->setProjectModified();
    // The sender decides what has to follow: All is copied to the single boxes, a single box
    // recomputes All. A spin box, the time, the counts or the node list changes neither and just
    // leads to the check of the Start conditions.
    QObject* from = sender();
    const QList<QCheckBox*> five = {m_pCheckBox_Read, m_pCheckBox_Write, m_pCheckBox_ReadReg, m_pCheckBox_WriteReg,
                                    m_pCheckBox_Monitored};
    // Visible on screen: before the view is first shown "All" leaves Subscribe to its own key.
    const bool subscribeShown = m_pCheckBox_Subscribe->isVisible();
    if (from && !s_inStep) {
        s_inStep = true;
        if (from == m_pCheckBox_All) {
            const bool all = m_pCheckBox_All->isChecked();
            for (QCheckBox* box : five)
                box->setChecked(all);
            if (subscribeShown)
                m_pCheckBox_Subscribe->setChecked(all);
        } else if (five.contains(qobject_cast<QCheckBox*>(from)) || from == m_pCheckBox_Subscribe) {
            bool all = true;
            for (QCheckBox* box : five)
                all = all && box->isChecked();
            if (subscribeShown)
                all = all && m_pCheckBox_Subscribe->isChecked();
            m_pCheckBox_All->setChecked(all);
        }
        s_inStep = false;
    }
    bool anyTest = m_pCheckBox_Subscribe->isChecked();
    for (QCheckBox* box : five)
        anyTest = anyTest || box->isChecked();
    // Start needs a valid limit for the chosen mode, a node, a ticked test and a digit in the
    // count text. The digit is asked for because the validator also accepts an empty text or bare
    // commas.
    const bool can = (!isCycles() || m_pSpinBox_Cycles->value() > 0)
                     && (!isDuration() || !m_pTimeEdit_Time->time().isNull())
                     && m_pLineEdit_NodeCounts->text().contains(QRegularExpression(QStringLiteral("\\d+")))
                     && !m_pNodeModel->nodes().isEmpty() && anyTest;
    // A running test keeps Start off, whatever changes meanwhile.
    m_pPushButton_Start->setEnabled(can && !m_pRunningJob);
}

void QvelPerformanceDocument::sltSubscriptionTestToggled()
{
    const bool on = m_pCheckBox_Subscribe->isChecked();
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_pLabel_SamplingInterval, m_pSpinBox_SamplingInterval,
                                         m_pLabel_PublishingInterval, m_pSpinBox_PublishingInterval,
                                         m_pLabel_QueueSize, m_pSpinBox_QueueSize})
        widget->setEnabled(on);
}

void QvelPerformanceDocument::sltNodeCountChanged(int count)
{
    QString text = m_pLabel_NodeCount->text();
    // "Nodes in List: 0" becomes "Nodes in List: 12"; the words around the number, translated or
    // not, stay as they are.
    text.replace(QRegularExpression(QStringLiteral("\\d+")), QString::number(count));
    m_pLabel_NodeCount->setText(text);
}

void QvelPerformanceDocument::sltAddCustomNode()
{
    const QList<uint> servers = m_pAppInterface ? m_pAppInterface->serverIds() : QList<uint>();
    if (servers.isEmpty()) {
        performanceLog(50, tr("No server configured, cannot add custom node"), 0xFFFFFFFF, source());
        return;
    }
    QvelCustomNodeIdDialog dialog(m_pAppInterface, nullptr, Qt::WindowFlags());
    // The row does not appear at once: addNodes returns immediately and the model adds it after
    // fetching its name. A node of another server than the one already listed is refused there.
    if (dialog.exec() == QDialog::Accepted)
        m_pNodeModel->addNodes(dialog.serverId(), QList<UaNodeId>() << dialog.nodeId());
}

void QvelPerformanceDocument::sltRemove()
{
    removeSelectedNodes();
}

// Removes the selected rows in contiguous runs instead of one by one. Rows 2, 3, 4 and 7 become
// the runs 2 to 4 and 7 to 7; row 7 goes first, then three rows from 2. A selection reported out
// of order still works, as the map sorts the runs by first row; it may just take more calls.
// Returns false when nothing was removed, so that eventFilter lets the key pass.
bool QvelPerformanceDocument::removeSelectedNodes()
{
    const QModelIndexList rows = m_pTreeView_Nodes->selectionModel()->selectedRows(0);
    if (m_pTreeView_Nodes->window() != QApplication::activeWindow() || rows.isEmpty())
        return false;
    QMap<int, int> runs;
    int first = -1, last = -1;
    for (const QModelIndex& index : rows) {
        const int row = index.row();
        if (first >= 0 && row == last + 1) {
            last = row;
            continue;
        }
        if (first >= 0)
            runs.insert(first, last);
        first = last = row;
    }
    // The loop stores a run when the next one begins, so the last run is still open here. The
    // selection is not empty at this point, hence first is a real row.
    runs.insert(first, last);
    // Highest first: the rows of the runs still to go stay where they are.
    for (auto run = runs.constEnd(); run != runs.constBegin();) {
        --run;
        m_pNodeModel->removeRows(run.key(), run.value() - run.key() + 1, QModelIndex());
    }
    return true;
}

// Handles two things: Delete on the node list and the wheel over an axis scale. Delete is consumed
// only if rows were removed. Other events, and wheel events of widgets outside the axis map, go on
// to their receiver.
bool QvelPerformanceDocument::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (removeSelectedNodes()) {
            event->accept();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        const auto found = m_axisMap.constFind(watched);
        if (found == m_axisMap.constEnd() || found->first == -1 || !found->second)
            return false;
        QwtPlot* plot = found->second;
        const int axis = found->first;
        const QwtScaleDiv& division = plot->axisScaleDiv(axis);
        const double range = division.range();
        const double centre = division.lowerBound() + range * 0.5;
        const double delta = double(static_cast<QWheelEvent*>(event)->angleDelta().y());
        // Scales half the visible range about its centre by a tenth per 120 units of wheel delta.
        // For an axis from 0 to 100, a delta of 120 gives 50 * 1.1 = 55 and thus -5 to 105; a
        // delta of -120 gives 45 and thus 5 to 95.
        const double half = range * 0.5 * (delta / 1200.0 + 1.0);
        // A fixed scale switches automatic scaling of this axis off. It stays off until
        // sltResetView or the display of new results turns it on again. The step of 0.0 leaves the
        // tick distance to Qwt.
        plot->setAxisScale(axis, centre - half, centre + half, 0.0);
        plot->replot();
        return true;
    }
    return false;
}

void QvelPerformanceDocument::sltResetView()
{
    // Without a sender, or with one that addResultTab did not register, the lookup gives null and
    // nothing happens.
    QwtPlot* plot = m_resetButtons.value(sender());
    if (!plot)
        return;
    plot->setAxisAutoScale(QwtPlot::xBottom, true);
    plot->setAxisAutoScale(QwtPlot::yLeft, true);
    plot->replot();
}

void QvelPerformanceDocument::saveSettings(QSettings* settings)
{
    settings->setValue(QStringLiteral("CyclesEnabled"), m_pRadioButton_Cycles->isChecked());
    settings->setValue(QStringLiteral("DurationEnabled"), m_pRadioButton_Duration->isChecked());
    settings->setValue(QStringLiteral("AllEnabled"), m_pCheckBox_All->isChecked());
    settings->setValue(QStringLiteral("ReadEnabled"), m_pCheckBox_Read->isChecked());
    settings->setValue(QStringLiteral("WriteEnabled"), m_pCheckBox_Write->isChecked());
    settings->setValue(QStringLiteral("ReadRegEnabled"), m_pCheckBox_ReadReg->isChecked());
    settings->setValue(QStringLiteral("WriteRegEnabled"), m_pCheckBox_WriteReg->isChecked());
    settings->setValue(QStringLiteral("MonitoredEnabled"), m_pCheckBox_Monitored->isChecked());
    settings->setValue(QStringLiteral("SubscribeEnabled"), m_pCheckBox_Subscribe->isChecked());
    settings->setValue(QStringLiteral("SamplingInterval"), m_pSpinBox_SamplingInterval->value());
    settings->setValue(QStringLiteral("PublishingInterval"), m_pSpinBox_PublishingInterval->value());
    settings->setValue(QStringLiteral("QueueSize"), m_pSpinBox_QueueSize->value());
    settings->setValue(QStringLiteral("Cycles"), m_pSpinBox_Cycles->value());
    settings->setValue(QStringLiteral("Duration"), m_pTimeEdit_Time->time());
    settings->setValue(QStringLiteral("NodeCounts"), m_pLineEdit_NodeCounts->text());
    // The model writes into the group opened here, which keeps its keys apart from those above.
    // restoreSettings opens the same group, and its keys must match the ones written here letter
    // by letter.
    settings->beginGroup(QStringLiteral("NodeModel"));
    m_pNodeModel->saveSettings(settings);
    settings->endGroup();
}

void QvelPerformanceDocument::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    // A key that is missing leaves the widget at its present value, so settings saved without some
    // of these entries can still be loaded.
    const auto flag = [settings](const char* key, QAbstractButton* button) {
        if (settings->contains(QLatin1String(key)))
            button->setChecked(settings->value(QLatin1String(key)).toBool());
    };
    const auto number = [settings](const char* key, QSpinBox* box) {
        if (settings->contains(QLatin1String(key)))
            box->setValue(settings->value(QLatin1String(key)).toInt());
    };
    // When duration mode was saved, the second of these calls makes the switch: Qt ignores
    // unchecking the active button of an exclusive pair, and checking Duration then releases
    // Cycles.
    flag("CyclesEnabled", m_pRadioButton_Cycles);
    flag("DurationEnabled", m_pRadioButton_Duration);
    // Comes before the single boxes because toggling All overwrites them through
    // sltCheckStartConditions. Restored after them, it could wipe out values just loaded; in this
    // order the saved value of each box has the last word.
    flag("AllEnabled", m_pCheckBox_All);
    flag("ReadEnabled", m_pCheckBox_Read);
    flag("WriteEnabled", m_pCheckBox_Write);
    flag("ReadRegEnabled", m_pCheckBox_ReadReg);
    flag("WriteRegEnabled", m_pCheckBox_WriteReg);
    flag("MonitoredEnabled", m_pCheckBox_Monitored);
    flag("SubscribeEnabled", m_pCheckBox_Subscribe);
    number("SamplingInterval", m_pSpinBox_SamplingInterval);
    number("PublishingInterval", m_pSpinBox_PublishingInterval);
    number("QueueSize", m_pSpinBox_QueueSize);
    number("Cycles", m_pSpinBox_Cycles);
    if (settings->contains(QStringLiteral("Duration")))
        m_pTimeEdit_Time->setTime(settings->value(QStringLiteral("Duration")).toTime());
    if (settings->contains(QStringLiteral("NodeCounts")))
        m_pLineEdit_NodeCounts->setText(settings->value(QStringLiteral("NodeCounts")).toString());
    settings->beginGroup(QStringLiteral("NodeModel"));
    m_pNodeModel->restoreSettings(settings, serverIdMap);
    settings->endGroup();
}

void QvelPerformanceDocument::sltStart()
{
    if (m_pRunningJob || m_starting)
        return;
    // The view is locked before the refresh and not just for the job, so the user cannot change
    // the list or the settings between the click and startJob, which reads them.
    setIdle(false);
    // Cleared so that a removal noted for an earlier run cannot empty the list at the end of this
    // one.
    m_bServerRemoved = false;
    // The values are read first, beside the window: a Start clicked, the view closed
    // or the server removed meanwhile find no job yet.
    m_starting = true;
    // The function passed may run inside this very call, namely when there is nothing to read.
    // m_starting therefore has to be set before it; set afterwards, it would stay true and block
    // later starts.
    m_pNodeModel->refreshValues([this] {
        m_starting = false;
        startJob();
    });
}

// Turns the current widget settings into a job and queues it. Runs after the refresh, so the nodes
// handed over are those left in the list by then, with the values just read.
void QvelPerformanceDocument::startJob()
{
    auto* job = new QvelPerformanceJob(m_pAppInterface, serverId(), this);
    // From here until sltJobFinished the other methods see a run: status changes are passed to the
    // job, and changes to the node list are put off.
    m_pRunningJob = job;
    if (m_actionFactory)
        job->setActionFactory(m_actionFactory);
    if (isCycles())
        job->setCycles(m_pSpinBox_Cycles->value());
    else if (isDuration())
        job->setDuration(m_pTimeEdit_Time->time());
    int actions = 0, tests = 0;
    const QList<QPair<QCheckBox*, int>> boxes = {
        {m_pCheckBox_Read, ActionRead},          {m_pCheckBox_Write, ActionWrite},
        {m_pCheckBox_ReadReg, ActionReadRegistered}, {m_pCheckBox_WriteReg, ActionWriteRegistered},
        {m_pCheckBox_Monitored, ActionMonitoredItems}, {m_pCheckBox_Subscribe, ActionSubscribe}};
    // The action constants are combined as bits, so Read and Write ticked give ActionRead |
    // ActionWrite with tests at 2. Create / Delete Monitored Items counts as one test although it
    // delivers two results per node count.
    for (const auto& box : boxes) {
        if (box.first->isChecked()) {
            actions |= box.second;
            ++tests;
        }
    }
    job->setActions(actions);
    // The job gets pointers to the model's items, not copies. They must stay alive and in place
    // until the job has ended; the locked page, the deferred updates and the hand-over in the
    // destructor see to that.
    job->setNodes(m_pNodeModel->nodes());
    // "100,,500" gives 100 and 500, as empty parts are skipped. A number too large for an int is
    // turned into 0 by toInt.
    QList<int> counts;
    for (const QString& part : m_pLineEdit_NodeCounts->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
        counts.append(part.toInt());
    job->setNodeCounts(counts);
    job->setSamplingInterval(double(m_pSpinBox_SamplingInterval->value()));
    job->setPublishingInterval(double(m_pSpinBox_PublishingInterval->value()));
    job->setQueueSize(m_pSpinBox_QueueSize->value());

    const bool sequential =
        m_pAppInterface && m_pAppInterface->setting(QStringLiteral("PerformancePlugin.SequentialMode")).toBool();
    // Four node counts and two ticked tests make 8 steps. In sequential mode the bar instead
    // counts cycles, or the seconds of the duration: 00:00:10 gives 10. sltProgress moves it by
    // one step per signal.
    int maximum = counts.size() * tests;
    if (sequential)
        maximum = isCycles() ? m_pSpinBox_Cycles->value() : QTime(0, 0).secsTo(m_pTimeEdit_Time->time());
    m_pProgressBar->setMaximum(maximum);
    m_pProgressBar->setValue(0);

    // Blocking: the worker waits in its emit until sltJobFinished has returned, so the slot can
    // change the node list while the job is not reading it. This relies on the job running on
    // another thread; on the GUI thread it would deadlock. The connections below are merely
    // queued, since the worker need not wait for log lines or progress, but their slots touch
    // widgets and must run here.
    connect(job, &QvelPerformanceJob::sigFinished, this, &QvelPerformanceDocument::sltJobFinished,
            Qt::BlockingQueuedConnection);
    connect(job, &QvelPerformanceJob::sigTrace, this, &QvelPerformanceDocument::sltTrace, Qt::QueuedConnection);
    connect(job, &QvelPerformanceJob::sigProgress, this, &QvelPerformanceDocument::sltProgress,
            Qt::QueuedConnection);
    connect(job, &QvelPerformanceJob::sigSetCurrentTestName, this, &QvelPerformanceDocument::sltSetCurrentTestName,
            Qt::QueuedConnection);
    // Comes last because the job may start at once on its thread: settings and connections made
    // later could be missed.
    m_pJobPool->addJob(job);
}

void QvelPerformanceDocument::sltStop()
{
    // The pointer and the locked pages stay as they are. They change in sltJobFinished, which also
    // shows the results that a stopped job delivers.
    if (m_pRunningJob)
        m_pRunningJob->stop();
}

void QvelPerformanceDocument::sltTrace(int level, const QString& text, uint serverId)
{
    performanceLog(level, text, serverId, source());
}

void QvelPerformanceDocument::sltProgress()
{
    // QProgressBar ignores values beyond its maximum, so surplus signals leave a full bar
    // unchanged.
    m_pProgressBar->setValue(m_pProgressBar->value() + 1);
}

void QvelPerformanceDocument::sltSetCurrentTestName(const QString& name)
{
    label_status->setText(name);
}

void QvelPerformanceDocument::sltJobFinished(const QMap<QvelPerformanceAction, QList<QvelActionResult>>& results)
{
    // Cleared before anything else, because sltCheckStartConditions keeps Start off while it is
    // set, and the changes to the node list further down can trigger that slot.
    m_pRunningJob = nullptr;
    label_status->setText(tr("Ready"));
    setIdle(true);
    showResults(results);
    // A stopped run has sent fewer progress signals than planned; the bar is filled so that it
    // does not look unfinished.
    m_pProgressBar->setValue(m_pProgressBar->maximum());
    // Server events of the run: the worker no longer reads the node list.
    const QList<NamespaceMap> pending = m_pendingNamespaces;
    m_pendingNamespaces.clear();
    // Applied in the order of arrival: a map leads from old indexes to new ones, so the second
    // must start from what the first produced.
    for (const NamespaceMap& map : pending)
        m_pNodeModel->updateNamespaces(map);
    // The removal noted by serverRemoved is made up for now. It comes after the results are drawn,
    // which therefore stay visible although their nodes go.
    if (m_bServerRemoved) {
        m_bServerRemoved = false;
        m_pNodeModel->removeRows(0, m_pNodeModel->rowCount(QModelIndex()), QModelIndex());
    }
}

// The job hears of every status change. The node list is touched only on a connect that brings a
// namespace map. During a run the map is kept for later, because updating can remove rows whose
// items the worker is reading.
void QvelPerformanceDocument::serverStatusChanged(QvelConnectionStatus status, const NamespaceMap& namespaceMap)
{
    if (m_pRunningJob)
        m_pRunningJob->sessionStatusChanged(status);
    if (status != QvelConnectionStatus::Connected || namespaceMap.isEmpty())
        return;
    if (m_pRunningJob)
        m_pendingNamespaces.append(namespaceMap);
    else
        m_pNodeModel->updateNamespaces(namespaceMap);
}

void QvelPerformanceDocument::serverRemoved()
{
    if (m_pRunningJob) {
        // The list goes when the job has delivered its results. The job counts as work
        // on the session, so the session waits for its end before it goes; nothing
        // waits here.
        m_pRunningJob->sessionRemoved();
        m_bServerRemoved = true;
        return;
    }
    // No selection by server is needed: the model lists nodes of a single server, so its whole
    // content goes.
    m_pNodeModel->removeRows(0, m_pNodeModel->rowCount(QModelIndex()), QModelIndex());
}

// Steps first and reads afterwards, so index 19 is followed by 0. showResults does not reset the
// index; the curves of a new run go on where the previous run stopped.
QColor QvelPerformanceDocument::nextColour()
{
    ++m_colourIndex;
    if (m_colourIndex >= 20)
        m_colourIndex = 0;
    return QColor(QLatin1String(colourCycle[m_colourIndex]));
}

// Summarises the values from index from on; a negative start counts as 0. The first value seen
// sets both minimum and maximum. For 100, 48, 52 and from = 1 the count is 2, the minimum 48, the
// maximum 52 and the average 100 / 2 = 50. With nothing to count, count stays 0 and the average is
// not computed, so callers test count first.
QvelPerformanceDocument::Statistics QvelPerformanceDocument::statistics(const QVector<double>& values, int from)
{
    Statistics s;
    for (int i = qMax(from, 0); i < values.size(); ++i) {
        const double value = values.at(i);
        if (s.count == 0 || value < s.minimum)
            s.minimum = value;
        if (s.count == 0 || value > s.maximum)
            s.maximum = value;
        s.sum += value;
        ++s.count;
    }
    if (s.count > 0)
        s.average = s.sum / double(s.count);
    return s;
}

void QvelPerformanceDocument::logStatistics(const QString& text)
{
    performanceLog(30, text, serverId(), source());
}

// Draws the series of one node count as a curve of its own. A subscribe curve also carries the
// notification counts that belong to its intervals. The colour comes from the cycle and not from
// the action, since one plot holds several node counts that have to be told apart.
void QvelPerformanceDocument::addSeries(QwtPlot* plot, const QString& title, const QVector<double>& values,
                                        bool subscribe, const QVector<double>& notifications)
{
    QvelPlotCurve* curve = nullptr;
    if (subscribe) {
        auto* made = new QvelPlotCurveSubscribe(title, 0);
        made->setNotificationCounts(notifications);
        curve = made;
    } else {
        curve = new QvelPlotCurve(title, 0);
    }
    curve->setSamples(cyclePoints(values));
    curve->setPen(QPen(nextColour(), 0, Qt::SolidLine));
    // The plot takes over the curve; showResults deletes it when the next results arrive.
    curve->attach(plot);
}

// Handles one result in cycle mode: draws its calls on the service plot, logs the statistics and
// adds a marker to the cumulative plot. It also appends the average to points, from which the
// caller draws a line later. Calls of 2, 3 and 4 ms with 100 nodes add the point (100, 3). An
// empty result gets its curve but no log entry, marker or point.
void QvelPerformanceDocument::cycleSeries(QwtPlot* plot, const QString& name, const QvelActionResult& r,
                                          const QColor& colour, QVector<QPointF>& points)
{
    addSeries(plot, tr("%1 (%2 Nodes)").arg(name).arg(r.nodeCount), r.values, false, QVector<double>());
    const Statistics s = statistics(r.values, 0);
    // An empty series has no statistics to show.
    if (s.count == 0)
        return;
    logStatistics(tr("%1 (NodeCount=%2, Cycles=%3): Avg=%4 Min=%5 Max=%6")
                      .arg(name)
                      .arg(r.nodeCount)
                      .arg(r.cycles)
                      .arg(s.average)
                      .arg(s.minimum)
                      .arg(s.maximum));
    points.append(QPointF(double(r.nodeCount), s.average));
    addMarker(name, r.nodeCount, s, colour);
}

// Joins the averages of one service across the node counts. This curve supplies the service's
// entry in the cumulative legend, as the markers of addMarker are kept out of it.
void QvelPerformanceDocument::addCumulativeLine(const QString& name, const QVector<QPointF>& points,
                                                const QColor& colour)
{
    auto* line = new QwtPlotCurve(name);
    line->setSamples(points);
    line->setPen(QPen(colour, 0, Qt::SolidLine));
    line->attach(m_pPlot_Cumulative);
}

void QvelPerformanceDocument::addMarker(const QString& title, int nodeCount, const Statistics& statistics,
                                        const QColor& colour)
{
    auto* marker = new QvelPlotCurve(title, 0);
    marker->setValues(nodeCount, statistics.minimum, statistics.average, statistics.maximum);
    marker->setPen(QPen(colour, 1, Qt::DotLine));
    marker->setSymbol(cross(colour));
    // There is one marker per node count; with legend entries, the same service name would be
    // listed again for each of them beside its line.
    marker->setItemAttribute(QwtPlotItem::Legend, false);
    marker->attach(m_pPlot_Cumulative);
}

// Draws a duration run on two plots: the number of calls on the service plot and the mean time per
// call on the cumulative one. step sets which results are read: 1 takes them all, 2 only the first
// of each pair. Results without values are passed over.
void QvelPerformanceDocument::addDurationCurves(QwtPlot* plot, const QString& name, const QColor& colour,
                                                const QList<QvelActionResult>& results, int step)
{
    auto* cumulative = new QvelPlotCurve(name, 1);
    auto* test = new QvelPlotCurve(name, 1);
    QVector<QPointF> cumulativePoints, testPoints;
    for (int i = 0; i < results.size(); i += step) {
        const QvelActionResult& r = results.at(i);
        if (r.values.isEmpty())
            continue;
        // The first value is the number of calls made, not a time. 2000 calls in 10 seconds give
        // 10000 ms / 2000 = 5 ms on the cumulative plot and the point 2000 on the service plot.
        const double calls = r.values.first();
        testPoints.append(QPointF(double(r.nodeCount), calls));
        logStatistics(tr("%1 (NodeCount=%2, Time=%3): Service Calls=%4")
                          .arg(name)
                          .arg(r.nodeCount)
                          .arg(r.time.toString(QStringLiteral("hh:mm:ss.zzz")))
                          .arg(qint64(calls)));
        // No calls, no time per call.
        if (calls > 0)
            cumulativePoints.append(QPointF(double(r.nodeCount), double(QTime(0, 0).msecsTo(r.time)) / calls));
    }
    const QPen pen(colour, 0, Qt::SolidLine);
    cumulative->setSamples(cumulativePoints);
    cumulative->setPen(pen);
    // A separate symbol is made for each of the two curves, because each one deletes its own.
    cumulative->setSymbol(cross(colour));
    cumulative->attach(m_pPlot_Cumulative);
    test->setSamples(testPoints);
    test->setPen(pen);
    test->setSymbol(cross(colour));
    test->attach(plot);
}

void QvelPerformanceDocument::finishPlot(QwtPlot* plot, QWidget* tab)
{
    // Zooming with the wheel over an axis leaves a fixed scale behind, which could hide the new
    // curves; automatic scaling brings them into view.
    plot->setAxisAutoScale(QwtPlot::xBottom, true);
    plot->setAxisAutoScale(QwtPlot::yLeft, true);
    plot->replot();
    tab->adjustSize();
}

// Replaces what the plots and tabs showed before with the results of one run. Old curves go first,
// then the service tabs; the methods called for each kind add back the tabs they fill.
void QvelPerformanceDocument::showResults(const QvelPerformanceResults& results)
{
    QList<QwtPlot*> plots = m_testPlots;
    plots.prepend(m_pPlot_Cumulative);
    // Items of these three types are detached and deleted. The grid is of another type and stays,
    // so setupPlot has to run only once per plot.
    for (int type : {int(QwtPlotItem::Rtti_PlotCurve), 1000, 1001}) {
        for (QwtPlot* plot : qAsConst(plots))
            plot->detachItems(type, true);
    }
    while (m_pTabWidget->count() > 1)
        m_pTabWidget->removeTab(1);
    // The mode is read from the buttons, not from the results. That works because the settings
    // were locked during the run and this is called as soon as they are released, before the user
    // can change them.
    if (isCycles())
        setCycleAxisTitles();
    else
        setDurationAxisTitles();
    // A QMap is walked in key order, so the tabs follow the order of the action values, whatever
    // order the tests ran in.
    for (auto it = results.constBegin(); it != results.constEnd(); ++it) {
        if (it.key() == ActionMonitoredItems)
            showMonitoredResults(it.value());
        else if (it.key() == ActionSubscribe)
            showSubscribeResults(it.value());
        else
            showServiceResults(it.key(), it.value());
    }
    // The kinds above all add to the cumulative plot, so it is scaled and drawn once after the
    // last of them; the service plots are finished by the methods that fill them.
    m_pPlot_Cumulative->setAxisAutoScale(QwtPlot::xBottom, true);
    m_pPlot_Cumulative->setAxisAutoScale(QwtPlot::yLeft, true);
    m_pPlot_Cumulative->replot();
}

void QvelPerformanceDocument::showServiceResults(QvelPerformanceAction kind, const QList<QvelActionResult>& results)
{
    QwtPlot* plot = nullptr;
    QWidget* tab = nullptr;
    // Picks the page that belongs to the service. A kind without a page here returns before any
    // tab is added.
    switch (kind) {
    case ActionRead:
        plot = m_pPlot_Read, tab = m_pTab_Read;
        break;
    case ActionWrite:
        plot = m_pPlot_Write, tab = m_pTab_Write;
        break;
    case ActionReadRegistered:
        plot = m_pPlot_ReadReg, tab = m_pTab_ReadReg;
        break;
    case ActionWriteRegistered:
        plot = m_pPlot_WriteReg, tab = m_pTab_WriteReg;
        break;
    default:
        return;
    }
    const QString name = kindName(kind);
    const QColor colour = m_actionColours.value(kind);
    m_pTabWidget->addTab(tab, name);
    if (isCycles()) {
        // Collects one average per result that has values; the line through them can be drawn only
        // after the loop.
        QVector<QPointF> points;
        for (const QvelActionResult& r : results)
            cycleSeries(plot, name, r, colour, points);
        addCumulativeLine(name, points, colour);
    } else if (isDuration()) {
        addDurationCurves(plot, name, colour, results, 1);
    }
    finishPlot(plot, tab);
}

void QvelPerformanceDocument::showMonitoredResults(const QList<QvelActionResult>& results)
{
    const QString createName = tr("Create Monitored Items");
    const QString deleteName = tr("Delete Monitored Items");
    const QColor createColour = m_actionColours.value(ActionCreateMonitoredItems);
    const QColor deleteColour = m_actionColours.value(ActionDeleteMonitoredItems);
    // Only whole pairs: an unpaired last result is left out.
    const int paired = results.size() - results.size() % 2;
    if (isCycles()) {
        m_pTabWidget->addTab(m_pTab_CreateMonitored, createName);
        m_pTabWidget->addTab(m_pTab_DeleteMonitored, deleteName);
        QVector<QPointF> createPoints, deletePoints;
        for (int i = 0; i < paired; ++i) {
            // Results come in pairs, creation at even positions and deletion at the odd ones after
            // them. With five results, 0 and 2 go to the create plot, 1 and 3 to the delete plot,
            // and 4 is not drawn.
            if (i % 2 == 0)
                cycleSeries(m_pPlot_CreateMonitored, createName, results.at(i), createColour, createPoints);
            else
                cycleSeries(m_pPlot_DeleteMonitored, deleteName, results.at(i), deleteColour, deletePoints);
        }
        addCumulativeLine(createName, createPoints, createColour);
        addCumulativeLine(deleteName, deletePoints, deleteColour);
    } else if (isDuration()) {
        const QString name = tr("Create + Delete Monitored Items");
        m_pTabWidget->addTab(m_pTab_CreateMonitored, name);
        // In duration mode one curve stands for creating and deleting together. Step 2 reads the
        // first result of each pair; the list is cut to whole pairs beforehand so that an unpaired
        // last one is not picked up. The delete tab is not added.
        addDurationCurves(m_pPlot_CreateMonitored, name, createColour, results.mid(0, paired), 2);
    }
    finishPlot(m_pPlot_CreateMonitored, m_pTab_CreateMonitored);
    finishPlot(m_pPlot_DeleteMonitored, m_pTab_DeleteMonitored);
}

void QvelPerformanceDocument::showSubscribeResults(const QList<QvelActionResult>& results)
{
    const QString name = tr("Subscribe");
    const QColor colour = m_actionColours.value(ActionSubscribe);
    m_pTabWidget->addTab(m_pTab_Subscribe, name);
    QVector<QPointF> points;
    // Two results belong together: a holds the intervals, b the notification counts for them. The
    // condition i + 1 < size leaves out a last result without a partner.
    for (int i = 0; i + 1 < results.size(); i += 2) {
        const QvelActionResult& a = results.at(i);
        const QvelActionResult& b = results.at(i + 1);
        // The curve shows the whole series, including the first interval that the statistics below
        // skip.
        addSeries(m_pPlot_Subscribe, tr("%1 (%2 Nodes)").arg(name).arg(a.nodeCount), a.values, true, b.values);
        // The first interval is the publishing interval, not a measured one.
        const Statistics s = statistics(a.values, 1);
        // Reached with an empty series and also with a single interval, since that one is skipped.
        // The curve stays, but there is no average to log or to place on the cumulative plot.
        if (s.count == 0)
            continue;
        // Adds up the notification counts: 3, 5 and 4 give 12. Negative entries count as 0,
        // because converting a negative double to an unsigned integer is undefined.
        qulonglong total = 0;
        for (double value : b.values)
            total += qulonglong(qMax(value, 0.0));
        // The arguments are matched by number, not by position in the text: %7 stands in the
        // middle but receives the last argument, the total.
        logStatistics(tr("%1 (NodeCount=%2, Cycles=%3, Total Values=%7): Avg=%4 Min=%5 Max=%6")
                          .arg(name)
                          .arg(b.nodeCount)
                          .arg(b.cycles)
                          .arg(s.average)
                          .arg(s.minimum)
                          .arg(s.maximum)
                          .arg(total));
        points.append(QPointF(double(a.nodeCount), s.average));
        addMarker(name, a.nodeCount, s, colour);
    }
    // Drawn after the loop, through the averages of the node counts that had measured intervals.
    addCumulativeLine(name, points, colour);
    finishPlot(m_pPlot_Subscribe, m_pTab_Subscribe);
}
