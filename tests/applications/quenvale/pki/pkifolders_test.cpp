/*
 * Runs preparePkiFolders over small text files laid out below the application's data folder and
 * checks where each one ends up. The fixture starts the SDK platform layer, works out the PKI
 * folder and empties it before and after each test, so no test sees another's files. A test puts
 * its files, makes the one call and reads them back by relative path. The contents are mere
 * markers, so the checks rest on names, folders and file times, not on real certificates.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <ctime>
#include <gtest/gtest.h>
#include <uabase/uaplatformsetup.h>

#include "quenvalemain.h"

namespace {
struct PkiFolders : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_EQ(UaPlatformSetup::init(), 0);
        base = applicationDataPath() + "/tarrowind/quenvale/PKI/";
        QDir(base).removeRecursively();
    }
    void TearDown() override
    {
        QDir(base).removeRecursively();
        UaPlatformSetup::cleanup();
    }
    void put(const QString& path, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(base + path).path());
        QFile f(base + path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // The marker differs from all contents the tests write, so a missing file cannot pass for an
    // empty one.
    QByteArray read(const QString& path)
    {
        QFile f(base + path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QString base;
};
} // namespace

TEST_F(PkiFolders, OldLayoutMovesIntoTheNewFolders)
{
    // Only the file name tells the own certificate from a peer's, as both lie in the same old
    // folder: quenvale.der goes to own, server.der to trusted.
    put("CA/certs/quenvale.der", "own");
    put("CA/private/quenvale_key.pem", "key");
    put("CA/certs/server.der", "peer");
    put("CA/crl/server.crl", "crl");
    put("CA/certs/rejected/bad.der", "bad");
    preparePkiFolders();
    EXPECT_EQ(read("own/certs/quenvale.der"), "own");
    EXPECT_EQ(read("own/private/quenvale_key.pem"), "key");
    EXPECT_EQ(read("trusted/certs/server.der"), "peer");
    EXPECT_EQ(read("trusted/crl/server.crl"), "crl");
    EXPECT_EQ(read("rejected/bad.der"), "bad");
    // With everything moved, the old tree itself must be gone.
    EXPECT_FALSE(QDir(base + "CA").exists());
}

TEST_F(PkiFolders, OldOwnCertificateNeverBecomesTrusted)
{
    put("own/certs/quenvale.der", "new own");
    put("CA/certs/quenvale.der", "old own");
    put("CA/certs/server.der", "peer");
    preparePkiFolders();
    EXPECT_EQ(read("own/certs/quenvale.der"), "new own");
    EXPECT_EQ(read("trusted/certs/server.der"), "peer");
    EXPECT_FALSE(QFile::exists(base + "trusted/certs/quenvale.der"));
    // The new place is already taken, so the old certificate stays where it was. It neither
    // overwrites the new one nor moves on to the trusted folder with the peers.
    EXPECT_EQ(read("CA/certs/quenvale.der"), "old own");
}

// A key write cut short by a crash leaves its working file; the next start removes
// it, but not one that may still be being written, nor a file of another name.
TEST_F(PkiFolders, StaleWorkingFilesAreRemovedAtStart)
{
    put("own/private/quenvale_key.pem", "key");
    put("own/private/quenvale_key.pem.0123456789abcdef~", "half a key");
    put("trusted/certs/server.der.fedcba9876543210~", "being written");
    put("trusted/certs/server.der~", "not ours");
    // Both files are dated an hour back. So server.der~ can survive only by its name, which lacks
    // the 16 hex digits, and the fedcba file only by its recent time.
    for (const char* old : {"own/private/quenvale_key.pem.0123456789abcdef~", "trusted/certs/server.der~"}) {
        const struct timespec times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(base + old).constData(), times, 0), 0);
    }
    preparePkiFolders();
    EXPECT_EQ(read("own/private/quenvale_key.pem"), "key");
    EXPECT_FALSE(QFileInfo::exists(base + "own/private/quenvale_key.pem.0123456789abcdef~"));
    EXPECT_EQ(read("trusted/certs/server.der.fedcba9876543210~"), "being written");
    EXPECT_EQ(read("trusted/certs/server.der~"), "not ours");
}
