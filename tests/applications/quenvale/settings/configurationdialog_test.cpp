// The configuration dialog over the real configuration keys, offscreen, and its
// application by the main window with a recording stack set-up.
#include <QAbstractProxyModel>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "platformsetuptesting.h"
#include "prompttesting.h"
#include "qvelconfigurationbutton.h"
#include "qvelconfigurationdialog.h"
#include "qvelcredentialstore.h"
#include "qvellogmodel.h"
#include "qvelprojectmodel.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"
#include "qvelsettingsmodel.h"

namespace {

// Finds the table by type, so the helpers depend on the first QTableView among the dialog's
// children being the settings table.
QTableView* tableOf(QDialog& dialog)
{
    return dialog.findChild<QTableView*>();
}

// The value cell of key in the dialog's (filtered) table; invalid when hidden.
QModelIndex valueCell(QDialog& dialog, const QString& key)
{
    // The index belongs to the proxy, so its row counts filtered rows. Look it up again after the
    // filter text has changed.
    QAbstractItemModel* proxy = tableOf(dialog)->model();
    for (int row = 0; row < proxy->rowCount(); ++row) {
        if (proxy->index(row, 0).data().toString() == key)
            return proxy->index(row, 1);
    }
    return QModelIndex();
}

// Gives the keys in the order the table shows them, which lets a test compare the order as well as
// the selection.
QStringList visibleKeys(QDialog& dialog)
{
    QAbstractItemModel* proxy = tableOf(dialog)->model();
    QStringList keys;
    for (int row = 0; row < proxy->rowCount(); ++row)
        keys << proxy->index(row, 0).data().toString();
    return keys;
}

// A cell without a font of its own returns an invalid variant, which counts as not bold.
bool bold(const QModelIndex& cell)
{
    const QVariant font = cell.data(Qt::FontRole);
    return font.isValid() && font.value<QFont>().bold();
}

// Makes key's value cell current, which opens its editor; returns the editor's
// container, or null.
QWidget* openEditor(QDialog& dialog, const QString& key)
{
    const QModelIndex cell = valueCell(dialog, key);
    if (!cell.isValid())
        return nullptr;
    // No double click or edit call is needed: the change of the current cell makes the dialog
    // place an editor there as index widget. Moving on to another cell leaves the earlier editor,
    // which several tests use to visit a row of keys.
    tableOf(dialog)->setCurrentIndex(cell);
    return tableOf(dialog)->indexWidget(cell);
}

void clickOk(QDialog& dialog)
{
    // Presses the real button, so the dialog's own handling of OK runs, including what it does
    // with an editor that is still open.
    dialog.findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
}

// The real keys, loaded from a fresh file with stored values.
struct ConfigurationDialog : ::testing::Test
{
    // Order matters: the file is written, loaded into the model, and then the dialog is built over
    // the filled model.
    void SetUp() override
    {
        {
            // The inner block ends this object's life, which writes the values out before the
            // second QSettings reads the file.
            QSettings file(dir.filePath("quenvale.ini"), QSettings::IniFormat);
            file.beginGroup("Configuration");
            for (auto it = stored.begin(); it != stored.end(); ++it)
                file.setValue(it.key(), it.value());
        }
        QSettings file(dir.filePath("quenvale.ini"), QSettings::IniFormat);
        QvelConfiguration::load(model, file, platform, nullptr, nullptr);
        // Stored directly and not as a pending edit, so the test can expect changedValues to be
        // empty after a cancel. The word list test relies on this value for its index 2.
        model.setValue("DaPlugin.MonitoringMode.Default", "Reporting");
        dialog.reset(new QvelConfigurationDlg(&model, nullptr));
        dialog->show();
    }
    void TearDown() override
    {
        // The dialog works on a pointer to model, so it is destroyed first. Loading may have
        // turned on the static password switch, which is put back for later tests.
        dialog.reset();
        QvelCredentialStore::setPersistPasswords(false);
    }

    // Chosen to differ from what the dialog would show by itself: 20000 is not the default 10000,
    // so the cell starts bold, and the lower-case warning is not one of the words offered for the
    // log level.
    QMap<QString, QVariant> stored = {{"General.CallTimeout", 20000}, {"General.LogLevel", "warning"}};
    QTemporaryDir dir;
    QvelSettingsModel model;
    // Takes the calls that loading makes to the stack, so these tests leave the real stack's
    // settings alone.
    qvtest::RecordingPlatformSetup platform;
    std::unique_ptr<QvelConfigurationDlg> dialog;
};

} // namespace

