/*
 * Shows the pictures a server publishes in one OPC UA variable: a dropped node is subscribed, and
 * each ByteString it reports is decoded and drawn into a label. Server calls run as steps of a
 * flow. A step's work uses copies and shared call data instead of the view, and its done brings
 * the answer back to the view. Frames arrive in dataChange on the SDK's callback thread, wait in
 * fields under m_mutex, and pass through newImageSlot and a DecodeJob to showFrame on the GUI
 * thread. m_currentHandle turns away callbacks of a replaced subscription, and m_generation turns
 * away decodes begun for an earlier node. liveSession has to run before m_subscription is relied
 * on, because it drops a subscription whose session has gone.
 */
#include "qvelimage.h"

#include <QBuffer>
#include <QDoubleSpinBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/jobs/qvelrunningcalls.h>
#include <quenvale/jobs/qvelsubscriptionrelay.h>
#include <quenvale/qveljob.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelsubscriptioncounts.h>
#include <uabase/uastructurearrays.h>

#include "qvelimageviewerplugin.h"

using namespace UaClientSdk;

namespace {

const char kSamplingKey[] = "ImageViewerPlugin.SamplingInterval";
const char kPublishingKey[] = "ImageViewerPlugin.PublishingInterval";
// Larger pictures are refused before decoding: a side above 16384, or more pixels
// than 8192 x 8192, which decode to 256 MiB; a few small bytes can declare 1 GiB.
const int kMaxSide = 16384;
// Both limits are inclusive and both are needed: 16384 x 4096 is exactly 67108864 pixels and
// passes, 16384 x 4097 fails on its pixels though each side is allowed, and 16385 x 1 fails on its
// side.
const qint64 kMaxPixels = qint64(8192) * 8192;

// The top two bits of a status code are its severity. Uncertain (0x40000000) is therefore not good
// here, and dataChange skips such a value just like a bad one.
bool isGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

// Six significant digits for the log lines: 250 gives "250", 33.3333333 gives "33.3333".
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// One frame's decode on the document's worker, brought down to fit bound there as well,
// so the window holds no more pixels than a screen shows; done gets the result there.
class DecodeJob : public QvelJob
{
public:
    // An invalid bound switches the scaling off. The byte array is implicitly shared, so keeping
    // it in the job copies no picture data.
    DecodeJob(const QByteArray& bytes, const QSize& bound, std::function<void(bool, const QImage&, const QSize&)> done)
        : QvelJob(true), m_bytes(bytes), m_bound(bound), m_done(std::move(done))
    {
    }

protected:
    // Calls done on failure as well, so that the view can clear its picture and warn. tooLarge
    // stays invalid unless the declared size was the reason for the refusal.
    void run() override
    {
        QImage image;
        QSize tooLarge;
        const bool decoded = QvelImage::decodeImage(m_bytes, &image, &tooLarge);
        // Only ever shrinks: 4000 x 3000 in a bound of 2048 x 2048 becomes 2048 x 1536, while 640
        // x 480 is left as it is.
        if (decoded && m_bound.isValid() &&
            (image.width() > m_bound.width() || image.height() > m_bound.height()))
            image = image.scaled(m_bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Still on the worker's thread, so the callback has to post to the GUI thread before it
        // touches a widget.
        m_done(decoded, image, tooLarge);
    }

private:
    const QByteArray m_bytes;
    const QSize m_bound;
    const std::function<void(bool, const QImage&, const QSize&)> m_done;
};

} // namespace

// What the view shares with its calls and what they may leave behind when it goes: the
// subscriptions' callback, which forwards to the view while there is one, the count of
// calls still running, and the subscriptions made whose answer the view did not take.
class QvelImageLink : public QvelSubscriptionRelay, public QvelRunningCalls
{
public:
    // Held by shared_ptr from the view and from the work of each step, so a call that outlasts the
    // view still has a valid callback object and counter.
    explicit QvelImageLink(QvelImage* view) : QvelSubscriptionRelay(view) {}

    using Kept = QvelGuiQueue::Kept<UaSubscription>;
    // Made by a call; taken by the view in its done, or deleted at its end.
    void made(UaSession* session, const Kept& subscription)
    {
        // made runs in a call's work while taken runs in the view's done, hence the lock around
        // the list.
        std::lock_guard<std::mutex> hold(m_mutex);
        m_made.push_back({session, subscription});
    }
    // A null pointer, from a call that made nothing, matches no entry, as made is called for real
    // objects only.
    void taken(UaSubscription* subscription)
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_made.erase(std::remove_if(m_made.begin(), m_made.end(),
                                    [subscription](const Made& m) { return m.subscription.object == subscription; }),
                     m_made.end());
    }
    // The session pointer is not owned. The view's destructor compares it with the session the
    // application has at that time before it asks anything of the server.
    struct Made
    {
        UaSession* session;
        Kept subscription;
    };
    // What was made and not taken.
    std::vector<Made> takeLeft()
    {
        // The swap empties the list under the lock, and the caller then makes its slow server
        // calls on the result without holding it. A second call returns only what was made since.
        std::lock_guard<std::mutex> hold(m_mutex);
        std::vector<Made> left;
        left.swap(m_made);
        return left;
    }

private:
    std::mutex m_mutex;
    std::vector<Made> m_made;
};

