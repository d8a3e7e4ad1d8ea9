// The main window's window-level commands and the events it filters, offscreen.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeView>
#include <QWhatsThis>
#include <gtest/gtest.h>
#include <memory>
#include <qvtest/waitfor.h>

#include "prompttesting.h"
#include "qvellogmodel.h"
#include "qvelprojectmodel.h"
#include "qvelquenvale.h"
#include "qvelquenvale_p.h"

namespace {
class WindowCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().remove("QvelQuenvale");
        open();
    }
    void TearDown() override
    {
        window.reset();
        QSettings().remove("QvelQuenvale");
    }
    void open()
    {
        window.reset();
        window.reset(new QvelQuenvale(nullptr, Qt::WindowFlags()));
    }
    QList<QAction*> shownRecentEntries() const
    {
        QList<QAction*> shown;
        for (QAction* action : state()->recentFileActions) {
            if (action->isVisible())
                shown << action;
        }
        return shown;
    }
    std::unique_ptr<QvelQuenvale> window;
    // The window's widgets and state, which these tests drive directly.
    QvelQuenvalePrivate* state() const { return QvelQuenvalePrivate::get(window); }
};
} // namespace

TEST_F(WindowCommands, UnhidingAllDocksLeavesAHandClosedDockClosed)
{
    window->show();
    state()->addressSpaceDockWidget->close();
    QStringList shownAgain;
    for (QDockWidget* dock : {state()->projectDockWidget, state()->addressSpaceDockWidget, state()->logDockWidget})
        QObject::connect(dock, &QDockWidget::visibilityChanged, [&shownAgain, dock](bool visible) {
            if (visible)
                shownAgain << dock->objectName();
        });

    state()->actionToggleDockWidgets->setChecked(true);
    for (QDockWidget* dock : window->findChildren<QDockWidget*>())
        EXPECT_FALSE(dock->isVisible()) << dock->objectName().toStdString();
    state()->actionToggleDockWidgets->setChecked(false);
    // The bottom dock comes back before the side dock.
    EXPECT_EQ(shownAgain, QStringList({"Log Dock Widget", "Project Dock Widget"}));
    EXPECT_FALSE(state()->addressSpaceDockWidget->isVisible());

    // Leaving while the docks are hidden stores them as shown.
    state()->addressSpaceDockWidget->show();
    state()->actionToggleDockWidgets->setChecked(true);
    open();
    window->show();
    for (QDockWidget* dock : {state()->projectDockWidget, state()->addressSpaceDockWidget, state()->logDockWidget})
        EXPECT_TRUE(dock->isVisible()) << dock->objectName().toStdString();
}

TEST_F(WindowCommands, RecentProjectsShowTheNewestAsManyAsSet)
{
    // Short paths, whatever the temporary folder: only the wide one is cut.
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/w-XXXXXX"));
    const QString wide = dir.filePath(QString(120, 'w') + "/far & away.uap");
    QStringList files{wide};
    for (int i = 1; i < 6; ++i)
        files << dir.filePath(QStringLiteral("p%1.uap").arg(i));
    QSettings().setValue("QvelQuenvale/RecentFiles", files);
    open();
    ASSERT_EQ(window->setting("General.NoOfRecentFiles").toInt(), 5);
    const QList<QAction*> shown = shownRecentEntries();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(state()->recentFilesMenu->isEnabled());
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(shown[i]->text(), QStringLiteral("&%1 %2").arg(i + 1).arg(files[i]));
        EXPECT_EQ(shown[i]->data().toString(), files[i]);
    }
    // The wide path is cut in its middle; the entry still carries all of it.
    const QString text = shown[0]->text();
    EXPECT_TRUE(text.startsWith("&1 " + dir.path().left(4))) << text.toStdString();
    EXPECT_TRUE(text.endsWith("far && away.uap")) << text.toStdString();
    EXPECT_TRUE(text.contains(QChar(0x2026))) << text.toStdString();
    EXPECT_LE(QFontMetrics(QApplication::font()).horizontalAdvance(text.mid(3).replace("&&", "&")), 450);
    EXPECT_EQ(shown[0]->data().toString(), wide);

    // Choosing an entry opens that project.
    ASSERT_TRUE(window->saveProject(files[3]));
    shown[3]->trigger();
    EXPECT_EQ(state()->currentProjectFile, files[3]);
    EXPECT_EQ(shownRecentEntries().first()->data().toString(), files[3]);

    QSettings().remove("QvelQuenvale/RecentFiles");
    window->updateRecentFiles(files[3], true);
    EXPECT_TRUE(shownRecentEntries().isEmpty());
    EXPECT_FALSE(state()->recentFilesMenu->isEnabled());
}

