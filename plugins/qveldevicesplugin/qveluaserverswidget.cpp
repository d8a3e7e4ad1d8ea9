/*
 * Collects the settings of a UA server in a modal dialog and hands them to callAdd as a positional
 * array of variants. inputArgumentsRead decides between a layout of 9 and one of 12 arguments;
 * that flag then governs both whether the dialog offers reverse connect and how addArguments fills
 * the array. sltAddServer stands between dialog and call: it drops the request without a session
 * and asks before a password leaves on an unencrypted channel.
 */
#include "qveluaserverswidget.h"

#include <clientsdk/uasession.h>
#include <quenvale/qveldiscoverysetting.h>
#include <quenvale/qvelprompt.h>
#include <uabase/uabytestring.h>
#include <uabase/uastring.h>

#include "qveladduaserverdialog.h"

namespace {

// The position in this table is the code sent as argument 2, so entries must not be reordered or
// inserted in the middle: Basic256Sha256 is 3.
const char* const kPolicies[] = {
    "http://opcfoundation.org/UA/SecurityPolicy#None",
    "http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15",
    "http://opcfoundation.org/UA/SecurityPolicy#Basic256",
    "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
    "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep",
    "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss",
};

void setString(UaVariantArray& arguments, OpcUa_UInt32 index, const QString& value)
{
    UaVariant v;
    v.setString(UaString(value.toUtf8().constData()));
    v.copyTo(&arguments[index]);
}

// A value outside the gateway's table stays a null variant.
void setCode(UaVariantArray& arguments, OpcUa_UInt32 index, int code)
{
    if (code < 0)
        return;
    UaVariant v;
    v.setInt32(code);
    v.copyTo(&arguments[index]);
}

// Exact, case-sensitive match against the table; a policy it does not list gives -1, which setCode
// then leaves as a null variant.
int policyCode(const QString& uri)
{
    for (int i = 0; i < int(sizeof(kPolicies) / sizeof(kPolicies[0])); ++i) {
        if (uri == QLatin1String(kPolicies[i]))
            return i;
    }
    return -1;
}

int modeCode(OpcUa_MessageSecurityMode mode)
{
    switch (mode) {
    case OpcUa_MessageSecurityMode_None: return 0;
    case OpcUa_MessageSecurityMode_Sign: return 1;
    case OpcUa_MessageSecurityMode_SignAndEncrypt: return 2;
    default: return -1;
    }
}

} // namespace

QvelUaServersWidget::QvelUaServersWidget(QvelApplicationInterface* applicationInterface, QWidget* parent)
    : QvelServerListPage(QStringLiteral("UaServersWidget"), 1004, QStringLiteral("UaServersWidget"),
                         applicationInterface, parent)
{
}

// An array of 12 or more entries selects the long layout; with 11 or fewer the three reverse
// connect arguments are left out.
void QvelUaServersWidget::inputArgumentsRead(const UaVariant& value)
{
    m_extendedArguments = value.arraySize() >= 12;
}

void QvelUaServersWidget::sltOpenAddServerDialog()
{
    auto* dialog = new QvelAddUaServerDialog(applicationInterface, this);
    dialog->setReverseConnectVisible(m_extendedArguments);
    // Direct, so sltAddServer runs to its end before the dialog's emit returns, and the setting
    // passed by reference is still alive.
    connect(dialog, &QvelAddUaServerDialog::sigAddServer, this, &QvelUaServersWidget::sltAddServer,
            Qt::DirectConnection);
    QvelPrompt::exec(*dialog);
    delete dialog;
}

UaVariantArray QvelUaServersWidget::addArguments(const QvelDiscoverySetting& setting, int namespacePrefix) const
{
    UaVariantArray arguments;
    // Both layouts share indexes 0 to 8; 9 to 11 exist only in the long one, so they may be
    // written only under the same flag.
    arguments.create(m_extendedArguments ? 12 : 9);
    setString(arguments, 0, setting.displayName);
    setString(arguments, 1, setting.serverUrl());
    setCode(arguments, 2, policyCode(setting.securityPolicy()));
    setCode(arguments, 3, modeCode(setting.securityMode()));
    const bool userName = setting.userTokenType == OpcUa_UserTokenType_UserName;
    // 0 is anonymous, 1 is a user name; other token types give -1 and stay null, as do arguments 5
    // and 6 unless a user name is used.
    setCode(arguments, 4, setting.userTokenType == OpcUa_UserTokenType_Anonymous ? 0 : userName ? 1 : -1);
    if (userName) {
        setString(arguments, 5, setting.userName);
        setString(arguments, 6, setting.password);
    }
    setCode(arguments, 7, namespacePrefix);
    UaVariant zero;
    zero.setUInt32(0);
    zero.copyTo(&arguments[8]);
    if (m_extendedArguments) {
        UaVariant reverse;
        reverse.setBool(setting.reverseConnect ? OpcUa_True : OpcUa_False);
        reverse.copyTo(&arguments[9]);
        setString(arguments, 10, setting.clientEndpointUrl);
        const QByteArray der = setting.serverCertificate();
        UaByteString certificate(der.size(), reinterpret_cast<const OpcUa_Byte*>(der.constData()));
        UaVariant bytes;
        bytes.setByteString(certificate, false);
        bytes.copyTo(&arguments[11]);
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
        && session->messageSecurityMode() != OpcUa_MessageSecurityMode_SignAndEncrypt
        && QvelPrompt::warning(this, tr("Password Not Encrypted"),
                               tr("The connection to this server is not encrypted, so the password of \"%1\" would "
                                  "be sent readable on the network. Add the server anyway?")
                                   .arg(setting.displayName),
                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    callAdd(addArguments(setting, namespacePrefix));
}
