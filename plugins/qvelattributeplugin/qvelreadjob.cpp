#include "qvelreadjob.h"

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <uabase/uastructurearrays.h>

#include "qvelattributemodel.h"
#include "qvelattributeplugin.h"
#include "qvelguiqueue.h"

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

QvelReadJob::QvelReadJob(unsigned int serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                         QObject* receiver, std::shared_ptr<QvelReadResultSlot> slot, bool deleteAfterRun)
    : QvelJob(deleteAfterRun), m_serverId(serverId), m_nodeId(nodeId), m_nodeClass(nodeClass),
      m_slot(std::move(slot)), m_model(qobject_cast<QvelAttributeModel*>(receiver))
{
    // Made on the GUI thread: the application is asked here, never from the worker.
    if (m_model)
        m_guard = QvelGuiQueue::guardOf(m_model);
    else
        m_guard.close();
    if (QvelApplicationInterface* app = QvelAttributePlugin::application()) {
        m_session = app->session(m_serverId);
        m_callTimeout = OpcUa_UInt32(app->setting(QStringLiteral("General.CallTimeout"), 10000).toInt());
        m_maxAge = app->setting(QStringLiteral("AttributePlugin.MaxAge"), 0.0).toDouble();
    }
}

QvelReadJob::~QvelReadJob()
{
    waitUntilIdle();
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
    const int serverId = int(m_serverId);
    if (!m_session) {
        QvelGuiQueue::post(m_guard, [serverId] {
            QvelAttributePlugin::log(100, QvelAttributePlugin::tr("Session not valid."), serverId,
                                     QvelAttributePlugin::tr("Attribute Plugin"));
        });
        return;
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = m_callTimeout;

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
        m_session->read(settings, m_maxAge, OpcUa_TimestampsToReturn_Both, toRead, result->values, diagnostics);
    const QString nodeText = QString::fromUtf8(m_nodeId.toFullString().toUtf8());
    const OpcUa_StatusCode code = status.statusCode();
    const bool failed = (code & 0xC0000000u) != 0;
    if (!failed) {
        result->serverId = m_serverId;
        result->nodeId = m_nodeId;
        result->nodeClass = m_nodeClass;
        result->attributeIds = ids;
        m_slot->put(std::move(result));
    }
    // The log line and the hand-over run on the GUI thread, where the status text is asked for.
    QvelAttributeModel* model = m_model;
    QvelGuiQueue::post(m_guard, [model, failed, code, nodeText, serverId] {
        QvelApplicationInterface* app = QvelAttributePlugin::application();
        const QString statusText = app ? app->statusCodeToString(code) : QString();
        const QString source = QvelAttributePlugin::tr("Attribute Plugin");
        if (failed) {
            QvelAttributePlugin::log(
                100,
                QvelAttributePlugin::tr("Read attributes of node '%1' failed [ret = %2].").arg(nodeText, statusText),
                serverId, source);
            return;
        }
        QvelAttributePlugin::log(
            30, QvelAttributePlugin::tr("Read attributes of node '%1' succeeded [ret = %2].").arg(nodeText, statusText),
            serverId, source);
        model->sltResultReady();
    });
    if (!failed)
        emit newData();
}
