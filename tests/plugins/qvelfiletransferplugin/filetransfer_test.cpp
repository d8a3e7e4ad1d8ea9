// The file transfer plug-in against the test server's FileType objects: which
// nodes show the entries, copies both ways byte-identical (cmp), failures that keep
// an existing local file, the read-only object's refusal, and the remembered node
// after a restart with swapped namespaces.
#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QProgressDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <qvtest/eventloopprobe.h>
#include <qvtest/fakeapplication.h>
#include <qvtest/peer.h>
#include <qvtest/stackbench.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <uabase/uaatomicfile.h>
#include <uabase/uaplatformsetup.h>
#include <uabase/uastructurearrays.h>

#include <clientsdk/uasession.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "nodeservertesting.h"
#include "prompttesting.h"
#include "qvelfiletransferplugin.h"

using namespace UaClientSdk;

namespace {

const OpcUa_UInt32 kHasTypeDefinition = 40;
const OpcUa_UInt32 kHasSubtype = 45;

// Type definitions and the subtype chain as the live session browses them.
class LiveApplication : public qvtest::FakeApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 ? &live : nullptr; }
    UaNodeId typeDefinition(ProjectServerId, const UaNodeId& nodeId) override
    {
        return follow(nodeId, kHasTypeDefinition, OpcUa_BrowseDirection_Forward);
    }
    bool isSubtypeOf(ProjectServerId, const UaNodeId& type, const UaNodeId& baseType) override
    {
        UaNodeId at = type;
        for (int depth = 0; depth < 10 && !at.isNull(); ++depth) {
            at = follow(at, kHasSubtype, OpcUa_BrowseDirection_Inverse);
            if (at == baseType)
                return true;
        }
        return false;
    }
    QString statusCodeToString(OpcUa_StatusCode statusCode) override
    {
        return QString::fromUtf8(UaStatusCode(statusCode).toString().toUtf8());
    }
    UaSession live;

private:
    UaNodeId follow(const UaNodeId& node, OpcUa_UInt32 referenceType, OpcUa_BrowseDirection direction)
    {
        ServiceSettings settings;
        BrowseRequestSettings browse;
        browse.browseDirection = direction;
        browse.referenceTypeId = UaNodeId(referenceType, 0);
        browse.includeSubtype = OpcUa_False;
        UaByteString continuation;
        UaReferenceDescriptions references;
        UaSession* current = session(1);
        if (!current || current->browse(settings, node, browse, continuation, references).isBad() ||
            references.length() < 1)
            return UaNodeId();
        return UaNodeId(references[0].NodeId.NodeId);
    }
};

UaNodeId filesNode(const char* name, OpcUa_UInt16 ns = 1)
{
    return UaNodeId(UaString((std::string("Files.") + name).c_str()), ns);
}

int serviceCalls(const char* methodId)
{
    std::ifstream in(QV_FILETRANSFER_SERVICE_LOG);
    int count = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"name\":\"CallRequest\"") != std::string::npos &&
            line.find(std::string("\"methodId\":\"ns=0;i=") + methodId + "\"") != std::string::npos)
            ++count;
    return count;
}

QByteArray pattern(int length, int seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 13 + seed) % 256);
    return bytes;
}

bool sameFiles(const QString& a, const QString& b)
{
    const QString command = QStringLiteral("cmp -s '%1' '%2'").arg(a, b);
    return std::system(command.toUtf8().constData()) == 0;
}

void writeFile(const QString& name, const QByteArray& content)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
}

class FileTransferTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }
    void SetUp() override
    {
        qvtest::failOnUnscriptedPrompts();
        QSettings().remove(QStringLiteral("QvelFileTransferPlugin"));
        app.addServer(1, QStringLiteral("Test server"));
        app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
        plugin.initialize(&app);
    }
    void TearDown() override
    {
        disconnect();
        plugin.cleanup();
        QvelPrompt::setScript(QvelPrompt::Script());
        QvelPrompt::setFileScript(QvelPrompt::FileScript());
        UaAtomicFile::setFaultSeam(UaAtomicFile::FaultSeam());
    }
    void connect(const std::string& url)
    {
        SessionConnectInfo info;
        info.SessionName = "file transfer test";
        SessionSecurityInfo security;
        ASSERT_TRUE(app.live.connect(url.c_str(), info, security, nullptr).isGood());
    }
    void connect() { connect(qvtest::peerUrl("QV_PEER_FILETRANSFER_URL_FILE")); }
    void disconnect()
    {
        if (app.live.isConnected()) {
            ServiceSettings settings;
            app.live.disconnect(settings, OpcUa_True);
        }
    }
    void select(const UaNodeId& node, OpcUa_NodeClass nodeClass = OpcUa_NodeClass_Object)
    {
        plugin.currentNodeChanged(1, node, nodeClass, UaNodeId(UaString("Files"), 1));
    }
    bool shown() const { return plugin.readAction()->isVisible() && plugin.writeAction()->isVisible(); }
    // Runs a slot with the file dialog answered by fileName; the boxes shown come back.
    QStringList run(void (QvelFileTransferPlugin::*slot)(), const QString& fileName)
    {
        QStringList boxes;
        QvelPrompt::setFileScript([fileName](const QvelFileRequest&) { return fileName; });
        QvelPrompt::setScript([&boxes](const QvelPromptRequest& r) {
            EXPECT_EQ(r.title, QStringLiteral("File Transfer Failed"));
            EXPECT_EQ(r.icon, QMessageBox::Warning);
            boxes << r.text;
            return QMessageBox::Ok;
        });
        (plugin.*slot)();
        finish();
        return boxes;
    }
    // Serves the window until the transfers have ended.
    void finish() { EXPECT_TRUE(qvtest::waitFor([&] { return !plugin.busy(); }, 30000)); }
    int logged(int level, const QString& part)
    {
        int n = 0;
        for (const auto& entry : app.log())
            n += entry.level == level && entry.message.contains(part) &&
                 entry.source == QStringLiteral("File Transfer Plugin");
        return n;
    }
    OpcUa_Int32 chunk() { return OpcUa_Int32(app.live.maxByteStringLength() / 2 & ~1u); }

    LiveApplication app;
    QvelFileTransferPlugin plugin;
    QTemporaryDir dir;
};

TEST_F(FileTransferTest, EntriesOnlyForFileTypeObjects)
{
    connect();
    EXPECT_FALSE(plugin.readAction()->isVisible());
    struct Case
    {
        UaNodeId node;
        OpcUa_NodeClass nodeClass;
        bool shown;
    };
    const Case cases[] = {
        {filesNode("Writable"), OpcUa_NodeClass_Object, true},
        {UaNodeId(UaString("Demo.Double"), 1), OpcUa_NodeClass_Variable, false},
        {UaNodeId(11580, 0), OpcUa_NodeClass_Method, false},
        {UaNodeId(UaString("Files"), 1), OpcUa_NodeClass_Object, false},
        {filesNode("Sub"), OpcUa_NodeClass_Object, true},
        {UaNodeId(2253, 0), OpcUa_NodeClass_Object, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node.toString().toUtf8());
        select(c.node, c.nodeClass);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(plugin.readAction()->isVisible(), plugin.writeAction()->isVisible());
    }
    // The last FileType node selected stays the one the entries act on.
    EXPECT_EQ(plugin.nodeId(), filesNode("Sub"));
    EXPECT_EQ(plugin.readAction()->text(), QStringLiteral("Read to local file..."));
    EXPECT_EQ(plugin.writeAction()->text(), QStringLiteral("Write from local file..."));
    EXPECT_FALSE(plugin.readAction()->icon().isNull());
    EXPECT_FALSE(plugin.writeAction()->icon().isNull());
}

