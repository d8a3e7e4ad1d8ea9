/*
 * Runs the static password functions of QvelCredentialStore against an in-memory store, so no
 * password store of the operating system takes part. The fixture makes its own fake the current
 * store before a test and detaches it afterwards. What the static calls write can therefore be
 * checked directly in fake.entries. The persist switch is shared static state too, so a test sets
 * it before saving and tear-down turns it off.
 */
#include <gtest/gtest.h>

#include "qvelcredentialstore.h"

namespace {
struct CredentialStore : ::testing::Test
{
    void SetUp() override { QvelCredentialStore::setCurrent(&fake); }
    // The switch and the current-store pointer outlive the test, while fake dies with the fixture.
    // Without the null pointer a later test would reach a destroyed store.
    void TearDown() override
    {
        QvelCredentialStore::setPersistPasswords(false);
        QvelCredentialStore::setCurrent(nullptr);
    }
    QvelMemoryCredentialStore fake;
};
} // namespace

TEST_F(CredentialStore, UserAndUrlAreSeparateKeys)
{
    QvelCredentialStore::setPersistPasswords(true);
    // Joined as user@url, this pair and the next would both give a@b@c, and the second save would
    // overwrite the first.
    QvelCredentialStore::savePassword("c", "a@b", "first", true);
    QvelCredentialStore::savePassword("b@c", "a", "second", true);
    EXPECT_EQ(fake.entries.size(), 2);
    EXPECT_EQ(QvelCredentialStore::loadPassword("c", "a@b"), "first");
    EXPECT_EQ(QvelCredentialStore::loadPassword("b@c", "a"), "second");
    EXPECT_EQ(QvelCredentialStore::loadPassword("c", "a"), "");
}

TEST_F(CredentialStore, WritesOnlyWithSwitchAndFlag)
{
    struct Case
    {
        bool persist;
        bool flag;
        QString user;
        bool stored;
    } cases[] = {
        {false, true, "op", false},
        {true, false, "op", false},
        {true, true, "", false},
        {true, true, "op", true},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so a size of 1 can come only from the save below.
        fake.entries.clear();
        QvelCredentialStore::setPersistPasswords(c.persist);
        QvelCredentialStore::savePassword("opc.tcp://h:4840", c.user, "pw", c.flag);
        EXPECT_EQ(fake.entries.size(), c.stored ? 1 : 0) << c.persist << c.flag << c.user.toStdString();
    }
    // The flag switched off removes what an earlier save kept; the switch off reads nothing.
    QvelCredentialStore::setPersistPasswords(true);
    QvelCredentialStore::savePassword("u", "op", "pw", true);
    // The switch hides the password without deleting it: once it is on again, the same load
    // returns pw.
    QvelCredentialStore::setPersistPasswords(false);
    EXPECT_EQ(QvelCredentialStore::loadPassword("u", "op"), "");
    QvelCredentialStore::setPersistPasswords(true);
    EXPECT_EQ(QvelCredentialStore::loadPassword("u", "op"), "pw");
    QvelCredentialStore::savePassword("u", "op", "pw", false);
    EXPECT_FALSE(fake.entries.contains(qMakePair(QString("u"), QString("op"))));
}
