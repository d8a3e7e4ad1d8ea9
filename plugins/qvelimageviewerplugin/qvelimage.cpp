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
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <functional>
#include <utility>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qvelguiqueue.h>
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
const qint64 kMaxPixels = qint64(8192) * 8192;

bool isGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// One frame's decode on the document's worker, brought down to fit bound there as well,
// so the window holds no more pixels than a screen shows; done gets the result there.
class DecodeJob : public QvelJob
{
public:
    DecodeJob(const QByteArray& bytes, const QSize& bound, std::function<void(bool, const QImage&, const QSize&)> done)
        : QvelJob(true), m_bytes(bytes), m_bound(bound), m_done(std::move(done))
    {
    }

protected:
    void run() override
    {
        QImage image;
        QSize tooLarge;
        const bool decoded = QvelImage::decodeImage(m_bytes, &image, &tooLarge);
        if (decoded && m_bound.isValid() &&
            (image.width() > m_bound.width() || image.height() > m_bound.height()))
            image = image.scaled(m_bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_done(decoded, image, tooLarge);
    }

private:
    const QByteArray m_bytes;
    const QSize m_bound;
    const std::function<void(bool, const QImage&, const QSize&)> m_done;
};

} // namespace

QvelImage::QvelImage(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_pAppInterface(QvelImageViewerPlugin::appInterface())
    , m_guard(QvelGuiQueue::guardOf(this))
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
    m_ui.pushButton_apply->setEnabled(false);
    m_ui.gridLayout->addWidget(m_ui.pushButton_apply, 0, 2, 2, 1);
    m_ui.horizontalLayout->addLayout(m_ui.gridLayout);
    m_ui.horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_ui.pushButton_unsubscribe = new QPushButton(tr("Clear"), this);
    m_ui.pushButton_unsubscribe->setObjectName(QStringLiteral("pushButton_unsubscribe"));
    m_ui.horizontalLayout->addWidget(m_ui.pushButton_unsubscribe);
    m_ui.verticalLayout->addLayout(m_ui.horizontalLayout);

    connect(this, &QvelImage::newImage, this, &QvelImage::newImageSlot, Qt::QueuedConnection);
    setAcceptDrops(true);
    m_ui.label_content->setText(text);
    connect(m_ui.pushButton_apply, &QPushButton::clicked, this, &QvelImage::applyChanges);
    connect(m_ui.pushButton_unsubscribe, &QPushButton::clicked, this, &QvelImage::clear);
    connect(m_ui.doubleSpinBox_samplingInterval, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QvelImage::settingsChanged);
    connect(m_ui.doubleSpinBox_publishingInterval, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QvelImage::settingsChanged);
    resetIntervals();
}

QvelImage::~QvelImage()
{
    m_guard.close();
    // A call of a flow below on the stack still runs on its thread, on the subscription
    // deleted here: it ends first (its own time-out at the latest).
    const std::shared_ptr<std::atomic<int>> calls = m_calls;
    QvelGuiQueue::serveEventsUntil([calls] { return calls->load() == 0; });
    m_waiting.clear();
    deleteMonitoredItem();
    deleteSubscription();
}

UaSession* QvelImage::liveSession()
{
    UaSession* session = m_pAppInterface ? m_pAppInterface->session(m_serverId) : nullptr;
    if (session != m_pSession) {
        m_pSubscription = nullptr;
        m_currentHandle = 0;
        m_pSession = session;
    }
    return session;
}

bool QvelImage::served(const std::function<void()>& work)
{
    const QPointer<QvelImage> alive(this);
    const std::shared_ptr<std::atomic<int>> calls = m_calls;
    calls->fetch_add(1);
    QvelGuiQueue::runServingEvents([&work, calls] {
        work();
        calls->fetch_sub(1);
        QvelGuiQueue::wake(); // a destructor waiting for this call
    });
    return !alive.isNull();
}

