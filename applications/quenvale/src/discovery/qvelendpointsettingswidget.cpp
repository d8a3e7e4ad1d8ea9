#include "qvelendpointsettingswidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <type_traits>

#include "qvelprompt.h"

namespace {

const int DefaultPort = 4840;

QString tx(const char* text)
{
    return QCoreApplication::translate("EndpointSettingsWidget", text);
}

template <class T>
T* named(T* widget, const char* name, const QString& toolTip = QString())
{
    widget->setObjectName(QLatin1String(name));
    if constexpr (std::is_base_of<QWidget, T>::value) {
        if (!toolTip.isEmpty())
            widget->setToolTip(toolTip);
    }
    return widget;
}

QLabel* label(const char* name, const QString& text, const QString& toolTip, int minimumWidth = 0)
{
    QLabel* l = named(new QLabel(text), name, toolTip);
    l->setWordWrap(true);
    if (minimumWidth > 0)
        l->setMinimumWidth(minimumWidth);
    return l;
}

QFrame* line(const char* name)
{
    QFrame* f = named(new QFrame, name);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

struct Policy
{
    const char* text;
    const char* uri;
};

const Policy Policies[] = {
    {"None", "http://opcfoundation.org/UA/SecurityPolicy#None"},
    {"Basic128Rsa15", "http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15"},
    {"Basic256", "http://opcfoundation.org/UA/SecurityPolicy#Basic256"},
    {"Basic256Sha256", "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256"},
    {"Aes128Sha256RsaOaep", "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep"},
    {"Aes256Sha256RsaPss", "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss"},
};

} // namespace

struct QvelEndpointSettingsWidget::Form
{
    QVBoxLayout* mainLayout;
    QGroupBox* serverInformation;
    QGroupBox* securitySettings;
    QGroupBox* authenticationSettings;
    QGroupBox* sessionSettings;
    QLineEdit* endpointUrl;
    QLabel* reverseConnectLabel;
    QCheckBox* reverseConnect;
    QWidget* reverseConnectWidget;
    QLineEdit* clientEndpointUrl;
    QLineEdit* hostname;
    QCheckBox* overrideHostname;
    QSpinBox* port;
    QvelEditWidgetByteString* serverCertificate;
    QComboBox* securityPolicy;
    QComboBox* securityMode;
    QRadioButton* anonymous;
    QRadioButton* username;
    QRadioButton* certificate;
    QLineEdit* userName;
    QCheckBox* storePassword;
    QLineEdit* password;
    QLineEdit* certificateFile;
    QToolButton* browseCertificate;
    QLineEdit* privateKeyFile;
    QToolButton* browsePrivateKey;
    QLineEdit* sessionName;
};

QvelEndpointSettingsWidget::QvelEndpointSettingsWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_form(new Form)
{
    qRegisterMetaType<OpcUa_MessageSecurityMode>("OpcUa_MessageSecurityMode");
    qRegisterMetaType<OpcUa_UserTokenType>("OpcUa_UserTokenType");
    qRegisterMetaType<UaByteString>("UaByteString");
    setupForm();
    Form& f = *m_form;

    for (const Policy& policy : Policies)
        f.securityPolicy->addItem(QLatin1String(policy.text), QLatin1String(policy.uri));

    f.reverseConnectLabel->hide();
    f.reverseConnect->hide();
    f.reverseConnectWidget->hide();

    connect(f.endpointUrl, &QLineEdit::textChanged, this, &QvelEndpointSettingsWidget::sltEndpointUrlChanged);
    connect(f.reverseConnect, &QCheckBox::toggled, this, &QvelEndpointSettingsWidget::sltReverseConnectToggled);
    connect(f.hostname, &QLineEdit::textChanged, this, &QvelEndpointSettingsWidget::sltClientEndpointUrlChanged);
    connect(f.port, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &QvelEndpointSettingsWidget::sltClientEndpointUrlChanged);
    connect(f.overrideHostname, &QCheckBox::toggled, this, &QvelEndpointSettingsWidget::sltOverrideHostnameToggled);
    connect(f.overrideHostname, &QCheckBox::clicked, this, &QvelEndpointSettingsWidget::sltOverrideHostnameClicked);
    connect(f.serverCertificate, &QvelEditWidgetByteString::byteStringChanged, this,
            &QvelEndpointSettingsWidget::sltServerCertificateChanged);
    connect(f.securityPolicy, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelEndpointSettingsWidget::sltSecurityPolicyChanged);
    connect(f.securityMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelEndpointSettingsWidget::sltSecurityModeChanged);
    connect(f.sessionName, &QLineEdit::textChanged, this, &QvelEndpointSettingsWidget::sltSessionNameChanged);
    connect(f.anonymous, &QRadioButton::toggled, this, &QvelEndpointSettingsWidget::sltAnonymousToggled);
    connect(f.username, &QRadioButton::toggled, this, &QvelEndpointSettingsWidget::sltUsernameToggled);
    connect(f.certificate, &QRadioButton::toggled, this, &QvelEndpointSettingsWidget::sltCertificateToggled);
    connect(f.userName, &QLineEdit::textChanged, this, &QvelEndpointSettingsWidget::sltUserNameChanged);
    connect(f.password, &QLineEdit::textChanged, this, &QvelEndpointSettingsWidget::sltPasswordChanged);
    connect(f.storePassword, &QCheckBox::toggled, this, &QvelEndpointSettingsWidget::sltStorePasswordToggled);
    connect(f.certificateFile, &QLineEdit::textChanged, this, &QvelEndpointSettingsWidget::sltCertificateChanged);
    connect(f.privateKeyFile, &QLineEdit::textChanged, this, &QvelEndpointSettingsWidget::sltPrivateKeyChanged);
    connect(f.browseCertificate, &QToolButton::clicked, this, &QvelEndpointSettingsWidget::sltBrowseCertificateFile);
    connect(f.browsePrivateKey, &QToolButton::clicked, this, &QvelEndpointSettingsWidget::sltBrowsePrivateKeyFile);

    sltSecurityPolicyChanged(f.securityPolicy->currentIndex());
    f.hostname->setText(QHostInfo::localHostName());
}

QvelEndpointSettingsWidget::~QvelEndpointSettingsWidget()
{
    delete m_form;
}

void QvelEndpointSettingsWidget::setupForm()
{
    Form& f = *m_form;
    setObjectName(QStringLiteral("EndpointSettingsWidget"));
    setWindowTitle(tx("Server Configuration"));
    resize(565, 779);
    f.mainLayout = named(new QVBoxLayout(this), "mainLayout");

    // Server information, with the reverse connect part.
    f.serverInformation = named(new QGroupBox(tx("Server Information")), "groupBox_ServerInformation");
    f.serverInformation->setWhatsThis(
        tx("<b>Server Information</b><br>Specifies the endpoint URL to connect to. Always begins with 'opc.tcp:'."));
    QGridLayout* grid = named(new QGridLayout(f.serverInformation), "gridLayout");
    const QString urlTip = tx("The endpoint URL of the server to connect to");
    grid->addWidget(label("label_ServerUrl", tx("Endpoint Url"), urlTip, 120), 1, 0);
    f.endpointUrl = named(new QLineEdit, "lineEdit_EndpointUrl", urlTip);
    grid->addWidget(f.endpointUrl, 1, 1);
    const QString reverseTip = tx("Enable reverse connect");
    f.reverseConnectLabel = label("label_ReverseConnect", tx("Reverse Connect"), reverseTip, 120);
    grid->addWidget(f.reverseConnectLabel, 2, 0);
    f.reverseConnect = named(new QCheckBox, "checkBox_ReverseConnect", reverseTip);
    grid->addWidget(f.reverseConnect, 2, 1);
    f.reverseConnectWidget = named(new QWidget, "widget_ReverseConnect");
    grid->addWidget(f.reverseConnectWidget, 3, 0, 1, 2);

    QGridLayout* reverse = named(new QGridLayout(f.reverseConnectWidget), "gridLayout_3");
    const QString clientTip = tx("The client side endpoint URL which the server connects to");
    reverse->addWidget(label("label_5", tx("Client Endpoint URL"), clientTip, 111), 0, 0, 1, 2);
    f.clientEndpointUrl = named(new QLineEdit(QStringLiteral("opc.tcp://hostname:port")),
                                "lineEdit_ClientEndpointUrl", clientTip);
    f.clientEndpointUrl->setEnabled(false);
    reverse->addWidget(f.clientEndpointUrl, 0, 2, 1, 2);
    reverse->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 1, 0);
    reverse->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 2, 0);
    const QString hostTip = tx("The client's hostname or IP address");
    reverse->addWidget(label("label_13", tx("Host"), hostTip), 1, 1);
    f.hostname = named(new QLineEdit, "lineEdit_Hostname", hostTip);
    f.hostname->setEnabled(false);
    reverse->addWidget(f.hostname, 1, 2);
    f.overrideHostname = named(new QCheckBox(tx("Override")), "checkBox_OverrideHostname", tx("Override the hostname"));
    reverse->addWidget(f.overrideHostname, 1, 3);
    const QString portTip = tx("The port on which the client should listen");
    reverse->addWidget(label("label_14", tx("Port"), portTip), 2, 1);
    f.port = named(new QSpinBox, "spinBox_Port", portTip);
    f.port->setRange(1, 65535);
    f.port->setValue(DefaultPort);
    reverse->addWidget(f.port, 2, 2, 1, 2);
    const QString certTip = tx("The server certificate used for reverse connect");
    reverse->addWidget(label("label_10", tx("Server Certificate"), certTip, 111), 3, 0, 1, 2);
    f.serverCertificate = named(new QvelEditWidgetByteString, "editWidget_ServerCertificate", certTip);
    reverse->addWidget(f.serverCertificate, 3, 2, 1, 2);
    f.mainLayout->addWidget(f.serverInformation);

    // Security settings.
    f.securitySettings = named(new QGroupBox(tx("Security Settings")), "groupBox_SecuritySettings");
    f.securitySettings->setWhatsThis(tx("<b>Security Settings</b><br>Specify the security settings for the connection."));
    grid = named(new QGridLayout(f.securitySettings), "gridLayout_SecuritySettings");
    grid->setColumnStretch(1, 1);
    const QString policyTip = tx("The security policy to be used for the connection");
    grid->addWidget(label("label_2", tx("Security Policy"), policyTip, 120), 0, 0);
    f.securityPolicy = named(new QComboBox, "comboBox_SecurityPolicy", policyTip);
    grid->addWidget(f.securityPolicy, 0, 1);
    const QString modeTip = tx("The message security mode to be used for the connection");
    grid->addWidget(label("label_3", tx("Message Security Mode"), modeTip, 120), 1, 0);
    f.securityMode = named(new QComboBox, "comboBox_SecurityMode", modeTip);
    f.securityMode->addItems({tx("None"), tx("Sign"), tx("Sign & Encrypt")});
    grid->addWidget(f.securityMode, 1, 1);
    f.mainLayout->addWidget(f.securitySettings);

    // Authentication settings.
    f.authenticationSettings = named(new QGroupBox(tx("Authentication Settings")), "groupBox_AuthenticationSettings");
    f.authenticationSettings->setWhatsThis(
        tx("<b>Authentication Settings</b><br>Select the user token type for the connection here."));
    grid = named(new QGridLayout(f.authenticationSettings), "gridLayout_2");
    f.anonymous = named(new QRadioButton(tx("Anonymous")), "radioButton_Anonymous",
                        tx("Log on to the server as anonymous user"));
    f.anonymous->setMinimumWidth(120);
    f.anonymous->setChecked(true);
    grid->addWidget(f.anonymous, 0, 0, 1, 2);
    grid->addWidget(line("line"), 1, 0, 1, 4);
    f.username = named(new QRadioButton, "radioButton_Username",
                       tx("Log on to the server using username / password authentication"));
    f.username->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(f.username, 2, 0, 2, 1);
    const QString userTip = tx("The username used for authentication");
    grid->addWidget(label("label_7", tx("Username"), userTip), 2, 1);
    f.userName = named(new QLineEdit, "lineEdit_UserName", userTip);
    f.userName->setEnabled(false);
    grid->addWidget(f.userName, 2, 2);
    f.storePassword = named(new QCheckBox(tx("Store")), "checkBox_StorePassword", tx("Store the password"));
    f.storePassword->setEnabled(false);
    grid->addWidget(f.storePassword, 2, 3);
    const QString passwordTip = tx("The password used for authentication");
    grid->addWidget(label("label_8", tx("Password"), passwordTip), 3, 1);
    f.password = named(new QLineEdit, "lineEdit_Password", passwordTip);
    f.password->setEchoMode(QLineEdit::Password);
    f.password->setEnabled(false);
    grid->addWidget(f.password, 3, 2);
    grid->addWidget(line("line_2"), 4, 0, 1, 4);
    f.certificate = named(new QRadioButton, "radioButton_Certificate",
                          tx("Log on to the server using a certificate (Currently not supported)"));
    f.certificate->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(f.certificate, 5, 0, 2, 1);
    const QString userCertTip = tx("The certificate used for authentication");
    grid->addWidget(label("label_9", tx("Certificate"), userCertTip), 5, 1);
    f.certificateFile = named(new QLineEdit, "lineEdit_Certificate", userCertTip);
    f.certificateFile->setEnabled(false);
    grid->addWidget(f.certificateFile, 5, 2);
    f.browseCertificate = named(new QToolButton, "toolButton_Certificate", tx("Load certificate file"));
    f.browseCertificate->setText(QStringLiteral("..."));
    f.browseCertificate->setEnabled(false);
    grid->addWidget(f.browseCertificate, 5, 3);
    const QString keyTip = tx("The private key associated with the certificate");
    grid->addWidget(label("label", tx("Private Key"), keyTip), 6, 1);
    f.privateKeyFile = named(new QLineEdit, "lineEdit_PrivateKey", keyTip);
    f.privateKeyFile->setEnabled(false);
    grid->addWidget(f.privateKeyFile, 6, 2);
    f.browsePrivateKey = named(new QToolButton, "toolButton_PrivateKey", tx("Load private key file"));
    f.browsePrivateKey->setText(QStringLiteral("..."));
    f.browsePrivateKey->setEnabled(false);
    grid->addWidget(f.browsePrivateKey, 6, 3);
    f.mainLayout->addWidget(f.authenticationSettings);

    // Session settings.
    f.sessionSettings = named(new QGroupBox(tx("Session Settings")), "groupBox_SessionSettings");
    f.sessionSettings->setWhatsThis(tx("<b>Session Settings</b><br>The settings for the UA session to the server."));
    grid = named(new QGridLayout(f.sessionSettings), "gridLayout_6");
    const QString sessionTip = tx("The session name to be used for the connection");
    grid->addWidget(label("label_4", tx("Session Name"), sessionTip, 120), 0, 0);
    f.sessionName = named(new QLineEdit, "lineEdit_SessionName", sessionTip);
    grid->addWidget(f.sessionName, 0, 1);
    f.mainLayout->addWidget(f.sessionSettings);
    f.mainLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // The form's own couplings, before the slots: they switch the controls first.
    connect(f.certificate, &QRadioButton::toggled, f.browseCertificate, &QWidget::setEnabled);
    connect(f.certificate, &QRadioButton::toggled, f.certificateFile, &QWidget::setEnabled);
    connect(f.username, &QRadioButton::toggled, f.storePassword, &QWidget::setEnabled);
    connect(f.username, &QRadioButton::toggled, f.userName, &QWidget::setEnabled);
    connect(f.storePassword, &QCheckBox::toggled, f.password, &QWidget::setEnabled);
    connect(f.certificate, &QRadioButton::toggled, f.privateKeyFile, &QWidget::setEnabled);
    connect(f.certificate, &QRadioButton::toggled, f.browsePrivateKey, &QWidget::setEnabled);
    connect(f.reverseConnect, &QCheckBox::toggled, f.reverseConnectWidget, &QWidget::setVisible);

    setTabOrder(f.endpointUrl, f.securityPolicy);
    setTabOrder(f.securityPolicy, f.securityMode);
    setTabOrder(f.securityMode, f.anonymous);
    setTabOrder(f.anonymous, f.username);
    setTabOrder(f.username, f.certificate);
    setTabOrder(f.certificate, f.userName);
    setTabOrder(f.userName, f.storePassword);
    setTabOrder(f.storePassword, f.password);
    setTabOrder(f.password, f.certificateFile);
    setTabOrder(f.certificateFile, f.browseCertificate);
    setTabOrder(f.browseCertificate, f.privateKeyFile);
    setTabOrder(f.privateKeyFile, f.browsePrivateKey);
    setTabOrder(f.browsePrivateKey, f.sessionName);
}

