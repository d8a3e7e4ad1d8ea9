// The image viewer plug-in and its document: configuration keys, document
// creation and forwarding, and against the test server the live PNG, the
// subscription's counts, refused drops and bytes, Clear, restore and reconnect.
#include <QBuffer>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QTest>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <qvtest/waitfor.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastructurearrays.h>

#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>

#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "faultproxy.h"
#include "prompttesting.h"
#include "qvtest/stackbench.h"
#include "qvelimage.h"
#include "qvelimageviewerplugin.h"

using namespace UaClientSdk;

namespace {

class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override
    {
        if (serverId == 1 && replacement)
            return replacement.get();
        return serverId == 1 && live.isConnected() ? &live : nullptr;
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    // Data type and value rank as the server has them, read in a step once per node, as
    // the program's type records are; the look-up answers from what was read.
    std::function<void()> typeInfoFetch(ProjectServerId, const QList<UaNodeId>& nodeIds) override
    {
        const std::shared_ptr<Types> types = m_types;
        UaSession* current = session(1);
        return [types, current, nodeIds] {
            for (const UaNodeId& nodeId : nodeIds) {
                {
                    std::lock_guard<std::mutex> hold(types->mutex);
                    if (types->known.count(nodeId) > 0 || current == nullptr)
                        continue;
                }
                ServiceSettings settings;
                UaReadValueIds items;
                items.create(2);
                nodeId.copyTo(&items[0].NodeId);
                items[0].AttributeId = OpcUa_Attributes_DataType;
                nodeId.copyTo(&items[1].NodeId);
                items[1].AttributeId = OpcUa_Attributes_ValueRank;
                UaDataValues values;
                UaDiagnosticInfos diagnostics;
                if (!current->read(settings, 0, OpcUa_TimestampsToReturn_Neither, items, values, diagnostics)
                         .isGood() ||
                    values.length() != 2)
                    continue;
                Type type;
                if (values[0].Value.Datatype == OpcUa_Types_NodeId)
                    type.dataType = UaNodeId(*values[0].Value.Value.NodeId);
                type.valueRank = values[1].Value.Value.Int32;
                std::lock_guard<std::mutex> hold(types->mutex);
                types->known[nodeId] = type;
            }
        };
    }
    void typeInfo(ProjectServerId, const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank, UaUInt32Array*,
                  QString*, UaLocalizedText*, int*) override
    {
        std::lock_guard<std::mutex> hold(m_types->mutex);
        const auto found = m_types->known.find(nodeId);
        if (found == m_types->known.end())
            return;
        if (dataType)
            *dataType = found->second.dataType;
        if (valueRank)
            *valueRank = found->second.valueRank;
    }
    QString typeName(ProjectServerId, const UaNodeId& nodeId, bool) override
    {
        switch (nodeId.identifierNumeric()) {
        case 15: return QStringLiteral("ByteString");
        case 30: return QStringLiteral("Image");
        case 2003: return QStringLiteral("ImagePNG");
        default: return QString();
        }
    }
    UaSession live;
    // When set, the server's session instead of live: one the connection made anew.
    std::unique_ptr<UaSession> replacement;

private:
    struct Type
    {
        UaNodeId dataType;
        int valueRank = 0;
    };
    struct Types
    {
        std::mutex mutex;
        std::map<UaNodeId, Type> known;
    };
    std::shared_ptr<Types> m_types = std::make_shared<Types>();
};

UaNodeId image(const char* name)
{
    return UaNodeId(UaString(name), 1);
}

using qvtest::waitFor;

// A grey picture as Qt writes it.
QByteArray encoded(int width, int height, const char* format = "PNG")
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(128, 128, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

QByteArray png(int width, int height)
{
    return encoded(width, height);
}

// A GIF of one colour whose screen and image declare width x height pixels, with
// the data of a single pixel (Qt writes no GIF).
QByteArray gif(quint16 width, quint16 height)
{
    const char size[4] = {char(width & 0xff), char(width >> 8), char(height & 0xff), char(height >> 8)};
    QByteArray bytes("GIF89a");
    bytes.append(size, 4);
    bytes.append("\x80\x00\x00\xff\xff\xff\x00\x00\x00\x2c\x00\x00\x00\x00", 14);
    bytes.append(size, 4);
    bytes.append("\x00\x02\x02\x44\x01\x00\x3b", 7);
    return bytes;
}

quint32 crc32(const QByteArray& bytes)
{
    quint32 c = 0xffffffffu;
    for (const char b : bytes) {
        c ^= quint8(b);
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

class ImageViewerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        app.addServer(1, QStringLiteral("Test server"));
        app.insertTimeouts(5000);
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        close();
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }
    QString own(const char* name) const
    {
        return QStringLiteral("%1-%2").arg(QLatin1String(name)).arg(QCoreApplication::applicationPid());
    }
    void connect(const char* name, const std::string& url = std::string())
    {
        SessionConnectInfo info;
        info.SessionName = own(name).toUtf8().constData();
        SessionSecurityInfo security;
        const std::string at = url.empty() ? qvtest::peerUrl("QV_PEER_METHODS_URL_FILE") : url;
        ASSERT_TRUE(app.live.connect(at.c_str(), info, security, nullptr).isGood());
    }
    // The document goes; what its end handed over has reached the server before the
    // test's sessions go.
    void close()
    {
        document.reset();
        EXPECT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    }
    // The flows started on the view have ended.
    static bool settled(QvelImage* viewer)
    {
        return waitFor([viewer] { return !viewer->busy(); });
    }
    // Starts one call and waits for its status.
    static UaStatus statusOf(QvelImage* viewer, void (QvelImage::*call)(QvelImage::Next))
    {
        bool done = false;
        UaStatus status;
        (viewer->*call)([&](const UaStatus& s) {
            status = s;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        return status;
    }
    QvelImage* make()
    {
        document.reset(static_cast<QvelImage*>(plugin.createDocument(QStringLiteral("Image Viewer"))));
        return document.get();
    }
    // A new document restored from a project that stored server 4 and Images.Live.
    QvelImage* restored(const ServerIdMap& serverIdMap)
    {
        QSettings project(dir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
        project.setValue(QStringLiteral("ProjectServerId"), 4u);
        project.setValue(QStringLiteral("NodeId"), QStringLiteral("ns=1;s=Images.Live"));
        QvelImage* viewer = make();
        viewer->restoreSettings(&project, serverIdMap);
        return viewer;
    }
    int logged(const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.message.contains(part) ? 1 : 0;
        return n;
    }
    // The whole log, for a failure's message.
    std::string logText()
    {
        std::string text;
        for (const auto& entry : app.log())
            text += entry.message.toStdString() + '\n';
        return text;
    }
    // How many requests of a service a session sent.
    int requests(const QString& session, const char* service)
    {
        QFile file(QString::fromLocal8Bit(qgetenv("QV_METHODS_SERVICE_LOG")));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray mark = "\"session\":\"" + session.toUtf8() + "\"";
        const QByteArray name = QByteArray("\"name\":\"") + service + "\"";
        int n = 0;
        for (const QByteArray& line : file.readAll().split('\n'))
            n += line.contains(mark) && line.contains(name) ? 1 : 0;
        return n;
    }
    // The CreateSubscription requests of a session: interval/lifetime/keep-alive.
    QStringList subscriptions(const QString& session)
    {
        QFile file(QString::fromLocal8Bit(qgetenv("QV_METHODS_SERVICE_LOG")));
        if (!file.open(QIODevice::ReadOnly))
            return QStringList();
        QStringList found;
        const QByteArray mark = "\"session\":\"" + session.toUtf8() + "\"";
        const QRegularExpression fields(QStringLiteral("\"requestedPublishingInterval\":([0-9.]+),"
                                                       "\"requestedLifetimeCount\":([0-9]+),"
                                                       "\"requestedMaxKeepAliveCount\":([0-9]+)"));
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (!line.contains(mark) || !line.contains("\"CreateSubscriptionRequest\""))
                continue;
            const QRegularExpressionMatch m = fields.match(QString::fromUtf8(line));
            if (m.hasMatch())
                found << m.captured(1) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(3);
        }
        return found;
    }

    LiveApplication app;
    QvelImageViewerPlugin plugin;
    std::unique_ptr<QvelImage> document;
    QTemporaryDir dir;
};

TEST_F(ImageViewerTest, KeysDocumentsAndForwarding)
{
    qvtest::FakeApplication other;
    other.settings.insert(QStringLiteral("ImageViewerPlugin.SamplingInterval"), QStringLiteral("100"));
    other.settings.insert(QStringLiteral("ImageViewerPlugin.PublishingInterval"), QStringLiteral("250"));
    QvelImageViewerPlugin second;
    second.initialize(&other);
    EXPECT_EQ(other.settings.value(QStringLiteral("ImageViewerPlugin.SamplingInterval")).type(), QVariant::Double);
    EXPECT_EQ(other.settings.value(QStringLiteral("ImageViewerPlugin.PublishingInterval")).type(), QVariant::Double);

    // Each spin box starts from the key of its own name.
    std::unique_ptr<QWidget> made(second.createDocument(QStringLiteral("Image Viewer")));
    QvelImage* viewer = qobject_cast<QvelImage*>(made.get());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->qt_metacast("UaClientSdk::UaSubscriptionCallback"),
              static_cast<UaClientSdk::UaSubscriptionCallback*>(viewer));
    EXPECT_EQ(viewer->qt_metacast("com.tarrowind.UaClient.DocumentWidgetInterface/1.0"),
              static_cast<QvelDocumentWidgetInterface*>(viewer));
    EXPECT_EQ(viewer->ui().doubleSpinBox_samplingInterval->value(), 100.0);
    EXPECT_EQ(viewer->ui().doubleSpinBox_publishingInterval->value(), 250.0);
    EXPECT_EQ(viewer->ui().label_content->text(), QStringLiteral("Drop an image variable on me."));
    EXPECT_EQ(second.createDocument(QStringLiteral("Bildbetrachter")), nullptr);
    EXPECT_EQ(second.documentTypes(), QStringList(QStringLiteral("Image Viewer")));

    // A closed document is passed over; the others still hear the events.
    std::unique_ptr<QWidget> closed(second.createDocument(QStringLiteral("Image Viewer")));
    closed.reset();
    second.serverRemoved(5);
    second.serverStatusChanged(5, QvelConnectionStatus::Connected, NamespaceMap{{1, 2}});
    EXPECT_TRUE(viewer->nodeId().isNull());
    plugin.initialize(&app);
}

TEST_F(ImageViewerTest, DecodeRefusesWhatIsNoSmallImage)
{
    QImage picture;
    EXPECT_TRUE(QvelImage::decodeImage(png(4, 3), &picture));
    EXPECT_EQ(picture.size(), QSize(4, 3));
    EXPECT_FALSE(QvelImage::decodeImage(QByteArray("no image at all"), &picture));
    EXPECT_FALSE(QvelImage::decodeImage(QByteArray(), &picture));
    // The header of a 100000 x 100000 PNG: refused before any pixel is read.
    QByteArray huge = png(1, 1);
    const char side[4] = {0, 1, char(0x86), char(0xA0)};
    huge.replace(16, 4, side, 4);
    huge.replace(20, 4, side, 4);
    const quint32 sum = crc32(huge.mid(12, 17));
    const char sumBytes[4] = {char(sum >> 24), char(sum >> 16), char(sum >> 8), char(sum)};
    huge.replace(29, 4, sumBytes, 4);
    EXPECT_FALSE(QvelImage::decodeImage(huge, &picture));
    // The other three formats; a BMP and a GIF that declare 20000 pixels a side are
    // refused like the PNG.
    for (const char* format : {"BMP", "JPEG"}) {
        SCOPED_TRACE(format);
        EXPECT_TRUE(QvelImage::decodeImage(encoded(5, 2, format), &picture));
        EXPECT_EQ(picture.size(), QSize(5, 2));
    }
    EXPECT_TRUE(QvelImage::decodeImage(gif(1, 1), &picture));
    EXPECT_EQ(picture.size(), QSize(1, 1));
    EXPECT_FALSE(QvelImage::decodeImage(gif(20000, 20000), &picture));
    QByteArray bmp = encoded(1, 1, "BMP");
    const char bmpSide[4] = {char(0x20), char(0x4e), 0, 0};
    bmp.replace(18, 4, bmpSide, 4);
    bmp.replace(22, 4, bmpSide, 4);
    EXPECT_FALSE(QvelImage::decodeImage(bmp, &picture));
    // Formats beyond the four are not decoded.
    QByteArray ppm = "P5 2 2 255\n" + QByteArray(4, char(7));
    EXPECT_FALSE(QvelImage::decodeImage(ppm, &picture));
}

TEST_F(ImageViewerTest, LiveImageShowsRateAndSize)
{
    connect("image-live");
    app.settings.insert(QStringLiteral("ImageViewerPlugin.PublishingInterval"), 250.0);
    QvelImage* viewer = make();
    viewer->dropNode(1, image("Images.Live"));
    ASSERT_TRUE(settled(viewer));
    ASSERT_TRUE(viewer->subscribed());
    EXPECT_FALSE(viewer->ui().pushButton_apply->isEnabled());
    EXPECT_EQ(app.projectModified, 1);
    const QRegularExpression info(QStringLiteral("^FPS: (9|10|11)\\.\\d\\nFrame Size: \\d+ bytes$"));
    // Each publish of 250 ms brings the queued values: wait on the sampling rate.
    ASSERT_TRUE(viewer->ui().doubleSpinBox_publishingInterval->value() > 0);
    app.settings.insert(QStringLiteral("ImageViewerPlugin.PublishingInterval"), 0.0);
    viewer->ui().doubleSpinBox_publishingInterval->setValue(0);
    viewer->applyChanges();
    EXPECT_TRUE(waitFor([&] { return info.match(viewer->ui().label_info->text()).hasMatch(); }, 6000))
        << viewer->ui().label_info->text().toStdString();
    EXPECT_FALSE(viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull());

    viewer->clear();
    ASSERT_TRUE(settled(viewer));
    EXPECT_FALSE(viewer->subscribed());
    EXPECT_EQ(viewer->ui().label_info->text(), QStringLiteral("FPS: -\nFrameSize: -"));
    EXPECT_TRUE(viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull());
    EXPECT_TRUE(viewer->nodeId().isNull());

    // Publishing interval 0 asks for the counts as they stand.
    viewer->dropNode(1, image("Images.Live"));
    EXPECT_TRUE(waitFor([&] { return subscriptions(own("image-live")).size() == 2; }));
    const QStringList sent = subscriptions(own("image-live"));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0], QStringLiteral("250/4800/20"));
    EXPECT_EQ(sent[1], QStringLiteral("0/1200/5"));
}

TEST_F(ImageViewerTest, RefusedDropsAndBytes)
{
    connect("image-refused");
    QvelImage* viewer = make();
    viewer->dropNode(1, image("Images.Array"));
    ASSERT_TRUE(settled(viewer));
    EXPECT_EQ(logged(QStringLiteral("Unsupported node dropped (ValueRank = 1, DataType=Image)")), 1);
    EXPECT_FALSE(viewer->subscribed());
    EXPECT_TRUE(viewer->nodeId().isNull());
    EXPECT_EQ(app.projectModified, 0);

    // Bytes that are no picture, and a picture refused for its size, which says so.
    const struct
    {
        const char* node;
        QString text;
    } cases[] = {
        {"Images.NoImage", QStringLiteral("Received ByteArray does not contain an image")},
        {"Images.Huge", QStringLiteral("Received image of 100000 x 100000 pixels is too large to be shown")},
    };
    for (const auto& c : cases) {
        const char* node = c.node;
        SCOPED_TRACE(node);
        const int before = logged(c.text);
        viewer->dropNode(1, image(node));
        ASSERT_TRUE(settled(viewer));
        EXPECT_TRUE(viewer->subscribed());
        EXPECT_TRUE(waitFor([&] { return logged(c.text) == before + 1; }));
        EXPECT_TRUE(viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_TRUE(viewer->ui().label_info->text().endsWith(QStringLiteral(" bytes")));
    }
}

// A server that keeps sending bytes that are no picture: one warning for the run of
// refused frames, not one per frame; a picture ends the run, and so does a new drop.
TEST_F(ImageViewerTest, RefusedFramesWarnOncePerRun)
{
    connect("image-refused-run");
    QvelImage* viewer = make();
    viewer->dropNode(1, image("Images.NoImage"));
    const QString refused = QStringLiteral("Received ByteArray does not contain an image");
    ASSERT_TRUE(waitFor([&] { return logged(refused) == 1; }));

    const UaDiagnosticInfos none;
    // Each frame has its own size, so label_info tells when it was handled.
    auto send = [&](const QByteArray& bytes) {
        UaMonitoredItemNotifications notes;
        notes.create(1);
        UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData()))
            .copyTo(&notes[0].Value.Value.Value.ByteString);
        notes[0].Value.Value.Datatype = OpcUa_Types_ByteString;
        viewer->dataChange(viewer->subscriptionHandle(), notes, none);
        const QString shown = QStringLiteral("Frame Size: %1 bytes").arg(bytes.size());
        return waitFor([&] { return viewer->ui().label_info->text().endsWith(shown); });
    };
    const struct
    {
        QByteArray bytes;
        int warnings; // after the frame
    } frames[] = {
        {QByteArray(3, 'x'), 1},    {QByteArray(4, 'x'), 1}, {QByteArray(5, '\0'), 1},
        {png(2, 2), 1},             {QByteArray(6, 'x'), 2}, {QByteArray(7, 'x'), 2},
        {gif(1, 1), 2},             {QByteArray(8, 'x'), 3},
    };
    int index = 0;
    for (const auto& frame : frames) {
        SCOPED_TRACE(index++);
        ASSERT_TRUE(send(frame.bytes));
        EXPECT_EQ(logged(refused), frame.warnings);
        EXPECT_EQ(viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull(), frame.bytes.size() < 9);
    }
    // Every log line of the run is the warning the user can read past, none red.
    for (const auto& entry : app.log()) {
        if (entry.message.contains(refused)) {
            EXPECT_EQ(entry.level, int(QvelLogLevel::Warning));
        }
    }
    // Another node starts a new run, even while the old one is still refusing.
    viewer->dropNode(1, image("Images.Huge"));
    EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("is too large to be shown")) == 1; }));
}

