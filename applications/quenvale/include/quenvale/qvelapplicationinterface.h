#pragma once

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uaarrays.h>
#include <uabase/uadatetime.h>
#include <uabase/ualocalizedtext.h>

class QAction;
class QDockWidget;
class QMainWindow;
class QMimeData;
class QTabWidget;
class QvelAddressSpaceModel;
class QvelTypeCacheInterface;
namespace UaClientSdk { class UaSession; }

// The one door through which plug-ins reach the program. Plug-ins are built
// against this slot order, so new operations go at the end.
//
// Threads: an operation marked "GUI thread" reads or changes widgets, item models,
// the settings or the project's server list, none of which is locked; call it on
// the GUI thread only, and hand a worker the values it needs before it starts.
// Operations marked "any thread" read no shared state, or lock what they touch.
class QvelApplicationInterface
{
public:
    virtual ~QvelApplicationInterface() = default;

    // GUI thread.
    virtual void setSetting(const QString& key, const QVariant& value) = 0;
    // GUI thread: a key not yet present is added.
    virtual QVariant setting(const QString& key, const QVariant& defaultValue = QVariant()) = 0;
    // GUI thread, as are the widgets returned.
    virtual QMainWindow* mainWindow() = 0;
    virtual QTabWidget* documentTabWidget() = 0;
    virtual QDockWidget* addressSpaceDock() = 0;
    // GUI thread: the server is looked up in the project. The session itself may be
    // used on any thread until the plug-in hears serverRemoved.
    virtual UaClientSdk::UaSession* session(ProjectServerId serverId) = 0;
    // GUI thread.
    virtual QString serverName(ProjectServerId serverId) = 0;
    // GUI thread, as are the other type operations up to nodeIcon: each looks the
    // server up in the project and may read from the server. Outputs are optional:
    // a null pointer is not written.
    virtual void typeInfo(ProjectServerId serverId, const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank,
                          UaUInt32Array* arrayDimensions, QString* browseName, UaLocalizedText* description,
                          int* nodeClass) = 0;
    virtual void preloadTypeInfo(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) = 0;
    // GUI thread: work for a flow's step, which may run on any thread. It reads what
    // the server's type records lack of nodeIds and of their supertypes, so that in
    // the step's done the operations here answer from what is known. Null when the
    // server is not in the project.
    virtual std::function<void()> typeInfoFetch(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) = 0;
    virtual UaNodeId typeDefinition(ProjectServerId serverId, const UaNodeId& nodeId) = 0;
    virtual QString typeName(ProjectServerId serverId, const UaNodeId& nodeId, bool inverse) = 0;
    virtual bool isSubtypeOf(ProjectServerId serverId, const UaNodeId& type, const UaNodeId& baseType) = 0;
    virtual bool hasIcon(ProjectServerId serverId, const UaNodeId& nodeId) = 0;
    virtual QPixmap nodeIcon(ProjectServerId serverId, const UaNodeId& nodeId) = 0;
    // GUI thread, where drag data lives; reads nothing but its arguments.
    virtual void decodeNodeMimeData(const QMimeData* mimeData, uint& serverId, QList<UaNodeId>& nodeIds,
                                    QStringList* displayNames = nullptr,
                                    QList<OpcUa_NodeClass>* nodeClasses = nullptr) = 0;
    // Any thread: no shared state.
    virtual QString builtInTypeName(int builtInType) = 0;
    // Any thread: the entry is queued under the log's lock and shown on the GUI thread.
    virtual void addLog(int level, const QString& message, int serverId, const QString& source) = 0;
    // Any thread: no shared state.
    virtual QDateTime toQDateTime(const UaDateTime& dateTime) = 0;
    virtual UaDateTime toUaDateTime(const QDateTime& dateTime) = 0;
    virtual QString statusCodeToString(OpcUa_StatusCode statusCode) = 0;
    // GUI thread, as is every operation from here to the end. The caller owns the model.
    virtual QvelAddressSpaceModel* createAddressSpaceModel(ProjectServerId serverId, const UaNodeId& startNode,
                                                           const UaNodeId& referenceType, uint nodeClassMask,
                                                           uint resultMask) = 0;
    // nodeId by value: a caller may pass an element of the nodeIds it gets back. Waits
    // for nothing: filled only when the walk needed no browse.
    virtual void collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                                  QList<UaNodeId>& nodeIds, QStringList& displayNames) = 0;
    // The same without waiting for the server: done gets the lists once the walk has
    // ended, also before this returns when nothing had to be browsed; it does not run
    // when no view of that server exists or the view goes meanwhile.
    virtual void collectDropNodes(ProjectServerId serverId, UaNodeId nodeId, uint nodeClassMask,
                                  std::function<void(const QList<UaNodeId>& nodeIds,
                                                     const QStringList& displayNames)> done)
    {
        QList<UaNodeId> nodeIds;
        QStringList displayNames;
        collectDropNodes(serverId, nodeId, nodeClassMask, nodeIds, displayNames);
        done(nodeIds, displayNames);
    }
    virtual void addContextAction(QAction* action) = 0;
    virtual void removeContextAction(QAction* action) = 0;
    virtual void setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass) = 0;
    virtual void selectNode(ProjectServerId serverId, const UaNodeId& nodeId) = 0;
    virtual void setProjectModified() = 0;
    virtual int namespaceIndex(ProjectServerId serverId, const QString& namespaceUri) = 0;
    virtual QString namespaceUri(ProjectServerId serverId, int index) = 0;
    virtual QList<uint> serverIds() = 0;
    virtual QStringList namespaceTable(ProjectServerId serverId) = 0;
    // GUI thread, as is the returned dictionary.
    virtual QvelTypeCacheInterface* typeCache(ProjectServerId serverId) = 0;
};
