/*
 * Fills a toolbox page with the properties, parameters and methods of one OPC UA node, and lets
 * the user edit the parameters and call the methods. Selecting or refreshing a node takes a pass
 * number and runs a flow; its service calls are steps made of a function that makes the call and a
 * second that puts the answer on the page. The sections load one after another, each handing on
 * through a continuation named then, which ends in finishPage. After a wait the code compares the
 * pass and mostly the session as well, and drops the answer without calling then if a newer
 * reading has taken over. Model, buttons and node members are shared by these steps, so clearPage
 * has to run before a new node's content is added.
 */
#include "qveldeviceswidget.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <clientsdk/uasession.h>
#include <quenvale/qvelloglevel.h>
#include <quenvale/qvelmethoddialog.h>
#include <quenvale/qvelmodeldelegate.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qveltoolbox.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>

#include "qveldevicesplugin.h"
#include "qvelparametersmodel.h"

namespace {

// These two codes are ordinary answers here and stay out of the log: a node without a ParameterSet
// or MethodSet, and a method without a Description.
const OpcUa_StatusCode BadNoMatch = 0x806F0000u;
const OpcUa_StatusCode BadAttributeIdInvalid = 0x80350000u;

// Goes through UTF-8, so characters outside Latin-1 in names and values survive.
QString text(const UaString& s)
{
    return QString::fromUtf8(s.toUtf8());
}

// The context is fixed to "DevicesWidget", so translations of the form's texts must be filed under
// that name; without a match Qt returns the source text.
QString translate(const char* source)
{
    return QCoreApplication::translate("DevicesWidget", source);
}

// Callers cast the result to an unsigned service timeout, so the setting must not be negative: -1
// would become 4294967295.
int setting(QvelApplicationInterface* app, const char* key)
{
    return app->setting(QLatin1String(key)).toInt();
}

// The dialog's log function has its own signature.
void logFromDialog(int level, QString message, unsigned serverId)
{
    QvelDevicesPlugin::log(level, message, ProjectServerId(serverId));
}

// Deletes a box's layout and every child, and hides the box.
void emptyBox(QWidget* box)
{
    // The layout is itself a child of the box. Deleting it first takes it out of children(), so
    // the copy below does not hold it and it is not deleted twice. It also frees the box for the
    // new grid that the next filling creates.
    delete box->layout();
    // From a copy: each deletion takes the child out of the live list.
    const QObjectList children = box->children();
    qDeleteAll(children);
    // Stays hidden until showProperties or showMethods has something to put in, so an empty
    // section shows no blank box.
    box->hide();
}

} // namespace

// Builds three pages in the order Properties, Parameters, Methods. That order is relied on by the
// page titles in retranslateUi and by the index chosen at the end.
void QvelDevicesWidgetUi::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("DevicesWidget"));
    form->resize(447, 582);
    verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    qveltoolbox = new QvelToolBox(form);
    qveltoolbox->setObjectName(QStringLiteral("qveltoolbox"));

    // Gets no layout here, nor does the methods box: both receive a new grid at each filling and
    // lose it again in emptyBox.
    m_pBoxProperties = new QWidget;
    m_pBoxProperties->setObjectName(QStringLiteral("m_pBoxProperties"));
    qveltoolbox->addPage(m_pBoxProperties);

    m_pBoxParameters = new QWidget;
    m_pBoxParameters->setObjectName(QStringLiteral("m_pBoxParameters"));
    verticalLayout_2 = new QVBoxLayout(m_pBoxParameters);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    m_pViewParameters = new QTreeView(m_pBoxParameters);
    m_pViewParameters->setObjectName(QStringLiteral("m_pViewParameters"));
    m_pViewParameters->setRootIsDecorated(false);
    verticalLayout_2->addWidget(m_pViewParameters);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // The expanding spacer takes the free width and so keeps Apply and Cancel at the far end of
    // the row.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnApply = new QPushButton(m_pBoxParameters);
    m_pBtnApply->setObjectName(QStringLiteral("m_pBtnApply"));
    horizontalLayout->addWidget(m_pBtnApply);
    m_pBtnCancel = new QPushButton(m_pBoxParameters);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    horizontalLayout->addWidget(m_pBtnCancel);
    verticalLayout_2->addLayout(horizontalLayout);
    qveltoolbox->addPage(m_pBoxParameters);

    m_pBoxMethods = new QWidget;
    m_pBoxMethods->setObjectName(QStringLiteral("m_pBoxMethods"));
    qveltoolbox->addPage(m_pBoxMethods);

    verticalLayout->addWidget(qveltoolbox);
    retranslateUi(form);
    // Pages count from 0, so 2 opens Methods, the third one added.
    qveltoolbox->setCurrentIndex(2);
}

