#pragma once

#include <QString>
#include <QUrl>

class QOperatingSystemVersion;

// The communication stack's and its platform layer's version and configuration
// texts, as the About dialog and the bug report show them.
struct QvelStackTexts
{
    QString stackVersion;
    QString stackConfiguration;
    QString platformVersion;
    QString platformConfiguration;

    // The running stack's texts, read as Latin-1.
    static QvelStackTexts current();
};

// The prepared bug-report mail.
class QvelBugReport
{
public:
    // The Windows release name of os, or empty for any other system or release;
    // forMail leaves out the releases the bug report does not name.
    static QString windowsName(const QOperatingSystemVersion& os, bool forMail);
    // The mail's body: the questions to answer, then the program's, the stack's and
    // the system's identification.
    static QString body(const QvelStackTexts& stack, const QString& operatingSystem);
    static QUrl mailUrl(const QString& body);
    static QString address();
};
