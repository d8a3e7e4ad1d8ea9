/*
 * Runs the References dock. A node change stores the node and queues a browse job that is handed
 * the model; the model's reset then comes back to sltModelReset. Double-clicking a row adds its
 * target to a row of buttons and makes that target the application's current node, and clicking a
 * button goes back to its node. The flag m_navigating joins the two halves: whoever wants the
 * button row to survive the next reset sets it beforehand, and the reset uses it up. initialize
 * must run before the other calls, and cleanup takes the dock apart again.
 */
#include "qvelreferenceplugin.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QToolButton>

#include <quenvale/qvelicon.h>
#include <quenvale/qvelcolumns.h>
#include <QTreeView>
#include <QVBoxLayout>

#include "qvelbrowsejob.h"
#include <quenvale/qvelcustomnodeiddialog.h>
#include <quenvale/jobs/qvelguiqueue.h>
#include <quenvale/qveljobpool.h>
#include <quenvale/qvelprompt.h>
#include "qvelreferencemodel.h"
#include "qvelscrollarea.h"

QvelReferencePlugin::QvelReferencePlugin() = default;

QvelReferencePlugin::~QvelReferencePlugin() = default;

// Static, so the model can log with the application pointer it holds and needs no plugin object.
void QvelReferencePlugin::log(QvelApplicationInterface* app, int level, const QString& text, int serverId,
                              const QString& source)
{
    if (app)
        app->addLog(level, text, serverId, source);
}

// The order matters: buildDock puts the actions and the model into widgets, so they must exist
// first, while the view and the combo box it creates are needed by the connections below.
// Connecting last also keeps the initial setChecked and addItems calls from reaching the slots and
// marking the project as modified.
void QvelReferencePlugin::initialize(QvelApplicationInterface* app)
{
    m_app = app;
    m_pool = new QvelJobPool(1, 1);
    m_model = new QvelReferenceModel(app);
    m_serverId = 0;
    m_navigating = false;

    m_actOnOff = new QAction(qvelIcon(QStringLiteral(":/images/on.png")), tr("On/Off"), this);
    m_actOnOff->setCheckable(true);
    m_actOnOff->setChecked(true);
    m_actRefresh = new QAction(qvelIcon(QStringLiteral(":/images/refresh.png")), tr("Refresh"), this);
    m_actHierarchical =
        new QAction(qvelIcon(QStringLiteral(":/images/hierarchy.png")), tr("Show Hierarchical References"), this);
    m_actHierarchical->setCheckable(true);
    m_actHierarchical->setChecked(true);
    m_actNonHierarchical = new QAction(qvelIcon(QStringLiteral(":/images/nonhierarchy.png")),
                                       tr("Show Non Hierarchical References"), this);
    m_actNonHierarchical->setCheckable(true);
    m_actNonHierarchical->setChecked(true);
    m_actCustomNodeId = new QAction(qvelIcon(QStringLiteral(":/images/addtab.png")), tr("Set Custom NodeId"), this);
    m_actFollow = new QAction(tr("Follow Reference"), this);
    m_actBrowseReference = new QAction(tr("Browse Reference Type"), this);
    m_actShowInAddressSpace = new QAction(tr("Show in Address Space"), this);

    buildDock();

    connect(m_model, &QAbstractItemModel::modelReset, this, &QvelReferencePlugin::sltModelReset);
    connect(m_actOnOff, &QAction::toggled, this, &QvelReferencePlugin::sltOnOffToggled);
    connect(m_actRefresh, &QAction::triggered, this, &QvelReferencePlugin::sltRefreshTriggered);
    connect(m_actHierarchical, &QAction::toggled, this, &QvelReferencePlugin::sltShowHierarchicalToggled);
    connect(m_actNonHierarchical, &QAction::toggled, this, &QvelReferencePlugin::sltShowNonHierarchicalToggled);
    connect(m_actCustomNodeId, &QAction::triggered, this, &QvelReferencePlugin::sltSetCustomNodeId);
    connect(m_actFollow, &QAction::triggered, this, &QvelReferencePlugin::sltFollowReference);
    connect(m_actBrowseReference, &QAction::triggered, this, &QvelReferencePlugin::sltBrowseReference);
    connect(m_actShowInAddressSpace, &QAction::triggered, this, &QvelReferencePlugin::sltShowInAddressSpace);
    connect(m_cmbDirection, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelReferencePlugin::sltCmbBrowseDirectionChanged);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &QvelReferencePlugin::sltItemActivated);
    connect(m_view, &QWidget::customContextMenuRequested, this, &QvelReferencePlugin::sltViewContextMenu);
}

