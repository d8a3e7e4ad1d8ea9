/*
 * Saves QvelDiscoverySetting records to an INI file in a temporary folder and loads them back,
 * checking both the raw keys and the resulting records. An in-memory credential store stands in as
 * the current one for the length of each test, and password persistence is switched on only by the
 * tests that expect a password back. Records go either into a project group or under a key prefix
 * of the recent list, and the two differ in how they treat the display name. Damaged input is
 * written key by key, past the save code, to see what the loader makes of it.
 */
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "qvelcredentialstore.h"
#include "qveldiscoverysetting.h"

namespace {
struct DiscoverySetting : ::testing::Test
{
    void SetUp() override
    {
        // The current store is global and only points at the member, so TearDown must unset it
        // before the fixture is destroyed.
        QvelCredentialStore::setCurrent(&fake);
        project.reset(new QSettings(dir.filePath("project.qvp"), QSettings::IniFormat));
    }
    void TearDown() override
    {
        // This switch is global as well; left on, it would carry over into the next test.
        QvelCredentialStore::setPersistPasswords(false);
        QvelCredentialStore::setCurrent(nullptr);
    }
    QvelMemoryCredentialStore fake;
    // Declared before project, so the settings are written out and closed before the folder is
    // removed.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> project;
};

// A record with more than one element in each indexed list, so that the index in the keys is
// tested too. The display name stays empty, which the comparisons below depend on.
QvelDiscoverySetting secureSetting()
{
    QvelDiscoverySetting s;
    s.setServerUrl("opc.tcp://host:4840");
    s.setApplicationName("Server");
    s.setDiscoveryUrls({"opc.tcp://host:4840", "opc.tcp://host:4841"});
    s.setSecurityMode(OpcUa_MessageSecurityMode_SignAndEncrypt);
    s.setSecurityPolicy("http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256");
    s.setTransportProfileUri("http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary");
    // The length is explicit because the data holds a zero byte: without it the array would end
    // after two bytes.
    s.setServerCertificate(QByteArray("\x30\x82\x00\x01", 4));
    s.setUserTokenPolicies({{"anon", OpcUa_UserTokenType_Anonymous, "", "", ""},
                            {"user", OpcUa_UserTokenType_UserName, "", "", "urn:policy"},
                            {"cert", OpcUa_UserTokenType_Certificate, "", "", ""}});
    s.userName = "operator";
    s.password = "secret-1";
    s.storePassword = true;
    return s;
}
} // namespace

TEST_F(DiscoverySetting, DefaultRecordHasItsFixedKeysAndNoPassword)
{
    QvelDiscoverySetting().saveToProject(project.get(), QString());
    const QStringList keys = project->allKeys();
    // Even a default record writes all its fixed keys, while its empty lists add no indexed ones.
    // A new fixed key has to change this number.
    EXPECT_EQ(keys.size(), 25) << keys.join(",").toStdString();
    EXPECT_FALSE(keys.contains("Password"));
    EXPECT_EQ(QvelDiscoverySetting::loadFromProject(project.get(), QString()), QvelDiscoverySetting());
}

TEST_F(DiscoverySetting, RoundTripWithIndexedKeysGroupAndStoredPassword)
{
    QvelCredentialStore::setPersistPasswords(true);
    const QvelDiscoverySetting s = secureSetting();
    s.saveToProject(project.get(), "plant/line 1");
    project->beginGroup("plant%2Fline 1");
    EXPECT_EQ(project->value("Server.NoOfDiscoveryUrls").toInt(), 2);
    EXPECT_EQ(project->value("Server.DiscoveryUrl1").toString(), "opc.tcp://host:4841");
    EXPECT_EQ(project->value("NoOfUserIdentityTokens").toInt(), 3);
    EXPECT_EQ(project->value("UserIdentityToken2.PolicyId").toString(), "cert");
    // Three tokens with five fields each make 15 keys.
    EXPECT_EQ(project->childKeys().filter(QRegularExpression("^UserIdentityToken[0-2]\\.")).size(), 15);
    EXPECT_FALSE(project->allKeys().join(",").contains("secret-1"));
    project->remove("DisplayName");
    project->endGroup();

    QvelDiscoverySetting loaded = QvelDiscoverySetting::loadFromProject(project.get(), "plant%2Fline 1");
    EXPECT_EQ(loaded.displayName, "plant/line 1");
    // The saved record had no display name, so with it cleared the comparison covers all the rest,
    // the password included.
    loaded.displayName.clear();
    EXPECT_EQ(loaded, s);
    // Only the last part of each URI is shown: the policy after the #, the transport after the
    // last slash.
    EXPECT_EQ(loaded.endpointText(), "Basic256Sha256 - Sign & Encrypt (uatcp-uasc-uabinary)");

    // A password differs, so the settings do.
    loaded.password = "other";
    EXPECT_NE(loaded, s);
}

TEST_F(DiscoverySetting, DamagedCountsAndLevelLoadSafely)
{
    struct Case
    {
        const char* count;
        // The expected size of both lists, since the same count is stored for URLs and tokens.
        int urls;
    } cases[] = {{"-1", 0}, {"4097", 0}, {"2147483647", 0}, {"x", 0}, {"1", 1}};
    for (const Case& c : cases) {
        // Keys of the previous case must not supply values to this one.
        project->clear();
        project->setValue("Server.NoOfDiscoveryUrls", c.count);
        project->setValue("NoOfUserIdentityTokens", c.count);
        project->setValue("Server.DiscoveryUrl0", "opc.tcp://a");
        project->setValue("SecurityLevel", 300);
        const QvelDiscoverySetting s = QvelDiscoverySetting::loadFromProject(project.get(), QString());
        EXPECT_EQ(s.discoveryUrls().size(), c.urls) << c.count;
        // No token keys are stored, so with a count of 1 the single policy is built from missing
        // keys and still counts.
        EXPECT_EQ(s.userTokenPolicies().size(), c.urls) << c.count;
        // The level is held in one byte, so 300 wraps to 300 - 256 = 44.
        EXPECT_EQ(s.securityLevel(), 44);
    }
    EXPECT_EQ(QvelDiscoverySetting().securityModeToString(static_cast<OpcUa_MessageSecurityMode>(4)),
              "Unknown MessageSecurityMode");
}

TEST_F(DiscoverySetting, RecentListUsesThePrefixAndKeepsAnEmptyName)
{
    QvelCredentialStore::setPersistPasswords(true);
    const QvelDiscoverySetting s = secureSetting();
    s.saveToRecentList(project.get(), "RecentServer0.");
    EXPECT_EQ(project->value("RecentServer0.ServerUrl").toString(), "opc.tcp://host:4840");
    // The empty display name comes back empty here; there is no group name to take its place.
    EXPECT_EQ(QvelDiscoverySetting::loadFromRecentList(project.get(), "RecentServer0."), s);
}
