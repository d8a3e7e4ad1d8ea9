/*
 * Shows the servers configured below a gateway's OPC UA folder in a three-column tree and lets the
 * user add, edit or remove them. Reading is a chain of flow steps: look up the method nodes,
 * browse the folder, then resolve and read the parameters of one matching server after another. A
 * pass number and the session tie the reading steps to the list they were started for, so outdated
 * answers are dropped. Rows and status variables grow together, which lets monitored items map
 * client handles to row numbers. Add and remove call methods on the folder and then read the list
 * again.
 */
#include "qvelserverlistpage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qveltoolbox.h>
#include <uabase/uadatavalue.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastatuscode.h>
#include <uabase/uastring.h>

#include "qveldevicesplugin.h"
#include "qvelgatewaypaths.h"

namespace {

QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

QString statusText(OpcUa_StatusCode code)
{
    return text(UaStatusCode::toString(code));
}

} // namespace

// Builds the widgets in code. The object name has to be set before retranslateUi() runs, because
// that name is the translation context. Edit and Remove start disabled, as no row is current yet;
// sltCurrentServerChanged() switches them afterwards.
void QvelServerListPageUi::setupUi(QWidget* form, const QString& objectName)
{
    form->setObjectName(objectName);
    form->resize(548, 628);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    qveltoolbox = new QvelToolBox(form);
    qveltoolbox->setObjectName(QStringLiteral("qveltoolbox"));
    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    horizontalLayout_3 = new QHBoxLayout(page);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
    // Made without a parent, since it joins horizontalLayout_3 further down and is owned from
    // there. Passing page here would try to install a second top-level layout on a widget that
    // already has one.
    verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    treeWidget_configuredServers = new QTreeWidget(page);
    treeWidget_configuredServers->setObjectName(QStringLiteral("treeWidget_configuredServers"));
    treeWidget_configuredServers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeWidget_configuredServers->setDropIndicatorShown(false);
    treeWidget_configuredServers->setDragDropOverwriteMode(false);
    treeWidget_configuredServers->setAlternatingRowColors(true);
    treeWidget_configuredServers->setSelectionMode(QAbstractItemView::SingleSelection);
    treeWidget_configuredServers->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeWidget_configuredServers->setRootIsDecorated(false);
    treeWidget_configuredServers->setUniformRowHeights(true);
    treeWidget_configuredServers->setItemsExpandable(false);
    treeWidget_configuredServers->setAllColumnsShowFocus(true);
    treeWidget_configuredServers->setColumnCount(3);
    verticalLayout_3->addWidget(treeWidget_configuredServers);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pushButton_addServer = new QPushButton(page);
    pushButton_addServer->setObjectName(QStringLiteral("pushButton_addServer"));
    horizontalLayout->addWidget(pushButton_addServer);
    pushButton_editServer = new QPushButton(page);
    pushButton_editServer->setObjectName(QStringLiteral("pushButton_editServer"));
    pushButton_editServer->setEnabled(false);
    horizontalLayout->addWidget(pushButton_editServer);
    pushButton_removeServer = new QPushButton(page);
    pushButton_removeServer->setObjectName(QStringLiteral("pushButton_removeServer"));
    pushButton_removeServer->setEnabled(false);
    horizontalLayout->addWidget(pushButton_removeServer);
    verticalLayout_3->addLayout(horizontalLayout);
    horizontalLayout_3->addLayout(verticalLayout_3);
    qveltoolbox->addPage(page);
    verticalLayout->addWidget(qveltoolbox);
    retranslateUi(form);
    qveltoolbox->setCurrentIndex(0);
}

void QvelServerListPageUi::retranslateUi(QWidget* form)
{
    // The form's object name serves as translation context, so pages created under different names
    // can carry different translations of the same source texts. The byte array is a named local
    // because the lambda hands out its constData() pointer on each call below.
    const QByteArray context = form->objectName().toLatin1();
    auto tr = [&](const char* source) { return QCoreApplication::translate(context.constData(), source); };
    form->setWindowTitle(tr("Form"));
    page->setWindowTitle(tr("Group Settings"));
    pushButton_addServer->setText(tr("Add Server..."));
    pushButton_editServer->setText(tr("Edit Server"));
    pushButton_removeServer->setText(tr("Remove Server"));
    qveltoolbox->setItemTexts(tr("Configured Servers"));
}