TEST_F(ImageViewerTest, UncertainAndStaleNotificationsAreNotShown)
{
    connect("image-uncertain");
    QvelImage* viewer = make();
    viewer->dropNode(1, image("Images.NoImage"));
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("does not contain an image")) == 1; }));

    const QByteArray bytes = png(2, 2);
    UaMonitoredItemNotifications notes;
    notes.create(1);
    notes[0].Value.StatusCode = 0x40000000;
    UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData()))
        .copyTo(&notes[0].Value.Value.Value.ByteString);
    notes[0].Value.Value.Datatype = OpcUa_Types_ByteString;
    const UaDiagnosticInfos none;
    viewer->dataChange(viewer->subscriptionHandle(), notes, none);
    // Good, but from a handle that is not the current subscription's.
    notes[0].Value.StatusCode = 0;
    viewer->dataChange(viewer->subscriptionHandle() + 7, notes, none);
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull());

    viewer->dataChange(viewer->subscriptionHandle(), notes, none);
    EXPECT_TRUE(waitFor([&] { return !viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull(); }));

    // A delete that fails still ends the subscription's callbacks.
    const OpcUa_UInt32 handle = viewer->subscriptionHandle();
    ServiceSettings settings;
    app.live.disconnect(settings, OpcUa_False);
    EXPECT_TRUE(statusOf(viewer, &QvelImage::deleteSubscription).isBad());
    EXPECT_FALSE(viewer->subscribed());
    viewer->ui().label_content->clear();
    viewer->dataChange(handle, notes, none);
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull());
    // Nothing to delete or apply without a subscription, and nothing sent.
    EXPECT_EQ(statusOf(viewer, &QvelImage::deleteSubscription).statusCode(), OpcUa_BadNothingToDo);
    EXPECT_EQ(statusOf(viewer, &QvelImage::modifyMonitoredItem).statusCode(), OpcUa_BadNothingToDo);
}

