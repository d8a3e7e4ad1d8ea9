#include "qveluaserverwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <memory>

#include <clientsdk/uasession.h>
#include <quenvale/qvelendpointsettingswidget.h>
#include <quenvale/qvelprompt.h>
#include <quenvale/qvelspinbox.h>
#include <quenvale/qveltoolbox.h>

#include "qveldevicesplugin.h"
#include "qvelgatewaycodes.h"
#include "qvelgatewaypaths.h"
#include "qvelnamespaceprefix.h"

namespace {

const OpcUa_StatusCode BadNoMatch = 0x806F0000u;

// The properties after the four methods, in path order from 4.
const char* const kProperties[] = {
    "Name", "ServerStatus", "ServerUrl", "SecurityPolicy", "MessageSecurityMode", "UserTokenType", "UserName",
    "ConnectTimeout", "ServiceTimeout", "WatchdogTime", "WatchdogTimeout", "MaxOperationsPerServiceCall",
    "NamespacePrefixOption", "DisableCertificateTimeCheck", "DisableCertificateRevocationCheck",
    "DisableCertificateHostNameCheck", "DisableApplicationUriCheck", "DisableNonceLengthCheck", "ReverseConnect",
    "ClientEndpointUrl", "ServerCertificate"};
const char* const kMethods[] = {"UpdateConfiguration", "UpdateSessionUser", "Connect", "Disconnect"};
const int kPathCount = 25;
const int kFirstOverride = 17;
const int kFirstReverse = 22;

const int kSections = QvelEndpointSettingsWidget::ServerInformation | QvelEndpointSettingsWidget::SecuritySettings
                      | QvelEndpointSettingsWidget::AuthenticationSettings;

QString translate(const char* source)
{
    return QCoreApplication::translate("UaServerWidget", source);
}

QString text(const UaVariant& value)
{
    return QString::fromUtf8(value.toString().toUtf8());
}

quint32 uint32Of(const UaVariant& value, bool* ok = nullptr)
{
    OpcUa_UInt32 result = 0;
    const bool good = value.toUInt32(result) == OpcUa_Good;
    if (ok)
        *ok = good;
    return result;
}

bool boolOf(const UaVariant& value)
{
    OpcUa_Boolean result = OpcUa_False;
    value.toBool(result);
    return result != OpcUa_False;
}

} // namespace

QList<QCheckBox*> QvelUaServerWidgetUi::overrides() const
{
    return {checkBox_disableCertificateTimeCheck, checkBox_disableCertificateRevocationCheck,
            checkBox_disableCertificateHostNameCheck, checkBox_disableApplicationUriCheck,
            checkBox_disableNonceLengthCheck};
}

QList<QvelSpinBoxUnsigned*> QvelUaServerWidgetUi::times() const
{
    return {spinBox_connectTimeout, spinBox_serviceTimeout, spinBox_watchdogTime, spinBox_watchdogTimeout,
            spinBox_maxOperations};
}

