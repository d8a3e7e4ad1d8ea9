/*
 * Lets the user describe one COM or XML DA server at a time and passes each to the list page as a
 * discovery setting. For COM kinds a selection in the discovery widget fills the name, host and
 * ProgId fields. Every text change then decides whether the add buttons are enabled, and add()
 * copies the fields back over the selected setting before it emits sigAddServer. XML DA, kind 4,
 * has no discovery widget: m_discoveryWidget stays null, and the host field holds the URL.
 */
#include "qveladdcomserverdialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QVBoxLayout>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qveldiscoverywidget.h>

#include "qvelserverlistpage.h"

namespace {

// Looks texts up under the form's own context. The tr() calls in the dialog class use the class
// name as context instead, so the two sets of strings are translated separately.
QString translate(const char* source)
{
    return QCoreApplication::translate("AddCOMServerDialog", source);
}

} // namespace

// The row of "Add && Continue", "Add && Close" and "Close" under a dialog's panes.
QHBoxLayout* qvelAddServerButtonRow(QWidget* parent, QPushButton*& addContinue, QPushButton*& addClose, QPushButton*& close)
{
    // The row is created without a parent, so the caller must add it to a layout, which then owns
    // it. The buttons come back through the reference arguments without captions; the caller's
    // retranslateUi() sets those.
    auto* row = new QHBoxLayout;
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    addContinue = new QPushButton(parent);
    addContinue->setObjectName(QStringLiteral("pushButton_addContinue"));
    // Both add buttons start disabled because the fields are still empty; the dialog's
    // sltServerConfigChanged() enables them.
    addContinue->setEnabled(false);
    row->addWidget(addContinue);
    addClose = new QPushButton(parent);
    addClose->setObjectName(QStringLiteral("pushButton_addClose"));
    addClose->setEnabled(false);
    row->addWidget(addClose);
    close = new QPushButton(parent);
    close->setObjectName(QStringLiteral("pushButton_close"));
    row->addWidget(close);
    return row;
}

// Must run before any other use of the struct, whose pointers have no initial values. The left
// layout ends after the name box so that the constructor can append the discovery widget or a
// stretch.
void QvelAddComServerDialogUi::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("AddCOMServerDialog"));
    dialog->resize(720, 558);
    auto* top = new QVBoxLayout(dialog);
    // A splitter adopts widgets created with it as parent in order of creation: layoutWidget
    // becomes the left pane, verticalLayoutWidget the right one.
    splitter = new QSplitter(Qt::Horizontal, dialog);
    layoutWidget = new QWidget(splitter);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    verticalLayout_integration = new QVBoxLayout(layoutWidget);
    verticalLayout_integration->setObjectName(QStringLiteral("verticalLayout_integration"));
    verticalLayout_integration->setContentsMargins(0, 0, 0, 0);
    groupBox_integration = new QGroupBox(layoutWidget);
    groupBox_integration->setObjectName(QStringLiteral("groupBox_integration"));
    auto* nameRow = new QHBoxLayout(groupBox_integration);
    label = new QLabel(groupBox_integration);
    label->setObjectName(QStringLiteral("label"));
    nameRow->addWidget(label);
    lineEdit_name = new QLineEdit(groupBox_integration);
    lineEdit_name->setObjectName(QStringLiteral("lineEdit_name"));
    nameRow->addWidget(lineEdit_name);
    verticalLayout_integration->addWidget(groupBox_integration);
    verticalLayoutWidget = new QWidget(splitter);
    verticalLayoutWidget->setObjectName(QStringLiteral("verticalLayoutWidget"));
    auto* right = new QVBoxLayout(verticalLayoutWidget);
    right->setContentsMargins(0, 0, 0, 0);
    groupBox_2 = new QGroupBox(verticalLayoutWidget);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto* grid = new QGridLayout(groupBox_2);
    label_nodeName = new QLabel(groupBox_2);
    label_nodeName->setObjectName(QStringLiteral("label_nodeName"));
    grid->addWidget(label_nodeName, 0, 0);
    lineEdit_nodeName = new QLineEdit(groupBox_2);
    lineEdit_nodeName->setObjectName(QStringLiteral("lineEdit_nodeName"));
    grid->addWidget(lineEdit_nodeName, 0, 1);
    label_progId = new QLabel(groupBox_2);
    label_progId->setObjectName(QStringLiteral("label_progId"));
    grid->addWidget(label_progId, 1, 0);
    lineEdit_progId = new QLineEdit(groupBox_2);
    lineEdit_progId->setObjectName(QStringLiteral("lineEdit_progId"));
    grid->addWidget(lineEdit_progId, 1, 1);
    right->addWidget(groupBox_2);
    right->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    top->addWidget(splitter);
    top->addLayout(qvelAddServerButtonRow(dialog, pushButton_addContinue, pushButton_addClose, pushButton_close));
    // Comes last because it dereferences the labels, fields and buttons created above.
    retranslateUi(dialog);
}