void QvelDevicesWidgetUi::retranslateUi(QWidget* form)
{
    form->setWindowTitle(translate("Form"));
    m_pBoxProperties->setWindowTitle(translate("Properties"));
    m_pBoxParameters->setWindowTitle(translate("Parameters"));
    m_pBtnApply->setText(translate("Apply"));
    m_pBtnCancel->setText(translate("Cancel"));
    m_pBoxMethods->setWindowTitle(translate("Methods"));
    // One text carries the three page titles, separated by bars and in the order the pages were
    // added; a translation has to keep both the bars and the order.
    qveltoolbox->setItemTexts(translate("Properties|Parameters|Methods"));
}

QvelDevicesWidget::QvelDevicesWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QvelDevicesWidgetBase(applicationInterface, parent)
{
    m_ui.setupUi(this);
    // There is nothing to apply or revert yet; sltParametersEdited enables both buttons at the
    // first edit.
    m_ui.m_pBtnApply->setEnabled(false);
    m_ui.m_pBtnCancel->setEnabled(false);
    connect(m_ui.m_pBtnApply, &QPushButton::clicked, this, &QvelDevicesWidget::sltApplyChanges);
    connect(m_ui.m_pBtnCancel, &QPushButton::clicked, this, &QvelDevicesWidget::sltRevertChanges);
    // A view does not take ownership of its delegate, so the view is also given as its parent and
    // deletes it as a child.
    m_ui.m_pViewParameters->setItemDelegate(new QvelModelDelegate(m_ui.m_pViewParameters));
}

// Setting a model on a view does not make the view its owner, so the page deletes it here, while
// the view still exists. Without a model this deletes null, which does nothing.
QvelDevicesWidget::~QvelDevicesWidget()
{
    delete parametersModel();
}

// Null while no parameters are shown, for example after clearPage, so callers have to test the
// result before using it.
QvelParametersModel* QvelDevicesWidget::parametersModel() const
{
    return qobject_cast<QvelParametersModel*>(m_ui.m_pViewParameters->model());
}

// The pass is taken at once, but the node members change inside the flow. They are set even if
// this pass is already outdated; updatePage then returns before it touches the page, and the newer
// pass sets its own node.
void QvelDevicesWidget::setNode(const UaNodeId& node, int kind, const QStringList& namespaceUris,
                                ProjectServerId server)
{
    const quint64 pass = beginPass();
    run([this, node, kind, namespaceUris, server, pass](QvelFlow& flow) {
        nodeId = node;
        nodeKind = kind;
        const int index = namespaceUris.indexOf(QStringLiteral(QVEL_DI_URI));
        // A URI at the third place gives index 2. One that is not in the list, or lies beyond 16
        // bits, gives 65535; a plain cast would wrap 65536 to 0, which is the namespace of OPC UA
        // itself.
        diNamespaceIndex = index < 0 || index > 65535 ? 65535 : OpcUa_UInt16(index);
        serverId = server;
        updatePage(flow, pass);
    });
}

// Reads the node of the last setNode again; the new pass makes a reading still under way drop its
// answers.
void QvelDevicesWidget::refresh()
{
    const quint64 pass = beginPass();
    run([this, pass](QvelFlow& flow) { updatePage(flow, pass); });
}

