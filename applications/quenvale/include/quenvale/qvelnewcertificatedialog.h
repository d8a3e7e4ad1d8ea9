#pragma once

#include <QDialog>
#include <QPixmap>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class UaPkiCertificate;
class UaPkiRsaKeyPair;

// The local host name as POSIX reports it; the default domain name, common name and
// application URI all come from here, so they agree.
QString qvelLocalHostName();

// Collects subject, names and key settings of a new self-signed application
// instance certificate; on acceptance it makes the key pair and the certificate,
// which the caller copies before the dialog is destroyed.
class QvelNewCertificateDlg : public QDialog
{
    Q_OBJECT
public:
    explicit QvelNewCertificateDlg(QWidget* parent = nullptr);
    ~QvelNewCertificateDlg() override;

    void setCommonName(const QString& text);
    void setOrganization(const QString& text);
    void setOrganizationUnit(const QString& text);
    void setLocality(const QString& text);
    void setState(const QString& text);
    void setCountry(const QString& text);
    void setApplicationUri(const QString& text);
    void setIpAddresses(const QStringList& addresses);
    void setDomainNames(const QStringList& names);
    void setKeyStrength(int bits);
    void setSignatureAlgorithm(int code);
    void setValidityYears(int years);
    void setApplicationUriEnabled(bool enabled);
    void setPasswordProtectionVisible(bool visible);
    void setBusy(bool busy);
    // Subject, names, key size and signature of an old certificate; the URI and
    // the validity stay for the caller. The name parts come from the issuer, which
    // for a self-signed certificate is the subject.
    void setFromCertificate(const UaPkiCertificate& old);

    UaPkiCertificate* certificate() const { return m_certificate; }
    UaPkiRsaKeyPair* keyPair() const { return m_keyPair; }
    QString password() const;

    struct Form
    {
        QLineEdit* txtCommonName = nullptr;
        QLineEdit* txtOrganization = nullptr;
        QLineEdit* txtOrganizationUnit = nullptr;
        QLineEdit* txtLocality = nullptr;
        QLineEdit* txtState = nullptr;
        QLineEdit* txtCountry = nullptr;
        QLineEdit* txtURI = nullptr;
        QLabel* lblStatCN = nullptr;
        QLabel* lblStatO = nullptr;
        QLabel* lblStatOU = nullptr;
        QLabel* lblStatL = nullptr;
        QLabel* lblStatS = nullptr;
        QLabel* lblStatC = nullptr;
        QLabel* lblStatURI = nullptr;
        QListWidget* lstDNS = nullptr;
        QPushButton* btnAddDNS = nullptr;
        QPushButton* btnRemoveDNS = nullptr;
        QLabel* lblStatDNS = nullptr;
        QListWidget* lstIP = nullptr;
        QPushButton* btnAddIP = nullptr;
        QPushButton* btnRemoveIP = nullptr;
        QLabel* lblStatIP = nullptr;
        QComboBox* cmbRSAKeyStrength = nullptr;
        QComboBox* cmbSigAlg = nullptr;
        QComboBox* cmbTime = nullptr;
        QCheckBox* chkPassword = nullptr;
        QLabel* lblPassword = nullptr;
        QLineEdit* txtPassword = nullptr;
        QLabel* lblStatPassword = nullptr;
        QLabel* lblPasswordRepeat = nullptr;
        QLineEdit* txtPasswordRepeat = nullptr;
        QLabel* lblStatPasswordRepeat = nullptr;
        QDialogButtonBox* buttonBox = nullptr;
    };
    const Form& form() const { return *m_form; }
    // What a status label shows for a field that is fine, and for one that is not.
    const QPixmap& validPixmap() const { return m_validPixmap; }
    const QPixmap& invalidPixmap() const { return m_invalidPixmap; }

public slots:
    void sltCreateCertificate();
    void sltCNChanged(const QString& text);
    void sltOChanged(const QString& text);
    void sltOUChanged(const QString& text);
    void sltLChanged(const QString& text);
    void sltSChanged(const QString& text);
    void sltCChanged(const QString& text);
    void sltURIChanged(const QString& text);
    void sltDNSChanged();
    void sltIPChanged();
    void sltCurrentDNSChanged();
    void sltCurrentIPChanged();
    void sltAddDNS();
    void sltRemoveDNS();
    void sltAddIP();
    void sltRemoveIP();
    void validateSettings();
    void sltPasswordEnabled(int state);
    void sltPasswordChanged(const QString& text);
    void sltTimeChanged(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildForm();
    void setStatus(QLabel* label, bool valid);
    void listChanged(QListWidget* list, QLabel* status, QPushButton* remove, QListWidget* other, QLabel* otherStatus);

    Form* m_form;
    UaPkiCertificate* m_certificate = nullptr;
    UaPkiRsaKeyPair* m_keyPair = nullptr;
    bool m_passwordOk = false;
    bool m_busy = false;
    QPixmap m_validPixmap;
    QPixmap m_invalidPixmap;
};
