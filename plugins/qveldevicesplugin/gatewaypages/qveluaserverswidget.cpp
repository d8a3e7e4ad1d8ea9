#include "qveluaserverswidget.h"

#include <QPointer>

#include <clientsdk/uasession.h>
#include <quenvale/qveldiscoverysetting.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uabytestring.h>
#include <uabase/uastring.h>

#include "qveladduaserverdialog.h"
#include "qvelgatewaycodes.h"

using namespace QvelGatewayArguments;

QvelUaServersWidget::QvelUaServersWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QvelServerListPage(QStringLiteral("UaServersWidget"), 1004, QStringLiteral("UaServersWidget"),
                         applicationInterface, parent)
{
}

void QvelUaServersWidget::inputArgumentsRead(const UaVariant& value)
{
    m_extendedArguments = value.arraySize() >= 12;
}

void QvelUaServersWidget::sltOpenAddServerDialog()
{
    auto* dialog = new QvelAddUaServerDialog(applicationInterface, this);
    dialog->setReverseConnectVisible(m_extendedArguments);
    connect(dialog, &QvelAddUaServerDialog::sigAddServer, this, &QvelUaServersWidget::sltAddServer,
            Qt::DirectConnection);
    // The page may go while the dialog runs, and takes it along.
    const QPointer<QvelAddUaServerDialog> open(dialog);
    QvelPrompt::exec(*dialog);
    delete open.data();
}

UaVariantArray QvelUaServersWidget::addArguments(const QvelDiscoverySetting& setting, int namespacePrefix) const
{
    UaVariantArray arguments;
    arguments.create(m_extendedArguments ? 12 : 9);
    setString(arguments, 0, setting.displayName);
    setString(arguments, 1, setting.serverUrl());
    setCode(arguments, 2, QvelGatewayCodes::policyCode(setting.securityPolicy()));
    setCode(arguments, 3, QvelGatewayCodes::modeCode(setting.securityMode()));
    const bool userName = setting.userTokenType == OpcUa_UserTokenType_UserName;
    setCode(arguments, 4, QvelGatewayCodes::tokenCode(setting.userTokenType));
    if (userName) {
        setString(arguments, 5, setting.userName);
        setString(arguments, 6, setting.password);
    }
    setCode(arguments, 7, namespacePrefix);
    setUInt32(arguments, 8, 0);
    if (m_extendedArguments) {
        setBool(arguments, 9, setting.reverseConnect);
        setString(arguments, 10, setting.clientEndpointUrl);
        const QByteArray der = setting.serverCertificate();
        setByteString(arguments, 11, UaByteString(der.size(), reinterpret_cast<const OpcUa_Byte*>(der.constData())));
    }
    return arguments;
}

void QvelUaServersWidget::sltAddServer(const QvelDiscoverySetting& setting, int namespacePrefix)
{
    UaClientSdk::UaSession* session = pageSession();
    if (!session)
        return;
    // The password travels as an argument: in clear unless the channel encrypts.
    if (setting.userTokenType == OpcUa_UserTokenType_UserName
        && session->securityMode() != OpcUa_MessageSecurityMode_SignAndEncrypt
        && QvelPrompt::warning(this, tr("Password Not Encrypted"),
                               tr("The connection to this server is not encrypted, so the password of \"%1\" would "
                                  "be sent readable on the network. Add the server anyway?")
                                   .arg(setting.displayName),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    callAdd(addArguments(setting, namespacePrefix));
}