// Writes the COM wording. For kind 4 the constructor replaces the title, the host label and its
// tips afterwards, so a later call here would bring the COM texts back.
void QvelAddComServerDialogUi::retranslateUi(QDialog* dialog)
{
    const QString nameTip = translate("The descriptive name used for embedding the server into the address space");
    const QString hostTip = translate("The hostname of the computer the server runs on");
    const QString progIdTip = translate("The ProgId of the server to connect to");
    dialog->setWindowTitle(translate("Add COM Server"));
    groupBox_integration->setTitle(translate("Integration of the Server in the Address Space"));
    label->setText(translate("Name"));
    label->setToolTip(nameTip);
    lineEdit_name->setToolTip(nameTip);
    groupBox_2->setTitle(translate("Server Information"));
    label_nodeName->setText(translate("Host Name"));
    label_nodeName->setToolTip(hostTip);
    lineEdit_nodeName->setToolTip(hostTip);
    label_progId->setText(translate("ProgId"));
    label_progId->setToolTip(progIdTip);
    lineEdit_progId->setToolTip(progIdTip);
    // The doubled ampersand shows as a single one; a lone "&" would mark a keyboard shortcut
    // instead.
    pushButton_addContinue->setText(translate("Add && Continue"));
    pushButton_addClose->setText(translate("Add && Close"));
    pushButton_close->setText(translate("Close"));
}

QvelAddComServerDialog::QvelAddComServerDialog(int serverKind, QvelApplicationInterface* applicationInterface,
                                               QvelServerListPage* parent)
    : QvelBaseWidget<QDialog>(parent), m_page(parent), m_serverKind(serverKind)
{
    m_ui.setupUi(this);
    setObjectName(QStringLiteral("QvelAddComServerDialog"));
    // The qualification is needed: the class's own two-argument restoreSettings() hides the base
    // overload without arguments.
    QvelBaseWidget<QDialog>::restoreSettings();
    if (m_serverKind == 4) {
        const QString urlTip = tr("The URL of the XML DA server");
        setWindowTitle(tr("Add XML-DA Server"));
        // The ProgId field is hidden, not removed, so code that touches all three fields works for
        // every kind.
        m_ui.lineEdit_progId->hide();
        m_ui.label_progId->hide();
        m_ui.label_nodeName->setText(tr("URL"));
        m_ui.label_nodeName->setToolTip(urlTip);
        m_ui.lineEdit_nodeName->setToolTip(urlTip);
        // Takes up the space that the discovery widget fills for the other kinds.
        m_ui.verticalLayout_integration->addStretch();
    } else {
        // toInt() yields 0 when the setting holds nothing that converts to a number.
        const int timeout = applicationInterface->setting(QStringLiteral("General.CallTimeout"), QVariant()).toInt();
        m_discoveryWidget = new QvelDiscoveryWidget(m_serverKind, m_page, timeout, QString(), this);
        m_ui.verticalLayout_integration->addWidget(m_discoveryWidget);
        // Filled before the fields are connected: the first fill enables nothing.
        sltComServerSelected(m_discoveryWidget->currentDiscoverySetting());
        // From here on each selection overwrites whatever was typed into the three fields.
        connect(m_discoveryWidget, &QvelDiscoveryWidget::comServerSelected, this,
                &QvelAddComServerDialog::sltComServerSelected);
        connect(m_discoveryWidget, &QvelDiscoveryWidget::comServerActivated, this,
                &QvelAddComServerDialog::sltComServerActivated);
    }
    for (QLineEdit* field : {m_ui.lineEdit_name, m_ui.lineEdit_nodeName, m_ui.lineEdit_progId})
        connect(field, &QLineEdit::textChanged, this, &QvelAddComServerDialog::sltServerConfigChanged);
    connect(m_ui.pushButton_addClose, &QPushButton::clicked, this, &QvelAddComServerDialog::sltAddClose);
    connect(m_ui.pushButton_addContinue, &QPushButton::clicked, this, &QvelAddComServerDialog::sltAddContinue);
    // Rejecting takes nothing back: servers sent with "Add && Continue" have already left through
    // the signal.
    connect(m_ui.pushButton_close, &QPushButton::clicked, this, &QDialog::reject);
}