QvelServerListPage::QvelServerListPage(const QString& objectName, OpcUa_UInt32 serverType,
                                       const QString& settingsGroup, QvelApplicationInterface* applicationInterface,
                                       QWidget* parent)
    : QvelDevicesWidgetSubscription(applicationInterface, parent), m_dataGuard(QvelGuiQueue::guardOf(this)),
      m_serverType(serverType), m_settingsGroup(settingsGroup)
{
    // Registers the type by name so that node ids can travel as arguments of queued signals, for
    // instance with sigEditNodeId.
    qRegisterMetaType<UaNodeId>("UaNodeId");
    m_ui.setupUi(this, objectName);
    m_ui.treeWidget_configuredServers->setHeaderLabels(
        {QStringLiteral("Name"), QStringLiteral("Server Status"), QStringLiteral("Server URL")});
    // Both objects need the filter: key presses go to the tree itself, while mouse events on an
    // item view arrive at its viewport. With one of the two missing, eventFilter() would lose
    // either the Delete key or the clicks.
    m_ui.treeWidget_configuredServers->installEventFilter(this);
    m_ui.treeWidget_configuredServers->viewport()->installEventFilter(this);
    connect(m_ui.treeWidget_configuredServers, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { sltCurrentServerChanged(current); });
    connect(m_ui.pushButton_addServer, &QPushButton::clicked, this, [this] { sltOpenAddServerDialog(); });
    connect(m_ui.pushButton_editServer, &QPushButton::clicked, this, &QvelServerListPage::sltEditServer);
    connect(m_ui.pushButton_removeServer, &QPushButton::clicked, this, &QvelServerListPage::sltRemoveServer);
}

// The release has to happen in this destructor. Once the base class destructor is running, a
// virtual call such as dataChange() no longer reaches this class and the members it uses are
// already destroyed.
QvelServerListPage::~QvelServerListPage()
{
    // The session would go on calling a page that is gone.
    releaseSubscription();
}

UaClientSdk::UaSession* QvelServerListPage::pageSession() const
{
    return applicationInterface ? applicationInterface->session(serverId) : nullptr;
}

// Dereferences applicationInterface without a check, so it may be called only where the interface
// is known to exist. The reading steps and the method calls get here after pageSession() returned
// a session, which it can't do without the interface. A setting that is no number comes back as 0.
int QvelServerListPage::intSetting(const char* key) const
{
    return applicationInterface->setting(QLatin1String(key)).toInt();
}

// A namespace's position in the server's URI array is its index, so with the URIs {A, B, C} the
// result for C is 2. An unknown URI gives 65535 and not 0, because 0 is the namespace of OPC UA
// itself and would make an unresolved name look like a standard one. The indexes differ between
// servers, so they are worked out from the current m_namespaceUris on use and not stored.
OpcUa_UInt16 QvelServerListPage::namespaceIndex(const QString& uri) const
{
    const int index = m_namespaceUris.indexOf(uri);
    return index < 0 || index > 65535 ? 65535 : OpcUa_UInt16(index);
}

void QvelServerListPage::setNode(const UaNodeId& node, int, const QStringList& namespaceUris,
                                 ProjectServerId server)
{
    // The pass begins before the flow is queued, so that readings already under way count as
    // outdated from this moment on and not only when this flow gets its turn.
    const quint64 pass = beginPass();
    run([this, node, namespaceUris, server, pass](QvelFlow& flow) {
        // The members change inside the flow and not in the caller. They are taken over even if a
        // newer pass has begun meanwhile; in that case readServerList() returns at once and just
        // the reading is skipped.
        m_pageNode = node;
        m_namespaceUris = namespaceUris;
        serverId = server;
        readServerList(flow, pass, [] {});
    });
}

void QvelServerListPage::refresh()
{
    // While monitoring, the items are made anew for the rows just read.
    if (subscription)
        refreshMonitored();
    else
        readList(beginPass());
}

void QvelServerListPage::readList(quint64 pass)
{
    run([this, pass](QvelFlow& flow) { readServerList(flow, pass, [] {}); });
}

// Asked at the start of each result handler of the reading chain, before the page is touched. If
// it is false the handler returns without calling then, which ends the whole chain, because the
// tree and the lists may already belong to another reading. A service error is treated
// differently: it is logged and then still runs, so one failure doesn't stop the rest.
bool QvelServerListPage::stillReading(quint64 pass, UaClientSdk::UaSession* session) const
{
    return passWanted(pass) && sameSession(session);
}

