#include "qvelfiletransferplugin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QTimer>

#include <atomic>

#include <clientsdk/uafileobject.h>
#include <clientsdk/uasession.h>
#include <quenvale/qvelguiqueue.h>
#include <quenvale/qvelicon.h>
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

} // namespace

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
    m_pReadAction->setVisible(false);
    m_pWriteAction->setVisible(false);
    if (nodeClass != OpcUa_NodeClass_Object)
        return;
    const UaNodeId type = m_pAppInterface->typeDefinition(serverId, nodeId);
    const UaNodeId fileType(kFileType, 0);
    if (type.isNull() || !(type == fileType || m_pAppInterface->isSubtypeOf(serverId, type, fileType)))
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

    UaFileObject file(session);
    ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_pAppInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    UaStatus status = file.open(settings, m_nodeId, kModeRead);
    if (status.isNotGood()) {
        fail(tr("Opening UA file '%1' for reading returned status %2").arg(nodeText(m_nodeId), statusText(status)));
        return;
    }
    // A server whose reads never end would fill the disk: no more than Size bytes, and
    // without a Size no more than the stated bound.
    OpcUa_UInt64 size = 0;
    const bool sizeKnown = fileSize(session, settings, m_nodeId, size);
    if (!sizeKnown)
        log(QvelLogLevel::Info, tr("UA file '%1' gives no Size; at most %2 bytes are read")
                                    .arg(nodeText(m_nodeId))
                                    .arg(kUnsizedLimit));
    UaAtomicFile::Writer writer;
    if (writer.begin(UaString(fileName.toUtf8().constData()), UaAtomicFile::Readable) != 0) {
        fail(tr("Could not open local file '%1' for writing").arg(fileName));
        file.close(settings);
        return;
    }
    const QPointer<QvelFileTransferPlugin> self(this);
    const ReadOutcome outcome = readInto(file, settings, chunkLength(session), sizeKnown ? size : kUnsizedLimit,
                                         sizeKnown, writer);
    // The events served meanwhile may have ended the plug-in; the writer removes its working file.
    if (!self)
        return;
    bool failed = true;
    switch (outcome.kind) {
    case ReadOutcome::Done: failed = false; break;
    case ReadOutcome::Cancelled:
        log(QvelLogLevel::Info, tr("Reading UA file '%1' was cancelled").arg(nodeText(m_nodeId)));
        break;
    case ReadOutcome::ReadFailed:
        fail(tr("Reading UA file '%1' returned status %2").arg(nodeText(m_nodeId), statusText(outcome.status)));
        break;
    case ReadOutcome::WriteFailed: fail(tr("Could not write all data to local file '%1'").arg(fileName)); break;
    }
    status = file.close(settings);
    if (status.isNotGood()) {
        fail(tr("Closing UA file '%1' returned status %2").arg(nodeText(m_nodeId), statusText(status)));
        failed = true;
    }
    if (failed) {
        writer.abort();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int committed = writer.commit();
    QApplication::restoreOverrideCursor();
    if (committed != 0) {
        fail(tr("Could not write all data to local file '%1'").arg(fileName));
        return;
    }
    log(QvelLogLevel::Info,
        tr("Reading content of UA file '%1' to local file '%2' succeeded").arg(nodeText(m_nodeId), fileName));
}

