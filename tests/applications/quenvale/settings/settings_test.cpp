/*
 * Tests the settings table model and the loading, saving and migration of the configuration around
 * it. The model tests work on a bare QvelSettingsModel: defaults, ranges, pending edits, resets
 * and locked rows. The configuration tests write an INI file into a temporary folder, load it into
 * a model and then look at the model, at the file and at the calls recorded for the stack. One of
 * them uses the real stack and puts its settings back.
 */
#include <QAbstractItemModelTester>
#include <QFile>
#include <QFont>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <uabase/uaplatformsetup.h>

#include "platformsetuptesting.h"
#include "qvelconfiguration.h"
#include "qvelcredentialstore.h"
#include "qvelsettingsmodel.h"

namespace {

// A row equal to its default has no font of its own, and the invalid variant then counts as not
// bold.
bool bold(const QvelSettingsModel& model, int row, int column)
{
    const QVariant font = model.data(model.index(row, column), Qt::FontRole);
    return font.isValid() && font.value<QFont>().bold();
}

// Returns -1 when no row has the key, which tests use to show that a key was not registered.
int rowOf(const QvelSettingsModel& model, const QString& key)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (model.data(model.index(row, 0)).toString() == key)
            return row;
    }
    return -1;
}

} // namespace

TEST(SettingsModel, EditsResetsAndRegistrationPassTheModelTester)
{
    QvelSettingsModel model;
    // Watches the model from its empty state on and ends the program at the first broken rule, so
    // a wrong signal cannot pass unnoticed.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    // Setting an unknown key adds a row for it, announced by one insert signal.
    model.setValue("General.CallTimeout", 10);
    ASSERT_EQ(inserted.size(), 1);
    // Argument 1 of rowsInserted is the first new row, argument 0 being the parent.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    // Without a registered default the row differs from it, so it shows bold.
    EXPECT_TRUE(bold(model, 0, 0));
    // Reading with a default registers that default but returns the stored 10. The row stays bold,
    // now because 10 differs from 10000.
    EXPECT_EQ(model.value("General.CallTimeout", 10000), QVariant(10));
    EXPECT_TRUE(bold(model, 0, 1));
    // A value equal to the default is shown in the normal font, whether it was set on purpose or
    // not.
    model.setValue("General.CallTimeout", 10000);
    EXPECT_FALSE(bold(model, 0, 0));
    EXPECT_FALSE(bold(model, 0, 1));

    model.setValue("General.LocaleId", "de-DE");
    model.setDescription("General.LocaleId", "The locale");
    // The description belongs to the row, so both columns show it. A row without one gives an
    // invalid variant and not an empty text.
    EXPECT_EQ(model.data(model.index(1, 0), Qt::ToolTipRole), QVariant("The locale"));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::ToolTipRole), QVariant("The locale"));
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
    EXPECT_EQ(model.headerData(0, Qt::Horizontal), QVariant("Parameter"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal), QVariant("Value"));
    EXPECT_FALSE(model.headerData(2, Qt::Horizontal).isValid());
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).isValid());
    // The model is a flat table, so a cell has no child rows.
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
    // A write with another role than the edit role, or to an invalid index, is refused and reports
    // false.
    EXPECT_FALSE(model.setData(model.index(0, 1), 1, Qt::DisplayRole));
    EXPECT_FALSE(model.setData(QModelIndex(), 1, Qt::EditRole));
}

