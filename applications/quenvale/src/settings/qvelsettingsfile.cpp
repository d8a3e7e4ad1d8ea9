#include "qvelsettingsfile.h"

#include "qvelfilewriter.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QTemporaryFile>
#include <QTextCodec>

#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Encoded values are read here, never by QDataStream's own QVariant reader: that one
// reserves room for a list by the count the bytes claim. Lists, string lists, maps
// and hashes are built element by element. Every other value must be one of the plain
// types the program writes, which QDataStream reads in a fixed size or in steps of the
// bytes it finds; it is left to QDataStream from the start of its variant, so where
// it ends is where Qt's own reading ends (an invalid value in a stream of 4.0, say,
// is followed by a string).
class VariantReader
{
public:
    VariantReader(const QByteArray& bytes, QDataStream::Version version) : m_stream(bytes)
    {
        m_stream.setVersion(version);
    }

    // False for a type of no plain value, a nesting deeper than 32 or bytes that Qt
    // itself finds short or corrupt.
    bool read(QVariant* value) { return variant(value, 0); }

private:
    static constexpr int kMaxDepth = 32;

    bool ok() const { return m_stream.status() == QDataStream::Ok; }

    bool variant(QVariant* value, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        const qint64 start = m_stream.device()->pos();
        quint32 type = 0;
        m_stream >> type;
        // From Qt_4_2 on a variant carries its null flag ahead of the value.
        qint8 isNull = 0;
        if (m_stream.version() >= QDataStream::Qt_4_2)
            m_stream >> isNull;
        if (!ok())
            return false;
        switch (type) {
        case QMetaType::QVariantList: {
            QVariantList list;
            if (!variants(&list, depth))
                return false;
            *value = built(type, isNull, list);
            return true;
        }
        case QMetaType::QStringList: {
            QStringList list;
            if (!strings(&list))
                return false;
            *value = built(type, isNull, list);
            return true;
        }
        case QMetaType::QVariantMap: {
            QVariantMap map;
            if (!entries(static_cast<QMultiMap<QString, QVariant>*>(&map), depth))
                return false;
            *value = built(type, isNull, map);
            return true;
        }
        case QMetaType::QVariantHash: {
            QVariantHash hash;
            if (!entries(static_cast<QMultiHash<QString, QVariant>*>(&hash), depth))
                return false;
            *value = built(type, isNull, hash);
            return true;
        }
        default:
            if (!isPlain(type) || !m_stream.device()->seek(start))
                return false;
            m_stream >> *value;
            return ok();
        }
    }

    // Each element takes bytes, so a count beyond them ends at the end of the bytes.
    bool variants(QVariantList* list, int depth)
    {
        quint32 n = 0;
        m_stream >> n;
        for (quint32 i = 0; ok() && i < n; ++i) {
            QVariant element;
            if (!variant(&element, depth + 1))
                return false;
            list->append(element);
        }
        return ok();
    }

    bool strings(QStringList* list)
    {
        quint32 n = 0;
        m_stream >> n;
        for (quint32 i = 0; ok() && i < n; ++i) {
            QString element;
            m_stream >> element;
            if (ok())
                list->append(element);
        }
        return ok();
    }

    // Keys repeat as QDataStream keeps them: each entry is inserted, none replaced.
    template <typename Multi> bool entries(Multi* multi, int depth)
    {
        quint32 n = 0;
        m_stream >> n;
        for (quint32 i = 0; ok() && i < n; ++i) {
            QString key;
            QVariant element;
            m_stream >> key;
            if (!ok() || !variant(&element, depth + 1))
                return false;
            multi->insert(key, element);
        }
        return ok();
    }

    // The container as QDataStream leaves it, its null flag included.
    template <typename T> static QVariant built(quint32 type, qint8 isNull, const T& content)
    {
        if (!isNull)
            return QVariant::fromValue(content);
        QVariant value{QVariant::Type(type)};
        *static_cast<T*>(value.data()) = content;
        return value;
    }

    // The types the program's settings and projects hold: invalid, bool, the numbers,
    // QChar, QString, QByteArray, QBitArray, date and time, QUrl, QLocale and the
    // geometry types.
    static bool isPlain(quint32 type)
    {
        return type <= QMetaType::QChar || type == QMetaType::QString ||
               (type >= QMetaType::QByteArray && type <= QMetaType::QPointF);
    }

    QDataStream m_stream;
};

QStringList splitArgs(const QString& s, int index)
{
    // As Qt splits "@Rect(1 2 3 4)": at spaces, up to the closing parenthesis.
    QStringList result;
    QString item;
    for (++index; index < s.length(); ++index) {
        const QChar c = s.at(index);
        if (c == QLatin1Char(')')) {
            result.append(item);
        } else if (c == QLatin1Char(' ')) {
            result.append(item);
            item.clear();
        } else {
            item.append(c);
        }
    }
    return result;
}

