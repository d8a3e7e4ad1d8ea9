/*
 * Shows and edits one link folder: its group settings, two trees over the server's address space
 * and the list of its links. The page's service calls run as steps of a QvelFlow: a first function
 * makes the blocking call on captured copies, a second one takes the answer, fills widgets and
 * models and may add the next step. setNode resolves node ids through browse paths into three
 * tables, from which the later calls take their nodes and methods. Edits set bits in
 * m_changeFlags, and sltApply sends them between the begin and the end of an edit mode on the
 * server. A pass number and the session pointer, both taken before a call, tell late answers for a
 * former folder or session from current ones. Monitored values arrive on an SDK thread, are posted
 * to the GUI thread and find their row by client handle and link serial.
 */
#include "qvellinkswidget.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

#include <clientsdk/uasession.h>
#include <clientsdk/uasubscription.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qvelicon.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qveltoolbox.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>

#include "qveldeviceaddressspacemodel.h"
#include "qveldevicesplugin.h"
#include "qvelgatewaypaths.h"
#include "qvellinksmodel.h"

namespace {

// The service name for the log, shared by both browse path steps so that their entries read alike.
const char* const Translate = "TranslateBrowsePathsToNodeIds";

// Looks texts up in the context LinksWidget, which tr() of QvelLinksWidget would not search.
QString translate(const char* source)
{
    return QCoreApplication::translate("LinksWidget", source);
}

// Tests the top severity bit, so Good and Uncertain both pass: 0x40000000 is not bad, 0x80000000
// is. Code that must refuse Uncertain too tests 0x40000000 as well.
bool isBad(OpcUa_StatusCode code)
{
    return (code & 0x80000000u) != 0;
}

// Turns a namespace URI into the index that the server uses for it in node ids and names, by its
// position in uris.
OpcUa_UInt16 namespaceIndex(const QStringList& uris, const QString& uri)
{
    const int index = uris.indexOf(uri);
    // An unknown URI gives 65535 and not 0, since 0 is the OPC UA namespace itself and would make
    // a path search there. The upper bound keeps the cast from wrapping: position 65536 would
    // otherwise become 0.
    return index < 0 || index > 65535 ? 65535 : OpcUa_UInt16(index);
}

// A browse path of one forward HasComponent step to ns:name; without a name the
// relative path has no element at all.
void setPath(OpcUa_BrowsePath& path, const UaNodeId& start, OpcUa_UInt16 ns, const char* name)
{
    if (name)
        QvelGatewayPaths::fill(path, start, {{OpcUaId_HasComponent, ns, name}});
    else
        QvelGatewayPaths::fill(path, start, {});
}

// The first target of a good result, or a null id.
UaNodeId firstTarget(const OpcUa_BrowsePathResult& result)
{
    // Both severity bits are tested, so an Uncertain result is refused like a Bad one. The count
    // is checked before Targets[0] is read, as even a Good result can come without a target.
    if (isBad(result.StatusCode) || (result.StatusCode & 0x40000000u) || result.NoOfTargets < 1)
        return UaNodeId();
    // The target is an expanded node id; its NodeId part is enough, as the id is used with the
    // same session again.
    return UaNodeId(result.Targets[0].TargetId.NodeId);
}

QDoubleSpinBox* spinBox(QWidget* parent, const char* name)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    // QDoubleSpinBox stops at 99.99 by default, and setValue would clamp a server value such as
    // 1000 to that. The minimum stays 0 and the precision two decimals.
    box->setMaximum(100000000);
    return box;
}

// Makes a button without a text, which retranslateUi sets later. The layout takes the buttons as
// they come, so the order of the calls in setupUi is the order on the screen.
QPushButton* button(QWidget* parent, QHBoxLayout* layout, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    layout->addWidget(b);
    return b;
}

} // namespace

// Builds the form once. The four pages are created without a parent and handed to qveltoolbox when
// they are complete; their order must be that of the titles in retranslateUi.
void QvelLinksWidgetUi::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("LinksWidget"));
    form->resize(548, 628);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    qveltoolbox = new QvelToolBox(form);
    qveltoolbox->setObjectName(QStringLiteral("qveltoolbox"));

    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    gridLayout = new QGridLayout(page);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(page);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0);
    lineEdit_groupName = new QLineEdit(page);
    lineEdit_groupName->setObjectName(QStringLiteral("lineEdit_groupName"));
    gridLayout->addWidget(lineEdit_groupName, 0, 1);
    checkBox_addLinksActive = new QCheckBox(page);
    checkBox_addLinksActive->setObjectName(QStringLiteral("checkBox_addLinksActive"));
    // Set before the constructor connects stateChanged, so this start value does not count as an
    // edit.
    checkBox_addLinksActive->setChecked(true);
    gridLayout->addWidget(checkBox_addLinksActive, 0, 2, 1, 2);
    label_5 = new QLabel(page);
    label_5->setObjectName(QStringLiteral("label_5"));
    gridLayout->addWidget(label_5, 1, 0);
    spinBox_defaultSamplingInterval = spinBox(page, "spinBox_defaultSamplingInterval");
    gridLayout->addWidget(spinBox_defaultSamplingInterval, 1, 1);
    label_3 = new QLabel(page);
    label_3->setObjectName(QStringLiteral("label_3"));
    gridLayout->addWidget(label_3, 1, 2);
    lineEdit_masterStatus = new QLineEdit(page);
    lineEdit_masterStatus->setObjectName(QStringLiteral("lineEdit_masterStatus"));
    lineEdit_masterStatus->setReadOnly(true);
    gridLayout->addWidget(lineEdit_masterStatus, 1, 3);
    label_4 = new QLabel(page);
    label_4->setObjectName(QStringLiteral("label_4"));
    gridLayout->addWidget(label_4, 2, 0);
    spinBox_defaultDeadband = spinBox(page, "spinBox_defaultDeadband");
    gridLayout->addWidget(spinBox_defaultDeadband, 2, 1);
    qveltoolbox->addPage(page);

    Seite = new QWidget;
    Seite->setObjectName(QStringLiteral("Seite"));
    horizontalLayout = new QHBoxLayout(Seite);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    treeView_1 = new QTreeView(Seite);
    treeView_1->setObjectName(QStringLiteral("treeView_1"));
    treeView_1->setDragEnabled(true);
    treeView_1->setDragDropMode(QAbstractItemView::DragDrop);
    treeView_1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    horizontalLayout->addWidget(treeView_1);
    treeView_2 = new QTreeView(Seite);
    treeView_2->setObjectName(QStringLiteral("treeView_2"));
    treeView_2->setAcceptDrops(true);
    treeView_2->setDragEnabled(true);
    treeView_2->setDragDropMode(QAbstractItemView::DragDrop);
    treeView_2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    horizontalLayout->addWidget(treeView_2);
    qveltoolbox->addPage(Seite);

    Seite_2 = new QWidget;
    Seite_2->setObjectName(QStringLiteral("Seite_2"));
    verticalLayout_2 = new QVBoxLayout(Seite_2);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    treeView_linkList = new QTreeView(Seite_2);
    treeView_linkList->setObjectName(QStringLiteral("treeView_linkList"));
    // The list takes drops, but its own rows cannot be dragged, unlike those of the two browsing
    // trees.
    treeView_linkList->setDragDropMode(QAbstractItemView::DropOnly);
    treeView_linkList->setAlternatingRowColors(true);
    treeView_linkList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // selectedLinkRows relies on this: selectedRows returns a row only when all its columns are
    // selected, so with single cells selected the actions would find no links.
    treeView_linkList->setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalLayout_2->addWidget(treeView_linkList);
    qveltoolbox->addPage(Seite_2);

    Seite_3 = new QWidget;
    Seite_3->setObjectName(QStringLiteral("Seite_3"));
    horizontalLayout_2 = new QHBoxLayout(Seite_3);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    pushButton_CSVImport = button(Seite_3, horizontalLayout_2, "pushButton_CSVImport");
    pushButton_CSVExport = button(Seite_3, horizontalLayout_2, "pushButton_CSVExport");
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_addLinkFolder = button(Seite_3, horizontalLayout_2, "pushButton_addLinkFolder");
    pushButton_remove = button(Seite_3, horizontalLayout_2, "pushButton_remove");
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_apply = button(Seite_3, horizontalLayout_2, "pushButton_apply");
    // Apply and Cancel stay off until sltSettingsChanged or sltLinkModelChanged sees a pending
    // change; setClean turns them off again.
    pushButton_apply->setEnabled(false);
    pushButton_cancel = button(Seite_3, horizontalLayout_2, "pushButton_cancel");
    pushButton_cancel->setEnabled(false);
    qveltoolbox->addPage(Seite_3);

    verticalLayout->addWidget(qveltoolbox);
    // Comes last, since it sets the texts through the members filled above.
    retranslateUi(form);
}