QvelImage::QvelImage(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_pAppInterface(QvelImageViewerPlugin::appInterface())
    , m_guard(QvelGuiQueue::guardOf(this))
    , m_link(std::make_shared<QvelImageLink>(this))
    , m_decoder(1, 1)
{
    setObjectName(QStringLiteral("QvelImage"));
    setWindowTitle(tr("Form"));
    resize(665, 601);
    m_ui.verticalLayout = new QVBoxLayout(this);
    m_ui.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_ui.label_content = new QLabel(tr("Drop an image variable on me."), this);
    m_ui.label_content->setObjectName(QStringLiteral("label_content"));
    // The picture is fitted into the room the label has: its own size must not make
    // the document, and with it the window, grow.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    policy.setHeightForWidth(m_ui.label_content->sizePolicy().hasHeightForWidth());
    m_ui.label_content->setSizePolicy(policy);
    m_ui.label_content->setMinimumSize(1, 1);
    m_ui.label_content->setAlignment(Qt::AlignCenter);
    // Resize events of the label go through eventFilter, which fits the picture to the new room.
    m_ui.label_content->installEventFilter(this);
    m_ui.verticalLayout->addWidget(m_ui.label_content);
    m_ui.horizontalLayout = new QHBoxLayout;
    m_ui.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_ui.label_info = new QLabel(tr("FPS: -\nFrame Size: -"), this);
    m_ui.label_info->setObjectName(QStringLiteral("label_info"));
    m_ui.horizontalLayout->addWidget(m_ui.label_info);
    m_ui.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ui.gridLayout = new QGridLayout;
    m_ui.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    m_ui.label_3 = new QLabel(tr("Sampling Interval"), this);
    m_ui.label_3->setObjectName(QStringLiteral("label_3"));
    m_ui.gridLayout->addWidget(m_ui.label_3, 0, 0);
    m_ui.doubleSpinBox_samplingInterval = new QDoubleSpinBox(this);
    m_ui.doubleSpinBox_samplingInterval->setObjectName(QStringLiteral("doubleSpinBox_samplingInterval"));
    // A QDoubleSpinBox stops at 99.99 by default, and setValue clips to the maximum: without this
    // an interval of 250 would be shown, and later sent, as 99.99.
    m_ui.doubleSpinBox_samplingInterval->setMaximum(999999);
    m_ui.gridLayout->addWidget(m_ui.doubleSpinBox_samplingInterval, 0, 1);
    m_ui.label_4 = new QLabel(tr("Publishing Interval"), this);
    m_ui.label_4->setObjectName(QStringLiteral("label_4"));
    m_ui.gridLayout->addWidget(m_ui.label_4, 1, 0);
    m_ui.doubleSpinBox_publishingInterval = new QDoubleSpinBox(this);
    m_ui.doubleSpinBox_publishingInterval->setObjectName(QStringLiteral("doubleSpinBox_publishingInterval"));
    m_ui.doubleSpinBox_publishingInterval->setMaximum(999999);
    m_ui.gridLayout->addWidget(m_ui.doubleSpinBox_publishingInterval, 1, 1);
    m_ui.pushButton_apply = new QPushButton(tr("Apply"), this);
    m_ui.pushButton_apply->setObjectName(QStringLiteral("pushButton_apply"));
    // Enabled by settingsChanged once one of the intervals differs from what it was.
    m_ui.pushButton_apply->setEnabled(false);
    m_ui.gridLayout->addWidget(m_ui.pushButton_apply, 0, 2, 2, 1);
    m_ui.horizontalLayout->addLayout(m_ui.gridLayout);
    m_ui.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ui.pushButton_unsubscribe = new QPushButton(tr("Clear"), this);
    m_ui.pushButton_unsubscribe->setObjectName(QStringLiteral("pushButton_unsubscribe"));
    m_ui.horizontalLayout->addWidget(m_ui.pushButton_unsubscribe);
    m_ui.verticalLayout->addLayout(m_ui.horizontalLayout);

    // newImage is emitted on the SDK's callback thread. The queued connection moves the slot to
    // the GUI thread and lets the callback return without waiting for it.
    connect(this, &QvelImage::newImage, this, &QvelImage::newImageSlot, Qt::QueuedConnection);
    setAcceptDrops(true);
    m_ui.label_content->setText(text);
    connect(m_ui.pushButton_apply, &QPushButton::clicked, this, &QvelImage::applyChanges);
    connect(m_ui.pushButton_unsubscribe, &QPushButton::clicked, this, &QvelImage::clear);
    // valueChanged also fires when code writes a revised interval into a box, not only when the
    // user types. That is why the flows disable Apply as their last act, after the boxes were set.
    connect(m_ui.doubleSpinBox_samplingInterval, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QvelImage::settingsChanged);
    connect(m_ui.doubleSpinBox_publishingInterval, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QvelImage::settingsChanged);
    resetIntervals();
}

QvelImage::~QvelImage()
{
    // The ways back into the view are cut first: posted calls, further steps of the flows, then
    // the subscriptions' callbacks. What follows is copied into locals, because the lambda handed
    // off below runs without the view and must not use this.
    m_guard.close();
    m_flows.cancel();
    m_link->detach();
    // The end waits for no server: the monitored item and the subscription are deleted
    // beside the window once the calls still running have ended, and so are subscriptions
    // made by calls whose answer came too late for the view. A session that went takes
    // its subscriptions with it, which may report through the link until it deleted them.
    UaSession* session = m_pAppInterface ? m_pAppInterface->session(m_serverId) : nullptr;
    const QvelGuiQueue::Kept<UaSubscription> subscription = m_subscription;
    // The server is asked to delete only if the application still has the very session the
    // subscription was made on. With no session, or another one, this is false.
    const bool asked = session && session == m_pSession;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    const OpcUa_UInt32 itemId = m_monitoredItemId;
    QvelApplicationInterface* app = m_pAppInterface;
    const int serverId = int(m_serverId);
    // The log lines reach the application while its plug-in is there.
    QvelImageViewerPlugin* plugin = QvelImageViewerPlugin::instance;
    QvelCallGuard logGuard = plugin ? QvelGuiQueue::guardOf(plugin) : QvelCallGuard();
    if (!plugin)
        logGuard.close();
    const std::shared_ptr<QvelImageLink> link = m_link;
    QvelFlows::handOff([link, session, subscription, asked, service, itemId, app, serverId, logGuard]() mutable {
        // Has to come before takeLeft: a createSubscription still running enters its subscription
        // in the link just before it ends, and would be missed otherwise.
        link->waitIdle();
        // The two texts are string literals marked with QT_TR_NOOP, so their pointers are still
        // valid when the posted call translates them later. The status is reduced to its code for
        // the same journey.
        const auto logged = [&](const char* failed, const char* succeeded, const UaStatus& status) {
            const OpcUa_StatusCode code = status.statusCode();
            QvelGuiQueue::post(logGuard, [app, serverId, failed, succeeded, code] {
                const QString text = app ? app->statusCodeToString(code)
                                         : QStringLiteral("0x%1").arg(code, 8, 16, QLatin1Char('0'));
                // Tests the top bit alone, so an uncertain status is logged as a success, unlike
                // in isGood.
                const bool bad = (code & 0x80000000u) != 0;
                QvelImageViewerPlugin::log(bad ? QvelLogLevel::Error : QvelLogLevel::Info,
                                           tr(bad ? failed : succeeded).arg(text), serverId,
                                           tr("ImageViewer Plugin"));
            });
        };
        // A subscription whose session's life ended goes with it: nothing to say. One of a
        // session the application no longer has is only waited for.
        const QvelGuiQueue::Kept<UaSubscription> doomed = asked ? subscription : QvelGuiQueue::Kept<UaSubscription>();
        // What is still to be waited for. If nothing may be asked, that is the subscription
        // itself. Otherwise it starts as null and gets what deleteSubscription left in own, so it
        // stays null when useKept did not run the lambda.
        UaSubscription* left = asked ? nullptr : subscription.object;
        QvelGuiQueue::useKept(doomed, link, [&](UaSubscription* own) {
            UaUInt32Array ids;
            ids.create(1);
            ids[0] = itemId;
            UaStatusCodeArray results;
            UaStatus status = own->deleteMonitoredItems(service, ids, results);
            // The service can succeed as a whole while the deletion of the single item failed, so
            // the item's own result replaces a good overall status.
            if (status.isGood() && results.length() > 0)
                status = results[0];
            logged(QT_TR_NOOP("DeleteMonitoredItems failed: %1"), QT_TR_NOOP("DeleteMonitoredItems succeeded: %1"),
                   status);
            status = session->deleteSubscription(service, &own, 100);
            logged(QT_TR_NOOP("DeleteSubscription failed: %1"), QT_TR_NOOP("DeleteSubscription succeeded: %1"),
                   status);
            left = own;
        });
        if (left)
            QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, link);
        // Answers that came too late for the view: those of the present session are deleted on the
        // server, the others are only kept track of until their session has deleted them.
        for (const QvelImageLink::Made& made : link->takeLeft()) {
            if (session && made.session == session)
                QvelSubscriptionRelay::deleteKept(session, service, made.subscription, link);
            else
                QvelGuiQueue::keepUntilDeleted(made.subscription.session, made.subscription.life, link);
        }
    });
}

