/*
 * Checks that a write either puts the whole new content under the name or keeps what was there,
 * with no other file left in the folder. Failures come from real paths that cannot be written and
 * from a fault seam that makes a chosen step fail, and the error text is checked along with the
 * files.
 */
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <sys/stat.h>

#include "qvelfilewriter.h"

namespace {

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char& byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QByteArray contents(const QString& fileName)
{
    QFile file(fileName);
    // The marker tells an unreadable file from an empty one, which the size 0 write needs.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder)
{
    // Hidden entries count too, so a leftover whose name starts with a dot is seen.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// The seam is static and would reach into later tests; the destructor clears it even when an
// ASSERT leaves the test early.
struct SeamReset
{
    ~SeamReset() { QvelFileWriter::setFaultSeam({}); }
};

} // namespace

TEST(FileWriter, WritesAndReplacesByteIdenticalWithoutLeftovers)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("value.bin");
    // From the second size on, each write replaces the file of the round before; the last is 3
    // MiB, 3145728 bytes.
    for (int size : {0, 1, 70000, 3 << 20}) {
        const QByteArray data = randomBytes(size);
        QString error;
        ASSERT_TRUE(QvelFileWriter::write(name, data, &error)) << size << error.toStdString();
        EXPECT_EQ(contents(name), data) << size;
        EXPECT_EQ(entries(dir.path()), QStringList{"value.bin"}) << size;
    }
}

TEST(FileWriter, TheModeIsTheNewFilesPermission)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("key.pem");
    ASSERT_TRUE(QvelFileWriter::write(name, "secret", nullptr, 0600));
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &info), 0);
    // The mask drops the file type but keeps the setuid, setgid and sticky bits, so none of those
    // may be set either.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST(FileWriter, FailuresKeepTheOldFileAndLeaveNoTemporary)
{
    SeamReset reset;
    QTemporaryDir dir;
    const QString name = dir.filePath("value.bin");
    ASSERT_TRUE(QvelFileWriter::write(name, "old"));

    struct Case
    {
        const char* label;
        QvelFileWriter::FaultSeam seam;
        QByteArray data;
    };
    // With no data the write step must still be passed, or its fault would not fire and an empty
    // file would replace "old".
    const Case cases[] = {
        {"write", [](QvelFileWriter::Step s) { return s == QvelFileWriter::Write; }, randomBytes(100)},
        {"write of nothing", [](QvelFileWriter::Step s) { return s == QvelFileWriter::Write; }, QByteArray()},
        {"rename", [](QvelFileWriter::Step s) { return s == QvelFileWriter::Rename; }, randomBytes(100)},
    };
    for (const Case& c : cases) {
        QvelFileWriter::setFaultSeam(c.seam);
        QString error;
        EXPECT_FALSE(QvelFileWriter::write(name, c.data, &error)) << c.label;
        EXPECT_TRUE(error.contains(name)) << c.label << ": " << error.toStdString();
        EXPECT_EQ(contents(name), QByteArray("old")) << c.label;
        EXPECT_EQ(entries(dir.path()), QStringList{"value.bin"}) << c.label;
    }
}

TEST(FileWriter, BelowARegularFileFailsWithTheReason)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain");
    ASSERT_TRUE(QvelFileWriter::write(plain, "x"));
    QString error;
    EXPECT_FALSE(QvelFileWriter::write(plain + "/value.bin", "data", &error));
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(strerror(ENOTDIR)))) << error.toStdString();
    EXPECT_EQ(contents(plain), QByteArray("x"));
}

TEST(FileWriter, ANameWithANulIsRefusedNotCutShort)
{
    QTemporaryDir dir;
    const QString name = dir.filePath("value.bin");
    QString error;
    // As a C string this path would end at the NUL and name value.bin, so the empty folder below
    // proves that no shortened name was written.
    EXPECT_FALSE(QvelFileWriter::write(name + QChar(0) + ".bak", "data", &error));
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(strerror(EINVAL)))) << error.toStdString();
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}
