/*
 * Logs the value changes of a list of numeric nodes of one server to a CSV file, beside a tag list
 * that names the node of each row. Clicks, connection changes and reports are queued as flows:
 * their steps make the server calls beside the window, their continuations touch widgets and
 * members. A start opens the log file, creates the subscription and its items, then writes the tag
 * list and commits; a stop deletes the subscription before it closes the writer. The bound server
 * id, the run number and the accepted handle let late results be told apart and dropped.
 */
#include "qveldataloggerdocument.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPalette>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelcolumns.h>
#include <quenvale/jobs/qvelsubscriptionrelay.h>
#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <quenvale/qveltoolbox.h>
#include <quenvale/qveltypecacheinterface.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uastatuscode.h>

#include "qveldataloggerplugin.h"

using namespace UaClientSdk;

namespace {

// The drag test and the drop test both ask for this format, so a drag that does not offer it is
// ignored at either point.
const char kNodeMime[] = "application/UaNodeInformation";

QString translate(const char* text)
{
    return QCoreApplication::translate("DataLoggerDocument", text);
}

QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum, int value)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // The range has to come before the value: a new QSpinBox goes from 0 to 99, so a value of 2400
    // set first would be cut to 99 and stay there.
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* l = new QLabel(translate(text), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Takes the length from the string instead of looking for a terminator, so a zero byte inside the
// text does not cut it short.
QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

std::string toUtf8(const QString& text)
{
    // The byte array is kept in a variable because constData points into it; it has to live until
    // the std::string has copied the bytes.
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

QString nodeText(const UaNodeId& nodeId)
{
    return QString::fromUtf8(nodeId.toFullString().toUtf8());
}

// Starts from the application's palette and changes one role, so the other colours stay as they
// are elsewhere. The role depends on the widget: checkDirectory passes Text for the line edit,
// setErrorStatus passes WindowText for the label.
QPalette redPalette(QPalette::ColorRole role)
{
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::All, role, QBrush(Qt::red));
    return palette;
}

} // namespace

// The callback the document's subscriptions report to. It passes each report on to
// the document while that is there; the document's flows and hand-offs hold it as
// long as a subscription of theirs may still report, so it is never gone under the SDK.
struct QvelDataLoggerDocument::Relay : public QvelSubscriptionRelay
{
    explicit Relay(QvelDataLoggerDocument* document) : QvelSubscriptionRelay(document) {}

    // The document goes: reports end here from now on. Named apart from the base's
    // detach, which does not set gone.
    void detachDocument()
    {
        // Set before the destructor hands the deletion of the subscriptions on, so a step that
        // gets the lock after that deletion is sure to find it set.
        gone.store(true);
        QvelSubscriptionRelay::detach();
    }

    // Set once the document went; steps that would still call on one of its
    // subscriptions look at it under use, which the hand-off of its deletion holds.
    std::atomic<bool> gone{false};
    // The flag alone would not keep a call apart from the deletion. The step of createItems takes
    // this lock, tests gone and makes its call without letting go. If it was first, the deletion
    // waits for the call to end; if the deletion was first, the step finds gone set and leaves the
    // subscription alone.
    std::mutex use;
};

// The subscription one step is making: the step's done takes it, or, once the document
// went, its destructor or the step itself deletes it.
struct QvelDataLoggerDocument::Making
{
    // Shared by the step that makes the subscription, its continuation and the document's
    // destructor. Whoever takes made empties it under this lock, so one side alone ends up owning
    // the object. The continuation reads status and parameters without the lock, as the step has
    // ended by then.
    std::mutex lock;
    QvelGuiQueue::Kept<UaSubscription> made; // guarded by lock
    bool abandoned = false;         // guarded by lock
    UaStatus status;
    // Goes in with the settings asked for and comes back with those the server revised; the
    // publishing interval logged after the creation is read from here.
    SubscriptionSettings parameters;
};

// Builds the form in code: the logged variables with their settings, the output settings and the
// runtime page. The pages are created without a parent and handed to the tool box by addPage. The
// titles set at the end follow the order of these addPage calls, so a page moved or added needs
// its title moved or added too.
void QvelDataLoggerDocumentUi::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("DataLoggerDocument"));
    form->setWindowTitle(translate("DataLoggerDocument"));
    form->resize(671, 625);
    form->setAcceptDrops(true);
    verticalLayout_5 = new QVBoxLayout(form);
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    qveltoolbox = new QvelToolBox(form);
    qveltoolbox->setObjectName(QStringLiteral("qveltoolbox"));

    page_loggedVariables = new QWidget;
    page_loggedVariables->setObjectName(QStringLiteral("page_loggedVariables"));
    horizontalLayout_4 = new QHBoxLayout(page_loggedVariables);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    treeWidget_variables = new QTreeWidget(page_loggedVariables);
    treeWidget_variables->setObjectName(QStringLiteral("treeWidget_variables"));
    treeWidget_variables->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    treeWidget_variables->setRootIsDecorated(false);
    treeWidget_variables->setItemsExpandable(false);
    treeWidget_variables->header()->setDefaultSectionSize(100);
    treeWidget_variables->setHeaderLabels({translate("Node Id"), translate("# Received Values"),
                                           translate("# Bad Status"), translate("# Queue Overflows")});
    horizontalLayout_4->addWidget(treeWidget_variables);
    verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    groupBox_subscriptionSettings = new QGroupBox(translate("Subscription Settings"), page_loggedVariables);
    groupBox_subscriptionSettings->setObjectName(QStringLiteral("groupBox_subscriptionSettings"));
    formLayout = new QFormLayout(groupBox_subscriptionSettings);
    formLayout->setObjectName(QStringLiteral("formLayout"));
    label_publishInterval = label(groupBox_subscriptionSettings, "label_publishInterval", "Publish Interval:");
    spinBox_publishInterval = spinBox(groupBox_subscriptionSettings, "spinBox_publishInterval", 0, 999999999, 500);
    formLayout->addRow(label_publishInterval, spinBox_publishInterval);
    label_keepAliveCount = label(groupBox_subscriptionSettings, "label_keepAliveCount", "Keep Alive Count:");
    spinBox_keepAliveCount = spinBox(groupBox_subscriptionSettings, "spinBox_keepAliveCount", 1, 99999, 10);
    formLayout->addRow(label_keepAliveCount, spinBox_keepAliveCount);
    label_lifetimeCount = label(groupBox_subscriptionSettings, "label_lifetimeCount", "Lifetime Count:");
    spinBox_lifetimeCount = spinBox(groupBox_subscriptionSettings, "spinBox_lifetimeCount", 3, 99999, 2400);
    // With the defaults a silent subscription sends a keep-alive after 10 x 500 ms, which is 5
    // seconds, and ends after 2400 x 500 ms without a publish request, which is 20 minutes. OPC UA
    // wants the lifetime to be at least three times the keep-alive count, so 3 is the least for a
    // keep-alive count of 1.
    formLayout->addRow(label_lifetimeCount, spinBox_lifetimeCount);
    verticalLayout->addWidget(groupBox_subscriptionSettings);
    groupBox_monitoredItemsSettings = new QGroupBox(translate("Monitored Items Settings"), page_loggedVariables);
    groupBox_monitoredItemsSettings->setObjectName(QStringLiteral("groupBox_monitoredItemsSettings"));
    formLayout_2 = new QFormLayout(groupBox_monitoredItemsSettings);
    formLayout_2->setObjectName(QStringLiteral("formLayout_2"));
    label_samplingInterval = label(groupBox_monitoredItemsSettings, "label_samplingInterval", "Sampling Interval:");
    // The range starts at -1 because OPC UA reads a negative sampling interval as the publishing
    // interval of the subscription, while 0 asks for the fastest rate the server has.
    spinBox_samplingInterval =
        spinBox(groupBox_monitoredItemsSettings, "spinBox_samplingInterval", -1, 999999999, 250);
    formLayout_2->addRow(label_samplingInterval, spinBox_samplingInterval);
    label_queueSize = label(groupBox_monitoredItemsSettings, "label_queueSize", "Queue Size:");
    spinBox_queueSize = spinBox(groupBox_monitoredItemsSettings, "spinBox_queueSize", 0, 999999999, 10);
    formLayout_2->addRow(label_queueSize, spinBox_queueSize);
    label_discardOldest = label(groupBox_monitoredItemsSettings, "label_discardOldest", "Discard Oldest:");
    checkBox_discardOldest = new QCheckBox(groupBox_monitoredItemsSettings);
    checkBox_discardOldest->setObjectName(QStringLiteral("checkBox_discardOldest"));
    checkBox_discardOldest->setChecked(true);
    formLayout_2->addRow(label_discardOldest, checkBox_discardOldest);
    verticalLayout->addWidget(groupBox_monitoredItemsSettings);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout_4->addLayout(verticalLayout);
    qveltoolbox->addPage(page_loggedVariables);

    page_outputSettings = new QWidget;
    page_outputSettings->setObjectName(QStringLiteral("page_outputSettings"));
    verticalLayout_2 = new QVBoxLayout(page_outputSettings);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    gridLayout_outputSettings = new QGridLayout;
    gridLayout_outputSettings->setObjectName(QStringLiteral("gridLayout_outputSettings"));
    label_3 = label(page_outputSettings, "label_3", "Output Directory:");
    gridLayout_outputSettings->addWidget(label_3, 0, 0);
    lineEdit_outputDir = new QLineEdit(page_outputSettings);
    lineEdit_outputDir->setObjectName(QStringLiteral("lineEdit_outputDir"));
    gridLayout_outputSettings->addWidget(lineEdit_outputDir, 0, 1);
    toolButton_outputDir = new QToolButton(page_outputSettings);
    toolButton_outputDir->setObjectName(QStringLiteral("toolButton_outputDir"));
    toolButton_outputDir->setText(QStringLiteral("..."));
    gridLayout_outputSettings->addWidget(toolButton_outputDir, 0, 2);
    label_5 = label(page_outputSettings, "label_5", "Max Lines:");
    gridLayout_outputSettings->addWidget(label_5, 1, 0);
    spinBox_maxLines = spinBox(page_outputSettings, "spinBox_maxLines", 10, 9999999, 100000);
    gridLayout_outputSettings->addWidget(spinBox_maxLines, 1, 1, 1, 2);
    label_6 = label(page_outputSettings, "label_6", "Max Backup Files:");
    gridLayout_outputSettings->addWidget(label_6, 2, 0);
    spinBox_maxFiles = spinBox(page_outputSettings, "spinBox_maxFiles", 0, 9999999, 10);
    gridLayout_outputSettings->addWidget(spinBox_maxFiles, 2, 1, 1, 2);
    verticalLayout_2->addLayout(gridLayout_outputSettings);
    qveltoolbox->addPage(page_outputSettings);

    Seite_2 = new QWidget;
    Seite_2->setObjectName(QStringLiteral("Seite_2"));
    verticalLayout_4 = new QVBoxLayout(Seite_2);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    horizontalLayout_3 = new QHBoxLayout;
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    gridLayout_3 = new QGridLayout;
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    label_8 = label(Seite_2, "label_8", "Data Changes:");
    gridLayout_3->addWidget(label_8, 0, 0);
    label_9 = label(Seite_2, "label_9", "KeepAlives:");
    gridLayout_3->addWidget(label_9, 0, 1);
    spinBox_dataChanges = spinBox(Seite_2, "spinBox_dataChanges", 0, 9999999, 0);
    spinBox_keepAlives = spinBox(Seite_2, "spinBox_keepAlives", 0, 9999999, 0);
    // These two spin boxes only display numbers. Their range caps them as well: once a counter
    // shows 9999999, a further increment is clamped and leaves it unchanged.
    for (QSpinBox* counter : {spinBox_dataChanges, spinBox_keepAlives}) {
        counter->setEnabled(false);
        counter->setReadOnly(true);
        counter->setButtonSymbols(QAbstractSpinBox::NoButtons);
    }
    gridLayout_3->addWidget(spinBox_dataChanges, 1, 0);
    gridLayout_3->addWidget(spinBox_keepAlives, 1, 1);
    horizontalLayout_3->addLayout(gridLayout_3);
    verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    label_status = label(Seite_2, "label_status", "Stopped");
    horizontalLayout_2->addWidget(label_status);
    verticalLayout_3->addLayout(horizontalLayout_2);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Its enabled state does more than allow a click: drops, added nodes and the continuations of
    // type reads look at it to learn whether the list may still be changed. Code that switches
    // this button therefore also opens or closes the list for new nodes.
    pushButton_start = new QPushButton(translate("Start"), Seite_2);
    pushButton_start->setObjectName(QStringLiteral("pushButton_start"));
    horizontalLayout->addWidget(pushButton_start);
    pushButton_stop = new QPushButton(translate("Stop"), Seite_2);
    pushButton_stop->setObjectName(QStringLiteral("pushButton_stop"));
    pushButton_stop->setEnabled(false);
    horizontalLayout->addWidget(pushButton_stop);
    verticalLayout_3->addLayout(horizontalLayout);
    horizontalLayout_3->addLayout(verticalLayout_3);
    verticalLayout_4->addLayout(horizontalLayout_3);
    qveltoolbox->addPage(Seite_2);
    verticalLayout_5->addWidget(qveltoolbox);

    qveltoolbox->setItemTexts(translate("Logged Variables|Output Settings|Runtime"));
    qveltoolbox->setCurrentIndex(0);
}

