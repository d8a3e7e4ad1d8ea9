/*
 * Lets the user choose a UA endpoint, adjust it and pass it to the list page together with a
 * namespace prefix code. Selecting an endpoint copies its setting into the name field and the
 * endpoint editor, whose changes decide whether the add buttons are enabled. add() goes the other
 * way: it lays the edited values over the discovery widget's current setting, has it entered as
 * recently used and only then emits sigAddServer. The dialog can send several servers before it
 * closes.
 */
#include "qveladduaserverdialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QVBoxLayout>

#include <quenvale/qvelapplicationinterface.h>
#include <quenvale/qveldiscoverywidget.h>
#include <quenvale/qvelendpointsettingswidget.h>
#include <quenvale/qvelprompt.h>

#include "qveladdcomserverdialog.h"
#include "qvelnamespaceprefix.h"
#include "qvelserverlistpage.h"

namespace {

// The context is the form's name, while tr() in the dialog class looks under the class name.
QString translate(const char* source)
{
    return QCoreApplication::translate("AddUAServerDialog", source);
}

// Server information, security, authentication and the trailing stretch.
const int kSections = QvelEndpointSettingsWidget::ServerInformation | QvelEndpointSettingsWidget::SecuritySettings
                      | QvelEndpointSettingsWidget::AuthenticationSettings | QvelEndpointSettingsWidget::EndSpacer;

} // namespace

// Has to run before anything else uses the struct, as its pointers start without a value. The
// discovery widget is not created here; the constructor appends it below the name box.
void QvelAddUaServerDialogUi::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("AddUAServerDialog"));
    dialog->resize(719, 559);
    auto* top = new QVBoxLayout(dialog);
    splitter = new QSplitter(Qt::Horizontal, dialog);
    // Keeps the user from dragging either pane down to zero width.
    splitter->setChildrenCollapsible(false);
    layoutWidget = new QWidget(splitter);
    layoutWidget->setObjectName(QStringLiteral("layoutWidget"));
    verticalLayout_integration = new QVBoxLayout(layoutWidget);
    verticalLayout_integration->setObjectName(QStringLiteral("verticalLayout_integration"));
    verticalLayout_integration->setContentsMargins(0, 0, 0, 0);
    groupBox = new QGroupBox(layoutWidget);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(groupBox);
    label = new QLabel(groupBox);
    label->setObjectName(QStringLiteral("label"));
    grid->addWidget(label, 0, 0);
    lineEdit_name = new QLineEdit(groupBox);
    lineEdit_name->setObjectName(QStringLiteral("lineEdit_name"));
    grid->addWidget(lineEdit_name, 0, 1);
    label_2 = new QLabel(groupBox);
    label_2->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(label_2, 1, 0);
    comboBox_nsPrefix = new QComboBox(groupBox);
    comboBox_nsPrefix->setObjectName(QStringLiteral("comboBox_nsPrefix"));
    // Filled before the constructor connects currentIndexChanged, so setting up the entries
    // triggers no check of the form.
    QvelNamespacePrefix::fill(comboBox_nsPrefix, {QvelNamespacePrefix::ServerUri, QvelNamespacePrefix::Name});
    grid->addWidget(comboBox_nsPrefix, 1, 1);
    verticalLayout_integration->addWidget(groupBox);
    // Created second with the splitter as parent, which makes it the right pane.
    endpointSettingsWidget = new QvelEndpointSettingsWidget(splitter);
    endpointSettingsWidget->setObjectName(QStringLiteral("endpointSettingsWidget"));
    top->addWidget(splitter);
    // The COM dialog's helper builds the row and hands back both add buttons disabled.
    top->addLayout(qvelAddServerButtonRow(dialog, pushButton_addContinue, pushButton_addClose, pushButton_close));
    retranslateUi(dialog);
}

