/*
 * Two independent tests for pairing a configured URL with an endpoint's, one on the scheme and one
 * on port and path; neither compares host names.
 */
#include "qvelendpointmatch.h"

#include <QRegularExpression>
#include <QUrl>

bool qvelSchemesMatch(const QString& configured, const QString& endpoint)
{
    for (const char* scheme : {"opc.tcp:", "https:", "http:"}) {
        const QLatin1String s(scheme);
        if (configured.startsWith(s) && endpoint.startsWith(s))
            return true;
    }
    return false;
}

bool qvelUrlsMatchExactly(const QString& configured, const QString& endpoint)
{
    const QUrl a(configured), b(endpoint);
    if (!a.isValid() || !b.isValid() || a.port(4840) != b.port(4840))
        return false;
    static const QRegularExpression slashesOnly(QStringLiteral("^/*$"));
    // An empty path and "/" count as equal, but "/a" and "/a/" do not.
    return (slashesOnly.match(a.path()).hasMatch() && slashesOnly.match(b.path()).hasMatch()) || a.path() == b.path();
}