TEST_F(WindowCommands, F2OnTheProjectTreeAsksForTheServerProperties)
{
    QSignalSpy properties(state()->actionServerProperties, &QAction::triggered);
    window->show();
    state()->projectView->setCurrentIndex(window->projectModel()->nodeIndex(window->projectModel()->serversNode()));
    QTest::keyClick(state()->projectView, Qt::Key_F3);
    EXPECT_EQ(properties.count(), 0);
    QTest::keyClick(state()->projectView, Qt::Key_F2);
    EXPECT_EQ(properties.count(), 1);
}

TEST_F(WindowCommands, LogKeepsItsNewestLineInSightWhenMadeSmaller)
{
    for (int i = 0; i < 200; ++i)
        window->addLog(30, QStringLiteral("line %1").arg(i), -1, "Test");
    QMetaObject::invokeMethod(window->logModel(), "internalAddLog");
    QTreeView* log = state()->logView;
    QScrollBar* bar = log->verticalScrollBar();
    window->show();
    QApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(0);
    log->resize(log->width(), log->height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), 0);

    log->resize(log->width(), log->height() - 80);
    QApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(WindowCommands, HelpAndSettingsCommandsRunTheirDialogs)
{
    QStringList ran;
    QvelPrompt::setDialogScript([&](QDialog& dialog) {
        ran << dialog.objectName();
        return int(QDialog::Accepted);
    });
    state()->actionHelpAbout->trigger();
    state()->actionSettingsPlugins->trigger();
    qvtest::failOnUnscriptedPrompts();
    EXPECT_EQ(ran, QStringList({"QvelVersionDialog", "QvelPluginDialog"}));

    state()->actionHelpWhatsThis->trigger();
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
}

// Alt and a letter opens one menu of the bar: no two menus share their letter, and
// Alt+S still opens the Server menu.
TEST_F(WindowCommands, TheMenusOfTheBarHaveLettersOfTheirOwn)
{
    QMap<QKeySequence, QStringList> menus;
    for (QAction* action : window->menuBar()->actions()) {
        const QKeySequence letter = QKeySequence::mnemonic(action->text());
        if (!letter.isEmpty())
            menus[letter] << action->text();
    }
    for (auto it = menus.cbegin(); it != menus.cend(); ++it)
        EXPECT_EQ(it.value().size(), 1) << it.value().join(QLatin1String(", ")).toStdString();
    EXPECT_EQ(menus.value(QKeySequence(Qt::ALT | Qt::Key_S)), QStringList{QStringLiteral("&Server")});
    EXPECT_GE(menus.size(), 5);
}