void QvelUaServerWidgetUi::setupUi(QWidget* form)
{
    form->setObjectName(QStringLiteral("UaServerWidget"));
    form->resize(548, 628);
    verticalLayout = qvelNamed(new QVBoxLayout(form), "verticalLayout");
    qveltoolbox = qvelNamed(new QvelToolBox(form), "qveltoolbox");

    page = qvelNamed(new QWidget, "page");
    auto* gridLayout = qvelNamed(new QGridLayout(page), "gridLayout");
    setupStatusRows(page, gridLayout);
    qveltoolbox->addPage(page);

    Seite = qvelNamed(new QWidget, "Seite");
    auto* horizontalLayout_2 = qvelNamed(new QVBoxLayout(Seite), "horizontalLayout_2");
    endpointSettingsWidget = qvelNamed(new QvelEndpointSettingsWidget(Seite), "endpointSettingsWidget");
    horizontalLayout_2->addWidget(endpointSettingsWidget);
    auto* verticalLayout_2 = qvelNamed(new QVBoxLayout, "verticalLayout_2");
    groupBox = qvelNamed(new QGroupBox(Seite), "groupBox");
    auto* gridLayout_2 = qvelNamed(new QGridLayout(groupBox), "gridLayout_2");
    const char* spinNames[] = {"spinBox_connectTimeout", "spinBox_serviceTimeout", "spinBox_watchdogTime",
                               "spinBox_watchdogTimeout", "spinBox_maxOperations"};
    QvelSpinBoxUnsigned** spins[] = {&spinBox_connectTimeout, &spinBox_serviceTimeout, &spinBox_watchdogTime,
                                     &spinBox_watchdogTimeout, &spinBox_maxOperations};
    for (int row = 0; row < 5; ++row) {
        auto* rowLabel = new QLabel(groupBox);
        rowLabel->setObjectName(QStringLiteral("label_%1").arg(row + 3));
        rowLabel->setMinimumWidth(120);
        rowLabel->setWordWrap(true);
        // The gateway's times are UInt32: the whole range goes back unchanged.
        *spins[row] = qvelNamed(new QvelSpinBoxUnsigned(OpcUa_Types_UInt32, groupBox), spinNames[row]);
        (*spins[row])->setRange(0, 4294967295u);
        (*spins[row])->setSingleStep(100);
        gridLayout_2->addWidget(rowLabel, row, 0);
        gridLayout_2->addWidget(*spins[row], row, 1);
    }
    auto* label_8 = qvelNamed(new QLabel(groupBox), "label_8");
    label_8->setMinimumWidth(120);
    comboBox_nsPrefix = qvelNamed(new QComboBox(groupBox), "comboBox_nsPrefix");
    QvelNamespacePrefix::fill(comboBox_nsPrefix, {QvelNamespacePrefix::Name, QvelNamespacePrefix::ServerUri});
    gridLayout_2->addWidget(label_8, 5, 0);
    gridLayout_2->addWidget(comboBox_nsPrefix, 5, 1);
    verticalLayout_2->addWidget(groupBox);
    groupBox_securityCheckOverrides = qvelNamed(new QGroupBox(Seite), "groupBox_securityCheckOverrides");
    auto* verticalLayout_3 = qvelNamed(new QVBoxLayout(groupBox_securityCheckOverrides), "verticalLayout_3");
    checkBox_disableCertificateTimeCheck = qvelNamed(new QCheckBox, "checkBox_disableCertificateTimeCheck");
    checkBox_disableCertificateRevocationCheck = qvelNamed(new QCheckBox, "checkBox_disableCertificateRevocationCheck");
    checkBox_disableCertificateHostNameCheck = qvelNamed(new QCheckBox, "checkBox_disableCertificateHostNameCheck");
    checkBox_disableApplicationUriCheck = qvelNamed(new QCheckBox, "checkBox_disableApplicationUriCheck");
    checkBox_disableNonceLengthCheck = qvelNamed(new QCheckBox, "checkBox_disableNonceLengthCheck");
    for (QCheckBox* box : overrides())
        verticalLayout_3->addWidget(box);
    verticalLayout_2->addWidget(groupBox_securityCheckOverrides);
    verticalLayout_2->addStretch();
    auto* horizontalLayout = qvelNamed(new QHBoxLayout, "horizontalLayout");
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_apply = qvelNamed(new QPushButton(Seite), "pushButton_apply");
    pushButton_apply->setEnabled(false);
    pushButton_cancel = qvelNamed(new QPushButton(Seite), "pushButton_cancel");
    pushButton_cancel->setEnabled(false);
    horizontalLayout->addWidget(pushButton_apply);
    horizontalLayout->addWidget(pushButton_cancel);
    verticalLayout_2->addLayout(horizontalLayout);
    horizontalLayout_2->addLayout(verticalLayout_2);
    qveltoolbox->addPage(Seite);

    verticalLayout->addWidget(qveltoolbox);
    retranslateUi(form);
    qveltoolbox->setCurrentIndex(0);
}

void QvelUaServerWidgetUi::retranslateUi(QWidget* form)
{
    form->setWindowTitle(translate("Form"));
    page->setWindowTitle(translate("Group Settings"));
    retranslateStatusRows("UaServerWidget");
    Seite->setWindowTitle(translate("Browsing"));
    groupBox->setTitle(translate("Configuration"));
    const char* labels[] = {"Connect Timeout (ms)", "Service Timeout (ms)", "Watchdog Time (ms)",
                            "Watchdog Timeout (ms)", "Max Operations per Service Call", "Namespace Prefix"};
    for (int i = 0; i < 6; ++i) {
        if (auto* l = groupBox->findChild<QLabel*>(QStringLiteral("label_%1").arg(i + 3)))
            l->setText(translate(labels[i]));
    }
    groupBox_securityCheckOverrides->setTitle(translate("Security Check Overrides"));
    for (QCheckBox* box : overrides())
        box->setText(box->objectName().mid(int(qstrlen("checkBox_d"))).prepend(QLatin1Char('D')));
    pushButton_apply->setText(translate("Apply"));
    pushButton_cancel->setText(translate("Cancel"));
    qveltoolbox->setItemTexts(translate("Server Status|Configuration OPC UA Server Connection"));
}