TEST(SettingsModel, ClampsNumbersIntoTheRangeKeepingTheirType)
{
    struct Case
    {
        QVariant in;
        QVariant out;
    };
    // A number outside 1000 to 5000 moves to the nearer end and keeps its type: the int 10 becomes
    // the int 1000, the text 7000 becomes the text 5000, and the double 1e9 becomes 5000.0. Text
    // that is no number and a null value pass unchanged.
    const Case cases[] = {
        {10, 1000},
        {QString("7000"), QString("5000")},
        {QString("abc"), QString("abc")},
        {3000u, 3000u},
        {5000.0, 5000.0},
        {4999.5, 4999.5},
        {1e9, 5000.0},
        {QVariant(), QVariant()},
    };
    for (const Case& c : cases) {
        QvelSettingsModel model;
        // The range may be set before the key has a value; it then applies to the first value
        // stored.
        model.setRange("General.WatchdogTime", 1000, 5000);
        model.setValue("General.WatchdogTime", c.in);
        const QVariant stored = model.value("General.WatchdogTime");
        // The type is compared on its own because QVariant can treat an int and a double of the
        // same amount as equal.
        EXPECT_EQ(stored.userType(), c.out.userType()) << c.in.toString().toStdString();
        EXPECT_EQ(stored, c.out) << c.in.toString().toStdString();
        // An edit through the table is clamped the same way.
        model.setData(model.index(0, 1), c.in, Qt::EditRole);
        EXPECT_EQ(model.data(model.index(0, 1)), c.out) << c.in.toString().toStdString();
    }

    // A new range leaves the stored value until it is stored again.
    QvelSettingsModel model;
    model.setValue("General.SessionTimeout", 1000);
    // 1e300 leaves the range without a practical upper end. The stored 1000 is below the new
    // minimum and is still left alone.
    model.setRange("General.SessionTimeout", 30000, 1e300);
    EXPECT_EQ(model.value("General.SessionTimeout"), QVariant(1000));
}

TEST(SettingsModel, ValueRegistersOnlyNonNullDefaultsAndReturnsThemUnclamped)
{
    QvelSettingsModel model;
    // A range alone adds no row, as the row count of 0 below shows.
    model.setRange("k.range", 0, 10);

    // Reading an unknown key without a default adds no empty row.
    EXPECT_FALSE(model.value("k.null").isValid());
    // A null QString counts as no default, just like leaving the argument out.
    EXPECT_FALSE(model.value("k.null", QString()).isValid());
    EXPECT_EQ(model.rowCount(), 0);

    // The call returns the default 50 as given, but what it stores is limited to the range, so the
    // next read gives 10. Code that uses the result of the first call can therefore see another
    // value than later readers.
    EXPECT_EQ(model.value("k.range", 50), QVariant(50));
    EXPECT_EQ(model.value("k.range"), QVariant(10));
    EXPECT_TRUE(bold(model, 0, 1));   // 10 differs from the default 50

    // A later default replaces the earlier one; the stored value stays.
    EXPECT_EQ(model.value("k.range", 10), QVariant(10));
    // The default is now 10 and equals the stored value, so the bold font goes, and no second row
    // is added for the key.
    EXPECT_FALSE(bold(model, 0, 1));
    EXPECT_EQ(model.rowCount(), 1);
}

TEST(SettingsModel, PendingEditsShowInTheTableUntilAppliedOrDiscarded)
{
    QvelSettingsModel model;
    // Reading with a default is enough to create the row and store the default in it.
    model.value("General.CallTimeout", 10000);
    model.value("General.LocaleId", QString("en-US"));
    const QModelIndex cell = model.index(0, 1);

    // The edit is kept beside the stored value: the table shows 2000 while value() still returns
    // 10000 to the rest of the program.
    ASSERT_TRUE(model.setData(cell, 2000, Qt::EditRole));
    EXPECT_EQ(model.data(cell), QVariant(2000));
    EXPECT_EQ(model.data(cell, Qt::EditRole), QVariant(2000));
    EXPECT_EQ(model.value("General.CallTimeout"), QVariant(10000));
    // The font follows the value on display, so the pending 2000 is compared with the default and
    // not the stored 10000.
    EXPECT_TRUE(bold(model, 0, 0));
    const QMap<QString, QVariant> changed = model.changedValues();
    EXPECT_EQ(changed, (QMap<QString, QVariant>{{"General.CallTimeout", 2000}}));

    model.applyChanges();
    EXPECT_EQ(model.value("General.CallTimeout"), QVariant(2000));
    // After applying there is nothing left to discard, so the cell keeps showing 2000.
    model.discardChanges();
    EXPECT_TRUE(model.changedValues().isEmpty());
    EXPECT_EQ(model.data(cell), QVariant(2000));

    // Resetting puts the default back as a pending edit and repaints both cells.
    QSignalSpy changedCells(&model, &QAbstractItemModel::dataChanged);
    model.sltResetValue(cell);
    EXPECT_EQ(model.data(cell), QVariant(10000));
    EXPECT_FALSE(bold(model, 0, 0));
    // One signal spans both columns, since the key cell changes its font along with the value
    // cell.
    ASSERT_EQ(changedCells.size(), 1);
    EXPECT_EQ(changedCells[0][0].toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changedCells[0][1].toModelIndex(), cell);
    // A reset on column 0 does nothing and sends no signal, so the count stays at 1.
    model.sltResetValue(model.index(0, 0));   // the key column has no reset
    EXPECT_EQ(changedCells.size(), 1);
}