TEST_F(FileTransferTest, CopiesBothWaysByteIdentical)
{
    connect();
    ASSERT_EQ(app.live.maxByteStringLength(), 4096u);
    select(filesNode("Writable"));
    struct Case
    {
        int length;
        int chunks;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{chunk(), 1}, Case{chunk() * 7 / 2, 4}}) {
        SCOPED_TRACE(c.length);
        const QString source = dir.filePath(QStringLiteral("source-%1").arg(c.length));
        const QString back = dir.filePath(QStringLiteral("back-%1").arg(c.length));
        writeFile(source, pattern(c.length, c.length));
        writeFile(back, "something else");
        const int writes = serviceCalls("11588");
        EXPECT_TRUE(run(&QvelFileTransferPlugin::sltWrite, source).isEmpty());
        EXPECT_EQ(serviceCalls("11588") - writes, c.chunks);
        const int reads = serviceCalls("11585");
        EXPECT_TRUE(run(&QvelFileTransferPlugin::sltRead, back).isEmpty());
        EXPECT_EQ(serviceCalls("11585") - reads, c.chunks + 1);
        EXPECT_TRUE(sameFiles(source, back));
        EXPECT_EQ(logged(30, QStringLiteral("Writing content of local file '%1' to UA file 'ns=1;s=Files.Writable' "
                                            "succeeded").arg(source)), 1);
        EXPECT_EQ(logged(30, QStringLiteral("Reading content of UA file 'ns=1;s=Files.Writable' to local file '%1' "
                                            "succeeded").arg(back)), 1);
    }
    EXPECT_EQ(QSettings().value(QStringLiteral("QvelFileTransferPlugin/LastSavePath")).toString(), dir.path());
}

TEST_F(FileTransferTest, FailuresKeepTheLocalFileAndAreReported)
{
    connect();
    const QString target = dir.filePath(QStringLiteral("kept"));
    const QByteArray before = pattern(100, 5);
    writeFile(target, before);
    auto unchanged = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) && file.readAll() == before;
    };

    // A node that is no FileType object is not taken over by the entries.
    select(filesNode("Writable"));
    select(UaNodeId(UaString("Files.Gone"), 1));
    EXPECT_EQ(plugin.nodeId(), filesNode("Writable"));
    QStringList boxes;

    // Writing the read-only object is refused at its open.
    select(filesNode("ReadOnly"));
    boxes = run(&QvelFileTransferPlugin::sltWrite, target);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Opening UA file 'ns=1;s=Files.ReadOnly' for writing returned")))
        << boxes[0].toStdString();
    EXPECT_EQ(logged(100, boxes[0]), 1);
    EXPECT_EQ(logged(30, QStringLiteral("succeeded")), 0);

    // A read whose local file cannot be written: the old content stays.
    UaAtomicFile::setFaultSeam([](UaAtomicFile::Step step) { return step == UaAtomicFile::Rename; });
    boxes = run(&QvelFileTransferPlugin::sltRead, target);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Could not write all data to local file '%1'").arg(target));
    UaAtomicFile::setFaultSeam(UaAtomicFile::FaultSeam());
    EXPECT_TRUE(unchanged());

    // A Read that fails after the first chunk, and Reads that go on past the object's
    // Size: the old content stays, the file is closed, nothing counts as success.
    struct Row
    {
        const char* node;
        const char* status;
    };
    for (const Row& row : {Row{"Failing", "BadDeviceFailure"}, Row{"Endless", "BadEncodingLimitsExceeded"}}) {
        SCOPED_TRACE(row.node);
        select(filesNode(row.node));
        const int closes = serviceCalls("11583");
        boxes = run(&QvelFileTransferPlugin::sltRead, target);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0], QStringLiteral("Reading UA file 'ns=1;s=Files.%1' returned status %2")
                                .arg(QString::fromLatin1(row.node), QString::fromLatin1(row.status)));
        EXPECT_EQ(serviceCalls("11583"), closes + 1);
        EXPECT_TRUE(unchanged());
    }
    EXPECT_EQ(logged(30, QStringLiteral("succeeded")), 0);

    // A failed open of a read: the old content stays too.
    select(filesNode("Writable"));
    disconnect();
    boxes = run(&QvelFileTransferPlugin::sltRead, target);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Opening UA file 'ns=1;s=Files.Writable' for reading returned "
                                                   "status BadConnectionClosed")))
        << boxes[0].toStdString();
    EXPECT_TRUE(unchanged());

    // A local file that cannot be read is a failure, not an empty success.
    connect();
    const int closes = serviceCalls("11583");
    boxes = run(&QvelFileTransferPlugin::sltWrite, dir.path());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Could not open local file '%1' for reading").arg(dir.path()));
    EXPECT_EQ(serviceCalls("11583"), closes);
    EXPECT_EQ(logged(30, QStringLiteral("succeeded")), 0);
}

