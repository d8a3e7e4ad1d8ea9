#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

// Project and settings files are outside input. QSettings decodes "@Variant(...)"
// values with QDataStream, which trusts the counts inside: a list that claims 2^31
// entries in a few bytes makes it allocate until the process dies. These checks
// read the file the way the INI reader does and refuse it before Qt decodes it.
namespace QvelSettingsFile {

// True when every encoded value in the INI text is one of the plain types the
// program writes and its declared sizes fit the bytes present; reason gets the
// first refused key otherwise.
bool isSafeText(const QByteArray& text, QString* reason = nullptr);
// The same for a file; a missing file is safe (it reads as empty).
bool isSafe(const QString& fileName, QString* reason = nullptr);
// Moves an unsafe file aside as <name>.bad (replacing an older one), so the
// program starts with defaults. Returns the log line to show, empty when the
// file was safe.
QString setAsideIfUnsafe(const QString& fileName);

// Qt's INI text, but a write never goes through a link planted at the file while
// the program runs: Qt's own save follows links, so such a file is replaced whole
// by QvelFileWriter instead. A text that isSafeText refuses reads as a format error.
// Registered on first use; the program's default settings format.
QSettings::Format safeFormat();

} // namespace QvelSettingsFile
