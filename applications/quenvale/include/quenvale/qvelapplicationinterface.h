#pragma once

#include <QDateTime>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QVariant>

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
class QvelApplicationInterface
{
public:
    virtual ~QvelApplicationInterface() = default;

    virtual void setSetting(const QString& key, const QVariant& value) = 0;
    virtual QVariant setting(const QString& key, const QVariant& defaultValue = QVariant()) = 0;
    virtual QMainWindow* mainWindow() = 0;
    virtual QTabWidget* documentTabWidget() = 0;
    virtual QDockWidget* addressSpaceDock() = 0;
    virtual UaClientSdk::UaSession* session(ProjectServerId serverId) = 0;
    virtual QString serverName(ProjectServerId serverId) = 0;
    // Outputs are optional: a null pointer is not written.
    virtual void typeInfo(ProjectServerId serverId, const UaNodeId& nodeId, UaNodeId* dataType, int* valueRank,
                          UaUInt32Array* arrayDimensions, QString* browseName, UaLocalizedText* description,
                          int* nodeClass) = 0;
    virtual void preloadTypeInfo(ProjectServerId serverId, const QList<UaNodeId>& nodeIds) = 0;
    virtual UaNodeId typeDefinition(ProjectServerId serverId, const UaNodeId& nodeId) = 0;
    virtual QString typeName(ProjectServerId serverId, const UaNodeId& nodeId, bool inverse) = 0;
    virtual bool isSubtypeOf(ProjectServerId serverId, const UaNodeId& type, const UaNodeId& baseType) = 0;
    virtual bool hasIcon(ProjectServerId serverId, const UaNodeId& nodeId) = 0;
    virtual QPixmap nodeIcon(ProjectServerId serverId, const UaNodeId& nodeId) = 0;
    virtual void decodeNodeMimeData(const QMimeData* mimeData, uint& serverId, QList<UaNodeId>& nodeIds,
                                    QStringList* displayNames = nullptr,
                                    QList<OpcUa_NodeClass>* nodeClasses = nullptr) = 0;
    virtual QString builtInTypeName(int builtInType) = 0;
    // May be called from any thread.
    virtual void addLog(int level, const QString& message, int serverId, const QString& source) = 0;
    virtual QDateTime toQDateTime(const UaDateTime& dateTime) = 0;
    virtual UaDateTime toUaDateTime(const QDateTime& dateTime) = 0;
    virtual QString statusCodeToString(OpcUa_StatusCode statusCode) = 0;
    // The caller owns the model.
    virtual QvelAddressSpaceModel* createAddressSpaceModel(ProjectServerId serverId, const UaNodeId& startNode,
                                                           const UaNodeId& referenceType, uint nodeClassMask,
                                                           uint resultMask) = 0;
    virtual void collectDropNodes(ProjectServerId serverId, const UaNodeId& nodeId, uint nodeClassMask,
                                  QList<UaNodeId>& nodeIds, QStringList& displayNames) = 0;
    virtual void addContextAction(QAction* action) = 0;
    virtual void removeContextAction(QAction* action) = 0;
    virtual void setCurrentNode(uint serverId, const UaNodeId& nodeId, int nodeClass) = 0;
    virtual void selectNode(ProjectServerId serverId, const UaNodeId& nodeId) = 0;
    virtual void setProjectModified() = 0;
    virtual int namespaceIndex(ProjectServerId serverId, const QString& namespaceUri) = 0;
    virtual QString namespaceUri(ProjectServerId serverId, int index) = 0;
    virtual QList<uint> serverIds() = 0;
    virtual QStringList namespaceTable(ProjectServerId serverId) = 0;
    virtual QvelTypeCacheInterface* typeCache(ProjectServerId serverId) = 0;
};
