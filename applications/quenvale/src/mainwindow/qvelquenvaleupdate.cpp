// The main window's update check: the first-run question, the check at start-up and
// the one from the Help menu.
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QUrl>

#include "qvelprompt.h"
#include "qvelupdatecheck.h"
#include "qvelupdatedialog.h"

namespace {
const char* const automaticProperty = "automaticUpdateCheck";
const QString updateGroup = QStringLiteral("AutomaticUpdate");
const QString lastUpdateKey = QStringLiteral("LastUpdate");
} // namespace

// The stored answer is also the mark that the question was put: while the key has no value the
// dialog comes up, and once it has one, this returns at once on each start.
void QvelQuenvale::askAutomaticUpdate()
{
    const QString checkKey = QStringLiteral("AutomaticUpdate.CheckForUpdates");
    // A stored false is not null, so a user who declined is not asked again either.
    if (!setting(checkKey, QVariant()).isNull())
        return;
    QvelUpdateDialog dialog(this);
    // The result of exec is not looked at: however the dialog is closed, its two values are stored
    // and the question counts as answered.
    QvelPrompt::exec(dialog);
    setSetting(checkKey, dialog.checkForUpdates());
    setSetting(QStringLiteral("AutomaticUpdate.UpdateInterval"), dialog.updateInterval());
    // Stored now, not at exit: a program that ends without its clean exit must not ask again.
    saveConfiguration();
}

void QvelQuenvale::checkForUpdatesAtStartup()
{
    // Without a stored answer the null value converts to false, so nothing is fetched before the
    // user has been asked.
    if (!setting(QStringLiteral("AutomaticUpdate.CheckForUpdates"), QVariant()).toBool())
        return;
    const int interval = setting(QStringLiteral("AutomaticUpdate.UpdateInterval")).toInt();
    QSettings settings;
    settings.beginGroup(updateGroup);
    // Before the first completed check there is no entry, and isDue gets an invalid QDateTime.
    const QDateTime lastUpdate =
        settings.contains(lastUpdateKey) ? settings.value(lastUpdateKey).toDateTime() : QDateTime();
    if (!QvelUpdateCheck::isDue(interval, lastUpdate, QDateTime::currentDateTime()))
        return;
    // The menu slot takes no argument, so this member tells it who is calling. It must be set
    // directly before the call, which reads and clears it.
    d->automaticUpdateCheck = true;
    sltHelpCheckUpdates();
}

void QvelQuenvale::sltHelpCheckUpdates()
{
    // The flag goes with its request: a check from the menu while the start-up
    // check is under way is still answered with a box.
    const bool automatic = d->automaticUpdateCheck;
    // Cleared before the early return below, or a refused address would leave the next check from
    // the menu marked as automatic.
    d->automaticUpdateCheck = false;
    const QUrl url = QvelUpdateCheck::versionFileUrl();
    if (!QvelUpdateCheck::isAllowedSource(url)) {
        log(QvelLogLevel::Error, tr("Refused to fetch version information from '%1': only https, or http on this computer, "
                    "is allowed")
                     .arg(url.toString()),
            -1, tr("Automatic Update"));
        return;
    }
    QNetworkReply* reply = d->networkAccessManager->get(QNetworkRequest(url));
    // get returns at once and the answer comes later through the event loop, so the mark travels
    // on the reply and not in the window, where a second check could overwrite it.
    reply->setProperty(automaticProperty, automatic);
    // Each reply has its own connection, so overlapping checks are all answered.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { sltUpdateReplyFinished(reply); });
}

// Failures go to the log for both kinds of check. A newer version is offered in a box for both
// too; only the news that nothing is newer depends on who asked.
void QvelQuenvale::sltUpdateReplyFinished(QNetworkReply* reply)
{
    // This runs inside the reply's own signal and still reads the reply below, so the deletion is
    // left to the event loop.
    reply->deleteLater();
    const bool automatic = reply->property(automaticProperty).toBool();
    const QString source = tr("Automatic Update");
    if (reply->error() != QNetworkReply::NoError) {
        log(QvelLogLevel::Error, tr("Error retrieving current version information: %1").arg(reply->errorString()), -1, source);
        return;
    }
    const QvelUpdateCheck::VersionFile file = QvelUpdateCheck::parse(reply->readAll());
    if (file.version.isEmpty() || file.address.isEmpty()) {
        log(QvelLogLevel::Error, tr("Could not retreive version or URL from server response"), -1, source);
        return;
    }
    const QString current = QvelUpdateCheck::currentVersion();
    // Both texts are tested before compare sees them; a malformed version of the program itself
    // ends the check just as a malformed one from the server does.
    if (!QvelUpdateCheck::isVersion(current) || !QvelUpdateCheck::isVersion(file.version)) {
        log(QvelLogLevel::Error, tr("Version info has invalid format (current: '%1', received: '%2')").arg(current, file.version),
            -1, source);
        return;
    }
    // An equal or older version on the server takes the branches below and counts as already
    // installed.
    if (QvelUpdateCheck::compare(file.version, current) > 0) {
        // This is the address that was asked for, not the one a redirect may have led to, so the
        // download is measured against the configured server.
        const QUrl versionFile = reply->request().url();
        // Strict parsing makes a malformed address an invalid URL, where the default mode would
        // try to repair it.
        const QUrl download(file.address, QUrl::StrictMode);
        if (!QvelUpdateCheck::isAllowedDownload(versionFile, download)) {
            log(QvelLogLevel::Error, tr("Refused download address '%1': it is not on the update server '%2'")
                         .arg(file.address, versionFile.toString(QUrl::RemovePath | QUrl::RemoveQuery)),
                -1, source);
            return;
        }
        // The address shows before anything opens; the user decides on it.
        const QString address = download.toString(QUrl::FullyEncoded);
        if (QvelPrompt::information(this, tr("Update available"),
                                    tr("An update of Quenvale is available: Quenvale V%1\n"
                                       "Click OK to download it now.\n\n%2")
                                        .arg(file.version, address),
                                    QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok)
            QDesktopServices::openUrl(download);
    } else if (automatic) {
        log(QvelLogLevel::Info, tr("The newest version of Quenvale is already installed"), -1, source);
    } else {
        QvelPrompt::information(this, tr("Already up to date"),
                                tr("The newest version of Quenvale is already installed."));
    }
    // The error paths all return earlier, so a failed check leaves the old time and stays due. An
    // offer the user cancelled does count as a check.
    QSettings settings;
    settings.beginGroup(updateGroup);
    settings.setValue(lastUpdateKey, QDateTime::currentDateTime());
}
