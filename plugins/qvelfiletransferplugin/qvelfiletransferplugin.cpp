#include "qvelfiletransferplugin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QStorageInfo>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <clientsdk/uafileobject.h>
#include <clientsdk/uasession.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qveljobpool.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uaatomicfile.h>
#include <uabase/uafile.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastructurearrays.h>
#include <uastack/opcua_memory.h>

using namespace UaClientSdk;

QvelFileTransferPlugin* QvelFileTransferPlugin::instance = nullptr;

namespace {

const OpcUa_Byte kModeRead = 1;
const OpcUa_Byte kModeWriteErase = 6;
const OpcUa_UInt32 kFileType = 11575;
const OpcUa_UInt32 kHasProperty = 46;

int resourceUsers = 0; // GUI thread

QString utf8(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

QString nodeText(const UaNodeId& nodeId)
{
    return utf8(nodeId.toString());
}

QString statusText(const UaStatus& status)
{
    return utf8(UaStatusCode(status.statusCode()).toString());
}

// Half the session's byte-string limit, even, so that a chunk always fits an answer.
OpcUa_Int32 chunkLength(UaSession* session)
{
    const OpcUa_UInt32 half = (session->maxByteStringLength() / 2) & ~1u;
    return OpcUa_Int32(qBound<OpcUa_UInt32>(2, half, 0x7FFFFFFE));
}

// The object's Size property, or false when the server does not give it.
bool fileSize(UaSession* session, ServiceSettings& settings, const UaNodeId& file, OpcUa_UInt64& size)
{
    UaBrowsePaths paths;
    paths.create(1);
    file.copyTo(&paths[0].StartingNode);
    auto* element = static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
    if (element == nullptr)
        return false;
    OpcUa_RelativePathElement_Initialize(element);
    UaNodeId(kHasProperty, 0).copyTo(&element->ReferenceTypeId);
    element->IncludeSubtypes = OpcUa_True;
    UaQualifiedName(UaString("Size"), 0).copyTo(&element->TargetName);
    paths[0].RelativePath.NoOfElements = 1;
    paths[0].RelativePath.Elements = element;
    UaBrowsePathResults results;
    UaDiagnosticInfos diagnostics;
    if (session->translateBrowsePathsToNodeIds(settings, paths, results, diagnostics).isBad() || results.length() != 1 ||
        UaStatusCode(results[0].StatusCode).isNotGood() || results[0].NoOfTargets < 1)
        return false;
    UaReadValueIds items;
    items.create(1);
    OpcUa_NodeId_CopyTo(&results[0].Targets[0].TargetId.NodeId, &items[0].NodeId);
    items[0].AttributeId = OpcUa_Attributes_Value;
    UaDataValues values;
    if (session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, items, values, diagnostics).isBad() ||
        values.length() != 1 || UaStatusCode(values[0].StatusCode).isNotGood())
        return false;
    return UaVariant(values[0].Value).toUInt64(size) == OpcUa_Good;
}

std::mutex seamMutex;
QvelFileTransferPlugin::FreeSpace freeSpaceSeam; // guarded by seamMutex

qint64 freeSpace(const QString& folder)
{
    {
        std::lock_guard<std::mutex> hold(seamMutex);
        if (freeSpaceSeam)
            return freeSpaceSeam(folder);
    }
    QStorageInfo storage(folder);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// The threads of the reads, which go on after a Cancel until their call ends (its
// time-out at the latest); the stack must outlive them, so cleanup joins them.
std::unique_ptr<QvelJobPool> readThreads;
// Reads at once, a stalled one each at worst; more wait their turn.
const int kReadThreads = 4;
const int kReadsWaiting = 64;

// One read of a FileType object into the working file beside the target, on a thread of
// its own. The window waits for it serving events; Cancel ends the wait at once and
// removes the working file, while a Read still under way ends with its call and finds the
// job cancelled. Everything the thread and the window share is in here.
struct ReadJob
{
    enum Kind { Done, Cancelled, OpenFailed, LocalFailed, ReadFailed, WriteFailed, NoSpace };

    ReadJob(UaSession* owner, const UaNodeId& node, const QString& target, OpcUa_UInt32 timeout)
        : session(*owner), file(owner), nodeId(node), fileName(target), folder(QFileInfo(target).absolutePath()),
          length(chunkLength(owner))
    {
        settings.callTimeout = timeout;
    }

    void run()
    {
        UaStatus status = file.open(settings, nodeId, kModeRead);
        if (status.isNotGood()) {
            finish(OpenFailed, status);
            return;
        }
        OpcUa_UInt64 stated = 0;
        sizeKnown = fileSize(&session, settings, nodeId, stated);
        size = stated;
        opened = true;
        const OpcUa_UInt64 limit = sizeKnown ? stated : QvelFileTransferPlugin::kUnsizedLimit;
        Kind outcome = Done;
        {
            std::lock_guard<std::mutex> hold(mutex);
            if (!cancelled && writer.begin(UaString(fileName.toUtf8().constData()), UaAtomicFile::Readable) != 0)
                outcome = LocalFailed;
        }
        // What the Size announces must fit, with the margin left over.
        if (outcome == Done && sizeKnown && !fits(stated))
            outcome = NoSpace;
        UaByteString chunk;
        OpcUa_UInt64 total = 0;
        while (outcome == Done && !cancelled) {
            chunk.clear();
            status = file.read(settings, length, chunk);
            if (status.isNotGood()) {
                outcome = ReadFailed;
                break;
            }
            if (chunk.length() <= 0)
                break;
            total += OpcUa_UInt64(chunk.length());
            // More than asked for, or more than the object can hold: the server misbehaves.
            if (chunk.length() > length || total > limit) {
                outcome = ReadFailed;
                status = OpcUa_BadEncodingLimitsExceeded;
                break;
            }
            if (!fits(OpcUa_UInt64(chunk.length()))) {
                outcome = NoSpace;
                break;
            }
            std::lock_guard<std::mutex> hold(mutex);
            if (cancelled)
                break;
            if (writer.append(reinterpret_cast<const char*>(chunk.data()), size_t(chunk.length())) != 0) {
                outcome = WriteFailed;
                break;
            }
            received = total;
        }
        closeStatus = file.close(settings);
        std::lock_guard<std::mutex> hold(mutex);
        if (cancelled)
            outcome = Cancelled;
        // The working file goes before anything is shown, and a complete one takes the
        // target's name before the window hears of it.
        if (outcome != Done || closeStatus.isNotGood())
            writer.abort();
        else if (writer.commit() != 0)
            outcome = WriteFailed;
        kind = outcome;
        this->status = status;
        done = true;
        wake.notify_all();
    }

    // GUI thread: the reads go on without the window; the working file goes now.
    void cancel()
    {
        std::lock_guard<std::mutex> hold(mutex);
        cancelled = true;
        if (!done)
            writer.abort();
        wake.notify_all();
    }

    // Any thread: the waiting window's end of it.
    void waitUntilDoneOrCancelled()
    {
        std::unique_lock<std::mutex> hold(mutex);
        wake.wait(hold, [this] { return done || cancelled; });
    }

    bool fits(OpcUa_UInt64 coming) const
    {
        const qint64 available = freeSpace(folder);
        return available < 0 || (coming <= OpcUa_UInt64(available) &&
                                 available - qint64(coming) >= QvelFileTransferPlugin::kFreeSpaceMargin);
    }

    void finish(Kind k, const UaStatus& s)
    {
        std::lock_guard<std::mutex> hold(mutex);
        kind = cancelled ? Cancelled : k;
        status = s;
        done = true;
        wake.notify_all();
    }

    UaSession session; // shares the owner's; the job may outlive the owner's handle
    UaFileObject file;
    ServiceSettings settings;
    const UaNodeId nodeId;
    const QString fileName;
    const QString folder;
    const OpcUa_Int32 length;

    std::atomic<bool> sizeKnown{false};
    std::atomic<OpcUa_UInt64> size{0};
    std::atomic<OpcUa_UInt64> received{0};
    std::atomic<bool> opened{false};

    std::mutex mutex;
    std::condition_variable wake;
    UaAtomicFile::Writer writer; // guarded by mutex
    std::atomic<bool> cancelled{false}; // set under mutex; the loop reads it between Reads
    bool done = false;           // guarded by mutex
    Kind kind = Done;            // guarded by mutex, set with done
    UaStatus status;
    UaStatus closeStatus;
};

} // namespace

void QvelFileTransferPlugin::setFreeSpaceSeam(FreeSpace seam)
{
    std::lock_guard<std::mutex> hold(seamMutex);
    freeSpaceSeam = std::move(seam);
}

QvelFileTransferPlugin::~QvelFileTransferPlugin()
{
    cleanup();
}

void QvelFileTransferPlugin::initialize(QvelApplicationInterface* app)
{
    setObjectName(QStringLiteral("QvelFileTransferPlugin"));
    if (resourceUsers++ == 0)
        Q_INIT_RESOURCE(fileTransferPlugin);
    instance = this;
    m_pAppInterface = app;
    m_serverId = 0xFFFFFFFF;
    m_pReadAction = new QAction(qvelIcon(QStringLiteral(":/qvelfiletransferplugin/images/fileread.png")),
                                tr("Read to local file..."), this);
    m_pWriteAction = new QAction(qvelIcon(QStringLiteral(":/qvelfiletransferplugin/images/filewrite.png")),
                                 tr("Write from local file..."), this);
    m_pReadAction->setVisible(false);
    m_pWriteAction->setVisible(false);
    connect(m_pReadAction, &QAction::triggered, this, &QvelFileTransferPlugin::sltRead);
    connect(m_pWriteAction, &QAction::triggered, this, &QvelFileTransferPlugin::sltWrite);
    m_pAppInterface->addContextAction(m_pReadAction);
    m_pAppInterface->addContextAction(m_pWriteAction);
}

void QvelFileTransferPlugin::cleanup()
{
    if (!m_pReadAction)
        return;
    if (m_pAppInterface) {
        m_pAppInterface->removeContextAction(m_pReadAction);
        m_pAppInterface->removeContextAction(m_pWriteAction);
    }
    delete m_pReadAction;
    delete m_pWriteAction;
    m_pReadAction = nullptr;
    m_pWriteAction = nullptr;
    // Reads cancelled by the user end with their call: the pool waits for them.
    readThreads.reset();
    if (--resourceUsers == 0)
        Q_CLEANUP_RESOURCE(fileTransferPlugin);
    if (instance == this)
        instance = nullptr;
}

void QvelFileTransferPlugin::currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId,
                                                OpcUa_NodeClass nodeClass, const UaNodeId&)
{
    if (!m_pReadAction)
        return;
    // The look-ups below may wait beside the window; a node chosen meanwhile wins.
    const quint64 turn = ++m_currentNodeTurn;
    m_pReadAction->setVisible(false);
    m_pWriteAction->setVisible(false);
    if (nodeClass != OpcUa_NodeClass_Object)
        return;
    const UaNodeId type = m_pAppInterface->typeDefinition(serverId, nodeId);
    const UaNodeId fileType(kFileType, 0);
    const bool isFile = !type.isNull() && (type == fileType || m_pAppInterface->isSubtypeOf(serverId, type, fileType));
    if (!isFile || turn != m_currentNodeTurn || !m_pReadAction)
        return;
    m_pReadAction->setVisible(true);
    m_pWriteAction->setVisible(true);
    m_serverId = serverId;
    m_nodeId = nodeId;
}

void QvelFileTransferPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                                 const NamespaceMap& namespaceMap)
{
    if (serverId != m_serverId || status != QvelConnectionStatus::Connected || namespaceMap.isEmpty())
        return;
    if (!namespaceMap.contains(m_nodeId.namespaceIndex())) {
        if (m_pReadAction) {
            m_pReadAction->setVisible(false);
            m_pWriteAction->setVisible(false);
        }
        return;
    }
    m_nodeId.setNamespaceIndex(namespaceMap.value(m_nodeId.namespaceIndex()));
}

void QvelFileTransferPlugin::log(int level, const QString& message)
{
    m_pAppInterface->addLog(level, message, int(m_serverId), tr("File Transfer Plugin"));
}

void QvelFileTransferPlugin::fail(const QString& message)
{
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::restoreOverrideCursor();
    log(QvelLogLevel::Error, message);
    QvelPrompt::warning(nullptr, tr("File Transfer Failed"), message, QMessageBox::Ok);
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

int QvelFileTransferPlugin::callTimeout() const
{
    return m_pAppInterface->setting(QStringLiteral("General.CallTimeout")).toInt();
}

QString QvelFileTransferPlugin::chooseFile(bool forSaving)
{
    QSettings settings;
    settings.beginGroup(objectName());
    const QString folder = settings.value(QStringLiteral("LastSavePath")).toString();
    const QString fileName = forSaving ? QvelPrompt::saveFileName(nullptr, tr("Save File"), folder, QString())
                                       : QvelPrompt::openFileName(nullptr, tr("Load File"), folder, QString());
    if (!fileName.isEmpty())
        settings.setValue(QStringLiteral("LastSavePath"), QFileInfo(fileName).absolutePath());
    settings.endGroup();
    return fileName;
}

void QvelFileTransferPlugin::sltRead()
{
    UaSession* session = m_pAppInterface->session(m_serverId);
    if (!session)
        return;
    const QString fileName = chooseFile(true);
    if (fileName.isEmpty())
        return;
    // The content goes to a new file beside the target, renamed over it only after a
    // complete transfer: a failure leaves an existing target as it was.
    const QFileInfo target(fileName);
    if (target.isDir() || !target.absoluteDir().exists()) {
        fail(tr("Could not open local file '%1' for writing").arg(fileName));
        return;
    }

    // The calls run on the job's thread; the window shows how far they got and takes Cancel.
    const auto job = std::make_shared<ReadJob>(session, m_nodeId, fileName, OpcUa_UInt32(callTimeout()));
    const QString node = nodeText(m_nodeId);
    QProgressDialog progress(tr("Reading UA file '%1'...").arg(node), tr("Cancel"), 0, 0);
    progress.setWindowTitle(tr("File Transfer"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    // Cancel takes the working file away at once, whatever the Read under way does.
    QObject::connect(&progress, &QProgressDialog::canceled, [job] { job->cancel(); });
    QTimer tick;
    tick.setInterval(20);
    bool logged = false;
    const auto noSize = [&] {
        if (logged || !job->opened || job->sizeKnown)
            return;
        logged = true;
        log(QvelLogLevel::Info, tr("UA file '%1' gives no Size; at most %2 bytes are read").arg(node).arg(kUnsizedLimit));
    };
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (progress.wasCanceled()) {
            job->cancel();
            return;
        }
        if (!job->opened)
            return;
        const OpcUa_UInt64 bytes = job->received;
        const OpcUa_UInt64 size = job->size;
        if (!job->sizeKnown) {
            noSize();
            progress.setLabelText(tr("Reading UA file '%1': %2 bytes").arg(node).arg(bytes));
            return;
        }
        // Per mille of the Size, or the bytes alone when a step of it would take too long.
        if (size > 0 && size / 1000 <= (OpcUa_UInt64(1) << 30)) {
            progress.setMaximum(1000);
            progress.setValue(int(qMin<OpcUa_UInt64>(bytes * 1000 / size, 1000)));
        }
        progress.setLabelText(tr("Reading UA file '%1': %2 of %3 bytes").arg(node).arg(bytes).arg(size));
    });
    tick.start();
    struct Run : QvelJob
    {
        explicit Run(std::shared_ptr<ReadJob> read) : QvelJob(true), read(std::move(read)) {}
        // Dropped unrun (the pool went first): the window's wait ends as a Cancel would.
        ~Run() override
        {
            if (!ran)
                read->cancel();
        }
        void run() override
        {
            ran = true;
            read->run();
        }
        const std::shared_ptr<ReadJob> read;
        bool ran = false;
    };
    if (!readThreads)
        readThreads.reset(new QvelJobPool(kReadThreads, kReadsWaiting));
    readThreads->addJob(new Run(job));
    const QPointer<QvelFileTransferPlugin> self(this);
    // The wait is a served call: a server removed meanwhile keeps its session until it ends.
    QvelGuiQueue::runServingEvents([job] { job->waitUntilDoneOrCancelled(); });
    tick.stop();
    if (!self)
        return;
    noSize();
    std::unique_lock<std::mutex> hold(job->mutex);
    if (job->cancelled && !job->done) {
        hold.unlock();
        log(QvelLogLevel::Info, tr("Reading UA file '%1' was cancelled").arg(node));
        return;
    }
    const ReadJob::Kind kind = job->kind;
    const UaStatus status = job->status;
    const UaStatus closeStatus = job->closeStatus;
    hold.unlock();
    progress.reset();
    switch (kind) {
    case ReadJob::Done: break;
    case ReadJob::Cancelled:
        log(QvelLogLevel::Info, tr("Reading UA file '%1' was cancelled").arg(node));
        break;
    case ReadJob::OpenFailed:
        fail(tr("Opening UA file '%1' for reading returned status %2").arg(node, statusText(status)));
        return;
    case ReadJob::LocalFailed:
    case ReadJob::WriteFailed: fail(tr("Could not write all data to local file '%1'").arg(fileName)); break;
    case ReadJob::ReadFailed:
        fail(tr("Reading UA file '%1' returned status %2").arg(node, statusText(status)));
        break;
    case ReadJob::NoSpace:
        fail(tr("Reading UA file '%1' stopped: the file system of '%2' would keep less than %3 bytes free")
                 .arg(node, job->folder)
                 .arg(kFreeSpaceMargin));
        break;
    }
    if (closeStatus.isNotGood() && kind != ReadJob::Cancelled)
        fail(tr("Closing UA file '%1' returned status %2").arg(node, statusText(closeStatus)));
    if (kind != ReadJob::Done || closeStatus.isNotGood())
        return;
    const OpcUa_UInt64 received = job->received;
    if (job->sizeKnown && received < job->size) {
        log(QvelLogLevel::Warning, tr("Reading content of UA file '%1' to local file '%2' ended after %3 of the %4 "
                                      "bytes its Size gives")
                                       .arg(node, fileName)
                                       .arg(received)
                                       .arg(OpcUa_UInt64(job->size)));
        return;
    }
    log(QvelLogLevel::Info, tr("Reading content of UA file '%1' to local file '%2' succeeded").arg(node, fileName));
}

void QvelFileTransferPlugin::sltWrite()
{
    UaSession* session = m_pAppInterface->session(m_serverId);
    if (!session)
        return;
    const QString fileName = chooseFile(false);
    if (fileName.isEmpty())
        return;
    auto local = std::make_shared<UaFile>(UaString(fileName.toUtf8().constData()));
    if (QFileInfo(fileName).isDir() || !local->open(1)) {
        fail(tr("Could not open local file '%1' for reading").arg(fileName));
        return;
    }

    // The calls run beside the served window; what failed is shown once they have ended,
    // in the order it happened.
    const QString node = nodeText(m_nodeId);
    const UaNodeId nodeId = m_nodeId;
    const OpcUa_UInt32 timeout = OpcUa_UInt32(callTimeout());
    QStringList failures;
    bool opened = false;
    const QPointer<QvelFileTransferPlugin> self(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QvelGuiQueue::runServingEvents([&, session] {
        UaFileObject file(session);
        ServiceSettings settings;
        settings.callTimeout = timeout;
        UaStatus status = file.open(settings, nodeId, kModeWriteErase);
        if (status.isNotGood()) {
            failures << tr("Opening UA file '%1' for writing returned status %2").arg(node, statusText(status));
            return;
        }
        opened = true;
        const OpcUa_Int64 localSize = local->size();
        QByteArray buffer(chunkLength(session), Qt::Uninitialized);
        OpcUa_Int64 total = 0;
        for (;;) {
            const OpcUa_Int64 count = local->read(buffer.data(), buffer.size());
            // The end comes when all the bytes the file had are read; an earlier 0 or
            // less is a read error.
            if (count <= 0) {
                if (count < 0 || total < localSize)
                    failures << tr("Could not read local file '%1'").arg(fileName);
                break;
            }
            total += count;
            status = file.write(settings,
                                UaByteString(OpcUa_Int32(count), reinterpret_cast<const OpcUa_Byte*>(buffer.constData())));
            if (status.isNotGood()) {
                failures << tr("Writing UA file '%1' returned status %2").arg(node, statusText(status));
                break;
            }
        }
        status = file.close(settings);
        if (status.isNotGood())
            failures << tr("Closing UA file '%1' returned status %2").arg(node, statusText(status));
    });
    QApplication::restoreOverrideCursor();
    local->close();
    if (!self)
        return;
    for (const QString& failure : failures)
        fail(failure);
    if (opened && failures.isEmpty())
        log(QvelLogLevel::Info,
            tr("Writing content of local file '%1' to UA file '%2' succeeded").arg(fileName, node));
}
