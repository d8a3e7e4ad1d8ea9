/*
 * Collects the references of one node from the server and hands them to the reference model. The
 * constructor, on the GUI thread, copies the settings, takes a session handle and draws a request
 * ticket from the model. run then sends Browse, follows with BrowseNext while a continuation point
 * remains, and gathers the answers in one Rows object. The finished lists are posted to the GUI
 * queue, where they are applied only if the ticket is still the latest, and are then emitted as
 * newData.
 */
#include "qvelbrowsejob.h"

#include <clientsdk/uasession.h>
#include <quenvale/qvelapplicationinterface.h>
#include <uabase/ualocalizedtext.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastructurearrays.h>

#include <quenvale/jobs/qvelguiqueue.h>
#include "qvelreferencemodel.h"
#include "qvelreferenceplugin.h"

namespace {

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// The top two bits of an OPC UA status code hold its severity. Uncertain codes such as 0x40000000
// count as not good too, so their references are not added to the rows.
bool notGood(const UaStatus& status)
{
    return (status.statusCode() & 0xC0000000u) != 0;
}

// The six lists of one browse, filled in the order the server returned the references.
struct Rows
{
    // The lists run in parallel: index i in each belongs to the same reference, so append must add
    // exactly one entry to every list.
    QStringList referenceNames;
    QStringList targetNames;
    QList<UaNodeId> referenceTypeIds;
    QList<UaNodeId> targetIds;
    QList<OpcUa_NodeClass> targetClasses;
    QStringList toolTips;

    void append(QvelApplicationInterface* app, ProjectServerId serverId, const UaReferenceDescriptions& references)
    {
        for (OpcUa_UInt32 i = 0; i < references.length(); ++i) {
            const OpcUa_ReferenceDescription& reference = references[i];
            const UaNodeId referenceType(reference.ReferenceTypeId);
            // The last argument is true for an inverse reference, which asks for the name as read
            // from the target's side. If no name is found, the type's node id stands in for it.
            QString name = app->typeName(serverId, referenceType, !reference.IsForward);
            if (name.isEmpty())
                name = text(referenceType.toFullString());
            referenceNames << name;
            targetNames << text(UaString(&reference.DisplayName.Text));
            referenceTypeIds << referenceType;
            targetIds << UaNodeId(reference.NodeId.NodeId);
            targetClasses << reference.NodeClass;
            toolTips << QvelBrowseJob::toolTip(reference);
        }
    }
};

} // namespace

QvelBrowseJob::QvelBrowseJob(QvelApplicationInterface* app, ProjectServerId serverId, const UaNodeId& nodeId,
                             OpcUa_UInt32 referenceTypeFilter, int browseDirection, QObject* receiver, bool autoDelete)
    : QvelJob(autoDelete), m_app(app), m_serverId(serverId), m_nodeId(nodeId),
      m_referenceTypeFilter(referenceTypeFilter), m_browseDirection(browseDirection),
      m_model(qobject_cast<QvelReferenceModel*>(receiver))
{
    // The settings are the GUI thread's; the worker gets their values.
    if (app) {
        m_callTimeout = OpcUa_UInt32(app->setting(QStringLiteral("General.BrowseTimeout")).toInt());
        m_maxReferences = OpcUa_UInt32(app->setting(QStringLiteral("General.MaxReferencesToReturn")).toInt());
        m_maxBrowseNextCalls = app->setting(QStringLiteral("General.MaxBrowseNextCalls")).toInt();
        if (UaClientSdk::UaSession* session = app->session(serverId)) {
            m_session.reset(new UaClientSdk::UaSession(*session));
            // Lets run tell a connection lost while the job waited from one that was never there.
            // A job made without a connection still sends its browse and logs the error.
            m_madeConnected = session->isConnected();
        }
    }
    // Made here on the GUI thread; the rows reach the model through the GUI queue
    // and are dropped once the model is gone.
    if (m_model) {
        m_guard = QvelGuiQueue::guardOf(m_model);
        m_request = m_model->beginRequest();
    } else
        m_guard.close();
}

QvelBrowseJob::~QvelBrowseJob()
{
    // Has to happen in this destructor, before the session handle and the other members that run
    // uses are destroyed.
    waitUntilIdle();
}

QString QvelBrowseJob::nodeClassName(int nodeClass)
{
    // The node classes of OPC UA are single bits, so a combined value such as 3 ends up as
    // "Invalid (3)".
    switch (nodeClass) {
    case 0: return QStringLiteral("Unspecified");
    case 1: return QStringLiteral("Object");
    case 2: return QStringLiteral("Variable");
    case 4: return QStringLiteral("Method");
    case 8: return QStringLiteral("ObjectType");
    case 16: return QStringLiteral("VariableType");
    case 32: return QStringLiteral("ReferenceType");
    case 64: return QStringLiteral("DataType");
    case 128: return QStringLiteral("View");
    default: return QStringLiteral("Invalid (%1)").arg(nodeClass);
    }
}

