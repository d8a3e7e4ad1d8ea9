#pragma once

#include <QDialog>

class QLineEdit;

// Asks for a user name and password for a user-name identity. Besides the display
// name, which a project file chooses, it names the endpoint and how the password
// travels, so it is not given away to the wrong server or sent readable.
class QvelUserPasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit QvelUserPasswordDlg(const QString& displayName, const QString& endpointUrl = QString(),
                                 const QString& securityMode = QString());

    void setUserName(const QString& userName);
    void setPassword(const QString& password);
    QString userName() const;
    QString password() const;
    // Runs the dialog modally through QvelPrompt; QDialog::Accepted when OK was pressed.
    int run();

private:
    QString m_text;
    QLineEdit* m_userName;
    QLineEdit* m_password;
};

// Asks for the password of an X509 user token's private key.
class QvelX509PasswordDlg : public QDialog
{
    Q_OBJECT
public:
    explicit QvelX509PasswordDlg(const QString& displayName);

    QString password() const;
    int run();

private:
    QString m_text;
    QLineEdit* m_password;
};

// An OpenSSL PEM password callback; data is the QvelProjectNodeServer whose user
// key is read. Returns the password's length in bytes, 0 when cancelled or too
// long for the buffer (which is then all zero).
int privateKeyPasswordCallback(char* buffer, int size, int rwflag, void* data);
