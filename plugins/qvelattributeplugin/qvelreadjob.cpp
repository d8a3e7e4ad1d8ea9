/*
 * Reads the attributes of one OPC UA node on a worker and hands the answer to the attribute model
 * on the GUI thread. The constructor takes what it needs from the application, so the read in
 * run() works with members of the job alone. run() builds one request from the id list of the node
 * class, puts a usable answer into the shared slot and then posts a closure that logs and tells
 * the model to collect it. The slot has its own lock because the two threads meet there.
 */
#include "qvelreadjob.h"

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <uabase/uastructurearrays.h>

#include "qvelattributemodel.h"
#include "qvelattributeplugin.h"
#include <quenvale/jobs/qvelguiqueue.h>

void QvelReadResultSlot::put(std::unique_ptr<Result> result)
{
    // Declared before the lock, so it is destroyed after the lock is released: freeing a large
    // replaced result does not hold up take().
    std::unique_ptr<Result> old;
    QMutexLocker hold(&m_lock);
    old = std::move(m_result);
    m_result = std::move(result);
}

std::unique_ptr<QvelReadResultSlot::Result> QvelReadResultSlot::take()
{
    QMutexLocker hold(&m_lock);
    // The move happens while the lock is held and leaves the slot null; a second take() without a
    // put() in between returns null.
    return std::move(m_result);
}

// A receiver that is not a QvelAttributeModel leaves m_model null and the guard closed. run()
// relies on that: its closure calls the model without a null check.
QvelReadJob::QvelReadJob(QvelApplicationInterface* app, unsigned int serverId, const UaNodeId& nodeId,
                         OpcUa_NodeClass nodeClass, QObject* receiver, std::shared_ptr<QvelReadResultSlot> slot,
                         bool deleteAfterRun)
    : QvelJob(deleteAfterRun), m_app(app), m_serverId(serverId), m_nodeId(nodeId), m_nodeClass(nodeClass),
      m_slot(std::move(slot)), m_model(qobject_cast<QvelAttributeModel*>(receiver))
{
    // Made on the GUI thread: the application is asked here, never from the worker.
    if (m_model)
        m_guard = QvelGuiQueue::guardOf(m_model);
    else
        m_guard.close();
    // Without an application or a session for this server, m_session stays null and run() ends
    // with a log line instead of a read.
    if (QvelApplicationInterface* app = m_app) {
        if (UaClientSdk::UaSession* session = app->session(m_serverId))
            m_session.reset(new UaClientSdk::UaSession(*session));
        m_callTimeout = OpcUa_UInt32(app->setting(QStringLiteral("General.CallTimeout"), 10000).toInt());
        m_maxAge = app->setting(QStringLiteral("AttributePlugin.MaxAge"), 0.0).toDouble();
    }
}

QvelReadJob::~QvelReadJob()
{
    // Must happen in this body: m_session, m_slot and the other members run() uses are destroyed
    // right after it, before any base class destructor runs.
    waitUntilIdle();
}

// The order is part of the result: value i of the answer belongs to id i of this list. A Variable
// gets the 10 common ids plus 9 of its own, so 19 values are expected.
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
    // Other classes, Unspecified among them, are read with the common ids alone.
    default: break;
    }
    return ids;
}

void QvelReadJob::run()
{
    const int serverId = int(m_serverId);
    if (!m_session) {
        QvelApplicationInterface* app = m_app;
        // Captures copies and not the job, which may be deleted before the GUI thread gets to this
        // closure.
        QvelGuiQueue::post(m_guard, [app, serverId] {
            QvelAttributePlugin::log(app, QvelLogLevel::Error, QvelAttributePlugin::tr("Session not valid."), serverId,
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
    UaStatus status =
        m_session->read(settings, m_maxAge, OpcUa_TimestampsToReturn_Both, toRead, result->values, diagnostics);
    // An answer that does not decode (one value over a limit) hides every attribute with it:
    // read them one by one, so those that arrive show and the failing one carries its status.
    const OpcUa_StatusCode whole = status.statusCode();
    if (whole == OpcUa_BadDecodingError || whole == OpcUa_BadEncodingLimitsExceeded ||
        whole == OpcUa_BadResponseTooLarge) {
        // Sized anew, so that index i below is valid whatever the failed call left in the array.
        result->values.create(toRead.length());
        for (OpcUa_UInt32 i = 0; i < toRead.length(); ++i) {
            UaReadValueIds one;
            one.create(1);
            OpcUa_ReadValueId_CopyTo(&toRead[i], &one[0]);
            UaDataValues value;
            const UaStatus single =
                m_session->read(settings, m_maxAge, OpcUa_TimestampsToReturn_Both, one, value, diagnostics);
            // A good status without exactly one value is no usable answer either; it is shown as
            // BadUnexpectedError.
            if (single.isGood() && value.length() == 1) {
                // Taken over: the single answer gives up its content.
                result->values[i] = value[0];
                // The assignment above copied pointers, not content. Without this reset the
                // destructor of value would free memory that the result now owns.
                OpcUa_DataValue_Initialize(&value[0]);
            } else
                result->values[i].StatusCode = single.isBad() ? single.statusCode() : OpcUa_BadUnexpectedError;
        }
        // The result is delivered even if some single reads failed; their entries carry the
        // reason.
        status = OpcUa_Good;
    }
    const QString nodeText = QString::fromUtf8(m_nodeId.toFullString().toUtf8());
    const OpcUa_StatusCode code = status.statusCode();
    // The top two bits hold the severity, so uncertain counts as failed too: 0x40000000 masked
    // gives 0x40000000, not 0.
    const bool failed = (code & 0xC0000000u) != 0;
    if (!failed) {
        result->serverId = m_serverId;
        result->nodeId = m_nodeId;
        result->nodeClass = m_nodeClass;
        result->attributeIds = ids;
        // Filled before the closure is posted, since that closure makes the model look into the
        // slot.
        m_slot->put(std::move(result));
    }
    // The log line and the hand-over run on the GUI thread, where the status text is asked for.
    QvelAttributeModel* model = m_model;
    QvelApplicationInterface* app = m_app;
    QvelGuiQueue::post(m_guard, [app, model, failed, code, nodeText, serverId] {
        const QString statusText = app ? app->statusCodeToString(code) : QString();
        const QString source = QvelAttributePlugin::tr("Attribute Plugin");
        if (failed) {
            QvelAttributePlugin::log(
                app, QvelLogLevel::Error,
                QvelAttributePlugin::tr("Read attributes of node '%1' failed [ret = %2].").arg(nodeText, statusText),
                serverId, source);
            return;
        }
        QvelAttributePlugin::log(
            app, QvelLogLevel::Info, QvelAttributePlugin::tr("Read attributes of node '%1' succeeded [ret = %2].").arg(nodeText, statusText),
            serverId, source);
        model->sltResultReady();
    });
    if (!failed)
        emit newData();
}
