// The endpoint settings form offscreen: the policy rule, identities, the client
// endpoint URL, sections, editability, file choosers and its change signals.
#include <QCheckBox>
#include <QComboBox>
#include <QHostInfo>
#include <QLayout>
#include <QLineEdit>
#include <QMetaMethod>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "prompttesting.h"
#include "qvelendpointsettingswidget.h"

namespace {

const QString NonePolicy = "http://opcfoundation.org/UA/SecurityPolicy#None";
const QString Basic256Sha256 = "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256";

// Every signal of the widget in the order of emission, by name.
class SignalLog : public QObject
{
    Q_OBJECT
public:
    explicit SignalLog(QObject* source)
    {
        // Looked up by its signature at run time, so renaming the slot or giving it a parameter
        // must be followed here.
        const QMetaMethod record = metaObject()->method(metaObject()->indexOfSlot("record()"));
        const QMetaObject* meta = source->metaObject();
        // Starting at methodOffset() leaves out the signals inherited from QWidget and QObject.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // The slot takes no arguments, so it can be connected to a signal with any parameter
            // list.
            if (method.methodType() == QMetaMethod::Signal)
                connect(source, method, this, record);
        }
    }
    QStringList names;
public slots:
    void record()
    {
        // The sender and the signal index are known only while the slot runs by a direct call from
        // the signal, which is the case within one thread.
        names << QString::fromLatin1(sender()->metaObject()->method(senderSignalIndex()).name());
    }
};

class EndpointSettings : public ::testing::Test
{
protected:
    void TearDown() override { qvtest::failOnUnscriptedPrompts(); }
    // Finds a part of the form by its object name. A wrong name is reported here, so renaming an
    // object in the form must be followed in these tests.
    template <class T>
    T* child(const char* name)
    {
        T* found = widget.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The index is a row of the combo box, not a value of the enum: row 0 is None, whose enum
    // value is 1.
    bool modeEnabled(int index)
    {
        auto* box = child<QComboBox>("comboBox_SecurityMode");
        return box->model()->flags(box->model()->index(index, 0)) & Qt::ItemIsEnabled;
    }
    // Counts the stretch items of the main layout; each comparison adds 0 or 1.
    int spacers()
    {
        auto* layout = child<QVBoxLayout>("mainLayout");
        int count = 0;
        for (int i = 0; i < layout->count(); ++i)
            count += layout->itemAt(i)->spacerItem() != nullptr;
        return count;
    }

    QvelEndpointSettingsWidget widget;
};

} // namespace

TEST_F(EndpointSettings, StartsWithPolicyNoneAnonymousAndTheLocalClientUrl)
{
    EXPECT_EQ(widget.securityPolicy(), NonePolicy);
    EXPECT_EQ(widget.securityMode(), OpcUa_MessageSecurityMode_None);
    EXPECT_FALSE(modeEnabled(1));
    EXPECT_FALSE(modeEnabled(2));
    EXPECT_EQ(widget.userTokenType(), OpcUa_UserTokenType_Anonymous);
    EXPECT_EQ(widget.clientEndpointUrl(), QStringLiteral("opc.tcp://%1:4840").arg(QHostInfo::localHostName().toLower()));
    // The form is not shown in these tests, so isVisible() would be false for every part.
    // isHidden() tells whether the part itself was hidden.
    EXPECT_TRUE(child<QCheckBox>("checkBox_ReverseConnect")->isHidden());
    EXPECT_EQ(spacers(), 1);
}

TEST_F(EndpointSettings, SecurePoliciesNeverKeepModeNone)
{
    QSignalSpy modes(&widget, &QvelEndpointSettingsWidget::securityModeChanged);
    widget.setSecurityPolicy(Basic256Sha256);
    // Mode None is not allowed with the new policy, so the form moves to SignAndEncrypt by itself
    // and reports that once.
    ASSERT_EQ(modes.count(), 1);
    EXPECT_EQ(modes.at(0).at(0).value<OpcUa_MessageSecurityMode>(), OpcUa_MessageSecurityMode_SignAndEncrypt);
    EXPECT_FALSE(modeEnabled(0));
    EXPECT_TRUE(modeEnabled(1));

    // A current Sign stays with another secure policy.
    widget.setSecurityMode(OpcUa_MessageSecurityMode_Sign);
    widget.setSecurityPolicy("http://opcfoundation.org/UA/SecurityPolicy#Basic256");
    EXPECT_EQ(widget.securityMode(), OpcUa_MessageSecurityMode_Sign);

    widget.setSecurityPolicy(NonePolicy);
    EXPECT_EQ(widget.securityMode(), OpcUa_MessageSecurityMode_None);
    EXPECT_TRUE(modeEnabled(0));
    EXPECT_FALSE(modeEnabled(1));
    EXPECT_FALSE(modeEnabled(2));

    // The URI match is exact: other letter case is unknown and gives None.
    widget.setSecurityPolicy(Basic256Sha256);
    // The form holds a secure policy at this point, so None afterwards can only be the result of
    // this call.
    widget.setSecurityPolicy("http://opcfoundation.org/UA/SecurityPolicy#BASIC256SHA256");
    EXPECT_EQ(widget.securityPolicy(), NonePolicy);

    struct Case
    {
        int mode;
        OpcUa_MessageSecurityMode expected;
    };
    // The policy is None by now, and Sign is still taken: disabled rows limit the user's choice,
    // not the setter. Value 0 ends at None, and 9, which has no row, reads back as Invalid.
    for (const Case& c : {Case{0, OpcUa_MessageSecurityMode_None}, Case{2, OpcUa_MessageSecurityMode_Sign},
                          Case{9, OpcUa_MessageSecurityMode_Invalid}}) {
        SCOPED_TRACE(c.mode);
        widget.setSecurityMode(OpcUa_MessageSecurityMode(c.mode));
        EXPECT_EQ(widget.securityMode(), c.expected);
    }
}