// Compares the application's session for m_serverId with the one last seen. On a change it forgets
// the subscription and sets m_currentHandle to 0, so that late callbacks are ignored. Several
// methods call it for this effect alone and drop the result; m_serverId must still name the old
// server while its subscription is to be deleted.
UaSession* QvelImage::liveSession()
{
    UaSession* session = m_pAppInterface ? m_pAppInterface->session(m_serverId) : nullptr;
    if (session != m_pSession) {
        // Gone with the session it came from, which may report through the link until
        // it deleted it.
        QvelGuiQueue::keepUntilDeleted(m_subscription.session, m_subscription.life, m_link);
        m_subscription = {};
        m_currentHandle = 0;
        m_pSession = session;
    }
    return session;
}

// The call is counted in the link from before it is handed over until its work has returned, so
// the destructor's waitIdle also covers a step that has not started yet. On a flow already
// cancelled neither work nor done is called.
void QvelImage::step(QvelFlow& flow, std::function<void()> work, std::function<void()> done)
{
    if (flow.cancelled())
        return;
    const std::shared_ptr<QvelImageLink> link = m_link;
    link->begin();
    flow.step(
        [link, work = std::move(work)] {
            work();
            link->end();
        },
        std::move(done));
}

// Runs work on the present subscription if its session's life still lasts, then tells done whether
// the answer still counts. It does only if work really ran and session, object and life are the
// same as before. A reconnect during the call gives false, and the callers then pass on
// OpcUa_BadInvalidState.
void QvelImage::callThrough(QvelFlow& flow, std::function<void(UaSubscription*)> work, std::function<void(bool)> done)
{
    const QvelGuiQueue::Kept<UaSubscription> subscription = m_subscription;
    UaSession* const session = m_pSession;
    // Written by the work and read by done, which may run after this method has returned, so it
    // lives on the heap.
    const auto asked = std::make_shared<bool>(false);
    step(
        flow, [subscription, work = std::move(work), asked] { *asked = QvelGuiQueue::useKept(subscription, work); },
        [this, session, subscription, asked, done = std::move(done)] {
            // The order matters: liveSession may clear m_subscription, so it has to run before the
            // comparison. The life is compared too, since a new object can get the address of a
            // deleted one.
            done(*asked && liveSession() == session && m_subscription.object == subscription.object &&
                 m_subscription.life == subscription.life);
        });
}

void QvelImage::log(int level, const QString& text, int serverId)
{
    QvelImageViewerPlugin::log(level, text, serverId, tr("ImageViewer Plugin"));
}

// Without an application the code is shown in hex, eight digits filled with zeros: a status of 0
// reads 0x00000000.
QString QvelImage::statusText(const UaStatus& status) const
{
    return m_pAppInterface ? m_pAppInterface->statusCodeToString(status.statusCode())
                           : QStringLiteral("0x%1").arg(status.statusCode(), 8, 16, QLatin1Char('0'));
}

// Read anew for each call, so a changed setting counts from the next call on. Without an
// application it is 0.
int QvelImage::callTimeout() const
{
    return m_pAppInterface ? m_pAppInterface->setting(QStringLiteral("General.CallTimeout")).toInt() : 0;
}

// A key that is not set gives 0. A box whose value really changes here emits valueChanged and so
// enables Apply; clearNow disables it again afterwards.
void QvelImage::resetIntervals()
{
    // Each box from the key of its own name.
    const double sampling = m_pAppInterface ? m_pAppInterface->setting(QLatin1String(kSamplingKey), 0.0).toDouble() : 0;
    const double publishing =
        m_pAppInterface ? m_pAppInterface->setting(QLatin1String(kPublishingKey), 0.0).toDouble() : 0;
    m_ui.doubleSpinBox_samplingInterval->setValue(sampling);
    m_ui.doubleSpinBox_publishingInterval->setValue(publishing);
}

// Takes the lock because dataChange updates the same fields on the callback thread. With the time
// null, the next frame only starts the clock, and the average stays 0 until the one after it.
void QvelImage::resetFrameStatistics()
{
    QMutexLocker hold(&m_mutex);
    m_lastFrameTime = QDateTime();
    m_avgFrameInterval = 0.0;
    m_frameCount = 0;
}

// Reads the spin box, so it is called before a step is started and not inside its work. Without an
// application the two counts keep the values SubscriptionSettings starts with.
void QvelImage::subscriptionParameters(SubscriptionSettings& settings) const
{
    settings.publishingInterval = m_ui.doubleSpinBox_publishingInterval->value();
    if (!m_pAppInterface)
        return;
    qvelSubscriptionCounts(settings.publishingInterval,
                           m_pAppInterface->setting(QStringLiteral("General.SessionTimeout")).toInt(),
                           m_pAppInterface->setting(QStringLiteral("General.PublishTimeout")).toUInt(),
                           settings.lifetimeCount, settings.maxKeepAliveCount);
}

// Serves the overloads that take only a done: each of them starts a flow of its own here. Code
// that is already inside a flow calls the overload with the flow instead, so that its steps stay
// in that flow.
void QvelImage::inTurn(std::function<void(QvelFlow, Next)> call, Next done)
{
    // Calling an empty std::function throws, so an omitted done becomes one that does nothing.
    if (!done)
        done = [](const UaStatus&) {};
    m_flows.start([call, done](QvelFlow& flow) { call(flow, done); });
}

void QvelImage::createSubscription(Next done)
{
    inTurn([this](QvelFlow flow, Next next) { createSubscription(flow, next); }, done);
}

void QvelImage::modifySubscription(Next done)
{
    inTurn([this](QvelFlow flow, Next next) { modifySubscription(flow, next); }, done);
}

void QvelImage::deleteSubscription(Next done)
{
    inTurn([this](QvelFlow flow, Next next) { deleteSubscription(flow, next); }, done);
}