// Empties the page and fills it again for the given pass. Everything derived from the old rows
// goes together: method ids, status variables, handle map and tree. A handle left in the map would
// otherwise write a late value into a new row with the same number. Without a session the list
// stays empty and then runs at once.
void QvelServerListPage::readServerList(QvelFlow& flow, quint64 pass, Then then)
{
    // A newer reading asked for meanwhile shows its own list.
    if (!passWanted(pass))
        return;
    UaClientSdk::UaSession* session = pageSession();
    m_addMethod.clear();
    m_removeMethod.clear();
    m_statusVariables.clear();
    m_handleRows.clear();
    m_ui.treeWidget_configuredServers->clear();
    clearList();
    if (!session)
        return then();
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    const OpcUa_UInt16 di = namespaceIndex(QStringLiteral(QVEL_DI_URI));

    // The methods, and on the UA page the declared arguments of AddServerEx.
    const bool inputs = readsInputArguments();
    // The third path exists only for pages that read the declared arguments. The order is relied
    // on when the results are handled: 0 is the add method, 1 is RemoveServer, 2 is
    // InputArguments.
    const OpcUa_UInt32 pathCount = inputs ? 3 : 2;
    UaBrowsePaths paths;
    paths.create(pathCount);
    QvelGatewayPaths::fill(paths[0], m_pageNode, {{OpcUaId_HasComponent, di, "MethodSet"}, {OpcUaId_HasComponent, 1, addMethodName()}});
    QvelGatewayPaths::fill(paths[1], m_pageNode, {{OpcUaId_HasComponent, di, "MethodSet"}, {OpcUaId_HasComponent, 1, "RemoveServer"}});
    if (pathCount == 3) {
        QvelGatewayPaths::fill(paths[2], m_pageNode,
                 {{OpcUaId_HasComponent, di, "MethodSet"},
                  {OpcUaId_HasComponent, 1, addMethodName()},
                  {OpcUaId_HasProperty, 0, "InputArguments"}});
    }
    // The results live in shared pointers because both halves of a step use them: the first fills
    // them through the service call, the second reads them. The first half captures copies and
    // shared results but not the page, so the page's members are used in the second half alone.
    auto results = std::make_shared<UaBrowsePathResults>();
    auto status = std::make_shared<UaStatus>();
    flow.step([session, settings, paths, results, status]() mutable {
            UaDiagnosticInfos diagnostics;
            *status = session->translateBrowsePathsToNodeIds(settings, paths, *results, diagnostics);
        },
        [this, flow, pass, session, settings, results, status, pathCount, inputs, then]() mutable {
            if (!stillReading(pass, session))
                return;
            UaNodeId inputArguments;
            if (status->isGood()) {
                // The nodes are taken only from a lookup in which every path succeeded.
                bool complete = results->length() == pathCount;
                for (OpcUa_UInt32 i = 0; complete && i < pathCount; ++i)
                    complete = QvelGatewayPaths::found((*results)[i]);
                for (OpcUa_UInt32 i = 0; complete && i < pathCount; ++i) {
                    const UaNodeId target((*results)[i].Targets[0].TargetId.NodeId);
                    if (i == 0)
                        m_addMethod = target;
                    else if (i == 1)
                        m_removeMethod = target;
                    else
                        inputArguments = target;
                }
                // Logs the first failed path and stops there, so a folder without the methods
                // gives one message and not up to three. Both bounds are needed, since the answer
                // may hold fewer or more results than paths were sent. The reading goes on
                // afterwards, so the servers are listed even when the methods could not be
                // resolved.
                for (OpcUa_UInt32 i = 0; i < results->length() && i < pathCount; ++i) {
                    if (UaStatusCode((*results)[i].StatusCode).isGood())
                        continue;
                    QString detail;
                    if (i == 1)
                        detail = tr("for RemoveServer");
                    else if (i == 2)
                        detail = tr("for AddServerEx/InputArguments");
                    else if (inputs)
                        detail = tr("for AddServerEx");
                    QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                       (*results)[i].StatusCode, serverId, m_pageNode, detail);
                    break;
                }
            } else {
                QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                   status->statusCode(), serverId, m_pageNode, QString());
            }
            // The rest of the chain is kept as one continuation, since it is reached in two ways:
            // directly when no arguments are wanted, or after the read of InputArguments, whether
            // that read succeeded or failed.
            const Then servers = [this, flow, pass, session, settings, then]() mutable {
                browseServers(flow, pass, session, settings, then);
            };
            if (!inputs)
                return servers();
            UaReadValueIds nodes;
            nodes.create(1);
            inputArguments.copyTo(&nodes[0].NodeId);
            nodes[0].AttributeId = OpcUa_Attributes_Value;
            auto values = std::make_shared<UaDataValues>();
            flow.step([session, settings, nodes, values, status]() mutable {
                    UaDiagnosticInfos diagnostics;
                    *status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, *values,
                                            diagnostics);
                },
                [this, pass, session, values, status, servers]() mutable {
                    if (!stillReading(pass, session))
                        return;
                    if (!status->isGood()) {
                        QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), status->statusCode(), serverId,
                                                           m_pageNode, QString());
                    } else if (values->length() == 1 && UaStatusCode((*values)[0].StatusCode).isGood()) {
                        inputArgumentsRead(UaVariant((*values)[0].Value));
                    } else {
                        QvelDevicesPlugin::logServiceError(
                            QStringLiteral("Read"),
                            values->length() == 1 ? (*values)[0].StatusCode : OpcUa_BadUnexpectedError, serverId,
                            m_pageNode, tr("for AddServerEx/InputArguments"));
                    }
                    servers();
                });
        });
}