void QvelImage::runInTurn(std::function<void()> flow)
{
    if (m_busy) {
        m_waiting.push_back(std::move(flow));
        return;
    }
    const QPointer<QvelImage> alive(this);
    m_busy = true;
    flow();
    while (alive && !m_waiting.empty()) {
        std::function<void()> next = std::move(m_waiting.front());
        m_waiting.pop_front();
        next();
    }
    if (alive)
        m_busy = false;
}

void QvelImage::log(int level, const QString& text, int serverId)
{
    QvelImageViewerPlugin::log(level, text, serverId, tr("ImageViewer Plugin"));
}

QString QvelImage::statusText(const UaStatus& status) const
{
    return m_pAppInterface ? m_pAppInterface->statusCodeToString(status.statusCode())
                           : QStringLiteral("0x%1").arg(status.statusCode(), 8, 16, QLatin1Char('0'));
}

int QvelImage::callTimeout() const
{
    return m_pAppInterface ? m_pAppInterface->setting(QStringLiteral("General.CallTimeout")).toInt() : 0;
}

void QvelImage::resetIntervals()
{
    // Each box from the key of its own name.
    const double sampling = m_pAppInterface ? m_pAppInterface->setting(QLatin1String(kSamplingKey), 0.0).toDouble() : 0;
    const double publishing =
        m_pAppInterface ? m_pAppInterface->setting(QLatin1String(kPublishingKey), 0.0).toDouble() : 0;
    m_ui.doubleSpinBox_samplingInterval->setValue(sampling);
    m_ui.doubleSpinBox_publishingInterval->setValue(publishing);
}

void QvelImage::resetFrameStatistics()
{
    QMutexLocker hold(&m_mutex);
    m_lastFrameTime = QDateTime();
    m_avgFrameInterval = 0.0;
    m_frameCount = 0;
}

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

UaStatus QvelImage::createSubscription()
{
    UaSession* session = liveSession();
    if (m_pSubscription)
        return OpcUa_BadNothingToDo;
    if (!session) {
        log(QvelLogLevel::Warning, tr("CreateSubscription failed: %1").arg(statusText(OpcUa_BadConnectionClosed)));
        return OpcUa_BadConnectionClosed;
    }
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    SubscriptionSettings settings;
    subscriptionParameters(settings);
    const OpcUa_UInt32 handle = ++m_lastHandle;
    m_currentHandle = handle;
    UaSubscription* subscription = nullptr;
    UaStatus status;
    if (!served([&] {
            status = session->createSubscription(service, this, handle, settings, OpcUa_True, &subscription);
        }))
        return OpcUa_BadInvalidState; // the view went; the session deletes the subscription with it
    if (status.isGood() && subscription && (liveSession() != session || m_pSubscription)) {
        // The server went or another flow subscribed meanwhile: this one is not kept.
        if (liveSession() == session)
            served([&] { session->deleteSubscription(service, &subscription, 100); });
        return OpcUa_BadInvalidState;
    }
    m_pSubscription = subscription;
    if (status.isBad() || !m_pSubscription) {
        m_currentHandle = 0;
        m_pSubscription = nullptr;
        log(QvelLogLevel::Error, tr("CreateSubscription failed: %1").arg(statusText(status)));
        return status.isBad() ? status : UaStatus(OpcUa_BadInternalError);
    }
    log(QvelLogLevel::Info, tr("CreateSubscription succeeded: %1").arg(statusText(status)));
    log(QvelLogLevel::Info, tr("Revised Publishing Interval: %1").arg(number(settings.publishingInterval)));
    log(QvelLogLevel::Info, tr("Revised MaxKeepAliveCount: %1").arg(settings.maxKeepAliveCount));
    log(QvelLogLevel::Info, tr("Revised LifetimeCount: %1").arg(settings.lifetimeCount));
    m_ui.doubleSpinBox_publishingInterval->setValue(settings.publishingInterval);
    return status;
}