// Covers the form's own labels and buttons only; the prefix entries come from
// QvelNamespacePrefix::fill().
void QvelAddUaServerDialogUi::retranslateUi(QDialog* dialog)
{
    const QString nameTip = translate("The descriptive name used for embedding the server into the address space");
    const QString prefixTip = translate("The prefix prepended to the server's namespaces");
    dialog->setWindowTitle(translate("Add UA Server"));
    groupBox->setTitle(translate("Integration of the Server in the Address Space"));
    label->setText(translate("Name"));
    label->setToolTip(nameTip);
    lineEdit_name->setToolTip(nameTip);
    label_2->setText(translate("Namespace Prefix"));
    label_2->setToolTip(prefixTip);
    comboBox_nsPrefix->setToolTip(prefixTip);
    pushButton_addContinue->setText(translate("Add && Continue"));
    pushButton_addClose->setText(translate("Add && Close"));
    pushButton_close->setText(translate("Close"));
}

QvelAddUaServerDialog::QvelAddUaServerDialog(QvelApplicationInterface* applicationInterface,
                                             QvelServerListPage* parent)
    : QvelBaseWidget<QDialog>(parent), m_page(parent)
{
    m_ui.setupUi(this);
    setObjectName(QStringLiteral("QvelAddUaServerDialog"));
    // Named through the base because the two-argument override in this class hides the version
    // without arguments.
    QvelBaseWidget<QDialog>::restoreSettings();
    const int timeout = applicationInterface->setting(QStringLiteral("General.CallTimeout"), QVariant()).toInt();
    // Kind 0 asks for UA discovery; the COM dialog passes its kinds 1 to 3 in the same place.
    m_discoveryWidget = new QvelDiscoveryWidget(0, m_page, timeout, QString(), this);
    m_ui.verticalLayout_integration->addWidget(m_discoveryWidget);
    // Reverse connect stays out until setReverseConnectVisible(true) is called.
    m_ui.endpointSettingsWidget->setVisibleSections(kSections);
    connect(m_discoveryWidget, &QvelDiscoveryWidget::endpointSelected, this,
            &QvelAddUaServerDialog::sltEndpointSelected);
    connect(m_discoveryWidget, &QvelDiscoveryWidget::endpointActivated, this,
            &QvelAddUaServerDialog::sltEndpointActivated);
    connect(m_ui.endpointSettingsWidget, &QvelEndpointSettingsWidget::serverConfigChanged, this,
            &QvelAddUaServerDialog::sltServerConfigChanged);
    connect(m_ui.lineEdit_name, &QLineEdit::textChanged, this, &QvelAddUaServerDialog::sltServerConfigChanged);
    // QOverload picks the int version of the signal, which Qt 5 also declares with a string
    // argument.
    connect(m_ui.comboBox_nsPrefix, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelAddUaServerDialog::sltServerConfigChanged);
    connect(m_ui.pushButton_addClose, &QPushButton::clicked, this, &QvelAddUaServerDialog::sltAddClose);
    connect(m_ui.pushButton_addContinue, &QPushButton::clicked, this, &QvelAddUaServerDialog::sltAddContinue);
    connect(m_ui.pushButton_close, &QPushButton::clicked, this, &QDialog::reject);
    // Called after the connections, unlike in the COM dialog, so a name filled in here already
    // runs the check for the add buttons.
    sltEndpointSelected(m_discoveryWidget->currentDiscoverySetting());
}

QvelAddUaServerDialog::~QvelAddUaServerDialog()
{
    QvelBaseWidget<QDialog>::saveSettings();
    // Deleted ahead of the other child widgets; Qt drops it from its parent's list, so the
    // dialog's own cleanup does not reach it again.
    delete m_discoveryWidget;
}

// Replaces the whole section mask instead of switching one bit, so the four standard sections stay
// visible in both cases.
void QvelAddUaServerDialog::setReverseConnectVisible(bool visible)
{
    m_ui.endpointSettingsWidget->setVisibleSections(visible ? kSections | QvelEndpointSettingsWidget::ReverseConnect
                                                            : kSections);
}