QvelDataLoggerDocument::QvelDataLoggerDocument(QvelApplicationInterface* app, QvelDataLoggerPlugin* plugin,
                                               QWidget* parent)
    : QWidget(parent)
    , m_pAppInterface(app)
    , m_pPlugin(plugin)
    , m_relay(std::make_shared<Relay>(this))
    , m_guard(QvelGuiQueue::guardOf(this))
{
    m_ui.setupUi(this);
    // Headers whole from the start, not only once nodes are added.
    qvelFitColumns(m_ui.treeWidget_variables);
    // The tree has no handling of its own for removing rows; the filter sees its key presses first
    // and turns the Delete key into a removal.
    m_ui.treeWidget_variables->installEventFilter(this);
    // Emitted on the GUI thread, these signals call their slots directly, so m_bError and the
    // label are up to date when emit returns. takeOutcome relies on this when it clears the mark
    // and sets it again within one notification.
    connect(this, &QvelDataLoggerDocument::sigSetErrorStatus, this, &QvelDataLoggerDocument::setErrorStatus);
    connect(this, &QvelDataLoggerDocument::sigNewDataChange, this, &QvelDataLoggerDocument::incrementDataChanges);
    connect(m_ui.pushButton_start, &QPushButton::clicked, this, &QvelDataLoggerDocument::startLogging);
    connect(m_ui.pushButton_stop, &QPushButton::clicked, this, &QvelDataLoggerDocument::stopLogging);
    connect(m_ui.toolButton_outputDir, &QToolButton::clicked, this, &QvelDataLoggerDocument::chooseOutputDir);
    for (QSpinBox* box : {m_ui.spinBox_samplingInterval, m_ui.spinBox_publishInterval, m_ui.spinBox_keepAliveCount,
                          m_ui.spinBox_lifetimeCount, m_ui.spinBox_queueSize})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &QvelDataLoggerDocument::setModified);
    connect(m_ui.lineEdit_outputDir, &QLineEdit::textChanged, this, &QvelDataLoggerDocument::setModified);
    for (QSpinBox* box : {m_ui.spinBox_maxLines, m_ui.spinBox_maxFiles})
        connect(box, QOverload<int>::of(&QSpinBox::valueChanged), this, &QvelDataLoggerDocument::setModified);
    // A new publishing interval overwrites both counts, including ones typed in by hand. Whoever
    // sets all three from code has to set the interval first.
    connect(m_ui.spinBox_publishInterval, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelDataLoggerDocument::calculateSubscriptionCounts);
    connect(m_ui.lineEdit_outputDir, &QLineEdit::textChanged, this, &QvelDataLoggerDocument::checkDirectory);
    // Set after the connections so that checkDirectory judges this first directory as well and
    // passes it to the plugin. An empty location would not change the empty field, and then
    // neither slot would run.
    m_ui.lineEdit_outputDir->setText(QStandardPaths::writableLocation(QStandardPaths::HomeLocation));

    m_pAddNodeAction = new QAction(tr("Add custom node..."), this);
    connect(m_pAddNodeAction, &QAction::triggered, this, &QvelDataLoggerDocument::addNode);
    m_ui.treeWidget_variables->addAction(m_pAddNodeAction);
    m_ui.treeWidget_variables->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// The order is what makes this work. Flows are cancelled first, then the writer stops accepting
// reports, then the relay lets go of the document, and only then are the subscriptions gathered.
// Gathering them earlier would leave a continuation or a report free to use a subscription that is
// already on its way out.
QvelDataLoggerDocument::~QvelDataLoggerDocument()
{
    // No done of a flow comes back here; what is out ends beside the window.
    m_flows.cancel();
    m_dropFlows.cancel();
    m_writer.acceptHandle(0);
    // From here no report reaches this document, and no step calls on its subscriptions.
    m_relay->detachDocument();
    UaSession* session = currentSession();
    QList<QvelGuiQueue::Kept<UaSubscription>> doomed;
    if (m_making) {
        std::lock_guard<std::mutex> hold(m_making->lock);
        // The lock settles who deletes a subscription that is still being made. If the step has
        // stored it already, it is taken into doomed here; if the server call is still out, the
        // step finds abandoned set when it returns and deletes the object itself.
        m_making->abandoned = true;
        if (m_making->made)
            doomed << m_making->made;
        m_making->made = {};
    }
    m_making.reset();
    if (m_subscription)
        doomed << m_subscription;
    m_subscription = {};
    if (session && !doomed.isEmpty()) {
        // Said to the server beside the window, once a step still calling on one of
        // them has ended; a failure is logged on the GUI thread.
        ServiceSettings service;
        // Read here because the hand-off runs beside the window and may outlive the document: what
        // it needs is captured by value, and it uses neither the members nor the application
        // interface.
        service.callTimeout = OpcUa_UInt32(callTimeout());
        const std::shared_ptr<Relay> relay = m_relay;
        const int serverId = m_serverId;
        QvelFlows::handOff([session, service, doomed, relay, serverId] {
            std::lock_guard<std::mutex> hold(relay->use);
            for (const QvelGuiQueue::Kept<UaSubscription>& subscription : doomed) {
                UaStatus status;
                ServiceSettings call = service;
                // One whose session's life ended goes with it: nothing to say.
                QvelSubscriptionRelay::deleteKept(session, call, subscription, relay, &status);
                if (status.isGood())
                    continue;
                const QString text = QString::fromUtf8(UaStatusCode(status.statusCode()).toString().toUtf8());
                // The empty guard names no document, since this one may be gone when the post
                // runs. The lambda carries copies of the text and the server id for the same
                // reason.
                QvelGuiQueue::post(QvelCallGuard(), [text, serverId] {
                    QvelDataLoggerPlugin::logToApplication(QvelLogLevel::Error,
                                                           tr("Delete subscription failed (%1)").arg(text), serverId,
                                                           tr("Data Logger Plugin"));
                });
            }
        });
    } else {
        // No session to say it to any more: the subscriptions go with theirs, which may
        // report through the relay until then, so the relay stays until it deleted them.
        for (const QvelGuiQueue::Kept<UaSubscription>& subscription : qAsConst(doomed))
            QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, m_relay);
    }
    if (m_writer.isOpen() || !doomed.isEmpty()) {
        log(QvelLogLevel::Data, tr("Logging stopped"));
        // The widgets can still be used here: child widgets are deleted by the QWidget part of the
        // object, which is destroyed after this body has ended.
        emit sigSetErrorStatus(false);
    }
    m_writer.stop();
    m_guard.close();
}