QvelUaServerWidget::QvelUaServerWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QvelConnectionPage(applicationInterface, parent)
{
    m_ui.setupUi(this);
    m_ui.endpointSettingsWidget->setVisibleSections(kSections);
    setStatusWidgets(m_ui.lineEdit_serverStatus, m_ui.pushButton_connect, m_ui.pushButton_disconnect);
    QvelEndpointSettingsWidget* editor = m_ui.endpointSettingsWidget;
    connect(editor, &QvelEndpointSettingsWidget::serverConfigChanged, this,
            &QvelUaServerWidget::sltServerConfigChanged);
    connect(m_ui.lineEdit_name, &QLineEdit::textChanged, this, &QvelUaServerWidget::sltServerConfigChanged);
    for (QvelSpinBoxUnsigned* spin : m_ui.times()) {
        connect(spin, QOverload<quint64>::of(&QvelSpinBoxUnsigned::valueChanged), this,
                &QvelUaServerWidget::sltServerConfigChanged);
        // Typed digits reach the value without a signal of the spin box.
        if (auto* edit = spin->findChild<QLineEdit*>())
            connect(edit, &QLineEdit::textEdited, this, &QvelUaServerWidget::sltServerConfigChanged);
    }
    // 0 leaves the limit to the gateway.
    QvelSpinBoxUnsigned* maxOperations = m_ui.spinBox_maxOperations;
    auto showDefault = [maxOperations](quint64 value) {
        if (value == 0)
            if (auto* edit = maxOperations->findChild<QLineEdit*>())
                edit->setText(translate("default"));
    };
    connect(maxOperations, QOverload<quint64>::of(&QvelSpinBoxUnsigned::valueChanged), this, showDefault);
    showDefault(0);
    connect(m_ui.comboBox_nsPrefix, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &QvelUaServerWidget::sltServerConfigChanged);
    for (QCheckBox* box : m_ui.overrides())
        connect(box, &QCheckBox::toggled, this, &QvelUaServerWidget::sltServerConfigChanged);
    connect(editor, &QvelEndpointSettingsWidget::userTokenTypeChanged, this,
            &QvelUaServerWidget::sltAuthSettingsChanged);
    connect(editor, &QvelEndpointSettingsWidget::userNameChanged, this, &QvelUaServerWidget::sltAuthSettingsChanged);
    connect(editor, &QvelEndpointSettingsWidget::passwordChanged, this, &QvelUaServerWidget::sltAuthSettingsChanged);
    connect(m_ui.pushButton_apply, &QPushButton::clicked, this, &QvelUaServerWidget::sltApply);
    connect(m_ui.pushButton_cancel, &QPushButton::clicked, this, &QvelUaServerWidget::sltCancel);
}

void QvelUaServerWidget::resetEdits()
{
    m_ui.pushButton_apply->setEnabled(false);
    m_ui.pushButton_cancel->setEnabled(false);
    m_authChanged = false;
}