QString QvelEndpointSettingsWidget::endpointUrl() const
{
    return m_form->endpointUrl->text();
}

bool QvelEndpointSettingsWidget::isReverseConnect() const
{
    return m_form->reverseConnect->isChecked();
}

QString QvelEndpointSettingsWidget::clientEndpointUrl() const
{
    return m_form->clientEndpointUrl->text();
}

UaByteString QvelEndpointSettingsWidget::serverCertificate() const
{
    return m_form->serverCertificate->byteString();
}

QString QvelEndpointSettingsWidget::securityPolicy() const
{
    return m_form->securityPolicy->currentData().toString();
}

OpcUa_MessageSecurityMode QvelEndpointSettingsWidget::securityMode() const
{
    switch (m_form->securityMode->currentIndex()) {
    case 0: return OpcUa_MessageSecurityMode_None;
    case 1: return OpcUa_MessageSecurityMode_Sign;
    case 2: return OpcUa_MessageSecurityMode_SignAndEncrypt;
    default: return OpcUa_MessageSecurityMode_Invalid;
    }
}

QString QvelEndpointSettingsWidget::sessionName() const
{
    return m_form->sessionName->text();
}

OpcUa_UserTokenType QvelEndpointSettingsWidget::userTokenType() const
{
    if (m_form->anonymous->isChecked())
        return OpcUa_UserTokenType_Anonymous;
    if (m_form->username->isChecked())
        return OpcUa_UserTokenType_UserName;
    if (m_form->certificate->isChecked())
        return OpcUa_UserTokenType_Certificate;
    return OpcUa_UserTokenType_Anonymous;
}

