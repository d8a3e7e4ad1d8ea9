#pragma once

#include "qvelconnectionpage.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QvelSpinBoxUnsigned;
class QvelToolBox;

// The form "ComServerWidget", addressed by object name.
struct QvelComServerWidgetUi : QvelConnectionStatusUi
{
    void setupUi(QWidget* form);
    void retranslateUi(QWidget* form);

    QVBoxLayout* verticalLayout;
    QvelToolBox* qveltoolbox;
    QWidget* page;
    QGridLayout* gridLayout;
    QLabel* label_serverUrl;
    QLineEdit* lineEdit_serverUrl;
    QWidget* Seite;
    QGroupBox* groupBox;
    QLabel* label_nodeName;
    QLineEdit* lineEdit_nodeName;
    QLabel* label_progId;
    QLineEdit* lineEdit_progId;
    QLabel* label_serverUrlEdit;
    QLineEdit* lineEdit_serverUrlEdit;
    QGroupBox* groupBox_2;
    QLabel* label_5;
    QvelSpinBoxUnsigned* spinBox_watchdogTime;
    QLabel* label_disableWriteOrAckCondition;
    QCheckBox* checkBox_disableWriteOrAckCondition;
    QHBoxLayout* horizontalLayout;
    QPushButton* pushButton_apply;
    QPushButton* pushButton_cancel;
};

// The page of one OPC Classic connection of a gateway: COM DA, AE or HDA server by
// ProgId and host name, or XML DA server by URL, with its watchdog time and for DA
// and AE the option to disable writes or acknowledgements. Apply calls the gateway's
// UpdateConfiguration; the values are always read back from the gateway.
class QvelComServerWidget : public QvelConnectionPage
{
    Q_OBJECT
public:
    QvelComServerWidget(QvelApplicationInterface* applicationInterface, QWidget* parent);

    // 1 COM DA, 2 COM AE, 3 COM HDA, 4 XML DA; set before the page is shown.
    void setServerKind(int serverKind);
    int serverKind() const { return m_serverKind; }
    bool hasDisableOption() const { return m_disableOption; }
    const QvelComServerWidgetUi& ui() const { return m_ui; }

public slots:
    void sltServerConfigChanged();
    void sltApply();
    void sltCancel();

protected:
    void readConfiguration(QvelFlow& flow, quint64 pass, Then then) override;
    void resetEdits() override;

private:
    int m_serverKind = 1;
    UaNodeId m_updateMethod;
    QList<UaNodeId> m_valueNodes;
    bool m_disableOption = true;
    QvelComServerWidgetUi m_ui;
};
