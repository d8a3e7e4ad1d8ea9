#pragma once

#include <QMap>

#include <uabase/uanodeid.h>
#include <uabase/uastructurearrays.h>

#include "qveldeviceswidgetbase.h"

class QHBoxLayout;
class QPushButton;
class QTreeView;
class QVBoxLayout;
class QvelParametersModel;
class QvelToolBox;

// The form "DevicesWidget", addressed by object name.
struct QvelDevicesWidgetUi
{
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout;
    QvelToolBox* qveltoolbox;
    QWidget* m_pBoxProperties;
    QWidget* m_pBoxParameters;
    QVBoxLayout* verticalLayout_2;
    QTreeView* m_pViewParameters;
    QHBoxLayout* horizontalLayout;
    QPushButton* m_pBtnApply;
    QPushButton* m_pBtnCancel;
    QWidget* m_pBoxMethods;
};

// The page of a device, topology element or functional group of a device-integration
// address space: its properties read once, its parameters in an editable table that
// Apply writes, and a button per method that opens the method call dialog. It keeps
// no subscription; everything is read again on setNode and refresh. GUI thread.
class QvelDevicesWidget : public QvelDevicesWidgetBase
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    QvelDevicesWidget(QvelApplicationInterface* applicationInterface, QWidget* parent);
    ~QvelDevicesWidget() override;

    void setNode(const UaNodeId& node, int nodeKind, const QStringList& namespaceUris,
                 ProjectServerId serverId) override;
    void refresh() override;
    void modelChanged(const UaNodeId&, quint32) override {}
    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}

    const QvelDevicesWidgetUi& ui() const { return m_ui; }
    UaNodeId node() const { return nodeId; }
    int kind() const { return nodeKind; }
    OpcUa_UInt16 diIndex() const { return diNamespaceIndex; }
    UaNodeId methodOwner() const { return methodOwnerId; }
    const QMap<QObject*, UaNodeId>& buttons() const { return methodButtons; }
    QvelParametersModel* parametersModel() const;

private slots:
    void sltMethodBtnClicked();
    void sltParametersEdited();
    void sltApplyChanges();
    void sltRevertChanges();

private:
    void updatePage();
    void clearPage();
    // False when a newer pass or the page's end stopped the reading.
    bool loadProperties();
    bool loadMethods(const UaNodeId& startNode);
    bool showProperties(const QList<UaReferenceDescriptions>& lists);
    bool showMethods(const QList<UaReferenceDescriptions>& lists);
    void showParameters(const UaNodeId& parameterSetId);

    UaNodeId nodeId;
    int nodeKind = 0;
    OpcUa_UInt16 diNamespaceIndex = 65535;
    UaNodeId methodOwnerId;
    QMap<QObject*, UaNodeId> methodButtons;
    QvelDevicesWidgetUi m_ui;
};
