#include "qvelsettingsfile.h"

#include "qvelfilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads a QDataStream of version Qt_4_0 (as QSettings writes it) without building
// anything, only checking that each declared size fits.
class StreamCheck
{
public:
    explicit StreamCheck(const QByteArray& bytes) : m_data(bytes) {}

    bool variant(int depth = 0)
    {
        quint32 type = 0;
        if (depth > kMaxDepth || !u32(type))
            return false;
        switch (type) {
        case 0: return true;                    // invalid
        case 1: return skip(1);                 // bool
        case 2: case 3: return skip(4);         // int, uint
        case 4: case 5: case 6: return skip(8); // qlonglong, qulonglong, double
        case 7: return skip(2);                 // QChar
        case 8: case 28: {                      // QVariantMap, QVariantHash
            quint32 n = 0;
            if (!u32(n))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!bytes() || !variant(depth + 1))
                    return false;
            return true;
        }
        case 9: {                               // QVariantList
            quint32 n = 0;
            if (!u32(n))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!variant(depth + 1))
                    return false;
            return true;
        }
        case 10: case 12: case 17: case 18: return bytes(); // QString, QByteArray, QUrl, QLocale
        case 11: {                              // QStringList
            quint32 n = 0;
            if (!u32(n))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!bytes())
                    return false;
            return true;
        }
        case 13: {                              // QBitArray
            quint32 bits = 0;
            return u32(bits) && skip((quint64(bits) + 7) / 8);
        }
        case 14: case 15: return skip(4);       // QDate, QTime
        case 16: return skip(9);                // QDateTime: date, time, spec
        case 19: case 23: case 22: case 26: return skip(16); // QRect, QLine, QSizeF, QPointF
        case 20: case 24: return skip(32);      // QRectF, QLineF
        case 21: case 25: return skip(8);       // QSize, QPoint
        default: return false;                  // nothing the program writes
        }
    }

private:
    static constexpr int kMaxDepth = 32;

    bool skip(quint64 n)
    {
        if (n > quint64(m_data.size() - m_pos))
            return false;
        m_pos += int(n);
        return true;
    }
    bool u32(quint32& value)
    {
        if (m_data.size() - m_pos < 4)
            return false;
        const auto* p = reinterpret_cast<const uchar*>(m_data.constData() + m_pos);
        value = (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
        m_pos += 4;
        return true;
    }
    // A string or byte array: its length, 0xffffffff for null, then that many bytes.
    bool bytes()
    {
        quint32 length = 0;
        return u32(length) && (length == 0xffffffffu || skip(length));
    }

    const QByteArray& m_data;
    int m_pos = 0;
};

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// One logical line as the INI reader cuts it: a backslash escapes the next
// character (line ends too), quotes hold newlines and ';', a ';' outside quotes
// ends the line. Returns false at the end.
bool nextLine(const QByteArray& data, int& pos, int& start, int& end, int& equals)
{
    const int size = data.size();
    while (pos < size && (isSpace(data.at(pos)) || data.at(pos) == '\n' || data.at(pos) == '\r'))
        ++pos;
    if (pos >= size)
        return false;
    start = pos;
    equals = -1;
    bool inQuotes = false;
    if (data.at(pos) == ';') {
        while (pos < size && data.at(pos) != '\n' && data.at(pos) != '\r')
            ++pos;
        end = start;
        return true;
    }
    while (pos < size) {
        const char c = data.at(pos);
        if (c == '\\') {
            // CR LF and LF CR after it are one escaped line end, as Qt reads them.
            const char e = pos + 1 < size ? data.at(pos + 1) : '\0';
            const char next = pos + 2 < size ? data.at(pos + 2) : '\0';
            pos += (e == '\r' && next == '\n') || (e == '\n' && next == '\r') ? 3 : 2;
            continue;
        }
        if (c == '"')
            inQuotes = !inQuotes;
        else if (c == '=' && !inQuotes && equals < 0)
            equals = pos;
        else if (!inQuotes && (c == '\n' || c == '\r' || c == ';'))
            break;
        ++pos;
    }
    if (pos > size)
        pos = size;
    end = pos;
    return true;
}