// Kind 1 shows the node's properties, then looks up its ParameterSet and MethodSet and shows what
// is found there. Kind 2 takes parameters and methods from the node itself and shows no
// properties. Any other kind leaves the page empty.
void QvelDevicesWidget::updatePage(QvelFlow& flow, quint64 pass)
{
    // A newer reading asked for meanwhile shows its own node.
    if (!passWanted(pass))
        return;
    UaClientSdk::UaSession* session = pageSessionNow();
    // Done even without a session, so that no rows or buttons of the previous node stay on the
    // page.
    clearPage();
    if (!session)
        return;
    if (nodeKind == 1) {
        // The continuation keeps its own copy of flow rather than the reference, and is mutable
        // because that copy is passed on as a non-const reference.
        loadProperties(flow, pass, [this, flow, pass, session]() mutable {
            UaClientSdk::ServiceSettings settings;
            settings.callTimeout = OpcUa_UInt32(setting(applicationInterface, "General.CallTimeout"));
            // Two paths of one element each, from the node forward along HasComponent to the set's
            // name in the DI namespace. Subtypes of HasComponent are not followed.
            UaBrowsePaths paths;
            paths.create(2);
            const char* names[] = {"ParameterSet", "MethodSet"};
            for (OpcUa_UInt32 i = 0; i < 2; ++i) {
                nodeId.copyTo(&paths[i].StartingNode);
                paths[i].RelativePath.NoOfElements = 1;
                // Taken from the stack's allocator, because the path array releases its elements
                // with the matching free function. The memory has no defined content until
                // Initialize has run, which must therefore come before the copyTo calls.
                paths[i].RelativePath.Elements =
                    static_cast<OpcUa_RelativePathElement*>(OpcUa_Memory_Alloc(sizeof(OpcUa_RelativePathElement)));
                OpcUa_RelativePathElement_Initialize(paths[i].RelativePath.Elements);
                OpcUa_RelativePathElement& element = paths[i].RelativePath.Elements[0];
                UaNodeId(OpcUaId_HasComponent, 0).copyTo(&element.ReferenceTypeId);
                element.IsInverse = OpcUa_False;
                element.IncludeSubtypes = OpcUa_False;
                UaQualifiedName(UaString(names[i]), diNamespaceIndex).copyTo(&element.TargetName);
            }
            // Shared by both functions of the step: the first fills them and the second reads them
            // after this method has returned.
            auto results = std::make_shared<UaBrowsePathResults>();
            auto status = std::make_shared<UaStatus>();
            flow.step([session, settings, paths, results, status]() mutable {
                    UaDiagnosticInfos diagnostics;
                    *status = session->translateBrowsePathsToNodeIds(settings, paths, *results, diagnostics);
                },
                [this, flow, pass, session, results, status]() mutable {
                    // Returns without finishPage, since the page now belongs to a newer pass or
                    // the session has changed.
                    if (!passWanted(pass) || !sameSession(session))
                        return;
                    // showPaths indexes both results, so any other number of answers must end
                    // here. The properties already shown stay.
                    if (status->isNotGood() || results->length() != 2) {
                        QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                           status->statusCode(), serverId, nodeId, QString());
                        return finishPage();
                    }
                    showPaths(flow, pass, results, 0, [this] { finishPage(); });
                });
        });
    } else if (nodeKind == 2) {
        showParameters(flow, pass, nodeId, [this, flow, pass]() mutable {
            loadMethods(flow, pass, nodeId, [this] { finishPage(); });
        });
    } else {
        finishPage();
    }
}

// Handles the results from index on, one at a time. With both sets found, index 0 starts
// showParameters, its continuation comes back with index 1 for loadMethods, and the one after that
// with index 2, where the loop does not run and then is called. The names must keep the order in
// which updatePage asked for them.
void QvelDevicesWidget::showPaths(QvelFlow& flow, quint64 pass, std::shared_ptr<UaBrowsePathResults> results,
                                  OpcUa_UInt32 index, Then then)
{
    const char* names[] = {"ParameterSet", "MethodSet"};
    for (OpcUa_UInt32 i = index; i < 2; ++i) {
        const OpcUa_BrowsePathResult& result = (*results)[i];
        // A RemainingPathIndex of 0xFFFFFFFF means that the path was resolved to its end; any
        // smaller value marks a target for which part of the path is still to be followed. Just
        // the first target is looked at.
        if (UaStatusCode(result.StatusCode).isGood() && result.NoOfTargets > 0
            && result.Targets[0].RemainingPathIndex == 0xFFFFFFFFu) {
            const UaNodeId target(result.Targets[0].TargetId.NodeId);
            // Holds copies of what it needs, including a share in results, so the answers live
            // until the last set has been handled.
            Then next = [this, flow, pass, results, i, then]() mutable { showPaths(flow, pass, results, i + 1, then); };
            if (i == 0)
                showParameters(flow, pass, target, next);
            else
                loadMethods(flow, pass, target, next);
            // The continuation takes care of the remaining sets. Going on with the loop would
            // start the methods while the parameters are still loading.
            return;
        }
        // A set that the node lacks is no error. With other codes the failure is logged, and the
        // loop still tries the next set.
        if (result.StatusCode != BadNoMatch) {
            QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"), result.StatusCode,
                                               serverId, nodeId,
                                               tr("for BrowsePath '%1'").arg(QLatin1String(names[i])));
        }
    }
    then();
}

