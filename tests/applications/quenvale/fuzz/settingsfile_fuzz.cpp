// Project and settings files from anywhere: the check never reads outside the text,
// the program's formats read what it lets through within the fuzzer's memory limit,
// and each value they read is the one Qt's own reader makes of the same unescaped
// text (which Qt decodes within the limit too: a declared size beyond the bytes
// would exceed it).
#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "qvelsettingsfile.h"

namespace {

bool put(const QString& file, const QByteArray& text)
{
    QFile out(file);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(text) == text.size();
}

// Type, null flag and value: QVariant's == would find a NaN unequal to itself.
QByteArray bytesOf(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

// An empty text null or not alike. Qt's reader makes an empty list element null or empty by
// where it stands and by the escape that made it ("a," and ",,x" give null, ",\  " gives
// empty), which the one-text line below cannot repeat: written as nothing, an empty element
// always reads back null. A list with an "@" element is a list of variants, its texts too.
QVariant nullAsEmpty(const QVariant& value)
{
    if (value.userType() == QMetaType::QString && value.toString().isNull())
        return QVariant(QStringLiteral(""));
    if (value.userType() == QMetaType::QStringList) {
        QStringList elements = value.toStringList();
        for (QString& element : elements) {
            if (element.isNull())
                element = QStringLiteral("");
        }
        return QVariant(elements);
    }
    if (value.userType() == QMetaType::QVariantList) {
        QVariantList elements = value.toList();
        for (QVariant& element : elements)
            element = nullAsEmpty(element);
        return QVariant(elements);
    }
    return value;
}

// Every character as its own \x escape, so Qt's reader unescapes exactly the text.
QByteArray escaped(const QString& text)
{
    QByteArray line;
    for (const QChar c : text)
        line += "\\x" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return line;
}

[[noreturn]] void differs(const char* what, const QString& key)
{
    std::fprintf(stderr, "%s of '%s' differs from Qt's\n", what, key.toLocal8Bit().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    QSettings::SettingsMap texts;
    if (!QvelSettingsFile::isSafeText(text) || !QvelSettingsFile::unescapedTexts(text, &texts))
        return 0;
    // Files named anew for each input: Qt shares what it read of a path between its
    // settings objects, and takes a file of the same size and time as unchanged.
    static quint64 run = 0;
    ++run;
    const QString own = dir.filePath(QStringLiteral("own-%1.ini").arg(run));
    struct Remove
    {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{own};
    if (!put(own, text))
        return 0;

    // The project format keeps what a text with a format error holds.
    QSettings project(own, QvelSettingsFile::projectFormat());
    if (project.allKeys() != QStringList(texts.keys()))
        differs("the keys", QString());
    int ones = 0;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // A key that QSettings would first shorten ("a//b", "/a", "") names another.
        const QString& key = it.key();
        if (key.isEmpty() || key.startsWith(QLatin1Char('/')) || key.endsWith(QLatin1Char('/')) ||
            key.contains(QLatin1String("//")))
            continue;
        const QVariant value = project.value(key);
        (void)value.toString();
        // Qt's reader given that one text alone: a list as its elements between commas.
        QByteArray line = "[o]\nk=";
        if (it.value().userType() == QMetaType::QStringList) {
            const QStringList elements = it.value().toStringList();
            for (int i = 0; i < elements.size(); ++i)
                line += (i ? "," : "") + escaped(elements.at(i));
        } else {
            line += escaped(it.value().toString());
        }
        const QString one = dir.filePath(QStringLiteral("one-%1-%2.ini").arg(run).arg(++ones));
        const Remove removeOne{one};
        if (!put(one, line + "\n"))
            return 0;
        const QVariant qt = QSettings(one, QSettings::IniFormat).value(QStringLiteral("o/k"));
        if (bytesOf(nullAsEmpty(value)) != bytesOf(nullAsEmpty(qt)))
            differs("the value", key);
    }
    return 0;
}