TEST(SettingsModel, ResetOfAKeyWithoutDefaultIsRefused)
{
    QvelSettingsModel model;
    model.setValue("Plugin.Unregistered", 7);
    QSignalSpy changedCells(&model, &QAbstractItemModel::dataChanged);
    // There is no default to go back to. If the reset put an empty value in the cell, applyChanges
    // would write it over the 7.
    model.sltResetValue(model.index(0, 1));
    EXPECT_TRUE(model.changedValues().isEmpty());
    model.applyChanges();
    EXPECT_EQ(model.value("Plugin.Unregistered"), QVariant(7));
    EXPECT_TRUE(changedCells.isEmpty());
}

TEST(SettingsModel, StackKeysAreLockedWhileServersExist)
{
    QvelSettingsModel model;
    // Rows follow the order of insertion, so these become rows 0, 1 and 2. The lower-case stack.x
    // shows that the prefix is compared with regard to case.
    for (const char* key : {"Stack.ThreadPool_MaxJobs", "General.CallTimeout", "stack.x"})
        model.setValue(key, 1);
    const Qt::ItemFlags editable = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
    EXPECT_EQ(model.flags(model.index(0, 1)), editable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);

    model.setStackSettingsEditable(false);
    // A locked row loses the enabled flag in both columns and keeps only the selectable one. The
    // General row and stack.x stay editable.
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::ItemIsSelectable);
    EXPECT_EQ(model.flags(model.index(0, 1)), Qt::ItemIsSelectable);
    EXPECT_EQ(model.flags(model.index(1, 1)), editable);
    EXPECT_EQ(model.flags(model.index(2, 1)), editable);
}

namespace {

using qvtest::RecordingPlatformSetup;

struct Configuration : ::testing::Test
{
    // Loading passes the stored choice to a static switch, which would otherwise carry over into
    // later tests.
    void TearDown() override { QvelCredentialStore::setPersistPasswords(false); }

    // Writes the group "Configuration" of a fresh file, then loads it.
    void load(const QMap<QString, QVariant>& stored)
    {
        {
            // Closed at the end of the block, so the values are in the file before the loading
            // object opens it.
            QSettings settings(path(), QSettings::IniFormat);
            settings.beginGroup("Configuration");
            for (auto it = stored.begin(); it != stored.end(); ++it)
                settings.setValue(it.key(), it.value());
        }
        QSettings settings(path(), QSettings::IniFormat);
        // The two strings receive the last project and log file. Other tests pass null for them,
        // which load accepts.
        QvelConfiguration::load(model, settings, platform, &lastProject, &lastLog);
    }
    QVariant stored(const QString& key)
    {
        // Reads the file afresh and not the model, so a test can tell apart what was changed in
        // the one and in the other.
        QSettings settings(path(), QSettings::IniFormat);
        return settings.value("Configuration/" + key);
    }
    QString path() const { return dir.filePath("quenvale.ini"); }

    QTemporaryDir dir;
    QvelSettingsModel model;
    RecordingPlatformSetup platform;
    QString lastProject;
    QString lastLog;
};

} // namespace