TEST_F(ImageViewerTest, RestoreSubscribesAtConnectAndDisconnectDeletes)
{
    // A stored id the project does not map: empty, with a warning.
    QvelImage* viewer = restored(ServerIdMap{{9, 1}});
    EXPECT_TRUE(viewer->nodeId().isNull());
    EXPECT_EQ(viewer->serverId(), 0xFFFFFFFFu);
    EXPECT_EQ(logged(QStringLiteral("The project names no server 4")), 1);

    viewer = restored(ServerIdMap{{4, 1}});
    EXPECT_EQ(viewer->nodeId(), image("Images.Live"));
    EXPECT_FALSE(viewer->subscribed());
    EXPECT_EQ(logged(QStringLiteral("Server is not connected")), 1);
    connect("image-restore");
    viewer->serverStatusChanged(2, QvelConnectionStatus::Connected, NamespaceMap());
    EXPECT_FALSE(viewer->subscribed());
    viewer->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    ASSERT_TRUE(settled(viewer));
    EXPECT_TRUE(viewer->subscribed());

    // A Bad subscription status from an SDK thread: re-created on the GUI thread.
    const OpcUa_UInt32 handle = viewer->subscriptionHandle();
    std::thread sdk([&] { viewer->subscriptionStatusChanged(handle, UaStatus(OpcUa_BadTimeout)); });
    sdk.join();
    EXPECT_EQ(viewer->subscriptionHandle(), handle);
    EXPECT_TRUE(waitFor([&] { return viewer->subscriptionHandle() != handle && viewer->subscribed(); }));
    EXPECT_EQ(logged(QStringLiteral("CreateSubscription succeeded")), 2);
    ASSERT_TRUE(settled(viewer));

    viewer->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    EXPECT_FALSE(viewer->subscribed());
    EXPECT_EQ(viewer->nodeId(), image("Images.Live"));

    QSettings saved(dir.filePath(QStringLiteral("q.ini")), QSettings::IniFormat);
    viewer->saveSettings(&saved);
    EXPECT_EQ(saved.value(QStringLiteral("NodeId")).toString(), QStringLiteral("ns=1;s=Images.Live"));
    EXPECT_EQ(saved.value(QStringLiteral("ProjectServerId")).toUInt(), 1u);
}

