#include "qvelfiletransferplugin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSettings>
#include <QStorageInfo>
#include <QTimer>

#include <atomic>
#include <memory>
#include <mutex>

#include <clientsdk/uafileobject.h>
#include <clientsdk/uasession.h>
#include <quenvale/jobs/qvelguiqueue.h>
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
// its own. The window follows it on a timer; Cancel ends the read for the window at once
// and removes the working file, while a Read still under way ends with its call and finds
// the job cancelled. Everything the thread and the window share is in here.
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
    }

    // Any thread: the reads go on without the window; the working file goes now.
    void cancel()
    {
        std::lock_guard<std::mutex> hold(mutex);
        cancelled = true;
        if (!done)
            writer.abort();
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
    UaAtomicFile::Writer writer; // guarded by mutex
    std::atomic<bool> cancelled{false}; // set under mutex; the loop reads it between Reads
    bool done = false;           // guarded by mutex
    Kind kind = Done;            // guarded by mutex, set with done
    UaStatus status;
    UaStatus closeStatus;
};

// A read's job on a thread of the pool. It counts as work on the session from the moment
// it is given to the pool until it has let go of it, also after a Cancel, so a server
// removed meanwhile keeps its session until then; its end is posted to the window.
struct ReadRun : QvelJob
{
    ReadRun(std::shared_ptr<ReadJob> read, QvelCallGuard guard, std::function<void()> ended)
        : QvelJob(true), read(std::move(read)), guard(std::move(guard)), ended(std::move(ended)),
          counted(QvelGuiQueue::beginSessionWork())
    {
    }
    ~ReadRun() override
    {
        // Dropped unrun (the pool went first): the read ends as a Cancel would.
        if (!ran)
            read->cancel();
        QvelGuiQueue::post(guard, std::move(ended));
        QvelGuiQueue::endSessionWork(counted);
    }
    void run() override
    {
        ran = true;
        read->run();
    }
    const std::shared_ptr<ReadJob> read;
    const QvelCallGuard guard;
    std::function<void()> ended;
    const QvelGuiQueue::SessionWork counted;
    bool ran = false;
};

// GUI thread: a type look-up answered from what is known, never waiting for the server.
template <class LookUp>
bool fromWhatIsKnown(LookUp lookUp)
{
    return QvelGuiQueue::answerFromWhatIsKnown(lookUp);
}

} // namespace

// A read under way as the window sees it: its job, its progress dialog and the timer
// that shows the job's progress.
struct QvelFileTransferPlugin::Read
{
    quint64 id = 0;
    std::shared_ptr<ReadJob> job;
    QString node;
    QString fileName;
    QProgressDialog* progress = nullptr; // no parent; goes with the read
    QTimer* tick = nullptr;              // a child of the plug-in; goes with the read
    bool logged = false;                 // the missing Size was logged
};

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
    m_nodeFlows.cancel();
    // Writes still under way end beside the window, unseen.
    m_writes.cancel();
    for (; m_writeCursors > 0; --m_writeCursors)
        QApplication::restoreOverrideCursor();
    // Reads still under way are cancelled; their working files go now.
    for (Read* read : m_reads) {
        read->job->cancel();
        delete read->tick;
        delete read->progress;
        delete read;
    }
    m_reads.clear();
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
    // A node chosen while the look-ups below run wins.
    m_nodeFlows.cancel();
    m_pReadAction->setVisible(false);
    m_pWriteAction->setVisible(false);
    if (nodeClass != OpcUa_NodeClass_Object)
        return;
    const UaNodeId fileType(kFileType, 0);
    // Mostly the node's type and its chain are known: the entries show at once.
    bool isFile = false;
    if (fromWhatIsKnown([&] {
            const UaNodeId type = m_pAppInterface->typeDefinition(serverId, nodeId);
            isFile = !type.isNull() && (type == fileType || m_pAppInterface->isSubtypeOf(serverId, type, fileType));
        })) {
        if (isFile)
            showEntries(serverId, nodeId);
        return;
    }
    // Otherwise the server's type records of the node, then of its type, come first.
    const std::function<void()> fetchNode = m_pAppInterface->typeInfoFetch(serverId, {nodeId});
    if (!fetchNode)
        return;
    m_nodeFlows.start([this, serverId, nodeId, fileType, fetchNode](QvelFlow& flow) {
        flow.step(fetchNode, [this, flow, serverId, nodeId, fileType]() mutable {
            UaNodeId type;
            fromWhatIsKnown([&] { type = m_pAppInterface->typeDefinition(serverId, nodeId); });
            if (type.isNull())
                return;
            if (type == fileType) {
                showEntries(serverId, nodeId);
                return;
            }
            const std::function<void()> fetchType = m_pAppInterface->typeInfoFetch(serverId, {type});
            if (!fetchType)
                return;
            flow.step(fetchType, [this, serverId, nodeId, type, fileType] {
                bool subtype = false;
                fromWhatIsKnown([&] { subtype = m_pAppInterface->isSubtypeOf(serverId, type, fileType); });
                if (subtype)
                    showEntries(serverId, nodeId);
            });
        });
    });
}