// What Qt's INI reader makes of one unescaped text, with the encoded forms read
// above. False when an encoded value is refused.
bool textValue(const QString& s, QVariant* value)
{
    if (s.startsWith(QLatin1Char('@'))) {
        if (s.endsWith(QLatin1Char(')'))) {
            if (s.startsWith(QLatin1String("@ByteArray("))) {
                *value = QVariant(s.midRef(11, s.size() - 12).toLatin1());
                return true;
            }
            if (s.startsWith(QLatin1String("@String("))) {
                *value = QVariant(s.midRef(8, s.size() - 9).toString());
                return true;
            }
            if (s.startsWith(QLatin1String("@Variant(")) || s.startsWith(QLatin1String("@DateTime("))) {
                // Qt writes date and time in a stream of 5.6, everything else in one of 4.0.
                const bool dateTime = s.at(1) == QLatin1Char('D');
                const QByteArray bytes = s.midRef(dateTime ? 10 : 9).toLatin1();
                return VariantReader(bytes, dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0).read(value);
            }
            if (s.startsWith(QLatin1String("@Rect("))) {
                const QStringList args = splitArgs(s, 5);
                if (args.size() == 4) {
                    *value = QVariant(QRect(args[0].toInt(), args[1].toInt(), args[2].toInt(), args[3].toInt()));
                    return true;
                }
            } else if (s.startsWith(QLatin1String("@Size("))) {
                const QStringList args = splitArgs(s, 5);
                if (args.size() == 2) {
                    *value = QVariant(QSize(args[0].toInt(), args[1].toInt()));
                    return true;
                }
            } else if (s.startsWith(QLatin1String("@Point("))) {
                const QStringList args = splitArgs(s, 6);
                if (args.size() == 2) {
                    *value = QVariant(QPoint(args[0].toInt(), args[1].toInt()));
                    return true;
                }
            } else if (s == QLatin1String("@Invalid()")) {
                *value = QVariant();
                return true;
            }
        }
        if (s.startsWith(QLatin1String("@@"))) {
            *value = QVariant(s.mid(1));
            return true;
        }
    }
    *value = QVariant(s);
    return true;
}

// A list of texts stays one unless an element begins with a single '@': then every
// element is read as a value of its own.
bool listValue(const QStringList& texts, QVariant* value)
{
    QStringList strings = texts;
    for (int i = 0; i < strings.size(); ++i) {
        if (!strings.at(i).startsWith(QLatin1Char('@')))
            continue;
        if (strings.at(i).startsWith(QLatin1String("@@"))) {
            strings[i].remove(0, 1);
            continue;
        }
        QVariantList values;
        for (const QString& text : texts) {
            QVariant element;
            if (!textValue(text, &element))
                return false;
            values.append(element);
        }
        *value = values;
        return true;
    }
    *value = strings;
    return true;
}

// While Qt's INI reader unescapes the text, every '@' byte of its values reads as this
// lone low surrogate instead, which no decoder makes of bytes: Qt then takes no value
// for an encoded one and hands each over as the plain text it unescaped, with the
// stand-in where the '@' was. The values go through a codec of ours for that: Latin-1
// as Qt reads without one, or UTF-8 for a file with a byte order mark, as Qt reads it
// then. Keys and section names Qt reads without a codec.
constexpr ushort kAtStandIn = 0xdc40;

class AtStandInCodec : public QTextCodec
{
public:
    explicit AtStandInCodec(QTextCodec* utf8) : m_utf8(utf8) {}

    QByteArray name() const override { return m_utf8 ? "Quenvale-INI-UTF-8" : "Quenvale-INI-Latin-1"; }
    int mibEnum() const override { return m_utf8 ? -0xdc41 : -0xdc40; }

protected:
    QString convertToUnicode(const char* in, int length, ConverterState* state) const override
    {
        QString text = m_utf8 ? m_utf8->toUnicode(in, length, state) : QString::fromLatin1(in, length);
        return text.replace(QLatin1Char('@'), QChar(kAtStandIn));
    }
    // Nothing is written with it.
    QByteArray convertFromUnicode(const QChar*, int, ConverterState*) const override { return QByteArray(); }

private:
    QTextCodec* const m_utf8;
};

QTextCodec* standInCodec(bool utf8)
{
    // Qt keeps every codec made and deletes them at exit.
    static QTextCodec* const latin1 = new AtStandInCodec(nullptr);
    static QTextCodec* const unicode = new AtStandInCodec(QTextCodec::codecForName("UTF-8"));
    return utf8 ? unicode : latin1;
}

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