// Asked anew at each use and not kept as a member. A step captures the pointer it starts with, and
// its continuation compares that with a fresh call here: a difference means that the server was
// unbound or its session replaced while the call was out. Gives null without an application
// interface or a bound server.
UaSession* QvelDataLoggerDocument::currentSession() const
{
    return m_pAppInterface && m_serverId != -1 ? m_pAppInterface->session(ProjectServerId(m_serverId)) : nullptr;
}

// Goes through a static function of the plugin, so it works when m_pPlugin or m_pAppInterface is
// null.
void QvelDataLoggerDocument::log(int level, const QString& message, int serverId)
{
    QvelDataLoggerPlugin::logToApplication(level, message, serverId, tr("Data Logger Plugin"));
}

QString QvelDataLoggerDocument::statusText(OpcUa_StatusCode status) const
{
    return QString::fromUtf8(UaStatusCode(status).toString().toUtf8());
}

// Gives 0 when there is no subscription that can still be used, the same value that tells the
// writer to accept no handle.
OpcUa_UInt32 QvelDataLoggerDocument::subscriptionHandle() const
{
    OpcUa_UInt32 handle = 0;
    QvelGuiQueue::useKept(m_subscription, [&](UaSubscription* own) { handle = own->clientSubscriptionHandle(); });
    return handle;
}

// The operations given here are used beyond the log file itself: writing the tag list asks the
// writer for them as well.
void QvelDataLoggerDocument::setFileOps(QvelDataLoggerFileOps* ops)
{
    m_writer.setFileOps(ops);
}

void QvelDataLoggerDocument::setModified()
{
    if (m_pAppInterface)
        m_pAppInterface->setProjectModified();
}

void QvelDataLoggerDocument::chooseOutputDir()
{
    const QString directory =
        QvelPrompt::existingDirectory(this, tr("Select Output Directory"), m_ui.lineEdit_outputDir->text());
    if (!directory.isEmpty())
        m_ui.lineEdit_outputDir->setText(directory);
}

// Accepts a directory that exists and that no other logger view uses, and tells the plugin about
// it, so that other views see it as taken. A directory that does not exist is passed to the plugin
// too, but one taken by another view is not. It runs at each change of the text and again at a
// start, because the disk and the other views may have changed since the last edit.
bool QvelDataLoggerDocument::checkDirectory()
{
    const QDir directory(m_ui.lineEdit_outputDir->text());
    // An empty text is tested on its own because a QDir made from it stands for the current
    // directory, which exists: an empty field would then log into the working directory.
    const bool exists = !m_ui.lineEdit_outputDir->text().isEmpty() && directory.exists();
    if (exists && !(m_pPlugin && m_pPlugin->isDirectoryUsedByOther(this, directory))) {
        if (m_pPlugin)
            m_pPlugin->setDocumentDirectory(this, directory);
        m_ui.lineEdit_outputDir->setPalette(QApplication::palette());
        m_ui.label_status->setText(tr("Stopped"));
        return true;
    }
    if (!exists && m_pPlugin)
        m_pPlugin->setDocumentDirectory(this, directory);
    m_ui.lineEdit_outputDir->setPalette(redPalette(QPalette::Text));
    m_ui.label_status->setText(exists ? tr("Directory is already used by another Data Logger View")
                                      : tr("Output directory does not exist"));
    return false;
}

void QvelDataLoggerDocument::setErrorStatus(bool error)
{
    // Remembered so that the callers can clear the mark only where it is set, which spares a
    // palette change for each good notification.
    m_bError = error;
    m_ui.label_status->setPalette(error ? redPalette(QPalette::WindowText) : QApplication::palette());
}

// Counts notifications and not values: one notification that carries 20 values adds 1 here, while
// the 20 are spread over the rows' own counters.
void QvelDataLoggerDocument::incrementDataChanges()
{
    m_ui.spinBox_dataChanges->setValue(m_ui.spinBox_dataChanges->value() + 1);
}

void QvelDataLoggerDocument::calculateSubscriptionCounts()
{
    const double interval = double(m_ui.spinBox_publishInterval->value());
    // These values hold when the interval is 0, from which no counts can be worked out, or when
    // there is no application interface to ask for the timeouts.
    uint32_t lifetime = 2400;
    uint32_t keepAlive = 10;
    if (interval > 0 && m_pAppInterface)
        qvelSubscriptionCounts(interval, m_pAppInterface->setting(QStringLiteral("General.SessionTimeout")).toInt(),
                               m_pAppInterface->setting(QStringLiteral("General.PublishTimeout")).toUInt(), lifetime,
                               keepAlive);
    // The cut to the top of the spin box's range happens before the conversion to int. Otherwise
    // 4294967295 would turn into -1 and the box would clamp that to its minimum of 3; this way it
    // shows 99999.
    m_ui.spinBox_lifetimeCount->setValue(int(std::min<uint32_t>(lifetime, 99999)));
    m_ui.spinBox_keepAliveCount->setValue(int(std::min<uint32_t>(keepAlive, 99999)));
}

// Numeric: the abstract number types of namespace 0, or a data type the type cache
// carries as Boolean to Double or StatusCode.
bool QvelDataLoggerDocument::isNumeric(ProjectServerId serverId, const UaNodeId& nodeId)
{
    UaNodeId dataType;
    m_pAppInterface->typeInfo(serverId, nodeId, &dataType, nullptr, nullptr, nullptr, nullptr, nullptr);
    // A node without a data type (a folder, an object) is no variable: the type cache
    // would read the attributes of the null NodeId.
    if (dataType.isNull())
        return false;
    if (dataType.namespaceIndex() == 0 && dataType.identifierType() == OpcUa_IdentifierType_Numeric &&
        dataType.identifierNumeric() >= 26 && dataType.identifierNumeric() <= 29)
        return true;
    QvelTypeCacheInterface* cache = m_pAppInterface->typeCache(serverId);
    const int builtIn = cache ? cache->builtInType(dataType, UaEnumDefinition()) : 0;
    // The built-in types from Boolean to Double have consecutive ids, 1 to 11, while StatusCode is
    // 19 and needs a test of its own. An Int32 with id 6 passes and a String with id 12 does not.
    // The 0 used when there is no type cache lies below the range and so counts as not numeric.
    return (builtIn >= OpcUa_Types_Boolean && builtIn <= OpcUa_Types_Double) || builtIn == OpcUa_Types_StatusCode;
}

bool QvelDataLoggerDocument::hasConnectedSession(ProjectServerId serverId)
{
    UaSession* session = m_pAppInterface ? m_pAppInterface->session(serverId) : nullptr;
    return session && session->isConnected();
}

void QvelDataLoggerDocument::addRow(const UaNodeId& nodeId)
{
    auto* item = new QTreeWidgetItem(m_ui.treeWidget_variables);
    item->setText(0, nodeText(nodeId));
    // The node itself is kept under this role, and the code that subscribes, saves or remaps reads
    // it from here. The text in column 0 is for the screen and the log lines, so the two have to
    // be set together.
    item->setData(0, Qt::UserRole, QVariant::fromValue(nodeId));
    for (int column = 1; column <= 3; ++column)
        item->setData(column, Qt::DisplayRole, 0);
}

// Replaces the node and leaves the three counters of the row alone, so a row whose namespace index
// moved goes on counting from where it was.
void QvelDataLoggerDocument::setNodeOfRow(int row, const UaNodeId& nodeId)
{
    QTreeWidgetItem* item = m_ui.treeWidget_variables->topLevelItem(row);
    item->setText(0, nodeText(nodeId));
    item->setData(0, Qt::UserRole, QVariant::fromValue(nodeId));
}

void QvelDataLoggerDocument::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_ui.pushButton_start->isEnabled() && event->mimeData()->hasFormat(QLatin1String(kNodeMime)))
        event->acceptProposedAction();
}

