/*
 * Turns the OPC UA stack's description of itself and a system name into the text and mailto link
 * of a bug report. The stack's texts are read into a QvelStackTexts, body() lays them out as plain
 * text, and mailUrl() encodes that text into a link. Backslashes separate the fields within the
 * stack's texts.
 */
#include "qvelbugreport.h"

#include <QCoreApplication>
#include <QOperatingSystemVersion>
#include <QStringList>
#include <uastack/opcua_proxystub.h>

namespace {
struct WindowsRelease
{
    int major;
    int minor;
    const char* name;
    bool inMail;
};

const WindowsRelease windowsReleases[] = {
    {4, 0, "Windows NT", true},
    {5, 0, "Windows 2000", true},
    {5, 1, "Windows XP", true},
    {5, 2,
     "Windows Server 2003, Windows Server 2003 R2, Windows Home Server, Windows XP Professional x64 Edition", true},
    {6, 0, "Windows Vista, Windows Server 2008", true},
    {6, 1, "Windows 7, Windows Server 2008 R2", true},
    {6, 2, "Windows 8", false},
    {6, 3, "Windows 8.1", false},
};

QString tr(const char* text)
{
    return QCoreApplication::translate("QvelQuenvale", text);
}

// A six-part version text as labelled lines; anything shorter line by line.
QString versionLines(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\\'));
    // Fewer than six parts cannot fill the labels: a\b gives the lines a and b, and an empty text
    // gives one empty line.
    if (parts.size() < 6)
        return parts.join(QLatin1Char('\n')) + QLatin1Char('\n');
    QString lines = QStringLiteral("   Version:%1\n   Source Timestamp:%2\n   Build Timestamp:%3\n   Vendor Name:%4\n"
                                   "   Vendor Info:%5\n   Compiler:%6\n\n")
                        .arg(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);
    if (parts.size() > 6)
        lines += parts.mid(6).join(QLatin1Char('\n')) + QLatin1Char('\n');
    return lines;
}

// Indents only the lines after the first, since body() writes the first indent with the heading:
// A\B becomes A, then B behind three spaces, then an empty line.
QString configurationLines(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\n   ")) + QLatin1String("\n\n");
}

QString fromStack(const char* text)
{
    return QString::fromLatin1(text ? text : "");
}
} // namespace

QvelStackTexts QvelStackTexts::current()
{
    // The values go in by position, so their order has to match the member order of
    // QvelStackTexts.
    return {fromStack(OpcUa_ProxyStub_GetVersion()), fromStack(OpcUa_ProxyStub_GetStaticConfigString()),
            fromStack(OpcUa_P_GetVersion()), fromStack(OpcUa_P_GetConfigString())};
}

QString QvelBugReport::windowsName(const QOperatingSystemVersion& os, bool forMail)
{
    if (os.type() != QOperatingSystemVersion::Windows)
        return QString();
    for (const WindowsRelease& release : windowsReleases) {
        // Version 6.2 gives Windows 8, but an empty name with forMail; 10.0 has no row and ends
        // empty either way.
        if (release.major == os.majorVersion() && release.minor == os.minorVersion())
            return release.inMail || !forMail ? QLatin1String(release.name) : QString();
    }
    return QString();
}

QString QvelBugReport::body(const QvelStackTexts& stack, const QString& operatingSystem)
{
    QString text = QStringLiteral("Overview:\n   (Insert Text here)\n\n"
                                  "Steps to Reproduce:\n   (Insert Text here)\n\n"
                                  "Actual Results:\n   (Insert Text here)\n\n"
                                  "Expected Results:\n   (Insert Text here)\n\n\n\n\n\n");
    text += tr("Quenvale:\n   Version %1 %2\n\n").arg(QStringLiteral("1.0.0"), QStringLiteral("1"));
    text += QLatin1String("Stack Version:\n") + versionLines(stack.stackVersion);
    text += QLatin1String("Stack Configuration:\n   ") + configurationLines(stack.stackConfiguration);
    text += QLatin1String("Platform Layer Version:\n") + versionLines(stack.platformVersion);
    text += QLatin1String("Platform Layer Configuration:\n   ") + configurationLines(stack.platformConfiguration);
    text += QLatin1String("Operating System:\n   ") + operatingSystem + QLatin1Char('\n');
    return text;
}

QString QvelBugReport::address()
{
    return QStringLiteral("quenvale-bugs@tarrowind.example");
}

QUrl QvelBugReport::mailUrl(const QString& body)
{
    const QString recipient = QStringLiteral("Tarrowind Quenvale Support <%1>").arg(address());
    // Encoding keeps line breaks and ampersands of the body inside the body field. The single
    // arg() call does not search the inserted text, so codes such as %20 are not taken for place
    // markers.
    return QUrl(tr("mailto:%1?subject=%2&body=%3")
                    .arg(recipient, tr("Bug in Quenvale"), QString::fromLatin1(QUrl::toPercentEncoding(body))));
}