UaStatus QvelImage::modifySubscription()
{
    if (!m_pSubscription)
        return OpcUa_BadNothingToDo;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    SubscriptionSettings settings;
    subscriptionParameters(settings);
    UaSession* session = liveSession();
    UaSubscription* subscription = m_pSubscription;
    if (!subscription)
        return OpcUa_BadNothingToDo;
    UaStatus status;
    if (!served([&] { status = subscription->modifySubscription(service, settings); }))
        return OpcUa_BadInvalidState;
    if (liveSession() != session || m_pSubscription != subscription)
        return OpcUa_BadInvalidState;
    if (status.isBad()) {
        log(QvelLogLevel::Error, tr("ModifySubscription failed: %1").arg(statusText(status)));
        return status;
    }
    log(QvelLogLevel::Info, tr("ModifySubscription succeeded: %1").arg(statusText(status)));
    log(QvelLogLevel::Info, tr("Revised Publishing Interval: %1").arg(number(settings.publishingInterval)));
    log(QvelLogLevel::Info, tr("Revised MaxKeepAliveCount: %1").arg(settings.maxKeepAliveCount));
    log(QvelLogLevel::Info, tr("Revised LifetimeCount: %1").arg(settings.lifetimeCount));
    m_ui.doubleSpinBox_publishingInterval->setValue(settings.publishingInterval);
    return status;
}

UaStatus QvelImage::deleteSubscription()
{
    UaSession* session = liveSession();
    if (!m_pSubscription)
        return OpcUa_BadNothingToDo;
    // From here on no callback of this subscription reaches the document, whatever
    // the server answers.
    m_currentHandle = 0;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    UaStatus status = OpcUa_BadConnectionClosed;
    UaSubscription* subscription = m_pSubscription;
    m_pSubscription = nullptr;
    if (session && !served([&] { status = session->deleteSubscription(service, &subscription, 100); }))
        return status;
    if (status.isBad())
        log(QvelLogLevel::Error, tr("DeleteSubscription failed: %1").arg(statusText(status)));
    else
        log(QvelLogLevel::Info, tr("DeleteSubscription succeeded: %1").arg(statusText(status)));
    return status;
}

UaStatus QvelImage::createMonitoredItem()
{
    UaSession* session = liveSession();
    UaSubscription* subscription = m_pSubscription;
    if (!subscription)
        return OpcUa_BadNothingToDo;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    UaMonitoredItemCreateRequests requests;
    requests.create(1);
    m_nodeId.copyTo(&requests[0].ItemToMonitor.NodeId);
    requests[0].ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
    requests[0].MonitoringMode = OpcUa_MonitoringMode_Reporting;
    requests[0].RequestedParameters.ClientHandle = 0;
    requests[0].RequestedParameters.SamplingInterval = m_ui.doubleSpinBox_samplingInterval->value();
    requests[0].RequestedParameters.QueueSize = 0;
    requests[0].RequestedParameters.DiscardOldest = OpcUa_True;
    UaMonitoredItemCreateResults results;
    UaStatus status;
    if (!served([&] {
            status = subscription->createMonitoredItems(service, OpcUa_TimestampsToReturn_Neither, requests, results);
        }))
        return OpcUa_BadInvalidState;
    if (liveSession() != session || m_pSubscription != subscription)
        return OpcUa_BadInvalidState;
    if (status.isGood())
        status = results.length() == 1 ? UaStatus(results[0].StatusCode) : UaStatus(OpcUa_BadUnexpectedError);
    if (!status.isGood()) {
        log(QvelLogLevel::Error, tr("CreateMonitoredItems failed: %1").arg(statusText(status)));
        return status;
    }
    log(QvelLogLevel::Info, tr("CreateMonitoredItems succeeded: %1").arg(statusText(status)));
    log(QvelLogLevel::Info, tr("Revised Sampling Interval: %1").arg(number(results[0].RevisedSamplingInterval)));
    m_monitoredItemId = results[0].MonitoredItemId;
    m_ui.doubleSpinBox_samplingInterval->setValue(results[0].RevisedSamplingInterval);
    return status;
}