void QvelDataLoggerDocument::dropEvent(QDropEvent* event)
{
    // The state is tested again because a run may have started between the moment the drag entered
    // and the drop.
    if (!m_ui.pushButton_start->isEnabled() || !event->mimeData()->hasFormat(QLatin1String(kNodeMime)) ||
        !m_pAppInterface)
        return;
    uint serverId = 0;
    QList<UaNodeId> nodeIds;
    m_pAppInterface->decodeNodeMimeData(event->mimeData(), serverId, nodeIds);
    dropNodes(serverId, nodeIds);
}

// Drops and added nodes have a queue apart from m_flows, so their type reads do not make a Start
// or Stop wait. The price is that a start can overtake them, which is why the continuations look
// at the Start button again before they add rows.
void QvelDataLoggerDocument::dropNodes(ProjectServerId serverId, const QList<UaNodeId>& nodeIds)
{
    // In turn: a drop counts the rows of the one before it.
    m_dropFlows.start([this, serverId, nodeIds](QvelFlow& flow) { dropNow(flow, serverId, nodeIds); });
}

// Goes from the cheap checks to the expensive one: state, server, limit and session are tested
// before anything is read from the server. The flow is taken by value because the continuations
// outlive this call.
void QvelDataLoggerDocument::dropNow(QvelFlow flow, ProjectServerId serverId, const QList<UaNodeId>& nodeIds)
{
    if (nodeIds.isEmpty() || !m_pAppInterface || !m_ui.pushButton_start->isEnabled())
        return;
    if (m_serverId != -1 && m_serverId != int(serverId)) {
        log(QvelLogLevel::Error, tr("Only items of the same server can be added to data logger view"));
        return;
    }
    const uint limit = m_pAppInterface->setting(QStringLiteral("DataLoggerPlugin.MaxNodes")).toUInt();
    // The drop is taken or refused as a whole. With a limit of 100 and 95 rows, five nodes still
    // fit, while six would make 101 and none of them is added. Nodes that later turn out not to be
    // numeric are counted here too, since their types are not known yet.
    if (uint(m_ui.treeWidget_variables->topLevelItemCount()) + uint(nodeIds.size()) > limit) {
        log(QvelLogLevel::Error, tr("Only a maximum of %1 nodes allowed per data logger view").arg(limit));
        return;
    }
    if (!hasConnectedSession(serverId))
        return;
    // The types are read first, beside the window; the document may start logging
    // meanwhile.
    fetchTypes(flow, serverId, nodeIds, [this, serverId, nodeIds] {
        QList<UaNodeId> passed;
        for (const UaNodeId& nodeId : nodeIds) {
            const bool numeric = isNumeric(serverId, nodeId);
            // Time has passed since the drop: a start may have taken the list as it was, or the
            // view may have been bound to another server. As rows are added only after the loop,
            // leaving here adds none of the dropped nodes.
            if (!m_ui.pushButton_start->isEnabled() || (m_serverId != -1 && m_serverId != int(serverId)))
                return;
            if (numeric)
                passed.append(nodeId);
            else
                log(QvelLogLevel::Error,
                    tr("Only numeric variables can be added to data logger view, discarding node '%1'")
                        .arg(nodeText(nodeId)),
                    int(serverId));
        }
        if (passed.isEmpty())
            return;
        // There is no comparison with the rows already listed: a node dropped twice gets two rows,
        // and each is monitored and counted separately.
        for (const UaNodeId& nodeId : passed)
            addRow(nodeId);
        for (int column = 0; column < m_ui.treeWidget_variables->columnCount(); ++column)
            m_ui.treeWidget_variables->resizeColumnToContents(column);
        // The first nodes bind the view to their server; from then on nodes of other servers are
        // refused until the list is empty again.
        m_serverId = int(serverId);
        m_ui.pushButton_start->setEnabled(true);
        setModified();
    });
}

// Calls then once the type records are at hand: at once when typeInfoFetch has no work to give,
// otherwise after one or two steps. The fetches themselves run as steps beside the window, while
// the look-ups between them run in the continuation. The callers put what depends on the types
// into then and do nothing after this call.
void QvelDataLoggerDocument::fetchTypes(QvelFlow flow, ProjectServerId serverId, const QList<UaNodeId>& nodeIds,
                                        std::function<void()> then)
{
    std::function<void()> fetch = m_pAppInterface->typeInfoFetch(serverId, nodeIds);
    if (!fetch) {
        then();
        return;
    }
    flow.step(std::move(fetch), [this, flow, serverId, nodeIds, then]() mutable {
        // The built-in type behind a data type of a server's own comes from that type's
        // records and its supertypes': those are fetched next.
        QList<UaNodeId> dataTypes;
        for (const UaNodeId& nodeId : nodeIds) {
            UaNodeId dataType;
            m_pAppInterface->typeInfo(serverId, nodeId, &dataType, nullptr, nullptr, nullptr, nullptr, nullptr);
            // For data types up to 29 in namespace 0 no more has to be fetched, as isNumeric can
            // decide on the id or the built-in type. Double, with id 11, is left out here, whereas
            // Duration, with id 290, or a type from the server's own namespace goes into the
            // second round. A type shared by 50 variables is asked for once.
            const bool standard = dataType.namespaceIndex() == 0 &&
                                  dataType.identifierType() == OpcUa_IdentifierType_Numeric &&
                                  dataType.identifierNumeric() <= 29;
            if (!dataType.isNull() && !standard && !dataTypes.contains(dataType))
                dataTypes.append(dataType);
        }
        std::function<void()> more =
            dataTypes.isEmpty() ? std::function<void()>() : m_pAppInterface->typeInfoFetch(serverId, dataTypes);
        if (!more) {
            then();
            return;
        }
        flow.step(std::move(more), then);
    });
}

void QvelDataLoggerDocument::addNode()
{
    if (!m_pAppInterface)
        return;
    if (m_pAppInterface->serverIds().isEmpty()) {
        log(QvelLogLevel::Warning, tr("No server configured, cannot add custom node"), -1);
        return;
    }
    const uint limit = m_pAppInterface->setting(QStringLiteral("DataLoggerPlugin.MaxNodes")).toUInt();
    QTreeWidget* list = m_ui.treeWidget_variables;
    // Tested before the dialog opens, so nobody fills it in for a node that could not be added
    // anyway.
    if (uint(list->topLevelItemCount()) + 1u > limit) {
        log(QvelLogLevel::Error, tr("Only a maximum of %1 nodes allowed per data logger view").arg(limit));
        return;
    }
    QvelCustomNodeIdDialog dialog(m_pAppInterface, nullptr);
    if (m_serverId != -1) {
        dialog.setServerId(ProjectServerId(m_serverId));
        // The selected row, or else the first one, gives the dialog its starting node, which helps
        // when neighbouring nodes are added one after the other. For an empty list topLevelItem
        // gives null, and the dialog keeps what it started with.
        QTreeWidgetItem* item = list->selectedItems().isEmpty() ? list->topLevelItem(0) : list->selectedItems().first();
        if (item)
            dialog.setNodeId(item->data(0, Qt::UserRole).value<UaNodeId>());
    }
    // Events go on being handled while the dialog is open, so the list may have been locked by a
    // start in the meantime, and accepting the dialog is not enough.
    if (QvelPrompt::exec(dialog) != QDialog::Accepted || !m_ui.pushButton_start->isEnabled())
        return;
    const ProjectServerId serverId = dialog.serverId();
    if (m_serverId != -1 && int(serverId) != m_serverId) {
        log(QvelLogLevel::Error, tr("Only items of the same server can be added to data logger view"));
        return;
    }
    if (!hasConnectedSession(serverId))
        return;
    const UaNodeId nodeId = dialog.nodeId();
    // Its type is read beside the window, in turn with the drops.
    m_dropFlows.start([this, serverId, nodeId](QvelFlow& flow) {
        fetchTypes(flow, serverId, {nodeId}, [this, serverId, nodeId] {
            const bool numeric = isNumeric(serverId, nodeId);
            if (!m_ui.pushButton_start->isEnabled())
                return;
            if (!numeric) {
                log(QvelLogLevel::Error,
                    tr("Only numeric variables can be added to data logger view, discarding node '%1'")
                        .arg(nodeText(nodeId)),
                    int(serverId));
                return;
            }
            QTreeWidget* list = m_ui.treeWidget_variables;
            addRow(nodeId);
            for (int column = 0; column < list->columnCount(); ++column)
                list->resizeColumnToContents(column);
            m_serverId = int(serverId);
            m_ui.pushButton_start->setEnabled(true);
            setModified();
        });
    });
}