TEST_F(EndpointSettings, SupportedTokenTypesCheckTheFirstOfferedIdentity)
{
    struct Case
    {
        QList<OpcUa_UserTokenType> types;
        // The identity expected to be checked: the first of the offered types, or Anonymous when
        // the list is empty.
        OpcUa_UserTokenType checked;
        bool anonymous, userName, certificate;
    };
    // The cases run on one widget and build on each other. Anonymous is checked at the start and
    // not offered by the first, which moves the choice to UserName; the second moves it on to
    // Certificate. An empty list means no restriction, so it enables all three again.
    const QList<Case> cases = {
        {{OpcUa_UserTokenType_UserName, OpcUa_UserTokenType_Certificate}, OpcUa_UserTokenType_UserName, false, true,
         true},
        {{OpcUa_UserTokenType_Certificate}, OpcUa_UserTokenType_Certificate, false, false, true},
        {{}, OpcUa_UserTokenType_Anonymous, true, true, true},
    };
    for (const Case& c : cases) {
        // The sizes 2, 1 and 0 differ, so the number identifies the case.
        SCOPED_TRACE(c.types.size());
        widget.setSupportedUserTokenTypes(c.types);
        EXPECT_EQ(widget.userTokenType(), c.checked);
        EXPECT_EQ(child<QRadioButton>("radioButton_Anonymous")->isEnabled(), c.anonymous);
        EXPECT_EQ(child<QRadioButton>("radioButton_Username")->isEnabled(), c.userName);
        EXPECT_EQ(child<QRadioButton>("radioButton_Certificate")->isEnabled(), c.certificate);
    }
    // The certificate fields follow the certificate choice.
    widget.setUserTokenType(OpcUa_UserTokenType_Certificate);
    EXPECT_TRUE(child<QLineEdit>("lineEdit_PrivateKey")->isEnabled());
    // A value that is no token type is ignored and the previous choice stays.
    widget.setUserTokenType(OpcUa_UserTokenType(7));
    EXPECT_EQ(widget.userTokenType(), OpcUa_UserTokenType_Certificate);
    widget.setUserTokenType(OpcUa_UserTokenType_Anonymous);
    EXPECT_FALSE(child<QLineEdit>("lineEdit_PrivateKey")->isEnabled());
    EXPECT_FALSE(child<QToolButton>("toolButton_Certificate")->isEnabled());
}