UaStatus QvelImage::modifyMonitoredItem()
{
    UaSession* session = liveSession();
    UaSubscription* subscription = m_pSubscription;
    if (!subscription)
        return OpcUa_BadNothingToDo;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    UaMonitoredItemModifyRequests requests;
    requests.create(1);
    requests[0].MonitoredItemId = m_monitoredItemId;
    requests[0].RequestedParameters.ClientHandle = 0;
    requests[0].RequestedParameters.SamplingInterval = m_ui.doubleSpinBox_samplingInterval->value();
    requests[0].RequestedParameters.QueueSize = 0;
    requests[0].RequestedParameters.DiscardOldest = OpcUa_True;
    UaMonitoredItemModifyResults results;
    UaStatus status;
    if (!served([&] {
            status = subscription->modifyMonitoredItems(service, OpcUa_TimestampsToReturn_Neither, requests, results);
        }))
        return OpcUa_BadInvalidState;
    if (liveSession() != session || m_pSubscription != subscription)
        return OpcUa_BadInvalidState;
    if (status.isGood())
        status = results.length() == 1 ? UaStatus(results[0].StatusCode) : UaStatus(OpcUa_BadUnexpectedError);
    if (!status.isGood()) {
        log(QvelLogLevel::Error, tr("ModifyMonitoredItems failed: %1").arg(statusText(status)));
        return status;
    }
    log(QvelLogLevel::Info, tr("ModifyMonitoredItems succeeded: %1").arg(statusText(status)));
    log(QvelLogLevel::Info, tr("Revised Sampling Interval: %1").arg(number(results[0].RevisedSamplingInterval)));
    m_ui.doubleSpinBox_samplingInterval->setValue(results[0].RevisedSamplingInterval);
    return status;
}

UaStatus QvelImage::deleteMonitoredItem()
{
    UaSession* session = liveSession();
    UaSubscription* subscription = m_pSubscription;
    if (!subscription)
        return OpcUa_BadNothingToDo;
    ServiceSettings service;
    service.callTimeout = OpcUa_UInt32(callTimeout());
    UaUInt32Array ids;
    ids.create(1);
    ids[0] = m_monitoredItemId;
    UaStatusCodeArray results;
    UaStatus status;
    if (!served([&] { status = subscription->deleteMonitoredItems(service, ids, results); }))
        return OpcUa_BadInvalidState;
    if (liveSession() != session || m_pSubscription != subscription)
        return OpcUa_BadInvalidState;
    if (status.isGood() && results.length() > 0)
        status = results[0];
    if (status.isBad())
        log(QvelLogLevel::Error, tr("DeleteMonitoredItems failed: %1").arg(statusText(status)));
    else
        log(QvelLogLevel::Info, tr("DeleteMonitoredItems succeeded: %1").arg(statusText(status)));
    return status;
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
    log(QvelLogLevel::Function, QStringLiteral("QvelImage::dropEvent"), int(0xFFFFFFFF));
    if (!m_pAppInterface)
        return;
    uint serverId = 0;
    QList<UaNodeId> nodes;
    m_pAppInterface->decodeNodeMimeData(event->mimeData(), serverId, nodes);
    if (nodes.isEmpty())
        return;
    dropNode(serverId, nodes.first());
}