bool QvelDataLoggerDocument::eventFilter(QObject* watched, QEvent* event)
{
    QTreeWidget* list = m_ui.treeWidget_variables;
    if (watched == list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const QModelIndex current = list->currentIndex();
        // Only a valid top-level row is removed. takeTopLevelItem hands the item over to the
        // caller, so it has to be deleted here. Removing the last row also unbinds the server.
        if (current.isValid() && !current.parent().isValid() && current.row() < list->topLevelItemCount()) {
            delete list->takeTopLevelItem(current.row());
            if (list->topLevelItemCount() == 0)
                m_serverId = -1;
        }
        // The key counts as handled even when no row was current, so the tree does not see a
        // Delete press.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Queued behind a start, stop or re-creation that is under way, so that serverStatusNow judges the
// state these leave behind and not one in the middle of a call. The namespace map is captured by
// value for that wait.
void QvelDataLoggerDocument::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                                 const NamespaceMap& namespaceMap)
{
    m_flows.start([this, serverId, status, namespaceMap](QvelFlow& flow) {
        serverStatusNow(flow, serverId, status, namespaceMap);
    });
}

// A Disconnected status makes the view forget its subscription but leaves m_running set; the next
// Connected status sees that and resumes. Other states are ignored. The rows are remapped at a
// connect even when nothing is running, so that an idle list stays valid for a later start.
void QvelDataLoggerDocument::serverStatusNow(QvelFlow flow, ProjectServerId serverId, QvelConnectionStatus status,
                                             const NamespaceMap& namespaceMap)
{
    QTreeWidget* list = m_ui.treeWidget_variables;
    if (m_serverId == -1 || serverId != ProjectServerId(m_serverId))
        return;
    if (status == QvelConnectionStatus::Disconnected) {
        // The session deleted its subscriptions with itself: the pointer is stale and
        // must never reach the SDK again, where another view's object may live at
        // the same address. The run waits for the next connect.
        m_writer.acceptHandle(0);
        QvelGuiQueue::keepUntilDeleted(m_subscription.session, m_subscription.life, m_relay);
        m_subscription = {};
        return;
    }
    if (status != QvelConnectionStatus::Connected)
        return;
    const bool remapped = remapRows(namespaceMap);
    // Nothing more is needed without a run, or when the subscription survived and the rows still
    // name the same nodes. Otherwise there are two ways on: a lost subscription with unchanged
    // rows is made anew and goes on in the same file, while changed rows need a new subscription
    // and new files.
    if (!m_running || (m_subscription && !remapped))
        return;
    const auto finish = [this, flow](bool resumed) {
        if (resumed)
            return;
        log(QvelLogLevel::Error, tr("Recreating subscription failed, logging will be stopped"));
        // stopNow clears the error mark on its way. It is therefore set in the continuation, after
        // the stop, or it would be gone again at once.
        stopNow(flow, [this] { emit sigSetErrorStatus(true); });
    };
    // The remapping may have removed the last row, and a run without nodes cannot go on.
    if (list->topLevelItemCount() == 0) {
        finish(false);
        return;
    }
    if (!remapped) {
        createSubscription(flow, finish);
        return;
    }
    // The keys of the CSV are row numbers and the tag list names each row's node:
    // with other rows, the rest of the run goes to a new log file beside a new tag
    // list, and the earlier pair keeps its meaning.
    deleteSubscription(flow, [this, flow, finish](bool) {
        m_writer.stop();
        QvelDataLoggerFailure failure;
        const unsigned run = m_writer.start(writerSettings(), &failure);
        if (run == 0) {
            logFailure(failure);
            finish(false);
            return;
        }
        // From here on, outcomes and keep-alives posted for the earlier file no longer match m_run
        // and are dropped, so they cannot be counted on rows that may now stand for other nodes.
        m_run = run;
        createSubscription(flow, [this, finish](bool created) {
            finish(created && writeTagConfig() && commitLogFile());
        });
    });
}

// Translates each node's namespace index from the old table to the new one, and tells whether a
// row was changed or removed. With a map of 1 to 1 and 2 to 3, a node in namespace 2 moves to 3,
// one in namespace 1 stays, and one in namespace 5 is removed because the map does not have it. An
// empty map changes nothing and gives false.
bool QvelDataLoggerDocument::remapRows(const NamespaceMap& namespaceMap)
{
    QTreeWidget* list = m_ui.treeWidget_variables;
    if (namespaceMap.isEmpty() || list->topLevelItemCount() == 0)
        return false;
    bool changed = false;
    for (int row = 0; row < list->topLevelItemCount();) {
        UaNodeId nodeId = list->topLevelItem(row)->data(0, Qt::UserRole).value<UaNodeId>();
        if (!namespaceMap.contains(nodeId.namespaceIndex())) {
            // The row number is not advanced here, since the next item has just moved into this
            // place; counting on would skip it.
            delete list->takeTopLevelItem(row);
            changed = true;
            continue;
        }
        const OpcUa_UInt16 index = OpcUa_UInt16(namespaceMap.value(nodeId.namespaceIndex()));
        changed = changed || index != nodeId.namespaceIndex();
        nodeId.setNamespaceIndex(index);
        setNodeOfRow(row, nodeId);
        ++row;
    }
    if (list->topLevelItemCount() == 0)
        m_serverId = -1;
    return changed;
}

void QvelDataLoggerDocument::serverRemoved(ProjectServerId serverId)
{
    if (m_serverId == -1 || serverId != ProjectServerId(m_serverId))
        return;
    // The session goes once this returns, after the steps still out on it; what waits
    // for its turn finds no session and makes no call.
    m_flows.start([this, serverId](QvelFlow& flow) { serverRemovedNow(flow, serverId); });
}

void QvelDataLoggerDocument::serverRemovedNow(QvelFlow flow, ProjectServerId serverId)
{
    // Asked again because the call waited in the queue, and the list may have been emptied or
    // bound to another server by then.
    if (m_serverId == -1 || serverId != ProjectServerId(m_serverId))
        return;
    const auto unbind = [this] {
        // Start is enabled although the list is empty, since drops are accepted only while it is.
        // A start clicked in this state is refused for lack of variables.
        m_ui.pushButton_start->setEnabled(true);
        m_ui.pushButton_stop->setEnabled(false);
        m_ui.treeWidget_variables->clear();
        // An empty list is bound to no server, so nodes of any server can come next.
        m_serverId = -1;
    };
    // Unbinding has to come last: currentSession finds the session through m_serverId, and without
    // it a subscription could no longer be deleted on the server. That is why a subscription found
    // after the first stop is stopped as well before the list is cleared.
    stopNow(flow, [this, flow, unbind] {
        if (m_subscription)
            stopNow(flow, unbind);
        else
            unbind();
    });
}

void QvelDataLoggerDocument::saveSettings(QSettings* settings)
{
    settings->setValue(QStringLiteral("ProjectServerId"), uint(m_serverId));
    settings->setValue(QStringLiteral("SamplingInterval"), m_ui.spinBox_samplingInterval->value());
    settings->setValue(QStringLiteral("PublishInterval"), m_ui.spinBox_publishInterval->value());
    settings->setValue(QStringLiteral("KeepAliveCount"), m_ui.spinBox_keepAliveCount->value());
    settings->setValue(QStringLiteral("LifetimeCount"), m_ui.spinBox_lifetimeCount->value());
    settings->setValue(QStringLiteral("QueueSize"), m_ui.spinBox_queueSize->value());
    settings->setValue(QStringLiteral("OutputDir"), m_ui.lineEdit_outputDir->text());
    settings->setValue(QStringLiteral("MaxLines"), m_ui.spinBox_maxLines->value());
    settings->setValue(QStringLiteral("MaxFiles"), m_ui.spinBox_maxFiles->value());
    QTreeWidget* list = m_ui.treeWidget_variables;
    // Giving the size up front has QSettings store it for an empty list too, so that 0 replaces
    // the size an earlier save may have left.
    settings->beginWriteArray(QStringLiteral("Nodes"), list->topLevelItemCount());
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        settings->setArrayIndex(row);
        const UaNodeId nodeId = list->topLevelItem(row)->data(0, Qt::UserRole).value<UaNodeId>();
        settings->setValue(QStringLiteral("NodeId"), QString::fromUtf8(nodeId.toString().toUtf8()));
    }
    settings->endArray();
}