TEST_F(ConfigurationDialog, FilterShowsTheKeysContainingTheTextInAnyCase)
{
    // Typed as key events in lower case, while the keys are spelt with a capital T, so a match has
    // to ignore case.
    QTest::keyClicks(dialog->findChild<QLineEdit*>("filter"), "timeout");
    const QStringList keys = visibleKeys(*dialog);
    for (const char* key : {"General.CallTimeout", "General.SessionTimeout", "General.DiscoveryTimeout",
                            "General.WatchdogTimeout", "Stack.ThreadPool_Timeout"})
        EXPECT_TRUE(keys.contains(key)) << key;
    // Every other key is hidden, and the model's order stays: no sorting.
    QStringList expected;
    // Builds the expected list from the unfiltered model in its own row order. Comparing the two
    // lists finds missing keys, extra keys and any reordering.
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString key = model.index(row, 0).data().toString();
        if (key.contains("timeout", Qt::CaseInsensitive))
            expected << key;
    }
    EXPECT_EQ(keys, expected);
    // Guards against a filter that lets everything through.
    EXPECT_LT(keys.size(), model.rowCount());
}

TEST_F(ConfigurationDialog, ResetShowsTheDefaultAtOnceAndCancelKeepsTheOldValue)
{
    QWidget* editor = openEditor(*dialog, "General.CallTimeout");
    ASSERT_NE(editor, nullptr);
    // Taken once and used again after the reset, which changes the cell's data but moves no rows.
    const QModelIndex cell = valueCell(*dialog, "General.CallTimeout");
    EXPECT_TRUE(bold(cell));
    auto* reset = editor->findChild<QvelConfigurationButton*>();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->toolTip(), "Reset to default value");
    // The reset is a pending edit. The table goes from 20000 to the default 10000 and loses its
    // bold font, while model.value still holds 20000 until OK.
    reset->click();
    EXPECT_EQ(cell.data(), QVariant(10000));
    EXPECT_FALSE(bold(cell));
    // The open editor shows the default too, so leaving it does not bring the old value back.
    EXPECT_EQ(editor->findChild<QSpinBox*>()->value(), 10000);

    // Cancelling drops the pending 10000, so the stored 20000 is back in force and no change is
    // left over for the next time the dialog opens.
    dialog->reject();
    EXPECT_EQ(model.value("General.CallTimeout"), QVariant(20000));
    EXPECT_TRUE(model.changedValues().isEmpty());
}

TEST_F(ConfigurationDialog, ResetWithTheEditorOpenIsWhatOkApplies)
{
    QWidget* editor = openEditor(*dialog, "General.CallTimeout");
    ASSERT_NE(editor, nullptr);
    // The editor is still open when OK is pressed. If it kept showing 20000 and wrote that back on
    // closing, the reset would be lost.
    editor->findChild<QvelConfigurationButton*>()->click();
    clickOk(*dialog);
    EXPECT_EQ(model.value("General.CallTimeout"), QVariant(10000));
}

TEST_F(ConfigurationDialog, WordKeysOfferTheirListsAndAnUnknownWordSelectsNone)
{
    const struct
    {
        const char* key;
        QStringList items;
        // Index counted from 0, or -1 when the stored word is not in the list. The stored warning
        // does not select WARNING, so the words are compared with regard to case. Reconnect is the
        // fourth word and gives 3.
        int selected;
    } cases[] = {
        {"General.LogLevel", {"ERROR", "WARNING", "INFO", "FUNCTION", "DATA", "PARANOID", "ALL"}, -1},
        {"Trace.SDKTraceLevel", {"Errors", "Warning", "Info", "InterfaceCall", "CtorDtor", "ProgramFlow", "Data"}, 1},
        {"Trace.StackTraceLevel", {"ERROR", "WARNING", "SYSTEM", "INFO", "DEBUG", "CONTENT", "ALL"}, 1},
        {"General.TypeDictionaryMode", {"FirstUse", "Off", "Connect", "Reconnect"}, 3},
        {"DaPlugin.MonitoringMode.Default", {"Disabled", "Sampling", "Reporting"}, 2},
    };
    for (const auto& c : cases) {
        // Opening the next key's editor leaves the one before, so all five keys have been visited
        // by the time OK is pressed.
        QWidget* editor = openEditor(*dialog, c.key);
        ASSERT_NE(editor, nullptr) << c.key;
        auto* box = editor->findChild<QComboBox*>();
        ASSERT_NE(box, nullptr) << c.key;
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.items) << c.key;
        EXPECT_EQ(box->currentIndex(), c.selected) << c.key;
    }
    // Visited but untouched, the stored word outside the list stays as it was.
    clickOk(*dialog);
    // A box with no selection has no word to give back. Were its empty text written on leaving,
    // the stored warning would be lost.
    EXPECT_EQ(model.value("General.LogLevel"), QVariant("warning"));
    EXPECT_EQ(model.value("General.TypeDictionaryMode"), QVariant("Reconnect"));
}

