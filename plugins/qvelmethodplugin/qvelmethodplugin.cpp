/*
 * Adds a context-menu action that opens a method call dialog for the selected method node. Node
 * changes store the server, object and method ids and show or hide the action; a reconnect
 * translates the stored namespace indexes. Triggering the action copies those ids, opens the
 * dialog and starts a two-step flow: the first step reads names and description from the server,
 * the second puts them into the dialog or logs why it can't. The static instance lets the plain
 * log function find the host.
 */
#include "qvelmethodplugin.h"

#include <QAction>
#include <QPointer>

#include <memory>

#include <clientsdk/uasession.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelmethoddialog.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uastructurearrays.h>

using namespace UaClientSdk;

QvelMethodPlugin* QvelMethodPlugin::instance = nullptr;

namespace {

QString utf8(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

// Pads to eight digits, so 0 gives "00000000" and 0x80000000 gives "80000000"; callers put the
// "0x" in front.
QString hex8(OpcUa_StatusCode code)
{
    return QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0'));
}

// The top two bits of an OPC UA status hold its severity. Both must be zero, so an uncertain
// status such as 0x40000000 does not count as good here.
bool isGood(OpcUa_StatusCode code)
{
    return (code & 0xC0000000u) == 0;
}

} // namespace

// A dialog's log line after the plug-in went finds no instance.
QvelMethodPlugin::~QvelMethodPlugin()
{
    if (instance == this)
        instance = nullptr;
}

void QvelMethodPlugin::initialize(QvelApplicationInterface* app)
{
    instance = this;
    m_pAppInterface = app;
    // The same start value as in the header; currentNodeChanged replaces it once a method node
    // becomes current.
    m_serverId = 0xFFFFFFFF;
    m_pAction = new QAction(qvelIcon(QStringLiteral(":/images/method.png")), tr("Call..."), this);
    connect(m_pAction, &QAction::triggered, this, &QvelMethodPlugin::sltMethodCall);
    m_pAppInterface->addContextAction(m_pAction);
}

void QvelMethodPlugin::cleanup()
{
    // A second call ends here, because the first one leaves the pointer null.
    if (!m_pAction)
        return;
    // Taken out of the host's menu while the pointer still names a live action; the delete must
    // come after this.
    if (m_pAppInterface)
        m_pAppInterface->removeContextAction(m_pAction);
    delete m_pAction;
    m_pAction = nullptr;
}

void QvelMethodPlugin::currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                                          const UaNodeId& parentNodeId)
{
    if (!m_pAction)
        return;
    // Hiding the action keeps the ids of the last method, and serverStatusChanged goes on
    // translating them.
    if (nodeClass != OpcUa_NodeClass_Method) {
        m_pAction->setVisible(false);
        return;
    }
    m_pAction->setVisible(true);
    m_serverId = serverId;
    // A method is called on an object, and the parent under which the node was selected serves as
    // that object.
    m_objectId = parentNodeId;
    m_methodId = nodeId;
}

void QvelMethodPlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                           const NamespaceMap& namespaceMap)
{
    // Ids are translated only when the server they belong to has connected and there is a map to
    // translate with.
    if (serverId != m_serverId || status != QvelConnectionStatus::Connected || namespaceMap.isEmpty())
        return;
    // Both indexes are checked before either is changed, so the pair is never left half
    // translated. If one has no entry, the action is hidden and both ids keep their old indexes.
    if (!namespaceMap.contains(m_methodId.namespaceIndex()) || !namespaceMap.contains(m_objectId.namespaceIndex())) {
        if (m_pAction)
            m_pAction->setVisible(false);
        return;
    }
    // The map leads from old to new index. With 2 to 3 and 4 to 2, a method in namespace 2 moves
    // to 3 and an object in 4 moves to 2; each id is looked up once, by its old index.
    m_methodId.setNamespaceIndex(OpcUa_UInt16(namespaceMap.value(m_methodId.namespaceIndex())));
    m_objectId.setNamespaceIndex(OpcUa_UInt16(namespaceMap.value(m_objectId.namespaceIndex())));
}

void QvelMethodPlugin::logCallback(int level, QString message, unsigned serverId)
{
    // Static, so that it can be handed to the dialog as a plain function; it has to find the host
    // through the instance.
    if (instance && instance->m_pAppInterface)
        instance->m_pAppInterface->addLog(level, message, int(serverId), tr("Method Plugin"));
}