void QvelDataLoggerDocument::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    // 4294967295 is the stored form of no server.
    const qint32 stored = qint32(settings->value(QStringLiteral("ProjectServerId"), 0).toLongLong());
    // The number for no server turns into -1 when it is narrowed to 32 bits. Any other id is the
    // one the project was saved with and has to be translated: if the map takes 2 to 5, a stored 2
    // binds this view to server 5. An id the map lacks leaves the view unbound.
    const bool known = stored != -1 && serverIdMap.contains(ProjectServerId(stored));
    m_serverId = known ? int(serverIdMap.value(ProjectServerId(stored))) : -1;
    const auto number = [settings](const char* key, int fallback) {
        return settings->value(QLatin1String(key), fallback).toInt();
    };
    m_ui.spinBox_samplingInterval->setValue(number("SamplingInterval", 250));
    // Restored before the two counts: a change of this box runs calculateSubscriptionCounts, which
    // would overwrite counts that had been restored earlier.
    m_ui.spinBox_publishInterval->setValue(number("PublishInterval", 500));
    m_ui.spinBox_keepAliveCount->setValue(number("KeepAliveCount", 800));
    m_ui.spinBox_lifetimeCount->setValue(number("LifetimeCount", 2400));
    m_ui.spinBox_queueSize->setValue(number("QueueSize", 10));
    m_ui.lineEdit_outputDir->setText(
        settings
            ->value(QStringLiteral("OutputDir"), QStandardPaths::writableLocation(QStandardPaths::HomeLocation))
            .toString());
    m_ui.spinBox_maxLines->setValue(number("MaxLines", 100000));
    m_ui.spinBox_maxFiles->setValue(number("MaxFiles", 10));
    const int count = settings->beginReadArray(QStringLiteral("Nodes"));
    if (count > 0 && !known) {
        // Rows of a server the project lacks would be logged from whichever server got its id.
        log(QvelLogLevel::Warning,
            tr("The project names no server %1: the %2 logged variables are not restored").arg(stored).arg(count), -1);
    } else {
        // The size a project claims is not taken on trust: a drop's limit holds here too.
        const uint limit = m_pAppInterface
                               ? m_pAppInterface->setting(QStringLiteral("DataLoggerPlugin.MaxNodes")).toUInt()
                               : 0u;
        if (count > 0 && uint(count) > limit)
            log(QvelLogLevel::Error, tr("Only a maximum of %1 nodes allowed per data logger view").arg(limit));
        // Unlike a drop, a list that is too long is cut and not refused: with 200 stored nodes and
        // a limit of 100 the error is logged and the first 100 are added. Without an application
        // interface the limit is 0 and no row is restored.
        for (int row = 0; row < count && uint(row) < limit; ++row) {
            settings->setArrayIndex(row);
            const QVariant text = settings->value(QStringLiteral("NodeId"));
            if (!text.isValid())
                continue; // an entry the file lacks names no node
            addRow(UaNodeId::fromXmlString(UaString(text.toString().toUtf8().constData())));
        }
    }
    settings->endArray();
    m_ui.treeWidget_variables->resizeColumnToContents(0);
    m_ui.treeWidget_variables->resizeColumnToContents(1);
    // Keeps the rule that a list without rows is bound to no server; otherwise the view would
    // refuse nodes of other servers with nothing in it.
    if (m_ui.treeWidget_variables->topLevelItemCount() > 0)
        m_ui.pushButton_start->setEnabled(true);
    else
        m_serverId = -1;
}

// ---- Running ----

QString QvelDataLoggerDocument::getFilename()
{
    return QDir::cleanPath(m_ui.lineEdit_outputDir->text() + QStringLiteral("/DataLogger.csv"));
}

int QvelDataLoggerDocument::callTimeout()
{
    return m_pAppInterface ? m_pAppInterface->setting(QStringLiteral("General.CallTimeout")).toInt() : 0;
}

QvelDataLoggerWriter::Settings QvelDataLoggerDocument::writerSettings()
{
    QvelDataLoggerWriter::Settings settings;
    // canonicalPath gives an empty string for a directory that does not exist, so startNow has
    // checkDirectory run before it comes here.
    settings.directory = toUtf8(QDir(m_ui.lineEdit_outputDir->text()).canonicalPath());
    settings.separator = toUtf8(m_separator);
    settings.maxLines = m_ui.spinBox_maxLines->value();
    settings.maxFiles = m_ui.spinBox_maxFiles->value();
    // Has to be the number of rows createItems will ask for, as that numbers its items from 1 to
    // this count.
    settings.rows = OpcUa_UInt32(m_ui.treeWidget_variables->topLevelItemCount());
    return settings;
}

// Turns the failure that a file routine filled in into one line of the log. The path concerned is
// in from, while to is read for the renames only. None logs nothing, so a caller may pass a
// failure that did not happen.
void QvelDataLoggerDocument::logFailure(const QvelDataLoggerFailure& failure)
{
    switch (failure.kind) {
    case QvelDataLoggerFailure::RemoveBackup:
        log(QvelLogLevel::Error, tr("Could not remove backup file %1").arg(fromUtf8(failure.from)));
        break;
    case QvelDataLoggerFailure::RenameBackup:
        log(QvelLogLevel::Error,
            tr("Could not rename backup file %1 to %2").arg(fromUtf8(failure.from), fromUtf8(failure.to)));
        break;
    case QvelDataLoggerFailure::RenameFile:
        log(QvelLogLevel::Error, tr("Could not rename file %1 to %2").arg(fromUtf8(failure.from), fromUtf8(failure.to)));
        break;
    case QvelDataLoggerFailure::OpenFile:
        log(QvelLogLevel::Error, tr("File '%1' could not be opened for writing (%2)")
                                     .arg(fromUtf8(failure.from), fromUtf8(failure.error)));
        break;
    case QvelDataLoggerFailure::WriteFile:
        log(QvelLogLevel::Error,
            tr("File '%1' could not be written (%2)").arg(fromUtf8(failure.from), fromUtf8(failure.error)));
        break;
    case QvelDataLoggerFailure::TagConfig:
        log(QvelLogLevel::Error, tr("Tagconfig could not be written"));
        break;
    case QvelDataLoggerFailure::None:
        break;
    }
}

bool QvelDataLoggerDocument::rotateFiles()
{
    QvelDataLoggerFailure failure;
    const bool rotated = qvelRotateFiles(m_writer.fileOps(), toUtf8(QDir(m_ui.lineEdit_outputDir->text()).canonicalPath()),
                                         "DataLogger", "csv", m_ui.spinBox_maxFiles->value(), &failure);
    if (!rotated)
        logFailure(failure);
    return rotated;
}

bool QvelDataLoggerDocument::writeTagConfig()
{
    std::vector<std::string> nodeIds;
    QTreeWidget* list = m_ui.treeWidget_variables;
    // The order of the list matters, since the tag list is matched to the CSV by row. Each entry
    // is copied into a std::string before the temporary that holds its text is gone.
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        nodeIds.push_back(list->topLevelItem(row)->data(0, Qt::UserRole).value<UaNodeId>().toString().toUtf8());
    QvelDataLoggerFailure failure;
    const bool written =
        qvelWriteTagConfig(m_writer.fileOps(), toUtf8(QDir(m_ui.lineEdit_outputDir->text()).canonicalPath()),
                           qvelTagConfigText(nodeIds, m_ui.spinBox_samplingInterval->value()),
                           m_ui.spinBox_maxFiles->value(), &failure);
    if (!written)
        logFailure(failure);
    return written;
}

// The last of the three conditions for a run to stand: the callers come here after the
// subscription was created and the tag list written, so a failure of either leaves the new file
// uncommitted.
bool QvelDataLoggerDocument::commitLogFile()
{
    QvelDataLoggerFailure failure;
    const bool committed = m_writer.commit(&failure);
    if (!committed)
        logFailure(failure);
    return committed;
}

// The checks of the subscription, made before any file is touched.
bool QvelDataLoggerDocument::canSubscribe()
{
    UaSession* session = m_pAppInterface && m_serverId != -1 ? m_pAppInterface->session(ProjectServerId(m_serverId))
                                                             : nullptr;
    const int rows = m_ui.treeWidget_variables->topLevelItemCount();
    if (session && !session->isConnected()) {
        log(QvelLogLevel::Error, tr("The session is not connected"));
        return false;
    }
    if (rows == 0) {
        log(QvelLogLevel::Error, tr("Invalid configuration, no variables defined"));
        return false;
    }
    // An unbound view has no rows and has been logged above, so a null session here means that the
    // bound server has none. The start is refused for that as well.
    return session != nullptr;
}

void QvelDataLoggerDocument::resetCounters()
{
    m_ui.spinBox_dataChanges->setValue(0);
    m_ui.spinBox_keepAlives->setValue(0);
    QTreeWidget* list = m_ui.treeWidget_variables;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        for (int column = 1; column <= 3; ++column)
            list->topLevelItem(row)->setData(column, Qt::DisplayRole, 0);
}

// Locks both settings pages during a run. The items are numbered by row and the writer got its
// settings when the run started, so an edit in between would make the display differ from what is
// being logged.
void QvelDataLoggerDocument::showRunning(bool running)
{
    m_ui.pushButton_start->setEnabled(!running);
    m_ui.pushButton_stop->setEnabled(running);
    m_ui.page_loggedVariables->setEnabled(!running);
    m_ui.page_outputSettings->setEnabled(!running);
    m_ui.treeWidget_variables->setEnabled(!running);
    m_ui.label_status->setText(running ? tr("Running") : tr("Stopped"));
}

void QvelDataLoggerDocument::startLogging()
{
    m_flows.start([this](QvelFlow& flow) { startNow(flow); });
}

void QvelDataLoggerDocument::startNow(QvelFlow flow)
{
    // A Start clicked during the calls of one that is running waited for it.
    if (m_running)
        return;
    if (!checkDirectory()) {
        log(QvelLogLevel::Error, tr("Directory '%1' cannot be used").arg(m_ui.lineEdit_outputDir->text()));
        return;
    }
    // A tab is spelled in the setting as a backslash followed by the letter t, two characters that
    // are replaced by a real tab here. Without an application interface the separator is a comma.
    m_separator = m_pAppInterface ? m_pAppInterface->setting(QStringLiteral("DataLoggerPlugin.Separator"))
                                        .toString()
                                        .replace(QStringLiteral("\\t"), QStringLiteral("\t"))
                                  : QStringLiteral(",");
    // Cleared before the remaining checks, so a start that fails on them shows zeros and not the
    // numbers of the previous run.
    resetCounters();
    // The new log file and its header come first, beside the earlier files, so the
    // first notification finds its file ready; the earlier files are rotated and
    // the tag list written only once the subscription stands.
    if (!canSubscribe()) {
        stopNow(flow, {});
        return;
    }
    QvelDataLoggerFailure failure;
    const unsigned run = m_writer.start(writerSettings(), &failure);
    if (run == 0) {
        logFailure(failure);
        stopNow(flow, {});
        return;
    }
    // Set before the subscription is made, so that the first outcome of the run finds its own
    // number here. The writer gives 0 for a failed start, so 0 does not stand for a run.
    m_run = run;
    m_running = true;
    // The start is under way while its calls wait: shown as running, so that no second
    // Start is asked and the list stays as the run took it; a failure shows Stopped again.
    showRunning(true);
    createSubscription(flow, [this, flow](bool created) {
        // The order of the conditions is the order of the work, and the first failure skips the
        // rest: without a subscription neither the tag list nor the commit is touched. stopNow
        // then deletes a subscription that was made and closes the writer.
        if (!(created && writeTagConfig() && commitLogFile())) {
            stopNow(flow, {});
            return;
        }
        log(QvelLogLevel::Info, tr("Logging started"));
        showRunning(true);
    });
}