// Connected after loading, so that filling the model does not count as an edit and enable Apply.
// The columns are sized here because the rows are now present. Without a model there is nothing to
// do.
void QvelDevicesWidget::finishPage()
{
    if (QAbstractItemModel* model = m_ui.m_pViewParameters->model()) {
        connect(model, &QAbstractItemModel::dataChanged, this, &QvelDevicesWidget::sltParametersEdited);
        for (int column = 0; column < 3; ++column)
            m_ui.m_pViewParameters->resizeColumnToContents(column);
    }
}

void QvelDevicesWidget::showParameters(QvelFlow& flow, quint64 pass, const UaNodeId& parameterSetId, Then then)
{
    // The model reads in steps of the page's reading and is shown once it has its rows.
    auto* model = new QvelParametersModel(parameterSetId, serverId, applicationInterface, m_ui.m_pViewParameters,
                                          QvelParametersModel::Load::Later);
    // The model can be deleted before its loading ends; the pointer then turns null and the
    // callback leaves the page alone.
    const QPointer<QvelParametersModel> made(model);
    model->load(flow, [this, made, pass, then] {
        if (!made)
            return;
        if (!passWanted(pass)) {
            // It was not yet set on the view, so clearPage would not find it and it has to be
            // deleted here.
            delete made.data();
            return;
        }
        m_ui.m_pViewParameters->setModel(made.data());
        then();
    });
}

// Brings the page back to its empty state. It works on a page that is already empty too, as on the
// first call.
void QvelDevicesWidget::clearPage()
{
    emptyBox(m_ui.m_pBoxProperties);
    // Buttons must leave methodButtons before emptyBox deletes them, or the map would keep
    // dangling pointers as keys. Nothing is deleted inside this loop, so walking the live list of
    // children is fine.
    for (QObject* child : m_ui.m_pBoxMethods->children()) {
        if (auto* button = qobject_cast<QPushButton*>(child)) {
            disconnect(button, &QPushButton::clicked, this, &QvelDevicesWidget::sltMethodBtnClicked);
            methodButtons.remove(button);
        }
    }
    emptyBox(m_ui.m_pBoxMethods);
    if (QAbstractItemModel* model = m_ui.m_pViewParameters->model()) {
        disconnect(model, &QAbstractItemModel::dataChanged, this, &QvelDevicesWidget::sltParametersEdited);
        // The view lets go of the model before it is deleted.
        m_ui.m_pViewParameters->setModel(nullptr);
        delete model;
    }
    m_ui.m_pBtnApply->setEnabled(false);
    m_ui.m_pBtnCancel->setEnabled(false);
}

// Browses the HasProperty references to variables. If the browse cannot be prepared or its answer
// cannot be used, just this section stays empty: then is still called, so parameters and methods
// follow.
void QvelDevicesWidget::loadProperties(QvelFlow& flow, quint64 pass, Then then)
{
    QvelParametersModel::ReferencesBrowse request;
    if (!QvelParametersModel::prepareBrowse(serverId, nodeId, UaNodeId(OpcUaId_HasProperty, 0),
                                            OpcUa_NodeClass_Variable, request))
        return then();
    auto answer = std::make_shared<QvelDevicesPlugin::BrowseAnswer>();
    flow.step([request, answer] { QvelParametersModel::browseReferences(request, *answer); },
              [this, flow, pass, request, answer, then]() mutable {
                  if (!passWanted(pass) || !sameSession(request.session))
                      return;
                  if (!QvelParametersModel::takeReferences(*answer, serverId, nodeId))
                      return then();
                  showProperties(flow, pass, answer->lists, then);
              });
}

