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
    QList<int> ids{1, 2, 3, 4, 5, 6, 7, 24, 25, 26};
    switch (nodeClass) {
    case OpcUa_NodeClass_Object: ids << 12; break;
    case OpcUa_NodeClass_Variable: ids << 13 << 14 << 15 << 16 << 17 << 18 << 27 << 19 << 20; break;
    case OpcUa_NodeClass_Method: ids << 21 << 22; break;
    case OpcUa_NodeClass_ObjectType: ids << 8; break;
    case OpcUa_NodeClass_VariableType: ids << 13 << 14 << 15 << 16 << 8; break;
    case OpcUa_NodeClass_ReferenceType: ids << 8 << 9 << 10; break;
    case OpcUa_NodeClass_DataType: ids << 8 << 23; break;
    case OpcUa_NodeClass_View: ids << 11 << 12; break;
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