void QvelImage::dropNode(ProjectServerId serverId, const UaNodeId& nodeId)
{
    UaNodeId dataType;
    int valueRank = 0;
    // The look-up may wait beside the window, where the view may close.
    const QPointer<QvelImage> alive(this);
    m_pAppInterface->typeInfo(serverId, nodeId, &dataType, &valueRank, nullptr, nullptr, nullptr, nullptr);
    if (!alive)
        return;
    const OpcUa_UInt32 type = dataType.namespaceIndex() == 0 && dataType.identifierType() == OpcUa_IdentifierType_Numeric
                                  ? dataType.identifierNumeric()
                                  : 0;
    const bool image = type == OpcUaId_ByteString || type == OpcUaId_Image || type == OpcUaId_ImageBMP ||
                       type == OpcUaId_ImageGIF || type == OpcUaId_ImageJPG || type == OpcUaId_ImagePNG;
    if (valueRank != -1 || !image) {
        const QString typeName = m_pAppInterface->typeName(serverId, dataType, false);
        if (!alive)
            return;
        log(QvelLogLevel::Error,
            tr("Unsupported node dropped (ValueRank = %1, DataType=%2)").arg(valueRank).arg(typeName), int(serverId));
        return;
    }
    runInTurn([this, serverId, nodeId] {
        const QPointer<QvelImage> alive(this);
        // The old node's item and, on another server's session, the subscription go
        // first, on the session they were made on.
        deleteMonitoredItem();
        if (!alive)
            return;
        if (m_pAppInterface->session(serverId) != liveSession())
            deleteSubscription();
        if (!alive)
            return;
        m_serverId = serverId;
        liveSession();
        m_nodeId = nodeId;
        ++m_generation;
        resetFrameStatistics();
        if (m_pSession) {
            createSubscription();
            if (!alive)
                return;
            createMonitoredItem();
            if (!alive)
                return;
        } else {
            log(QvelLogLevel::Warning, tr("Server is not connected: the node is subscribed at the next connect"));
        }
        m_pAppInterface->setProjectModified();
        m_ui.pushButton_apply->setEnabled(false);
    });
}

void QvelImage::dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                           const UaDiagnosticInfos&)
{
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
        m_imageData = bytes.Length > 0 && bytes.Data
                          ? QByteArray(reinterpret_cast<const char*>(bytes.Data), bytes.Length)
                          : QByteArray();
        const QDateTime now = QDateTime::currentDateTime();
        if (m_lastFrameTime.isNull()) {
            m_lastFrameTime = now;
        } else {
            const double delta = double(m_lastFrameTime.msecsTo(now));
            m_lastFrameTime = now;
            double weight = 0.8;
            if (m_frameCount < 9) {
                weight = m_frameCount / 10.0;
                ++m_frameCount;
            }
            m_avgFrameInterval = (1.0 - weight) * delta + weight * m_avgFrameInterval;
        }
        any = true;
    }
    if (any)
        emit newImage();
}