void QvelImage::createMonitoredItem(Next done)
{
    inTurn([this](QvelFlow flow, Next next) { createMonitoredItem(flow, next); }, done);
}

void QvelImage::modifyMonitoredItem(Next done)
{
    inTurn([this](QvelFlow flow, Next next) { modifyMonitoredItem(flow, next); }, done);
}

void QvelImage::deleteMonitoredItem(Next done)
{
    inTurn([this](QvelFlow flow, Next next) { deleteMonitoredItem(flow, next); }, done);
}

// Ends in next with the outcome: OpcUa_BadNothingToDo if there is a subscription already, which
// subscribeNode counts on, OpcUa_BadConnectionClosed without a session, or OpcUa_BadInvalidState
// if the answer no longer fits the view's state. Good is passed on only with m_subscription set.
void QvelImage::createSubscription(QvelFlow flow, Next next)
{
    UaSession* session = liveSession();
    if (m_subscription)
        return next(OpcUa_BadNothingToDo);
    if (!session) {
        log(QvelLogLevel::Warning, tr("CreateSubscription failed: %1").arg(statusText(OpcUa_BadConnectionClosed)));
        return next(OpcUa_BadConnectionClosed);
    }
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    struct Call
    {
        // Carries the request in and the answer out: the settings hold the wanted values before
        // the call and the server's revised ones after it. The work and done share it, so neither
        // needs the view's fields for it.
        SubscriptionSettings settings;
        UaSubscription* subscription = nullptr;
        QvelGuiQueue::Kept<UaSubscription> kept;
        UaStatus status;
    };
    const auto call = std::make_shared<Call>();
    subscriptionParameters(call->settings);
    // Each subscription gets a new number, set before the call because notifications may come
    // before done has run. Callbacks of an earlier subscription carry an older number and are
    // dropped.
    const OpcUa_UInt32 handle = ++m_lastHandle;
    m_currentHandle = handle;
    const std::shared_ptr<QvelImageLink> link = m_link;
    step(
        flow,
        [session, service, call, link, handle]() mutable {
            // The object made is the session's until the end of the life it was made in.
            const QvelGuiQueue::LifeUse use(session);
            call->status = session->createSubscription(service, link.get(), handle, call->settings, OpcUa_True,
                                                       &call->subscription);
            call->kept = use.keep(call->subscription);
            // Entered before the step ends: if the view goes before done runs, its destructor
            // finds the subscription in the link and deletes it.
            if (call->subscription)
                link->made(session, call->kept);
        },
        [this, flow, next, session, service, call]() mutable {
            // From here on the view answers for the subscription. Left in the link, it would be
            // deleted a second time by the destructor.
            m_link->taken(call->subscription);
            // A Disconnect came meanwhile: the session's end took the subscription along.
            if (call->subscription && !QvelGuiQueue::lives(call->kept)) {
                QvelGuiQueue::keepUntilDeleted(call->kept.session, call->kept.life, m_link);
                m_currentHandle = 0;
                return next(OpcUa_BadInvalidState);
            }
            if (call->status.isGood() && call->subscription && (liveSession() != session || m_subscription)) {
                // The server went or another flow subscribed meanwhile: this one is not kept.
                if (liveSession() != session) {
                    QvelGuiQueue::keepUntilDeleted(call->kept.session, call->kept.life, m_link);
                    return next(OpcUa_BadInvalidState);
                }
                // The subscription is deleted in a further step of the same flow, and next is
                // called only after that, so what follows in the flow does not run beside the
                // deletion.
                const QvelGuiQueue::Kept<UaSubscription> unkept = call->kept;
                const std::shared_ptr<QvelImageLink> link = m_link;
                return step(
                    flow, [session, service, unkept, link]() mutable { QvelSubscriptionRelay::deleteKept(session, service, unkept, link); },
                    [next] { next(OpcUa_BadInvalidState); });
            }
            m_subscription = call->subscription ? call->kept : QvelGuiQueue::Kept<UaSubscription>();
            const UaStatus status = call->status;
            if (status.isBad() || !m_subscription) {
                m_currentHandle = 0;
                m_subscription = {};
                log(QvelLogLevel::Error, tr("CreateSubscription failed: %1").arg(statusText(status)));
                // A good status without an object counts as an internal error, since the caller
                // would otherwise go on as if subscribed.
                return next(status.isBad() ? status : UaStatus(OpcUa_BadInternalError));
            }
            const SubscriptionSettings& settings = call->settings;
            log(QvelLogLevel::Info, tr("CreateSubscription succeeded: %1").arg(statusText(status)));
            log(QvelLogLevel::Info, tr("Revised Publishing Interval: %1").arg(number(settings.publishingInterval)));
            log(QvelLogLevel::Info, tr("Revised MaxKeepAliveCount: %1").arg(settings.maxKeepAliveCount));
            log(QvelLogLevel::Info, tr("Revised LifetimeCount: %1").arg(settings.lifetimeCount));
            // Shows what the server granted: if 10 was asked for and 100 was granted, the box
            // changes to 100, and a later modify sends 100.
            m_ui.doubleSpinBox_publishingInterval->setValue(settings.publishingInterval);
            next(status);
        });
}

void QvelImage::modifySubscription(QvelFlow flow, Next next)
{
    // Called for its effect: a subscription of a session that has gone is dropped here, and the
    // test below then ends the call.
    liveSession();
    if (!m_subscription)
        return next(OpcUa_BadNothingToDo);
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    struct Call
    {
        SubscriptionSettings settings;
        UaStatus status;
    };
    const auto call = std::make_shared<Call>();
    // The boxes are read now, on the GUI thread; the work sees only the copy in call.
    subscriptionParameters(call->settings);
    callThrough(
        flow,
        [service, call](UaSubscription* subscription) mutable {
            call->status = subscription->modifySubscription(service, call->settings);
        },
        [this, next, call](bool goesOn) {
            if (!goesOn)
                return next(OpcUa_BadInvalidState);
            const UaStatus status = call->status;
            if (status.isBad()) {
                log(QvelLogLevel::Error, tr("ModifySubscription failed: %1").arg(statusText(status)));
                return next(status);
            }
            const SubscriptionSettings& settings = call->settings;
            log(QvelLogLevel::Info, tr("ModifySubscription succeeded: %1").arg(statusText(status)));
            log(QvelLogLevel::Info, tr("Revised Publishing Interval: %1").arg(number(settings.publishingInterval)));
            log(QvelLogLevel::Info, tr("Revised MaxKeepAliveCount: %1").arg(settings.maxKeepAliveCount));
            log(QvelLogLevel::Info, tr("Revised LifetimeCount: %1").arg(settings.lifetimeCount));
            m_ui.doubleSpinBox_publishingInterval->setValue(settings.publishingInterval);
            next(status);
        });
}