// Requests the first batch of references and hands it to addRows(); further batches follow through
// browseNextServers(). The filter leaves objects that the folder holds by HasComponent or a
// subtype of it. The full result mask is needed because addRows() decides by the type definition
// of each reference.
void QvelServerListPage::browseServers(QvelFlow& flow, quint64 pass, UaClientSdk::UaSession* session,
                                       UaClientSdk::ServiceSettings settings, Then then)
{
    // The servers: the folder's components of the page's type.
    UaClientSdk::BrowseRequestSettings browse;
    browse.maxReferencesToReturn = OpcUa_UInt32(intSetting("General.MaxReferencesToReturn"));
    browse.browseDirection = OpcUa_BrowseDirection_Forward;
    browse.referenceTypeId = UaNodeId(OpcUaId_HasComponent, 0);
    browse.includeSubtype = OpcUa_True;
    browse.nodeClassMask = OpcUa_NodeClass_Object;
    browse.resultMask = OpcUa_BrowseResultMask_All;
    auto continuationPoint = std::make_shared<UaByteString>();
    auto references = std::make_shared<UaReferenceDescriptions>();
    auto status = std::make_shared<UaStatus>();
    const UaNodeId folder = m_pageNode;
    // Limits how many BrowseNext calls follow, so that a server which keeps returning continuation
    // points can't hold the flow forever.
    const int left = QvelDevicesPlugin::maxBrowseNextCalls();
    flow.step([session, settings, folder, browse, continuationPoint, references, status]() mutable {
            *status = session->browse(settings, folder, browse, *continuationPoint, *references);
        },
        [this, flow, pass, session, settings, continuationPoint, references, status, left, then]() mutable {
            if (!stillReading(pass, session))
                return;
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("Browse"), status->statusCode(), serverId,
                                                   m_pageNode, QString());
                return then();
            }
            // The next batch is fetched only after the rows of this one are complete. That keeps
            // the tree in browse order.
            addRows(flow, pass, session, references, 0, [this, flow, pass, session, settings, continuationPoint, left,
                                                         then]() mutable {
                browseNextServers(flow, pass, session, settings, continuationPoint, left, then);
            });
        });
}

// Fetches one further batch and calls itself for the next. An empty continuation point means that
// the server has nothing more, and then runs.
void QvelServerListPage::browseNextServers(QvelFlow& flow, quint64 pass, UaClientSdk::UaSession* session,
                                           UaClientSdk::ServiceSettings settings,
                                           std::shared_ptr<UaByteString> continuationPoint, int left, Then then)
{
    if (continuationPoint->length() <= 0)
        return then();
    auto references = std::make_shared<UaReferenceDescriptions>();
    auto status = std::make_shared<UaStatus>();
    flow.step([session, settings, continuationPoint, references, status]() mutable {
            *status = session->browseNext(settings, OpcUa_False, *continuationPoint, *references);
        },
        [this, flow, pass, session, settings, continuationPoint, references, status, left, then]() mutable {
            if (!stillReading(pass, session))
                return;
            // With left = 3 the calls run with 3, 2 and 1. After the third, left - 1 is 0 and no
            // further call is made. A failed call is logged and uses up one of these calls as
            // well, so the chain ends in either case.
            const Then after = [this, flow, pass, session, settings, continuationPoint, left, then]() mutable {
                if (left - 1 > 0)
                    return browseNextServers(flow, pass, session, settings, continuationPoint, left - 1, then);
                if (continuationPoint->length() <= 0)
                    return then();
                // The limit is reached but the server still holds a continuation point. It is
                // given back, because a server keeps resources for it and allows a session a
                // limited number of them.
                QvelDevicesPlugin::logRelease("QvelServerListPage", serverId);
                flow.step([session, settings, continuationPoint]() mutable {
                        QvelDevicesPlugin::releaseContinuationPoint(session, settings, *continuationPoint);
                    },
                    then);
            };
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("BrowseNext"), status->statusCode(), serverId,
                                                   m_pageNode, QString());
                return after();
            }
            addRows(flow, pass, session, references, 0, after);
        });
}