// Builds the widgets from the top down: tool bar, table, then the hidden row of followed nodes.
// The parents set here decide what goes away with the dock in cleanup.
void QvelReferencePlugin::buildDock()
{
    QMainWindow* window = m_app->mainWindow();
    m_view = new QTreeView;
    m_view->setModel(m_model);
    qvelFitColumnsOnFirstFill(m_view);
    m_view->setRootIsDecorated(false);
    m_view->setAlternatingRowColors(true);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_view->setWhatsThis(QStringLiteral("<b>References</b><br>This window shows the references of the current "
                                        "selected node. You can change the selection in the address space window."));

    m_dock = new QDockWidget(tr("References"), window);
    // The untranslated id keys the saved window state.
    m_dock->setObjectName(QStringLiteral("References Dock Widget"));

    m_menu = new QMenu(window);
    m_menu->addAction(m_actFollow);
    m_menu->addAction(m_actBrowseReference);
    m_menu->addAction(m_actShowInAddressSpace);
    // These actions now belong to the dock and are deleted with it. The custom NodeId action and
    // the three menu actions stay children of the plugin.
    m_actOnOff->setParent(m_dock);
    m_actRefresh->setParent(m_dock);
    m_actHierarchical->setParent(m_dock);
    m_actNonHierarchical->setParent(m_dock);
    // A parent for the model as well, though cleanup deletes it before the dock; a deleted child
    // leaves its parent's list, so it is not deleted twice.
    m_model->setParent(m_dock);

    m_cmbDirection = new QComboBox;
    // The position in this list is the value that browse passes on and that the project stores: 0
    // forward, 1 inverse, 2 both. Another order would change the meaning of saved projects.
    m_cmbDirection->addItems({tr("Forward"), tr("Inverse"), tr("Both")});
    m_cmbDirection->setToolTip(tr("Browse Direction"));
    m_cmbDirection->setWhatsThis(tr("The <b>Browse Direction</b> specifies what kind of references should be "
                                    "returned in the browse call."));
    // The direction comes early: a narrow dock hides the last items behind its extension
    // button, which lists actions only.
    QToolBar* tools = qvelDockToolBar({m_actRefresh, m_actOnOff, m_cmbDirection, m_actHierarchical,
                                       m_actNonHierarchical, nullptr, m_actCustomNodeId});

    m_navRow = new QHBoxLayout;
    m_navRow->setSizeConstraint(QLayout::SetMinimumSize);
    m_navRow->setContentsMargins(0, 0, 0, 0);
    m_navRow->setSpacing(0);
    m_navContainer = new QWidget;
    m_navContainer->setLayout(m_navRow);
    m_navContainer->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The height of a text-only tool button is asked from the style, and twice that becomes the
    // container's minimum height. Without a main window the application's style is used.
    QStyleOptionToolButton option;
    if (window)
        option.initFrom(window);
    option.font = QApplication::font();
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    QStyle* style = window ? window->style() : QApplication::style();
    m_navContainer->setMinimumHeight(
        2 * style->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(-1, -1), window).height());
    m_navArea = new QvelScrollArea;
    m_navArea->setWidget(m_navContainer);
    m_navArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_navArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_navArea->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    // Hidden also means that no node has been followed yet; sltItemActivated tests this to decide
    // whether the row needs its starting node.
    m_navArea->hide();

    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tools);
    column->addWidget(m_view);
    column->addWidget(m_navArea);
    auto* body = new QWidget;
    body->setLayout(column);
    m_dock->setWidget(body);
    if (window)
        window->addDockWidget(Qt::RightDockWidgetArea, m_dock);
}

void QvelReferencePlugin::cleanup()
{
    // Pending look-ups are cancelled first, because their continuations use the widgets deleted
    // below.
    m_flows.cancel();
    // Jobs hand over without waiting for this thread, so the worker finishes on its own.
    delete m_pool;
    m_pool = nullptr;
    delete m_model;
    m_model = nullptr;
    delete m_menu;
    m_menu = nullptr;
    // Takes the view, the combo box, the button row and the four actions given to the dock with
    // it, so the pointers to them are reset below.
    delete m_dock;
    m_dock = nullptr;
    m_view = nullptr;
    m_cmbDirection = nullptr;
    m_navArea = nullptr;
    m_navContainer = nullptr;
    m_navRow = nullptr;
    m_actOnOff = m_actRefresh = m_actHierarchical = m_actNonHierarchical = nullptr;
}