// The server's session is made anew under the open view: the subscription went with the
// old session and is neither used nor deleted again; the view subscribes on the new one.
// Then the server stops answering: Apply's calls wait their time-out beside the window.
TEST_F(ImageViewerTest, ASessionMadeAgainAndAStalledServerLeaveTheViewSound)
{
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(qvtest::peerUrl("QV_PEER_METHODS_URL_FILE"));
    qvtest::FaultProxy proxy(target.host, target.port);
    const auto connected = [&](const char* name) {
        auto session = std::make_unique<UaSession>();
        SessionConnectInfo info;
        info.SessionName = own(name).toUtf8().constData();
        SessionSecurityInfo security;
        EXPECT_TRUE(session->connect(proxy.url().c_str(), info, security, nullptr).isGood());
        return session;
    };
    app.replacement = connected("image-first");
    QvelImage* viewer = make();
    viewer->dropNode(1, image("Images.Live"));
    ASSERT_TRUE(settled(viewer));
    ASSERT_TRUE(viewer->subscribed());
    {
        ServiceSettings settings;
        app.replacement->disconnect(settings, OpcUa_True);
    }
    app.replacement = connected("image-second"); // the first one is freed
    viewer->serverStatusChanged(1, QvelConnectionStatus::Connected, NamespaceMap());
    ASSERT_TRUE(settled(viewer));
    ASSERT_TRUE(viewer->subscribed());
    EXPECT_EQ(logged(QStringLiteral("CreateSubscription succeeded")), 2);
    EXPECT_TRUE(waitFor([&] { return !viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull(); }, 6000));

    app.settings.insert(QStringLiteral("General.CallTimeout"), 700);
    proxy.stall();
    qvtest::EventLoopProbe probe;
    viewer->ui().doubleSpinBox_samplingInterval->setValue(500);
    viewer->applyChanges();
    EXPECT_LT(probe.elapsed(), 300) << "Apply waited for the server";
    EXPECT_TRUE(settled(viewer));
    const qint64 took = probe.finish();
    const qint64 longest = probe.longest();
    proxy.pass();
    EXPECT_GE(took, 1200); // ModifySubscription and ModifyMonitoredItems
    EXPECT_LT(longest, 300) << "the window stood still for " << longest << " ms of " << took;
    EXPECT_EQ(logged(QStringLiteral("ModifySubscription failed")), 1) << logText();
    close();
    ServiceSettings settings;
    app.replacement->disconnect(settings, OpcUa_True);
    app.replacement.reset();
}