// Walks the references from the given index and adds the matching ones one at a time. With five
// references and matches at 1 and 3, the first call starts a read for 1 and returns; its
// continuation starts at 2 and finds 3; the last one starts at 4, finds nothing and runs then.
// Starting the reads together could append rows in a different order.
void QvelServerListPage::addRows(QvelFlow& flow, quint64 pass, UaClientSdk::UaSession* session,
                                 std::shared_ptr<UaReferenceDescriptions> references, OpcUa_UInt32 from, Then then)
{
    const OpcUa_UInt16 cfg = namespaceIndex(QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI));
    for (OpcUa_UInt32 i = from; i < references->length(); ++i) {
        const OpcUa_NodeId& type = (*references)[i].TypeDefinition.NodeId;
        // The identifier is a union, so its numeric member may be read only after the identifier
        // type was checked. The namespace has to match too, because the same number in another
        // namespace is another type.
        if (type.IdentifierType == OpcUa_IdentifierType_Numeric && type.NamespaceIndex == cfg
            && type.Identifier.Numeric == m_serverType) {
            addServerItem(flow, pass, session, UaNodeId((*references)[i].NodeId.NodeId),
                          [this, flow, pass, session, references, i, then]() mutable {
                              addRows(flow, pass, session, references, i + 1, then);
                          });
            return;
        }
    }
    then();
}

// Adds one row, or none if something fails. All three parameters have to resolve and the read has
// to return three values; otherwise the error is logged and then goes on with the next server.
void QvelServerListPage::addServerItem(QvelFlow& flow, quint64 pass, UaClientSdk::UaSession* session,
                                       const UaNodeId& serverNode, Then then)
{
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    const OpcUa_UInt16 di = namespaceIndex(QStringLiteral(QVEL_DI_URI));
    const OpcUa_UInt16 cfg = namespaceIndex(QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI));
    // This order is also the column order of the tree: the value at index 1 becomes column 1, and
    // nodes[1] is the variable that is monitored later. A changed order here has to be followed in
    // the header labels, in statusVariable and in applyDataChange().
    const char* names[] = {"Name", "ServerStatus", "ServerUrl"};
    UaBrowsePaths paths;
    paths.create(3);
    for (OpcUa_UInt32 i = 0; i < 3; ++i)
        QvelGatewayPaths::fill(paths[i], serverNode, {{OpcUaId_HasComponent, di, "ParameterSet"}, {OpcUaId_HasComponent, cfg, names[i]}});
    auto results = std::make_shared<UaBrowsePathResults>();
    auto status = std::make_shared<UaStatus>();
    flow.step([session, settings, paths, results, status]() mutable {
            UaDiagnosticInfos diagnostics;
            *status = session->translateBrowsePathsToNodeIds(settings, paths, *results, diagnostics);
        },
        [this, flow, pass, session, settings, serverNode, results, status, then]() mutable {
            if (!stillReading(pass, session))
                return;
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                   status->statusCode(), serverId, m_pageNode, QString());
                return then();
            }
            bool found = results->length() == 3;
            for (OpcUa_UInt32 i = 0; found && i < 3; ++i)
                found = QvelGatewayPaths::found((*results)[i]);
            if (!found) {
                for (OpcUa_UInt32 i = 0; i < results->length(); ++i) {
                    if (UaStatusCode((*results)[i].StatusCode).isGood())
                        continue;
                    QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                       (*results)[i].StatusCode, serverId, m_pageNode, QString());
                    break;
                }
                return then();
            }
            UaReadValueIds nodes;
            nodes.create(3);
            for (OpcUa_UInt32 i = 0; i < 3; ++i) {
                OpcUa_NodeId_CopyTo(&(*results)[i].Targets[0].TargetId.NodeId, &nodes[i].NodeId);
                nodes[i].AttributeId = OpcUa_Attributes_Value;
            }
            const UaNodeId statusVariable(nodes[1].NodeId);
            auto values = std::make_shared<UaDataValues>();
            flow.step([session, settings, nodes, values, status]() mutable {
                    UaDiagnosticInfos diagnostics;
                    *status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, *values,
                                            diagnostics);
                },
                [this, pass, session, serverNode, statusVariable, values, status, then] {
                    if (!stillReading(pass, session))
                        return;
                    if (!status->isGood() || values->length() != 3) {
                        QvelDevicesPlugin::logServiceError(
                            QStringLiteral("Read"), status->isGood() ? OpcUa_BadUnexpectedError : status->statusCode(),
                            serverId, m_pageNode, QString());
                        return then();
                    }
                    // The row and its status variable are added in the same handler, with no step
                    // in between. The tree is not sorted, so a new item goes to the end and
                    // m_statusVariables[i] belongs to row i. createMonitoredItems() relies on this
                    // match, so enabling sorting or adding one without the other would put values
                    // into wrong rows.
                    auto* item = new QTreeWidgetItem(m_ui.treeWidget_configuredServers);
                    for (int column = 0; column < 3; ++column)
                        item->setText(column, text(UaVariant((*values)[OpcUa_UInt32(column)].Value).toString()));
                    // The server's node id stays with the row, where sltEditServer() reads it
                    // back.
                    item->setData(0, Qt::UserRole, QVariant::fromValue(serverNode));
                    m_statusVariables << statusVariable;
                    then();
                });
        });
}

