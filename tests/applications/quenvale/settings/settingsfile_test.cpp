// Hostile project and settings texts are refused before the settings reader
// decodes them; everything the program itself writes passes.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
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

TEST(SettingsFile, DeclaredSizesBeyondTheBytesAreRefused)
{
    const struct
    {
        const char* name;
        QByteArray text;
        bool safe;
    } rows[] = {
        {"huge string list", kHugeList, false},
        {"huge list in a quoted value", "[a]\nk=\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"\n", false},
        {"huge list as a list element", "[a]\nk=x, @Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n", false},
        {"huge string", "[a]\nk=@Variant(\\0\\0\\0\\n\\x7f\\xff\\xff\\xff)\n", false},
        {"huge byte array in a map", "[a]\nk=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\0\\0\\0\\0\\f\\x7f\\xff\\xff\\xff)\n",
         false},
        {"octal escapes", "[a]\nk=@Variant(\\0\\0\\0\\13\\177\\377\\377\\377)\n", false},
        {"continued line", "[a]\nk=@Variant(\\0\\0\\0\\v\\\n\\x7f\\xff\\xff\\xff)\n", false},
        // Qt takes a backslash before CR LF or LF CR as one escaped line end.
        {"continued by an escaped CR LF", "[a]\r\nk=@Variant(\\0\\0\\0\\v\\\r\n\\x7f\\xff\\xff\\xff)\r\n", false},
        {"continued by an escaped LF CR", "[a]\nk=@Variant(\\0\\0\\0\\v\\\n\r\\x7f\\xff\\xff\\xff)\n", false},
        {"type of no plain value", "[a]\nk=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x4user)\n", false},
        {"nested too deep", "[a]\nk=@Variant(" + QByteArray("\\0\\0\\0\\t\\0\\0\\0\\x1").repeated(40) + ")\n", false},
        {"truncated int", "[a]\nk=@Variant(\\0\\0\\0\\x2\\0)\n", false},
        {"complete int", "[a]\nk=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n", true},
        {"null string", "[a]\nk=@Variant(\\0\\0\\0\\n\\xff\\xff\\xff\\xff)\n", true},
        {"in a comment", "; k=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n[a]\nk=1\n", true},
        {"not closed", "[a]\nk=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff\n", true},
        {"byte array form", "[a]\nk=@ByteArray(\\x7f\\xff\\xff\\xff)\n", true},
    };
    for (const auto& row : rows) {
        QString reason;
        EXPECT_EQ(QvelSettingsFile::isSafeText(row.text, &reason), row.safe) << row.name;
        if (!row.safe) {
            EXPECT_TRUE(reason.contains("'k'") || reason.contains("Name")) << row.name << ": " << reason.toStdString();
        }
    }
}

TEST(SettingsFile, RefusedOrLinkedSettingsAreSetAside)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("quenvale.ini");
    const QString bad = ini + ".bad";
    const auto put = [](const QString& name, const QByteArray& bytes) {
        QFile f(name);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };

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