void QvelUaServerWidget::readConfiguration(QvelFlow& flow, quint64 pass, Then then)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return then();
    m_nodes.clear();
    m_statusNode.clear();
    m_connectMethod.clear();
    m_disconnectMethod.clear();
    m_ui.groupBox_securityCheckOverrides->show();
    m_overrides = true;
    m_reverseConnect = true;
    const OpcUa_UInt16 di = namespaceIndex(QStringLiteral(QVEL_DI_URI));
    const OpcUa_UInt16 cfg = namespaceIndex(QStringLiteral(QVEL_GATEWAY_CONFIGURATION_URI));
    UaBrowsePaths paths;
    paths.create(kPathCount);
    for (int i = 0; i < kPathCount; ++i) {
        if (i < 4)
            QvelGatewayPaths::fill(paths[OpcUa_UInt32(i)], m_pageNode,
                                   {{OpcUaId_HasComponent, di, "MethodSet"}, {OpcUaId_HasComponent, 1, kMethods[i]}});
        else
            QvelGatewayPaths::fill(paths[OpcUa_UInt32(i)], m_pageNode,
                                   {{OpcUaId_HasComponent, di, "ParameterSet"},
                                    {OpcUaId_HasComponent, cfg, kProperties[i - 4]}});
    }
    UaClientSdk::ServiceSettings settings = serviceSettings();
    auto results = std::make_shared<UaBrowsePathResults>();
    auto status = std::make_shared<UaStatus>();
    flow.step([session, settings, paths, results, status]() mutable {
            UaDiagnosticInfos diagnostics;
            *status = session->translateBrowsePathsToNodeIds(settings, paths, *results, diagnostics);
        },
        [this, flow, pass, session, settings, results, status, then]() mutable {
            if (!passWanted(pass) || !sameSession(session))
                return;
            if (!status->isGood()) {
                QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                   status->statusCode(), serverId, m_pageNode, QString());
                return then();
            }
            if (results->length() != OpcUa_UInt32(kPathCount))
                return then();
            bool failed = false;
            for (int i = 0; i < kPathCount; ++i) {
                const OpcUa_BrowsePathResult& result = (*results)[OpcUa_UInt32(i)];
                if (QvelGatewayPaths::found(result))
                    continue;
                if (i >= kFirstOverride && i < kFirstReverse && result.StatusCode == BadNoMatch) {
                    m_overrides = false;
                    m_ui.groupBox_securityCheckOverrides->hide();
                    for (QCheckBox* box : m_ui.overrides())
                        box->setChecked(false);
                } else if (i >= kFirstReverse && result.StatusCode == BadNoMatch) {
                    m_reverseConnect = false;
                } else {
                    QvelDevicesPlugin::logServiceError(QStringLiteral("TranslateBrowsePathsToNodeIds"),
                                                       result.StatusCode, serverId, m_pageNode,
                                                       tr("for BrowsePath %1").arg(i));
                    failed = true;
                }
            }
            m_ui.endpointSettingsWidget->setVisibleSections(
                kSections | QvelEndpointSettingsWidget::EndSpacer
                | (m_reverseConnect ? QvelEndpointSettingsWidget::ReverseConnect : 0));
            if (failed)
                return then();
            auto wanted = [this](int i) {
                return i < kFirstOverride || (i < kFirstReverse ? m_overrides : m_reverseConnect);
            };
            for (int i = 0; i < kPathCount; ++i)
                m_nodes << (wanted(i) ? QvelGatewayPaths::target((*results)[OpcUa_UInt32(i)]) : UaNodeId());
            m_connectMethod = m_nodes[2];
            m_disconnectMethod = m_nodes[3];
            m_statusNode = m_nodes[5];

            // Every wanted path has its place in the answer, also one that resolved to a null
            // node (the server answers that with a Bad value): the values are taken by place.
            QList<UaNodeId> read;
            for (int i = 4; i < kPathCount; ++i) {
                if (wanted(i))
                    read << m_nodes[i];
            }
            UaReadValueIds nodes;
            nodes.create(OpcUa_UInt32(read.size()));
            for (int i = 0; i < read.size(); ++i) {
                read[i].copyTo(&nodes[OpcUa_UInt32(i)].NodeId);
                nodes[OpcUa_UInt32(i)].AttributeId = OpcUa_Attributes_Value;
            }
            auto values = std::make_shared<UaDataValues>();
            const OpcUa_UInt32 asked = nodes.length();
            flow.step([session, settings, nodes, values, status]() mutable {
                    UaDiagnosticInfos diagnostics;
                    *status = session->read(settings, 0, OpcUa_TimestampsToReturn_Neither, nodes, *values,
                                            diagnostics);
                },
                [this, pass, session, read, values, status, asked, then] {
                    if (!passWanted(pass) || !sameSession(session))
                        return;
                    if (!status->isGood()) {
                        QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), status->statusCode(), serverId,
                                                           UaNodeId(), QString());
                        return then();
                    }
                    if (values->length() != asked)
                        return then();
                    bool failed = false;
                    for (OpcUa_UInt32 i = 0; i < values->length(); ++i) {
                        if (!UaStatusCode((*values)[i].StatusCode).isGood()) {
                            QvelDevicesPlugin::logServiceError(QStringLiteral("Read"), (*values)[i].StatusCode,
                                                               serverId, read[int(i)], QString());
                            failed = true;
                        }
                    }
                    if (!failed)
                        applyValues(*values);
                    then();
                });
        });
}

