// The application services apart from the main window: neutral answers while the
// window has not handed over its parts, context actions without a window, and the
// trace hook's mapping of SDK lines onto log entries.
#include <QAction>
#include <QMainWindow>
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>

#include "qvelapplicationservices.h"
#include "qveltracehook.h"

namespace {

TEST(ApplicationServices, WithoutPartsEveryOperationGivesItsNeutralAnswer)
{
    // No setContext() call follows, so the object has neither window nor models to ask.
    QvelApplicationServices services;
    EXPECT_EQ(services.serverName(1), QStringLiteral("Unknown Server"));
    EXPECT_EQ(services.typeName(1, UaNodeId(85, 0), false), QStringLiteral("Unknown Server"));
    EXPECT_EQ(services.namespaceIndex(1, QStringLiteral("urn:x")), -1);
    EXPECT_TRUE(services.serverIds().isEmpty());
    EXPECT_EQ(services.session(1), nullptr);
    EXPECT_EQ(services.typeCache(1), nullptr);
    EXPECT_EQ(services.mainWindow(), nullptr);
    // For a setting the neutral answer is the caller's own default.
    EXPECT_EQ(services.setting(QStringLiteral("General.CallTimeout"), 42), QVariant(42));
    // None of these may reach for a part that is not there.
    services.setSetting(QStringLiteral("General.CallTimeout"), 1);
    services.addLog(100, QStringLiteral("dropped"), -1, QStringLiteral("Test"));
    services.setCurrentNode(1, UaNodeId(85, 0), 1);
    services.selectNode(1, UaNodeId(85, 0));
    services.setProjectModified();
}

TEST(ApplicationServices, SetProjectModifiedMarksTheWindowAndEnablesSaving)
{
    QMainWindow window;
    // Qt shows the modified mark of a window at the "[*]" placeholder of its title.
    window.setWindowTitle(QStringLiteral("p[*]"));
    QAction save(&window);
    QAction saveAs(&window);
    // Both actions start disabled, so they can only be enabled below through setProjectModified().
    save.setEnabled(false);
    saveAs.setEnabled(false);
    QvelApplicationServices services;
    QvelApplicationServices::Context context;
    context.window = &window;
    context.save = &save;
    context.saveAs = &saveAs;
    services.setContext(context);
    services.setProjectModified();
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_TRUE(save.isEnabled());
    EXPECT_TRUE(saveAs.isEnabled());
    EXPECT_EQ(services.mainWindow(), &window);
}

TEST(ApplicationServices, ContextActionsLeaveOtherConnectionsOfTheActionAlone)
{
    for (const bool withWindow : {false, true}) {
        SCOPED_TRACE(withWindow ? "with window" : "without window");
        QMainWindow window;
        QvelApplicationServices services;
        if (withWindow) {
            QvelApplicationServices::Context context;
            context.window = &window;
            services.setContext(context);
        }
        auto* action = new QAction;
        int heard = 0;
        // Plays the part of an unrelated listener. If removeContextAction() cut all connections of
        // the action instead of its own, destroyed would not arrive and heard would stay 0.
        QObject::connect(action, &QObject::destroyed, [&heard] { ++heard; });
        services.addContextAction(action);
        EXPECT_EQ(services.contextActions(), QList<QAction*>{action});
        services.removeContextAction(action);
        EXPECT_TRUE(services.contextActions().isEmpty());
        // The action has no parent, so the test still owns it after the removal.
        delete action;
        EXPECT_EQ(heard, 1);
    }
}

TEST(ApplicationServices, AnActionDeletedWithoutRemovalLeavesTheList)
{
    QMainWindow window;
    QvelApplicationServices services;
    QvelApplicationServices::Context context;
    context.window = &window;
    services.setContext(context);
    auto* action = new QAction;
    services.addContextAction(action);
    // No removeContextAction() here: the list has to notice the deletion itself, or
    // contextActions() would hand out a dangling pointer.
    delete action;
    EXPECT_TRUE(services.contextActions().isEmpty());
}

struct TraceLineCase
{
    const char* name;
    OpcUa_Int32 traceLevel;
    int logLevel; // 0: not logged
};

// Errors and warnings map to the log levels that the log view colours; the two chattier trace
// levels must leave no entry at all.
const TraceLineCase kTraceLines[] = {
    {"errors", UaTrace::Errors, 100},
    {"warning", UaTrace::Warning, 50},
    {"info", UaTrace::Info, 0},
    {"data", UaTrace::Data, 0},
};

class TraceHookLine : public ::testing::TestWithParam<TraceLineCase>
{
};

TEST_P(TraceHookLine, BecomesALogEntryOrNothing)
{
    qvtest::FakeApplication app;
    QvelTraceHook hook(&app);
    // A lone 0xE4 byte is not valid UTF-8, so decoding the line that way would lose the character;
    // as Latin-1 it becomes U+00E4.
    hook.traceOutput(GetParam().traceLevel, "line \xe4", 0);
    const auto log = app.log();
    if (GetParam().logLevel == 0) {
        EXPECT_TRUE(log.isEmpty());
        return;
    }
    // Fatal on purpose, since the checks below index the first entry.
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].level, GetParam().logLevel);
    EXPECT_EQ(log[0].message, QStringLiteral("line \u00e4")); // 8-bit text taken as Latin-1
    // -1 marks an entry that belongs to no server.
    EXPECT_EQ(log[0].serverId, -1);
    EXPECT_EQ(log[0].source, QStringLiteral("General"));
}

// The name field becomes the suffix of the test name, so it must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Window, TraceHookLine, ::testing::ValuesIn(kTraceLines),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