// Forgets the subscription before the server has answered, and keeps it forgotten even if the
// server refuses. A createSubscription that follows in the flow therefore finds the place free.
void QvelImage::deleteSubscription(QvelFlow flow, Next next)
{
    UaSession* session = liveSession();
    if (!m_subscription)
        return next(OpcUa_BadNothingToDo);
    // From here on no callback of this subscription reaches the document, whatever
    // the server answers.
    m_currentHandle = 0;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    // The copy keeps object, session and life for the step, as the member is cleared in the next
    // line.
    const QvelGuiQueue::Kept<UaSubscription> subscription = m_subscription;
    m_subscription = {};
    const auto logged = [this, next](const UaStatus& status) {
        if (status.isBad())
            log(QvelLogLevel::Error, tr("DeleteSubscription failed: %1").arg(statusText(status)));
        else
            log(QvelLogLevel::Info, tr("DeleteSubscription succeeded: %1").arg(statusText(status)));
        next(status);
    };
    if (!session) {
        QvelGuiQueue::keepUntilDeleted(subscription.session, subscription.life, m_link);
        return logged(OpcUa_BadConnectionClosed);
    }
    // Once its session's life ended (a Disconnect), the session deleted the subscription
    // itself: nothing is asked, and nothing failed.
    const auto status = std::make_shared<UaStatus>();
    const auto asked = std::make_shared<bool>(false);
    const std::shared_ptr<QvelImageLink> link = m_link;
    step(
        flow,
        [session, service, subscription, status, asked, link]() mutable {
            *asked = QvelSubscriptionRelay::deleteKept(session, service, subscription, link, status.get());
        },
        [logged, status, asked, next] {
            if (!*asked)
                return next(OpcUa_Good);
            logged(*status);
        });
}

// Adds the one item of this view, the value of m_nodeId, to the present subscription. Without a
// subscription it answers OpcUa_BadNothingToDo, so callers may run it after a failed
// createSubscription.
void QvelImage::createMonitoredItem(QvelFlow flow, Next next)
{
    liveSession();
    if (!m_subscription)
        return next(OpcUa_BadNothingToDo);
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    struct Call
    {
        UaMonitoredItemCreateRequests requests;
        UaMonitoredItemCreateResults results;
        UaStatus status;
    };
    const auto call = std::make_shared<Call>();
    call->requests.create(1);
    m_nodeId.copyTo(&call->requests[0].ItemToMonitor.NodeId);
    call->requests[0].ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
    call->requests[0].MonitoringMode = OpcUa_MonitoringMode_Reporting;
    // The subscription carries one item at a time and dataChange does not look at the client
    // handle, so a constant will do.
    call->requests[0].RequestedParameters.ClientHandle = 0;
    call->requests[0].RequestedParameters.SamplingInterval = m_ui.doubleSpinBox_samplingInterval->value();
    // 0 asks for the server's default queue, which for data items holds one value: a slow
    // connection gets the latest frame and no backlog.
    call->requests[0].RequestedParameters.QueueSize = 0;
    call->requests[0].RequestedParameters.DiscardOldest = OpcUa_True;
    callThrough(
        flow,
        [service, call](UaSubscription* subscription) mutable {
            // No timestamps are asked for, because dataChange takes the time of a frame from the
            // local clock on arrival.
            call->status = subscription->createMonitoredItems(service, OpcUa_TimestampsToReturn_Neither,
                                                              call->requests, call->results);
        },
        [this, next, call](bool goesOn) {
            if (!goesOn)
                return next(OpcUa_BadInvalidState);
            UaStatus status = call->status;
            const UaMonitoredItemCreateResults& results = call->results;
            // A good service status says nothing about the item, so the item's own status decides,
            // and anything but exactly one result is an error. An uncertain status counts as a
            // failure here as well.
            if (status.isGood())
                status = results.length() == 1 ? UaStatus(results[0].StatusCode) : UaStatus(OpcUa_BadUnexpectedError);
            if (!status.isGood()) {
                log(QvelLogLevel::Error, tr("CreateMonitoredItems failed: %1").arg(statusText(status)));
                return next(status);
            }
            log(QvelLogLevel::Info, tr("CreateMonitoredItems succeeded: %1").arg(statusText(status)));
            log(QvelLogLevel::Info,
                tr("Revised Sampling Interval: %1").arg(number(results[0].RevisedSamplingInterval)));
            // Needed by modifyMonitoredItem, deleteMonitoredItem and the destructor to name the
            // item to the server.
            m_monitoredItemId = results[0].MonitoredItemId;
            m_ui.doubleSpinBox_samplingInterval->setValue(results[0].RevisedSamplingInterval);
            next(status);
        });
}

// Brings the sampling interval of the box to the existing item, which keeps its id.
void QvelImage::modifyMonitoredItem(QvelFlow flow, Next next)
{
    liveSession();
    if (!m_subscription)
        return next(OpcUa_BadNothingToDo);
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    struct Call
    {
        UaMonitoredItemModifyRequests requests;
        UaMonitoredItemModifyResults results;
        UaStatus status;
    };
    const auto call = std::make_shared<Call>();
    call->requests.create(1);
    call->requests[0].MonitoredItemId = m_monitoredItemId;
    // A modify request replaces the item's parameters as a set, so the unchanged ones are sent
    // again with the values createMonitoredItem used.
    call->requests[0].RequestedParameters.ClientHandle = 0;
    call->requests[0].RequestedParameters.SamplingInterval = m_ui.doubleSpinBox_samplingInterval->value();
    call->requests[0].RequestedParameters.QueueSize = 0;
    call->requests[0].RequestedParameters.DiscardOldest = OpcUa_True;
    callThrough(
        flow,
        [service, call](UaSubscription* subscription) mutable {
            call->status = subscription->modifyMonitoredItems(service, OpcUa_TimestampsToReturn_Neither,
                                                              call->requests, call->results);
        },
        [this, next, call](bool goesOn) {
            if (!goesOn)
                return next(OpcUa_BadInvalidState);
            UaStatus status = call->status;
            const UaMonitoredItemModifyResults& results = call->results;
            if (status.isGood())
                status = results.length() == 1 ? UaStatus(results[0].StatusCode) : UaStatus(OpcUa_BadUnexpectedError);
            if (!status.isGood()) {
                log(QvelLogLevel::Error, tr("ModifyMonitoredItems failed: %1").arg(statusText(status)));
                return next(status);
            }
            log(QvelLogLevel::Info, tr("ModifyMonitoredItems succeeded: %1").arg(statusText(status)));
            log(QvelLogLevel::Info,
                tr("Revised Sampling Interval: %1").arg(number(results[0].RevisedSamplingInterval)));
            m_ui.doubleSpinBox_samplingInterval->setValue(results[0].RevisedSamplingInterval);
            next(status);
        });
}