QString QvelEndpointSettingsWidget::userName() const
{
    return m_form->userName->text();
}

QString QvelEndpointSettingsWidget::password() const
{
    return m_form->password->text();
}

bool QvelEndpointSettingsWidget::storePassword() const
{
    return m_form->storePassword->isChecked();
}

QString QvelEndpointSettingsWidget::certificateFile() const
{
    return m_form->certificateFile->text();
}

QString QvelEndpointSettingsWidget::privateKeyFile() const
{
    return m_form->privateKeyFile->text();
}

void QvelEndpointSettingsWidget::setEndpointUrl(const QString& url)
{
    m_form->endpointUrl->setText(url);
}

void QvelEndpointSettingsWidget::setReverseConnect(bool on)
{
    m_form->reverseConnect->setChecked(on);
}

void QvelEndpointSettingsWidget::setClientEndpointUrl(const QString& url)
{
    Form& f = *m_form;
    const QString localHost = QHostInfo::localHostName();
    if (url.isEmpty()) {
        f.hostname->setText(localHost);
        f.overrideHostname->setChecked(false);
        f.port->setValue(DefaultPort);
    } else {
        const QUrl parsed(url);
        f.hostname->setText(parsed.host());
        f.overrideHostname->setChecked(parsed.host().toLower() != localHost.toLower());
        f.port->setValue(parsed.port(DefaultPort));
    }
    sltClientEndpointUrlChanged();
}