void QvelLinksWidgetUi::retranslateUi(QWidget* form)
{
    form->setWindowTitle(translate("Form"));
    page->setWindowTitle(translate("Group Settings"));
    label->setText(translate("Group Name"));
    checkBox_addLinksActive->setText(translate("Add Links Active"));
    label_5->setText(translate("Default Sampling Interval"));
    spinBox_defaultSamplingInterval->setSuffix(translate(" ms"));
    label_3->setText(translate("Master Status"));
    // A start text only: applyNotifications replaces it with the status as a number once the
    // monitored item reports.
    lineEdit_masterStatus->setText(translate("Good"));
    label_4->setText(translate("Default Deadband"));
    Seite->setWindowTitle(translate("Browsing"));
    Seite_2->setWindowTitle(translate("Link List"));
    Seite_3->setWindowTitle(translate("Methods"));
    pushButton_CSVImport->setText(translate("CSV Import"));
    pushButton_CSVExport->setText(translate("CSV Export"));
    pushButton_addLinkFolder->setText(translate("Add Child Folder"));
    pushButton_remove->setText(translate("Remove this folder"));
    pushButton_apply->setText(translate("Apply"));
    pushButton_cancel->setText(translate("Cancel"));
    // Four titles in one string, in the order of the addPage calls. A new page needs its title at
    // the same place here, and a translation has to keep the bars.
    qveltoolbox->setItemTexts(translate("Group Settings|Browsing|Link List|Methods"));
}

// Wires what lives as long as the page. The connections of the models are made in loadLinkFolder,
// because the models are replaced with the folder. m_guiGuard is taken here on the GUI thread, for
// dataChange to use on the SDK's.
QvelLinksWidget::QvelLinksWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QvelDevicesWidgetSubscription(applicationInterface, parent), m_guiGuard(QvelGuiQueue::guardOf(this))
{
    m_ui.setupUi(this);
    const QIcon rebrowse = qvelIcon(QStringLiteral(":/qveldevicesplugin/images/rebrowse.png"));
    auto* rebrowse1 = new QAction(rebrowse, tr("Rebrowse"), this);
    auto* rebrowse2 = new QAction(rebrowse, tr("Rebrowse"), this);
    auto* setActive = new QAction(tr("Set Active"), this);
    auto* setInactive = new QAction(tr("Set Inactive"), this);
    auto* setSampling = new QAction(tr("Set SamplingInterval"), this);
    auto* setDeadband = new QAction(tr("Set Deadband"), this);
    auto* deleteLinks = new QAction(tr("Delete Link(s)"), this);
    m_actions = {rebrowse1, rebrowse2, setActive, setInactive, setSampling, setDeadband, deleteLinks};
    connect(rebrowse1, &QAction::triggered, this, &QvelLinksWidget::sltRebrowseAddressSpace1);
    connect(rebrowse2, &QAction::triggered, this, &QvelLinksWidget::sltRebrowseAddressSpace2);
    connect(setActive, &QAction::triggered, this, &QvelLinksWidget::sltSetActive);
    connect(setInactive, &QAction::triggered, this, &QvelLinksWidget::sltSetInactive);
    connect(setSampling, &QAction::triggered, this, &QvelLinksWidget::sltSetSamplingInterval);
    connect(setDeadband, &QAction::triggered, this, &QvelLinksWidget::sltSetDeadband);
    connect(deleteLinks, &QAction::triggered, this, &QvelLinksWidget::sltDeleteLinks);
    // With this policy Qt builds each context menu from the view's own actions, so an action shows
    // up only where it is added below.
    for (QTreeView* view : {m_ui.treeView_1, m_ui.treeView_2, m_ui.treeView_linkList})
        view->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_ui.treeView_1->addAction(rebrowse1);
    m_ui.treeView_2->addAction(rebrowse2);
    m_ui.treeView_linkList->addActions({setActive, setInactive, setSampling, setDeadband, deleteLinks});
    // Lets eventFilter see the key presses of the list before the view handles them.
    m_ui.treeView_linkList->installEventFilter(this);
    connect(m_ui.pushButton_apply, &QPushButton::clicked, this, &QvelLinksWidget::sltApply);
    connect(m_ui.pushButton_cancel, &QPushButton::clicked, this, &QvelLinksWidget::sltCancel);
    connect(m_ui.pushButton_CSVImport, &QPushButton::clicked, this, &QvelLinksWidget::sltCSVImport);
    connect(m_ui.pushButton_CSVExport, &QPushButton::clicked, this, &QvelLinksWidget::sltCSVExport);
    connect(m_ui.pushButton_addLinkFolder, &QPushButton::clicked, this, &QvelLinksWidget::sltAddLinkFolder);
    connect(m_ui.pushButton_remove, &QPushButton::clicked, this, &QvelLinksWidget::sltRemove);
    // The overload with double is picked explicitly, as a plain member pointer is ambiguous where
    // Qt also has one that takes text.
    connect(m_ui.spinBox_defaultSamplingInterval, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QvelLinksWidget::sltSettingsChanged);
    connect(m_ui.spinBox_defaultDeadband, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &QvelLinksWidget::sltSettingsChanged);
    connect(m_ui.checkBox_addLinksActive, &QCheckBox::stateChanged, this, &QvelLinksWidget::sltSettingsChanged);
}

QvelLinksWidget::~QvelLinksWidget()
{
    // The session would go on calling a page that is gone.
    releaseSubscription();
    // The models go before the trees that show them.
    releaseModels(true);
}

// Looks the session up at each use instead of keeping it, since it can change between two steps of
// a flow. Callers must expect null; answers compare the pointer they started with through
// sameSession.
UaClientSdk::UaSession* QvelLinksWidget::pageSession() const
{
    return applicationInterface ? applicationInterface->session(serverId) : nullptr;
}

// Reads the timeout anew for each request, so a changed setting holds from the next call on. It
// uses applicationInterface without a test, so call it only after pageSession returned a session.
UaClientSdk::ServiceSettings QvelLinksWidget::serviceSettings() const
{
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(applicationInterface->setting(QStringLiteral("General.CallTimeout")).toInt());
    return settings;
}

