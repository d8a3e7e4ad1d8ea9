// Hostile project and settings texts are refused before the settings reader
// decodes them; everything the program itself writes passes.
#include <QBitArray>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>
#include <cmath>
#include <gtest/gtest.h>

#include "qvelsettingsfile.h"

namespace {

// A StringList claiming 2^31 - 1 entries in four bytes.
const QByteArray kHugeList = "[Servers]\n1\\Name=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n";

QByteArray written(const std::function<void(QSettings&)>& fill)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("s.ini"));
    {
        QSettings settings(file, QSettings::IniFormat);
        fill(settings);
    }
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool put(const QString& name, const QByteArray& bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray testData(const char* name)
{
    QFile f(QStringLiteral(QV_SETTINGS_DATA "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Type, null flag and value: QVariant's == would find a NaN unequal to itself.
std::string hexOf(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes.toHex().toStdString();
}

// The text read by Qt's INI reader and by both of the program's formats: the same
// keys with the same values (a text with a format error reads as empty in the
// settings format).
void expectReadAsQtReadsIt(const QByteArray& text)
{
    SCOPED_TRACE(text.toStdString());
    ASSERT_TRUE(QvelSettingsFile::isSafeText(text));
    QTemporaryDir dir;
    const QString names[] = {dir.filePath("qt.ini"), dir.filePath("settings.ini"), dir.filePath("project.uap")};
    for (const QString& name : names)
        ASSERT_TRUE(put(name, text));
    QSettings qt(names[0], QSettings::IniFormat);
    QSettings settings(names[1], QvelSettingsFile::safeFormat());
    QSettings project(names[2], QvelSettingsFile::projectFormat());
    const QStringList keys = qt.allKeys();
    EXPECT_FALSE(keys.isEmpty());
    EXPECT_EQ(project.allKeys(), keys);
    EXPECT_EQ(settings.allKeys(), qt.status() == QSettings::NoError ? keys : QStringList());
    for (const QString& key : keys) {
        EXPECT_EQ(hexOf(project.value(key)), hexOf(qt.value(key))) << key.toStdString();
        if (qt.status() == QSettings::NoError) {
            EXPECT_EQ(hexOf(settings.value(key)), hexOf(qt.value(key))) << key.toStdString();
        }
    }
}

TEST(SettingsFile, WhatTheProgramWritesIsAccepted)
{
    const QByteArray text = written([](QSettings& s) {
        s.setValue("a/bytes", QByteArray("\0\1\2()\\,\"x", 10));
        s.setValue("a/when", QDateTime(QDate(2026, 12, 19), QTime(13, 0), Qt::UTC));
        s.setValue("a/list", QStringList{"x", "y,z", ""});
        s.setValue("a/empty", QStringList());
        s.setValue("a/mixed", QVariantList{1, QString("two"), QVariantList{3.5, QByteArray("4")}});
        s.setValue("a/map", QVariantMap{{"k", QDateTime::currentDateTime()}, {"n", 7}});
        s.setValue("a/number", 12);
        s.setValue("a/text", QString::fromUtf8("@Variant(not really) ;\"quoted\""));
        s.setValue("b/geometry", QByteArray(300, '\xff'));
    });
    ASSERT_FALSE(text.isEmpty());
    QString reason;
    EXPECT_TRUE(QvelSettingsFile::isSafeText(text, &reason)) << reason.toStdString() << "\n" << text.toStdString();
}

// Every kind of value the settings and project files hold, as Qt writes it, and texts
// written by hand in the forms Qt's reader takes: the program reads each as Qt does.
TEST(SettingsFile, ValuesReadAsQtReadsThem)
{
    expectReadAsQtReadsIt(written([](QSettings& s) {
        s.setValue("General.Number", 12);
        s.setValue("General.Big", Q_UINT64_C(18446744073709551615));
        s.setValue("General.Half", 0.5);
        s.setValue("General.NotANumber", std::nan(""));
        s.setValue("General.On", true);
        s.setValue("a/bytes", QByteArray("\0\1\2()\\,\"x@", 11));
        s.setValue("a/null", QString());
        s.setValue("a/text", QString::fromUtf8("@Variant(not really) ;\"quoted\" \xc3\xa9\xe2\x82\xac"));
        s.setValue("a/list", QStringList{"x", "@y", "@@z", "", " spaced "});
        s.setValue("a/one", QStringList{"only"});
        s.setValue("a/empty", QStringList());
        s.setValue("a/mixed", QVariantList{1, QString("two"), QVariant(), QVariantList{3.5, QByteArray("4")}});
        s.setValue("a/map", QVariantMap{{"k", QDate(2026, 1, 2)}, {"n", QVariantList{QTime(1, 2, 3), QChar(0x20ac)}}});
        s.setValue("a/hash", QVariantHash{{"u", QUrl("opc.tcp://host:4840/x?y")}, {"l", QLocale(QLocale::German)}});
        s.setValue("a/bits", QBitArray(13, true));
        s.setValue("a/geometry", QVariantList{QRect(1, 2, 3, 4), QSize(5, 6), QPoint(-7, 8), QRectF(0.5, 1, 2, 3),
                                              QSizeF(1, 2), QPointF(3, 4), QLine(1, 2, 3, 4), QLineF(1, 2, 3, 4)});
        s.setValue("a/rect", QRect(1, 2, 3, 4));
        s.setValue("a/invalid", QVariant());
        s.setValue("b/utc", QDateTime(QDate(2026, 12, 19), QTime(13, 0), Qt::UTC));
        s.setValue("b/local", QDateTime(QDate(2026, 12, 19), QTime(13, 0), Qt::LocalTime));
        s.setValue("b/offset", QDateTime(QDate(2026, 12, 19), QTime(13, 0), Qt::OffsetFromUTC, 3600));
        s.setValue("b/zone", QDateTime(QDate(2026, 6, 19), QTime(13, 0), QTimeZone("Europe/Berlin")));
        s.setValue("b/inList", QVariantList{QDateTime(QDate(2026, 12, 19), QTime(13, 0), Qt::UTC)});
        s.setValue(QString::fromUtf8("c/k\xc3\xa9y with space"), "v");
    }));
    const QByteArray byHand[] = {
        "[General]\nplain = text with spaces  \nquoted=\" kept \" , second\n",
        "[a]\nk=\\x41\\102\\x\\q\\a\\\"\\x20\\\nnext\n",
        "[a]\nat=a\\x40b\nlist=x, @Invalid(), @@y, @Rect(1 2 3 4), @Size(5 6), @Point(7 8), @String(s)\n",
        "[a]\nodd=@Rect(1 2 3), @Size(1), @Point(x y)\nwrapped=@ByteArray(x)\n",
        "; a comment\n[a]\nk=1 ; after\nk=2\n[b]\nj=3\n[a]\nm=4\n",
        "[%General]\nk=1\n[a%2Fb]\nk%U00E9=2\n",
        "\xef\xbb\xbf[a]\nk=caf\xc3\xa9\nv=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0\\xe9\\0@)\n",
        "[a]\nk=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\x2\\0\\0\\0\\x5)\n",
        "[a]\r\nk=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)trailing)\r\nno equals\r\n",
        // A list and a map whose null flag is set, in a stream of 5.6.
        "[a]\nl=@DateTime(\\0\\0\\0\\t\\x1\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)\n"
        "m=@DateTime(\\0\\0\\0\\b\\x1\\0\\0\\0\\x1\\0\\0\\0\\x2\\0k\\0\\0\\0\\x2\\0\\0\\0\\0\\x5)\n",
    };
    for (const QByteArray& text : byHand)
        expectReadAsQtReadsIt(text);
}

TEST(SettingsFile, DeclaredSizesBeyondTheBytesAreRefused)
{
    const QByteArray huge = "\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)";
    const struct
    {
        const char* name;
        QByteArray text;
        bool safe;
        const char* why; // in the reason of a refused text
    } rows[] = {
        {"huge string list", kHugeList, false, "'Servers/1/Name'"},
        {"huge list in a quoted value", "[a]\nk=\"@Variant(" + huge + "\"\n", false, "'a/k'"},
        {"huge list as a list element", "[a]\nk=x, @Variant(" + huge + "\n", false, "'a/k'"},
        {"huge string", "[a]\nk=@Variant(\\0\\0\\0\\n\\x7f\\xff\\xff\\xff)\n", false, "'a/k'"},
        {"huge byte array in a map", "[a]\nk=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\0\\0\\0\\0\\f\\x7f\\xff\\xff\\xff)\n",
         false, "'a/k'"},
        {"octal escapes", "[a]\nk=@Variant(\\0\\0\\0\\13\\177\\377\\377\\377)\n", false, "'a/k'"},
        {"continued line", "[a]\nk=@Variant(\\0\\0\\0\\v\\\n\\x7f\\xff\\xff\\xff)\n", false, "'a/k'"},
        // Qt takes a backslash before CR LF or LF CR as one escaped line end.
        {"continued by an escaped CR LF", "[a]\r\nk=@Variant(\\0\\0\\0\\v\\\r\n\\x7f\\xff\\xff\\xff)\r\n", false, "'a/k'"},
        {"continued by an escaped LF CR", "[a]\nk=@Variant(\\0\\0\\0\\v\\\n\r\\x7f\\xff\\xff\\xff)\n", false, "'a/k'"},
        // In a stream of 4.0 an invalid value is followed by a string, which Qt reads:
        // the list behind it is the second element's, which claims 2^31 - 1 elements.
        {"list behind an invalid element",
         "[a]\nk=@Variant(\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0\\0\\0\\0\\0\\0" + huge + "\n", false, "'a/k'"},
        // Qt writes date and time in a stream of 5.6, with a null flag after each type.
        {"huge list as a date and time", "[a]\nk=@DateTime(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n", false, "'a/k'"},
        {"date and time in a list", "[a]\nk=x, @DateTime(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)\n", false, "'a/k'"},
        // An '@' made by an escape where a value or element begins: Qt would decode it
        // itself, so the reading refuses it.
        {"value begun by an escaped @", "[a]\nk=\\x40Variant(" + huge + "\n", false, "line 2"},
        {"octal @ after spaces and quotes", "[a]\nk= \"\"\\100Variant(" + huge + "\n", false, "line 2"},
        {"escaped @ after escapes that make nothing", "[a]\nk=\\q\\x\\\n\\x0040Variant(" + huge + "\n", false, "line 3"},
        {"escaped @ beginning an element", "[a]\nk=x,\\x40Variant(" + huge + "\n", false, "line 2"},
        {"escape of the reserved stand-in", "[a]\nk=a\\xdc40\n", false, "line 2"},
        {"escaped @ inside a value", "[a]\nk=@ByteArray(\\x0\\x40)\nj=a\\x40\n", true, ""},
        {"escaped backslash before x40", "[a]\nk=\\\\x40Variant(" + huge + "\n", true, ""},
        {"type of no plain value", "[a]\nk=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x4user)\n", false, "'a/k'"},
        {"nested too deep", "[a]\nk=@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(40) + ")\n", false,
         "'a/k'"},
        {"truncated int", "[a]\nk=@Variant(\\0\\0\\0\\x2\\0)\n", false, "'a/k'"},
        {"complete int", "[a]\nk=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n", true, ""},
        {"null string", "[a]\nk=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xff)\n", true, ""},
        {"in a comment", "; k=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n[a]\nk=1\n", true, ""},
        {"not closed", "[a]\nk=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff\n", true, ""},
        {"byte array form", "[a]\nk=@ByteArray(\\x7f\\xff\\xff\\xff)\n", true, ""},
        // Only the last of a repeated key is read, by Qt's reader as by the program's.
        {"repeated key", "[a]\nk=@Variant(" + huge + "\nk=1\n", true, ""},
    };
    for (const auto& row : rows) {
        QString reason;
        EXPECT_EQ(QvelSettingsFile::isSafeText(row.text, &reason), row.safe) << row.name;
        if (!row.safe) {
            EXPECT_TRUE(reason.contains(QLatin1String(row.why))) << row.name << ": " << reason.toStdString();
        }
    }
}

// The text the fuzzer found: Qt's reader reserved room for a list that a string read
// behind an invalid element put at the place of the next element.
TEST(SettingsFile, TheProgramsReaderRefusesAListBehindAnInvalidElement)
{
    const QByteArray text = testData("list-behind-invalid-element.ini");
    ASSERT_EQ(text.size(), 1175);
    QString reason;
    EXPECT_FALSE(QvelSettingsFile::isSafeText(text, &reason));
    EXPECT_TRUE(reason.startsWith("the value of '")) << reason.toStdString();
    // A file each: Qt shares what it read of a path between its settings objects.
    QTemporaryDir dir;
    for (const QSettings::Format format : {QvelSettingsFile::safeFormat(), QvelSettingsFile::projectFormat()}) {
        const QString file = dir.filePath(QStringLiteral("file%1").arg(int(format)));
        ASSERT_TRUE(put(file, text));
        QSettings settings(file, format);
        EXPECT_TRUE(settings.allKeys().isEmpty());
        EXPECT_EQ(settings.status(), QSettings::FormatError);
    }
}

// A repeated key is read once, with its last value: the values before it are never
// decoded, not even by Qt's reader underneath.
TEST(SettingsFile, ARepeatedKeyReadsItsLastValue)
{
    QTemporaryDir dir;
    for (const QSettings::Format format : {QvelSettingsFile::safeFormat(), QvelSettingsFile::projectFormat()}) {
        const QString file = dir.filePath(QStringLiteral("file%1").arg(int(format)));
        ASSERT_TRUE(put(file, "[Servers]\n1\\Name=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n1\\Name=Kept\n"));
        QSettings settings(file, format);
        EXPECT_EQ(settings.allKeys(), QStringList{"Servers/1/Name"});
        EXPECT_EQ(settings.value("Servers/1/Name"), QVariant(QString("Kept")));
    }
}

TEST(SettingsFile, RefusedOrLinkedSettingsAreSetAside)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("quenvale.ini");
    const QString bad = ini + ".bad";
    ASSERT_TRUE(put(ini, "[General]\nx=1\n"));
    EXPECT_TRUE(QvelSettingsFile::setAsideIfUnsafe(ini).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(ini));
    EXPECT_TRUE(QvelSettingsFile::setAsideIfUnsafe(dir.filePath("missing.ini")).isEmpty());

    ASSERT_TRUE(put(bad, "older"));
    ASSERT_TRUE(put(ini, kHugeList));
    const QString line = QvelSettingsFile::setAsideIfUnsafe(ini);
    EXPECT_TRUE(line.contains("quenvale.ini.bad")) << line.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ini));
    QFile aside(bad);
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), kHugeList);
    aside.close();
    // Defaults after it: the reader sees no file.
    EXPECT_TRUE(QSettings(ini, QSettings::IniFormat).childGroups().isEmpty());

    // A planted link is moved aside; the file it points to stays as it was.
    const QString target = dir.filePath("elsewhere.txt");
    ASSERT_TRUE(put(target, "not settings"));
    ASSERT_TRUE(QFile::link(target, ini));
    EXPECT_FALSE(QvelSettingsFile::setAsideIfUnsafe(ini).isEmpty());
    EXPECT_FALSE(QFileInfo(ini).isSymLink());
    EXPECT_TRUE(QFileInfo(bad).isSymLink());
    {
        QSettings settings(ini, QSettings::IniFormat);
        settings.setValue("General/x", 2);
    }
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("not settings"));
    EXPECT_TRUE(QFileInfo(ini).isFile());
}