TEST_F(ConfigurationDialog, OkWithAnOpenEditorKeepsItsValue)
{
    QWidget* editor = openEditor(*dialog, "General.BrowseTimeout");
    ASSERT_NE(editor, nullptr);
    // Sets the number without moving to another cell, so OK itself has to bring in the value of
    // the open editor.
    editor->findChild<QSpinBox*>()->setValue(1234);
    clickOk(*dialog);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The dialog still reports the edits after it was accepted, so its caller can see which keys
    // were touched once the values are already in the model.
    EXPECT_EQ(dialog->changedValues(), (QMap<QString, QVariant>{{"General.BrowseTimeout", 1234}}));
    EXPECT_EQ(model.value("General.BrowseTimeout"), QVariant(1234));
}

TEST_F(ConfigurationDialog, VisitingAValueKeepsItsWholeRange)
{
    // These three hold an unsigned, a double and an int value. Opening an editor and leaving it
    // must not change the number or its type.
    for (const char* key : {"Stack.ThreadPool_Timeout", "General.SessionTimeout", "General.CallTimeout"})
        ASSERT_NE(openEditor(*dialog, key), nullptr) << key;
    clickOk(*dialog);
    // 4294967295 is above 2147483647, the largest int, so an editor limited to int would cut it
    // down. The type is checked as well, since QVariant may treat equal numbers of different types
    // as equal.
    const QVariant timeout = model.value("Stack.ThreadPool_Timeout");
    EXPECT_EQ(timeout.userType(), QMetaType::UInt);
    EXPECT_EQ(timeout, QVariant(4294967295u));
    EXPECT_EQ(model.value("General.SessionTimeout"), QVariant(1200000.0));
    EXPECT_EQ(model.value("General.CallTimeout"), QVariant(20000));
    // A visited key counts as changed even though its value is the same. The names come out sorted
    // because they are the keys of a QMap.
    EXPECT_EQ(dialog->changedValues().keys(),
              QStringList({"General.CallTimeout", "General.SessionTimeout", "Stack.ThreadPool_Timeout"}));
}

namespace {

// The main window with a recording stack set-up; the dialog is answered by a script
// that edits values through the dialog's table and then presses OK or Cancel.
struct ConfigureWindow : ::testing::Test
{
    void SetUp() override
    {
        // QSettings objects made without arguments find their file through this format and these
        // names, so they are set before the window exists. Removing the group lets the window
        // start from defaults and not from values of an earlier test.
        QSettings::setDefaultFormat(QSettings::IniFormat);
        QCoreApplication::setOrganizationName("tarrowind/quenvale/");
        QCoreApplication::setApplicationName("quenvale");
        QSettings().remove("Configuration");
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
        // Put in after the window is built, so calls made during its start are not in the list.
        // The window's private part owns the recorder from here on.
        auto* recorder = new qvtest::RecordingPlatformSetup;
        platform = recorder;
        QvelQuenvalePrivate::get(window)->platformSetup.reset(recorder);
    }
    void TearDown() override
    {
        // The window goes first, so removing the group also clears what it wrote up to its end.
        // This also deletes the recorder that platform points to.
        window.reset();
        QSettings().remove("Configuration");
        QvelCredentialStore::setPersistPasswords(false);
        qvtest::failOnUnscriptedPrompts();
    }