// Begins the pass at the call itself, which makes answers for the former folder stale from now on.
// The members change later, when the flow runs.
void QvelLinksWidget::setNode(const UaNodeId& node, int nodeKind, const QStringList& namespaceUris,
                              ProjectServerId server)
{
    const quint64 pass = beginPass();
    run([this, node, nodeKind, namespaceUris, server, pass](QvelFlow& flow) {
        m_folderNode = node;
        m_nodeKind = nodeKind;
        m_namespaceUris = namespaceUris;
        // Compared before serverId is overwritten. The result decides whether the address space
        // model may stay: it depends on the server and not on the folder.
        const bool serverChanged = server != serverId;
        serverId = server;
        loadLinkFolder(flow, pass, serverChanged);
    });
}

// Loads the same folder again. The trees keep their address space model, but the link model is
// replaced, so pending link changes are lost and edited settings are read over.
void QvelLinksWidget::refresh()
{
    const quint64 pass = beginPass();
    run([this, pass](QvelFlow& flow) { loadLinkFolder(flow, pass, false); });
}

void QvelLinksWidget::modelChanged(const UaNodeId& node, quint32 verb)
{
    // The mask tests the bits 4 and 8: a verb of 1, 2 or 3 causes no rebrowse, while 5 does, since
    // 5 & 0xC is 4. The link list is left as it is.
    if (m_addressSpaceModel && (verb & 0xC))
        m_addressSpaceModel->rebrowseNodeId(m_addressSpaceModel->rootNode(), node);
}

// Like the two defaults below it, this takes what the widget shows, so an edit counts before it is
// applied.
double QvelLinksWidget::defaultSamplingInterval() const
{
    return m_ui.spinBox_defaultSamplingInterval->value();
}

double QvelLinksWidget::defaultDeadband() const
{
    return m_ui.spinBox_defaultDeadband->value();
}

bool QvelLinksWidget::defaultActive() const
{
    return m_ui.checkBox_addLinksActive->isChecked();
}

bool QvelLinksWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, since only key events are QKeyEvent objects.
    if (watched == m_ui.treeView_linkList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (m_linksModel)
            m_linksModel->sltDeleteLinks(selectedLinkRows());
        // Delete is swallowed even while no folder is loaded, so the view itself does not react to
        // it.
        return true;
    }
    return false;
}

