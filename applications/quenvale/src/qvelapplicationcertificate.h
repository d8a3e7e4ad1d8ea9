#pragma once

#include <QString>
#include <uapkicpp/uapkicertificate.h>

class QWidget;

// The application instance certificate and key in the user's PKI store. This
// holder loads the pair that is there, or, when neither file exists, quietly
// makes the default self-signed pair; it never replaces a file that exists.
class QvelApplicationCertificate
{
public:
    // The first call runs the start-up check; later calls return the same holder.
    static QvelApplicationCertificate* instance(QWidget* startupWidget = nullptr);
    static void destroyInstance();

    QString certificateFile() const { return m_certificateFile; }
    QString privateKeyFile() const { return m_privateKeyFile; }
    QString privateKeyPassword() const { return m_privateKeyPassword; }
    UaPkiCertificate certificate() const { return m_certificate; }
    // 0 when the pair is usable; -1 until the check ran or when it failed.
    int startupResult() const { return m_startupResult; }

private:
    QvelApplicationCertificate();
    int check();
    bool createDefaultPair();

    UaPkiCertificate m_certificate;
    QString m_pkiFolder;
    QString m_certificateFile;
    QString m_privateKeyFile;
    QString m_applicationName;
    QString m_privateKeyPassword;
    int m_startupResult = -1;
};