QvelAddComServerDialog::~QvelAddComServerDialog()
{
    QvelBaseWidget<QDialog>::saveSettings();
    // Null for kind 4, which delete accepts. Otherwise the widget leaves its parent's child list
    // here and is not deleted a second time with the dialog.
    delete m_discoveryWidget;
}

// Once the fields are connected, each setText() that alters a text runs sltServerConfigChanged(),
// so the buttons follow the selection without a call here.
void QvelAddComServerDialog::sltComServerSelected(const QvelDiscoverySetting& setting)
{
    m_ui.lineEdit_name->setText(setting.displayName);
    // For COM servers the setting carries the host name as its server URL and the ProgId as its
    // application name; add() writes them back the same way.
    m_ui.lineEdit_nodeName->setText(setting.serverUrl());
    m_ui.lineEdit_progId->setText(setting.applicationName());
}

void QvelAddComServerDialog::sltServerConfigChanged()
{
    // The second required field is the URL for kind 4 and the ProgId otherwise. A COM server may
    // have an empty host: name "Boiler" with ProgId "Demo.Server.1" enables the buttons, while the
    // name alone does not.
    const QString second = m_serverKind == 4 ? m_ui.lineEdit_nodeName->text() : m_ui.lineEdit_progId->text();
    const bool enabled = !m_ui.lineEdit_name->text().isEmpty() && !second.isEmpty();
    m_ui.pushButton_addContinue->setEnabled(enabled);
    m_ui.pushButton_addClose->setEnabled(enabled);
}

// Returns true once the setting has been emitted, which says nothing about the gateway's answer.
// False means that nothing was emitted.
bool QvelAddComServerDialog::add()
{
    QvelDiscoverySetting setting;
    // Starting from the selected entry keeps those of its values that the form does not show; kind
    // 4 starts from a default setting.
    if (m_discoveryWidget)
        setting = m_discoveryWidget->currentDiscoverySetting();
    setting.displayName = m_ui.lineEdit_name->text();
    setting.setServerUrl(m_ui.lineEdit_nodeName->text());
    setting.setApplicationName(m_serverKind == 4 ? QString() : m_ui.lineEdit_progId->text());
    // The discovery widget can turn the setting down, which ends the add before the page hears of
    // it. Kind 4 skips this step.
    if (m_discoveryWidget && !m_discoveryWidget->addToRecentlyUsed(setting))
        return false;
    emit sigAddServer(setting);
    return true;
}

void QvelAddComServerDialog::sltAddClose()
{
    // A refused add leaves the dialog open with the entered texts intact.
    if (add())
        accept();
}

void QvelAddComServerDialog::sltAddContinue()
{
    // The result does not matter here, since the dialog stays open either way and keeps its texts
    // for the next server.
    add();
}