// The value's texts after unescaping, one per list element, as QSettings reads
// them (Latin-1 bytes; \x and octal escapes give one character each).
QStringList unescapedValues(const QByteArray& data, int from, int to)
{
    static const char escapes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                      {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList values;
    QString current;
    bool inQuotes = false;
    int i = from;
    while (i < to) {
        const char c = data.at(i);
        if (c == '\\') {
            if (++i >= to)
                break;
            const char e = data.at(i++);
            bool known = false;
            for (const auto& pair : escapes) {
                if (e == pair[0]) {
                    current += QLatin1Char(pair[1]);
                    known = true;
                    break;
                }
            }
            if (known)
                continue;
            if (e == 'x' || (e >= '0' && e <= '7')) {
                const int base = e == 'x' ? 16 : 8;
                int value = e == 'x' ? 0 : e - '0';
                bool any = e != 'x';
                for (int digit; i < to && (digit = digitValue(data.at(i))) >= 0 && digit < base; ++i) {
                    value = (value * base + digit) & 0xffff; // one QChar, as the reader keeps it
                    any = true;
                }
                if (any)
                    current += QChar(ushort(value));
            } else if ((e == '\n' || e == '\r') && i < to && (data.at(i) == '\n' || data.at(i) == '\r') &&
                       data.at(i) != e) {
                ++i; // an escaped line end of two characters
            }
            continue;
        }
        if (c == '"') {
            inQuotes = !inQuotes;
            ++i;
            continue;
        }
        if (c == ',' && !inQuotes) {
            values << current.trimmed();
            current.clear();
            ++i;
            continue;
        }
        current += QLatin1Char(c);
        ++i;
    }
    values << current.trimmed();
    return values;
}

bool isSafeValue(const QString& value)
{
    if (!value.startsWith(QLatin1String("@Variant(")) || !value.endsWith(QLatin1Char(')')))
        return true;
    const QByteArray payload = value.mid(9).toLatin1();
    StreamCheck check(payload);
    return check.variant();
}

} // namespace

namespace {

// Qt's INI reader and writer, reached through a private temporary file.
bool readIni(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray text = device.readAll();
    if (!QvelSettingsFile::isSafeText(text))
        return false;
    QTemporaryFile scratch;
    if (!scratch.open() || scratch.write(text) != text.size() || !scratch.flush())
        return false;
    QSettings ini(scratch.fileName(), QSettings::IniFormat);
    for (const QString& key : ini.allKeys())
        map.insert(key, ini.value(key));
    return ini.status() == QSettings::NoError;
}

bool iniText(const QSettings::SettingsMap& map, QByteArray& text)
{
    QTemporaryFile scratch;
    if (!scratch.open())
        return false;
    {
        QSettings ini(scratch.fileName(), QSettings::IniFormat);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        return false;
    text = written.readAll();
    return true;
}

// Where Qt's save will land: its working file lies in the folder of the file it
// resolved the links to.
QString workingFolder(const QFileDevice& file)
{
    char path[4096];
    const QByteArray fd = "/proc/self/fd/" + QByteArray::number(file.handle());
    const ssize_t n = ::readlink(fd.constData(), path, sizeof path - 1);
    if (n <= 0)
        return QString();
    return QFileInfo(QFile::decodeName(QByteArray(path, static_cast<int>(n)))).absolutePath();
}

bool writeIni(QIODevice& device, const QSettings::SettingsMap& map)
{
    QByteArray text;
    if (!iniText(map, text))
        return false;
    auto* file = qobject_cast<QFileDevice*>(&device);
    if (file == nullptr)
        return device.write(text) == text.size();
    const QString name = file->fileName();
    struct stat st;
    const bool link = ::lstat(QFile::encodeName(name).constData(), &st) == 0 && S_ISLNK(st.st_mode);
    if (!link && workingFolder(*file) == QFileInfo(name).absoluteDir().canonicalPath())
        return device.write(text) == text.size();
    // A link at the file: Qt would write where it points. The link itself is replaced,
    // and Qt's own save is dropped by the failure reported to it.
    QvelFileWriter::write(name, text);
    return false;
}

} // namespace

namespace QvelSettingsFile {

bool isSafeText(const QByteArray& text, QString* reason)
{
    int pos = 0, start = 0, end = 0, equals = -1;
    while (nextLine(text, pos, start, end, equals)) {
        if (equals < 0 || text.at(start) == '[')
            continue;
        for (const QString& value : unescapedValues(text, equals + 1, end)) {
            if (!isSafeValue(value)) {
                if (reason)
                    *reason = QCoreApplication::translate("QvelSettingsFile", "the value of '%1' is not a valid setting")
                                  .arg(QString::fromLatin1(text.mid(start, equals - start)).trimmed());
                return false;
            }
        }
    }
    return true;
}

bool isSafe(const QString& fileName, QString* reason)
{
    QFile file(fileName);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    return isSafeText(file.readAll(), reason);
}

QString setAsideIfUnsafe(const QString& fileName)
{
    QString reason;
    const QFileInfo info(fileName);
    // A link would have the settings written into the file it points to.
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        reason = QCoreApplication::translate("QvelSettingsFile", "not a regular file");
    else if (isSafe(fileName, &reason))
        return QString();
    const QString aside = fileName + QStringLiteral(".bad");
    QFile::remove(aside);
    if (!QFile::rename(fileName, aside))
        return QCoreApplication::translate("QvelSettingsFile", "The settings file '%1' was refused (%2) and could not "
                                                               "be moved aside; defaults are used.")
            .arg(fileName, reason);
    return QCoreApplication::translate("QvelSettingsFile",
                                       "The settings file '%1' was refused (%2); it was kept as '%3' and defaults are "
                                       "used.")
        .arg(fileName, reason, aside);
}

QSettings::Format safeFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni);
    return format;
}

} // namespace QvelSettingsFile
