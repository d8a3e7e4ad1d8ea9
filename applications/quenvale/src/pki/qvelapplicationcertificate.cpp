/*
 * Finds, checks and if needed creates the application's certificate and private key. The first
 * call of instance builds the one holder, whose constructor runs the whole start-up dialogue:
 * runStartup loops over checkCertificate, loadPrivateKey and keyMatches, and turns to
 * createCertificate when a new pair is wanted. The steps talk through negative status numbers,
 * with 0 for success. A new pair goes to disk through writePairFiles, which puts the old
 * certificate back if the key cannot be written. recheck later repeats the loading without
 * offering a new pair.
 */
#include "qvelapplicationcertificate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <clientsdk/uaclock.h>
#include <cstring>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/x509.h>
#include <uapkicpp/uapkirecords.h>
#include <uapkicpp/uapkirevocationlist.h>

#include "qvelfilewriter.h"
#include "qvelnewcertificatedialog.h"
#include "qvelpassworddialog.h"
#include "qvelprompt.h"
#include "qvelquenvale.h"
#include "quenvalemain.h"

namespace {

// Owned by instance and destroyInstance. There is no lock, so both belong to one thread.
QvelApplicationCertificate* holder = nullptr;
// Never cleared, but a guarded pointer: a splash already gone is not touched.
QPointer<QWidget> startupWidget;

// The context must equal the one in the QT_TRANSLATE_NOOP entries below, or the texts of the trust
// list table would stay untranslated.
QString tr(const char* text)
{
    return QCoreApplication::translate("QvelApplicationCertificate", text);
}

// The text passes as a C string, so a null character inside it would end it early.
UaString toUa(const QString& text)
{
    return UaString(text.toUtf8().constData());
}

QString fromUa(const UaString& text)
{
    return QString::fromUtf8(text.toUtf8());
}

// Copies the bytes, so the result may outlive the buffer. An empty result is what writePairFiles
// takes as a failed encoding.
QByteArray toBytes(const UaByteBuffer& buffer)
{
    return buffer.size() > 0 ? QByteArray(buffer.data(), buffer.size()) : QByteArray();
}

// An empty pair still holds a key object, only one of no type.
bool isValid(const UaPkiRsaKeyPair& keyPair)
{
    const EVP_PKEY* key = keyPair.privateKey().opensslKey();
    return key && EVP_PKEY_base_id(key) != EVP_PKEY_NONE;
}

void hideStartupWidget()
{
    if (startupWidget)
        startupWidget->hide();
}

void showStartupWidget()
{
    if (startupWidget)
        startupWidget->show();
}

// The subject key identifier of a key hashed as empty input, SHA-1 and SHA-256.
const char* const emptyInputHashes[] = {
    "DA:39:A3:EE:5E:6B:4B:0D:32:55:BF:EF:95:60:18:90:AF:D8:07:09",
    "E3:B0:C4:42:98:FC:1C:14:9A:FB:F4:C8:99:6F:B9:24:27:AE:41:E4:64:9B:93:4C:A4:95:99:1B:78:52:B8:55",
};

} // namespace

// The widget counts only in the call that creates the holder; later calls ignore it.
QvelApplicationCertificate* QvelApplicationCertificate::instance(QWidget* widget)
{
    if (!holder) {
        startupWidget = widget;
        // The constructor returns only after the start-up prompts, and holder is null until then.
        // Code that runs during those prompts must not call instance, which would start a second
        // holder.
        holder = new QvelApplicationCertificate;
    }
    return holder;
}

// Harmless without a holder. A later call of instance starts afresh, prompts included.
void QvelApplicationCertificate::destroyInstance()
{
    delete holder;
    holder = nullptr;
}

QvelApplicationCertificate::QvelApplicationCertificate()
{
    m_pkiFolder = QDir::toNativeSeparators(applicationDataPath() + QStringLiteral("/tarrowind/quenvale/PKI"));
    m_certificateFile = QDir::toNativeSeparators(m_pkiFolder + QStringLiteral("/own/certs/quenvale.der"));
    m_privateKeyFile = QDir::toNativeSeparators(m_pkiFolder + QStringLiteral("/own/private/quenvale_key.pem"));
    m_applicationName = tr("Quenvale");
    // Last in the constructor, because the start-up uses the paths and the name set above.
    m_startupResult = runStartup();
}