// Waits its turn like a start. A Stop clicked while the calls of a start are out runs after them
// and finds the complete subscription to delete.
void QvelDataLoggerDocument::stopLogging()
{
    m_flows.start([this](QvelFlow& flow) { stopNow(flow, {}); });
}

// Ends a run, and also cleans up after a start that failed part-way, since deleteSubscription
// copes with there being no subscription. Its result is ignored: the run ends here even when the
// server refused the deletion. The given function runs last, after the error mark was cleared and
// the display reset, so it may set the mark again or change the list. An empty function is
// allowed.
void QvelDataLoggerDocument::stopNow(QvelFlow flow, std::function<void()> then)
{
    deleteSubscription(flow, [this, then](bool) {
        log(QvelLogLevel::Data, tr("Logging stopped"));
        emit sigSetErrorStatus(false);
        m_writer.stop();
        m_running = false;
        showRunning(false);
        if (then)
            then();
    });
}

// Creates the subscription in one step and its monitored items in the next, and reports true only
// when both requests went through. After false the caller has to clean up: if the items failed,
// m_subscription is still set, and stopNow is what deletes it.
void QvelDataLoggerDocument::createSubscription(QvelFlow flow, std::function<void(bool)> then)
{
    UaSession* session = currentSession();
    const int rows = m_ui.treeWidget_variables->topLevelItemCount();
    if (!session || !session->isConnected() || rows == 0) {
        if (session && !session->isConnected())
            log(QvelLogLevel::Error, tr("The session is not connected"));
        else if (rows == 0)
            log(QvelLogLevel::Error, tr("Invalid configuration, no variables defined"));
        then(false);
        return;
    }
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    SubscriptionSettings parameters;
    parameters.publishingInterval = double(m_ui.spinBox_publishInterval->value());
    parameters.lifetimeCount = OpcUa_UInt32(m_ui.spinBox_lifetimeCount->value());
    parameters.maxKeepAliveCount = OpcUa_UInt32(m_ui.spinBox_keepAliveCount->value());
    parameters.maxNotificationsPerPublish = 0;
    parameters.priority = 0;
    // Each subscription gets a handle of its own: callbacks of a deleted one are dropped.
    const OpcUa_UInt32 handle = ++m_lastHandle;
    // Told to the writer before the call is made, because a report such as a keep-alive can arrive
    // before the continuation has run and would otherwise be refused.
    m_writer.acceptHandle(handle);
    // Made beside the window, kept where the destructor finds it meanwhile.
    const auto making = std::make_shared<Making>();
    making->parameters = parameters;
    m_making = making;
    const std::shared_ptr<Relay> relay = m_relay;
    flow.step([session, service, relay, handle, making] {
        // A captured value is const inside the lambda, while the SDK takes these settings by
        // non-const reference, so each call gets a copy. The subscription settings are copied as
        // well, because the call writes the revised values into them.
        ServiceSettings call = service;
        SubscriptionSettings asked = making->parameters;
        // The object made is the session's until the end of the life it was made in.
        const QvelGuiQueue::LifeUse use(session);
        UaSubscription* made = nullptr;
        const UaStatus status = session->createSubscription(call, relay.get(), handle, asked, OpcUa_True, &made);
        // Taken only after the server has answered. The destructor takes the same lock on the GUI
        // thread and so waits for a few assignments at most, not for the network.
        std::unique_lock<std::mutex> hold(making->lock);
        making->status = status;
        making->parameters = asked;
        if (!making->abandoned) {
            making->made = use.keep(made);
            return;
        }
        // The object was not stored in making, so no one else can reach it and the deletion needs
        // no lock. Holding it would keep others waiting during one more server call.
        hold.unlock();
        // The document went meanwhile: its subscription goes again at once; one the
        // session keeps keeps the relay until it has deleted it.
        if (made)
            session->deleteSubscription(call, &made, 100);
        if (made)
            QvelGuiQueue::keepUntilDeleted(session, use.life(), relay);
    }, [this, flow, session, making, then] {
        QvelGuiQueue::Kept<UaSubscription> made;
        {
            std::lock_guard<std::mutex> hold(making->lock);
            made = making->made;
            making->made = {};
        }
        if (m_making == making)
            m_making.reset();
        // A Disconnect came meanwhile, whose session's end took the subscription along; or
        // the server's session went.
        if (currentSession() != session || (made && !QvelGuiQueue::lives(made))) {
            // The server's session went meanwhile, and the subscription with it; the
            // relay stays until the session has deleted it.
            QvelGuiQueue::keepUntilDeleted(made.session, made.life, m_relay);
            m_writer.acceptHandle(0);
            then(false);
            return;
        }
        m_subscription = made;
        // A good status without an object counts as a failure too. The handle is withdrawn so that
        // the writer takes no report for a subscription this view does not hold.
        if (!making->status.isGood() || !m_subscription) {
            m_writer.acceptHandle(0);
            m_subscription = {};
            log(QvelLogLevel::Error,
                tr("Create subscription failed (%1)").arg(statusText(making->status.statusCode())));
            then(false);
            return;
        }
        log(QvelLogLevel::Info, tr("Subscription created. Revised PublishingInterval: %1")
                                    .arg(QString::number(making->parameters.publishingInterval)));
        createItems(flow, session, then);
    });
}

void QvelDataLoggerDocument::createItems(QvelFlow flow, UaSession* session, std::function<void(bool)> then)
{
    QTreeWidget* list = m_ui.treeWidget_variables;
    const int rows = list->topLevelItemCount();
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    auto requests = std::make_shared<UaMonitoredItemCreateRequests>();
    requests->create(OpcUa_UInt32(rows));
    for (int row = 0; row < rows; ++row) {
        OpcUa_MonitoredItemCreateRequest& request = (*requests)[OpcUa_UInt32(row)];
        // copyTo makes a copy that belongs to the request, so the request stays valid beside the
        // window whatever happens to the row's item.
        list->topLevelItem(row)->data(0, Qt::UserRole).value<UaNodeId>().copyTo(&request.ItemToMonitor.NodeId);
        request.ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
        request.MonitoringMode = OpcUa_MonitoringMode_Reporting;
        // The client handle is the row number plus 1: row 0 gets 1 and row 9 gets 10, which keeps
        // 0 free. The server sends it back with each value, and it is what ties a value to its
        // row, so the rows must not be reordered while the subscription lives.
        request.RequestedParameters.ClientHandle = OpcUa_UInt32(row + 1);
        request.RequestedParameters.SamplingInterval = double(m_ui.spinBox_samplingInterval->value());
        request.RequestedParameters.QueueSize = OpcUa_UInt32(m_ui.spinBox_queueSize->value());
        request.RequestedParameters.DiscardOldest = m_ui.checkBox_discardOldest->isChecked();
    }
    QStringList nodes;
    // The names are taken now, so the log lines written when the answer arrives name the nodes
    // that were asked for, whatever the list holds by then.
    for (int row = 0; row < rows; ++row)
        nodes << list->topLevelItem(row)->text(0);
    struct Created
    {
        UaStatus status;
        UaMonitoredItemCreateResults results;
    };
    // Filled by the step and read by the continuation, which runs after the step has ended, so it
    // needs no lock. The shared pointer keeps it alive for both.
    auto created = std::make_shared<Created>();
    const QvelGuiQueue::Kept<UaSubscription> subscription = m_subscription;
    const std::shared_ptr<Relay> relay = m_relay;
    auto asked = std::make_shared<bool>(false);
    flow.step([service, subscription, requests, relay, created, asked] {
        // The document's end hands the subscription's deletion on, which waits for this.
        std::lock_guard<std::mutex> hold(relay->use);
        if (relay->gone.load())
            return;
        *asked = QvelGuiQueue::useKept(subscription, [&](UaSubscription* own) {
            ServiceSettings call = service;
            created->status = own->createMonitoredItems(call, OpcUa_TimestampsToReturn_Both, *requests, created->results);
        });
    }, [this, session, requests, nodes, created, then, asked] {
        // Not asked: a Disconnect ended the subscription's life first, and took it along.
        if (currentSession() != session || !*asked) {
            then(false);
            return;
        }
        if (!created->status.isGood()) {
            log(QvelLogLevel::Error,
                tr("Create monitored items failed (%1)").arg(statusText(created->status.statusCode())));
            then(false);
            return;
        }
        const UaMonitoredItemCreateResults& results = created->results;
        // The results are matched to the nodes by position, so an answer of another length cannot
        // be assigned and counts as a failure.
        if (results.length() != requests->length()) {
            then(false);
            return;
        }
        for (int row = 0; row < nodes.size(); ++row) {
            const OpcUa_MonitoredItemCreateResult& result = results[OpcUa_UInt32(row)];
            const QString& node = nodes.at(row);
            // A single item the server refuses is logged but does not end the run: with one of
            // five refused, the other four are logged and the creation still counts as successful.
            if (!OpcUa_IsGood(result.StatusCode))
                log(QvelLogLevel::Info, tr("Monitored item %1 failed: %2").arg(node, statusText(result.StatusCode)));
            else
                log(QvelLogLevel::Info, tr("Monitored item %1 created. Revised values: SamplingInterval:%2, QueueSize:%3")
                                            .arg(node, QString::number(result.RevisedSamplingInterval))
                                            .arg(result.RevisedQueueSize));
        }
        if (m_bError)
            emit sigSetErrorStatus(false);
        then(true);
    });
}

