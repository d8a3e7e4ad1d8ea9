#pragma once

#include <quenvale/qvelbasewidget.h>
#include <quenvale/qvelplugininterface.h>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QvelApplicationInterface;
class QvelDiscoverySetting;
class QvelDiscoveryWidget;
class QvelEndpointSettingsWidget;
class QvelServerListPage;

// The form "AddUAServerDialog", addressed by object name.
struct QvelAddUaServerDialogUi
{
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QSplitter* splitter;
    QWidget* layoutWidget;
    QVBoxLayout* verticalLayout_integration;
    QGroupBox* groupBox;
    QLabel* label;
    QLineEdit* lineEdit_name;
    QLabel* label_2;
    QComboBox* comboBox_nsPrefix;
    QvelEndpointSettingsWidget* endpointSettingsWidget;
    QPushButton* pushButton_addContinue;
    QPushButton* pushButton_addClose;
    QPushButton* pushButton_close;
};

// Picks OPC UA servers for a gateway to aggregate: an endpoint from the discovery
// tree, its security and identity in the endpoint editor, and the namespace prefix.
// Each add hands one setting and the prefix code to the page.
class QvelAddUaServerDialog : public QvelBaseWidget<QDialog>, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    QvelAddUaServerDialog(QvelApplicationInterface* applicationInterface, QvelServerListPage* parent);
    ~QvelAddUaServerDialog() override;

    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}
    void setReverseConnectVisible(bool visible);

    const QvelAddUaServerDialogUi& ui() const { return m_ui; }
    QvelDiscoveryWidget* discoveryWidget() const { return m_discoveryWidget; }

signals:
    // The prefix as the gateway's code (0 "ServerUri", 1 "Name").
    void sigAddServer(const QvelDiscoverySetting& setting, int namespacePrefix);

public slots:
    void sltEndpointSelected(const QvelDiscoverySetting& setting);
    void sltEndpointActivated(const QvelDiscoverySetting&) {}
    void sltServerConfigChanged();
    void sltAddClose();
    void sltAddContinue();

private:
    bool add();

    QvelServerListPage* m_page;
    QvelDiscoveryWidget* m_discoveryWidget = nullptr;
    QvelAddUaServerDialogUi m_ui;
};
