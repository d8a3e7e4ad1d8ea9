#pragma once

#include <QObject>

#include <functional>

#include <quenvale/qvelapplicationinterface.h>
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

public slots:
    void sltRead();
    void sltWrite();

private:
    void log(int level, const QString& message);
    void fail(const QString& message);
    // The chosen file, its folder remembered; empty when the dialog was cancelled.
    QString chooseFile(bool forSaving);
    int callTimeout() const;

    QvelApplicationInterface* m_pAppInterface = nullptr;
    QAction* m_pReadAction = nullptr;
    quint64 m_currentNodeTurn = 0; // counts current-node changes
    QAction* m_pWriteAction = nullptr;
    ProjectServerId m_serverId = 0xFFFFFFFF;
    UaNodeId m_nodeId;
};