// Line of the first escape whose character the stand-in would not tell apart, 0
// when none: the stand-in itself anywhere, or an '@' that may begin a value or a
// list element (Qt would read that one as an encoded value itself). A value or an
// element begins after a '=' or a ','; before its first character only spaces,
// tabs, quotes, line ends and escapes that make nothing (an escaped line end, an
// unknown letter, \x without a digit) may come, and read as UTF-8, bytes that may
// make nothing. Any '=' or ',' counts, so the check errs only towards refusing.
int reservedEscapeLine(const QByteArray& text, bool utf8)
{
    static const char named[] = "abfnrtv\"?'\\";
    const int size = text.size();
    int line = 1;
    bool atStart = true;
    for (int i = 0; i < size; ++i) {
        const char c = text.at(i);
        if (c == '\n')
            ++line;
        if (c != '\\') {
            if (c == '=' || c == ',' || c == '\n' || c == '\r')
                atStart = true;
            else if (c != ' ' && c != '\t' && c != '"' && !(utf8 && uchar(c) >= 0x80))
                atStart = false;
            continue;
        }
        if (++i >= size)
            break;
        const char e = text.at(i);
        if (e != '\0' && std::strchr(named, e)) {
            atStart = false;
            continue;
        }
        const int base = e == 'x' ? 16 : 8;
        if (base == 8 && (e < '0' || e > '7')) {
            if (e == '\n')
                ++line;
            continue;
        }
        // Qt keeps the last sixteen bits of all the digits that follow.
        uint value = 0;
        bool any = false;
        int j = base == 16 ? i + 1 : i;
        for (int digit; j < size && (digit = digitValue(text.at(j))) >= 0 && digit < base; ++j) {
            value = (value * uint(base) + uint(digit)) & 0xffff;
            any = true;
        }
        if (!any)
            continue;
        if (value == kAtStandIn || (value == '@' && atStart))
            return line;
        atStart = false;
        i = j - 1;
    }
    return 0;
}

QString withAt(const QString& text)
{
    if (!text.contains(QChar(kAtStandIn)))
        return text;
    return QString(text).replace(QChar(kAtStandIn), QLatin1Char('@'));
}

enum class Reading { Read, FormatError, Refused, Unread };

// Each key of an INI text with the text Qt's reader unescaped for its value (a
// string list for a list), none read as a value yet.
Reading unescapedText(const QByteArray& text, QSettings::SettingsMap* texts, QString* reason)
{
    const bool utf8 = text.startsWith("\xef\xbb\xbf");
    if (const int line = reservedEscapeLine(text, utf8)) {
        if (reason)
            *reason = QCoreApplication::translate("QvelSettingsFile", "line %1 holds an escape of a reserved character")
                          .arg(line);
        return Reading::Refused;
    }
    QTemporaryFile scratch;
    if (!scratch.open() || scratch.write(text) != text.size() || !scratch.flush())
        return Reading::Unread;
    QSettings ini(scratch.fileName(), QSettings::IniFormat);
    // Set before the first key is asked for: Qt unescapes the sections on first use,
    // with the codec set then, which also replaces the one its reader chose for a
    // byte order mark.
    ini.setIniCodec(standInCodec(utf8));
    for (const QString& key : ini.allKeys()) {
        const QVariant raw = ini.value(key);
        if (raw.userType() == QMetaType::QStringList) {
            QStringList list = raw.toStringList();
            for (QString& element : list)
                element = withAt(element);
            texts->insert(key, list);
        } else {
            // Nothing else comes out of the reader with the stand-in.
            texts->insert(key, withAt(raw.toString()));
        }
    }
    return ini.status() == QSettings::NoError ? Reading::Read : Reading::FormatError;
}

// The keys and values of an INI text as Qt's reader finds them, the encoded values
// decoded by the reader above. Refused, with the reason, when a value is.
Reading readText(const QByteArray& text, QSettings::SettingsMap* map, QString* reason)
{
    QSettings::SettingsMap texts;
    const Reading reading = unescapedText(text, &texts, reason);
    if (reading == Reading::Refused || reading == Reading::Unread)
        return reading;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        QVariant value;
        const bool decoded = it.value().userType() == QMetaType::QStringList
                                 ? listValue(it.value().toStringList(), &value)
                                 : textValue(it.value().toString(), &value);
        if (!decoded) {
            if (reason)
                *reason = QCoreApplication::translate("QvelSettingsFile", "the value of '%1' is not a valid setting")
                              .arg(it.key());
            return Reading::Refused;
        }
        map->insert(it.key(), value);
    }
    return reading;
}

} // namespace

namespace {

// Qt's INI reader, its values decoded as above, and its writer, reached through a
// private temporary file.
bool readIni(QIODevice& device, QSettings::SettingsMap& map)
{
    QSettings::SettingsMap read;
    if (readText(device.readAll(), &read, nullptr) != Reading::Read)
        return false;
    map = read;
    return true;
}

// A project is loaded as far as it can be read.
bool readProjectIni(QIODevice& device, QSettings::SettingsMap& map)
{
    QSettings::SettingsMap read;
    const Reading reading = readText(device.readAll(), &read, nullptr);
    if (reading != Reading::Read && reading != Reading::FormatError)
        return false;
    map = read;
    return true;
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
    QSettings::SettingsMap map;
    return readText(text, &map, reason) != Reading::Refused;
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

QSettings::Format projectFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("uap"), readProjectIni, writeIni);
    return format;
}

bool unescapedTexts(const QByteArray& text, QSettings::SettingsMap* texts)
{
    const Reading reading = unescapedText(text, texts, nullptr);
    return reading == Reading::Read || reading == Reading::FormatError;
}

} // namespace QvelSettingsFile
