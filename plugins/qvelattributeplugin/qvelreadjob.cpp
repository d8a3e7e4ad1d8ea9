#include "qvelreadjob.h"

#include <QThread>

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <uabase/uastructurearrays.h>

#include "qvelattributeplugin.h"

void QvelReadResultSlot::put(std::unique_ptr<Result> result)
{
    std::unique_ptr<Result> old;
    QMutexLocker hold(&m_lock);
    old = std::move(m_result);
    m_result = std::move(result);
}

std::unique_ptr<QvelReadResultSlot::Result> QvelReadResultSlot::take()
{
    QMutexLocker hold(&m_lock);
    return std::move(m_result);
}

QvelReadJob::QvelReadJob(QvelApplicationInterface* app, unsigned int serverId, const UaNodeId& nodeId,
                         OpcUa_NodeClass nodeClass, QObject* receiver, std::shared_ptr<QvelReadResultSlot> slot,
                         bool deleteAfterRun)
    : QvelJob(deleteAfterRun), m_app(app), m_serverId(serverId), m_nodeId(nodeId), m_nodeClass(nodeClass),
      m_slot(std::move(slot))
{
    // Made here on the GUI thread; Qt drops the connection when the receiver goes.
    if (receiver)
        connect(this, SIGNAL(newData()), receiver, SLOT(sltResultReady()), Qt::QueuedConnection);
}

QvelReadJob::~QvelReadJob()
{
    while (isRunning())
        QThread::msleep(1);
}

QList<int> QvelReadJob::attributeIds(OpcUa_NodeClass nodeClass)
{
    QList<int> ids { OpcUa_Attributes_NodeId, OpcUa_Attributes_NodeClass, OpcUa_Attributes_BrowseName,
        OpcUa_Attributes_DisplayName, OpcUa_Attributes_Description, OpcUa_Attributes_WriteMask,
        OpcUa_Attributes_UserWriteMask, OpcUa_Attributes_RolePermissions,
        OpcUa_Attributes_UserRolePermissions, OpcUa_Attributes_AccessRestrictions };
    switch (nodeClass) {
    case OpcUa_NodeClass_Object:
        ids << OpcUa_Attributes_EventNotifier;
        break;
    case OpcUa_NodeClass_Variable:
        ids << OpcUa_Attributes_Value << OpcUa_Attributes_DataType << OpcUa_Attributes_ValueRank
            << OpcUa_Attributes_ArrayDimensions << OpcUa_Attributes_AccessLevel
            << OpcUa_Attributes_UserAccessLevel << OpcUa_Attributes_AccessLevelEx
            << OpcUa_Attributes_MinimumSamplingInterval << OpcUa_Attributes_Historizing;
        break;
    case OpcUa_NodeClass_Method:
        ids << OpcUa_Attributes_Executable << OpcUa_Attributes_UserExecutable;
        break;
    case OpcUa_NodeClass_ObjectType:
        ids << OpcUa_Attributes_IsAbstract;
        break;
    case OpcUa_NodeClass_VariableType:
        ids << OpcUa_Attributes_Value << OpcUa_Attributes_DataType << OpcUa_Attributes_ValueRank
            << OpcUa_Attributes_ArrayDimensions << OpcUa_Attributes_IsAbstract;
        break;
    case OpcUa_NodeClass_ReferenceType:
        ids << OpcUa_Attributes_IsAbstract << OpcUa_Attributes_Symmetric << OpcUa_Attributes_InverseName;
        break;
    case OpcUa_NodeClass_DataType:
        ids << OpcUa_Attributes_IsAbstract << OpcUa_Attributes_DataTypeDefinition;
        break;
    case OpcUa_NodeClass_View:
        ids << OpcUa_Attributes_ContainsNoLoops << OpcUa_Attributes_EventNotifier;
        break;
    default: break;
    }
    return ids;
}

void QvelReadJob::run()
{
    QvelApplicationInterface* app = m_app;
    if (!app)
        return;
    const QString source = QvelAttributePlugin::tr("Attribute Plugin");
    UaClientSdk::UaSession* session = app->session(m_serverId);
    if (!session) {
        QvelAttributePlugin::log(app, 100, QvelAttributePlugin::tr("Session not valid."), int(m_serverId), source);
        return;
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(app->setting(QStringLiteral("General.CallTimeout"), 10000).toInt());
    const double maxAge = app->setting(QStringLiteral("AttributePlugin.MaxAge"), 0.0).toDouble();

    const QList<int> ids = attributeIds(m_nodeClass);
    UaReadValueIds toRead;
    toRead.create(OpcUa_UInt32(ids.size()));
    for (int i = 0; i < ids.size(); ++i) {
        m_nodeId.copyTo(&toRead[OpcUa_UInt32(i)].NodeId);
        toRead[OpcUa_UInt32(i)].AttributeId = OpcUa_UInt32(ids.at(i));
    }
    std::unique_ptr<QvelReadResultSlot::Result> result(new QvelReadResultSlot::Result);
    UaDiagnosticInfos diagnostics;
    const UaStatus status =
        session->read(settings, maxAge, OpcUa_TimestampsToReturn_Both, toRead, result->values, diagnostics);
    const QString nodeText = QString::fromUtf8(m_nodeId.toFullString().toUtf8());
    const QString statusText = app->statusCodeToString(status.statusCode());
    if (status.statusCode() & 0xC0000000u) {
        QvelAttributePlugin::log(
            app, 100,
            QvelAttributePlugin::tr("Read attributes of node '%1' failed [ret = %2].").arg(nodeText, statusText),
            int(m_serverId), source);
        return;
    }
    QvelAttributePlugin::log(
        app, 30,
        QvelAttributePlugin::tr("Read attributes of node '%1' succeeded [ret = %2].").arg(nodeText, statusText),
        int(m_serverId), source);
    result->serverId = m_serverId;
    result->nodeId = m_nodeId;
    result->nodeClass = m_nodeClass;
    result->attributeIds = ids;
    m_slot->put(std::move(result));
    emit newData();
}
