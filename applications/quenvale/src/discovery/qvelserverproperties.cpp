#include "qvelserverproperties.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

#include "qvelapplicationcertificate.h"
#include "qveldiscoverywidget.h"
#include "qvelendpointsettingswidget.h"
#include "qvelquenvale.h"

namespace {

const int AllSections = 0x7F;
const int DiscoverySections = 0x24;
const int ChangeUserSections = 0x34;

UaByteString toByteString(const QByteArray& bytes)
{
    return UaByteString(bytes.size(), reinterpret_cast<const OpcUa_Byte*>(bytes.constData()));
}

QByteArray toByteArray(const UaByteString& value)
{
    if (value.length() <= 0)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(value.data()), value.length());
}

QString applicationUri()
{
    QvelApplicationCertificate* certificate = QvelApplicationCertificate::instance();
    if (!certificate || certificate->startupResult() != 0)
        return QString();
    return QString::fromUtf8(certificate->certificate().info().uri.toUtf8());
}

} // namespace

QvelServerProperties::QvelServerProperties(QWidget* parent, int discoveryTimeout)
    : QvelBaseWidget<QDialog>(parent)
{
    setupForm();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);

    m_discoveryWidget = new QvelDiscoveryWidget(0, this, discoveryTimeout, applicationUri());
    m_discoveryLayout->insertWidget(0, m_discoveryWidget);

    connectSignals();
    m_endpointSettings->setVisibleSections(DiscoverySections);
    sltEndpointSelected(m_discoveryWidget->currentDiscoverySetting());
    restoreSettings();
    restoreState();
}

QvelServerProperties::QvelServerProperties(const QvelDiscoverySetting& setting, int mode, QWidget* parent)
    : QvelBaseWidget<QDialog>(parent)
    , m_editMode(true)
{
    setupForm();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    setWindowTitle(tr("Server Settings - %1").arg(setting.displayName));

    QvelEndpointSettingsWidget* w = m_endpointSettings;
    m_name->setText(setting.displayName);
    w->setEndpointUrl(setting.serverUrl());
    w->setReverseConnect(setting.reverseConnect);
    w->setClientEndpointUrl(setting.reverseConnect ? setting.clientEndpointUrl : QString());
    w->setServerCertificate(toByteString(setting.serverCertificate()));
    w->setSessionName(setting.sessionName);
    w->setSecurityPolicy(setting.securityPolicy());
    w->setSecurityMode(setting.securityMode());
    w->setUserTokenType(setting.userTokenType);

    if (mode == 1)
        w->setEditable(false);
    if (mode == 2) {
        setWindowTitle(tr("Change User - %1").arg(setting.displayName));
        w->setVisibleSections(ChangeUserSections);
    } else {
        w->setVisibleSections(AllSections);
    }

    w->setUserName(setting.userName);
    w->setPassword(setting.password);
    w->setStorePassword(setting.storePassword);
    w->setCertificateFile(setting.certificateFile);
    w->setPrivateKeyFile(setting.privateKeyFile);
    // Carried so the returned setting keeps what the endpoint offers.
    m_userTokenPolicies = setting.userTokenPolicies();
    m_transportProfileUri = setting.transportProfileUri();
    m_serverDescription = setting;

    m_tabs->hide();
    m_connectAutomatically->hide();
    delete layout();
    QVBoxLayout* main = new QVBoxLayout(this);
    QGroupBox* configuration = new QGroupBox(tr("Configuration"));
    QHBoxLayout* row = new QHBoxLayout(configuration);
    m_nameLabel->setMinimumWidth(120);
    row->addWidget(m_nameLabel);
    row->addWidget(m_name);
    if (mode == 2) {
        m_nameLabel->hide();
        m_name->hide();
    }
    main->addWidget(configuration);
    main->addWidget(w);
    main->addStretch(1);
    main->addWidget(m_buttons);

    setObjectName(QStringLiteral("EditServerProperties"));
    connectSignals();
    restoreSettings();
    restoreState();
}

QvelServerProperties::~QvelServerProperties()
{
    // The discovery widget still calls back into this dialog while it goes.
    delete m_discoveryWidget;
    m_discoveryWidget = nullptr;
    saveState();
}