// Deletes the subscription alone; the writer and m_running are left as they are, unlike with a
// stop. The function may be empty.
void QvelDataLoggerDocument::deleteLoggerSubscription(std::function<void(bool)> then)
{
    m_flows.start([this, then](QvelFlow& flow) {
        deleteSubscription(flow, [then](bool deleted) {
            if (then)
                then(deleted);
        });
    });
}

// Reports true when the subscription was deleted or had already gone with its session, and false
// when there was none to delete, the session was replaced meanwhile or the server refused. In each
// case m_subscription is empty as soon as this returns, so the caller may create a new one in its
// continuation.
void QvelDataLoggerDocument::deleteSubscription(QvelFlow flow, std::function<void(bool)> then)
{
    // From here on no callback of the old subscription writes, whatever the server says.
    m_writer.acceptHandle(0);
    UaSession* session = currentSession();
    if (!session || !m_subscription) {
        // Gone with its session, which may report through the relay until it deleted it.
        QvelGuiQueue::keepUntilDeleted(m_subscription.session, m_subscription.life, m_relay);
        m_subscription = {};
        then(false);
        return;
    }
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    // Taken out of the member before the step starts, so that nothing else uses the subscription
    // or deletes it a second time while the call is out.
    const QvelGuiQueue::Kept<UaSubscription> doomed = m_subscription;
    m_subscription = {};
    auto status = std::make_shared<UaStatus>();
    auto asked = std::make_shared<bool>(false);
    // The relay, which the subscription reports to, stays until it is gone.
    const std::shared_ptr<Relay> relay = m_relay;
    flow.step([session, service, doomed, status, relay, asked] {
        // Once its session's life ended the session deletes it itself.
        ServiceSettings call = service;
        *asked = QvelSubscriptionRelay::deleteKept(session, call, doomed, relay, status.get());
    }, [this, session, status, then, asked] {
        if (currentSession() != session) {
            then(false);
            return;
        }
        // Gone with its session's end: deleted, and nothing failed.
        if (status->isGood() || !*asked) {
            then(true);
            return;
        }
        log(QvelLogLevel::Error, tr("Delete subscription failed (%1)").arg(statusText(status->statusCode())));
        then(false);
    });
}

void QvelDataLoggerDocument::dataChange(OpcUa_UInt32 clientSubscriptionHandle,
                                        const UaMonitoredItemNotifications& dataNotifications, const UaDiagnosticInfos&)
{
    // The writer takes the values right here, in the thread that reports them, so logging does not
    // wait for the window. What has to reach the widgets comes back as an outcome and is posted;
    // the shared pointer spares copying its lists at each hand-over.
    auto outcome = std::make_shared<QvelDataLoggerWriter::Outcome>(
        m_writer.dataChange(clientSubscriptionHandle, dataNotifications));
    if (!outcome->accepted)
        return;
    // In turn: values taken before a Stop whose call still runs count after it.
    QvelGuiQueue::post(m_guard, [this, outcome] {
        m_flows.start([this, outcome](QvelFlow& flow) { takeOutcome(flow, *outcome); });
    });
}

void QvelDataLoggerDocument::takeOutcome(QvelFlow flow, const QvelDataLoggerWriter::Outcome& outcome)
{
    // An outcome that waited while a new run began belongs to other files and perhaps other rows,
    // and the counters have been reset since, so it is dropped.
    if (outcome.run != m_run)
        return;
    emit sigNewDataChange();
    for (OpcUa_UInt32 handle : outcome.unexpectedHandles)
        log(QvelLogLevel::Error, tr("Received unexpected ClientHandle %1").arg(handle));
    QTreeWidget* list = m_ui.treeWidget_variables;
    // Stops at the shorter of the two, because the list may have lost rows since the values were
    // taken.
    for (int row = 0; row < int(outcome.rows.size()) && row < list->topLevelItemCount(); ++row) {
        const QvelDataLoggerWriter::RowCounts& counts = outcome.rows[std::size_t(row)];
        QTreeWidgetItem* item = list->topLevelItem(row);
        // The order has to match the columns 1 to 3. Counts of 5 received, 1 bad and 0 overflows
        // add 5 to column 1 and 1 to column 2, and leave column 3 untouched.
        const OpcUa_UInt32 added[] = {counts.received, counts.bad, counts.overflows};
        for (int column = 1; column <= 3; ++column) {
            if (added[column - 1])
                item->setData(column, Qt::DisplayRole, item->data(column, Qt::DisplayRole).toInt() + int(added[column - 1]));
        }
    }
    // Values taken just before a Stop arrive after it: they are counted and logged, but
    // the status of the values no longer marks the run, which Stop has reset.
    if (outcome.good && m_bError && m_running)
        emit sigSetErrorStatus(false);
    for (const auto& bad : outcome.badValues)
        log(QvelLogLevel::Error, tr("Received bad status for item %1 (%2)").arg(bad.first).arg(statusText(bad.second)));
    // Comes after the good case on purpose: a notification with both good and bad values clears
    // the mark first and then sets it, so it ends up marked.
    if (outcome.bad && m_running)
        emit sigSetErrorStatus(true);
    if (outcome.failure.kind != QvelDataLoggerFailure::None) {
        // The writer stopped at once; the stop of the run happens here, on the GUI
        // thread, where the subscription may be deleted. A write that failed is said
        // even when the user stopped meanwhile.
        logFailure(outcome.failure);
        if (m_running) {
            stopNow(flow, [this] { emit sigSetErrorStatus(true); });
            return;
        }
        emit sigSetErrorStatus(true);
    }
}

// The run is looked up in the reporting thread and compared once more on the GUI thread, because a
// new run may begin while the post waits. A handle that is not the accepted one gives 0 and is
// ignored. Unlike data changes this does not queue behind the flows, as it only adds to a counter
// and writes a log line.
void QvelDataLoggerDocument::keepAlive(OpcUa_UInt32 clientSubscriptionHandle)
{
    const unsigned run = m_writer.acceptedRun(clientSubscriptionHandle);
    if (run == 0)
        return;
    QvelGuiQueue::post(m_guard, [this, run] {
        if (run != m_run)
            return;
        log(QvelLogLevel::Info, tr("KeepAlive received"));
        m_ui.spinBox_keepAlives->setValue(m_ui.spinBox_keepAlives->value() + 1);
    });
}

void QvelDataLoggerDocument::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status)
{
    // Only a bad status calls for action here; a good one needs no new subscription.
    if (status.isGood())
        return;
    const unsigned run = m_writer.acceptedRun(clientSubscriptionHandle);
    if (run == 0)
        return;
    // The code is copied out because the status is a reference into the caller's data, which
    // cannot be relied on once this call has returned.
    const OpcUa_StatusCode code = status.statusCode();
    // Service calls and the widgets they read belong to the GUI thread.
    QvelGuiQueue::post(m_guard, [this, run, code] { recreateSubscription(run, code); });
}

void QvelDataLoggerDocument::recreateSubscription(unsigned run, OpcUa_StatusCode status)
{
    m_flows.start([this, run, status](QvelFlow& flow) { recreateNow(flow, run, status); });
}

void QvelDataLoggerDocument::recreateNow(QvelFlow flow, unsigned run, OpcUa_StatusCode status)
{
    // The report may have waited behind a Stop or a new start. Creating a subscription then would
    // revive a run that the user has ended, or disturb the one that followed it.
    if (run != m_run || !m_running)
        return;
    log(QvelLogLevel::Error,
        tr("Subscription status is bad (%1), trying to recreate subscription").arg(statusText(status)));
    const auto recreate = [this, flow] {
        createSubscription(flow, [this, flow](bool created) {
            if (created) {
                // createItems clears the mark when it succeeds, so it is set again here: the loss
                // stays visible until the first good value of the new subscription clears it in
                // takeOutcome.
                emit sigSetErrorStatus(true);
                return;
            }
            log(QvelLogLevel::Error, tr("Recreating subscription failed, logging will be stopped"));
            stopNow(flow, [this] { emit sigSetErrorStatus(true); });
        });
    };
    // The result of the deletion does not matter, since the server may have dropped the
    // subscription already. The new one gets a handle of its own, so late reports of the old one
    // are not mixed with it.
    if (m_subscription)
        deleteSubscription(flow, [recreate](bool) { recreate(); });
    else
        recreate();
}