// Resolves the nodes in two steps, because the paths of the second start at nodes the first one
// found. Then it reads the settings, the links and, for another server, sets up the trees. A
// browse call that fails as a whole ends the load and leaves the list without a model; a failed
// read of the settings does not.
void QvelLinksWidget::loadLinkFolder(QvelFlow& flow, quint64 pass, bool serverChanged)
{
    // A newer reading asked for meanwhile shows its own folder; the models still go,
    // since another server's would show the wrong address space.
    UaClientSdk::UaSession* session = pageSession();
    releaseModels(serverChanged);
    // Clearing and creating leaves null ids, so a name that is not found below cannot keep the
    // node of the former folder. The fifth parameter entry is for the EditMode object.
    m_parameterNodes.clear();
    m_parameterNodes.create(5);
    m_methodNodes.clear();
    m_methodNodes.create(6);
    m_editModeNodes.clear();
    m_editModeNodes.create(3);
    // Tested after the reset, so a load that stops here still leaves no link model and no node id
    // of the former folder.
    if (!session || !passWanted(pass))
        return;
    UaClientSdk::ServiceSettings settings = serviceSettings();
    // The indexes are looked up for each load, as the same namespace can have another index on
    // another server.
    const OpcUa_UInt16 di = namespaceIndex(m_namespaceUris, QStringLiteral(QVEL_DI_URI));
    const OpcUa_UInt16 lnk = namespaceIndex(m_namespaceUris, QStringLiteral(QVEL_GATEWAY_LINK_URI));

    UaBrowsePaths paths;
    paths.create(3);
    setPath(paths[0], m_folderNode, di, "ParameterSet");
    setPath(paths[1], m_folderNode, di, "MethodSet");
    setPath(paths[2], m_folderNode, lnk, "EditMode");
    // Results and status are shared between the call and its answer: this method has returned by
    // the time the step runs, so references to locals would dangle.
    auto results = std::make_shared<UaBrowsePathResults>();
    auto status = std::make_shared<UaStatus>();
    // The call uses the captured session and copies and no member of the page, as it runs apart
    // from the GUI thread; the answer below may touch widgets.
    flow.step([session, settings, paths, results, status]() mutable {
            UaDiagnosticInfos diagnostics;
            *status = session->translateBrowsePathsToNodeIds(settings, paths, *results, diagnostics);
        },
        [this, flow, pass, serverChanged, session, settings, results, status]() mutable {
            // The folder or the session may have changed while the call ran; going on would fill
            // the tables with nodes of a folder no longer wanted.
            if (!passWanted(pass) || !sameSession(session))
                return;
            if (status->isNotGood()) {
                QvelDevicesPlugin::logServiceError(QLatin1String(Translate), status->statusCode(), serverId,
                                                   m_folderNode, QString());
                return;
            }
            // Same order as the three paths above: 0 is ParameterSet, 1 MethodSet and 2 EditMode.
            // The start column of the table below counts in this order too.
            UaNodeId starts[3];
            const char* details[] = {"for ParameterSet", "for MethodSet", "for EditMode"};
            for (OpcUa_UInt32 i = 0; i < 3; ++i) {
                // The length is tested before indexing, since a Good service status alone does not
                // prove that three results came.
                starts[i] = results->length() == 3 ? firstTarget((*results)[i]) : UaNodeId();
                // All three are required: a folder without EditMode, for example, is logged here
                // and gets no link list.
                if (starts[i].isNull()) {
                    // A Good result without a target is logged with its own status.
                    const OpcUa_StatusCode code = results->length() == 3 ? (*results)[i].StatusCode : OpcUa_BadNoMatch;
                    QvelDevicesPlugin::logServiceError(QLatin1String(Translate), code, serverId, m_folderNode,
                                                       tr(details[i]));
                    return;
                }
            }
            const OpcUa_UInt16 di = namespaceIndex(m_namespaceUris, QStringLiteral(QVEL_DI_URI));
            const OpcUa_UInt16 cfg = namespaceIndex(m_namespaceUris, QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI));
            const OpcUa_UInt16 lnk = namespaceIndex(m_namespaceUris, QStringLiteral(QVEL_GATEWAY_LINK_URI));
            struct Path
            {
                int start;
                OpcUa_UInt16 ns;
                const char* name;
                UaNodeIdArray* table;
                int entry;
            };
            // The answer below sorts the results by position alone. Moving, adding or dropping a
            // row therefore means changing the count 14 and the bounds 4 and 11 there as well. The
            // row without a name yields no node of its own and fills the gap at position 4.
            const Path table[] = {
                {0, cfg, "AddLinksActive", &m_parameterNodes, 0},
                {0, cfg, "DefaultDeadband", &m_parameterNodes, 1},
                {0, cfg, "DefaultSamplingInterval", &m_parameterNodes, 2},
                {0, cfg, "MasterStatus", &m_parameterNodes, 3},
                {0, 0, nullptr, nullptr, 0},
                {1, lnk, "AddDaLink", &m_methodNodes, 0},
                {1, lnk, "AddLinkFolder", &m_methodNodes, 1},
                {1, lnk, "CSVExport", &m_methodNodes, 2},
                {1, lnk, "CSVImport", &m_methodNodes, 3},
                {1, lnk, "Modify", &m_methodNodes, 4},
                {1, lnk, "Remove", &m_methodNodes, 5},
                {2, lnk, "BeginEditMode", &m_editModeNodes, 0},
                {2, lnk, "AbortEditMode", &m_editModeNodes, 1},
                {2, lnk, "EndEditMode", &m_editModeNodes, 2},
            };
            const OpcUa_UInt32 count = sizeof(table) / sizeof(table[0]);
            UaBrowsePaths paths;
            paths.create(count);
            for (OpcUa_UInt32 i = 0; i < count; ++i)
                setPath(paths[i], starts[table[i].start], table[i].ns, table[i].name);
            // The EditMode object is already known from the first step; callEditModeMethod needs
            // it as the object on which it calls the edit mode methods.
            starts[2].copyTo(&m_parameterNodes[4]);
            auto found = std::make_shared<UaBrowsePathResults>();
            // Added from within the answer, because its paths could not be built before the start
            // nodes were known. The settings and the links follow as further steps in the same
            // way.
            flow.step([session, settings, paths, found, status]() mutable {
                    UaDiagnosticInfos diagnostics;
                    *status = session->translateBrowsePathsToNodeIds(settings, paths, *found, diagnostics);
                },
                [this, flow, pass, serverChanged, session, found, status, di, lnk]() mutable {
                    if (!passWanted(pass) || !sameSession(session))
                        return;
                    // The number of rows in the table above, repeated by hand.
                    const OpcUa_UInt32 count = 14;
                    if (status->isNotGood() || found->length() != count) {
                        QvelDevicesPlugin::logServiceError(QLatin1String(Translate), status->statusCode(), serverId,
                                                           UaNodeId(), tr("while getting parameters and methods"));
                        return;
                    }
                    // The table's order: four parameters, a gap, six methods, three edit mode methods.
                    for (OpcUa_UInt32 i = 0; i < count; ++i) {
                        // This slot of m_parameterNodes was filled from starts[2] before the step.
                        if (i == 4)
                            continue;
                        // For example, i = 5 gives entry 0 of m_methodNodes (AddDaLink), and i =
                        // 12 gives entry 1 of m_editModeNodes (AbortEditMode).
                        UaNodeIdArray& nodes = i < 4 ? m_parameterNodes : i < 11 ? m_methodNodes : m_editModeNodes;
                        const OpcUa_UInt32 entry = i < 4 ? i : i < 11 ? i - 5 : i - 11;
                        const OpcUa_BrowsePathResult& result = (*found)[i];
                        // Stricter than firstTarget: with two targets the name would be ambiguous.
                        // A name that fails here is logged and its entry stays null, but the load
                        // goes on with the others.
                        if (!isBad(result.StatusCode) && (result.StatusCode & 0x40000000u) == 0
                            && result.NoOfTargets == 1) {
                            UaNodeId(result.Targets[0].TargetId.NodeId).copyTo(&nodes[entry]);
                        } else {
                            QvelDevicesPlugin::logServiceError(QLatin1String(Translate), result.StatusCode, serverId,
                                                               UaNodeId(), QString());
                        }
                    }
                    // The link list is read in this flow, then the address space trees
                    // browse on their own.
                    readGroupSettings(flow, pass, [this, flow, pass, serverChanged, di, lnk]() mutable {
                        // With false the constructor starts no reading of its own, so the links
                        // are read once, by the reload in this flow, and what follows can wait for
                        // it.
                        m_linksModel = new QvelLinksModel(serverId, m_folderNode, UaNodeId(m_methodNodes[0]),
                                                          m_namespaceUris, this, false);
                        m_ui.treeView_linkList->setModel(m_linksModel);
                        m_linksModel->reload(flow, [this, pass, serverChanged, di, lnk] {
                            if (!passWanted(pass))
                                return;
                            // The columns can be fitted only now, when the rows have their
                            // content.
                            for (int column : {2, 3, 5})
                                m_ui.treeView_linkList->resizeColumnToContents(column);
                            // releaseModels removed the address space model only for another
                            // server; otherwise the trees keep theirs with whatever is expanded.
                            if (serverChanged) {
                                m_addressSpaceModel = new QvelDeviceAddressSpaceModel(serverId, {0, di, lnk}, 0, this);
                                // Both trees share one model, so a rebrowse in one shows in the
                                // other, while expansion and selection belong to each view.
                                for (QTreeView* view : {m_ui.treeView_1, m_ui.treeView_2}) {
                                    view->setModel(m_addressSpaceModel);
                                    view->expandToDepth(0);
                                    for (int column = 0; column < 3; ++column)
                                        view->resizeColumnToContents(column);
                                }
                            }
                            // Connected anew for each link model, also when the address space
                            // model was kept, since releaseModels cut the connection to the one
                            // before.
                            if (m_addressSpaceModel)
                                connect(m_addressSpaceModel, &QvelDeviceAddressSpaceModel::sigLinkCreated,
                                        m_linksModel, &QvelLinksModel::sltCreateLink);
                            connect(m_ui.treeView_linkList, &QTreeView::clicked, m_linksModel,
                                    &QvelLinksModel::sltClicked);
                            // Connected after the reload, so that whatever the model signals while
                            // it loads marks nothing as edited.
                            connect(m_linksModel, &QvelLinksModel::sigModelChanged, this,
                                    &QvelLinksWidget::sltLinkModelChanged);
                            // Filling the setting widgets has set SettingsFlag through their
                            // signals; without this call Apply would be enabled after a mere load.
                            setClean();
                        });
                    });
                });
        });
}

// The link model goes in any case, the address space model only with serverChanged. Each is taken
// off its views before it is deleted. Either may be null, as on the first load.
void QvelLinksWidget::releaseModels(bool serverChanged)
{
    if (m_addressSpaceModel && m_linksModel)
        disconnect(m_addressSpaceModel, &QvelDeviceAddressSpaceModel::sigLinkCreated, m_linksModel,
                   &QvelLinksModel::sltCreateLink);
    if (serverChanged && m_addressSpaceModel) {
        m_ui.treeView_1->setModel(nullptr);
        m_ui.treeView_2->setModel(nullptr);
        delete m_addressSpaceModel;
        m_addressSpaceModel = nullptr;
    }
    if (m_linksModel) {
        disconnect(m_ui.treeView_linkList, &QTreeView::clicked, m_linksModel, &QvelLinksModel::sltClicked);
        disconnect(m_linksModel, &QvelLinksModel::sigModelChanged, this, &QvelLinksWidget::sltLinkModelChanged);
        m_ui.treeView_linkList->setModel(nullptr);
        delete m_linksModel;
        // The slots test this pointer to know whether a folder is loaded, so it must not outlive
        // the object.
        m_linksModel = nullptr;
    }
    // Pending link changes went with their model, so no bit may claim that there are some.
    setClean();
}

// Resets flags and buttons together. It does not touch changes pending in the link model, so call
// it only when the model was reloaded, is gone or had none.
void QvelLinksWidget::setClean()
{
    m_changeFlags = 0;
    m_ui.pushButton_apply->setEnabled(false);
    m_ui.pushButton_cancel->setEnabled(false);
}