// An object without a readable Size goes chunk by chunk into the local file, the window
// served meanwhile; Cancel during the reads leaves the target and no working file.
TEST_F(FileTransferTest, AnUnsizedObjectIsStreamedAndCanBeCancelled)
{
    connect();
    select(filesNode("Stream"));
    const QString target = dir.filePath(QStringLiteral("stream"));
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    tick.start();
    EXPECT_TRUE(run(&QvelFileTransferPlugin::sltRead, target).isEmpty());
    tick.stop();
    EXPECT_LT(longest, 500);
    EXPECT_EQ(logged(30, QStringLiteral("gives no Size")), 1);
    EXPECT_EQ(logged(30, QStringLiteral("succeeded")), 1);
    EXPECT_EQ(QFileInfo(target).size(), 2000000);
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray all = file.readAll();
        EXPECT_EQ(all.count('\x5a'), all.size());
    }

    // Cancel once the reads are under way: the file stays as it was, no working file remains.
    writeFile(target, QByteArray("before"));
    bool pressed = false;
    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress && !pressed && progress->labelText().contains(QStringLiteral("bytes"))) {
                pressed = true;
                progress->cancel();
            }
        }
    });
    press.start();
    EXPECT_TRUE(run(&QvelFileTransferPlugin::sltRead, target).isEmpty());
    press.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(logged(30, QStringLiteral("was cancelled")), 1);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("before"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Objects that do not end as their Size says. Each row: the node, the free space the
// target's file system reports, and what the user is shown.
TEST_F(FileTransferTest, ObjectsThatDoNotEndAsTheySayAreStoppedOrNamed)
{
    connect();
    const QString target = dir.filePath(QStringLiteral("kept"));
    const qint64 margin = QvelFileTransferPlugin::kFreeSpaceMargin;
    // No transfer may go on for ever: a Cancel after ten seconds ends one that would.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<QProgressDialog*>(widget))
                progress->cancel();
    });
    struct Row
    {
        const char* node;
        qint64 free;         // -1: as the system says
        int freeCallsBefore; // free space is plenty for this many asks
        const char* box;     // the one box shown, or null
        qint64 written;      // the target's size afterwards, -1: kept as it was
    };
    const Row rows[] = {
        // A Size of 2^62 does not fit: stopped before the first Read.
        {"Huge", qint64(1) << 40, 0, "stopped: the file system of", -1},
        // Without a Size the reads stop once the next chunk would eat into the margin.
        {"Stream", margin + 1000, 5, "stopped: the file system of", -1},
        // Fewer bytes than the Size gives: written, and said so.
        {"Short", -1, 0, nullptr, 3000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.node);
        writeFile(target, QByteArray("before"));
        int asked = 0;
        QvelFileTransferPlugin::setFreeSpaceSeam([row, &asked](const QString&) -> qint64 {
            if (row.free < 0 || asked++ < row.freeCallsBefore)
                return qint64(1) << 50;
            return row.free;
        });
        select(filesNode(row.node));
        const int closes = serviceCalls("11583");
        const int reads = serviceCalls("11585");
        watchdog.start(10000);
        const QStringList boxes = run(&QvelFileTransferPlugin::sltRead, target);
        const bool watchdogFired = !watchdog.isActive();
        watchdog.stop();
        QvelFileTransferPlugin::setFreeSpaceSeam({});
        EXPECT_FALSE(watchdogFired);
        EXPECT_EQ(serviceCalls("11583"), closes + 1);
        if (row.box) {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Reading UA file 'ns=1;s=Files.%1' ").arg(row.node)) &&
                        boxes[0].contains(QString::fromLatin1(row.box)))
                << boxes[0].toStdString();
        } else {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
        }
        if (std::string(row.node) == "Huge") {
            EXPECT_EQ(serviceCalls("11585"), reads);
        }
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        if (row.written < 0)
            EXPECT_EQ(file.readAll(), QByteArray("before"));
        else
            EXPECT_EQ(file.size(), row.written);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
    EXPECT_EQ(logged(50, QStringLiteral("to local file '%1' ended after 3000 of the 10000 bytes its Size gives")
                             .arg(target)),
              1);
    EXPECT_EQ(logged(30, QStringLiteral("succeeded")), 0);
}