// Removes the item and leaves the subscription in place, so that another node of the same session
// can use it. The callers go on whatever the status.
void QvelImage::deleteMonitoredItem(QvelFlow flow, Next next)
{
    liveSession();
    if (!m_subscription)
        return next(OpcUa_BadNothingToDo);
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    struct Call
    {
        UaUInt32Array ids;
        UaStatusCodeArray results;
        UaStatus status;
    };
    const auto call = std::make_shared<Call>();
    call->ids.create(1);
    call->ids[0] = m_monitoredItemId;
    callThrough(
        flow,
        [service, call](UaSubscription* subscription) mutable {
            call->status = subscription->deleteMonitoredItems(service, call->ids, call->results);
        },
        [this, next, call](bool goesOn) {
            if (!goesOn)
                return next(OpcUa_BadInvalidState);
            UaStatus status = call->status;
            if (status.isGood() && call->results.length() > 0)
                status = call->results[0];
            if (status.isBad())
                log(QvelLogLevel::Error, tr("DeleteMonitoredItems failed: %1").arg(statusText(status)));
            else
                log(QvelLogLevel::Info, tr("DeleteMonitoredItems succeeded: %1").arg(statusText(status)));
            next(status);
        });
}

void QvelImage::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("application/UaNodeInformation")))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QvelImage::dropEvent(QDropEvent* event)
{
    // 0xFFFFFFFF is also what clearNow puts into m_serverId: the line belongs to no server.
    log(QvelLogLevel::Function, QStringLiteral("QvelImage::dropEvent"), int(0xFFFFFFFF));
    if (!m_pAppInterface)
        return;
    uint serverId = 0;
    QList<UaNodeId> nodes;
    m_pAppInterface->decodeNodeMimeData(event->mimeData(), serverId, nodes);
    if (nodes.isEmpty())
        return;
    // The view shows one picture, so of several nodes dropped together only the first is taken.
    dropNode(serverId, nodes.first());
}

// Works in two lookups: first the node's own type data, which decides, then, only for a refused
// node, the name of its data type for the log line. A refused node leaves the present one
// subscribed. The application pointer must be set, which dropEvent checks.
void QvelImage::dropNode(ProjectServerId serverId, const UaNodeId& nodeId)
{
    m_flows.start([this, serverId, nodeId](QvelFlow& flow) {
        lookUpTypes(flow, serverId, QList<UaNodeId>() << nodeId, [this, flow, serverId, nodeId] {
            UaNodeId dataType;
            int valueRank = 0;
            m_pAppInterface->typeInfo(serverId, nodeId, &dataType, &valueRank, nullptr, nullptr, nullptr, nullptr);
            // Only numeric ids of namespace 0 are the standard's types. Id 30 there is Image, but
            // 30 in namespace 2 is some server's own type; it becomes 0 here and matches nothing.
            const OpcUa_UInt32 type =
                dataType.namespaceIndex() == 0 && dataType.identifierType() == OpcUa_IdentifierType_Numeric
                    ? dataType.identifierNumeric()
                    : 0;
            const bool image = type == OpcUaId_ByteString || type == OpcUaId_Image || type == OpcUaId_ImageBMP ||
                               type == OpcUaId_ImageGIF || type == OpcUaId_ImageJPG || type == OpcUaId_ImagePNG;
            // A ValueRank of -1 means a scalar. An array of pictures is refused here, and
            // dataChange accepts only scalars as well.
            if (valueRank == -1 && image)
                return subscribeNode(flow, serverId, nodeId);
            lookUpTypes(flow, serverId, QList<UaNodeId>() << dataType, [this, serverId, dataType, valueRank] {
                const QString typeName = m_pAppInterface->typeName(serverId, dataType, false);
                log(QvelLogLevel::Error,
                    tr("Unsupported node dropped (ValueRank = %1, DataType=%2)").arg(valueRank).arg(typeName),
                    int(serverId));
            });
        });
    });
}

void QvelImage::lookUpTypes(QvelFlow flow, ProjectServerId serverId, const QList<UaNodeId>& nodeIds,
                            std::function<void()> next)
{
    std::function<void()> fetch = m_pAppInterface->typeInfoFetch(serverId, nodeIds);
    // An empty function means there is nothing to fetch: next then runs at once, inside this call,
    // and not as a later step.
    if (!fetch)
        return next();
    step(flow, std::move(fetch), std::move(next));
}

// Order: delete the old item, delete the subscription too if the new node is on another session,
// then switch server and node, then subscribe. The results of the deletions are ignored, so an old
// item that cannot be deleted does not block the new one.
void QvelImage::subscribeNode(QvelFlow flow, ProjectServerId serverId, const UaNodeId& nodeId)
{
    // The old node's item and, on another server's session, the subscription go
    // first, on the session they were made on.
    deleteMonitoredItem(flow, [this, flow, serverId, nodeId](const UaStatus&) {
        const auto subscribe = [this, flow, serverId, nodeId](const UaStatus&) {
            // Not set earlier, because liveSession looks the session up by it: with the new id in
            // place, the deletions above would find the old subscription already forgotten.
            m_serverId = serverId;
            liveSession();
            m_nodeId = nodeId;
            // Frames of the old node that are still being decoded carry the old number and are not
            // shown.
            ++m_generation;
            resetFrameStatistics();
            const auto done = [this] {
                m_pAppInterface->setProjectModified();
                m_ui.pushButton_apply->setEnabled(false);
            };
            // Server and node are kept, and serverStatusChanged subscribes them once the server
            // reports Connected.
            if (!m_pSession) {
                log(QvelLogLevel::Warning, tr("Server is not connected: the node is subscribed at the next connect"));
                return done();
            }
            // The status is ignored because OpcUa_BadNothingToDo is the normal answer when the
            // subscription was kept for the new node. If there is none, createMonitoredItem finds
            // that out itself.
            createSubscription(flow, [this, flow, done](const UaStatus&) {
                createMonitoredItem(flow, [done](const UaStatus&) { done(); });
            });
        };
        // Within one session only the item is exchanged and the subscription stays.
        if (m_pAppInterface->session(serverId) != liveSession())
            return deleteSubscription(flow, subscribe);
        subscribe(OpcUa_Good);
    });
}