// Works like loadProperties, but starts at startNode: the MethodSet found by showPaths, or for
// kind 2 the page's node itself.
void QvelDevicesWidget::loadMethods(QvelFlow& flow, quint64 pass, const UaNodeId& startNode, Then then)
{
    QvelParametersModel::ReferencesBrowse request;
    if (!QvelParametersModel::prepareBrowse(serverId, startNode, UaNodeId(OpcUaId_HierarchicalReferences, 0),
                                            OpcUa_NodeClass_Method, request))
        return then();
    auto answer = std::make_shared<QvelDevicesPlugin::BrowseAnswer>();
    flow.step([request, answer] { QvelParametersModel::browseReferences(request, *answer); },
              [this, flow, pass, request, answer, then]() mutable {
                  if (!passWanted(pass) || !sameSession(request.session))
                      return;
                  if (!QvelParametersModel::takeReferences(*answer, serverId, nodeId))
                      return then();
                  showMethods(flow, pass, answer->lists, then);
              });
}

// Reads the values of all properties in one call. The request is filled in the map's key order and
// the answer is walked in the same order, so value i belongs to entry i of the map.
void QvelDevicesWidget::showProperties(QvelFlow& flow, quint64 pass, const QList<UaReferenceDescriptions>& lists,
                                       Then then)
{
    const QMap<QString, UaNodeId> map = QvelParametersModel::byDisplayName(lists);
    UaClientSdk::UaSession* session = applicationInterface->session(serverId);
    if (map.isEmpty() || !session)
        return then();
    UaReadValueIds nodesToRead;
    nodesToRead.create(OpcUa_UInt32(map.size()));
    OpcUa_UInt32 n = 0;
    for (auto it = map.cbegin(); it != map.cend(); ++it, ++n) {
        it.value().copyTo(&nodesToRead[n].NodeId);
        nodesToRead[n].AttributeId = OpcUa_Attributes_Value;
    }
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(setting(applicationInterface, "General.CallTimeout"));
    auto values = std::make_shared<UaDataValues>();
    auto status = std::make_shared<UaStatus>();
    // Kept as a number because the step works on its own copy of the request.
    const OpcUa_UInt32 asked = nodesToRead.length();
    flow.step([session, settings, nodesToRead, values, status]() mutable {
            UaDiagnosticInfos diagnostics;
            *status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodesToRead, *values, diagnostics);
        },
        [this, pass, session, map, values, status, asked, then] {
            if (!passWanted(pass) || !sameSession(session))
                return;
            // The loop below takes one value for each map entry, so a shorter answer must not get
            // there.
            if (status->isNotGood() || values->length() != asked) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), status->statusCode(), serverId, UaNodeId(),
                                                   QString());
                return then();
            }
            QWidget* box = m_ui.m_pBoxProperties;
            box->show();
            auto* grid = new QGridLayout(box);
            int i = 0;
            for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
                // The index also advances past a failed value, so the later ones keep their names
                // and the failed one leaves its cells empty.
                const OpcUa_DataValue& value = (*values)[OpcUa_UInt32(i)];
                if (UaStatusCode(value.StatusCode).isNotGood()) {
                    QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), value.StatusCode, serverId, it.value(),
                                                       tr("for property Value"));
                    continue;
                }
                // Two properties share a row, each with a label and a field: i = 3 gives row 1,
                // with the label in column 2 and the field in column 3.
                const int row = i / 2;
                const int column = 2 * (i % 2);
                grid->addWidget(new QLabel(it.key() + QStringLiteral(": "), box), row, column);
                auto* field = new QLineEdit(text(UaVariant(value.Value).toString()), box);
                // Read-only rather than disabled, so the user can still select and copy the text.
                field->setReadOnly(true);
                field->setFrame(false);
                QFont font = field->font();
                font.setWeight(75);
                field->setFont(font);
                // Shows the beginning of a value that is longer than the field.
                field->setCursorPosition(0);
                // Looks like text on the page, not like an input.
                QPalette palette = field->palette();
                for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Window, QPalette::Base}) {
                    const QBrush brush = palette.brush(QPalette::Disabled, role);
                    palette.setBrush(QPalette::Active, role, brush);
                    palette.setBrush(QPalette::Inactive, role, brush);
                }
                field->setPalette(palette);
                grid->addWidget(field, row, column + 1, Qt::AlignLeft);
            }
            then();
        });
}