// A failure is shown after the object's Close and once the working file is gone; a Cancel
// while a Read waits for its answer ends the transfer at once, the working file with it.
TEST_F(FileTransferTest, TheWorkingFileGoesBeforeTheBoxAndCancelDoesNotWaitForTheRead)
{
    connect();
    const QString target = dir.filePath(QStringLiteral("kept"));
    writeFile(target, QByteArray("before"));
    select(filesNode("Failing"));
    const int closes = serviceCalls("11583");
    QvelPrompt::setFileScript([target](const QvelFileRequest&) { return target; });
    int files = -1;
    int closed = -1;
    QvelPrompt::setScript([&](const QvelPromptRequest&) {
        files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size();
        closed = serviceCalls("11583") - closes;
        return QMessageBox::Ok;
    });
    plugin.sltRead();
    finish();
    EXPECT_EQ(files, 1);
    EXPECT_EQ(closed, 1);

    // The second Read of Stalled is never answered.
    app.settings.insert(QStringLiteral("General.CallTimeout"), 8000);
    select(filesNode("Stalled"));
    QElapsedTimer clock;
    qint64 pressedAt = -1;
    int filesAtCancel = -1;
    QTimer press;
    press.setInterval(20);
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* progress = qobject_cast<QProgressDialog*>(widget);
            if (progress && pressedAt < 0 && progress->labelText().contains(QStringLiteral(": 1000 of 1000 bytes"))) {
                // The second Read has gone out and waits.
                pressedAt = 0;
                QTest::qWait(300);
                pressedAt = clock.elapsed();
                QPushButton* button = progress->findChild<QPushButton*>();
                ASSERT_NE(button, nullptr);
                button->click();
                filesAtCancel = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size();
            }
        }
    });
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << r.text.toStdString();
        return QMessageBox::Ok;
    });
    clock.start();
    press.start();
    plugin.sltRead();
    finish();
    const qint64 returned = clock.elapsed();
    press.stop();
    ASSERT_GE(pressedAt, 0);
    EXPECT_LT(returned - pressedAt, 1500);
    EXPECT_EQ(filesAtCancel, 1);
    EXPECT_EQ(logged(30, QStringLiteral("was cancelled")), 1);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("before"));
}

TEST_F(FileTransferTest, CancelledDialogChangesNothing)
{
    connect();
    select(filesNode("Writable"));
    const int opens = serviceCalls("11580");
    EXPECT_TRUE(run(&QvelFileTransferPlugin::sltRead, QString()).isEmpty());
    EXPECT_TRUE(run(&QvelFileTransferPlugin::sltWrite, QString()).isEmpty());
    EXPECT_EQ(serviceCalls("11580"), opens);
    EXPECT_FALSE(QSettings().contains(QStringLiteral("QvelFileTransferPlugin/LastSavePath")));
}

int portOf(const std::string& url)
{
    return std::atoi(url.substr(url.rfind(':') + 1).c_str());
}

OpcUa_UInt16 indexOf(const UaStringArray& table, const char* uri)
{
    for (OpcUa_UInt32 i = 0; i < table.length(); ++i)
        if (UaString(&table[i]) == UaString(uri))
            return OpcUa_UInt16(i);
    return 0xFFFF;
}

