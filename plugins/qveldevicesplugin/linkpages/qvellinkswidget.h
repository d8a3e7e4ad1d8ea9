#pragma once

#include <QMap>
#include <QPair>
#include <QStringList>

#include <functional>

#include <quenvale/qvelcallqueue.h>
#include <uabase/uaarrays.h>
#include <uabase/uanodeid.h>

#include "qveldeviceswidgetsubscription.h"

class QAction;
class QCheckBox;
class QDoubleSpinBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class QvelDeviceAddressSpaceModel;
class QvelLinksModel;
class QvelToolBox;
namespace UaClientSdk {
class UaSession;
class ServiceSettings;
}

// The form "LinksWidget", addressed by object name.
struct QvelLinksWidgetUi
{
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout;
    QvelToolBox* qveltoolbox;
    QWidget* page;
    QGridLayout* gridLayout;
    QLabel* label;
    QLineEdit* lineEdit_groupName;
    QCheckBox* checkBox_addLinksActive;
    QLabel* label_5;
    QDoubleSpinBox* spinBox_defaultSamplingInterval;
    QLabel* label_3;
    QLineEdit* lineEdit_masterStatus;
    QLabel* label_4;
    QDoubleSpinBox* spinBox_defaultDeadband;
    QWidget* Seite;
    QHBoxLayout* horizontalLayout;
    QTreeView* treeView_1;
    QTreeView* treeView_2;
    QWidget* Seite_2;
    QVBoxLayout* verticalLayout_2;
    QTreeView* treeView_linkList;
    QWidget* Seite_3;
    QHBoxLayout* horizontalLayout_2;
    QPushButton* pushButton_CSVImport;
    QPushButton* pushButton_CSVExport;
    QPushButton* pushButton_addLinkFolder;
    QPushButton* pushButton_remove;
    QPushButton* pushButton_apply;
    QPushButton* pushButton_cancel;
};

// The page of a link folder of a gateway-type server: its group settings, two browse
// trees to drag links from, the link list, and the folder's methods. Every write runs
// inside the folder's edit mode. Its subscription keeps the master status and the
// links' status values live. GUI thread, except the subscription callbacks, which only
// copy the notifications and hand them to the GUI thread.
class QvelLinksWidget : public QvelDevicesWidgetSubscription
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface UaClientSdk::UaSubscriptionCallback)
public:
    enum TargetKind { LinkStatusKind = 3, SourceValueKind = 6, WriteStatusKind = 9 };

    QvelLinksWidget(QvelApplicationInterface* applicationInterface, QWidget* parent);
    ~QvelLinksWidget() override;

    void setNode(const UaNodeId& node, int nodeKind, const QStringList& namespaceUris,
                 ProjectServerId serverId) override;
    void refresh() override;
    void modelChanged(const UaNodeId& node, quint32 verb) override;
    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}

    void createMonitoredItems(QvelFlow& flow) override;
    void deleteMonitoredItems(QvelFlow& flow) override;
    void subscriptionStatusChanged(OpcUa_UInt32 clientSubscriptionHandle, const UaStatus& status) override;
    void dataChange(OpcUa_UInt32 clientSubscriptionHandle, const UaMonitoredItemNotifications& dataNotifications,
                    const UaDiagnosticInfos& diagnosticInfos) override;
    void newEvents(OpcUa_UInt32, UaEventFieldLists&) override {}

    // Read by the link list model when it creates a link.
    double defaultSamplingInterval() const;
    double defaultDeadband() const;
    bool defaultActive() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

    const QvelLinksWidgetUi& ui() const { return m_ui; }
    UaNodeId folderNode() const { return m_folderNode; }
    int nodeKind() const { return m_nodeKind; }
    ProjectServerId pageServerId() const { return serverId; }
    QvelLinksModel* linksModel() const { return m_linksModel; }
    QvelDeviceAddressSpaceModel* addressSpaceModel() const { return m_addressSpaceModel; }
    const UaNodeIdArray& parameterNodes() const { return m_parameterNodes; }
    const UaNodeIdArray& methodNodes() const { return m_methodNodes; }
    const UaNodeIdArray& editModeMethodNodes() const { return m_editModeNodes; }
    const QList<QAction*>& actions() const { return m_actions; }
    bool settingsChanged() const { return m_changeFlags & SettingsFlag; }
    bool linksChanged() const { return m_changeFlags & LinksFlag; }
    bool hasMasterStatusItem() const { return m_masterStatusCreated; }

public slots:
    void sltApply();
    void sltCancel();
    void sltCSVImport();
    void sltCSVExport();
    void sltAddLinkFolder();
    void sltRemove();
    void sltSettingsChanged();
    void sltLinkModelChanged();
    void sltRebrowseAddressSpace1();
    void sltRebrowseAddressSpace2();
    void sltSetActive();
    void sltSetInactive();
    void sltSetSamplingInterval();
    void sltSetDeadband();
    void sltDeleteLinks();

private:
    enum { SettingsFlag = 1, LinksFlag = 2 };
    // A notification as copied on the SDK thread.
    struct Notification
    {
        OpcUa_UInt32 clientHandle;
        OpcUa_StatusCode status;
        UaVariant value;
    };

    using Then = std::function<void()>;
    using Answer = std::function<void(bool)>;
    // The folder read as steps of flow; a newer pass, another session or the page's end
    // stops the reading where it is.
    void loadLinkFolder(QvelFlow& flow, quint64 pass, bool serverChanged);
    void releaseModels(bool serverChanged);
    void readGroupSettings(QvelFlow& flow, quint64 pass, Then then);
    void writeGroupSettings(QvelFlow& flow, Answer answer);
    // answer hears true when the method answered Good.
    void callEditModeMethod(QvelFlow& flow, int which, Answer answer);
    void callFolderMethod(QvelFlow& flow, int method, const UaVariantArray& arguments, const char* detail,
                          bool serviceOnFolder, Answer answer);
    // The end of a failed Apply: the edit mode rolled back or not, then the box, then
    // the items made again.
    void applyFailed(QvelFlow& flow, quint64 pass, bool begun, bool linksSent);
    void setClean();
    void applyNotifications(const QList<Notification>& notifications);
    void setOnSelectedLinks(int propertyRow, double value);
    QModelIndexList selectedLinkRows() const;
    UaClientSdk::UaSession* pageSession() const;
    UaClientSdk::ServiceSettings serviceSettings() const;

    QStringList m_namespaceUris;
    UaNodeId m_folderNode;
    int m_nodeKind = 0;
    UaNodeIdArray m_parameterNodes;
    UaNodeIdArray m_methodNodes;
    UaNodeIdArray m_editModeNodes;
    QvelDeviceAddressSpaceModel* m_addressSpaceModel = nullptr;
    QvelLinksModel* m_linksModel = nullptr;
    OpcUa_UInt32 m_nextClientHandle = 0;
    OpcUa_UInt32 m_masterStatusClientHandle = 0;
    OpcUa_UInt32 m_masterStatusItemId = 0;
    // The master item's handle may be 0 like the first link's: only this says it exists.
    bool m_masterStatusCreated = false;
    QMap<OpcUa_UInt32, OpcUa_UInt32> m_monitoredItemIds;
    // Links by serial, which a reload never reuses, so a late notification for a link
    // of an earlier list finds nothing.
    QMap<OpcUa_UInt32, QPair<quint64, int>> m_itemTargets;
    int m_changeFlags = 0;
    QList<QAction*> m_actions;
    QvelLinksWidgetUi m_ui;
    QvelCallGuard m_guiGuard;
};