// Runs on the SDK's callback thread: it stores the newest frame and its timing under m_mutex and
// leaves decoding and widgets to others.
void QvelImage::dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                           const UaDiagnosticInfos&)
{
    // m_currentHandle is 0 while there is no subscription, so the handle 0 is ruled out on its
    // own; it would count as a match otherwise.
    if (clientSubscriptionHandle == 0 || clientSubscriptionHandle != m_currentHandle)
        return;
    bool any = false;
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i) {
        const OpcUa_DataValue& value = dataNotifications[i].Value;
        if (!isGood(value.StatusCode) || value.Value.ArrayType != OpcUa_VariantArrayType_Scalar ||
            value.Value.Datatype != OpcUa_Types_ByteString)
            continue;
        const OpcUa_ByteString& bytes = value.Value.Value.ByteString;
        QMutexLocker hold(&m_mutex);
        m_bNewImage = true;
        // Copies the bytes, since they belong to the notification. A frame not yet fetched is
        // overwritten, so only the newest survives. An empty value is stored too; decodeImage
        // refuses it, and the picture is cleared.
        m_imageData = bytes.Length > 0 && bytes.Data
                          ? QByteArray(reinterpret_cast<const char*>(bytes.Data), bytes.Length)
                          : QByteArray();
        const QDateTime now = QDateTime::currentDateTime();
        if (m_lastFrameTime.isNull()) {
            m_lastFrameTime = now;
        } else {
            const double delta = double(m_lastFrameTime.msecsTo(now));
            m_lastFrameTime = now;
            // A running average in ms whose weight for the past grows from 0 over 0.1 and 0.2 to
            // 0.8, so the first intervals count quickly. With intervals of 100 and then 200, the
            // first gives 100 and the second 0.9 * 200 + 0.1 * 100 = 190. From the tenth interval
            // on, a new one counts for a fifth.
            double weight = 0.8;
            if (m_frameCount < 9) {
                weight = m_frameCount / 10.0;
                ++m_frameCount;
            }
            m_avgFrameInterval = (1.0 - weight) * delta + weight * m_avgFrameInterval;
        }
        any = true;
    }
    // Emitted once for the whole notification and after the lock is released; the slot takes only
    // the last frame anyway.
    if (any)
        emit newImage();
}

// The label already has its new size when the event arrives, so fitPicture measures the right
// room. The event is passed on and not swallowed.
bool QvelImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui.label_content && event->type() == QEvent::Resize)
        fitPicture();
    return QWidget::eventFilter(watched, event);
}

// Scales from m_picture and not from the pixmap on show, so repeated resizing loses no quality. A
// picture is shrunk but not enlarged: 2000 x 1000 in a room of 800 x 600 becomes 800 x 400. In a
// room without area the label keeps what it shows.
void QvelImage::fitPicture()
{
    if (m_picture.isNull())
        return;
    const QSize room = m_ui.label_content->contentsRect().size();
    if (m_picture.width() <= room.width() && m_picture.height() <= room.height())
        m_ui.label_content->setPixmap(m_picture);
    else if (!room.isEmpty())
        m_ui.label_content->setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

bool QvelImage::decodeImage(const QByteArray& bytes, QImage* image, QSize* tooLarge)
{
    // QBuffer wants an array it may write to; this one shares its data with bytes. It is declared
    // before the buffer and the reader, so it outlives both.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // The format is found from the bytes alone. Anything but PNG, JPEG, GIF and BMP is refused,
    // even if an installed Qt plug-in could read it.
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg" && format != "gif" && format != "bmp")
        return false;
    // Comes from the picture's header, before any pixels are decoded. A picture that does not tell
    // its size is refused, because the limits could not be checked.
    const QSize size = reader.size();
    if (!size.isValid())
        return false;
    if (size.width() > kMaxSide || size.height() > kMaxSide || qint64(size.width()) * size.height() > kMaxPixels) {
        // Set for this refusal only, which is how showFrame tells a picture that is too large from
        // bytes that are no picture.
        if (tooLarge)
            *tooLarge = size;
        return false;
    }
    return reader.read(image);
}

void QvelImage::newImageSlot()
{
    QByteArray bytes;
    double average = 0.0;
    {
        // Only the hand-over holds the lock the SDK's callback thread takes.
        QMutexLocker hold(&m_mutex);
        // Several signals can be queued for one stored frame: the first slot call takes the newest
        // frame, and the others find nothing and leave.
        if (!m_bNewImage)
            return;
        m_bNewImage = false;
        // The swap hands the frame over without copying it, so the callback thread is held up only
        // briefly.
        bytes.swap(m_imageData);
        average = m_avgFrameInterval;
    }
    // The decode runs on the document's worker, off the GUI thread and off the
    // callback thread; the pool keeps one frame waiting, so frames that come during
    // a decode give way to the newest.
    const QvelCallGuard guard = m_guard;
    // Taken now, while the frame still belongs to the present node, and compared again when the
    // result comes back.
    const unsigned generation = m_generation;
    const int size = bytes.size();
    // At most what a screen shows, and no less than 2048 a side, which a larger window
    // gets scaled up.
    const QScreen* screen = this->screen();
    // A 1920 x 1080 screen gives 2048 x 2048, a 3840 x 2160 screen stays as it is, and without a
    // screen the invalid size expands to 2048 x 2048.
    const QSize bound = (screen ? screen->size() : QSize()).expandedTo(QSize(2048, 2048));
    // The outer lambda runs on the worker and only passes this along. The members are used in the
    // posted one, which runs under the guard.
    m_decoder.addJob(new DecodeJob(bytes, bound,
                                   [this, guard, generation, size, average](bool decoded, const QImage& image,
                                                                            const QSize& tooLarge) {
                                       QvelGuiQueue::post(guard, [this, generation, size, average, decoded, image,
                                                                  tooLarge] {
                                           // The node was changed or cleared during the decode if
                                           // the numbers differ; the frame is then dropped.
                                           if (generation == m_generation)
                                               showFrame(decoded, image, tooLarge, size, average);
                                       });
                                   }));
}

void QvelImage::showFrame(bool decoded, const QImage& image, const QSize& tooLarge, int bytes, double average)
{
    if (decoded) {
        m_refusing = false;
        m_picture = QPixmap::fromImage(image);
        fitPicture();
    } else {
        // A server that keeps sending such bytes would fill the log with one line per
        // frame: warn once per run of refused frames of a drop.
        if (m_refusedGeneration != m_generation || !m_refusing) {
            if (tooLarge.isValid())
                log(QvelLogLevel::Warning, tr("Received image of %1 x %2 pixels is too large to be shown")
                                               .arg(tooLarge.width())
                                               .arg(tooLarge.height()));
            else
                log(QvelLogLevel::Warning, tr("Received ByteArray does not contain an image"));
        }
        m_refusing = true;
        m_refusedGeneration = m_generation;
        // Without this, the next resize would bring the last good picture back through fitPicture.
        m_picture = QPixmap();
        m_ui.label_content->clear();
    }
    // The average is in ms per frame: 40 gives 25.0. An average of 0 means no interval has been
    // measured yet, and testing for it also avoids the division by zero.
    const QString fps = average == 0.0 ? QStringLiteral("FPS: -\n")
                                       : QStringLiteral("FPS: %1\n").arg(1000.0 / average, 0, 'f', 1);
    m_ui.label_info->setText(fps + QStringLiteral("Frame Size: %1 bytes").arg(bytes));
}

void QvelImage::settingsChanged()
{
    m_ui.pushButton_apply->setEnabled(true);
}

// Modifies the subscription and then the item, the second whatever became of the first. The
// statistics start anew because the average belongs to the old rate. Without a subscription both
// calls do nothing, and the intervals stay in the boxes for the next subscribe.
void QvelImage::applyChanges()
{
    m_flows.start([this](QvelFlow& flow) {
        modifySubscription(flow, [this, flow](const UaStatus&) {
            modifyMonitoredItem(flow, [this](const UaStatus&) {
                resetFrameStatistics();
                m_ui.pushButton_apply->setEnabled(false);
            });
        });
    });
}

void QvelImage::clear()
{
    m_flows.start([this](QvelFlow& flow) { clearNow(flow, [] {}); });
}

// The item and the subscription go first, because those calls still need the server, session and
// item id that are reset afterwards. The reset takes place whatever the server answered. next is
// called unchecked and must not be empty.
void QvelImage::clearNow(QvelFlow flow, std::function<void()> next)
{
    ++m_generation; // a decode still running shows nothing
    deleteMonitoredItem(flow, [this, flow, next](const UaStatus&) {
        deleteSubscription(flow, [this, next](const UaStatus&) {
            resetIntervals();
            // After resetIntervals, whose changes to the boxes enable the button.
            m_ui.pushButton_apply->setEnabled(false);
            m_serverId = 0xFFFFFFFF;
            m_pSession = nullptr;
            m_nodeId.clear();
            m_monitoredItemId = 0;
            resetFrameStatistics();
            m_picture = QPixmap();
            m_ui.label_content->clear();
            m_ui.label_info->setText(QStringLiteral("FPS: -\nFrameSize: -"));
            if (m_pAppInterface)
                m_pAppInterface->setProjectModified();
            next();
        });
    });
}

// Keeps the node subscribed across disconnects: a lost connection drops only the subscription,
// while server and node stay for the next Connected.
void QvelImage::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                    const NamespaceMap& namespaceMap)
{
    if (serverId != m_serverId)
        return;
    m_flows.start([this, serverId, status, namespaceMap](QvelFlow& flow) {
        // Tested again because flows that ran before this one may have moved the view to another
        // server or cleared it.
        if (serverId != m_serverId)
            return;
        // The map leads from old namespace indexes to new ones: with 2 mapped to 3, a node in
        // namespace 2 moves to 3. If the node's index is missing, its namespace is gone and the
        // view is cleared. An empty map changes nothing.
        if (!namespaceMap.isEmpty()) {
            if (!namespaceMap.contains(m_nodeId.namespaceIndex()))
                return clearNow(flow, [] {});
            m_nodeId.setNamespaceIndex(namespaceMap.value(m_nodeId.namespaceIndex()));
        }
        switch (status) {
        case QvelConnectionStatus::Disconnected:
        case QvelConnectionStatus::Error:
            deleteSubscription(flow, [](const UaStatus&) {});
            break;
        case QvelConnectionStatus::Connected:
            // The session may be new (the old one's subscription went with it), or may not
            // have existed when the project was read.
            liveSession();
            // A second Connected on the same session finds the subscription in place and does not
            // make another.
            if (m_nodeId.isNull() || m_subscription)
                break;
            createSubscription(flow, [this, flow](const UaStatus& created) {
                const auto done = [this](const UaStatus&) { m_ui.pushButton_apply->setEnabled(false); };
                if (!created.isGood())
                    return done(created);
                createMonitoredItem(flow, [this, flow, done](const UaStatus& item) {
                    // A subscription without its item would stop the next Connected at the test
                    // above, so it is deleted again and a later connect can retry.
                    if (item.isBad())
                        return deleteSubscription(flow, done);
                    done(item);
                });
            });
            break;
        default:
            break;
        }
    });
}

