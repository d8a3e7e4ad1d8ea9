#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <uabase/uabytestring.h>
#include <uastack/opcua.h>

#include "qvelbytestringeditor.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class QVBoxLayout;

Q_DECLARE_METATYPE(OpcUa_MessageSecurityMode)
Q_DECLARE_METATYPE(OpcUa_UserTokenType)

// The client side of one server connection as a form. It holds no setting of its
// own: the owner copies values in through the setters, which do not block signals,
// so a setter reports a change just as the matching user action does.
class QvelEndpointSettingsWidget : public QWidget
{
    Q_OBJECT
public:
    // Parts of the form for setVisibleSections.
    enum Section
    {
        ServerInformation = 0x01,
        SecuritySettings = 0x02,
        AuthenticationSettings = 0x04,
        SessionSettings = 0x08,
        EndSpacer = 0x10,
        StorePassword = 0x20,
        ReverseConnect = 0x40
    };

    explicit QvelEndpointSettingsWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~QvelEndpointSettingsWidget() override;

    QString endpointUrl() const;
    bool isReverseConnect() const;
    QString clientEndpointUrl() const;
    UaByteString serverCertificate() const;
    QString securityPolicy() const;
    OpcUa_MessageSecurityMode securityMode() const;
    QString sessionName() const;
    OpcUa_UserTokenType userTokenType() const;
    QString userName() const;
    QString password() const;
    bool storePassword() const;
    QString certificateFile() const;
    QString privateKeyFile() const;
    QString certificateFilePath() const { return m_certificateFilePath; }
    QString privateKeyFilePath() const { return m_privateKeyFilePath; }

    void setEndpointUrl(const QString& url);
    void setReverseConnect(bool on);
    void setClientEndpointUrl(const QString& url);
    void setServerCertificate(const UaByteString& certificate);
    void setSecurityPolicy(const QString& uri);
    void setSecurityMode(OpcUa_MessageSecurityMode mode);
    void setSessionName(const QString& name);
    void setUserTokenType(OpcUa_UserTokenType type);
    void setUserName(const QString& name);
    void setPassword(const QString& password);
    void setStorePassword(bool on);
    void setCertificateFile(const QString& file);
    void setPrivateKeyFile(const QString& file);
    void setSupportedUserTokenTypes(const QList<OpcUa_UserTokenType>& types);
    void setVisibleSections(int sections);
    void setEditable(bool editable);
    void setCertificateFilePath(const QString& path) { m_certificateFilePath = path; }
    void setPrivateKeyFilePath(const QString& path) { m_privateKeyFilePath = path; }

signals:
    void serverConfigChanged();
    void endpointUrlChanged(const QString& url);
    void reverseConnectChanged(bool on);
    void clientEndpointUrlChanged(const QString& url);
    void serverCertificateChanged(const UaByteString& certificate);
    void securityPolicyChanged(const QString& uri);
    void securityModeChanged(OpcUa_MessageSecurityMode mode);
    void sessionNameChanged(const QString& name);
    void userTokenTypeChanged(OpcUa_UserTokenType type);
    void userNameChanged(const QString& name);
    void passwordChanged(const QString& password);
    void storePasswordToggled(bool on);
    void certificateFileChanged(const QString& file);
    void privateKeyFileChanged(const QString& file);

private slots:
    void sltEndpointUrlChanged(const QString& url);
    void sltReverseConnectToggled(bool on);
    void sltClientEndpointUrlChanged();
    void sltOverrideHostnameToggled();
    void sltOverrideHostnameClicked();
    void sltServerCertificateChanged(const UaByteString& certificate);
    void sltSecurityPolicyChanged(int index);
    void sltSecurityModeChanged(int index);
    void sltSessionNameChanged(const QString& name);
    void sltAnonymousToggled(bool on);
    void sltUsernameToggled(bool on);
    void sltCertificateToggled(bool on);
    void sltUserNameChanged(const QString& name);
    void sltPasswordChanged(const QString& password);
    void sltStorePasswordToggled(bool on);
    void sltCertificateChanged(const QString& file);
    void sltPrivateKeyChanged(const QString& file);
    void sltBrowseCertificateFile();
    void sltBrowsePrivateKeyFile();

private:
    struct Form;
    void setupForm();
    void updateHostnameEnabled();
    // A cancelled choice changes neither the field nor the folder.
    void browse(QLineEdit* field, QString* folder, const QString& caption, const QString& filter);

    Form* m_form;
    QString m_certificateFilePath;
    QString m_privateKeyFilePath;
};