    // Runs the configure command; edits are made in the dialog, then OK or Cancel.
    void configure(const QMap<QString, QVariant>& edits, bool ok = true,
                   const std::function<void(QDialog&)>& inside = {})
    {
        // The script refers to the arguments of configure. That holds because trigger() runs the
        // dialog before returning, and the script is replaced below before the arguments go out of
        // scope.
        QvelPrompt::setDialogScript([&](QDialog& d) {
            d.show();
            for (auto it = edits.begin(); it != edits.end(); ++it) {
                const QModelIndex cell = valueCell(d, it.key());
                EXPECT_TRUE(cell.isValid()) << it.key().toStdString();
                // Goes through the filtering proxy with the edit role, so the value becomes a
                // pending edit just as one from an editor would.
                tableOf(d)->model()->setData(cell, it.value());
            }
            if (inside)
                inside(d);
            if (ok)
                clickOk(d);
            else
                d.reject();
            // What the dialog ended with is handed back as the answer to the command, so OK and
            // Cancel take their normal paths in the window.
            return d.result();
        });
        QvelQuenvalePrivate::get(window)->actionSettingsConfigure->trigger();
        qvtest::failOnUnscriptedPrompts();
    }

    QStringList log()
    {
        // Invoked by name through the meta-object, before the entries are read, so that messages
        // just logged are in the model. An entry of level 100 then reads 100|error entry.
        QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
        QStringList out;
        for (const QvelLogEntry& e : window->logModel()->entries())
            out << QString("%1|%2").arg(e.level).arg(e.message);
        return out;
    }

    std::unique_ptr<QvelQuenvale> window;
    // Not owned: it is valid from the end of SetUp until the window is destroyed.
    qvtest::RecordingPlatformSetup* platform = nullptr;
};

} // namespace

