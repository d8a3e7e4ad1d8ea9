#pragma once

#include <QMap>
#include <QPair>
#include <QString>

// Passwords kept for server logins, never in a file of ours. User name and server
// URL are separate keys, so "a@b" at "c" and "a" at "b@c" never meet.
class QvelCredentialStore
{
public:
    virtual ~QvelCredentialStore() = default;

    // False when nothing was stored.
    virtual bool write(const QString& url, const QString& user, const QString& password) = 0;
    // Empty when there is no entry or no store.
    virtual QString read(const QString& url, const QString& user) = 0;
    virtual void remove(const QString& url, const QString& user) = 0;

    // The store passwords go to; the system's secret service unless a test set another.
    static QvelCredentialStore* current();
    static void setCurrent(QvelCredentialStore* store);

    // The process-wide persist-passwords switch ("General.PersistPasswords").
    static void setPersistPasswords(bool on);
    static bool persistPasswords();

    // What saving a server's login does: with the switch and the setting's own flag
    // on, the password is written; with the flag off an older entry is removed.
    static void savePassword(const QString& url, const QString& user, const QString& password, bool storePassword);
    static QString loadPassword(const QString& url, const QString& user);
};

class QvelMemoryCredentialStore : public QvelCredentialStore
{
public:
    bool write(const QString& url, const QString& user, const QString& password) override;
    QString read(const QString& url, const QString& user) override;
    void remove(const QString& url, const QString& user) override;

    QMap<QPair<QString, QString>, QString> entries;   // (url, user) to password
};

// The desktop's Secret Service (libsecret). Without one nothing is stored and one
// warning is logged.
class QvelSecretCredentialStore : public QvelCredentialStore
{
public:
    bool write(const QString& url, const QString& user, const QString& password) override;
    QString read(const QString& url, const QString& user) override;
    void remove(const QString& url, const QString& user) override;

private:
    void warnOnce(const char* what, const char* message);
    bool m_warned = false;
};