void QvelEndpointSettingsWidget::setServerCertificate(const UaByteString& certificate)
{
    m_form->serverCertificate->setByteString(certificate);
}

void QvelEndpointSettingsWidget::setSecurityPolicy(const QString& uri)
{
    const int index = m_form->securityPolicy->findData(uri);
    m_form->securityPolicy->setCurrentIndex(index < 0 ? 0 : index);
}

void QvelEndpointSettingsWidget::setSecurityMode(OpcUa_MessageSecurityMode mode)
{
    const int value = int(mode);
    int index = -1;
    if (value == 0)
        index = 0;
    else if (value >= 1 && value <= 3)
        index = value - 1;
    m_form->securityMode->setCurrentIndex(index);
}

void QvelEndpointSettingsWidget::setSessionName(const QString& name)
{
    m_form->sessionName->setText(name);
}

void QvelEndpointSettingsWidget::setUserTokenType(OpcUa_UserTokenType type)
{
    switch (int(type)) {
    case 0: m_form->anonymous->setChecked(true); break;
    case 1: m_form->username->setChecked(true); break;
    case 2: m_form->certificate->setChecked(true); break;
    default: break;
    }
}

void QvelEndpointSettingsWidget::setUserName(const QString& name)
{
    m_form->userName->setText(name);
}