// The view closes while the server holds the answer of one of its calls: Apply's
// ModifySubscription, or the CreateSubscription of a drop. Neither Apply, the drop nor
// the end waits for the server; once the answers come, the monitored item and the
// subscription are deleted on the server all the same, the one the drop made too.
TEST_F(ImageViewerTest, AViewClosedWhileItsCallIsHeldWaitsForNothingAndItsDeletesStillGo)
{
    const qvtest::HostPort target = qvtest::splitOpcTcpUrl(qvtest::peerUrl("QV_PEER_METHODS_URL_FILE"));
    const struct
    {
        const char* session;
        bool apply; // Apply's call is held; otherwise the drop's CreateSubscription
    } cases[] = {
        {"image-held-apply", true},
        {"image-held-drop", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.session);
        qvtest::FaultProxy proxy(target.host, target.port);
        app.replacement = std::make_unique<UaSession>();
        SessionConnectInfo info;
        const QString session = own(c.session);
        info.SessionName = session.toUtf8().constData();
        SessionSecurityInfo security;
        ASSERT_TRUE(app.replacement->connect(proxy.url().c_str(), info, security, nullptr).isGood());
        QvelImage* viewer = make();
        viewer->dropNode(1, image("Images.Live"));
        ASSERT_TRUE(settled(viewer));
        ASSERT_TRUE(viewer->subscribed());
        if (!c.apply) {
            // The node's type is known now: the drop again asks the server for nothing before
            // its subscription.
            viewer->clear();
            ASSERT_TRUE(settled(viewer));
            ASSERT_FALSE(viewer->subscribed());
        }
        const int created = requests(session, "CreateSubscriptionRequest");
        const int deleted = requests(session, "DeleteSubscriptionsRequest");
        const int items = requests(session, "DeleteMonitoredItemsRequest");

        proxy.stall();
        qvtest::OwnClock clock;
        clock.start();
        if (c.apply) {
            viewer->ui().doubleSpinBox_samplingInterval->setValue(250);
            viewer->applyChanges();
            ASSERT_TRUE(waitFor([&] { return requests(session, "ModifySubscriptionRequest") == 1; }));
        } else {
            viewer->dropNode(1, image("Images.Live"));
            ASSERT_TRUE(waitFor([&] { return requests(session, "CreateSubscriptionRequest") == created + 1; }));
        }
        EXPECT_TRUE(viewer->busy());
        clock.restart();
        document.reset();
        EXPECT_LT(clock.elapsed(), 300) << "the end waited for the server";
        proxy.pass();
        ASSERT_TRUE(waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
        EXPECT_EQ(requests(session, "DeleteSubscriptionsRequest"), deleted + 1);
        EXPECT_EQ(requests(session, "DeleteMonitoredItemsRequest"), items + (c.apply ? 1 : 0));
        if (c.apply) {
            EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("DeleteSubscription succeeded")) == 1; }));
        }
        ServiceSettings settings;
        app.replacement->disconnect(settings, OpcUa_True);
        app.replacement.reset();
    }
}

