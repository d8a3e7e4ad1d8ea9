/*
 * Keeps login passwords behind a process-wide store pointer and a process-wide persist switch that
 * starts off. savePassword and loadPassword check the switch and the user name, then forward to
 * current(), which falls back to the libsecret store when none is set. The memory store is a plain
 * map; the libsecret one makes synchronous calls that block the caller and turns failures into
 * false or an empty string, with one log entry.
 */
#include "qvelcredentialstore.h"

#include <libsecret/secret.h>

#include "qvelquenvale.h"

namespace {
QvelCredentialStore* currentStore = nullptr;
bool persist = false;

const SecretSchema* schema()
{
    // Static because libsecret works with a pointer to it. The schema name and both attributes
    // take part in matching, so renaming one would leave passwords stored earlier unfound. The
    // null name ends the attribute list.
    static const SecretSchema s = {
        "com.tarrowind.quenvale.ServerLogin",
        SECRET_SCHEMA_NONE,
        {{"user", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"url", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}
} // namespace

QvelCredentialStore* QvelCredentialStore::current()
{
    if (!currentStore) {
        // Built at the first call that finds no store set, and kept until the process ends.
        static QvelSecretCredentialStore system;
        currentStore = &system;
    }
    return currentStore;
}

void QvelCredentialStore::setCurrent(QvelCredentialStore* store)
{
    // The store is not owned and must outlive its use. Null makes the next current() return to the
    // system store.
    currentStore = store;
}

void QvelCredentialStore::setPersistPasswords(bool on)
{
    persist = on;
}

bool QvelCredentialStore::persistPasswords()
{
    return persist;
}

void QvelCredentialStore::savePassword(const QString& url, const QString& user, const QString& password,
                                       bool storePassword)
{
    // With the switch off nothing is touched, so an older entry is not removed either. A login
    // without a user name is never stored.
    if (!persist || user.isEmpty())
        return;
    if (storePassword)
        current()->write(url, user, password);
    else
        current()->remove(url, user);
}

QString QvelCredentialStore::loadPassword(const QString& url, const QString& user)
{
    if (!persist || user.isEmpty())
        return QString();
    return current()->read(url, user);
}

bool QvelMemoryCredentialStore::write(const QString& url, const QString& user, const QString& password)
{
    entries.insert(qMakePair(url, user), password);
    return true;
}

QString QvelMemoryCredentialStore::read(const QString& url, const QString& user)
{
    return entries.value(qMakePair(url, user));
}

void QvelMemoryCredentialStore::remove(const QString& url, const QString& user)
{
    entries.remove(qMakePair(url, user));
}

void QvelSecretCredentialStore::warnOnce(const char* what, const char* message)
{
    // One flag covers reading, storing and removing: after a failed read, a failed store on the
    // same object is no longer logged.
    if (m_warned)
        return;
    m_warned = true;
    QvelQuenvale::log(60,
                      QvelQuenvale::tr("Passwords cannot be kept: the secret service refused to %1 (%2).")
                          .arg(QString::fromLatin1(what), QString::fromUtf8(message)),
                      -1, QvelQuenvale::tr("Quenvale"));
}

bool QvelSecretCredentialStore::write(const QString& url, const QString& user, const QString& password)
{
    GError* error = nullptr;
    // Named arrays, because the constData pointers must stay valid throughout the call below.
    const QByteArray u = user.toUtf8(), a = url.toUtf8(), p = password.toUtf8();
    const QByteArray label = QStringLiteral("Quenvale: %1 at %2").arg(user, url).toUtf8();
    // The attributes are name and value pairs ended by a null pointer. They alone identify the
    // entry, so saving the same user and URL again replaces the password; the label is only for
    // display.
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                                   p.constData(), nullptr, &error, "user", u.constData(), "url",
                                                   a.constData(), nullptr);
    if (error) {
        warnOnce("store", error->message);
        g_error_free(error);
        return false;
    }
    return ok;
}

QString QvelSecretCredentialStore::read(const QString& url, const QString& user)
{
    GError* error = nullptr;
    const QByteArray u = user.toUtf8(), a = url.toUtf8();
    gchar* secret = secret_password_lookup_sync(schema(), nullptr, &error, "user", u.constData(), "url",
                                                a.constData(), nullptr);
    // A missing entry is not an error: secret and error are then both null, and the result is
    // empty without a warning.
    if (error) {
        warnOnce("read", error->message);
        g_error_free(error);
    }
    const QString password = secret ? QString::fromUtf8(secret) : QString();
    // The text belongs to libsecret's allocator and needs its matching free, after the QString
    // copy has been made.
    if (secret)
        secret_password_free(secret);
    return password;
}

void QvelSecretCredentialStore::remove(const QString& url, const QString& user)
{
    GError* error = nullptr;
    const QByteArray u = user.toUtf8(), a = url.toUtf8();
    secret_password_clear_sync(schema(), nullptr, &error, "user", u.constData(), "url", a.constData(), nullptr);
    // Only an error is reported; finding no entry to remove leaves it null and passes silently.
    if (error) {
        warnOnce("remove", error->message);
        g_error_free(error);
    }
}
