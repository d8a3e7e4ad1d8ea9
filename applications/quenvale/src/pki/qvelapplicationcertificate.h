#pragma once

#include <QString>
#include <uapkicpp/uapkicertificate.h>
#include <uapkicpp/uapkirsakeypair.h>

class QWidget;

// The one owner of the application instance certificate and its private key in
// the user's PKI store. Its construction runs the start-up check: it loads and
// checks the pair, asks for the key's password, and makes a new pair with the
// user when there is none or the user wants one.
class QvelApplicationCertificate
{
public:
    // The first call stores the start-up widget and runs the check; later calls
    // return the same holder and ignore their argument.
    static QvelApplicationCertificate* instance(QWidget* startupWidget = nullptr);
    static void destroyInstance();

    QString certificateFile() const { return m_certificateFile; }
    QString privateKeyFile() const { return m_privateKeyFile; }
    QString privateKeyPassword() const { return m_privateKeyPassword; }
    UaPkiCertificate certificate() const { return m_certificate; }
    // -1 until the check has ended, then its result: 0 lets the program start.
    int startupResult() const { return m_startupResult; }

    // 0; -1 no readable certificate; -2 the user wants a new one; -4 the URI is not
    // of the "urn:" form; -6 a trust-list file is unreadable (the user was told).
    // quiet leaves out the expiry and key-identifier questions.
    int checkCertificate(bool quiet);
    // 0; -1 no key file; -3 no usable key (wrong or cancelled password, damaged file).
    // 0, -1 missing, -3 not loadable (wrong password or damaged), -7 no regular file.
    int loadPrivateKey();
    QString unreadableKeyText() const;
    // Checks the pair again after the certificate manager has closed.
    void recheck();

    // OpenSSL's PEM password callback; holder is the QvelApplicationCertificate.
    // Returns the length written, 0 when cancelled, -1 when the text does not fit.
    static int pemPasswordCallback(char* buffer, int size, int rwflag, void* holder);
    // Replaces both files, the key owner-only and encrypted when password is not
    // empty; when either write fails the old pair stays and error tells why.
    static bool writePairFiles(const QString& certificateFile, const QString& privateKeyFile,
                               const UaPkiCertificate& certificate, const UaPkiRsaKeyPair& keyPair,
                               const QString& password, QString* error);

private:
    QvelApplicationCertificate();
    int runStartup();
    enum Creation { Written, Cancelled, Failed };
    // Runs the new-certificate dialog for status and writes the pair; on Failed the
    // old files stay and the user has been told.
    Creation createCertificate(int status);
    bool writePair(const UaPkiCertificate& certificate, const UaPkiRsaKeyPair& keyPair, const QString& password);
    bool keyMatches() const;

    UaPkiCertificate m_certificate;
    UaPkiRsaKeyPair m_keyPair;
    QString m_pkiFolder;
    QString m_certificateFile;
    QString m_privateKeyFile;
    QString m_applicationName;
    QString m_privateKeyPassword;
    int m_startupResult = -1;
};