void QvelMethodPlugin::sltMethodCall()
{
    UaSession* session = m_pAppInterface->session(m_serverId);
    if (!session)
        return;
    // The node may change while the dialog is open; the call is for this one.
    const ProjectServerId serverId = m_serverId;
    const UaNodeId objectId = m_objectId;
    const UaNodeId methodId = m_methodId;
    QvelMethodDialog dialog(serverId, objectId, methodId, m_pAppInterface, &QvelMethodPlugin::logCallback);

    // Shared by both steps of the flow: the first fills it and the second reads it. The steps hold
    // it by shared pointer, so it lives on even when the dialog has closed and this function has
    // returned.
    struct Names
    {
        OpcUa_UInt32 timeout = 0;
        UaNodeId objectId;
        UaNodeId methodId;
        UaStatus status;
        UaDataValues values;
    };
    auto names = std::make_shared<Names>();
    // Fetched before the flow starts, so the reading step needs nothing from the plug-in. An
    // invalid variant converts to 0.
    names->timeout =
        OpcUa_UInt32(m_pAppInterface->setting(QStringLiteral("General.CallTimeout"), QVariant()).toInt());
    names->objectId = objectId;
    names->methodId = methodId;
    // The title and the description are read beside the window, which shows the dialog
    // meanwhile; they are set when they come, while it is still open.
    const QPointer<QvelMethodDialog> open(&dialog);
    // The first function captures no widget, only the session and the shared data. The second one
    // reaches the dialog through the guarded pointer.
    m_flows.step(
        [session, names] {
            ServiceSettings settings;
            settings.callTimeout = names->timeout;
            UaReadValueIds items;
            // The order is fixed, since the second step finds its results by position: 0 is the
            // method's name, 1 the object's name, 2 the method's description.
            items.create(3);
            names->methodId.copyTo(&items[0].NodeId);
            items[0].AttributeId = OpcUa_Attributes_DisplayName;
            names->objectId.copyTo(&items[1].NodeId);
            items[1].AttributeId = OpcUa_Attributes_DisplayName;
            names->methodId.copyTo(&items[2].NodeId);
            items[2].AttributeId = OpcUa_Attributes_Description;
            UaDiagnosticInfos diagnostics;
            names->status =
                session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, items, names->values, diagnostics);
        },
        [open, names, serverId] {
            const UaStatus& status = names->status;
            const UaDataValues& values = names->values;
            const UaNodeId& methodId = names->methodId;
            const UaNodeId& objectId = names->objectId;
            // The indexes below need exactly three values; a good status with another count goes
            // to the last branch.
            if (status.isGood() && values.length() == 3) {
                // The title needs both names. If either failed, the title stays as it is and an
                // error is logged instead.
                if (isGood(values[0].StatusCode) && isGood(values[1].StatusCode)) {
                    // Null once the dialog has been destroyed; errors are logged even then.
                    if (open)
                        open->setWindowTitle(QStringLiteral("Call %1 on %2")
                                                 .arg(utf8(UaVariant(values[0].Value).toString()),
                                                      utf8(UaVariant(values[1].Value).toString())));
                } else {
                    // If both names failed, only the method is reported; the object is named only
                    // when the method's own name was read.
                    const bool methodFailed = !isGood(values[0].StatusCode);
                    const UaNodeId& node = methodFailed ? methodId : objectId;
                    logCallback(QvelLogLevel::Error,
                                tr("Read property DisplayName on node %1 returned status 0x%2")
                                    .arg(utf8(node.toFullString()), hex8(values[methodFailed ? 0 : 1].StatusCode)),
                                serverId);
                }
                if (isGood(values[2].StatusCode)) {
                    if (open)
                        open->setDescription(utf8(UaVariant(values[2].Value).toString()));
                } else if (values[2].StatusCode != OpcUa_BadAttributeIdInvalid) {
                    logCallback(QvelLogLevel::Error,
                                tr("Read property Description on node %1 returned status 0x%2")
                                    .arg(utf8(methodId.toFullString()), hex8(values[2].StatusCode)),
                                serverId);
                }
            } else {
                logCallback(QvelLogLevel::Error, tr("Read failed with status 0x%1").arg(hex8(status.statusCode())),
                            serverId);
            }
        });
    // The dialog is a local object: it is destroyed when this function ends, which turns the
    // guarded pointer of a step still under way to null.
    QvelPrompt::exec(dialog);
}
