// The reference dock in the window against the test server instance "tree": the
// wide folder of its fixture, browsed in pages, counted in the instance's service
// log; and the dock's keys through a saved and reopened project.
#include <QAction>
#include <QComboBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "addressspacesupport.h"
#include "qvelreferencemodel.h"
#include "qvelreferenceplugin.h"

namespace {

// Fixture that counts model resets, so a test can choose a node and wait for the rows it brings,
// and that counts the matching Browse calls in the server's service log.
class ReferenceDock : public qvtest::AddressSpaceServerTest
{
protected:
    void SetUp() override
    {
        AddressSpaceServerTest::SetUp();
        // Checked before the next line, which reaches the model through this pointer; a name
        // missing from the registry, or a plugin of another class, would give null here.
        ASSERT_NE(plugin(), nullptr);
        QObject::connect(model(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    QvelReferencePlugin* plugin() const
    {
        return qobject_cast<QvelReferencePlugin*>(
            window->pluginRegistry().byName(QStringLiteral("Reference Plugin (Static Plugin)")));
    }
    QvelReferenceModel* model() const { return plugin()->model(); }

    // Makes the node current and waits for the rows it brings.
    bool show(const UaNodeId& nodeId)
    {
        // Taken before the node is chosen, so a reset that happens while setCurrentNode still runs
        // counts as well as a later one.
        const int before = resets;
        window->setCurrentNode(node->serverId(), nodeId, OpcUa_NodeClass_Object);
        return qvtest::waitFor([&] { return resets > before; });
    }
    // Browses of nodeId for every reference type, asking for pages of `size`.
    int browses(const QString& nodeId, int size) const
    {
        int n = 0;
        for (const QJsonObject& line : lines("BrowseRequest")) {
            const QJsonObject fields = line.value("fields").toObject();
            const QJsonObject d = fields.value("nodesToBrowse").toArray().at(0).toObject();
            // Adds 1 for a line that meets the three conditions. ns=0;i=31 is References, the root
            // of the reference types, and the page size tells this dock's calls from browses of
            // the same node with other limits.
            n += d.value("nodeId").toString() == nodeId && d.value("referenceTypeId").toString() == "ns=0;i=31"
                 && fields.value("requestedMaxReferencesPerNode").toInt() == size;
        }
        return n;
    }

    int resets = 0;
};

} // namespace

TEST_F(ReferenceDock, TheWideFolderComesInPagesUpToTheLimit)
{
    window->setSetting(QStringLiteral("General.MaxReferencesToReturn"), 5);
    const UaNodeId wide(UaString("Fixture.Wide"), 1);
    const QString tooMany = QStringLiteral("Server returned more ContinuationPoints than accepted by setting "
                                           "'General.MaxBrowseNextCalls'. Releasing current ContinuationPoint.");
    // 250 children and the type definition, 5 a page.
    const struct
    {
        // With 2, the Browse and two BrowseNexts bring 3 pages of 5, that is 15 rows, and the
        // point left over is released. With -1, 251 references make 51 pages: one Browse and 50
        // BrowseNexts, the last page holding a single row and leaving nothing to release.
        int limit;
        int fetching;
        int released;
        int rows;
    } cases[] = {{2, 2, 1, 15}, {-1, 50, 0, 251}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        window->setSetting(QStringLiteral("General.MaxBrowseNextCalls"), c.limit);
        // The service log and the dock's log keep growing from case to case, so each case compares
        // against counts taken just before it.
        const int browsesBefore = browses(QStringLiteral("ns=1;s=Fixture.Wide"), 5);
        const QPair<int, int> before = browseNexts();
        const int tooManyBefore = logCount(tooMany);
        ASSERT_TRUE(show(wide));
        EXPECT_EQ(browses(QStringLiteral("ns=1;s=Fixture.Wide"), 5) - browsesBefore, 1);
        EXPECT_EQ(browseNexts().first - before.first, c.fetching);
        EXPECT_EQ(browseNexts().second - before.second, c.released);
        EXPECT_EQ(logCount(tooMany) - tooManyBefore, c.released);
        ASSERT_EQ(model()->rowCount(), c.rows);
    }
    // Named by the server's type cache, in the server's order.
    EXPECT_EQ(model()->index(0, 0).data().toString(), QStringLiteral("HasTypeDefinition"));
    EXPECT_EQ(model()->index(0, 1).data().toString(), QStringLiteral("FolderType"));
    EXPECT_EQ(model()->index(1, 0).data().toString(), QStringLiteral("HasOrderedComponent"));
    EXPECT_EQ(model()->index(1, 1).data().toString(), QStringLiteral("Ordered C"));
    EXPECT_EQ(model()->index(250, 0).data().toString(), QStringLiteral("Organizes"));
}

TEST_F(ReferenceDock, KeysRoundTripThroughAProjectThatOpensUnmodified)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both options are moved away from the state they are given again after saving; these changes
    // alone must mark the window as modified.
    plugin()->hierarchicalAction()->setChecked(false);
    plugin()->directionCombo()->setCurrentIndex(2);
    EXPECT_TRUE(window->isWindowModified());
    const QString file = dir.filePath(QStringLiteral("references.uap"));
    ASSERT_TRUE(window->saveProject(file));
    // Sets the opposite of what was saved, so the checks after loading can pass only if the
    // project file brings the values back.
    plugin()->hierarchicalAction()->setChecked(true);
    plugin()->directionCombo()->setCurrentIndex(0);

    window->clearProject();
    // Starts from a clear flag, so the last check tells whether loading itself, which changes the
    // dock's options, marks the project as modified.
    window->setWindowModified(false);
    window->loadProject(file);
    EXPECT_FALSE(plugin()->hierarchicalAction()->isChecked());
    EXPECT_TRUE(plugin()->nonHierarchicalAction()->isChecked());
    EXPECT_TRUE(plugin()->onOffAction()->isChecked());
    EXPECT_EQ(plugin()->directionCombo()->currentIndex(), 2);
    EXPECT_FALSE(window->isWindowModified());
}