void QvelUaServerWidget::applyValues(const UaDataValues& values)
{
    QvelEndpointSettingsWidget* editor = m_ui.endpointSettingsWidget;
    auto value = [&](OpcUa_UInt32 i) { return UaVariant(values[i].Value); };
    m_ui.lineEdit_name->setText(text(value(0)));
    m_ui.lineEdit_serverStatus->setText(text(value(1)));
    editor->setEndpointUrl(text(value(2)));
    // A code the editor cannot show leaves it as it is; Apply sends the code back.
    m_policyRead = uint32Of(value(3));
    const QString policy = QvelGatewayCodes::policyUri(m_policyRead);
    if (!policy.isEmpty())
        editor->setSecurityPolicy(policy);
    m_policyShown = editor->securityPolicy();
    m_modeRead = uint32Of(value(4));
    if (m_modeRead <= 2)
        editor->setSecurityMode(QvelGatewayCodes::modeOf(m_modeRead));
    m_modeShown = editor->securityMode();
    m_tokenRead = uint32Of(value(5));
    if (m_tokenRead <= 1)
        editor->setUserTokenType(m_tokenRead == 0 ? OpcUa_UserTokenType_Anonymous : OpcUa_UserTokenType_UserName);
    m_tokenShown = editor->userTokenType();
    editor->setUserName(text(value(6)));
    // The gateway never hands out a password.
    editor->setPassword(QString());
    QvelSpinBoxUnsigned* spins[] = {m_ui.spinBox_connectTimeout, m_ui.spinBox_serviceTimeout,
                                    m_ui.spinBox_watchdogTime, m_ui.spinBox_watchdogTimeout,
                                    m_ui.spinBox_maxOperations};
    for (OpcUa_UInt32 i = 0; i < 5; ++i) {
        bool ok = false;
        const quint32 number = uint32Of(value(7 + i), &ok);
        if (ok)
            spins[i]->setValue(number);
    }
    QvelNamespacePrefix::setCurrentCode(m_ui.comboBox_nsPrefix, int(uint32Of(value(12))));
    OpcUa_UInt32 next = 13;
    m_overridesRead.clear();
    if (m_overrides) {
        for (QCheckBox* box : m_ui.overrides()) {
            box->setChecked(boolOf(value(next++)));
            m_overridesRead << box->isChecked();
        }
    }
    if (m_reverseConnect) {
        editor->setReverseConnect(boolOf(value(next)));
        editor->setClientEndpointUrl(text(value(next + 1)));
        UaByteString certificate;
        value(next + 2).toByteString(certificate);
        editor->setServerCertificate(certificate);
    }
}

void QvelUaServerWidget::sltServerConfigChanged()
{
    static const QRegularExpression pattern(QStringLiteral("opc\\.tcp://\\S+"));
    if (pattern.match(m_ui.endpointSettingsWidget->endpointUrl()).hasMatch() && !m_ui.lineEdit_name->text().isEmpty()) {
        m_ui.pushButton_apply->setEnabled(true);
        m_ui.pushButton_cancel->setEnabled(true);
    }
}

void QvelUaServerWidget::sltAuthSettingsChanged()
{
    m_authChanged = true;
}