bool QvelImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui.label_content && event->type() == QEvent::Resize)
        fitPicture();
    return QWidget::eventFilter(watched, event);
}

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
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format().toLower();
    if (format != "png" && format != "jpeg" && format != "jpg" && format != "gif" && format != "bmp")
        return false;
    const QSize size = reader.size();
    if (!size.isValid())
        return false;
    if (size.width() > kMaxSide || size.height() > kMaxSide || qint64(size.width()) * size.height() > kMaxPixels) {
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
        if (!m_bNewImage)
            return;
        m_bNewImage = false;
        bytes.swap(m_imageData);
        average = m_avgFrameInterval;
    }
    // The decode runs on the document's worker, off the GUI thread and off the
    // callback thread; the pool keeps one frame waiting, so frames that come during
    // a decode give way to the newest.
    const QvelCallGuard guard = m_guard;
    const unsigned generation = m_generation;
    const int size = bytes.size();
    // At most what a screen shows, and no less than 2048 a side, which a larger window
    // gets scaled up.
    const QScreen* screen = this->screen();
    const QSize bound = (screen ? screen->size() : QSize()).expandedTo(QSize(2048, 2048));
    m_decoder.addJob(new DecodeJob(bytes, bound,
                                   [this, guard, generation, size, average](bool decoded, const QImage& image,
                                                                            const QSize& tooLarge) {
                                       QvelGuiQueue::post(guard, [this, generation, size, average, decoded, image,
                                                                  tooLarge] {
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
        m_picture = QPixmap();
        m_ui.label_content->clear();
    }
    const QString fps = average == 0.0 ? QStringLiteral("FPS: -\n")
                                       : QStringLiteral("FPS: %1\n").arg(1000.0 / average, 0, 'f', 1);
    m_ui.label_info->setText(fps + QStringLiteral("Frame Size: %1 bytes").arg(bytes));
}

void QvelImage::settingsChanged()
{
    m_ui.pushButton_apply->setEnabled(true);
}

void QvelImage::applyChanges()
{
    runInTurn([this] {
        const QPointer<QvelImage> alive(this);
        modifySubscription();
        if (!alive)
            return;
        modifyMonitoredItem();
        if (!alive)
            return;
        resetFrameStatistics();
        m_ui.pushButton_apply->setEnabled(false);
    });
}

void QvelImage::clear()
{
    runInTurn([this] { clearNow(); });
}

void QvelImage::clearNow()
{
    const QPointer<QvelImage> alive(this);
    ++m_generation; // a decode still running shows nothing
    deleteMonitoredItem();
    if (!alive)
        return;
    deleteSubscription();
    if (!alive)
        return;
    resetIntervals();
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
}

void QvelImage::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                    const NamespaceMap& namespaceMap)
{
    if (serverId != m_serverId)
        return;
    runInTurn([this, serverId, status, namespaceMap] {
        if (serverId != m_serverId)
            return;
        const QPointer<QvelImage> alive(this);
        if (!namespaceMap.isEmpty()) {
            if (!namespaceMap.contains(m_nodeId.namespaceIndex())) {
                clearNow();
                return;
            }
            m_nodeId.setNamespaceIndex(namespaceMap.value(m_nodeId.namespaceIndex()));
        }
        switch (status) {
        case QvelConnectionStatus::Disconnected:
        case QvelConnectionStatus::Error:
            deleteSubscription();
            break;
        case QvelConnectionStatus::Connected:
            // The session may be new (the old one's subscription went with it), or may not
            // have existed when the project was read.
            liveSession();
            if (m_nodeId.isNull() || m_pSubscription)
                break;
            if (createSubscription().isGood() && alive && createMonitoredItem().isBad() && alive)
                deleteSubscription();
            if (alive)
                m_ui.pushButton_apply->setEnabled(false);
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
    runInTurn([this, serverId] {
        if (serverId == m_serverId && m_pSubscription)
            clearNow();
    });
}

void QvelImage::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status)
{
    if (status.isGood() || clientSubscriptionHandle != m_currentHandle)
        return;
    // Service calls and spin boxes belong to the GUI thread.
    QvelGuiQueue::post(m_guard, [this] { recreateSubscription(); });
}

void QvelImage::recreateSubscription()
{
    runInTurn([this] {
        const QPointer<QvelImage> alive(this);
        deleteSubscription();
        if (alive)
            createSubscription();
        if (alive)
            createMonitoredItem();
    });
}

void QvelImage::saveSettings(QSettings* settings)
{
    settings->setValue(QStringLiteral("ProjectServerId"), m_serverId);
    settings->setValue(QStringLiteral("NodeId"), QString::fromUtf8(m_nodeId.toString().toUtf8()));
}

void QvelImage::restoreSettings(QSettings* settings, const ServerIdMap& serverIdMap)
{
    if (settings->contains(QStringLiteral("ProjectServerId"))) {
        const ProjectServerId stored = settings->value(QStringLiteral("ProjectServerId")).toUInt();
        if (!serverIdMap.contains(stored)) {
            // Another server's id would subscribe a node of the wrong server.
            log(QvelLogLevel::Warning, tr("The project names no server %1: the document stays empty").arg(stored));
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