void QvelEndpointSettingsWidget::setPassword(const QString& password)
{
    m_form->password->setText(password);
}

void QvelEndpointSettingsWidget::setStorePassword(bool on)
{
    m_form->storePassword->setChecked(on);
}

void QvelEndpointSettingsWidget::setCertificateFile(const QString& file)
{
    m_form->certificateFile->setText(file);
}

void QvelEndpointSettingsWidget::setPrivateKeyFile(const QString& file)
{
    m_form->privateKeyFile->setText(file);
}

void QvelEndpointSettingsWidget::setSupportedUserTokenTypes(const QList<OpcUa_UserTokenType>& types)
{
    Form& f = *m_form;
    if (types.isEmpty()) {
        f.anonymous->setEnabled(true);
        f.username->setEnabled(true);
        f.certificate->setEnabled(true);
        f.anonymous->setChecked(true);
        return;
    }
    const bool anonymous = types.contains(OpcUa_UserTokenType_Anonymous);
    const bool userName = types.contains(OpcUa_UserTokenType_UserName);
    const bool certificate = types.contains(OpcUa_UserTokenType_Certificate);
    f.anonymous->setEnabled(anonymous);
    f.username->setEnabled(userName);
    f.certificate->setEnabled(certificate);
    // A checked exclusive choice is not unchecked by false, so the first
    // supported of anonymous, user name and certificate ends up checked.
    f.certificate->setChecked(certificate);
    f.username->setChecked(userName);
    f.anonymous->setChecked(anonymous);
}