TEST_F(Configuration, StoredValuesAreTypedClampedAndRenamed)
{
    struct Case
    {
        // What the file holds before loading. The key that is checked may be another one: a stored
        // session time-out of 30000 limits the watchdog time to half, so 20000 becomes 15000. A
        // stored maximum of 600000 likewise pulls the default lifetime of 3600000 down.
        QMap<QString, QVariant> file;
        QString key;
        // The type counts as well as the value. An INI file gives back text, so loading converts
        // it: the text 7 becomes an int, false a bool and 4294967295 an unsigned number. Text that
        // is no number, such as abc, becomes 0.
        QVariant expected;
    };
    const QString traceFile = dir.filePath("my trace.log");
    const Case cases[] = {
        {{{"General.SessionTimeout", 1000}}, "General.SessionTimeout", 30000.0},
        {{{"General.SessionTimeout", 30000}, {"General.WatchdogTime", 20000}}, "General.WatchdogTime", 15000u},
        {{{"General.WatchdogTime", 500}}, "General.WatchdogTime", 1000u},
        {{{"General.WatchdogTime", 2000}}, "General.WatchdogTime", 2000u},
        {{{"General.TypeDictionaryMode", "Manual"}}, "General.TypeDictionaryMode", "Off"},
        {{{"General.TypeDictionaryMode", "FirstUse"}}, "General.TypeDictionaryMode", "FirstUse"},
        {{}, "General.SecureChannelLifetime", 3600000u},
        {{{"Stack.SecureConnection_MaxRevisedSecureChannelLifetime", 600000}}, "General.SecureChannelLifetime",
         600000u},
        {{{"General.SecureChannelLifetime", 10}}, "General.SecureChannelLifetime", 300000u},
        {{{"Trace.Filename", traceFile}}, "Trace.Filename", traceFile},
        {{{"Stack.ThreadPool_MaxJobs", "7"}}, "Stack.ThreadPool_MaxJobs", 7},
        {{{"Stack.ThreadPool_Enabled", "false"}}, "Stack.ThreadPool_Enabled", false},
        {{{"Stack.ThreadPool_Timeout", "4294967295"}}, "Stack.ThreadPool_Timeout", 4294967295u},
        {{{"General.CallTimeout", "abc"}}, "General.CallTimeout", 0},
        {{{"AutomaticUpdate.CheckForUpdates", false}}, "AutomaticUpdate.UpdateInterval", 7},
    };
    for (const Case& c : cases) {
        // Each case starts without the file and with a new model, so keys of the case before
        // cannot affect it.
        QFile::remove(path());
        QvelSettingsModel fresh;
        {
            QSettings settings(path(), QSettings::IniFormat);
            settings.beginGroup("Configuration");
            for (auto it = c.file.begin(); it != c.file.end(); ++it)
                settings.setValue(it.key(), it.value());
        }
        QSettings settings(path(), QSettings::IniFormat);
        QvelConfiguration::load(fresh, settings, platform, &lastProject, &lastLog);
        const QVariant value = fresh.value(c.key);
        // Checked separately, since a value still held as text could compare equal to the number.
        EXPECT_EQ(value.userType(), c.expected.userType()) << c.key.toStdString();
        EXPECT_EQ(value, c.expected) << c.key.toStdString() << " = " << value.toString().toStdString();
    }
}

TEST_F(Configuration, MisspeltKeyIsRenamedInFileAndModel)
{
    // Two misspelt keys, one of them from a plugin, show that the correction works on the word
    // inside the key and not on a single known name.
    load({{"AutomaticUpdate.UpdateIntervall", 3}, {"Plugin.SomeIntervallKey", "x"}});
    // The value stays text here: the key is not registered in this load, so no default gives it a
    // type.
    EXPECT_EQ(model.value("AutomaticUpdate.UpdateInterval"), QVariant("3"));
    EXPECT_EQ(model.value("Plugin.SomeIntervalKey"), QVariant("x"));
    EXPECT_EQ(rowOf(model, "AutomaticUpdate.UpdateIntervall"), -1);
    EXPECT_EQ(stored("AutomaticUpdate.UpdateInterval"), QVariant("3"));
    EXPECT_FALSE(stored("AutomaticUpdate.UpdateIntervall").isValid());
    // Without the stored answer of the first-run question no update key is registered.
    EXPECT_EQ(rowOf(model, "AutomaticUpdate.CheckForUpdates"), -1);
}