bool QvelUaServerWidget::confirmApply()
{
    const QvelEndpointSettingsWidget* editor = m_ui.endpointSettingsWidget;
    const bool userName = editor->userTokenType() == OpcUa_UserTokenType_UserName;
    if (m_authChanged && userName && editor->userName().isEmpty()) {
        QvelPrompt::warning(this, tr("No Username specified"),
                            tr("It is not possible to use User/Password authentication without setting a user name."),
                            QMessageBox::Ok);
        return false;
    }
    auto ask = [this](const QString& title, const QString& question) {
        return QvelPrompt::question(this, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    if (m_authChanged && userName) {
        // The gateway keeps one password per connection; an empty one replaces it.
        if (editor->password().isEmpty()
            && !ask(tr("Empty Password"),
                    tr("No password is entered for user \"%1\". The gateway's password for this connection will "
                       "be replaced by an empty one. Apply anyway?")
                        .arg(editor->userName())))
            return false;
        UaClientSdk::UaSession* session = pageSession();
        if (session && session->securityMode() != OpcUa_MessageSecurityMode_SignAndEncrypt
            && !ask(tr("Password Not Encrypted"),
                    tr("The connection to this server is not encrypted, so the password of \"%1\" would be sent "
                       "readable on the network. Apply anyway?")
                        .arg(editor->userName())))
            return false;
    }
    if (m_overrides) {
        const QList<QCheckBox*> boxes = m_ui.overrides();
        QStringList turnedOn;
        for (int i = 0; i < boxes.size(); ++i) {
            if (boxes[i]->isChecked() && !m_overridesRead.value(i, false))
                turnedOn << boxes[i]->text();
        }
        if (!turnedOn.isEmpty()
            && !ask(tr("Security Check Overrides"),
                    tr("%1 switches off a check of the gateway on the server's certificate for this connection. "
                       "Apply anyway?")
                        .arg(turnedOn.join(QStringLiteral(", ")))))
            return false;
    }
    return true;
}

UaVariantArray QvelUaServerWidget::configurationArguments() const
{
    using namespace QvelGatewayArguments;
    const QvelEndpointSettingsWidget* editor = m_ui.endpointSettingsWidget;
    UaVariantArray arguments;
    arguments.create(9 + (m_overrides ? 5 : 0) + (m_reverseConnect ? 3 : 0));
    setString(arguments, 0, editor->endpointUrl());
    const QString policy = editor->securityPolicy();
    setCode(arguments, 1,
            QvelGatewayCodes::policyUri(m_policyRead).isEmpty() && policy == m_policyShown
                ? qint64(m_policyRead)
                : QvelGatewayCodes::policyCode(policy));
    const OpcUa_MessageSecurityMode mode = editor->securityMode();
    setCode(arguments, 2,
            m_modeRead > 2 && mode == m_modeShown ? qint64(m_modeRead) : QvelGatewayCodes::modeCode(mode));
    setCode(arguments, 3, QvelNamespacePrefix::currentCode(m_ui.comboBox_nsPrefix));
    setUInt32(arguments, 4, quint32(m_ui.spinBox_connectTimeout->value()));
    setUInt32(arguments, 5, quint32(m_ui.spinBox_watchdogTime->value()));
    setUInt32(arguments, 6, quint32(m_ui.spinBox_watchdogTimeout->value()));
    setUInt32(arguments, 7, quint32(m_ui.spinBox_serviceTimeout->value()));
    setUInt32(arguments, 8, quint32(m_ui.spinBox_maxOperations->value()));
    OpcUa_UInt32 next = 9;
    if (m_overrides) {
        for (QCheckBox* box : m_ui.overrides())
            setBool(arguments, next++, box->isChecked());
    }
    // Without the overrides the reverse-connect values follow argument 8.
    if (m_reverseConnect) {
        setBool(arguments, next, editor->isReverseConnect());
        setString(arguments, next + 1, editor->clientEndpointUrl());
        setByteString(arguments, next + 2, editor->serverCertificate());
    }
    return arguments;
}

void QvelUaServerWidget::sltApply()
{
    if (!confirmApply() || !pageSession())
        return;
    const UaVariantArray configuration = configurationArguments();
    const bool authChanged = m_authChanged;
    UaVariantArray user;
    if (authChanged) {
        using namespace QvelGatewayArguments;
        const QvelEndpointSettingsWidget* editor = m_ui.endpointSettingsWidget;
        const OpcUa_UserTokenType token = editor->userTokenType();
        user.create(3);
        setCode(user, 0, m_tokenRead > 1 && token == m_tokenShown ? qint64(m_tokenRead) : QvelGatewayCodes::tokenCode(token));
        if (token == OpcUa_UserTokenType_UserName) {
            setString(user, 1, editor->userName());
            setString(user, 2, editor->password());
        }
    }
    const quint64 pass = currentPass();
    run([this, configuration, authChanged, user, pass](QvelFlow& flow) {
        const Then reread = [this, flow, pass]() mutable { readConfiguration(flow, pass, [this] { resetEdits(); }); };
        callMethod(flow, QStringLiteral("UpdateConfiguration"), m_nodes.value(0), configuration,
                   [this, flow, authChanged, user, reread]() mutable {
                       if (!authChanged)
                           return reread();
                       callMethod(flow, QStringLiteral("UpdateSessionUser"), m_nodes.value(1), user, reread);
                   });
    });
}

void QvelUaServerWidget::sltCancel()
{
    reread(true);
}