OpcUa_UInt32 QvelReferencePlugin::referenceTypeFilter() const
{
    const bool hierarchical = m_actHierarchical->isChecked();
    const bool nonHierarchical = m_actNonHierarchical->isChecked();
    // Both switches on must be tested first; otherwise the next test would answer 33 and leave out
    // the non-hierarchical references.
    if (hierarchical && nonHierarchical)
        return 31;
    if (hierarchical)
        return 33;
    if (nonHierarchical)
        return 32;
    return 0;
}

// Reads the filter and direction at the moment of the browse, so a change to either shows from the
// next browse on. Needs the pool, the model and the combo box, which exist between initialize and
// cleanup.
void QvelReferencePlugin::browse()
{
    m_referenceTypeFilter = referenceTypeFilter();
    m_browseDirection = m_cmbDirection->currentIndex();
    m_pool->addJob(
        new QvelBrowseJob(m_app, m_serverId, m_nodeId, m_referenceTypeFilter, m_browseDirection, m_model, true));
}

void QvelReferencePlugin::currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId,
                                             OpcUa_NodeClass nodeClass, const UaNodeId&)
{
    // No pool means the dock is not set up. With the switch off or no session the node is not even
    // remembered, so a later refresh browses the last node accepted here.
    if (!m_pool || !m_app->session(serverId) || !m_actOnOff->isChecked())
        return;
    m_nodeId = nodeId;
    m_nodeClass = int(nodeClass);
    m_serverId = serverId;
    browse();
}

void QvelReferencePlugin::serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                                              const NamespaceMap&)
{
    // Only the shown server counts, and the two statuses named here keep its rows. The reset
    // caused by clearing also reaches sltModelReset, which drops the button row unless a
    // navigation is pending.
    if (m_model && serverId == m_serverId && status != QvelConnectionStatus::Connected
        && status != QvelConnectionStatus::NewSessionCreated)
        m_model->clear();
}

void QvelReferencePlugin::serverRemoved(ProjectServerId serverId)
{
    // The removed server's node is nobody's now; its status change may not come.
    if (m_model && serverId == m_serverId)
        m_model->clear();
}

// The keys must stay the same as those in loadProjectSettings.
void QvelReferencePlugin::saveProjectSettings(QSettings* settings)
{
    settings->setValue(QStringLiteral("Act_OnOff_Checked"), m_actOnOff->isChecked());
    settings->setValue(QStringLiteral("Act_ShowHierarchical_Checked"), m_actHierarchical->isChecked());
    settings->setValue(QStringLiteral("Act_ShowNonHierarchical_Checked"), m_actNonHierarchical->isChecked());
    settings->setValue(QStringLiteral("Cmb_BrowseDirection_State"), m_cmbDirection->currentIndex());
}

void QvelReferencePlugin::loadProjectSettings(QSettings* settings, const ServerIdMap&)
{
    // Setting the actions and the combo box below fires their slots, which call modified; the flag
    // keeps a project that is just being opened from counting as changed.
    m_loading = true;
    const struct
    {
        const char* key;
        QAction* action;
    } switches[] = {{"Act_OnOff_Checked", m_actOnOff},
                    {"Act_ShowHierarchical_Checked", m_actHierarchical},
                    {"Act_ShowNonHierarchical_Checked", m_actNonHierarchical}};
    for (const auto& s : switches) {
        // A project without the key gets the switch turned on.
        const QVariant checked = settings->value(QLatin1String(s.key), true);
        if (checked.isValid())
            s.action->setChecked(checked.toBool());
    }
    // An index the combo does not have would leave no direction at all.
    bool ok = false;
    const int direction = settings->value(QStringLiteral("Cmb_BrowseDirection_State"), 0).toInt(&ok);
    // With the three directions 0 to 2 pass; a stored 3, a negative number or text that is no
    // number leaves the present choice.
    if (ok && direction >= 0 && direction < m_cmbDirection->count())
        m_cmbDirection->setCurrentIndex(direction);
    m_loading = false;
}

void QvelReferencePlugin::modified()
{
    if (!m_loading)
        m_app->setProjectModified();
}