TEST_F(Configuration, FreshFileGetsEveryKeyInOrderWithDescriptions)
{
    {
        // These two sit in another group than the settings and come back through lastProject and
        // lastLog.
        QSettings settings(path(), QSettings::IniFormat);
        settings.setValue("QvelQuenvale/LastProjectFile", "/p/x.qvp");
        settings.setValue("QvelQuenvale/LastLogFile", "/p/x.log");
    }
    load({{"Plugin.Own", 1}});
    // Keys found in the file come first, and the registered ones follow in a fixed order. The
    // plugin key is unknown to the configuration and still gets a row.
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant("Plugin.Own"));
    EXPECT_EQ(model.data(model.index(1, 0)), QVariant("Stack.Serializer_MaxAlloc"));
    EXPECT_EQ(model.data(model.index(model.rowCount() - 1, 0)), QVariant("Trace.NumBackupFiles"));
    EXPECT_EQ(rowOf(model, "AutomaticUpdate.CheckForUpdates"), -1);
    EXPECT_EQ(lastProject, "/p/x.qvp");
    EXPECT_EQ(lastLog, "/p/x.log");

    const QString stackOnly = "This setting can only be changed if there are no servers in the project.";
    const struct
    {
        const char* key;
        // An empty tip stands for a row without a description. The secure channel key is one,
        // although it begins with Stack. like the two keys above it.
        QString tip;
    } tips[] = {
        {"Stack.Serializer_MaxAlloc", stackOnly},
        {"Stack.TcpTransport_MaxMessageLength", stackOnly},
        {"Stack.SecureConnection_MinRevisedSecureChannelLifetime", QString()},
        {"General.SessionTimeout", "Minimum: 30000"},
        {"General.WatchdogTime", "Minimum: 1000, Maximum: General.SessionTimeout / 2"},
        {"General.PersistPasswords", "Store passwords in the operating system's password store."},
        {"Trace.Filename", "'<PID>' can be used as placeholder for the process ID"},
    };
    for (const auto& t : tips)
        EXPECT_EQ(model.data(model.index(rowOf(model, t.key), 0), Qt::ToolTipRole).toString(), t.tip) << t.key;

    const QString trace = model.value("Trace.Filename").toString();
    // Just the end is compared, because the folder in front depends on the environment of the run.
    EXPECT_TRUE(trace.endsWith("/tarrowind/quenvale/trace/trace.log")) << trace.toStdString();
    EXPECT_EQ(trace, QvelConfiguration::defaultTraceFile());
    // Without a stored choice, passwords are not kept.
    EXPECT_FALSE(QvelCredentialStore::persistPasswords());
}

TEST_F(Configuration, StackReceivesTheModelValuesThenReInit)
{
    load({{"Stack.Serializer_MaxArrayLength", 70000},
          {"Stack.ThreadPool_Enabled", false},
          {"Stack.ThreadPool_MaxJobs", 30},
          {"Stack.TcpListener_ClientThreadsEnabled", true},
          {"Stack.TcpTransport_MaxChunkCount", 64},
          {"Stack.SecureConnection_MinRevisedSecureChannelLifetime", 400000},
          {"General.PersistPasswords", true}});
    // Stored values appear in their places among the defaults: 70000 as fourth serializer number,
    // 0 for the disabled pool and 30 for its jobs, 1 for client threads, 64 as last tcp number and
    // 400000 as lower lifetime. reInit comes once, after the four groups, so the restart sees all
    // of them.
    EXPECT_EQ(platform.calls, QStringList({"serializer 16777216 16646145 16646145 70000 16777216",
                                           "threadpool 0 5 5 30 1 4294967295",
                                           "tcp 1 65536 65536 16777216 64", "secure 400000 3600000",
                                           "reInit"}));
    EXPECT_TRUE(QvelCredentialStore::persistPasswords());
}

