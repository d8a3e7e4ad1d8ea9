#pragma once

#include <quenvale/qvelbasewidget.h>
#include <quenvale/qvelplugininterface.h>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QVBoxLayout;
class QvelApplicationInterface;
class QvelDiscoverySetting;
class QvelDiscoveryWidget;
class QvelServerListPage;

// The row of "Add && Continue", "Add && Close" and "Close" under an add dialog's panes.
QHBoxLayout* qvelAddServerButtonRow(QWidget* parent, QPushButton*& addContinue, QPushButton*& addClose,
                                    QPushButton*& close);

// The form "AddCOMServerDialog", addressed by object name.
struct QvelAddComServerDialogUi
{
    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    QSplitter* splitter;
    QWidget* layoutWidget;
    QVBoxLayout* verticalLayout_integration;
    QGroupBox* groupBox_integration;
    QLabel* label;
    QLineEdit* lineEdit_name;
    QWidget* verticalLayoutWidget;
    QGroupBox* groupBox_2;
    QLabel* label_nodeName;
    QLineEdit* lineEdit_nodeName;
    QLabel* label_progId;
    QLineEdit* lineEdit_progId;
    QPushButton* pushButton_addContinue;
    QPushButton* pushButton_addClose;
    QPushButton* pushButton_close;
};

// Picks OPC Classic servers for a gateway: COM DA, AE and HDA servers from the
// discovery tree or typed in, XML DA servers by URL. Each add hands one setting to
// the page, which calls the gateway; the dialog stays open for "Add && Continue".
class QvelAddComServerDialog : public QvelBaseWidget<QDialog>, public QvelDocumentWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QvelDocumentWidgetInterface)
public:
    // 1 COM DA, 2 COM AE, 3 COM HDA, 4 XML DA.
    QvelAddComServerDialog(int serverKind, QvelApplicationInterface* applicationInterface, QvelServerListPage* parent);
    ~QvelAddComServerDialog() override;

    void saveSettings(QSettings*) override {}
    void restoreSettings(QSettings*, const ServerIdMap&) override {}

    const QvelAddComServerDialogUi& ui() const { return m_ui; }
    QvelDiscoveryWidget* discoveryWidget() const { return m_discoveryWidget; }

signals:
    void sigAddServer(const QvelDiscoverySetting& setting);

public slots:
    void sltComServerSelected(const QvelDiscoverySetting& setting);
    void sltComServerActivated(const QvelDiscoverySetting&) {}
    void sltServerConfigChanged();
    void sltAddClose();
    void sltAddContinue();

private:
    bool add();

    QvelServerListPage* m_page;
    int m_serverKind;
    QvelDiscoveryWidget* m_discoveryWidget = nullptr;
    QvelAddComServerDialogUi m_ui;
};