TEST_F(ImageViewerTest, NamespaceMapMovesOrClearsTheNode)
{
    QvelImage* viewer = restored(ServerIdMap{{4, 1}});

    // Another server's map leaves the node alone.
    viewer->serverStatusChanged(2, QvelConnectionStatus::Connecting, NamespaceMap{{5, 5}});
    EXPECT_EQ(viewer->nodeId(), image("Images.Live"));
    viewer->serverStatusChanged(1, QvelConnectionStatus::Connecting, NamespaceMap{{1, 3}});
    EXPECT_EQ(viewer->nodeId(), UaNodeId(UaString("Images.Live"), 3));
    // The node's namespace is gone: the document is empty again.
    viewer->serverStatusChanged(1, QvelConnectionStatus::Connecting, NamespaceMap{{1, 1}});
    EXPECT_TRUE(viewer->nodeId().isNull());
    EXPECT_EQ(viewer->serverId(), 0xFFFFFFFFu);
    EXPECT_EQ(viewer->ui().label_info->text(), QStringLiteral("FPS: -\nFrameSize: -"));
}

// The resident memory of this process in MiB.
long residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

// A server sending a big picture ten times a second: the GUI thread never waits on a
// decode (no event-loop gap over 500 ms), frames that come during one are dropped,
// and a picture whose pixels would take too much memory is refused unread.
TEST_F(ImageViewerTest, BigFramesKeepTheWindowResponsive)
{
    const struct
    {
        int side;
        bool shown;
    } cases[] = {
        {16384, false}, // 1 GiB of pixels from about 1 MB of bytes
        {4096, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        qvbench::TestServer server({"--big-image", std::to_string(c.side)});
        connect("image-big", server.url());
        const long before = residentMiB();
        QvelImage* viewer = make();
        viewer->ui().doubleSpinBox_samplingInterval->setValue(100);
        viewer->dropNode(1, image("BigImage"));
        ASSERT_TRUE(settled(viewer));
        ASSERT_TRUE(viewer->subscribed());

        // The gaps of a 20 ms timer while frames come for two seconds.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 gap = 0;
        long peak = before;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, clock.elapsed() - last);
            last = clock.elapsed();
            peak = std::max(peak, residentMiB());
        });
        tick.start(20);
        const QString refused = QStringLiteral("Received image of 16384 x 16384 pixels is too large to be shown");
        const int refusedBefore = logged(refused);
        // Two seconds, and at least until the first frame came: on busy cores the
        // server takes longer than that to make a big picture.
        const auto framed = [&] { return viewer->ui().label_info->text().endsWith(QStringLiteral(" bytes")); };
        while ((clock.elapsed() < 2000 || !framed()) && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        tick.stop();
        EXPECT_LT(gap, 500) << "longest event-loop gap in ms";
        RecordProperty("longestGapMs" + std::to_string(c.side), int(gap));
        RecordProperty("residentGrowthMiB" + std::to_string(c.side), int(peak - before));
        EXPECT_LT(peak - before, c.shown ? 600 : 300) << "MiB more resident";
        EXPECT_TRUE(viewer->ui().label_info->text().endsWith(QStringLiteral(" bytes")))
            << viewer->ui().label_info->text().toStdString();
        if (c.shown) {
            EXPECT_TRUE(waitFor([&] { return !viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull(); }));
            // Fitted into the label's room, whose size the picture does not change.
            const QSize shown = viewer->ui().label_content->pixmap(Qt::ReturnByValue).size();
            EXPECT_LE(shown.width(), viewer->ui().label_content->width());
            EXPECT_LE(shown.height(), viewer->ui().label_content->height());
            EXPECT_EQ(logged(refused), refusedBefore);
        } else {
            EXPECT_TRUE(viewer->ui().label_content->pixmap(Qt::ReturnByValue).isNull());
            EXPECT_GT(logged(refused), refusedBefore);
        }
        close();
        ServiceSettings settings;
        app.live.disconnect(settings, OpcUa_True);
    }
}