// Every change of the table ends here. A reset that was announced through m_navigating keeps the
// button row; one that was not, such as a node selected elsewhere or a cleared model, makes the
// row out of date and removes it.
void QvelReferencePlugin::sltModelReset()
{
    m_view->expandToDepth(0);
    if (m_navigating) {
        // Scrolls to the right end, where the newest button stands.
        QScrollBar* bar = m_navArea->horizontalScrollBar();
        bar->setValue(bar->maximum());
        m_navigating = false;
    } else {
        clearNavigation();
    }
}

// Brings the row back to its starting state: no widgets, no width, hidden, and both node lists
// empty. These go together, since the lists are indexed by button position and the hidden state
// tells sltItemActivated to begin a new row.
void QvelReferencePlugin::clearNavigation()
{
    while (QLayoutItem* item = m_navRow->takeAt(0)) {
        // Later: a reset may come while one of these buttons still delivers its click.
        if (QWidget* widget = item->widget()) {
            // deleteLater acts only once control is back in the event loop, so the widget is
            // hidden to disappear at once.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt gives up the layout item to the caller, and deleting that item does not delete
        // its widget.
        delete item;
    }
    m_navRow->update();
    m_navContainer->setFixedWidth(0);
    m_navArea->hide();
    m_navNodes.clear();
    m_navClasses.clear();
}

void QvelReferencePlugin::sltOnOffToggled(bool checked)
{
    m_actOnOff->setIcon(qvelIcon(checked ? QStringLiteral(":/images/on.png") : QStringLiteral(":/images/off.png")));
    // Switching on browses again, as node changes were ignored while the switch was off.
    if (checked)
        sltRefreshTriggered();
    modified();
}

void QvelReferencePlugin::sltRefreshTriggered()
{
    if (!m_app->session(m_serverId))
        return;
    // The node stays the same, so the reset that follows must not remove the button row. Set only
    // after the session check: without a browse the flag would linger and be used up by an
    // unrelated reset.
    m_navigating = true;
    browse();
}

void QvelReferencePlugin::sltShowHierarchicalToggled(bool)
{
    modified();
}

void QvelReferencePlugin::sltShowNonHierarchicalToggled(bool)
{
    modified();
}

void QvelReferencePlugin::sltCmbBrowseDirectionChanged(int)
{
    modified();
}

void QvelReferencePlugin::sltSetCustomNodeId()
{
    if (m_app->serverIds().isEmpty())
        return;
    QvelCustomNodeIdDialog dialog(m_app);
    dialog.setWindowTitle(tr("Set Custom NodeId"));
    dialog.setNodeId(m_nodeId);
    dialog.setServerId(m_serverId);
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return;
    // The look-up is put into m_flows, which cleanup cancels.
    QvelCustomNodeIdDialog::makeCurrent(m_app, m_flows, dialog.serverId(), dialog.nodeId());
}

QToolButton* QvelReferencePlugin::addNodeButton(const QString& text)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The button itself is captured because the slot finds its node by the button's place in the
    // row.
    connect(button, &QToolButton::clicked, this, [this, button] { sltNodeButtonClicked(button); });
    addToRow(button);
    return button;
}

// Widens the container by the new widget's size hint, on top of the minimum width it has: 80 with
// a hint of 30 becomes 110. setFixedWidth sets minimum and maximum alike, so the container keeps
// its width and the area scrolls instead of squeezing the buttons.
void QvelReferencePlugin::addToRow(QWidget* widget)
{
    m_navRow->addWidget(widget);
    m_navContainer->setFixedWidth(m_navContainer->minimumWidth() + widget->sizeHint().width());
}