void QvelServerProperties::setupForm()
{
    setObjectName(QStringLiteral("ServerProperties"));
    resize(407, 495);
    setWindowTitle(tr("Add Server"));
    QGridLayout* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_3"));

    const QString nameHelp = tr("<b>Configuration Name</b><br>The unique name of the current configuration.");
    m_nameLabel = new QLabel(tr("Configuration Name"));
    m_nameLabel->setObjectName(QStringLiteral("label_ConfigurationName"));
    m_nameLabel->setWhatsThis(nameHelp);
    grid->addWidget(m_nameLabel, 0, 0);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("lineEdit_Name"));
    m_name->setWhatsThis(nameHelp);
    m_name->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid->addWidget(m_name, 0, 1);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    QWidget* discoveryTab = new QWidget;
    discoveryTab->setObjectName(QStringLiteral("tab_Discovery"));
    m_discoveryLayout = new QVBoxLayout(discoveryTab);
    m_discoveryLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    m_endpointSettings = new QvelEndpointSettingsWidget;
    m_endpointSettings->setObjectName(QStringLiteral("endpointSettingsWidget"));
    m_discoveryLayout->addWidget(m_endpointSettings);
    m_tabs->addTab(discoveryTab, tr("Discovery"));
    QWidget* advancedTab = new QWidget;
    advancedTab->setObjectName(QStringLiteral("tab_Advanced"));
    m_advancedLayout = new QVBoxLayout(advancedTab);
    m_advancedLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_tabs->addTab(advancedTab, tr("Advanced"));
    m_tabs->setCurrentIndex(0);
    grid->addWidget(m_tabs, 1, 0, 1, 2);

    m_connectAutomatically = new QCheckBox(tr("Connect Automatically"));
    m_connectAutomatically->setObjectName(QStringLiteral("checkBox_ConnectAutomatically"));
    m_connectAutomatically->setWhatsThis(
        tr("<b>Connect Automatically</b><br>If selected, the connection to the server will be established on OK."));
    grid->addWidget(m_connectAutomatically, 2, 0, 1, 2);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(m_buttons, 3, 0, 1, 2);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QvelServerProperties::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void QvelServerProperties::connectSignals()
{
    connect(m_name, &QLineEdit::textChanged, this, &QvelServerProperties::sltServerConfigChanged);
    connect(m_endpointSettings, &QvelEndpointSettingsWidget::serverConfigChanged, this,
            &QvelServerProperties::sltServerConfigChanged);
    connect(m_tabs, &QTabWidget::currentChanged, this, &QvelServerProperties::sltTabChanged);
    if (m_discoveryWidget) {
        connect(m_discoveryWidget, &QvelDiscoveryWidget::endpointSelected, this,
                &QvelServerProperties::sltEndpointSelected);
        connect(m_discoveryWidget, &QvelDiscoveryWidget::endpointActivated, this,
                &QvelServerProperties::sltEndpointActivated);
    }
}

void QvelServerProperties::restoreState()
{
    QSettings settings;
    settings.beginGroup(objectName());
    m_connectAutomatically->setChecked(settings.value(QStringLiteral("ConnectAutomatically"), false).toBool());
    m_endpointSettings->setCertificateFilePath(settings.value(QStringLiteral("CertificateFilePath")).toString());
    m_endpointSettings->setPrivateKeyFilePath(settings.value(QStringLiteral("PrivateKeyFilePath")).toString());
}

void QvelServerProperties::saveState()
{
    QSettings settings;
    settings.beginGroup(objectName());
    settings.setValue(QStringLiteral("ConnectAutomatically"), m_connectAutomatically->isChecked());
    settings.setValue(QStringLiteral("CertificateFilePath"), m_endpointSettings->certificateFilePath());
    settings.setValue(QStringLiteral("PrivateKeyFilePath"), m_endpointSettings->privateKeyFilePath());
}

QList<OpcUa_UserTokenType> QvelServerProperties::policyTokenTypes() const
{
    QList<OpcUa_UserTokenType> types;
    for (const QvelDiscoverySetting::TokenPolicy& policy : m_userTokenPolicies)
        types << policy.tokenType;
    return types;
}

