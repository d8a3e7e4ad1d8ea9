/*
 * Decides when to look for a newer version, where from, and whether the answer may be used. The
 * functions keep no state apart from compiled patterns: isDue tells whether a check is owed,
 * versionFileUrl gives an address for isAllowedSource to judge, parse reads the fetched text,
 * compare orders two versions and isAllowedDownload judges the address offered.
 */
#include "qvelupdatecheck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("QvelQuenvale", text);
}

// Leading zeros do not count, so numbers of any length compare by value.
int compareNumbers(QString a, QString b)
{
    // The last digit is kept, so "000" becomes "0". After trimming, the longer number is the
    // larger: "10" beats "9", and "007" equals "7".
    const auto trim = [](QString& n) {
        int zeros = 0;
        while (zeros + 1 < n.size() && n.at(zeros) == QLatin1Char('0'))
            ++zeros;
        n.remove(0, zeros);
    };
    trim(a);
    trim(b);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

QString QvelUpdateCheck::currentVersion()
{
    return QStringLiteral("1.0.0");
}

QvelUpdateCheck::VersionFile QvelUpdateCheck::parse(const QByteArray& body)
{
    static const QRegularExpression versionLine(QStringLiteral("^V=(\\d+\\.\\d+\\.\\d+)$"));
    static const QRegularExpression addressLine(QStringLiteral("^URL=(.+)$"));
    VersionFile file;
    // A CR left at the end would keep the version pattern from matching. Latin-1 turns each byte
    // into one character, so odd bytes cannot make the conversion fail.
    const QString text = QString::fromLatin1(body).remove(QLatin1Char('\r'));
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QRegularExpressionMatch match = versionLine.match(line);
        if (match.hasMatch()) {
            file.version = match.captured(1);
            continue;
        }
        match = addressLine.match(line);
        if (match.hasMatch())
            file.address = match.captured(1);
    }
    return file;
}

bool QvelUpdateCheck::isVersion(const QString& text)
{
    static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"));
    return version.match(text).hasMatch();
}

int QvelUpdateCheck::compare(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    // "1.10.0" against "1.9.3": 1 equals 1, then 10 exceeds 9, and the result is positive without
    // a look at the last number.
    for (int i = 0; i < 3 && i < left.size() && i < right.size(); ++i) {
        if (const int order = compareNumbers(left[i], right[i]))
            return order;
    }
    return 0;
}

QUrl QvelUpdateCheck::versionFileUrl()
{
    const QByteArray given = qgetenv("QUENVALE_UPDATE_URL");
    // An empty variable counts as unset. A malformed address gives an invalid QUrl in strict mode,
    // which isAllowedSource refuses.
    if (!given.isEmpty())
        return QUrl(QString::fromUtf8(given), QUrl::StrictMode);
    return QUrl(tr("https://updates.tarrowind.com/quenvale/quenvale_win32_version.txt"), QUrl::StrictMode);
}

bool QvelUpdateCheck::isAllowedSource(const QUrl& versionFile)
{
    if (!versionFile.isValid() || versionFile.host().isEmpty())
        return false;
    if (versionFile.scheme() == QLatin1String("https"))
        return true;
    if (versionFile.scheme() != QLatin1String("http"))
        return false;
    const QString host = versionFile.host();
    // A host name that is no IP address makes a null QHostAddress, which is not loopback.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool QvelUpdateCheck::isAllowedDownload(const QUrl& versionFile, const QUrl& download)
{
    return download.isValid() && !download.host().isEmpty() && download.scheme() == versionFile.scheme() &&
           download.host() == versionFile.host();
}

bool QvelUpdateCheck::isDue(int intervalDays, const QDateTime& lastUpdate, const QDateTime& now)
{
    if (!lastUpdate.isValid())
        return true;
    // daysTo counts dates, not spans of 24 hours: from 23:50 to 00:10 the next day is one day.
    const qint64 days = lastUpdate.daysTo(now);
    return days < 0 || days >= intervalDays;
}