TEST_F(EndpointSettings, ClientUrlOverridesOnlyAnotherHost)
{
    auto* override = child<QCheckBox>("checkBox_OverrideHostname");
    auto* host = child<QLineEdit>("lineEdit_Hostname");
    const QString local = QHostInfo::localHostName();
    // Gives a spelling that differs from the local name whenever it contains a letter: "pc1"
    // becomes "PC1", and "PC1" becomes "pc1".
    const QString otherCase = local.toUpper() == local ? local.toLower() : local.toUpper();

    // The host is compared without regard to case, so this still counts as the local machine and
    // sets no override. The missing port becomes 4840.
    widget.setClientEndpointUrl(QStringLiteral("opc.tcp://%1").arg(otherCase));
    EXPECT_FALSE(override->isChecked());
    EXPECT_EQ(child<QSpinBox>("spinBox_Port")->value(), 4840);

    widget.setClientEndpointUrl("opc.tcp://10.1.2.3:4999");
    EXPECT_TRUE(override->isChecked());
    EXPECT_EQ(widget.clientEndpointUrl(), "opc.tcp://10.1.2.3:4999");
    // The host is editable only with reverse connect as well.
    EXPECT_FALSE(host->isEnabled());
    widget.setReverseConnect(true);
    EXPECT_TRUE(host->isEnabled());

    // Dropping the override puts the local name back and locks the field, but keeps the port 4999.
    // The field shows the name as the system spells it, while the URL has it in lower case.
    override->setChecked(false);
    EXPECT_EQ(host->text(), local);
    EXPECT_FALSE(host->isEnabled());
    EXPECT_EQ(widget.clientEndpointUrl(), QStringLiteral("opc.tcp://%1:4999").arg(local.toLower()));

    // Checking it by hand explains what to enter.
    QStringList asked;
    QvelPrompt::setScript([&](const QvelPromptRequest& r) {
        asked << r.title + ": " + r.text;
        return QMessageBox::Ok;
    });
    // click() toggles the box as a user would. The first click checks it and prompts; the second
    // unchecks it and must add no prompt.
    override->click();
    EXPECT_EQ(asked, QStringList({"Override Host: Please enter the hostname or an IP address of the local machine."}));
    override->click();
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(EndpointSettings, SectionsKeepOneSpacerAndWithoutStoreThePasswordIsOpen)
{
    // Called twice with the same value, because a repeated call must not add a second spacer.
    widget.setVisibleSections(0x1F);
    widget.setVisibleSections(0x1F);
    EXPECT_EQ(spacers(), 1);
    // Differs from 0x1F only in the bit 0x10, and without that bit the spacer is gone.
    widget.setVisibleSections(0x0F);
    EXPECT_EQ(spacers(), 0);
    EXPECT_TRUE(child<QCheckBox>("checkBox_StorePassword")->isHidden());
    auto* password = child<QLineEdit>("lineEdit_Password");
    widget.setUserTokenType(OpcUa_UserTokenType_UserName);
    // With the Store box hidden there is nothing to wait for, so the user name identity alone
    // opens the password.
    EXPECT_TRUE(password->isEnabled());

    // With the Store box the password waits for Store.
    widget.setUserTokenType(OpcUa_UserTokenType_Anonymous);
    // Brings the Store box back, still unchecked, so the same identity now leaves the password
    // locked until setStorePassword(true).
    widget.setVisibleSections(0x7F);
    EXPECT_FALSE(child<QCheckBox>("checkBox_ReverseConnect")->isHidden());
    widget.setUserTokenType(OpcUa_UserTokenType_UserName);
    EXPECT_FALSE(password->isEnabled());
    widget.setStorePassword(true);
    EXPECT_TRUE(password->isEnabled());
    // Both conditions are needed: Store is still checked here, but the identity no longer uses a
    // password.
    widget.setUserTokenType(OpcUa_UserTokenType_Anonymous);
    EXPECT_FALSE(password->isEnabled());

    // The reverse connect part shows only with its box checked and its section.
    widget.setReverseConnect(true);
    EXPECT_FALSE(child<QWidget>("widget_ReverseConnect")->isHidden());
    // Only the bit 0x40 is missing compared with 0x7F. The part hides although reverse connect is
    // still set.
    widget.setVisibleSections(0x3F);
    EXPECT_TRUE(child<QWidget>("widget_ReverseConnect")->isHidden());
}

TEST_F(EndpointSettings, ReadOnlyFormTakesNoInput)
{
    // Read-only comes first, so the second pass also shows that the form can be opened again.
    for (bool editable : {false, true}) {
        SCOPED_TRACE(editable);
        widget.setEditable(editable);
        for (QLineEdit* edit : widget.findChildren<QLineEdit*>()) {
            // Spin boxes and editable combo boxes contain line edits of their own with other
            // names, which are not part of this rule.
            if (edit->objectName().startsWith("lineEdit_")) {
                EXPECT_EQ(edit->isReadOnly(), !editable) << edit->objectName().toStdString();
            }
        }
        for (const char* name : {"radioButton_Anonymous", "radioButton_Username", "radioButton_Certificate",
                                 "checkBox_StorePassword", "checkBox_ReverseConnect"})
            EXPECT_EQ(child<QWidget>(name)->isEnabled(), editable) << name;
        EXPECT_EQ(child<QComboBox>("comboBox_SecurityPolicy")->isEnabled(), editable);
        // This box is locked through isCheckable() and not through isEnabled(), unlike the ones
        // above.
        EXPECT_EQ(child<QCheckBox>("checkBox_OverrideHostname")->isCheckable(), editable);
    }
}

TEST_F(EndpointSettings, FileChoosersStartInTheFieldsFolderAndRememberTheChoice)
{
    // The file buttons are disabled for other identities, and click() does nothing on a disabled
    // button.
    widget.setUserTokenType(OpcUa_UserTokenType_Certificate);
    QList<QvelFileRequest> asked;
    QString answer = "/tmp/pki/user.der";
    // The answer is captured by reference, so changing the variable later changes what the next
    // dialog returns.
    QvelPrompt::setFileScript([&](const QvelFileRequest& r) {
        asked << r;
        return answer;
    });
    // No certificate file is set yet, so the dialog has only the remembered folder to start in.
    widget.setCertificateFilePath("/remembered");
    child<QToolButton>("toolButton_Certificate")->click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].caption, "Open Server Certificate");
    EXPECT_EQ(asked[0].directory, "/remembered");
    EXPECT_EQ(asked[0].filter, "Certificate (*.der)");
    EXPECT_EQ(widget.certificateFile(), "/tmp/pki/user.der");
    // A choice also updates the remembered folder, without the file name.
    EXPECT_EQ(widget.certificateFilePath(), "/tmp/pki");

    // A file already in the field decides the start folder: /keys/old, since no folder is
    // remembered for the key.
    widget.setPrivateKeyFile("/keys/old/user.pem");
    // An empty answer stands for a cancelled dialog, which must change neither the file nor the
    // remembered folder.
    answer.clear();
    child<QToolButton>("toolButton_PrivateKey")->click();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].caption, "Open Private Key");
    EXPECT_EQ(asked[1].directory, "/keys/old");
    EXPECT_EQ(widget.privateKeyFile(), "/keys/old/user.pem");
    EXPECT_EQ(widget.privateKeyFilePath(), QString());
}