// Reads the name and the three defaults in one request and puts them into the widgets. A missing
// session or a failed read is no end: then runs all the same and the widgets keep their contents.
// Only a stale pass or a changed session drops it.
void QvelLinksWidget::readGroupSettings(QvelFlow& flow, quint64 pass, Then then)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return then();
    UaReadValueIds nodes;
    nodes.create(4);
    m_folderNode.copyTo(&nodes[0].NodeId);
    nodes[0].AttributeId = OpcUa_Attributes_DisplayName;
    // Value i comes from parameter entry i - 1: 1 is AddLinksActive, 2 DefaultDeadband and 3
    // DefaultSamplingInterval. MasterStatus is not read here, as it is monitored instead.
    for (OpcUa_UInt32 i = 1; i < 4; ++i) {
        UaNodeId(m_parameterNodes[i - 1]).copyTo(&nodes[i].NodeId);
        nodes[i].AttributeId = OpcUa_Attributes_Value;
    }
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto values = std::make_shared<UaDataValues>();
    auto status = std::make_shared<UaStatus>();
    // A maximum age of 0 asks the server for fresh values instead of cached ones.
    flow.step([session, settings, nodes, values, status]() mutable {
            UaDiagnosticInfos diagnostics;
            *status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, *values, diagnostics);
        },
        [this, pass, session, nodes, values, status, then] {
            if (!passWanted(pass) || !sameSession(session))
                return;
            if (status->isNotGood() || values->length() != 4) {
                // A Good status with the wrong number of values is logged as an unexpected error,
                // since Good would explain nothing.
                QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), status->isNotGood()
                                                                            ? status->statusCode()
                                                                            : OpcUa_BadUnexpectedError,
                                                   serverId, UaNodeId(), QString());
                return then();
            }
            // The widgets' own signals mark the settings as edited; every caller cleans up
            // after the read, so a read is no edit.
            for (OpcUa_UInt32 i = 0; i < 4; ++i) {
                const UaNodeId node(nodes[i].NodeId);
                // An Uncertain value is skipped like a Bad one. Its widget keeps what it showed,
                // and the other values are still taken.
                if (UaStatusCode((*values)[i].StatusCode).isNotGood()) {
                    QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), (*values)[i].StatusCode, serverId,
                                                       node, QString());
                    continue;
                }
                const UaVariant value((*values)[i].Value);
                if (i == 0) {
                    m_ui.lineEdit_groupName->setText(QString::fromUtf8(value.toString().toUtf8()));
                } else if (i == 1) {
                    OpcUa_Boolean active = OpcUa_False;
                    const OpcUa_StatusCode converted = value.toBool(active);
                    // Without this test a failed conversion would uncheck the box, as active
                    // starts as False.
                    if (OpcUa_IsGood(converted))
                        m_ui.checkBox_addLinksActive->setChecked(active != OpcUa_False);
                    else
                        QvelDevicesPlugin::logServiceError(tr("Conversion to Bool failed"), converted, serverId,
                                                           node, QString());
                } else {
                    OpcUa_Double number = 0;
                    const OpcUa_StatusCode converted = value.toDouble(number);
                    // The read order is the reverse of the argument order in writeGroupSettings:
                    // deadband at 2 and interval at 3 here, interval at 0 and deadband at 1 there.
                    QDoubleSpinBox* box = i == 2 ? m_ui.spinBox_defaultDeadband : m_ui.spinBox_defaultSamplingInterval;
                    if (OpcUa_IsGood(converted))
                        box->setValue(number);
                    else
                        QvelDevicesPlugin::logServiceError(tr("Conversion to Double failed"), converted, serverId,
                                                           node, QString());
                }
            }
            then();
        });
}

// Sends all three settings in one call of Modify, even if just one was edited. The method tells
// them apart by position: sampling interval, deadband, active.
void QvelLinksWidget::writeGroupSettings(QvelFlow& flow, Answer answer)
{
    UaVariantArray arguments;
    arguments.create(3);
    UaVariant value;
    value.setDouble(m_ui.spinBox_defaultSamplingInterval->value());
    // copyTo puts a copy of its own into the array, so the same variant can be set again for the
    // next argument.
    value.copyTo(&arguments[0]);
    value.setDouble(m_ui.spinBox_defaultDeadband->value());
    value.copyTo(&arguments[1]);
    value.setBool(m_ui.checkBox_addLinksActive->isChecked() ? OpcUa_True : OpcUa_False);
    value.copyTo(&arguments[2]);
    callFolderMethod(flow, 4, arguments, "calling Modify", false, answer);
}

// One Call of a method of the folder's MethodSet; Bad input argument results fail it,
// Uncertain ones do not. A failed service is logged on the folder when serviceOnFolder.
void QvelLinksWidget::callFolderMethod(QvelFlow& flow, int method, const UaVariantArray& arguments,
                                       const char* detail, bool serviceOnFolder, Answer answer)
{
    UaClientSdk::UaSession* session = pageSession();
    // Answered at once and without a step, so that the caller's chain goes on to its failure path.
    if (!session)
        return answer(false);
    UaClientSdk::MethodCallRequest request;
    request.objectId = m_folderNode;
    // method counts as in m_methodNodes: 1 is AddLinkFolder, 4 Modify and 5 Remove.
    request.methodId = UaNodeId(m_methodNodes[OpcUa_UInt32(method)]);
    request.inputArguments = arguments;
    auto result = std::make_shared<UaClientSdk::MethodCallResult>();
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto status = std::make_shared<UaStatus>();
    flow.step([session, settings, request, result, status]() mutable {
            *status = session->call(settings, request, *result);
        },
        [this, session, result, status, detail, serviceOnFolder, answer] {
            // The chain ends here without an answer, as the node ids in the tables were resolved
            // through a session that is no longer the page's.
            if (!sameSession(session))
                return;
            // The session answers with the method's own status when the method ran; the call
            // status stays Good when the service itself failed, so it tells the two apart.
            if (result->status.isNotGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("Call"), result->status.statusCode(), serverId,
                                                   m_folderNode, tr(detail));
                return answer(false);
            }
            if (status->isNotGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("Call"), status->statusCode(), serverId,
                                                   serviceOnFolder ? m_folderNode : UaNodeId(), QString());
                return answer(false);
            }
            // One bad argument is enough to fail, but the loop runs to the end so that each of
            // them is logged. An empty result list counts as success.
            bool ok = true;
            for (OpcUa_UInt32 i = 0; i < result->inputArgumentResults.length(); ++i) {
                if (isBad(result->inputArgumentResults[i])) {
                    QvelDevicesPlugin::logServiceError(QStringLiteral("Call"), result->inputArgumentResults[i],
                                                       serverId, m_folderNode, tr(detail));
                    ok = false;
                }
            }
            answer(ok);
        });
}

// Calls BeginEditMode (0), AbortEditMode (1) or EndEditMode (2), on the EditMode object and not on
// the folder. answer hears true only when both the service and the method were Good.
void QvelLinksWidget::callEditModeMethod(QvelFlow& flow, int which, Answer answer)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return answer(false);
    UaClientSdk::MethodCallRequest request;
    request.objectId = UaNodeId(m_parameterNodes[4]);
    request.methodId = UaNodeId(m_editModeNodes[OpcUa_UInt32(which)]);
    auto result = std::make_shared<UaClientSdk::MethodCallResult>();
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto status = std::make_shared<UaStatus>();
    flow.step([session, settings, request, result, status]() mutable {
            *status = session->call(settings, request, *result);
        },
        [this, session, result, status, answer] {
            if (!sameSession(session))
                return;
            // One entry is logged at most: the method's status when the service itself went well,
            // else the service's.
            if (status->isGood() && result->status.isNotGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("Call"), result->status.statusCode(), serverId,
                                                   m_folderNode, QString());
            } else if (status->isNotGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("Call"), status->statusCode(), serverId,
                                                   m_folderNode, QString());
            }
            answer(status->isGood() && result->status.isGood());
        });
}

