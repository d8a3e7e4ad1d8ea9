// The trend items' colour pool is one for the whole program: this runs in a
// process of its own so that it starts from a pool nobody has taken from.
#include <gtest/gtest.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uaplatformsetup.h>

#include "qvelhistoryplugin.h"
#include "qveltrenditemmodel.h"

namespace {

TEST(ColorPool, SharedOverModelsInNameOrderAndRefilledWhenAllAreTaken)
{
    ASSERT_EQ(UaPlatformSetup::init(), 0);
    qvtest::FakeApplication app;
    QvelHistoryPlugin plugin;
    plugin.initialize(&app);
    {
        QvelTrendItemModel first;
        QvelTrendItemModel second;
        QStringList handed;
        // Names that are no colour get the pool's next one, in whichever model.
        for (int i = 0; i < 10; ++i) {
            QvelTrendItemModel& model = i % 2 ? second : first;
            model.addRestoredItem(1, QString(), UaNodeId(OpcUa_UInt32(100 + i), 2),
                                  i == 3 ? QStringLiteral("notacolour") : QString(), false);
            handed.append(model.item(model.rowCount() - 1)->colorName);
        }
        EXPECT_EQ(handed, QStringList({"blue", "cyan", "darkorange", "darkslategrey", "green", "greenyellow",
                                       "magenta", "red", "yellow", "blue"}));
        // A restored item keeps a foreign colour, which joins the pool taken.
        first.addRestoredItem(1, QString(), UaNodeId(1, 2), QStringLiteral("navy"), false);
        EXPECT_EQ(first.item(first.rowCount() - 1)->colorName, QStringLiteral("navy"));
        const QMap<QString, bool> pool = QvelTrendItemModel::colorsInUse();
        EXPECT_EQ(pool.size(), 10);
        EXPECT_TRUE(pool.value(QStringLiteral("navy")));
        // The next free one in name order follows blue.
        second.addRestoredItem(1, QString(), UaNodeId(2, 2), QString(), false);
        EXPECT_EQ(second.item(second.rowCount() - 1)->colorName, QStringLiteral("cyan"));
    }
    UaPlatformSetup::cleanup();
}

} // namespace
