#pragma once

#include <QMap>

#include <functional>
#include <memory>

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
    using Then = std::function<void()>;
    // The reading of the page as steps of flow. Each part goes on with then once its
    // answers were shown; a newer pass, a session that changed or the page's end stops
    // the reading where it is.
    void updatePage(QvelFlow& flow, quint64 pass);
    void clearPage();
    void loadProperties(QvelFlow& flow, quint64 pass, Then then);
    void loadMethods(QvelFlow& flow, quint64 pass, const UaNodeId& startNode, Then then);
    void showProperties(QvelFlow& flow, quint64 pass, const QList<UaReferenceDescriptions>& lists, Then then);
    void showMethods(QvelFlow& flow, quint64 pass, const QList<UaReferenceDescriptions>& lists, Then then);
    void showParameters(QvelFlow& flow, quint64 pass, const UaNodeId& parameterSetId, Then then);
    // The targets of ParameterSet and MethodSet from index on, in order.
    void showPaths(QvelFlow& flow, quint64 pass, std::shared_ptr<UaBrowsePathResults> results, OpcUa_UInt32 index,
                   Then then);
    void finishPage();
    // The method call dialog, with what was read of the method.
    void openMethodDialog(const UaNodeId& method, const UaStatus& status, const UaDataValues& values);

    UaNodeId nodeId;
    int nodeKind = 0;
    OpcUa_UInt16 diNamespaceIndex = 65535;
    UaNodeId methodOwnerId;
    QMap<QObject*, UaNodeId> methodButtons;
    QvelDevicesWidgetUi m_ui;
};