TEST_F(Configuration, RealPlatformSetupHoldsTheValuesAfterwards)
{
    // The real stack has to be initialised before settings are handed to it, and the cleanup at
    // the end of the test belongs to this call.
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    {
        QSettings settings(path(), QSettings::IniFormat);
        settings.setValue("Configuration/Stack.Serializer_MaxArrayLength", 70000);
        settings.setValue("Configuration/Stack.TcpTransport_MaxChunkCount", 64);
        settings.setValue("Configuration/Stack.SecureConnection_MaxRevisedSecureChannelLifetime", 1800000);
    }
    QSettings settings(path(), QSettings::IniFormat);
    // The plain set-up class, not the recorder, so the calls go through to the stack.
    QvelPlatformSetup real;
    QvelConfiguration::load(model, settings, real, nullptr, nullptr);
    // A reference to the stack's own configuration, so the checks must run before the settings are
    // put back below.
    const OpcUa_ProxyStubConfiguration& c = UaPlatformSetup::stackConfiguration();
    EXPECT_EQ(c.iSerializer_MaxArrayLength, 70000);
    EXPECT_EQ(c.iSerializer_MaxAlloc, 16777216);
    // Not in the file: the default that loading registered reaches the stack too, as the unchanged
    // 16777216 above does.
    EXPECT_EQ(c.iThreadPool_MaxJobs, 20);
    EXPECT_EQ(c.uThreadPool_Timeout, 4294967295u);
    EXPECT_EQ(c.iTcpTransport_MaxChunkCount, 64);
    EXPECT_EQ(c.iSecureConnection_MaxRevisedSecureChannelLifetime, 1800000);
    // The stack's own defaults again for the tests that follow.
    UaPlatformSetup::setSerializerSettings(-1, -1, -1, -1, -1);
    UaPlatformSetup::setThreadPoolSettings(OpcUa_True, -1, -1, -1, OpcUa_True, 0xFFFFFFFF);
    UaPlatformSetup::setTcpSettings(OpcUa_False, -1, -1, -1, -1);
    // -1 asks the stack for its own default here.
    UaPlatformSetup::setSecureConnectionSettings(-1, -1);
    UaPlatformSetup::cleanup();
}

TEST_F(Configuration, SaveWritesEveryRowAndLeavesOtherKeys)
{
    load({{"Plugin.Gone", "kept"}});
    {
        QSettings settings(path(), QSettings::IniFormat);
        // Written after loading, so the model has no row for it. Saving must write its rows one by
        // one and not clear the group first, or this key would be lost.
        settings.setValue("Configuration/Outside.Model", "untouched");
    }
    model.setValue("General.CallTimeout", 1234);
    model.setValue("Plugin.New", "n");
    QSettings settings(path(), QSettings::IniFormat);
    QvelConfiguration::save(model, settings, "/a/b.qvp", "/a/b.log");

    // The saving object is still open. QSettings objects for the same file in one process see each
    // other's changes, so nothing has to be flushed first.
    QSettings check(path(), QSettings::IniFormat);
    check.beginGroup("Configuration");
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString key = model.data(model.index(row, 0)).toString();
        // Compared as text, because the file may give back text where the model holds a number.
        EXPECT_EQ(check.value(key).toString(), model.data(model.index(row, 1)).toString()) << key.toStdString();
    }
    EXPECT_EQ(check.value("Outside.Model"), QVariant("untouched"));
    // Without this the next keys would be looked up below Configuration.
    check.endGroup();
    EXPECT_EQ(check.value("QvelQuenvale/LastProjectFile"), QVariant("/a/b.qvp"));
    EXPECT_EQ(check.value("QvelQuenvale/LastLogFile"), QVariant("/a/b.log"));

    // A second start reads back what was saved, typed again.
    QvelSettingsModel again;
    QSettings reread(path(), QSettings::IniFormat);
    QvelConfiguration::load(again, reread, platform, nullptr, nullptr);
    // An int again and not text: the type comes back from the registered default, as it does for
    // the double below.
    EXPECT_EQ(again.value("General.CallTimeout"), QVariant(1234));
    EXPECT_EQ(again.value("General.SessionTimeout"), QVariant(1200000.0));
}