// The log's column layout comes back from the settings as the window left it; a
// stored layout that Qt's own restore would take and write past the log's sections
// with (two hidden bits, no sections: what the fuzzer found in a project) leaves the
// log's columns as they are.
TEST_F(WindowCommands, LogColumnLayoutComesBackAndAForgedOneIsRefused)
{
    QHeaderView* header = state()->logView->header();
    const int columns = header->count();
    ASSERT_GT(columns, 2);
    header->moveSection(2, 0);
    header->resizeSection(0, 123);
    header->hideSection(header->logicalIndex(columns - 1));
    window.reset();
    const QByteArray written = QSettings().value("QvelQuenvale/logview").toByteArray();
    ASSERT_FALSE(written.isEmpty());
    open();
    // The log's last column stretches to the width the log has now: once laid out, the
    // log is as Qt's own restore of the same bytes leaves a list of the same width.
    QTreeView* log = state()->logView;
    window->show();
    QTreeView oracle;
    oracle.setModel(window->logModel());
    ASSERT_TRUE(oracle.header()->restoreState(written));
    oracle.show();
    // Both stretch once their layouts have settled at the same width.
    qvtest::waitFor(
        [&] {
            if (oracle.size() != log->size())
                oracle.resize(log->size());
            return oracle.viewport()->width() == log->viewport()->width()
                   && log->header()->saveState() == oracle.header()->saveState();
        },
        5000);
    EXPECT_EQ(log->header()->saveState().toHex().toStdString(), oracle.header()->saveState().toHex().toStdString());
    EXPECT_TRUE(log->header()->isSectionHidden(log->header()->logicalIndex(columns - 1)));
    EXPECT_EQ(log->header()->sectionSize(0), 123);

    const QByteArray found = QByteArray::fromHex(
        "000000ff000000000000000000000000000000000000000000000000000000000200000000000000000000000000000000000000"
        "00000000000000000000000000000040000000000000000000000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000000000300000007453657474696e6773656164657253746174653d404279746541727261"
        "7928000000ff00000000000a67040068000000000000636f6e737420000010ffffffffffffff00011700000000ff00fc00002100"
        "000000");
    window.reset();
    QSettings().setValue("QvelQuenvale/logview", found);
    open();
    header = state()->logView->header();
    EXPECT_EQ(header->orientation(), Qt::Horizontal);
    EXPECT_EQ(header->count(), columns);
    for (int logical = 0; logical < columns; ++logical)
        EXPECT_FALSE(header->isSectionHidden(logical)) << logical;
}

// Tool bar and dock layouts of the settings that Qt's own restore would take on trust:
// a dock area past its four (it wrote past them and ended the program), tool bar
// counts of 2^31 - 1 over a few bytes (it read on for minutes), splits nested 50000
// deep (it ran out of stack). The window starts as it does without a stored layout;
// a layout it wrote itself comes back.
TEST_F(WindowCommands, ForgedWindowLayoutsAreRefused)
{
    // A layout of the window's own: the log docked on the right, a tool bar hidden.
    window->addDockWidget(Qt::RightDockWidgetArea, state()->logDockWidget);
    QToolBar* bar = window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly).value(0);
    ASSERT_TRUE(bar);
    const QString barName = bar->objectName();
    bar->hide();
    window.reset();
    const QByteArray geometry = QSettings().value("QvelQuenvale/geometry").toByteArray();
    const QByteArray written = QSettings().value("QvelQuenvale/windowState").toByteArray();
    ASSERT_FALSE(written.isEmpty());
    QSettings().remove("QvelQuenvale");
    open();
    const QByteArray fresh = window->saveState(0);

    QByteArray deep = QByteArray::fromHex("000000ff00000000fd00000001000000000000000000000000");
    for (int level = 0; level < 50000; ++level)
        deep += QByteArray::fromHex("fc0100000001fc00000000000000000000000000000000");
    deep += QByteArray::fromHex("fc0100000000000000000000000000000001000000020000000400000008");
    const struct
    {
        const char* what;
        QByteArray state;
    } forged[] = {
        {"a dock area past the four",
         QByteArray::fromHex("000000ff00000000fd00000001100000000000000000000000fc0100000000")},
        {"2^31 - 1 tool bars in a line", QByteArray::fromHex("000000ff00000000fc00000001000000007fffffff")},
        {"2^31 - 1 tool bar lines", QByteArray::fromHex("000000ff00000000fc7fffffff")},
        {"a dock orientation of 7",
         QByteArray::fromHex("000000ff00000000fd00000001000000000000000000000000fc0700000000"
                             "000000000000000000000001000000020000000400000008")},
        {"splits nested 50000 deep", deep},
    };
    for (const auto& c : forged) {
        SCOPED_TRACE(c.what);
        window.reset();
        QSettings().setValue("QvelQuenvale/geometry", geometry);
        QSettings().setValue("QvelQuenvale/windowState", c.state);
        open();
        EXPECT_EQ(window->saveState(0).toHex().toStdString(), fresh.toHex().toStdString());
    }

    window.reset();
    QSettings().setValue("QvelQuenvale/geometry", geometry);
    QSettings().setValue("QvelQuenvale/windowState", written);
    open();
    EXPECT_EQ(window->dockWidgetArea(state()->logDockWidget), Qt::RightDockWidgetArea);
    ASSERT_TRUE(window->findChild<QToolBar*>(barName));
    EXPECT_FALSE(window->findChild<QToolBar*>(barName)->isVisibleTo(window.get()));
}