// The program's settings format writes the same text as Qt's INI format, and a
// link planted at the file while the program runs is replaced, never written through.
TEST(SettingsFile, SafeFormatDoesNotWriteThroughAPlantedLink)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("quenvale.ini");
    const QSettings::Format format = QvelSettingsFile::safeFormat();
    const auto fill = [](QSettings& s) {
        s.setValue("QvelQuenvale/RecentFiles", QStringList({"a.qvp", "b.qvp"}));
        s.setValue("QvelQuenvale/windowState", QByteArray("\0\1\2", 3));
        s.setValue("General.MaxBrowseNextCalls", 7);
        s.setValue("Servers/1/Name", "x=y; [z]");
    };
    {
        QSettings settings(ini, format);
        fill(settings);
    }
    QFile own(ini);
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    EXPECT_EQ(own.readAll(), written(fill));
    own.close();
    {
        QSettings settings(ini, format);
        EXPECT_EQ(settings.value("QvelQuenvale/RecentFiles").toStringList(), QStringList({"a.qvp", "b.qvp"}));
        EXPECT_EQ(settings.value("Servers/1/Name").toString(), "x=y; [z]");
        EXPECT_EQ(settings.value("General.MaxBrowseNextCalls").toInt(), 7);
    }

    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("precious.txt");
    for (const QString& linkTarget : {target, dir.filePath("neighbour.txt")}) {
        SCOPED_TRACE(linkTarget.toStdString());
        QSettings settings(ini, format);
        settings.setValue("QvelQuenvale/lastDirectory", "/tmp");
        settings.sync();
        {
            QFile t(linkTarget);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write("precious");
        }
        ASSERT_TRUE(QFile::remove(ini));
        ASSERT_TRUE(QFile::link(linkTarget, ini));
        settings.setValue("QvelQuenvale/lastDirectory", "/var");
        settings.sync();
        QFile t(linkTarget);
        ASSERT_TRUE(t.open(QIODevice::ReadOnly));
        EXPECT_EQ(t.readAll(), QByteArray("precious"));
        EXPECT_FALSE(QFileInfo(ini).isSymLink());
        EXPECT_EQ(QSettings(ini, QSettings::IniFormat).value("QvelQuenvale/lastDirectory").toString(), "/var");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("quenvale.ini").size(), 1)
            << QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    }

    // A hostile text planted while the program runs is not decoded.
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kHugeList);
    }
    QSettings settings(ini, format);
    EXPECT_TRUE(settings.childGroups().isEmpty());
    EXPECT_EQ(settings.status(), QSettings::FormatError);
}

} // namespace