// A call needs the object as well as the method, so before creating the buttons this asks the
// server for the owner, by following HasComponent backwards from one method. That owner is then
// used for all buttons on the page.
void QvelDevicesWidget::showMethods(QvelFlow& flow, quint64 pass, const QList<UaReferenceDescriptions>& lists,
                                    Then then)
{
    const QMap<QString, UaNodeId> map = QvelParametersModel::byDisplayName(lists);
    UaClientSdk::UaSession* session = applicationInterface->session(serverId);
    if (map.isEmpty() || !session)
        return then();
    // The first method in the order of display names stands in for the others when the owner is
    // looked up.
    const UaNodeId first = map.cbegin().value();
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(setting(applicationInterface, "General.BrowseTimeout"));
    UaClientSdk::BrowseRequestSettings browse;
    browse.maxReferencesToReturn = 1;
    browse.browseDirection = OpcUa_BrowseDirection_Inverse;
    browse.referenceTypeId = UaNodeId(OpcUaId_HasComponent, 0);
    browse.includeSubtype = OpcUa_True;
    browse.nodeClassMask = 0;
    browse.resultMask = OpcUa_BrowseResultMask_All;
    auto owners = std::make_shared<UaReferenceDescriptions>();
    auto status = std::make_shared<UaStatus>();
    flow.step([session, settings, first, browse, owners, status]() mutable {
            UaByteString continuationPoint;
            *status = session->browse(settings, first, browse, continuationPoint, *owners);
            // The first owner is enough; a continuation point left on the server would use
            // up its budget one selection at a time.
            if (continuationPoint.length() > 0)
                QvelDevicesPlugin::releaseContinuationPoint(session, settings, continuationPoint);
        },
        [this, pass, session, map, first, owners, status, then] {
            if (!passWanted(pass) || !sameSession(session))
                return;
            if (status->isNotGood()) {
                QvelDevicesPlugin::log(QvelLogLevel::Error,
                                       tr("Could not browse parent of %1, status code %2")
                                           .arg(text(first.toFullString()),
                                                applicationInterface->statusCodeToString(status->statusCode())),
                                       serverId);
                return then();
            }
            // Guards the access to the first owner below; without an owner no buttons are created,
            // as a call could not name its object.
            if (owners->length() != 1) {
                QvelDevicesPlugin::log(
                    QvelLogLevel::Error,
                    tr("Browse parent of %1 returned no reference descriptions").arg(text(first.toFullString())),
                    serverId);
                return then();
            }
            // Set before the buttons exist, so a click finds the owner that belongs to them.
            methodOwnerId = UaNodeId((*owners)[0].NodeId.NodeId);
            QWidget* box = m_ui.m_pBoxMethods;
            box->show();
            auto* grid = new QGridLayout(box);
            int i = 0;
            for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
                auto* button = new QPushButton(it.key(), box);
                // Three buttons to a row: the fifth, i = 4, goes to row 1, column 1.
                grid->addWidget(button, i / 3, i % 3, Qt::AlignLeft);
                methodButtons.insert(button, it.value());
                connect(button, &QPushButton::clicked, this, &QvelDevicesWidget::sltMethodBtnClicked);
            }
            // An empty widget covers the rest of a last row that is not full: with n = 4 it starts
            // at row 1, column 1 and spans 2 columns. With n = 3 or 6 none is needed.
            const int n = map.size();
            if (n % 3 != 0)
                grid->addWidget(new QWidget(box), n / 3, n % 3, 1, 3 - n % 3, Qt::AlignLeft);
            then();
        });
}

void QvelDevicesWidget::sltParametersEdited()
{
    m_ui.m_pBtnApply->setEnabled(true);
    m_ui.m_pBtnCancel->setEnabled(true);
}

void QvelDevicesWidget::sltApplyChanges()
{
    if (QvelParametersModel* model = parametersModel()) {
        // The model answers from its own flow, which goes with it.
        model->applyChanges([this](bool written) {
            // After a failed write both buttons stay enabled, so the user can try again or revert.
            if (written) {
                m_ui.m_pBtnApply->setEnabled(false);
                m_ui.m_pBtnCancel->setEnabled(false);
            }
        });
    }
}

void QvelDevicesWidget::sltRevertChanges()
{
    if (QvelParametersModel* model = parametersModel())
        model->revertChanges();
    // Comes after the revert: if the model reports the restored values through dataChanged,
    // sltParametersEdited enables the buttons, and this disables them again.
    m_ui.m_pBtnApply->setEnabled(false);
    m_ui.m_pBtnCancel->setEnabled(false);
}