// Runs begin, settings, links, end and then a fresh read, each started by the answer before it.
// The lambdas stand in reverse order: links runs first and hands its result to end. With just
// links changed, begun goes straight to links, applyChanges sends them and end(true, true) closes
// the edit mode.
void QvelLinksWidget::sltApply()
{
    // A newer pass (another folder, say) or the page's end stops the Apply where it is.
    const quint64 pass = currentPass();
    // The items are dropped for the time of the Apply. They are made anew afterwards for the links
    // as they then are, on the failure path too.
    run([this](QvelFlow& flow) { deleteMonitoredItems(flow); });
    run([this, pass](QvelFlow& flow) {
        if (!passWanted(pass))
            return;
        // Nothing is written outside an edit mode the server granted, and a refused end
        // means the changes did not take.
        callEditModeMethod(flow, 0, [this, flow, pass](bool begun) mutable {
            if (!passWanted(pass))
                return;
            // linksSent tells applyFailed whether link changes may already have reached the
            // server, which decides whether they may stay pending.
            auto end = [this, flow, pass, begun](bool ok, bool linksSent) mutable {
                if (!ok)
                    return applyFailed(flow, pass, begun, linksSent);
                callEditModeMethod(flow, 2, [this, flow, pass, begun, linksSent](bool ended) mutable {
                    if (!passWanted(pass))
                        return;
                    if (!ended)
                        return applyFailed(flow, pass, begun, linksSent);
                    // Settings and links are read back, so the page shows what the server took and
                    // not what was sent.
                    readGroupSettings(flow, pass, [this, flow, pass]() mutable {
                        // Clean only after the last answer: the read before it sets the widgets
                        // and so marks the settings as edited again.
                        auto clean = [this, pass] {
                            if (!passWanted(pass))
                                return;
                            setClean();
                            run([this](QvelFlow& next) { createMonitoredItems(next); });
                        };
                        if (m_linksModel)
                            return m_linksModel->reload(flow, clean);
                        clean();
                    });
                });
            };
            // Also entered after a refused begin or a failed settings write: ok is then false, no
            // links are sent, and end starts the failure path with linksSent false.
            auto links = [this, flow, pass, end](bool ok) mutable {
                if (!passWanted(pass))
                    return;
                if (ok && (m_changeFlags & LinksFlag) && m_linksModel)
                    return m_linksModel->applyChanges(flow, [end](bool sent) mutable { end(sent, true); });
                end(ok, false);
            };
            // Settings go before links. Without edited settings the result of the begin is passed
            // on in their place.
            if (begun && (m_changeFlags & SettingsFlag))
                return writeGroupSettings(flow, links);
            links(begun);
        });
    });
}

// Aborts the edit mode if one was begun, sorts out the pending links, tells the user and creates
// the monitored items again. If links were sent and the abort was refused, the links are reloaded;
// in the other cases the flags stay, so Apply can be tried again.
void QvelLinksWidget::applyFailed(QvelFlow& flow, quint64 pass, bool begun, bool linksSent)
{
    auto rolledBack = [this, flow, pass, linksSent](bool rolled) mutable {
        if (!passWanted(pass))
            return;
        // The last act of both branches below, so the box opens when the list already shows its
        // final state.
        auto inform = [this, pass] {
            if (!passWanted(pass))
                return;
            // A box is modal and no call waits below it; the page may go while it is open.
            const QPointer<QvelLinksWidget> self(this);
            QvelPrompt::information(this, tr("Apply Changes Failed"),
                                    tr("Applying the changes failed.\nSee the log window for more information."));
            // self is tested first, because passWanted is a member and must not be called on a
            // page that was deleted while the box was open.
            if (self && passWanted(pass))
                run([this](QvelFlow& next) { createMonitoredItems(next); });
        };
        // Pending link changes stay for a retry only when the server rolled back what
        // reached it; else the list shows the server's links, so no link is made twice.
        if (linksSent && !rolled && m_linksModel) {
            return m_linksModel->applyFailed(flow, false, [this, pass, inform] {
                if (!passWanted(pass))
                    return;
                // Only the links bit goes, since the list now shows the server's links; edited
                // settings keep theirs.
                m_changeFlags &= ~LinksFlag;
                inform();
            });
        }
        inform();
    };
    // Nothing is sent without an edit mode, so there is nothing to abort and the state counts as
    // rolled back.
    if (!begun)
        return rolledBack(true);
    callEditModeMethod(flow, 1, rolledBack);
}

// Takes changes back by reading again, and only what the flags name: first the settings, then the
// links, in one flow. Nothing is written to the server.
void QvelLinksWidget::sltCancel()
{
    const quint64 pass = currentPass();
    run([this, pass](QvelFlow& flow) {
        auto links = [this, flow, pass]() mutable {
            if (!passWanted(pass))
                return;
            if ((m_changeFlags & LinksFlag) && m_linksModel) {
                return m_linksModel->reload(flow, [this, pass] {
                    if (!passWanted(pass))
                        return;
                    m_changeFlags &= ~LinksFlag;
                    setClean();
                });
            }
            // Reached when no link changes are pending; clearing the settings bit alone would
            // leave the buttons enabled.
            setClean();
        };
        if (m_changeFlags & SettingsFlag) {
            return readGroupSettings(flow, pass, [this, links]() mutable {
                // Cleared after the read, not before it, since filling the widgets sets the bit
                // again.
                m_changeFlags &= ~SettingsFlag;
                links();
            });
        }
        links();
    });
}

// Left inert: the folder's import and export methods are resolved but not offered.
void QvelLinksWidget::sltCSVImport() {}
void QvelLinksWidget::sltCSVExport() {}

// Asks for the name before any call is made, so cancelling costs nothing. The folder is then added
// inside an edit mode of its own: begin, AddLinkFolder, then the end if it was added and the abort
// if not.
void QvelLinksWidget::sltAddLinkFolder()
{
    QString name;
    if (!QvelPrompt::text(this, tr("Add Child Folder"), tr("Enter the name of the new child folder to create:"), {},
                          name))
        return;
    UaVariantArray arguments;
    arguments.create(1);
    UaVariant value;
    // The name goes through UTF-8, which OPC UA strings use, so letters outside ASCII are kept.
    value.setString(UaString(name.toUtf8().constData()));
    value.copyTo(&arguments[0]);
    const quint64 pass = currentPass();
    run([this, pass, arguments](QvelFlow& flow) {
        callEditModeMethod(flow, 0, [this, flow, pass, arguments](bool begun) mutable {
            // callEditModeMethod has logged the failure. No end or abort follows, since no edit
            // mode was opened.
            if (!begun)
                return;
            callFolderMethod(flow, 1, arguments, "calling AddLinkFolder", true, [this, flow, pass](bool added) mutable {
                if (passWanted(pass))
                    callEditModeMethod(flow, added ? 2 : 1, [](bool) {});
            });
        });
    });
}