TEST_F(EndpointSettings, EveryChangeSignalIsFollowedByOneConfigChange)
{
    widget.setVisibleSections(0x7F);
    // Connected after the sections are set, so the log begins with the first change below.
    SignalLog log(&widget);
    // Each step sets a value the form does not hold yet. Choosing the secure policy moves the mode
    // to SignAndEncrypt, so the Sign that follows is again a change.
    const QList<std::function<void()>> changes = {
        [&] { widget.setEndpointUrl("opc.tcp://h:1"); },
        [&] { widget.setReverseConnect(true); },
        [&] { widget.setClientEndpointUrl("opc.tcp://other:4841"); },
        // The editor reports a value the user loaded or typed in its dialog.
        [&] {
            const OpcUa_Byte bytes[] = {1, 2};
            // Emitted in the name of the child editor, so that its dialog is not needed.
            emit child<QvelEditWidgetByteString>("editWidget_ServerCertificate")
                ->byteStringChanged(UaByteString(2, bytes));
        },
        [&] { widget.setSecurityPolicy(Basic256Sha256); },
        [&] { widget.setSecurityMode(OpcUa_MessageSecurityMode_Sign); },
        [&] { widget.setSessionName("s"); },
        [&] { widget.setUserTokenType(OpcUa_UserTokenType_UserName); },
        [&] { widget.setUserName("u"); },
        [&] { widget.setStorePassword(true); },
        [&] { widget.setPassword("p"); },
        [&] { widget.setCertificateFile("c.der"); },
        [&] { widget.setPrivateKeyFile("k.pem"); },
    };
    for (const auto& change : changes)
        change();
    QStringList seen;
    // Reads the log in pairs: the change at i, serverConfigChanged at i + 1. With four names, i is
    // 0 and then 2, as the body and the loop each advance by one. A step that emits two changes
    // must therefore log two full pairs.
    for (int i = 0; i < log.names.size(); ++i) {
        if (log.names[i] == "serverConfigChanged") {
            // Alone only after a mode index outside the list.
            ADD_FAILURE() << "serverConfigChanged without a change at " << i;
            continue;
        }
        seen << log.names[i];
        // Stops before reading past the end when the last change has no serverConfigChanged behind
        // it.
        ASSERT_LT(i + 1, log.names.size());
        EXPECT_EQ(log.names[i + 1], "serverConfigChanged") << log.names[i].toStdString();
        ++i;
    }
    const QStringList expected = {"endpointUrlChanged", "reverseConnectChanged", "clientEndpointUrlChanged",
                                  "serverCertificateChanged", "securityPolicyChanged", "securityModeChanged",
                                  "sessionNameChanged", "userTokenTypeChanged", "userNameChanged",
                                  "passwordChanged", "storePasswordToggled", "certificateFileChanged",
                                  "privateKeyFileChanged"};
    // Only the presence of each name is checked, not the order, since one step can cause changes
    // in several fields.
    for (const QString& name : expected)
        EXPECT_TRUE(seen.contains(name)) << name.toStdString();

    log.names.clear();
    // The mode has no row in the list, so securityModeChanged is not emitted and only the general
    // signal remains.
    widget.setSecurityMode(OpcUa_MessageSecurityMode(9));
    EXPECT_EQ(log.names, QStringList({"serverConfigChanged"}));
}

#include "endpointsettings_test.moc"
