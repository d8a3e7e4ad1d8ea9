#pragma once

#include <QByteArray>
#include <QString>

class QDateTime;
class QUrl;

// The rules of the update check, apart from the window that runs it.
namespace QvelUpdateCheck {

// The version this program compares the update server's against.
QString currentVersion();

struct VersionFile
{
    QString version;   // "n.n.n", empty when no line gave one
    QString address;   // the download address, empty when no line gave one
};

// Lines "V=n.n.n" and "URL=..." of the version file; CR is dropped, other lines
// are skipped and a later line wins.
VersionFile parse(const QByteArray& body);

// Whether text is three dot-separated decimal numbers.
bool isVersion(const QString& text);

// Negative, zero or positive as version a is older than, equal to or newer than b,
// number by number; both must pass isVersion.
int compare(const QString& a, const QString& b);

// The version file's address: QUENVALE_UPDATE_URL when set, else the update server's.
QUrl versionFileUrl();

// Fetching over https, or over plain http from this computer only: anything else
// could be answered by whoever is on the path.
bool isAllowedSource(const QUrl& versionFile);

// A download address is offered only on the version file's own scheme and host.
bool isAllowedDownload(const QUrl& versionFile, const QUrl& download);

// The start-up rule: due without a last check, when at least intervalDays passed
// since it, and when it lies in the future (the clock was set back).
bool isDue(int intervalDays, const QDateTime& lastUpdate, const QDateTime& now);

} // namespace QvelUpdateCheck