// No is the default button, so pressing Enter does not remove anything. After a Yes the sequence
// is that of sltAddLinkFolder, with Remove (entry 5) and no arguments.
void QvelLinksWidget::sltRemove()
{
    if (QvelPrompt::question(this, tr("Remove Link Folder"), tr("Are you sure you want to remove this link folder?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    const quint64 pass = currentPass();
    run([this, pass](QvelFlow& flow) {
        callEditModeMethod(flow, 0, [this, flow, pass](bool begun) mutable {
            if (!begun)
                return;
            callFolderMethod(flow, 5, UaVariantArray(), "calling Remove", true, [this, flow, pass](bool removed) mutable {
                if (passWanted(pass))
                    callEditModeMethod(flow, removed ? 2 : 1, [](bool) {});
            });
        });
    });
}

void QvelLinksWidget::sltSettingsChanged()
{
    // The flags are bits that add up, so settings and links can be pending together. The new
    // values stay in the widgets and are read from there when Apply runs.
    m_changeFlags |= SettingsFlag;
    m_ui.pushButton_apply->setEnabled(true);
    m_ui.pushButton_cancel->setEnabled(true);
}

void QvelLinksWidget::sltLinkModelChanged()
{
    // The changes themselves are kept in the items of the model; this bit tells sltApply and
    // sltCancel that they have to turn to it.
    m_changeFlags |= LinksFlag;
    m_ui.pushButton_apply->setEnabled(true);
    m_ui.pushButton_cancel->setEnabled(true);
}

void QvelLinksWidget::sltRebrowseAddressSpace1()
{
    const QModelIndex index = m_ui.treeView_1->currentIndex();
    // A tree without a current node gives an invalid index, and the action then does nothing.
    if (m_addressSpaceModel && index.isValid())
        m_addressSpaceModel->rebrowse(index);
}

void QvelLinksWidget::sltRebrowseAddressSpace2()
{
    const QModelIndex index = m_ui.treeView_2->currentIndex();
    if (m_addressSpaceModel && index.isValid())
        m_addressSpaceModel->rebrowse(index);
}

// Gives the column 0 index of each fully selected row at any depth, so property rows can be among
// them. The indexes are plain ones and hold only until the rows change.
QModelIndexList QvelLinksWidget::selectedLinkRows() const
{
    QItemSelectionModel* selection = m_ui.treeView_linkList->selectionModel();
    // A view can be without a selection model before it gets its first model; that counts as
    // nothing selected.
    return selection ? selection->selectedRows(0) : QModelIndexList();
}

void QvelLinksWidget::sltSetActive()
{
    if (!m_linksModel)
        return;
    // The change goes through the model as a check state of column 0 and stays pending there until
    // it is applied.
    for (const QModelIndex& row : selectedLinkRows())
        m_linksModel->setData(row, int(Qt::Checked), Qt::CheckStateRole);
}

void QvelLinksWidget::sltSetInactive()
{
    if (!m_linksModel)
        return;
    for (const QModelIndex& row : selectedLinkRows())
        m_linksModel->setData(row, int(Qt::Unchecked), Qt::CheckStateRole);
}

// Asks once for a number; the answer goes to the given property row of every
// selected link (a row with the seven property rows), not to property or drop rows.
void QvelLinksWidget::setOnSelectedLinks(int propertyRow, double value)
{
    // Property row 1 takes the sampling interval and row 3 the deadband; the value sits in column
    // 1.
    for (const QModelIndex& row : selectedLinkRows()) {
        if (m_linksModel->rowCount(row) == 7)
            m_linksModel->setData(m_linksModel->index(propertyRow, 1, row), value, Qt::EditRole);
    }
}

namespace {

// Writes value only when the dialog is accepted; on Cancel it returns false and leaves value
// alone. The lower bound is the caller's, the upper one is the same for both.
bool askDouble(QWidget* parent, const QString& title, const QString& label, double minimum, double& value)
{
    QInputDialog dialog(parent);
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setDoubleDecimals(2);
    dialog.setDoubleRange(minimum, 2147483647);
    dialog.setDoubleValue(0);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return false;
    value = dialog.doubleValue();
    return true;
}

} // namespace

void QvelLinksWidget::sltSetSamplingInterval()
{
    double value = 0;
    // The lower bound of -1 lets a negative interval through, while sltSetDeadband starts at 0.
    if (m_linksModel && askDouble(this, tr("Set SamplingInterval"),
                                  tr("Enter the SamplingInterval to apply to all selected links:"), -1, value))
        setOnSelectedLinks(1, value);
}

void QvelLinksWidget::sltSetDeadband()
{
    double value = 0;
    if (m_linksModel && askDouble(this, tr("Set Deadband"), tr("Enter the Deadband to apply to all selected links:"),
                                  0, value))
        setOnSelectedLinks(3, value);
}

// The same path as the Delete key in eventFilter, so both delete the same rows.
void QvelLinksWidget::sltDeleteLinks()
{
    if (m_linksModel)
        m_linksModel->sltDeleteLinks(selectedLinkRows());
}

// Requests three items per link and one for the master status, and notes for each client handle
// what its values mean. The noted entries are added to those already there, so the items of an
// earlier run should have been taken out by deleteMonitoredItems first.
void QvelLinksWidget::createMonitoredItems(QvelFlow& flow)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!m_linksModel || !subscription || !session)
        return;
    const double samplingInterval =
        applicationInterface->setting(QStringLiteral("DevicesPlugin.SamplingInterval")).toDouble();
    QList<const QvelLinkItem*> watched;
    const QList<QvelLinkItem*>& links = m_linksModel->links();
    // The last row of the model is the drop row and has no link, hence the - 1; the second bound
    // keeps links.at inside the list.
    for (int row = 0; row < m_linksModel->rowCount() - 1 && row < links.size(); ++row) {
        // A link that was not applied yet has no nodes on the server to watch.
        if (!(links.at(row)->flags & QvelLinkItem::New))
            watched << links.at(row);
    }
    // Two links make 2 * 3 + 1 = 7 requests. The last one is the master status, so a folder
    // without links still has one.
    const OpcUa_UInt32 count = OpcUa_UInt32(watched.size()) * 3 + 1;
    UaMonitoredItemCreateRequests requests;
    requests.create(count);
    // Kept before the loop advances the counter. The handles of a batch are consecutive, so result
    // i belongs to firstHandle + i.
    OpcUa_UInt32 firstHandle = m_nextClientHandle;
    for (OpcUa_UInt32 i = 0; i < count; ++i) {
        UaNodeId node;
        if (i + 1 == count) {
            node = UaNodeId(m_parameterNodes[3]);
        } else {
            const QvelLinkItem* link = watched.at(int(i / 3));
            // i / 3 is the link and i % 3 the kind of value: i = 4 is the write status of the
            // second link. The order has to match kinds in the answer.
            node = i % 3 == 0 ? link->linkStatusNodeId : i % 3 == 1 ? link->writeStatusNodeId : link->sourceValueNodeId;
        }
        node.copyTo(&requests[i].ItemToMonitor.NodeId);
        requests[i].ItemToMonitor.AttributeId = OpcUa_Attributes_Value;
        requests[i].MonitoringMode = OpcUa_MonitoringMode_Reporting;
        requests[i].RequestedParameters.ClientHandle = m_nextClientHandle++;
        requests[i].RequestedParameters.SamplingInterval = samplingInterval;
        // A queue of one keeps the newest value, and the row has room for just one.
        requests[i].RequestedParameters.QueueSize = 1;
    }
    // The links are known by serial afterwards: a reload meanwhile replaces them.
    QList<quint64> serials;
    for (const QvelLinkItem* link : watched)
        serials << link->serial;
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto results = std::make_shared<UaMonitoredItemCreateResults>();
    auto status = std::make_shared<UaStatus>();
    // The subscription comes as an argument of the call, so the function holds no pointer to it
    // while it waits its turn.
    callThrough(flow, [settings, requests, results, status](UaClientSdk::UaSubscription* onto) mutable {
            *status = onto->createMonitoredItems(settings, OpcUa_TimestampsToReturn_Server, requests, *results);
        },
        [this, requests, results, status, count, firstHandle, serials] {
            if (status->isNotGood() || results->length() != count) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"), status->statusCode(),
                                                   serverId, UaNodeId(), QString());
                return;
            }
            const int kinds[] = {LinkStatusKind, WriteStatusKind, SourceValueKind};
            for (OpcUa_UInt32 i = 0; i < count; ++i) {
                const OpcUa_UInt32 handle = firstHandle + i;
                const UaNodeId node(requests[i].ItemToMonitor.NodeId);
                // A refused item gets no entry, so no later delete names it; the rest of the batch
                // is still registered.
                if (isBad((*results)[i].StatusCode)) {
                    QvelDevicesPlugin::logServiceError(QStringLiteral("CreateMonitoredItems"),
                                                       (*results)[i].StatusCode, serverId, node, QString());
                    continue;
                }
                // The last item belongs to no link, so it is kept in members of its own and not in
                // the maps.
                if (i + 1 == count) {
                    m_masterStatusClientHandle = handle;
                    m_masterStatusItemId = (*results)[i].MonitoredItemId;
                    m_masterStatusCreated = true;
                } else {
                    // Two maps under one handle: the item id for the later delete, the serial and
                    // kind for routing values. They have to be filled and cleared together.
                    m_monitoredItemIds.insert(handle, (*results)[i].MonitoredItemId);
                    m_itemTargets.insert(handle, qMakePair(serials.at(int(i / 3)), kinds[i % 3]));
                }
            }
        });
}