TEST_F(ConfigureWindow, AcceptHandsEachChangedGroupToTheStackThenOneReInit)
{
    // One changed key hands over its whole group. Here 70000 is the edited fourth number and the
    // other four come from the model unchanged. The three strings below follow the same pattern.
    const QString serializer = "serializer 16777216 16646145 16646145 70000 16777216";
    const QString threadPool = "threadpool 1 5 5 30 1 4294967295";
    const QString tcp = "tcp 0 65536 65536 16777216 64";
    const QString secure = "secure 300000 3000000";
    const struct
    {
        const char* name;
        QMap<QString, QVariant> edits;
        bool ok;
        // The exact calls in order. A list without entries means that neither a group nor reInit
        // may reach the stack, as with a General key or a cancelled dialog.
        QStringList calls;
    } cases[] = {
        {"serializer", {{"Stack.Serializer_MaxArrayLength", 70000}}, true, {serializer, "reInit"}},
        {"pool_and_tcp", {{"Stack.ThreadPool_MaxJobs", 30}, {"Stack.TcpTransport_MaxChunkCount", 64}}, true,
         {threadPool, tcp, "reInit"}},
        {"all_four",
         {{"Stack.Serializer_MaxArrayLength", 70000},
          {"Stack.ThreadPool_MaxJobs", 30},
          {"Stack.TcpTransport_MaxChunkCount", 64},
          {"Stack.SecureConnection_MaxRevisedSecureChannelLifetime", 3000000}},
         true,
         {serializer, threadPool, tcp, secure, "reInit"}},
        {"general_only", {{"General.CallTimeout", 5}}, true, {}},
        {"cancelled", {{"Stack.Serializer_MaxArrayLength", 80000}}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The window lives through all cases, and its values add up. all_four stores 70000 again
        // although the first case already did, and the serializer call is still expected: an edit
        // counts even when the value is the same.
        platform->calls.clear();
        configure(c.edits, c.ok);
        EXPECT_EQ(platform->calls, c.calls);
        // The cancelled case uses 80000 and not 70000, which is already stored, so the inequality
        // really shows that the edit was dropped.
        for (auto it = c.edits.begin(); it != c.edits.end(); ++it) {
            if (c.ok)
                EXPECT_EQ(window->setting(it.key()), it.value()) << it.key().toStdString();
            else
                EXPECT_NE(window->setting(it.key()), it.value()) << it.key().toStdString();
        }
    }
    // The accepted values reach the settings file.
    EXPECT_EQ(QSettings().value("Configuration/Stack.ThreadPool_MaxJobs").toInt(), 30);
    EXPECT_EQ(QSettings().value("Configuration/General.CallTimeout").toInt(), 5);
}

TEST_F(ConfigureWindow, LifetimeAndWatchdogFollowTheirRanges)
{
    const QString lifetime = "General.SecureChannelLifetime";
    ASSERT_EQ(window->setting(lifetime), QVariant(3600000u));
    // The lifetime starts at 3600000, so lowering the maximum to 400000 pulls it down to 400000.
    // The next range, 350000 to 360000, pulls it down again to 360000.
    configure({{"Stack.SecureConnection_MaxRevisedSecureChannelLifetime", 400000}});
    EXPECT_EQ(window->setting(lifetime), QVariant(400000u));
    configure({{"Stack.SecureConnection_MinRevisedSecureChannelLifetime", 350000},
               {"Stack.SecureConnection_MaxRevisedSecureChannelLifetime", 360000}});
    EXPECT_EQ(window->setting(lifetime), QVariant(360000u));
    // Both edited at once: the new range wins, in the model and in the file.
    configure({{"Stack.SecureConnection_MinRevisedSecureChannelLifetime", 500000},
               {"Stack.SecureConnection_MaxRevisedSecureChannelLifetime", 600000},
               {lifetime, 360000u}});
    // The edited 360000 lies below the new minimum 500000 and is raised to it. Had the old range
    // of 350000 to 360000 been used, 360000 would have stayed.
    EXPECT_EQ(window->setting(lifetime), QVariant(500000u));
    EXPECT_EQ(QSettings().value("Configuration/" + lifetime).toUInt(), 500000u);

    const QString watchdog = "General.WatchdogTime";
    // With the default session time-out of 1200000 the upper limit is half of it, 600000, so 40000
    // is accepted.
    window->setSetting(watchdog, 40000u);
    configure({{"General.SessionTimeout", 60000.0}});
    // The session time-out of 60000 lowers the limit to 30000, but the stored 40000 stays until
    // the key is set again. Then 45000 becomes 30000, and 500 becomes the minimum 1000.
    EXPECT_EQ(window->setting(watchdog), QVariant(40000u));
    window->setSetting(watchdog, 45000u);
    EXPECT_EQ(window->setting(watchdog), QVariant(30000u));
    window->setSetting(watchdog, 500u);
    EXPECT_EQ(window->setting(watchdog), QVariant(1000u));
}

TEST_F(ConfigureWindow, StackRowsAreGreyedWhileTheProjectHasServers)
{
    const auto stackFlags = [this] {
        Qt::ItemFlags flags;
        // The flags are copied while the dialog is open, because the index and its proxy end with
        // the dialog. It is cancelled, so looking changes no setting.
        configure({}, false, [&](QDialog& d) { flags = valueCell(d, "Stack.ThreadPool_MaxJobs").flags(); });
        return flags;
    };
    EXPECT_TRUE(stackFlags() & Qt::ItemIsEditable);
    QvelDiscoverySetting setting;
    setting.displayName = "Server";
    setting.setServerUrl("opc.tcp://127.0.0.1:1");
    QvelProjectNodeServer* server = window->projectModel()->addServer(setting);
    // Compared as a whole: the cell is neither editable nor enabled, which greys it out.
    EXPECT_EQ(stackFlags(), Qt::ItemIsSelectable);

    // Icon retrieval reaches the servers at once.
    ASSERT_FALSE(server->retrieveIcons);
    configure({{"General.RetrieveIcons", true}});
    EXPECT_TRUE(server->retrieveIcons);
    // So does the call time-out, which their type caches read on workers.
    ASSERT_NE(server->typeCache()->callTimeout(), 4321u);
    configure({{"General.CallTimeout", 4321}});
    // The server was added before the setting changed, so the new time-out has to be passed to
    // servers that already exist.
    EXPECT_EQ(server->typeCache()->callTimeout(), 4321u);
}

TEST_F(ConfigureWindow, LogLevelAloneTakesEffectAtOnce)
{
    configure({{"General.LogLevel", "ERROR"}});
    // The result is ignored. The call takes in what was logged so far, so that the clear below
    // empties the model completely and older entries cannot turn up in the final list.
    log();
    window->logModel()->sltClear();
    // With the level at ERROR the entry of level 30 is dropped and the one of level 100 is kept.
    // No restart or stack call is needed in between.
    QvelQuenvale::log(30, "info entry", -1, "test");
    QvelQuenvale::log(100, "error entry", -1, "test");
    EXPECT_EQ(log(), QStringList("100|error entry"));
}