void QvelImage::serverRemoved(ProjectServerId serverId)
{
    if (serverId != m_serverId)
        return;
    // Its session goes after this: the subscription is deleted on it now (one lost with an
    // earlier session is forgotten).
    m_flows.start([this, serverId](QvelFlow& flow) {
        if (serverId == m_serverId && m_subscription)
            clearNow(flow, [] {});
    });
}

void QvelImage::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status)
{
    // A status for a subscription already replaced or deleted carries an old handle and must not
    // recreate the present one.
    if (status.isGood() || clientSubscriptionHandle != m_currentHandle)
        return;
    // Service calls and spin boxes belong to the GUI thread.
    QvelGuiQueue::post(m_guard, [this] { recreateSubscription(); });
}

// Each step follows whatever the last one answered. The old item needs no call of its own, as it
// goes with its subscription, and m_nodeId still names what to monitor. Without a session
// createSubscription logs a warning and createMonitoredItem then does nothing.
void QvelImage::recreateSubscription()
{
    m_flows.start([this](QvelFlow& flow) {
        deleteSubscription(flow, [this, flow](const UaStatus&) {
            createSubscription(flow, [this, flow](const UaStatus&) {
                createMonitoredItem(flow, [](const UaStatus&) {});
            });
        });
    });
}

// Stores only server and node. The intervals are not saved with the document; a new one takes them
// from the application's settings.
void QvelImage::saveSettings(QSettings* settings)
{
    settings->setValue(QStringLiteral("ProjectServerId"), m_serverId);
    settings->setValue(QStringLiteral("NodeId"), QString::fromUtf8(m_nodeId.toString().toUtf8()));
}

// Only sets server and node; the subscribing is left to serverStatusChanged. The stored server id
// is translated through the map: with 3 mapped to 1, a document saved for server 3 now belongs to
// server 1.
void QvelImage::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    if (settings->contains(QStringLiteral("ProjectServerId"))) {
        const ProjectServerId stored = settings->value(QStringLiteral("ProjectServerId")).toUInt();
        if (!serverIdMap.contains(stored)) {
            // Another server's id would subscribe a node of the wrong server.
            log(QvelLogLevel::Warning, tr("The project names no server %1: the document stays empty").arg(stored));
            // Leaves before the node is read, so neither server nor node is set.
            return;
        }
        m_serverId = serverIdMap.value(stored);
    }
    if (settings->contains(QStringLiteral("NodeId")))
        m_nodeId = UaNodeId::fromXmlString(
            UaString(settings->value(QStringLiteral("NodeId")).toString().toUtf8().constData()));
    liveSession();
    if (!m_pSession && !m_nodeId.isNull())
        log(QvelLogLevel::Warning, tr("Server is not connected: the node is subscribed at the next connect"));
}