void QvelEndpointSettingsWidget::setVisibleSections(int sections)
{
    Form& f = *m_form;
    f.serverInformation->setVisible(sections & ServerInformation);
    f.securitySettings->setVisible(sections & SecuritySettings);
    f.authenticationSettings->setVisible(sections & AuthenticationSettings);
    f.sessionSettings->setVisible(sections & SessionSettings);
    f.reverseConnectLabel->setVisible(sections & ReverseConnect);
    f.reverseConnect->setVisible(sections & ReverseConnect);
    f.storePassword->setVisible(sections & StorePassword);
    f.reverseConnectWidget->setVisible((sections & ReverseConnect) && f.reverseConnect->isChecked());

    const int last = f.mainLayout->count() - 1;
    const bool hasSpacer = last >= 0 && f.mainLayout->itemAt(last)->spacerItem() != nullptr;
    if ((sections & EndSpacer) && !hasSpacer)
        f.mainLayout->addStretch();
    else if (!(sections & EndSpacer) && hasSpacer)
        delete f.mainLayout->takeAt(last);
}

void QvelEndpointSettingsWidget::setEditable(bool editable)
{
    Form& f = *m_form;
    for (QLineEdit* edit : {f.endpointUrl, f.clientEndpointUrl, f.hostname, f.userName, f.password,
                            f.certificateFile, f.privateKeyFile, f.sessionName})
        edit->setReadOnly(!editable);
    for (QWidget* widget : std::initializer_list<QWidget*>{
             f.reverseConnect, f.port, f.serverCertificate, f.securityPolicy, f.securityMode, f.anonymous,
             f.username, f.certificate, f.storePassword, f.browseCertificate, f.browsePrivateKey})
        widget->setEnabled(editable);
    f.overrideHostname->setCheckable(editable);
}

void QvelEndpointSettingsWidget::updateHostnameEnabled()
{
    m_form->hostname->setEnabled(m_form->reverseConnect->isChecked() && m_form->overrideHostname->isChecked());
}