// Reads the names and the description for the dialog first, then opens it. The button is found
// through sender(), so this works just as a slot of the buttons' clicked signal.
void QvelDevicesWidget::sltMethodBtnClicked()
{
    auto* button = qobject_cast<QPushButton*>(sender());
    if (!button || !methodButtons.contains(button))
        return;
    const UaNodeId method = methodButtons.value(button);
    UaClientSdk::UaSession* session = pageSessionNow();
    UaReadValueIds nodesToRead;
    // openMethodDialog relies on this order: the method's name, the name of the page's node, the
    // method's description. The title thus names the page's node, while the dialog calls on
    // methodOwnerId.
    nodesToRead.create(3);
    method.copyTo(&nodesToRead[0].NodeId);
    nodesToRead[0].AttributeId = OpcUa_Attributes_DisplayName;
    nodeId.copyTo(&nodesToRead[1].NodeId);
    nodesToRead[1].AttributeId = OpcUa_Attributes_DisplayName;
    method.copyTo(&nodesToRead[2].NodeId);
    nodesToRead[2].AttributeId = OpcUa_Attributes_Description;
    // The dialog opens even without a session; it then gets the bad status, which is logged, and
    // no title or description from the server.
    if (!session)
        return openMethodDialog(method, UaStatus(OpcUa_BadConnectionClosed), UaDataValues());
    UaClientSdk::ServiceSettings settings;
    settings.callTimeout = OpcUa_UInt32(setting(applicationInterface, "General.CallTimeout"));
    auto values = std::make_shared<UaDataValues>();
    // Starts as bad, so the status counts as a failure until the read has stored its own.
    auto status = std::make_shared<UaStatus>(OpcUa_BadConnectionClosed);
    // Takes the running pass instead of beginning one: a click must not outdate a page that is
    // still loading. If another node is chosen during the read, the check below drops the dialog.
    const quint64 pass = currentPass();
    run([this, session, settings, nodesToRead, values, status, method, pass](QvelFlow& flow) {
        flow.step([session, settings, nodesToRead, values, status]() mutable {
                UaDiagnosticInfos diagnostics;
                *status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodesToRead, *values,
                                        diagnostics);
            },
            [this, session, values, status, method, pass] {
                if (!passWanted(pass) || !sameSession(session))
                    return;
                // Opened once this flow has ended, so that the page's next calls need not
                // wait for the dialog.
                QTimer::singleShot(0, this, [this, method, status, values] { openMethodDialog(method, *status, *values); });
            });
    });
}

void QvelDevicesWidget::openMethodDialog(const UaNodeId& method, const UaStatus& status, const UaDataValues& values)
{
    // On the heap: the page may go while the dialog runs, and takes the dialog along.
    auto* dialog = new QvelMethodDialog(serverId, methodOwnerId, method, applicationInterface, &logFromDialog, this);
    // Turns null if the page is deleted and takes the dialog with it, so the delete at the end
    // does not free it a second time.
    const QPointer<QvelMethodDialog> open(dialog);
    if (status.isGood() && values.length() == 3) {
        // The title needs both names. If both are missing, just the method's failure is logged.
        if (UaStatusCode(values[0].StatusCode).isGood() && UaStatusCode(values[1].StatusCode).isGood()) {
            dialog->setWindowTitle(QStringLiteral("Call %1 on %2")
                                       .arg(text(UaVariant(values[0].Value).toString()),
                                            text(UaVariant(values[1].Value).toString())));
        } else if (UaStatusCode(values[0].StatusCode).isNotGood()) {
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), values[0].StatusCode, serverId, method,
                                               tr("for property DisplayName"));
        } else {
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), values[1].StatusCode, serverId, nodeId,
                                               tr("for property DisplayName"));
        }
        // Description is an optional attribute, so a server that answers BadAttributeIdInvalid has
        // not failed and nothing is logged.
        if (UaStatusCode(values[2].StatusCode).isGood())
            dialog->setDescription(text(UaVariant(values[2].Value).toString()));
        else if (values[2].StatusCode != BadAttributeIdInvalid)
            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), values[2].StatusCode, serverId, method,
                                               tr("for property Description"));
    } else {
        QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), status.statusCode(), serverId, UaNodeId(),
                                           QString());
    }
    // The page may be gone when this returns, so from here on neither members nor this may be
    // used, just the local pointer.
    QvelPrompt::exec(*dialog);
    delete open.data();
}