TEST_F(FileTransferTest, RemappedAfterRestartWithSwappedNamespaces)
{
    const char* fixtureA = "urn:quenvale:test:fixture-a";
    std::unique_ptr<qvbench::TestServer> server(new qvbench::TestServer({"--files", "--fixture-tree"}));
    const std::string url = server->url();
    connect(url);
    const UaStringArray before = app.live.getNamespaceTable();
    const OpcUa_UInt16 oldIndex = indexOf(before, fixtureA);
    ASSERT_NE(oldIndex, 0xFFFF);
    select(filesNode("Sub", oldIndex));
    ASSERT_TRUE(shown());
    disconnect();
    server.reset();
    server.reset(new qvbench::TestServer({"--files", "--fixture-tree", "--swap-namespaces", "--port",
                                          std::to_string(portOf(url))}));
    connect(url);
    const UaStringArray after = app.live.getNamespaceTable();
    NamespaceMap map;
    for (OpcUa_UInt32 i = 0; i < before.length(); ++i) {
        const OpcUa_UInt16 to = indexOf(after, UaString(&before[i]).toUtf8());
        if (to != 0xFFFF)
            map.insert(OpcUa_UInt16(i), to);
    }
    ASSERT_NE(map.value(oldIndex), oldIndex);
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, map);
    EXPECT_EQ(plugin.nodeId(), filesNode("Sub", indexOf(after, fixtureA)));
    EXPECT_TRUE(shown());
    const QString local = dir.filePath(QStringLiteral("sub"));
    EXPECT_TRUE(run(&QvelFileTransferPlugin::sltRead, local).isEmpty());
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("log\n"));

    // With its namespace gone from the next map the entries hide.
    plugin.serverStatusChanged(1, QvelConnectionStatus::Connected, {{0, 0}, {1, 1}});
    EXPECT_FALSE(plugin.readAction()->isVisible());
    EXPECT_FALSE(plugin.writeAction()->isVisible());
    disconnect();
}

// The program's road: the session belongs to a server node, which is removed while the
// reads of an unsized object run beside the served window (every answer held by the server).
// The removal waits for the reads, which then fail; the local file stays as it was.
class NodeApplication : public LiveApplication
{
public:
    UaSession* session(ProjectServerId serverId) override { return serverId == 1 && node ? node->session() : nullptr; }
    // With nodeTypes the type look-ups are the node's, as in the program.
    std::function<void()> typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) override
    {
        return nodeTypes && node ? node->typeInfoFetch(nodeIds) : LiveApplication::typeInfoFetch(serverId, nodeIds);
    }
    UaNodeId typeDefinition(ProjectServerId serverId, const UaNodeId& nodeId) override
    {
        return nodeTypes && node ? node->typeDefinition(nodeId) : LiveApplication::typeDefinition(serverId, nodeId);
    }
    bool isSubtypeOf(ProjectServerId serverId, const UaNodeId& type, const UaNodeId& baseType) override
    {
        return nodeTypes && node ? node->isSubtypeOf(type, baseType)
                                 : LiveApplication::isSubtypeOf(serverId, type, baseType);
    }
    QvelProjectNodeServer* node = nullptr;
    bool nodeTypes = false;
};

class FileTransferRemoval : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { qvtest::setUpNodeProfile(); }
    static void TearDownTestSuite() { qvtest::tearDownNodeProfile(); }
    void TearDown() override
    {
        qvtest::failOnUnscriptedPrompts();
        plugin.cleanup();
        app.node = nullptr;
        delete node;
    }

    // The read's target: "kept" in dir, holding "before", which the file question names;
    // the texts of the message boxes shown go to boxes.
    QString keptTarget()
    {
        const QString target = dir.filePath(QStringLiteral("kept"));
        writeFile(target, QByteArray("before"));
        QvelPrompt::setFileScript([target](const QvelFileRequest&) { return target; });
        QvelPrompt::setScript([this](const QvelPromptRequest& r) {
            boxes << r.text;
            return QMessageBox::Ok;
        });
        return target;
    }

    QTemporaryDir dir;
    NodeApplication app;
    QvelProjectNodeServer* node = nullptr;
    QvelFileTransferPlugin plugin;
    QStringList boxes;
};