void QvelEndpointSettingsWidget::sltEndpointUrlChanged(const QString& url)
{
    emit endpointUrlChanged(url);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltReverseConnectToggled(bool on)
{
    updateHostnameEnabled();
    emit reverseConnectChanged(on);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltClientEndpointUrlChanged()
{
    QUrl url;
    url.setScheme(QStringLiteral("opc.tcp"));
    url.setHost(m_form->hostname->text());
    url.setPort(m_form->port->value());
    const QString text = url.toString();
    m_form->clientEndpointUrl->setText(text);
    emit clientEndpointUrlChanged(text);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltOverrideHostnameToggled()
{
    updateHostnameEnabled();
    if (!m_form->overrideHostname->isChecked())
        m_form->hostname->setText(QHostInfo::localHostName());
}

void QvelEndpointSettingsWidget::sltOverrideHostnameClicked()
{
    if (m_form->overrideHostname->isChecked())
        QvelPrompt::information(nullptr, tx("Override Host"),
                                tx("Please enter the hostname or an IP address of the local machine."));
}

void QvelEndpointSettingsWidget::sltServerCertificateChanged(const UaByteString& certificate)
{
    emit serverCertificateChanged(certificate);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltSecurityPolicyChanged(int index)
{
    Form& f = *m_form;
    auto* modes = qobject_cast<QStandardItemModel*>(f.securityMode->model());
    const bool none = index == 0;
    modes->item(0)->setEnabled(none);
    modes->item(1)->setEnabled(!none);
    modes->item(2)->setEnabled(!none);
    if (none)
        f.securityMode->setCurrentIndex(0);
    else if (f.securityMode->currentIndex() == 0)
        f.securityMode->setCurrentIndex(2);
    emit securityPolicyChanged(f.securityPolicy->itemData(index).toString());
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltSecurityModeChanged(int index)
{
    if (index >= 0 && index <= 2)
        emit securityModeChanged(OpcUa_MessageSecurityMode(index + 1));
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltSessionNameChanged(const QString& name)
{
    emit sessionNameChanged(name);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltAnonymousToggled(bool on)
{
    if (!on)
        return;
    emit userTokenTypeChanged(OpcUa_UserTokenType_Anonymous);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltUsernameToggled(bool on)
{
    if (!on) {
        m_form->password->setEnabled(false);
        return;
    }
    emit userTokenTypeChanged(OpcUa_UserTokenType_UserName);
    emit serverConfigChanged();
    // Without the Store box the password is asked here or never.
    if (m_form->storePassword->isChecked() || m_form->storePassword->isHidden())
        m_form->password->setEnabled(true);
}

void QvelEndpointSettingsWidget::sltCertificateToggled(bool on)
{
    if (!on)
        return;
    emit userTokenTypeChanged(OpcUa_UserTokenType_Certificate);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltUserNameChanged(const QString& name)
{
    emit userNameChanged(name);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltPasswordChanged(const QString& password)
{
    emit passwordChanged(password);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltStorePasswordToggled(bool on)
{
    emit storePasswordToggled(on);
    emit serverConfigChanged();
    if (on && !m_form->username->isChecked())
        m_form->password->setEnabled(false);
}

void QvelEndpointSettingsWidget::sltCertificateChanged(const QString& file)
{
    emit certificateFileChanged(file);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::sltPrivateKeyChanged(const QString& file)
{
    emit privateKeyFileChanged(file);
    emit serverConfigChanged();
}

void QvelEndpointSettingsWidget::browse(QLineEdit* field, QString* folder, const QString& caption,
                                        const QString& filter)
{
    QString start = *folder;
    if (!field->text().isEmpty())
        start = QFileInfo(field->text()).absolutePath();
    const QString chosen = QvelPrompt::openFileName(this, caption, start, filter);
    if (chosen.isEmpty())
        return;
    field->setText(chosen);
    *folder = QFileInfo(chosen).absolutePath();
}

void QvelEndpointSettingsWidget::sltBrowseCertificateFile()
{
    browse(m_form->certificateFile, &m_certificateFilePath, tx("Open Server Certificate"), tx("Certificate (*.der)"));
}

void QvelEndpointSettingsWidget::sltBrowsePrivateKeyFile()
{
    browse(m_form->privateKeyFile, &m_privateKeyFilePath, tx("Open Private Key"), tx("Private Key (*.pem)"));
}
