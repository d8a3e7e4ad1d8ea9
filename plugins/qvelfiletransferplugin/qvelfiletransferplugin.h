#pragma once

#include <QObject>

#include <functional>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>
#include <uabase/uastatus.h>

class QAction;

// "Read to local file..." and "Write from local file..." in the address-space
// context menu, shown while an Object of FileType or a subtype is current: they copy
// the object's content to a local file or replace it with one.
class QvelFileTransferPlugin : public QObject, public QvelPluginInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "File Transfer Plugin")
public:
    ~QvelFileTransferPlugin() override;
    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override;
    QString name() const override { return tr("File Transfer Plugin"); }

    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                            const UaNodeId& parentNodeId) override;
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                             const NamespaceMap& namespaceMap) override;
    void serverRemoved(ProjectServerId) override {}
    void saveProjectSettings(QSettings*) override {}
    void loadProjectSettings(QSettings*, const ServerIdMap&) override {}
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

    static QvelFileTransferPlugin* instance;

    // An object without a Size is read up to this many bytes.
    static constexpr OpcUa_UInt64 kUnsizedLimit = OpcUa_UInt64(64) << 30;
    // A read stops before the target's file system would have less than this free.
    static constexpr qint64 kFreeSpaceMargin = qint64(64) << 20;
    // Bytes free for a folder's file system; the default asks the system. For tests; any thread.
    using FreeSpace = std::function<qint64(const QString& folder)>;
    static void setFreeSpaceSeam(FreeSpace seam);

    QAction* readAction() const { return m_pReadAction; }
    QAction* writeAction() const { return m_pWriteAction; }
    ProjectServerId serverId() const { return m_serverId; }
    UaNodeId nodeId() const { return m_nodeId; }
    // The current node's type is still being looked up, or a transfer runs.
    bool busy() const;

public slots:
    void sltRead();
    void sltWrite();

private:
    struct Read;

    void log(int level, const QString& message);
    // The failures of one transfer: each logged, all in one box.
    void fail(const QStringList& messages);
    void fail(const QString& message) { fail(QStringList{message}); }
    // The chosen file, its folder remembered; empty when the dialog was cancelled.
    QString chooseFile(bool forSaving);
    int callTimeout() const;
    // The entries for a node found to be a FileType object.
    void showEntries(ProjectServerId serverId, const UaNodeId& nodeId);
    // A read's progress, its Cancel and its end, on the GUI thread.
    void readTick(Read* read);
    void readEnded(quint64 id);
    void endReadSoon(quint64 id);
    void endRead(Read* read);

    QvelApplicationInterface* m_pAppInterface = nullptr;
    QAction* m_pReadAction = nullptr;
    QAction* m_pWriteAction = nullptr;
    ProjectServerId m_serverId = 0xFFFFFFFF;
    UaNodeId m_nodeId;
    // The type look-ups of the current node; a node chosen meanwhile cancels them.
    QvelFlows m_nodeFlows;
    QvelFlows m_writes;
    int m_writeCursors = 0; // wait cursors of writes whose end has not come
    QList<Read*> m_reads;   // owned
    quint64 m_lastRead = 0;
};