void QvelFileTransferPlugin::showEntries(ProjectServerId serverId, const UaNodeId& nodeId)
{
    m_pReadAction->setVisible(true);
    m_pWriteAction->setVisible(true);
    m_serverId = serverId;
    m_nodeId = nodeId;
}

bool QvelFileTransferPlugin::busy() const
{
    return m_nodeFlows.busy() || m_writes.busy() || !m_reads.isEmpty();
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

void QvelFileTransferPlugin::fail(const QStringList& messages)
{
    const bool busy = QApplication::overrideCursor() != nullptr;
    if (busy)
        QApplication::restoreOverrideCursor();
    for (const QString& message : messages)
        log(QvelLogLevel::Error, message);
    QvelPrompt::warning(nullptr, tr("File Transfer Failed"), messages.join(QLatin1Char('\n')), QMessageBox::Ok);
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

    // The calls run on the job's thread; the window shows how far they got and takes Cancel,
    // and hears of the end when it comes.
    auto* read = new Read;
    read->id = ++m_lastRead;
    read->job = std::make_shared<ReadJob>(session, m_nodeId, fileName, OpcUa_UInt32(callTimeout()));
    read->node = nodeText(m_nodeId);
    read->fileName = fileName;
    read->progress = new QProgressDialog(tr("Reading UA file '%1'...").arg(read->node), tr("Cancel"), 0, 0);
    read->progress->setWindowTitle(tr("File Transfer"));
    read->progress->setWindowModality(Qt::ApplicationModal);
    read->progress->setMinimumDuration(500);
    m_reads.append(read);
    const std::shared_ptr<ReadJob> job = read->job;
    const quint64 id = read->id;
    // Cancel takes the working file away at once, whatever the Read under way does; the
    // read ends for the window at the next turn, once the dialog's signal has returned.
    connect(read->progress, &QProgressDialog::canceled, this, [this, job, id] {
        job->cancel();
        endReadSoon(id);
    });
    read->tick = new QTimer(this);
    read->tick->setInterval(20);
    connect(read->tick, &QTimer::timeout, this, [this, read] { readTick(read); });
    read->tick->start();
    if (!readThreads)
        readThreads.reset(new QvelJobPool(kReadThreads, kReadsWaiting));
    readThreads->addJob(new ReadRun(job, QvelGuiQueue::guardOf(this), [this, id] { readEnded(id); }));
}

void QvelFileTransferPlugin::readTick(Read* read)
{
    ReadJob& job = *read->job;
    QProgressDialog& progress = *read->progress;
    if (progress.wasCanceled()) {
        job.cancel();
        endReadSoon(read->id);
        return;
    }
    if (!job.opened)
        return;
    const OpcUa_UInt64 bytes = job.received;
    const OpcUa_UInt64 size = job.size;
    if (!job.sizeKnown) {
        if (!read->logged) {
            read->logged = true;
            log(QvelLogLevel::Info,
                tr("UA file '%1' gives no Size; at most %2 bytes are read").arg(read->node).arg(kUnsizedLimit));
        }
        progress.setLabelText(tr("Reading UA file '%1': %2 bytes").arg(read->node).arg(bytes));
        return;
    }
    // Per mille of the Size, or the bytes alone when a step of it would take too long.
    if (size > 0 && size / 1000 <= (OpcUa_UInt64(1) << 30)) {
        progress.setMaximum(1000);
        progress.setValue(int(qMin<OpcUa_UInt64>(bytes * 1000 / size, 1000)));
    }
    progress.setLabelText(tr("Reading UA file '%1': %2 of %3 bytes").arg(read->node).arg(bytes).arg(size));
}

void QvelFileTransferPlugin::endReadSoon(quint64 id)
{
    QMetaObject::invokeMethod(this, [this, id] { readEnded(id); }, Qt::QueuedConnection);
}

void QvelFileTransferPlugin::readEnded(quint64 id)
{
    for (Read* read : m_reads) {
        if (read->id == id) {
            endRead(read);
            return;
        }
    }
}

void QvelFileTransferPlugin::endRead(Read* ended)
{
    // The read is the window's no more: a box shown below serves events, among them
    // the end of another read.
    m_reads.removeOne(ended);
    const std::unique_ptr<Read> read(ended);
    delete read->tick;
    read->tick = nullptr;
    read->progress->deleteLater();
    const std::shared_ptr<ReadJob> job = read->job;
    const QString& node = read->node;
    const QString& fileName = read->fileName;
    if (!read->logged && job->opened && !job->sizeKnown) {
        read->logged = true;
        log(QvelLogLevel::Info, tr("UA file '%1' gives no Size; at most %2 bytes are read").arg(node).arg(kUnsizedLimit));
    }
    std::unique_lock<std::mutex> hold(job->mutex);
    if (job->cancelled && !job->done) {
        hold.unlock();
        read->progress->hide();
        log(QvelLogLevel::Info, tr("Reading UA file '%1' was cancelled").arg(node));
        return;
    }
    const ReadJob::Kind kind = job->kind;
    const UaStatus status = job->status;
    const UaStatus closeStatus = job->closeStatus;
    hold.unlock();
    read->progress->reset();
    QStringList failures;
    switch (kind) {
    case ReadJob::Done: break;
    case ReadJob::Cancelled:
        log(QvelLogLevel::Info, tr("Reading UA file '%1' was cancelled").arg(node));
        break;
    case ReadJob::OpenFailed:
        fail(tr("Opening UA file '%1' for reading returned status %2").arg(node, statusText(status)));
        return;
    case ReadJob::LocalFailed:
    case ReadJob::WriteFailed: failures << tr("Could not write all data to local file '%1'").arg(fileName); break;
    case ReadJob::ReadFailed:
        failures << tr("Reading UA file '%1' returned status %2").arg(node, statusText(status));
        break;
    case ReadJob::NoSpace:
        failures << tr("Reading UA file '%1' stopped: the file system of '%2' would keep less than %3 bytes free")
                        .arg(node, job->folder)
                        .arg(kFreeSpaceMargin);
        break;
    }
    if (closeStatus.isNotGood() && kind != ReadJob::Cancelled)
        failures << tr("Closing UA file '%1' returned status %2").arg(node, statusText(closeStatus));
    if (!failures.isEmpty())
        fail(failures);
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

    // The calls run beside the window; what failed is shown once they have ended, in the
    // order it happened.
    struct Outcome
    {
        QStringList failures;
        bool opened = false;
    };
    const auto outcome = std::make_shared<Outcome>();
    const QString node = nodeText(m_nodeId);
    const UaNodeId nodeId = m_nodeId;
    const OpcUa_UInt32 timeout = OpcUa_UInt32(callTimeout());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_writeCursors;
    m_writes.step(
        [session, local, nodeId, node, fileName, timeout, outcome] {
            QStringList& failures = outcome->failures;
            UaFileObject file(session);
            ServiceSettings settings;
            settings.callTimeout = timeout;
            UaStatus status = file.open(settings, nodeId, kModeWriteErase);
            if (status.isNotGood()) {
                failures << tr("Opening UA file '%1' for writing returned status %2").arg(node, statusText(status));
                return;
            }
            outcome->opened = true;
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
                status = file.write(settings, UaByteString(OpcUa_Int32(count),
                                                           reinterpret_cast<const OpcUa_Byte*>(buffer.constData())));
                if (status.isNotGood()) {
                    failures << tr("Writing UA file '%1' returned status %2").arg(node, statusText(status));
                    break;
                }
            }
            status = file.close(settings);
            if (status.isNotGood())
                failures << tr("Closing UA file '%1' returned status %2").arg(node, statusText(status));
        },
        [this, local, node, fileName, outcome] {
            --m_writeCursors;
            QApplication::restoreOverrideCursor();
            local->close();
            if (!outcome->failures.isEmpty())
                fail(outcome->failures);
            if (outcome->opened && outcome->failures.isEmpty())
                log(QvelLogLevel::Info,
                    tr("Writing content of local file '%1' to UA file '%2' succeeded").arg(fileName, node));
        });
}