QString QvelBrowseJob::toolTip(const OpcUa_ReferenceDescription& description)
{
    // One pass over the placeholders, so a "%2" inside a server's text stays text.
    return QStringLiteral("<table><tr><td>NodeId:</td><td>%1</td></tr><tr><td>NodeClass:</td><td>%2</td></tr>"
                          "<tr><td>BrowseName:</td><td>%3</td></tr><tr><td>DisplayName:</td><td>%4</td></tr>"
                          "<tr><td>IsForward:</td><td>%5</td></tr><tr><td>TypeDefinition:</td><td>%6</td></tr>"
                          "</table>")
        .arg(text(UaExpandedNodeId(description.NodeId).toFullString()).toHtmlEscaped(),
             nodeClassName(int(description.NodeClass)).toHtmlEscaped(),
             text(UaQualifiedName(description.BrowseName).toFullString()).toHtmlEscaped(),
             text(UaLocalizedText(description.DisplayName).toFullString()).toHtmlEscaped(),
             description.IsForward ? QStringLiteral("true") : QStringLiteral("false"),
             text(UaExpandedNodeId(description.TypeDefinition).toFullString()).toHtmlEscaped());
}

void QvelBrowseJob::run()
{
    QvelApplicationInterface* app = m_app;
    UaClientSdk::UaSession* session = m_session.get();
    // Leaves without posting rows or emitting newData.
    if (!app || !session)
        return;
    // A Disconnect since the job was made overtook it: it is not sent, and the
    // session's "not connected" answer would read as an error of the browse.
    if (m_madeConnected && !session->isConnected())
        return;
    const QString source = QObject::tr("Reference Plugin");
    const int serverId = int(m_serverId);
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = m_callTimeout;
    UaClientSdk::BrowseRequestSettings request;
    // A null reference type id places no restriction on the type, so references of all types are
    // returned.
    request.referenceTypeId = m_referenceTypeFilter ? UaNodeId(m_referenceTypeFilter, 0) : UaNodeId();
    request.browseDirection = OpcUa_BrowseDirection(m_browseDirection);
    request.maxReferencesToReturn = m_maxReferences;
    // The budget of BrowseNext calls; a negative setting means no limit. With 3, the count falls
    // to 2, 1 and 0, and the loop stops after the third call. Both 0 and 1 allow a single call,
    // since the test comes after it.
    int calls = m_maxBrowseNextCalls;

    Rows rows;
    UaByteString continuationPoint;
    UaReferenceDescriptions references;
    UaStatus status = session->browse(settings, m_nodeId, request, continuationPoint, references);
    // A failed Browse does not end the job: the empty lists still go to the model, so the outcome
    // of this request reaches it.
    if (notGood(status)) {
        QvelReferencePlugin::log(
            app, QvelLogLevel::Info, tr("Browse failed with error '%1'.").arg(app->statusCodeToString(status.statusCode())), serverId,
            source);
    } else {
        QvelReferencePlugin::log(app, QvelLogLevel::Info, tr("Browse succeeded."), serverId, source);
        rows.append(app, m_serverId, references);
    }
    while (continuationPoint.length() > 0) {
        status = session->browseNext(settings, OpcUa_False, continuationPoint, references);
        // After a failure that consumed the point the loop ends through its own condition, and the
        // rows collected so far are still delivered.
        if (notGood(status)) {
            QvelReferencePlugin::log(
                app, QvelLogLevel::Info, tr("BrowseNext failed with error '%1'.").arg(app->statusCodeToString(status.statusCode())),
                serverId, source);
            // A sent request always consumes the point; one still here was never sent
            // (no connection), and asking again would not end.
            if (continuationPoint.length() > 0)
                break;
        } else {
            QvelReferencePlugin::log(app, QvelLogLevel::Info, tr("BrowseNext succeeded."), serverId, source);
            rows.append(app, m_serverId, references);
        }
        if (calls < 0)
            continue;
        if (--calls <= 0) {
            if (continuationPoint.length() > 0) {
                QvelReferencePlugin::log(app, QvelLogLevel::Error,
                                         tr("Server returned more ContinuationPoints than accepted by setting "
                                            "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint."),
                                         serverId, source);
                UaReferenceDescriptions released;
                // OpcUa_True asks the server to free the continuation point instead of returning
                // more references. Servers keep only a limited number of them, and an abandoned
                // one would stay occupied in the session.
                session->browseNext(settings, OpcUa_True, continuationPoint, released);
            }
            break;
        }
    }
    // The lambda captures copies, not this, because it runs later on the GUI thread, when the job
    // may already be deleted.
    QvelReferenceModel* model = m_model;
    const unsigned ticket = m_request;
    QvelGuiQueue::post(m_guard, [model, rows, ticket] {
        // A later request on the same model makes this ticket stale, so a slow answer for an
        // earlier node cannot overwrite the rows of a newer one.
        if (!model->isLatest(ticket))
            return;
        model->setReferences(rows.referenceNames, rows.targetNames, rows.referenceTypeIds, rows.targetIds,
                             rows.targetClasses, rows.toolTips);
    });
    emit newData(rows.referenceNames, rows.targetNames, rows.referenceTypeIds, rows.targetIds, rows.targetClasses,
                 rows.toolTips);
}
