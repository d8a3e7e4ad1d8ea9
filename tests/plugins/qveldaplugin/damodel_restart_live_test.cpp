// The data access model across restarts of a test server of its own whose extra
// namespaces come back swapped: the map reported before or after the subscription came
// back moves the rows to their nodes.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <qvtest/modeltester.h>
#include <qvtest/stackbench.h>

#include <vector>

#include "damodellive.h"

using namespace UaClientSdk;

namespace {

using qvtest::waitFor;
using qvtest::nodes;
using DaModelLive = qvtest::DaModelLive;

// Each old index of a URI that is still in the table maps to its new index.
NamespaceMap mapOf(const UaStringArray& before, const UaStringArray& after)
{
    NamespaceMap map;
    for (OpcUa_UInt32 from = 0; from < before.length(); ++from) {
        for (OpcUa_UInt32 to = 0; to < after.length(); ++to) {
            if (UaString(&before[from]) == UaString(&after[to]))
                map.insert(OpcUa_UInt16(from), OpcUa_UInt16(to));
        }
    }
    return map;
}

// Rows of nodes in the two extra namespaces; the server restarts on the same port
// with those namespaces registered the other way round. Without the remap each row
// would monitor the other namespace's node and show the other tag.
TEST_F(DaModelLive, RestartWithSwappedNamespacesRemapsTheRows)
{
    auto server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{"--fixture-tree"});
    const std::string url = server->url();
    const std::string port = std::to_string(qvtest::splitOpcTcpUrl(url).port);
    connectTo(url, "da-restart");
    const UaStringArray before = app.live.getNamespaceTable();
    ASSERT_EQ(before.length(), 4u);
    EXPECT_EQ(UaString(&before[2]), UaString("urn:quenvale:test:fixture-a"));

    qvtest::ModelTesterFailures failures;
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
    model->addItems(1, nodes({QStringLiteral("Marker.Tag")}, 2) + nodes({QStringLiteral("Marker.Tag")}, 3) +
                           nodes({QStringLiteral("Demo.Counter")}, 1));
    answered();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_TRUE(waitFor([&] { return text(0, 4) == QStringLiteral("A") && text(1, 4) == QStringLiteral("B"); }));
    ASSERT_TRUE(waitFor([&] { return type(2) == OpcUa_Types_UInt32; }));
    std::vector<QString> stale;
    for (int row = 0; row < 3; ++row)
        stale.push_back(text(row, 7)); // the server timestamp

