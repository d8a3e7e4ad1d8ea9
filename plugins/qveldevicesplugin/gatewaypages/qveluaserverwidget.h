#pragma once

#include "qvelconnectionpage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;
class QvelEndpointSettingsWidget;
class QvelSpinBoxUnsigned;
class QvelToolBox;

// The form "UaServerWidget", addressed by object name.
struct QvelUaServerWidgetUi : QvelConnectionStatusUi
{
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout;
    QvelToolBox* qveltoolbox;
    QWidget* page;
    QWidget* Seite;
    QvelEndpointSettingsWidget* endpointSettingsWidget;
    QGroupBox* groupBox;
    QvelSpinBoxUnsigned* spinBox_connectTimeout;
    QvelSpinBoxUnsigned* spinBox_serviceTimeout;
    QvelSpinBoxUnsigned* spinBox_watchdogTime;
    QvelSpinBoxUnsigned* spinBox_watchdogTimeout;
    QvelSpinBoxUnsigned* spinBox_maxOperations;
    QComboBox* comboBox_nsPrefix;
    QGroupBox* groupBox_securityCheckOverrides;
    QCheckBox* checkBox_disableCertificateTimeCheck;
    QCheckBox* checkBox_disableCertificateRevocationCheck;
    QCheckBox* checkBox_disableCertificateHostNameCheck;
    QCheckBox* checkBox_disableApplicationUriCheck;
    QCheckBox* checkBox_disableNonceLengthCheck;
    QPushButton* pushButton_apply;
    QPushButton* pushButton_cancel;

    QList<QCheckBox*> overrides() const;
    QList<QvelSpinBoxUnsigned*> times() const;
};

// The page of one aggregated OPC UA server of a gateway: endpoint, security and the
// identity of the gateway's session in the endpoint editor, time-outs, watchdog,
// operation limit, namespace prefix, and where the gateway has them the security
// check overrides and reverse connect. Apply calls UpdateConfiguration and, after an
// identity change, UpdateSessionUser; the values are always read back.
class QvelUaServerWidget : public QvelConnectionPage
{
    Q_OBJECT
public:
    QvelUaServerWidget(QvelApplicationInterface* applicationInterface, QWidget* parent);

    const QvelUaServerWidgetUi& ui() const { return m_ui; }
    bool hasOverrides() const { return m_overrides; }
    bool hasReverseConnect() const { return m_reverseConnect; }
    bool authenticationChanged() const { return m_authChanged; }

public slots:
    void sltServerConfigChanged();
    void sltAuthSettingsChanged();
    void sltApply();
    void sltCancel();

protected:
    void readConfiguration(QvelFlow& flow, quint64 pass, Then then) override;
    void resetEdits() override;

private:
    void applyValues(const UaDataValues& values);
    // The questions before the values leave; false: the user said No.
    bool confirmApply();
    UaVariantArray configurationArguments() const;

    bool m_authChanged = false;
    bool m_overrides = false;
    bool m_reverseConnect = false;
    QList<UaNodeId> m_nodes;
    // What was read, so codes the editor cannot show go back as they came.
    quint32 m_policyRead = 0;
    quint32 m_modeRead = 0;
    quint32 m_tokenRead = 0;
    QString m_policyShown;
    OpcUa_MessageSecurityMode m_modeShown = OpcUa_MessageSecurityMode_Invalid;
    OpcUa_UserTokenType m_tokenShown = OpcUa_UserTokenType_Anonymous;
    QList<bool> m_overridesRead;
    QvelUaServerWidgetUi m_ui;
};