// The reads run as a served call beside the window, which shows how far they got and takes
// Cancel; a server removed meanwhile keeps its session until they have ended. Each chunk
// goes straight to the working file, so the memory holds one chunk whatever the object's size.
QvelFileTransferPlugin::ReadOutcome QvelFileTransferPlugin::readInto(UaFileObject& file, ServiceSettings& settings,
                                                                     OpcUa_Int32 length, OpcUa_UInt64 limit,
                                                                     bool sizeKnown, UaAtomicFile::Writer& writer)
{
    std::atomic<bool> cancelled{false};
    std::atomic<OpcUa_UInt64> received{0};
    // Progress in KiB, so that a large object's size fits the bar's range.
    const int maximum = sizeKnown ? int(qMin<OpcUa_UInt64>(limit / 1024, 0x7FFFFFFF)) : 0;
    const QString node = nodeText(m_nodeId);
    QProgressDialog progress(tr("Reading UA file '%1'...").arg(node), tr("Cancel"), 0, maximum);
    progress.setWindowTitle(tr("File Transfer"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(500);
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const OpcUa_UInt64 bytes = received.load();
        if (maximum > 0)
            progress.setValue(int(qMin<OpcUa_UInt64>(bytes / 1024, OpcUa_UInt64(maximum))));
        progress.setLabelText(tr("Reading UA file '%1': %2 bytes").arg(node).arg(bytes));
        if (progress.wasCanceled())
            cancelled = true;
    });
    tick.start();
    ReadOutcome outcome;
    QvelGuiQueue::runServingEvents([&] {
        UaByteString chunk;
        OpcUa_UInt64 total = 0;
        for (;;) {
            if (cancelled) {
                outcome.kind = ReadOutcome::Cancelled;
                break;
            }
            chunk.clear();
            const UaStatus status = file.read(settings, length, chunk);
            if (status.isNotGood()) {
                outcome = {ReadOutcome::ReadFailed, status};
                break;
            }
            if (chunk.length() <= 0)
                break;
            total += OpcUa_UInt64(chunk.length());
            // More than asked for, or more than the object can hold: the server misbehaves.
            if (chunk.length() > length || total > limit) {
                outcome = {ReadOutcome::ReadFailed, UaStatus(OpcUa_BadEncodingLimitsExceeded)};
                break;
            }
            if (writer.append(reinterpret_cast<const char*>(chunk.data()), size_t(chunk.length())) != 0) {
                outcome.kind = ReadOutcome::WriteFailed;
                break;
            }
            received = total;
        }
    });
    return outcome;
}

void QvelFileTransferPlugin::sltWrite()
{
    UaSession* session = m_pAppInterface->session(m_serverId);
    if (!session)
        return;
    const QString fileName = chooseFile(false);
    if (fileName.isEmpty())
        return;
    UaFile local(UaString(fileName.toUtf8().constData()));
    if (QFileInfo(fileName).isDir() || !local.open(1)) {
        fail(tr("Could not open local file '%1' for reading").arg(fileName));
        return;
    }
    const OpcUa_Int64 localSize = local.size();

    UaFileObject file(session);
    ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(m_pAppInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    UaStatus status = file.open(settings, m_nodeId, kModeWriteErase);
    if (status.isNotGood()) {
        fail(tr("Opening UA file '%1' for writing returned status %2").arg(nodeText(m_nodeId), statusText(status)));
        local.close();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool failed = false;
    QByteArray buffer(chunkLength(session), Qt::Uninitialized);
    OpcUa_Int64 total = 0;
    for (;;) {
        const OpcUa_Int64 count = local.read(buffer.data(), buffer.size());
        // The end comes when all the bytes the file had are read; an earlier 0 or
        // less is a read error.
        if (count <= 0) {
            if (count < 0 || total < localSize) {
                fail(tr("Could not read local file '%1'").arg(fileName));
                failed = true;
            }
            break;
        }
        total += count;
        status = file.write(settings, UaByteString(OpcUa_Int32(count), reinterpret_cast<const OpcUa_Byte*>(buffer.constData())));
        if (status.isNotGood()) {
            fail(tr("Writing UA file '%1' returned status %2").arg(nodeText(m_nodeId), statusText(status)));
            failed = true;
            break;
        }
    }
    status = file.close(settings);
    if (status.isNotGood()) {
        fail(tr("Closing UA file '%1' returned status %2").arg(nodeText(m_nodeId), statusText(status)));
        failed = true;
    }
    QApplication::restoreOverrideCursor();
    if (!failed)
        log(QvelLogLevel::Info,
            tr("Writing content of local file '%1' to UA file '%2' succeeded").arg(fileName, nodeText(m_nodeId)));
    local.close();
}