TEST_F(Configuration, OlderDiscoveryGroupsMoveOnceIntoTheWidgetGroup)
{
    // The %20 is how QSettings writes a space in a key, so the server's name is Plant A. Zeta has
    // just a URL, which shows what happens to missing values. Other is a key the migration does
    // not know.
    const char* const fixture =
        "[ServerProperties]\n"
        "LocalDiscoveryUrl=opc.tcp://localhost:4840\n"
        "LastUsedNode=\"ns=2;s=Demo\"\n"
        "Other=stays\n"
        "\n"
        "[DiscoveryModel]\n"
        "a=opc.tcp://lds1:4840\n"
        "b=opc.tcp://lds2:4840\n"
        "\n"
        "[QvelServerSettings]\n"
        "Plant%20A\\ServerUrl=opc.tcp://plant-a:4840\n"
        "Plant%20A\\SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n"
        "Plant%20A\\MessageSecurityMode=1\n"
        "Plant%20A\\UserTokenType=0\n"
        "Plant%20A\\SupportedUserTokenTypes\\0=0\n"
        "Plant%20A\\SupportedUserTokenTypes\\1=1\n"
        "Plant%20A\\UserName=operator\n"
        "Plant%20A\\SessionName=s1\n"
        "Zeta\\ServerUrl=opc.tcp://zeta:4840\n";
    // The list entries a and b become numbers 0 and 1, and the counts are written beside them. The
    // subgroup name turns into DisplayName, and the two supported token types become a numbered
    // list. Values that Zeta lacks are written as @Invalid(), which is how QSettings stores an
    // invalid variant. Groups left without keys vanish, while Other keeps ServerProperties alive.
    const char* const golden =
        "[DiscoveryWidget]\n"
        "DiscoveryServer0=opc.tcp://lds1:4840\n"
        "DiscoveryServer1=opc.tcp://lds2:4840\n"
        "LastUsedNode=\"ns=2;s=Demo\"\n"
        "LocalDiscoveryUrl=opc.tcp://localhost:4840\n"
        "NoOfDiscoveryServers=2\n"
        "NoOfRecentServers=2\n"
        "RecentServer0.DisplayName=Plant A\n"
        "RecentServer0.MessageSecurityMode=1\n"
        "RecentServer0.NoOfUserIdentityTokens=2\n"
        "RecentServer0.SecurityPolicy=http://opcfoundation.org/UA/SecurityPolicy#None\n"
        "RecentServer0.ServerUrl=opc.tcp://plant-a:4840\n"
        "RecentServer0.SessionName=s1\n"
        "RecentServer0.UserIdentityToken0.TokenType=0\n"
        "RecentServer0.UserIdentityToken1.TokenType=1\n"
        "RecentServer0.UserName=operator\n"
        "RecentServer0.UserTokenType=0\n"
        "RecentServer1.DisplayName=Zeta\n"
        "RecentServer1.MessageSecurityMode=@Invalid()\n"
        "RecentServer1.NoOfUserIdentityTokens=0\n"
        "RecentServer1.SecurityPolicy=@Invalid()\n"
        "RecentServer1.ServerUrl=opc.tcp://zeta:4840\n"
        "RecentServer1.SessionName=@Invalid()\n"
        "RecentServer1.UserName=@Invalid()\n"
        "RecentServer1.UserTokenType=@Invalid()\n"
        "\n"
        "[ServerProperties]\n"
        "Other=stays\n";
    {
        QFile file(path());
        // Written as raw bytes, so the start of the test does not depend on how QSettings would
        // format it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixture);
    }
    const auto migrate = [this] {
        // Reader and writer are two objects on the same file. Both end with the lambda, which puts
        // the result on disk before it is read as bytes.
        QSettings reader(path(), QSettings::IniFormat);
        QSettings writer(path(), QSettings::IniFormat);
        QvelConfiguration::migrateDiscoverySettings(reader, writer);
    };
    migrate();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray migrated = file.readAll();
    // The whole file is compared, so leftover old keys are found as well as missing new ones.
    EXPECT_EQ(migrated.toStdString(), std::string(golden));
    file.close();

    // Older groups written again later are not migrated a second time.
    {
        QSettings settings(path(), QSettings::IniFormat);
        settings.setValue("DiscoveryModel/c", "opc.tcp://lds3:4840");
    }
    migrate();
    QSettings check(path(), QSettings::IniFormat);
    // The second run neither counts the new entry nor removes it: the count stays at 2 and c
    // remains in its old group. Otherwise the lists the user has changed since could be
    // overwritten.
    EXPECT_EQ(check.value("DiscoveryWidget/NoOfDiscoveryServers"), QVariant("2"));
    EXPECT_EQ(check.value("DiscoveryModel/c"), QVariant("opc.tcp://lds3:4840"));
}