// Requests one monitored item for each row's status variable. Request, handle and result share the
// same index, which is also the row number. With no subscription or no rows nothing is sent, and
// the handle map is left empty.
void QvelServerListPage::createMonitoredItems(QvelFlow& flow)
{
    m_handleRows.clear();
    if (!subscription || m_statusVariables.isEmpty())
        return;
    UaMonitoredItemCreateRequests requests;
    requests.create(OpcUa_UInt32(m_statusVariables.size()));
    const double interval = applicationInterface->setting(QStringLiteral("DevicesPlugin.SamplingInterval")).toDouble();
    QList<OpcUa_UInt32> handles;
    for (int i = 0; i < m_statusVariables.size(); ++i) {
        OpcUa_MonitoredItemCreateRequest& request = requests[OpcUa_UInt32(i)];
        m_statusVariables[i].copyTo(&request.ItemToMonitor.NodeId);
        request.ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
        request.MonitoringMode = OpcUa_MonitoringMode_Reporting;
        // Handles keep counting up and are not restarted for a new list. If m_nextHandle stands at
        // 5, three rows get 5, 6 and 7, and after a refresh they get 8, 9 and 10. A late
        // notification for 6 then finds no entry in m_handleRows and can't reach a new row.
        request.RequestedParameters.ClientHandle = m_nextHandle;
        request.RequestedParameters.SamplingInterval = interval;
        // The page shows just the current status, so a queue of one value is enough and older
        // samples need not be delivered.
        request.RequestedParameters.QueueSize = 1;
        handles << m_nextHandle++;
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    auto results = std::make_shared<UaMonitoredItemCreateResults>();
    auto status = std::make_shared<UaStatus>();
    // A copy, since m_statusVariables may be cleared by another reading before the answer arrives,
    // while the log still has to name the node that failed.
    const QList<UaNodeId> variables = m_statusVariables;
    callThrough(flow, [settings, requests, results, status](UaClientSdk::UaSubscription* onto) mutable {
            *status = onto->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Server, requests, *results);
        },
        [this, handles, variables, results, status] {
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"), status->statusCode(),
                                                   serverId, UaNodeId(), QString());
                return;
            }
            for (OpcUa_UInt32 i = 0; i < results->length() && int(i) < variables.size(); ++i) {
                if (OpcUa_IsBad((*results)[i].StatusCode))
                    QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"),
                                                       (*results)[i].StatusCode, serverId, variables[int(i)],
                                                       QString());
                m_monitoredItemIds << (*results)[i].MonitoredItemId;
                m_handleRows.insert(handles[int(i)], int(i));
            }
        });
}

// Drops the items of the current rows. The handle map is emptied first, so notifications that
// still arrive while the deletion is under way change no row. Failures are logged but the ids are
// not put back, so a failed deletion isn't tried again.
void QvelServerListPage::deleteMonitoredItems(QvelFlow& flow)
{
    m_handleRows.clear();
    // Taken now: the rows' items are this call's to delete.
    const QList<OpcUa_UInt32> itemIds = m_monitoredItemIds;
    m_monitoredItemIds.clear();
    if (!subscription || itemIds.isEmpty())
        return;
    UaUInt32Array ids;
    ids.create(OpcUa_UInt32(itemIds.size()));
    for (int i = 0; i < itemIds.size(); ++i)
        ids[OpcUa_UInt32(i)] = itemIds[i];
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    auto results = std::make_shared<UaStatusCodeArray>();
    auto status = std::make_shared<UaStatus>();
    callThrough(flow, [settings, ids, results, status](UaClientSdk::UaSubscription* from) mutable {
            *status = from->deleteMonitoredItems(settings, ids, *results);
        },
        [this, itemIds, results, status] {
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), status->statusCode(),
                                                   serverId, UaNodeId(), QString());
                return;
            }
            for (OpcUa_UInt32 i = 0; i < results->length(); ++i) {
                if (OpcUa_IsBad((*results)[i]))
                    QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), (*results)[i],
                                                       serverId, UaNodeId(),
                                                       tr("for MonitoredItemId %1").arg(itemIds.value(int(i))));
            }
        });
}

void QvelServerListPage::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                                    const UaDiagnosticInfos&)
{
    // SDK thread: the values are copied and the rows looked up on the GUI thread.
    QList<QPair<OpcUa_UInt32, UaDataValue>> changes;
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i)
        changes.append({dataNotifications[i].ClientHandle, UaDataValue(dataNotifications[i].Value)});
    // The whole notification goes over as one post, so its values are applied together and in the
    // order received. m_handleRows and the tree are left alone here, because they are used without
    // a lock and belong to the GUI thread.
    QvelGuiQueue::post(m_dataGuard, [this, changes] {
        for (const auto& change : changes)
            applyDataChange(change.first, change.second);
    });
}