// Overwrites the whole form, including a user name and password typed for the endpoint selected
// before.
void QvelAddUaServerDialog::sltEndpointSelected(const QvelDiscoverySetting& setting)
{
    QvelEndpointSettingsWidget* w = m_ui.endpointSettingsWidget;
    m_ui.lineEdit_name->setText(setting.displayName);
    // One entry per policy, without removing duplicates: two user name policies give two equal
    // entries.
    QList<OpcUa_UserTokenType> types;
    for (const QvelDiscoverySetting::TokenPolicy& policy : setting.userTokenPolicies())
        types << policy.tokenType;
    // Set before setUserTokenType() below, so the editor has the endpoint's offered types when the
    // chosen one arrives.
    w->setSupportedUserTokenTypes(types);
    w->setEndpointUrl(setting.serverUrl());
    w->setReverseConnect(setting.reverseConnect);
    w->setClientEndpointUrl(setting.clientEndpointUrl);
    // The local keeps the bytes alive while UaByteString is built from the raw pointer.
    const QByteArray der = setting.serverCertificate();
    w->setServerCertificate(UaByteString(der.size(), reinterpret_cast<const OpcUa_Byte*>(der.constData())));
    w->setSecurityPolicy(setting.securityPolicy());
    w->setSecurityMode(setting.securityMode());
    w->setSessionName(setting.sessionName);
    w->setUserTokenType(setting.userTokenType);
    w->setUserName(setting.userName);
    w->setPassword(setting.password);
    w->setStorePassword(setting.storePassword);
}

void QvelAddUaServerDialog::sltServerConfigChanged()
{
    static const QRegularExpression pattern(QStringLiteral("opc\\.tcp://\\S+"));
    const bool enabled = pattern.match(m_ui.endpointSettingsWidget->endpointUrl()).hasMatch()
                         && !m_ui.lineEdit_name->text().isEmpty();
    m_ui.pushButton_addContinue->setEnabled(enabled);
    m_ui.pushButton_addClose->setEnabled(enabled);
}

// Returns false without emitting if the user name is missing or the discovery widget refuses the
// setting; true means the signal went out.
bool QvelAddUaServerDialog::add()
{
    const QvelEndpointSettingsWidget* w = m_ui.endpointSettingsWidget;
    // Checked before anything is recorded, and only for the user name token type; other types may
    // leave the name empty.
    if (w->userTokenType() == OpcUa_UserTokenType_UserName && w->userName().isEmpty()) {
        QvelPrompt::warning(this, tr("No Username specified"),
                            tr("It is not possible to use User/Password authentication without setting a user name."),
                            QMessageBox::Ok);
        return false;
    }
    // Begins with the selected entry so that values without a field in this form are carried
    // along.
    QvelDiscoverySetting setting = m_discoveryWidget->currentDiscoverySetting();
    setting.displayName = m_ui.lineEdit_name->text();
    setting.setServerUrl(w->endpointUrl());
    setting.reverseConnect = w->isReverseConnect();
    setting.clientEndpointUrl = w->clientEndpointUrl();
    // Kept in a variable because data() points into it until QByteArray has made its own copy.
    const UaByteString certificate = w->serverCertificate();
    setting.setServerCertificate(QByteArray(reinterpret_cast<const char*>(certificate.data()), certificate.length()));
    setting.setSecurityPolicy(w->securityPolicy());
    setting.setSecurityMode(w->securityMode());
    setting.sessionName = w->sessionName();
    setting.userTokenType = w->userTokenType();
    setting.userName = w->userName();
    setting.password = w->password();
    setting.storePassword = w->storePassword();
    if (!m_discoveryWidget->addToRecentlyUsed(setting))
        return false;
    // The prefix is no part of the discovery setting, so its code travels as a second argument.
    emit sigAddServer(setting, QvelNamespacePrefix::currentCode(m_ui.comboBox_nsPrefix));
    return true;
}

void QvelAddUaServerDialog::sltAddClose()
{
    // Closes only after a successful add, so the user can correct the entry after the warning.
    if (add())
        accept();
}

void QvelAddUaServerDialog::sltAddContinue()
{
    // Ignores the result: the dialog remains open whether or not the server was sent.
    add();
}
