#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

// Project and settings files are outside input. Qt's INI reader decodes "@Variant(...)"
// values with QDataStream, which trusts the counts inside: a list that claims 2^31
// entries in a few bytes makes it allocate until the process dies. So the program
// reads these files with Qt's INI reader for everything but the values, which it
// takes as the plain texts Qt unescaped and decodes itself, building lists element by
// element; the check below is that same reading.
namespace QvelSettingsFile {

// True when every value in the INI text decodes to one of the plain types the
// program writes within the bytes present; reason gets the first refused key (or the
// line of an escape the reading reserves) otherwise.
bool isSafeText(const QByteArray& text, QString* reason = nullptr);
// The same for a file; a missing file is safe (it reads as empty).
bool isSafe(const QString& fileName, QString* reason = nullptr);
// Moves an unsafe file aside as <name>.bad (replacing an older one), so the
// program starts with defaults. Returns the log line to show, empty when the
// file was safe.
QString setAsideIfUnsafe(const QString& fileName);

// Qt's INI text, read as above, but a write never goes through a link planted at the
// file while the program runs: Qt's own save follows links, so such a file is
// replaced whole by QvelFileWriter instead. A text that isSafeText refuses, or one
// with a format error, reads as a format error. Registered on first use; the
// program's default settings format.
QSettings::Format safeFormat();
// The same for project files, which load as far as they can be read: a format error
// keeps what Qt's reader found.
QSettings::Format projectFormat();

// Each key of the INI text with the text Qt's reader unescaped for its value (a
// string list for a list), before any is read as a value; false for a text refused
// before that. For tests, which hold the values against Qt's own.
bool unescapedTexts(const QByteArray& text, QSettings::SettingsMap* texts);

} // namespace QvelSettingsFile