// Writes a monitored value into the status column. Handles without a row are ignored, which covers
// items of an earlier list. A status other than good, uncertain included, is ignored too, so the
// row keeps its last text. topLevelItem() returns null for a row number outside the tree, and then
// nothing is written.
void QvelServerListPage::applyDataChange(OpcUa_UInt32 clientHandle, const UaDataValue& value)
{
    const auto row = m_handleRows.constFind(clientHandle);
    if (row == m_handleRows.constEnd() || !UaStatusCode(value.statusCode()).isGood())
        return;
    if (QTreeWidgetItem* item = m_ui.treeWidget_configuredServers->topLevelItem(row.value()))
        item->setText(1, text(UaVariant(*value.value()).toString()));
}

// The caller owns the returned object and hands it back to deleteSettings(). The default
// constructor takes the organisation and application names set on QCoreApplication.
QSettings* QvelServerListPage::createSettings()
{
    return new QSettings;
}

void QvelServerListPage::deleteSettings(QSettings* settings)
{
    delete settings;
}

// Returns an invalid QVariant if there is no settings object, no group or no such key. The empty
// group is refused because the key would then be looked up outside the page's own group.
// endGroup() has to match beginGroup(), or the next access through the same object would be nested
// one level deeper.
QVariant QvelServerListPage::settingValue(QSettings* settings, const QString& key)
{
    if (!settings || m_settingsGroup.isEmpty())
        return QVariant();
    settings->beginGroup(m_settingsGroup);
    const QVariant value = settings->value(key, QVariant());
    settings->endGroup();
    return value;
}

void QvelServerListPage::setSettingValue(QSettings* settings, const QString& key, const QVariant& value)
{
    if (!settings || m_settingsGroup.isEmpty())
        return;
    settings->beginGroup(m_settingsGroup);
    settings->setValue(key, value);
    settings->endGroup();
}

void QvelServerListPage::logMessage(const QString& message)
{
    QvelDevicesPlugin::log(QvelLogLevel::Info, message, serverId);
}

// Also runs with null, when the tree is cleared for a new reading or an empty area is clicked. The
// buttons then go off until a row is current again.
void QvelServerListPage::sltCurrentServerChanged(QTreeWidgetItem* current)
{
    m_ui.pushButton_editServer->setEnabled(current != nullptr);
    m_ui.pushButton_removeServer->setEnabled(current != nullptr);
}

void QvelServerListPage::sltEditServer()
{
    QTreeWidgetItem* item = m_ui.treeWidget_configuredServers->currentItem();
    if (!item)
        return;
    const QVariant data = item->data(0, Qt::UserRole);
    // The type is checked before the value is taken, so a row without a stored node id gives a
    // null node id. The page changes nothing itself; it emits the folder and the server node for a
    // receiver to act on.
    const UaNodeId node = data.userType() == qMetaTypeId<UaNodeId>() ? data.value<UaNodeId>() : UaNodeId();
    emit sigEditNodeId(serverId, m_pageNode, node);
}

// Reached by the button and by the Delete key. The key works without regard to the button's
// enabled state, so the check for a current row is needed here as well.
void QvelServerListPage::sltRemoveServer()
{
    UaClientSdk::UaSession* session = pageSession();
    QTreeWidgetItem* item = m_ui.treeWidget_configuredServers->currentItem();
    if (!session || !item)
        return;
    UaClientSdk::MethodCallRequest request;
    request.objectId = m_pageNode;
    request.methodId = m_removeMethod;
    request.inputArguments.create(1);
    UaVariant name;
    // RemoveServer is told which server to remove by its name, taken from column 0, and not by the
    // node id stored with the row.
    name.setString(UaString(item->text(0).toUtf8().constData()));
    name.copyTo(&request.inputArguments[0]);
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    auto result = std::make_shared<UaClientSdk::MethodCallResult>();
    auto status = std::make_shared<UaStatus>();
    // Uses the current pass and begins no new one, because the call belongs to the list now shown.
    // If another reading starts before the answer is there, the handler returns without a box or a
    // refresh; that reading shows the new state anyway.
    const quint64 pass = currentPass();
    run([this, session, settings, request, result, status, pass](QvelFlow& flow) {
        flow.step([session, settings, request, result, status]() mutable {
                *status = session->call(settings, request, *result);
            },
            [this, session, result, status, pass] {
                if (!passWanted(pass) || !sameSession(session))
                    return;
                const QString service = QStringLiteral("Call RemoveServer");
                // Title and text pairs are gathered first and shown at the end. Failures are
                // logged in any case, while showsRemoveFailures() decides whether the user sees
                // them too. The list is read again after success and failure alike.
                QList<QPair<QString, QString>> boxes;
                if (!status->isGood()) {
                    QvelDevicesPlugin::logServiceError(service, status->statusCode(), serverId, m_pageNode, QString());
                    if (showsRemoveFailures())
                        boxes.append({tr("Remove Server Failed"),
                                      tr("Calling RemoveServer returned %1").arg(statusText(status->statusCode()))});
                } else if (result->inputArgumentResults.length() == 1
                           && !UaStatusCode(result->inputArgumentResults[0]).isGood()) {
                    const OpcUa_StatusCode code = result->inputArgumentResults[0];
                    QvelDevicesPlugin::logServiceError(service, code, serverId, m_pageNode,
                                                       tr("for input argument 0"));
                    if (showsRemoveFailures())
                        boxes.append({tr("Remove Server Failed"),
                                      tr("Calling RemoveServer returned %1 for input argument 0").arg(statusText(code))});
                }
                showThenRefresh(boxes);
            });
    });
}