void QvelLinksWidget::deleteMonitoredItems(QvelFlow& flow)
{
    UaClientSdk::UaSession* session = pageSession();
    // Taken now: these items are this call's to delete.
    const QMap<OpcUa_UInt32, OpcUa_UInt32> itemIds = m_monitoredItemIds;
    const bool masterStatusCreated = m_masterStatusCreated;
    // Emptied before the checks below, so even when no call follows, values still on their way
    // find no target in applyNotifications, and no id is deleted twice.
    m_monitoredItemIds.clear();
    m_itemTargets.clear();
    m_masterStatusCreated = false;
    if (!m_linksModel || !subscription || !session || !session->isConnected())
        return;
    // Only ids of this subscription: an id of an earlier one may name another live item.
    UaUInt32Array ids;
    // Six link items and a master status make seven ids; refused items were not recorded and do
    // not count.
    ids.create(OpcUa_UInt32(itemIds.size() + (masterStatusCreated ? 1 : 0)));
    OpcUa_UInt32 n = 0;
    for (OpcUa_UInt32 id : itemIds)
        ids[n++] = id;
    if (masterStatusCreated)
        ids[n++] = m_masterStatusItemId;
    // A delete request without ids is an error in OPC UA, so none is sent.
    if (n == 0)
        return;
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto results = std::make_shared<UaStatusCodeArray>();
    auto status = std::make_shared<UaStatus>();
    callThrough(flow, [settings, ids, results, status](UaClientSdk::UaSubscription* from) mutable {
            *status = from->deleteMonitoredItems(settings, ids, *results);
        },
        [this, ids, n, results, status] {
            if (status->isGood()) {
                // Bounded by both lengths, as ids is indexed along with the results for the log
                // text.
                for (OpcUa_UInt32 i = 0; i < results->length() && i < n; ++i) {
                    if (isBad((*results)[i]))
                        QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), (*results)[i],
                                                           serverId, UaNodeId(),
                                                           tr("for MonitoredItemId %1").arg(ids[i]));
                }
            } else {
                QvelDevicesPlugin::logServiceError(QStringLiteral("DeleteMonitoredItems"), status->statusCode(),
                                                   serverId, UaNodeId(), QString());
            }
        });
}

void QvelLinksWidget::subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status)
{
    QvelDevicesWidgetSubscription::subscriptionStatusChanged(clientSubscriptionHandle, status);
}

void QvelLinksWidget::dataChange(OpcUa_UInt32, const UaMonitoredItemNotifications& dataNotifications,
                                 const UaDiagnosticInfos&)
{
    // SDK thread: copy only; the maps and the model belong to the GUI thread.
    QList<Notification> copied;
    copied.reserve(int(dataNotifications.length()));
    for (OpcUa_UInt32 i = 0; i < dataNotifications.length(); ++i) {
        const OpcUa_MonitoredItemNotification& n = dataNotifications[i];
        // UaVariant makes its own copy of the value, since the posted function runs when this
        // callback may have returned and its array may be gone.
        copied.append({n.ClientHandle, n.Value.StatusCode, UaVariant(n.Value.Value)});
    }
    QvelGuiQueue::post(m_guiGuard, [this, copied] { applyNotifications(copied); });
}

// Sends each value to its place: by the master status handle, or through m_itemTargets to a link
// serial and kind and from there to the present row. Handles no longer known and links no longer
// in the list are skipped.
void QvelLinksWidget::applyNotifications(const QList<Notification>& notifications)
{
    // Rows by link serial, made once per batch when the first link value comes.
    QHash<quint64, int> rows;
    bool rowsMade = false;
    for (const Notification& n : notifications) {
        // The flag is tested too, because the handle keeps its old value after the item was
        // deleted.
        if (m_masterStatusCreated && n.clientHandle == m_masterStatusClientHandle) {
            OpcUa_UInt32 number = 0;
            // A value that is not Good or not a number leaves the last text in place.
            if (OpcUa_IsGood(n.status) && OpcUa_IsGood(n.value.toUInt32(number)))
                m_ui.lineEdit_masterStatus->setText(QString::number(number));
            continue;
        }
        if (!m_linksModel || !m_itemTargets.contains(n.clientHandle))
            continue;
        const QPair<quint64, int> target = m_itemTargets.value(n.clientHandle);
        if (!rowsMade) {
            // The position in links() is the row number of the link, which index() takes below.
            const QList<QvelLinkItem*>& links = m_linksModel->links();
            rows.reserve(links.size());
            for (int i = 0; i < links.size(); ++i)
                rows.insert(links.at(i)->serial, i);
            rowsMade = true;
        }
        // The default of -1 tells a missing link from row 0, which value() would otherwise return
        // for it.
        const int row = rows.value(target.first, -1);
        if (row < 0)
            continue;
        // The link status goes to column 4 of the link's row, the source value to column 1, and
        // the write status to property row 6 below the link.
        if (target.second == LinkStatusKind) {
            OpcUa_UInt32 number = 0;
            if (OpcUa_IsGood(n.value.toUInt32(number)))
                m_linksModel->setData(m_linksModel->index(row, 4), uint(number), Qt::EditRole);
        } else if (target.second == SourceValueKind) {
            // Whatever its type, the source value is shown as text, passed through UTF-8 so that
            // no letters are lost.
            m_linksModel->setData(m_linksModel->index(row, 1), QString::fromUtf8(n.value.toString().toUtf8()),
                                  Qt::EditRole);
        } else {
            // Here the value itself is a status code. It is not n.status, which describes the
            // quality of the notification's value.
            OpcUa_StatusCode code = 0;
            if (OpcUa_IsGood(n.value.toStatusCode(code)))
                m_linksModel->setData(m_linksModel->index(6, 1, m_linksModel->index(row, 0)), uint(code),
                                      Qt::EditRole);
        }
    }
}