TEST_F(FileTransferRemoval, AServerRemovedDuringTheReadsKeepsItsSessionUntilTheyEnd)
{
    qvbench::TestServer server({"--files", "--file-stream", "2000000", "--max-bytestring-length", "4096",
                                "--response-delay", "20"});
    app.addServer(1, QStringLiteral("files"));
    app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
    plugin.initialize(&app);
    app.node = node = qvtest::connectedNode(server.url(), QStringLiteral("files-removal"), &app);
    plugin.currentNodeChanged(1, filesNode("Stream"), OpcUa_NodeClass_Object, UaNodeId(UaString("Files"), 1));
    ASSERT_TRUE(plugin.readAction()->isVisible());

    const QString target = keptTarget();
    // Once bytes have come, the removal happens among the events the reads serve.
    bool servedDuringRead = false;
    const qvtest::OnProgress removal(
        [](const QString& label) { return label.endsWith(QStringLiteral(" bytes")) && !label.endsWith(": 0 bytes"); },
        [&] {
            servedDuringRead = QvelGuiQueue::servingWorkRunning();
            app.node = nullptr;
            qvtest::removeNode(node, [&] { plugin.serverRemoved(1); });
        });
    plugin.sltRead();
    EXPECT_TRUE(qvtest::waitFor([&] { return !plugin.busy(); }, 30000));
    EXPECT_TRUE(removal.done());
    EXPECT_TRUE(servedDuringRead);
    // One box for the transfer, whatever failed in it; the log has each failure.
    ASSERT_EQ(boxes.size(), 1) << boxes.join(QLatin1String("\n--\n")).toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("Reading UA file 'ns=1;s=Files.Stream' returned status Bad")))
        << boxes[0].toStdString();
    for (const QString& line : boxes[0].split(QLatin1Char('\n'))) {
        bool logged = false;
        for (const auto& entry : app.log())
            logged = logged || (entry.level == QvelLogLevel::Error && entry.message == line);
        EXPECT_TRUE(logged) << line.toStdString();
    }
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("before"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A read cancelled while its Read waits for an answer that never comes goes on beside
// the window until that call ends: it still counts as work on the session, so a server
// removed meanwhile keeps its session until the read has let go of it.
TEST_F(FileTransferRemoval, ACancelledReadKeepsTheSessionUntilItsCallEnds)
{
    qvbench::TestServer server({"--files", "--unfinished-files"});
    app.addServer(1, QStringLiteral("files"));
    app.settings.insert(QStringLiteral("General.CallTimeout"), 4000);
    plugin.initialize(&app);
    app.node = node = qvtest::connectedNode(server.url(), QStringLiteral("files-cancel"), &app);
    plugin.currentNodeChanged(1, filesNode("Stalled"), OpcUa_NodeClass_Object, UaNodeId(UaString("Files"), 1));
    ASSERT_TRUE(qvtest::waitFor([&] { return plugin.readAction()->isVisible(); }));

    const QString target = keptTarget();
    // The first Read has come, the second waits: Cancel.
    const qvtest::OnProgress cancel([](const QString& label) { return label.endsWith(QStringLiteral(": 1000 of 1000 bytes")); },
                                    [] {
                                        for (QWidget* widget : QApplication::topLevelWidgets())
                                            if (auto* progress = qobject_cast<QProgressDialog*>(widget))
                                                progress->cancel();
                                    });
    QElapsedTimer clock;
    clock.start();
    plugin.sltRead();
    auto cancelled = [&] {
        for (const auto& entry : app.log())
            if (entry.message.contains(QStringLiteral("was cancelled")))
                return true;
        return false;
    };
    ASSERT_TRUE(qvtest::waitFor(cancelled, 10000));
    EXPECT_TRUE(cancel.done());
    ASSERT_LT(clock.elapsed(), 3500) << "the stalled Read ended before the test could remove the server";
    EXPECT_TRUE(QvelGuiQueue::servingWorkRunning());
    app.node = nullptr;
    qvtest::removeNode(node, [&] { plugin.serverRemoved(1); });
    // Only the session's own end, handed to a step thread, is left.
    EXPECT_TRUE(qvtest::waitFor([] { return !QvelGuiQueue::servingWorkRunning(); }));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("before"));
}