// Calls the add method with arguments the caller has already put into the method's order. It does
// nothing without a session. As in sltRemoveServer(), the answer counts only while the pass and
// the session are still the same.
void QvelServerListPage::callAdd(const UaVariantArray& arguments)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return;
    const QString method = QLatin1String(addMethodName());
    UaClientSdk::MethodCallRequest request;
    request.objectId = m_pageNode;
    request.methodId = m_addMethod;
    request.inputArguments = arguments;
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(intSetting("General.CallTimeout"));
    auto result = std::make_shared<UaClientSdk::MethodCallResult>();
    // The session answers the method's own status once the service went through.
    auto status = std::make_shared<UaStatus>();
    const quint64 pass = currentPass();
    run([this, session, settings, request, result, status, method, pass](QvelFlow& flow) {
        flow.step([session, settings, request, result, status]() mutable {
                *status = session->call(settings, request, *result);
            },
            [this, session, result, status, method, pass] {
                if (!passWanted(pass) || !sameSession(session))
                    return;
                const QString service = QStringLiteral("Call %1").arg(method);
                QList<QPair<QString, QString>> boxes;
                if (!status->isGood()) {
                    QvelDevicesPlugin::logServiceError(service, status->statusCode(), serverId, m_pageNode, QString());
                    boxes.append({tr("Add Server Failed"),
                                  tr("Calling %1 returned %2").arg(method, statusText(status->statusCode()))});
                } else {
                    // Each argument that isn't good gets its own log entry and box. With the
                    // results {Good, BadTypeMismatch} one box appears, for input argument 1, since
                    // the count starts at 0. If the call itself fails, the branch above shows a
                    // single box instead.
                    for (OpcUa_UInt32 i = 0; i < result->inputArgumentResults.length(); ++i) {
                        const OpcUa_StatusCode code = result->inputArgumentResults[i];
                        if (UaStatusCode(code).isGood())
                            continue;
                        QvelDevicesPlugin::logServiceError(service, code, serverId, m_pageNode,
                                                           tr("for input argument %1").arg(i));
                        boxes.append({tr("Add Server Failed"), tr("Calling %1 returned %2 for input argument %3")
                                                                   .arg(method, statusText(code))
                                                                   .arg(i)});
                    }
                }
                showThenRefresh(boxes);
            });
    });
}

void QvelServerListPage::showThenRefresh(const QList<QPair<QString, QString>>& boxes)
{
    // A box is modal and no call waits below it; the page may go while it is open.
    const QPointer<QvelServerListPage> self(this);
    for (const auto& box : boxes) {
        QvelPrompt::warning(this, box.first, box.second, QMessageBox::Ok);
        if (!self)
            return;
    }
    refreshMonitored();
}

// The order of the three calls matters. The items of the old rows have to go before
// readServerList() clears what belongs to them, and new items can be requested only once the
// reading has filled m_statusVariables again.
void QvelServerListPage::refreshMonitored()
{
    setActive(false, false);
    readList(beginPass());
    setActive(true, false);
}

// Handles clicks and the Delete key for the tree. Events it has dealt with fully return true and
// go no further; the others pass on to the base class.
bool QvelServerListPage::eventFilter(QObject* watched, QEvent* event)
{
    QTreeWidget* tree = m_ui.treeWidget_configuredServers;
    if (watched == tree->viewport()) {
        // This press is not consumed. The tree handles it afterwards and makes the row under the
        // mouse current, so a click on a row still selects it, while a click below the last row
        // leaves nothing current and turns the buttons off.
        if (event->type() == QEvent::MouseButtonPress) {
            // A press on an empty area leaves no current row.
            tree->clearSelection();
            tree->setCurrentIndex(QModelIndex());
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            // A double click follows a normal press that has already set the current row. On an
            // empty area there is none, and sltEditServer() returns without a signal.
            sltEditServer();
            return true;
        }
    } else if (watched == tree && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        sltRemoveServer();
        return true;
    }
    return QvelDevicesWidgetSubscription::eventFilter(watched, event);
}