// Follows the reference in the given row, whichever column was hit. The row alternates buttons and
// arrows, so after following A to B it holds A, arrow, B at positions 0, 1, 2, and the node of a
// button is found at half its position. Each button therefore needs exactly one entry in
// m_navNodes and m_navClasses.
void QvelReferencePlugin::sltItemActivated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    const QModelIndex target = index.column() == 0 ? index.sibling(index.row(), 1) : index;
    // Copied into locals, as a model reset makes the index invalid.
    const UaNodeId targetId = target.data(QvelReferenceModel::NodeIdRole).value<UaNodeId>();
    const int targetClass = target.data(QvelReferenceModel::NodeClassRole).toInt();
    if (m_navArea->isHidden()) {
        m_navArea->show();
        // The button shows the name known now; one that lacks something is read beside
        // the window, and the button named again once it has come.
        const ProjectServerId serverId = m_serverId;
        const UaNodeId nodeId = m_nodeId;
        QString name;
        const bool known = QvelGuiQueue::answerFromWhatIsKnown(
            [this, serverId, nodeId, &name] { name = m_app->typeName(serverId, nodeId, false); });
        // The look-up may finish after the button was removed; the guarded pointer is null by
        // then, and the continuation stops.
        const QPointer<QToolButton> button = addNodeButton(name);
        // The node where the trail starts becomes entry 0, ahead of the target appended below.
        m_navNodes.append(m_nodeId);
        m_navClasses.append(m_nodeClass);
        // Nothing is fetched when the name was complete, and an empty function means there is
        // nothing to wait for.
        std::function<void()> fetch = known ? nullptr : m_app->typeInfoFetch(serverId, QList<UaNodeId>() << nodeId);
        if (fetch) {
            m_flows.step(std::move(fetch), [this, button, serverId, nodeId] {
                if (!button || !m_navContainer)
                    return;
                const int before = button->sizeHint().width();
                button->setText(m_app->typeName(serverId, nodeId, false));
                // Swaps the old hint for the new one: a container of 100 whose button grows from
                // 20 to 50 becomes 130.
                m_navContainer->setFixedWidth(m_navContainer->minimumWidth() - before + button->sizeHint().width());
            });
        }
    }
    auto* arrow = new QLabel(QString(QChar(0x21D2)));
    arrow->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    addToRow(arrow);
    addNodeButton(target.data(Qt::DisplayRole).toString());
    m_navNodes.append(targetId);
    m_navClasses.append(targetClass);
    // Must be set before the node change, whose browse ends in the reset that reads it.
    m_navigating = true;
    m_app->setCurrentNode(m_serverId, targetId, targetClass);
}

// Cuts the trail back to the clicked button. In A, arrow, B, arrow, C a click on B has position 2:
// items 3 and 4 go, keep is 2, so A and B remain and entry 1, B, becomes current.
void QvelReferencePlugin::sltNodeButtonClicked(QWidget* button)
{
    const int position = m_navRow->indexOf(button);
    // A button no longer in the row gives -1.
    if (position < 0 || position / 2 >= m_navNodes.size())
        return;
    while (m_navRow->count() > position + 1) {
        QLayoutItem* item = m_navRow->takeAt(position + 1);
        if (QWidget* widget = item->widget()) {
            // The hint has to be read before the widget is deleted. Only widgets to the right of
            // the clicked button are deleted, so the one delivering the click stays alive.
            m_navContainer->setFixedWidth(m_navContainer->minimumWidth() - widget->sizeHint().width());
            delete widget;
        }
        delete item;
    }
    const int keep = position / 2 + 1;
    m_navNodes = m_navNodes.mid(0, keep);
    m_navClasses = m_navClasses.mid(0, keep);
    m_navigating = true;
    m_app->setCurrentNode(m_serverId, m_navNodes.at(position / 2), m_navClasses.at(position / 2));
}

void QvelReferencePlugin::sltViewContextMenu(const QPoint& position)
{
    // The menu's actions work on the current index, so a current row is required as well as a row
    // under the pointer. Empty space below the rows opens no menu.
    if (m_view->currentIndex().isValid() && m_view->indexAt(position).isValid())
        m_menu->popup(m_view->viewport()->mapToGlobal(position));
}

void QvelReferencePlugin::sltFollowReference()
{
    const QModelIndex index = m_view->currentIndex();
    if (index.isValid())
        sltItemActivated(index);
}

// Makes the reference type itself the current node; its id and class sit in column 0. m_navigating
// is not set, so the reset that follows ends the trail.
void QvelReferencePlugin::sltBrowseReference()
{
    QModelIndex index = m_view->currentIndex();
    if (!index.isValid())
        return;
    if (index.column() == 1)
        index = index.sibling(index.row(), 0);
    const UaNodeId referenceType = index.data(QvelReferenceModel::NodeIdRole).value<UaNodeId>();
    if (!referenceType.isNull())
        m_app->setCurrentNode(m_serverId, referenceType, index.data(QvelReferenceModel::NodeClassRole).toInt());
}

// Asks the application to select the target instead of making it current here, and adds nothing to
// the button row.
void QvelReferencePlugin::sltShowInAddressSpace()
{
    QModelIndex index = m_view->currentIndex();
    if (!index.isValid())
        return;
    if (index.column() != 1)
        index = index.sibling(index.row(), 1);
    const UaNodeId target = index.data(QvelReferenceModel::NodeIdRole).value<UaNodeId>();
    if (!target.isNull())
        m_app->selectNode(m_serverId, target);
}