// Neither transfer holds the window while the server takes its time: each slot returns
// at once and the transfer ends, with what it always says, beside the window.
TEST_F(FileTransferRemoval, TransfersReturnAtOnceWhileTheServerIsSlow)
{
    qvbench::TestServer server({"--files", "--response-delay", "250"});
    app.addServer(1, QStringLiteral("files"));
    app.settings.insert(QStringLiteral("General.CallTimeout"), 5000);
    plugin.initialize(&app);
    app.node = node = qvtest::connectedNode(server.url(), QStringLiteral("files-slow"), &app);
    app.nodeTypes = true;
    // The node's type and its chain are not known yet: they are fetched beside the window.
    qvtest::OwnClock clock;
    clock.start();
    plugin.currentNodeChanged(1, filesNode("Sub"), OpcUa_NodeClass_Object, UaNodeId(UaString("Files"), 1));
    EXPECT_LT(clock.elapsed(), 300);
    EXPECT_FALSE(plugin.readAction()->isVisible());
    ASSERT_TRUE(qvtest::waitFor([&] { return plugin.readAction()->isVisible(); }));
    EXPECT_EQ(plugin.nodeId(), filesNode("Sub"));
    // Known now: the entries show at once.
    plugin.currentNodeChanged(1, filesNode("Writable"), OpcUa_NodeClass_Object, UaNodeId(UaString("Files"), 1));
    plugin.currentNodeChanged(1, filesNode("Sub"), OpcUa_NodeClass_Object, UaNodeId(UaString("Files"), 1));
    EXPECT_TRUE(plugin.readAction()->isVisible());
    EXPECT_EQ(plugin.nodeId(), filesNode("Sub"));
    plugin.currentNodeChanged(1, filesNode("Writable"), OpcUa_NodeClass_Object, UaNodeId(UaString("Files"), 1));
    ASSERT_TRUE(qvtest::waitFor([&] { return plugin.readAction()->isVisible(); }));
    EXPECT_EQ(plugin.nodeId(), filesNode("Writable"));
    QvelPrompt::setScript([](const QvelPromptRequest& r) {
        ADD_FAILURE() << r.text.toStdString();
        return QMessageBox::Ok;
    });
    auto said = [&](const QString& part) {
        for (const auto& entry : app.log())
            if (entry.message.contains(part))
                return true;
        return false;
    };

    const QString source = dir.filePath(QStringLiteral("source"));
    writeFile(source, pattern(3000, 7));
    QvelPrompt::setFileScript([source](const QvelFileRequest&) { return source; });
    clock.restart();
    plugin.sltWrite();
    EXPECT_LT(clock.elapsed(), 500);
    ASSERT_TRUE(qvtest::waitFor([&] { return said(QStringLiteral("to UA file 'ns=1;s=Files.Writable' succeeded")); }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    const QString back = dir.filePath(QStringLiteral("back"));
    QvelPrompt::setFileScript([back](const QvelFileRequest&) { return back; });
    clock.restart();
    plugin.sltRead();
    EXPECT_LT(clock.elapsed(), 500);
    ASSERT_TRUE(qvtest::waitFor([&] { return said(QStringLiteral("to local file '%1' succeeded").arg(back)); }));
    EXPECT_TRUE(sameFiles(source, back));
    app.node = nullptr;
    qvtest::removeNode(node, [&] { plugin.serverRemoved(1); });
}

} // namespace