    model->serverStatusChanged(1, QvelConnectionStatus::Disconnected, NamespaceMap());
    answered();
    ServiceSettings settings;
    app.live.disconnect(settings, OpcUa_True);
    server.reset();
    server = std::make_unique<qvbench::TestServer>(
        std::vector<std::string>{"--fixture-tree", "--swap-namespaces", "--port", port});
    ASSERT_EQ(server->url(), url);
    connectTo(url, "da-restart-swapped", &sessions);
    const UaStringArray swapped = app.live.getNamespaceTable();
    const NamespaceMap map = mapOf(before, swapped);
    ASSERT_EQ(map, (NamespaceMap{{0, 0}, {1, 1}, {2, 3}, {3, 2}}));

    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, map);
    answered();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(text(0, 2), QStringLiteral("NS3|String|Marker.Tag"));
    EXPECT_EQ(text(1, 2), QStringLiteral("NS2|String|Marker.Tag"));
    EXPECT_EQ(text(2, 2), QStringLiteral("NS1|String|Demo.Counter"));
    const auto repainted = [&](int row) {
        for (const QList<QVariant>& args : changed) {
            const QModelIndex from = args[0].toModelIndex();
            const QModelIndex to = args[1].toModelIndex();
            if (from.row() <= row && row <= to.row() && from.column() <= 2 && 2 <= to.column())
                return true;
        }
        return false;
    };
    EXPECT_TRUE(repainted(0));
    EXPECT_TRUE(repainted(1));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(model->item(row).connectionStatus, 2) << row;
        EXPECT_NE(model->item(row).monitoredItemId, 0u) << row;
    }
    // Fresh values from the restarted server, each from the row's own node.
    EXPECT_TRUE(waitFor([&] {
        for (int row = 0; row < 3; ++row) {
            if (text(row, 7) == stale[size_t(row)])
                return false;
        }
        return true;
    }));
    EXPECT_EQ(text(0, 4), QStringLiteral("A"));
    EXPECT_EQ(text(1, 4), QStringLiteral("B"));
    EXPECT_EQ(text(0, 8), QStringLiteral("Good"));
    EXPECT_EQ(text(1, 8), QStringLiteral("Good"));

    // Restarted while connected: the session comes back by itself, its subscription
    // gone, and the application reports Connected with the map back.
    for (int row = 0; row < 3; ++row)
        stale[size_t(row)] = text(row, 7);
    server.reset();
    server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{"--fixture-tree", "--port", port});
    ASSERT_TRUE(waitFor([&] { return sessions.created.load() > 0; }, 60000));
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, mapOf(swapped, app.live.getNamespaceTable()));
    answered();
    EXPECT_EQ(text(0, 2), QStringLiteral("NS2|String|Marker.Tag"));
    EXPECT_EQ(text(1, 2), QStringLiteral("NS3|String|Marker.Tag"));
    EXPECT_TRUE(waitFor(
        [&] {
            for (int row = 0; row < 3; ++row) {
                if (text(row, 7) == stale[size_t(row)])
                    return false;
            }
            return true;
        },
        10000));
    // Late values from the wrong nodes would show once the queue has drained.
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(text(0, 4), QStringLiteral("A"));
    EXPECT_EQ(text(1, 4), QStringLiteral("B"));
    EXPECT_EQ(failures.count(), 0);
}

// The subscription comes back by itself before the application reports the new
// namespace table: its items watch the old ids, each the other namespace's tag,
// until the map moves them.
TEST_F(DaModelLive, MapAfterTheSubscriptionCameBackMovesItsItems)
{
    auto server = std::make_unique<qvbench::TestServer>(std::vector<std::string>{"--fixture-tree"});
    const std::string url = server->url();
    const std::string port = std::to_string(qvtest::splitOpcTcpUrl(url).port);
    connectTo(url, "da-restart-late-map", &sessions);
    const UaStringArray before = app.live.getNamespaceTable();
    model->addItems(1, nodes({QStringLiteral("Marker.Tag")}, 2) + nodes({QStringLiteral("Marker.Tag")}, 3));
    answered();
    ASSERT_TRUE(waitFor([&] { return text(0, 4) == QStringLiteral("A") && text(1, 4) == QStringLiteral("B"); }));

    server.reset();
    server = std::make_unique<qvbench::TestServer>(
        std::vector<std::string>{"--fixture-tree", "--swap-namespaces", "--port", port});
    ASSERT_TRUE(waitFor([&] { return sessions.created.load() > 0; }, 60000));
    ASSERT_TRUE(waitFor([&] { return text(0, 4) == QStringLiteral("B") && text(1, 4) == QStringLiteral("A"); },
                        10000));
    const NamespaceMap map = mapOf(before, app.live.getNamespaceTable());
    ASSERT_EQ(map, (NamespaceMap{{0, 0}, {1, 1}, {2, 3}, {3, 2}}));
    model->serverStatusChanged(1, QvelConnectionStatus::Connected, map);
    answered();
    EXPECT_TRUE(waitFor([&] { return text(0, 4) == QStringLiteral("A") && text(1, 4) == QStringLiteral("B"); },
                        10000));
    // Late values of the old items would show once the queue has drained.
    waitFor([] { return false; }, 1000);
    EXPECT_EQ(text(0, 4), QStringLiteral("A"));
    EXPECT_EQ(text(1, 4), QStringLiteral("B"));
    EXPECT_EQ(text(0, 2), QStringLiteral("NS3|String|Marker.Tag"));
}

} // namespace