// Returns 0 when the certificate can be used, -1 when none loads, -2 when the user wants a new
// one, -4 when its URI has the wrong form and -6 when a trust list file is unreadable. quiet
// leaves out the questions on expiry and key identifier, and with them -2; an unreadable trust
// list file still brings up its box.
int QvelApplicationCertificate::checkCertificate(bool quiet)
{
    qDebug() << "try to load own certificate" << m_certificateFile;
    // The content decides, not the extension: a PEM text under the .der name loads at the second
    // try. When both fail, the member is left null, which keyMatches copes with.
    m_certificate = UaPkiCertificate::fromDERFile(toUa(m_certificateFile));
    if (m_certificate.isNull())
        m_certificate = UaPkiCertificate::fromPEMFile(toUa(m_certificateFile));
    if (m_certificate.isNull())
        return -1;

    const QString storeTitle = tr("%1 Certificate Store").arg(m_applicationName);
    bool wantNew = false;
    if (!quiet) {
        const UaDateTime now = UaClientSdk::UaClock::current()->now();
        const UaDateTime end = m_certificate.validTo();
        const OpcUa_Int64 days = now.daysTo(end);
        if (days < 14) {
            hideStartupWidget();
            // The day count alone cannot tell a certificate that ended three hours ago, as it may
            // be 0. The milliseconds are negative then and select the expired text.
            const QString text = days >= 0 && now.msecsTo(end) >= 0
                                     ? tr("%1's certificate will expire in %2 days!\nDo you want to create a new one?")
                                           .arg(m_applicationName)
                                           .arg(days)
                                     : tr("%1's certificate has expired.\nDo you want to create a new one?")
                                           .arg(m_applicationName);
            wantNew = QvelPrompt::critical(nullptr, storeTitle, text, QMessageBox::Yes | QMessageBox::No) ==
                      QMessageBox::Yes;
            // After a Yes the splash stays hidden, because the dialog for the new certificate
            // follows.
            if (!wantNew)
                showStartupWidget();
        }
        const UaString identifier = m_certificate.extensionValue(NID_subject_key_identifier);
        const char* text = identifier.toUtf8();
        for (const char* empty : emptyInputHashes) {
            if (text && std::strcmp(text, empty) == 0) {
                hideStartupWidget();
                // A No here does not undo a Yes to the expiry question, since wantNew is only ever
                // set to true.
                if (QvelPrompt::critical(
                        nullptr, storeTitle,
                        tr("The extensions 'SubjectKeyIdentifier' and 'AuthorityKeyIdentifier' of %1's certificate "
                           "have not been set correctly. The public key hash contained in these extensions is the "
                           "hash of an empty string. This might lead to problems connecting to servers.\nDo you "
                           "want to create a new one?")
                            .arg(m_applicationName),
                        QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
                    wantNew = true;
                if (!wantNew)
                    showStartupWidget();
            }
        }
    }
    // Tested before the URI, so the user's wish wins over -4. The difference matters in
    // createCertificate, which takes a new pair straight into the members for -2 but not for -4.
    if (wantNew)
        return -2;

    // The comparison is case-sensitive: a URI that begins with 'http:' or 'URN:' gives -4.
    if (!fromUa(m_certificate.info().uri).startsWith(QLatin1String("urn:")))
        return -4;
    QvelQuenvale::log(QvelLogLevel::Info, tr("Loaded %1's certificate.").arg(m_applicationName), -1, m_applicationName);

    // The trust lists' files, each read as its extension says; the first that fails stops the start.
    struct TrustFiles
    {
        const char* folder; // below "/trusted" and "/issuers"
        const char* suffix; // of any case
        // Loads the file only to see whether it can be read; the loaded object is dropped.
        bool (*readable)(const UaString& file);
        // Title and text are only marked for translation here and translated when shown. The text
        // takes the file's path as %1.
        const char* title;
        const char* text;
    };
    static const TrustFiles kinds[] = {
        {"/certs", ".der", [](const UaString& f) { return !UaPkiCertificate::fromDERFile(f).isNull(); },
         QT_TRANSLATE_NOOP("QvelApplicationCertificate", "Invalid Certificate"),
         QT_TRANSLATE_NOOP("QvelApplicationCertificate", "Could not load certificate '%1'. Certificates with file "
                                                         "extension '.der' have to be DER (binary) encoded.")},
        {"/crl", ".crl", [](const UaString& f) { return !UaPkiRevocationList::fromDERFile(f).isNull(); },
         QT_TRANSLATE_NOOP("QvelApplicationCertificate", "Invalid CRL"),
         QT_TRANSLATE_NOOP("QvelApplicationCertificate", "Could not load CRL '%1'. CRLs with file extension '.crl' "
                                                         "have to be DER (binary) encoded.")},
        {"/crl", ".pem", [](const UaString& f) { return !UaPkiRevocationList::fromPEMFile(f).isNull(); },
         QT_TRANSLATE_NOOP("QvelApplicationCertificate", "Invalid CRL"),
         QT_TRANSLATE_NOOP("QvelApplicationCertificate", "Could not load CRL '%1'. CRLs with file extension '.pem' "
                                                         "have to be PEM (text) encoded.")},
    };
    // Each folder is listed once (the CRL folders hold two kinds); a name filter
    // would build a pattern per listing.
    QHash<QString, QFileInfoList> listings;
    // Three kinds in two lists make six rounds over four folders, as the last two kinds share
    // theirs.
    for (const TrustFiles& kind : kinds) {
        for (const char* list : {"/trusted", "/issuers"}) {
            const QString folder = m_pkiFolder + QLatin1String(list) + QLatin1String(kind.folder);
            auto listing = listings.find(folder);
            // A missing folder lists as empty and so passes the check.
            if (listing == listings.end())
                listing = listings.insert(folder, QDir(folder).entryInfoList(QDir::Files, QDir::Unsorted));
            // Nothing is inserted into the hash during this loop, which keeps the iterator valid.
            for (const QFileInfo& info : qAsConst(*listing)) {
                if (!info.fileName().endsWith(QLatin1String(kind.suffix), Qt::CaseInsensitive))
                    continue;
                if (!kind.readable(toUa(info.absoluteFilePath()))) {
                    QvelPrompt::critical(nullptr, tr(kind.title), tr(kind.text).arg(info.absoluteFilePath()));
                    return -6;
                }
            }
        }
    }
    return 0;
}

QString QvelApplicationCertificate::unreadableKeyText() const
{
    return tr("The certificate's private key file '%1' cannot be read: it is not a regular file.").arg(m_privateKeyFile);
}

// Returns 0 with a usable key, -1 when the file is missing, -7 when the name is not a regular file
// and -3 when no key came out of it.
int QvelApplicationCertificate::loadPrivateKey()
{
    // Has to come before isFile, which is false for a missing file as well and would turn -1 into
    // -7.
    if (!QFile::exists(m_privateKeyFile))
        return -1;
    // A folder, device or pipe under the key's name holds no key, whatever the password.
    if (!QFileInfo(m_privateKeyFile).isFile())
        return -7;
    // The last argument comes back as the callback's data, through which the typed password
    // reaches this object.
    m_keyPair = UaPkiRsaKeyPair::fromPEMFile(toUa(m_privateKeyFile), nullptr, &pemPasswordCallback, this);
    // A damaged file and a cancelled prompt count as a wrong password.
    return isValid(m_keyPair) ? 0 : -3;
}

bool QvelApplicationCertificate::keyMatches() const
{
    // The certificate's own key object: a public key copy goes through its encoded
    // form and back, which costs the start-up more than the comparison.
    const EVP_PKEY* certificateKey =
        m_certificate.isNull() ? nullptr : X509_get0_pubkey(m_certificate.opensslCertificate());
    // Held in a local variable because the raw key pointer is borrowed from it and must stay valid
    // through the comparison.
    const UaPkiPrivateKey privateKey = m_keyPair.privateKey();
    const EVP_PKEY* key = privateKey.opensslKey();
    // EVP_PKEY_eq gives 0 for different keys and negative values for keys it cannot compare, so
    // only 1 counts as a match.
    const bool equal = certificateKey && key && EVP_PKEY_base_id(key) != EVP_PKEY_NONE &&
                       EVP_PKEY_eq(certificateKey, key) == 1;
    // A comparison that fails may leave entries in OpenSSL's error queue, where a later call could
    // take them for its own.
    ERR_clear_error();
    return equal;
}

// OpenSSL calls this for the password of an encrypted key. It returns the length in bytes, 0 after
// a cancelled prompt and -1 when the password does not fit.
int QvelApplicationCertificate::pemPasswordCallback(char* buffer, int size, int, void* data)
{
    QvelApplicationCertificate* self = static_cast<QvelApplicationCertificate*>(data);
    int result = 0;
    // A splash already closed (a re-check long after start-up) stays closed.
    const bool splashShown = startupWidget && startupWidget->isVisible();
    {
        // The inner block destroys the dialog before the splash comes back.
        QvelPasswordDlg dialog;
        hideStartupWidget();
        if (QvelPrompt::exec(dialog, dialog.form().label->text(), {dialog.form().label->text()},
                             {dialog.form().txtPassword}) == QDialog::Accepted) {
            const QString password = dialog.password();
            if (self)
                self->m_privateKeyPassword = password;
            // Must stay the same encoding as in writePairFiles, or a password with non-ASCII
            // letters would not open the key it was used for.
            QByteArray bytes = password.toLocal8Bit();
            // OpenSSL takes the returned length, so a text filling the buffer needs no terminator.
            if (!buffer || size < 0 || bytes.size() > size) {
                result = -1;
            } else {
                std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
                // With a buffer of 8, a password of 7 bytes gets a terminator, one of 8 fills the
                // buffer without one, and one of 9 was turned away above.
                if (bytes.size() < size)
                    buffer[bytes.size()] = '\0';
                result = bytes.size();
            }
            // volatile, so the wipe of a buffer about to be freed stays.
            volatile char* wipe = bytes.data();
            for (int i = 0; i < bytes.size(); ++i)
                wipe[i] = 0;
        }
    }
    if (splashShown)
        showStartupWidget();
    return result;
}

// Loops until a pair is accepted or the user gives up. The result is 0, or the status at which the
// start-up ended.
int QvelApplicationCertificate::runStartup()
{
    int status = -1;
    for (;;) {
        // With -2 and -5 the user has already asked for a new pair; another check would overwrite
        // that wish.
        if (status != -5 && status != -2) {
            status = checkCertificate(false);
            // A new certificate would not mend an unreadable trust list file, so none is offered.
            if (status == -6)
                break;
        }
        if (status != 0) {
            hideStartupWidget();
            // Also reached when a certificate file exists but loads neither as DER nor as PEM.
            if (status == -1) {
                QvelPrompt::information(
                    nullptr, tr("Welcome to the %1 Initial Application Setup").arg(m_applicationName),
                    tr("When starting %1 for the first time, you have to create an application instance certificate "
                       "to identify your installation.\nThis is needed to use OPC Unified Architecture security. UA "
                       "security allows you to authenticate your application as well as to use encryption and "
                       "digital signatures to protect your communication.\n\nPress OK to generate your personal "
                       "X.509 application instance certificate and the corresponding RSA keys.")
                        .arg(m_applicationName));
            } else if (status == -4) {
                QvelPrompt::information(
                    nullptr, tr("%1 Certificate Generation Setup").arg(m_applicationName),
                    tr("The application URI '%1' of the existing instance certificate is not compliant with the "
                       "standard form of application URIs\n(e.g. 'urn:localhost:Tarrowind:%2').\n\nPress OK to "
                       "generate a new X.509 application instance certificate and the corresponding RSA keys.")
                        .arg(fromUa(m_certificate.info().uri), m_applicationName));
            }
            const int created = createCertificate(status);
            if (created == Cancelled) {
                // The program ends next; the user should know why.
                QvelPrompt::information(nullptr, tr("%1 Certificate Store").arg(m_applicationName),
                                        tr("No application instance certificate was created, so %1 ends now.\n"
                                           "Start %1 again to create one.")
                                            .arg(m_applicationName));
                break;
            }
            if (created == Failed) {
                // The old pair stays: check it again, so the user may retry or go on with it.
                status = -1;
                continue;
            }
            // For these two, createCertificate has already filled the members. After -1 and -4 the
            // loop goes round instead, and the new pair is read back from disk, key password
            // included.
            if (status == -2 || status == -5) {
                status = 0;
                break;
            }
            continue;
        }
        showStartupWidget();
        // From here on -1 stands for a missing key file, no longer for a missing certificate.
        status = loadPrivateKey();
        if (status == -3 || status == -1 || status == -7) {
            hideStartupWidget();
            const QMessageBox::StandardButton answer =
                status == -3
                    ? QvelPrompt::warning(nullptr, tr("Wrong password"),
                                          tr("The PEM password you have specified was not correct. Do you want to "
                                             "retry? Press 'Reset' to generate a new certificate and private key."),
                                          QMessageBox::Yes | QMessageBox::Cancel | QMessageBox::Reset)
                : status == -1
                    ? QvelPrompt::critical(nullptr, tr("Private Key Not Found"),
                                           tr("The certificate's private key could not be found.Press 'Reset' to "
                                              "generate a new certificate and private key."),
                                           QMessageBox::Reset | QMessageBox::Cancel)
                    : QvelPrompt::critical(nullptr, tr("Private Key Not Readable"),
                                           unreadableKeyText() +
                                               tr(" Press 'Reset' to generate a new certificate and private key."),
                                           QMessageBox::Reset | QMessageBox::Cancel);
            showStartupWidget();
            // Cancel ends with the status, Reset asks for a new pair, anything else checks again.
            if (answer == QMessageBox::Cancel)
                break;
            // With -2 the next round skips the check and goes straight to creating. After Yes the
            // status is still -3, so the next round checks the certificate again before it asks
            // for the password.
            if (answer == QMessageBox::Reset)
                status = -2;
            continue;
        }
        if (keyMatches())
            break;
        hideStartupWidget();
        const QMessageBox::StandardButton answer = QvelPrompt::warning(
            nullptr, tr("Private Key does not match Certificate"),
            tr("The private key does not match the certificate's public key.\nDo you want to create a new "
               "certificate?"),
            QMessageBox::Yes | QMessageBox::No);
        showStartupWidget();
        // The status is 0 at this point, so a No ends the start-up as a success with the pair that
        // does not match.
        if (answer == QMessageBox::No)
            break;
        status = -5;
    }
    showStartupWidget();
    return status;
}

// Cancelled means the user closed the dialog, Failed that no pair was made or written, Written
// that both files are in place. The status says why a new pair is needed.
QvelApplicationCertificate::Creation QvelApplicationCertificate::createCertificate(int status)
{
    QvelNewCertificateDlg dialog;
    const QString host = qvelLocalHostName();
    // On a host named pc1 the untranslated name gives 'Quenvale@pc1'.
    dialog.setCommonName(QStringLiteral("%1@%2").arg(m_applicationName, host));
    dialog.setApplicationUri(QStringLiteral("urn:%1:%2:%3").arg(host, tr("Tarrowind"), m_applicationName));
    // In these cases an older certificate can supply the dialog's fields. If it does not load as
    // DER, the defaults set above remain.
    if (status == -2 || status == -4 || status == -5) {
        const UaPkiCertificate old = UaPkiCertificate::fromDERFile(toUa(m_certificateFile));
        if (!old.isNull()) {
            // The old URI is not taken over: the standard form replaces it.
            dialog.setFromCertificate(old);
        }
    }
    if (QvelPrompt::exec(dialog) != QDialog::Accepted)
        return Cancelled;

    const UaPkiCertificate* certificate = dialog.certificate();
    const UaPkiRsaKeyPair* keyPair = dialog.keyPair();
    // Tested before any file is touched, which is what the message promises.
    if (!certificate || certificate->isNull() || !keyPair || !isValid(*keyPair)) {
        QvelPrompt::critical(nullptr, tr("%1 Certificate Store").arg(m_applicationName),
                             tr("Could not create the new certificate and private key. The existing files stay "
                                "unchanged."));
        return Failed;
    }
    if (!writePair(*certificate, *keyPair, dialog.password()))
        return Failed;
    if (status == -2 || status == -5) {
        // The loop ends here without a second check: the holder takes the new pair itself.
        m_certificate = *certificate;
        // The dialog and the pair it hands out end with this method, so the members take copies.
        m_keyPair = *keyPair;
        m_privateKeyPassword = dialog.password();
    }
    return Written;
}

// Adds the error box to writePairFiles, which reports only through its error text.
bool QvelApplicationCertificate::writePair(const UaPkiCertificate& certificate, const UaPkiRsaKeyPair& keyPair,
                                           const QString& password)
{
    QString error;
    const bool written = writePairFiles(m_certificateFile, m_privateKeyFile, certificate, keyPair, password, &error);
    if (!written)
        QvelPrompt::critical(nullptr, tr("%1 Certificate Store").arg(m_applicationName),
                             tr("Could not write the new certificate and private key:\n%1").arg(error));
    return written;
}

// Uses no member, only its arguments. error must not be null, as it is written to without a test.
bool QvelApplicationCertificate::writePairFiles(const QString& certificateFile, const QString& privateKeyFile,
                                                const UaPkiCertificate& certificate, const UaPkiRsaKeyPair& keyPair,
                                                const QString& password, QString* error)
{
    // Both parts are encoded before the first write, so a failed encoding leaves the files as they
    // were.
    const QByteArray der = toBytes(certificate.toDER());
    QByteArray secret = password.toLocal8Bit();
    const QByteArray pem = toBytes(keyPair.toPEM(secret.isEmpty() ? nullptr : secret.constData()));
    volatile char* wipe = secret.data();
    for (int i = 0; i < secret.size(); ++i)
        wipe[i] = 0;

    if (der.isEmpty() || pem.isEmpty()) {
        *error = tr("The certificate or the private key could not be encoded.");
        return false;
    }
    // The pair changes together: when the key cannot be written, the old certificate goes back.
    QFile oldFile(certificateFile);
    // False on a first creation. There is nothing to put back then, and undoing means removing the
    // new certificate.
    const bool hadCertificate = oldFile.open(QIODevice::ReadOnly);
    const QByteArray old = hadCertificate ? oldFile.readAll() : QByteArray();
    // Closed before the write, because Windows can refuse to replace a file that is still open.
    oldFile.close();
    if (!QvelFileWriter::write(certificateFile, der, error))
        return false;
    // 0600 lets only the owner read and write the key file.
    if (QvelFileWriter::write(privateKeyFile, pem, error, 0600))
        return true;
    QString restoreError;
    const bool restored =
        hadCertificate ? QvelFileWriter::write(certificateFile, old, &restoreError) : QFile::remove(certificateFile);
    // The reason the key could not be written stays first; the failed undo is added on a line of
    // its own.
    if (!restored)
        *error += QLatin1Char('\n') + restoreError;
    return false;
}

// Reloads certificate and key into the members and reports problems without offering a new pair.
// Only a wrong password repeats the loop.
void QvelApplicationCertificate::recheck()
{
    // The result is not used: a certificate that did not load is null and ends in the mismatch
    // warning below, provided the key loads.
    checkCertificate(true);
    for (;;) {
        const int status = loadPrivateKey();
        if (status == -3) {
            if (QvelPrompt::warning(nullptr, tr("Wrong password"),
                                    tr("The PEM password you have specified was not correct. Do you want to retry?"),
                                    QMessageBox::Yes | QMessageBox::Cancel) == QMessageBox::Cancel)
                return;
            continue;
        }
        if (status == -1) {
            QvelPrompt::critical(nullptr, tr("Private Key Not Found"),
                                 tr("The certificate's private key could not be found."));
            return;
        }
        if (status == -7) {
            QvelPrompt::critical(nullptr, tr("Private Key Not Readable"), unreadableKeyText());
            return;
        }
        // The box only informs; the loaded pair stays in the members.
        if (!keyMatches())
            QvelPrompt::warning(nullptr, tr("Private Key does not match Certificate"),
                                tr("The private key does not match the certificate's public key."),
                                QMessageBox::Ok);
        return;
    }
}
