/*
 * Declares the References dock plug-in, which reacts to application events and to its own actions.
 * Its widgets, model and job pool live from initialize to cleanup, and null pointers mark the time
 * outside. The node, server and class it keeps describe the last node it accepted, which is what
 * refresh and the first navigation button start from. Two flags steer the slots: one lets the
 * button row outlive a model reset, the other keeps restored settings from marking the project as
 * modified.
 */
#pragma once

#include <QList>
#include <QObject>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/jobs/qvelflow.h>
#include <quenvale/qvelplugininterface.h>
#include <uabase/uanodeid.h>

class QAction;
class QComboBox;
class QDockWidget;
class QHBoxLayout;
class QMenu;
class QModelIndex;
class QPoint;
class QToolButton;
class QTreeView;
class QvelJobPool;
class QvelReferenceModel;
class QvelScrollArea;

// The "References" dock: the references of the application's current node, a
// row of the nodes followed from it, and the filter and direction of the browse.
class QvelReferencePlugin : public QObject, public QvelPluginInterface, public QvelAppEventInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QvelPluginInterface_iid)
    Q_INTERFACES(QvelPluginInterface QvelAppEventInterface)
    Q_CLASSINFO("PluginName", "Reference Plugin")
public:
    QvelReferencePlugin();
    ~QvelReferencePlugin() override;

    void initialize(QvelApplicationInterface* app) override;
    void cleanup() override;
    QString name() const override { return tr("Reference Plugin"); }

    void currentServerChanged(ProjectServerId) override {}
    void currentNodeChanged(ProjectServerId serverId, const UaNodeId& nodeId, OpcUa_NodeClass nodeClass,
                            const UaNodeId& parentNodeId) override;
    void serverStatusChanged(ProjectServerId serverId, QvelConnectionStatus status,
                             const NamespaceMap& namespaceMap) override;
    void serverRemoved(ProjectServerId serverId) override;
    void saveProjectSettings(QSettings* settings) override;
    void loadProjectSettings(QSettings* settings, const ServerIdMap& serverIdMap) override;
    void serverModelChanged(ProjectServerId, const UaNodeId&, OpcUa_Byte) override {}

    // One entry through app, which may be null (nothing is logged then).
    static void log(QvelApplicationInterface* app, int level, const QString& text, int serverId,
                    const QString& source);

    // These accessors hand out the plugin's own objects, which remain its property. They are null
    // until initialize has run, and the model, dock and view are null again after cleanup.
    QvelReferenceModel* model() const { return m_model; }
    QDockWidget* dock() const { return m_dock; }
    QTreeView* view() const { return m_view; }
    QComboBox* directionCombo() const { return m_cmbDirection; }
    QMenu* contextMenu() const { return m_menu; }
    QvelScrollArea* navigationArea() const { return m_navArea; }
    QHBoxLayout* navigationRow() const { return m_navRow; }
    QList<UaNodeId> navigationNodes() const { return m_navNodes; }
    QAction* onOffAction() const { return m_actOnOff; }
    QAction* refreshAction() const { return m_actRefresh; }
    QAction* hierarchicalAction() const { return m_actHierarchical; }
    QAction* nonHierarchicalAction() const { return m_actNonHierarchical; }
    QAction* customNodeIdAction() const { return m_actCustomNodeId; }
    QAction* followAction() const { return m_actFollow; }
    QAction* browseReferenceAction() const { return m_actBrowseReference; }
    QAction* showInAddressSpaceAction() const { return m_actShowInAddressSpace; }

public slots:
    void sltModelReset();
    void sltOnOffToggled(bool checked);
    void sltRefreshTriggered();
    void sltShowHierarchicalToggled(bool checked);
    void sltShowNonHierarchicalToggled(bool checked);
    void sltCmbBrowseDirectionChanged(int index);
    void sltSetCustomNodeId();
    void sltItemActivated(const QModelIndex& index);
    void sltViewContextMenu(const QPoint& position);
    void sltFollowReference();
    void sltBrowseReference();
    void sltShowInAddressSpace();
    // button: one of the navigation row's node buttons.
    void sltNodeButtonClicked(QWidget* button);

private:
    void buildDock();
    // 31 both filters, 33 hierarchical only, 32 non-hierarchical only, 0 neither.
    OpcUa_UInt32 referenceTypeFilter() const;
    // Queues a browse of the stored node with the present filter and direction.
    void browse();
    QToolButton* addNodeButton(const QString& text);
    // Adds at the right end and widens the container to match; a widget put into the row without
    // it would not be counted in the width.
    void addToRow(QWidget* widget);
    void clearNavigation();
    // A change the user made; restoring a project is none.
    void modified();

    QvelApplicationInterface* m_app = nullptr;
    // Also tells currentNodeChanged whether the dock is set up.
    QvelJobPool* m_pool = nullptr;
    // Child of the dock, yet deleted ahead of it in cleanup, after the pool.
    QvelReferenceModel* m_model = nullptr;
    QTreeView* m_view = nullptr;
    QDockWidget* m_dock = nullptr;
    QComboBox* m_cmbDirection = nullptr;
    QAction* m_actOnOff = nullptr;
    QAction* m_actRefresh = nullptr;
    QAction* m_actHierarchical = nullptr;
    QAction* m_actNonHierarchical = nullptr;
    QAction* m_actCustomNodeId = nullptr;
    QAction* m_actFollow = nullptr;
    QAction* m_actBrowseReference = nullptr;
    QAction* m_actShowInAddressSpace = nullptr;
    // Child of the main window, not of the dock, so cleanup deletes it separately.
    QMenu* m_menu = nullptr;
    // Server, node and class are set together by currentNodeChanged and belong to one node. The
    // model's rows and the button row are acted on with this server.
    ProjectServerId m_serverId = 0;
    UaNodeId m_nodeId;
    int m_nodeClass = 0;
    // Filter and direction as the latest browse used them; the actions and the combo box may have
    // moved on since.
    OpcUa_UInt32 m_referenceTypeFilter = 0;
    int m_browseDirection = 0;
    QHBoxLayout* m_navRow = nullptr;
    QWidget* m_navContainer = nullptr;
    QvelScrollArea* m_navArea = nullptr;
    // True from a refresh or a step along the trail until the next model reset, which clears it.
    bool m_navigating = false;
    // The followed nodes in row order, the starting node first. m_navClasses runs parallel to it,
    // and entry i belongs to the button at layout position 2 * i, as arrows take the odd
    // positions.
    QList<UaNodeId> m_navNodes;
    QList<int> m_navClasses;
    // True only while loadProjectSettings runs; modified does nothing then.
    bool m_loading = false;
    // Type look-ups that read what they lack first: a custom node's class, a node
    // button's name.
    QvelFlows m_flows;
};