// An 8192 x 8192 picture inside the limits, in a window of 1280 x 800: the window keeps its
// size, the picture is fitted into the room the view has (its checks all there, so
// scaled and not cut), and a larger window gets a larger picture.
TEST_F(ImageViewerTest, ALargePictureIsFittedAndTheWindowKeepsItsSize)
{
    qvbench::TestServer server({"--checked-image", "8192"});
    connect("image-fitted", server.url());
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    QvelImage* viewer = make();
    layout->addWidget(viewer);
    // The document is the fixture's: the window gives it back before it goes.
    const auto giveBack = qScopeGuard([viewer] { viewer->setParent(nullptr); });
    window.resize(1280, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const long before = residentMiB();
    viewer->dropNode(1, image("CheckedImage"));
    ASSERT_TRUE(settled(viewer));
    ASSERT_TRUE(viewer->subscribed());
    const QLabel* label = viewer->ui().label_content;
    ASSERT_TRUE(waitFor([&] { return !label->pixmap(Qt::ReturnByValue).isNull(); }, 20000));
    // What the shown picture keeps after its decode, frames still coming.
    QTest::qWait(1000);
    RecordProperty("residentGrowthMiB8192", int(residentMiB() - before));
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(1280, 800));
    QPixmap shown = label->pixmap(Qt::ReturnByValue);
    EXPECT_LE(shown.width(), label->contentsRect().width());
    EXPECT_LE(shown.height(), label->contentsRect().height());
    EXPECT_EQ(shown.width(), shown.height());
    EXPECT_GT(shown.height(), label->contentsRect().height() - 2) << "the picture fills the room it has";
    // The checks of the picture's two corners differ: the whole picture is there.
    const QImage pixels = shown.toImage();
    EXPECT_NE(pixels.pixel(2, 2), pixels.pixel(2, pixels.height() * 3 / 32));
    EXPECT_EQ(pixels.pixel(2, 2), pixels.pixel(pixels.width() - 3, pixels.height() - 3));
    EXPECT_EQ(logged(QStringLiteral("too large")), 0);

    window.resize(1000, 1000);
    ASSERT_TRUE(waitFor([&] { return label->pixmap(Qt::ReturnByValue).width() > shown.width(); }));
    shown = label->pixmap(Qt::ReturnByValue);
    EXPECT_LE(shown.height(), label->contentsRect().height());
    EXPECT_LE(shown.width(), label->contentsRect().width());
}

} // namespace