QvelDiscoverySetting QvelServerProperties::discoverySetting() const
{
    const QvelEndpointSettingsWidget* w = m_endpointSettings;
    QvelDiscoverySetting result;
    result.setEndpointDescription(m_serverDescription.endpointDescription());
    result.displayName = m_name->text();
    result.setServerUrl(w->endpointUrl());
    result.reverseConnect = w->isReverseConnect();
    result.clientEndpointUrl = result.reverseConnect ? w->clientEndpointUrl() : QString();
    result.setServerCertificate(toByteArray(w->serverCertificate()));
    result.setSecurityPolicy(w->securityPolicy());
    result.setSecurityMode(w->securityMode());
    result.sessionName = w->sessionName();
    result.setUserTokenPolicies(m_userTokenPolicies);
    result.userTokenType = w->userTokenType();
    result.userName = w->userName();
    result.password = w->password();
    result.storePassword = w->storePassword();
    result.certificateFile = w->certificateFile();
    result.privateKeyFile = w->privateKeyFile();
    result.setTransportProfileUri(m_transportProfileUri);
    return result;
}

bool QvelServerProperties::connectAutomatically() const
{
    return m_connectAutomatically->isChecked();
}

void QvelServerProperties::accept()
{
    if (!m_editMode && m_discoveryWidget && !m_discoveryWidget->addToRecentlyUsed(discoverySetting()))
        return;
    QDialog::accept();
}

void QvelServerProperties::sltTabChanged(int index)
{
    const OpcUa_UserTokenType selected = m_endpointSettings->userTokenType();
    if (index == 0) {
        m_discoveryLayout->addWidget(m_endpointSettings);
        m_endpointSettings->setVisibleSections(DiscoverySections);
        m_endpointSettings->setSupportedUserTokenTypes(policyTokenTypes());
    } else if (index == 1) {
        m_advancedLayout->addWidget(m_endpointSettings);
        m_endpointSettings->setVisibleSections(AllSections);
        m_endpointSettings->setSupportedUserTokenTypes(QList<OpcUa_UserTokenType>());
    } else {
        return;
    }
    m_endpointSettings->setUserTokenType(selected);
}

void QvelServerProperties::sltServerConfigChanged()
{
    static const QRegularExpression tcp(QStringLiteral("^opc\\.tcp://.+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression http(QStringLiteral("^https?://.+"), QRegularExpression::CaseInsensitiveOption);
    const QString url = m_endpointSettings->endpointUrl();
    const bool valid = !m_name->text().isEmpty() && (tcp.match(url).hasMatch() || http.match(url).hasMatch());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
}

void QvelServerProperties::sltEndpointSelected(const QvelDiscoverySetting& setting)
{
    QvelEndpointSettingsWidget* w = m_endpointSettings;
    m_name->setText(setting.displayName);
    m_userTokenPolicies = setting.userTokenPolicies();
    w->setSupportedUserTokenTypes(policyTokenTypes());
    w->setEndpointUrl(setting.serverUrl());
    w->setReverseConnect(setting.reverseConnect);
    w->setClientEndpointUrl(setting.reverseConnect ? setting.clientEndpointUrl : QString());
    w->setServerCertificate(toByteString(setting.serverCertificate()));
    w->setSecurityPolicy(setting.securityPolicy());
    w->setSecurityMode(setting.securityMode());
    w->setSessionName(setting.sessionName);
    w->setUserTokenType(setting.userTokenType);
    w->setUserName(setting.userName);
    w->setPassword(setting.password);
    w->setStorePassword(setting.storePassword);
    w->setCertificateFile(setting.certificateFile);
    w->setPrivateKeyFile(setting.privateKeyFile);
    m_transportProfileUri = setting.transportProfileUri();
    m_serverDescription = setting;
}

void QvelServerProperties::sltEndpointActivated(const QvelDiscoverySetting& setting)
{
    Q_UNUSED(setting);
    accept();
}

QSettings* QvelServerProperties::createSettings()
{
    return new QSettings();
}

void QvelServerProperties::deleteSettings(QSettings* settings)
{
    delete settings;
}

QVariant QvelServerProperties::settingValue(QSettings* settings, const QString& key)
{
    if (!settings)
        return QVariant();
    return settings->value(QStringLiteral("DiscoveryWidget/") + key);
}

void QvelServerProperties::setSettingValue(QSettings* settings, const QString& key, const QVariant& value)
{
    if (settings)
        settings->setValue(QStringLiteral("DiscoveryWidget/") + key, value);
}

void QvelServerProperties::logMessage(const QString& message)
{
    QvelQuenvale::log(QvelLogLevel::Info, message, -1, tr("DiscoveryWidget"));
}
