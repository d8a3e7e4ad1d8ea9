// Values whose bodies do not decode, and option sets of both kinds, through the window's
// real models against the instance "broken": the data access rows with the value dialog's
// tree, and the attribute dock. Every broken body shows its bytes and why decoding
// stopped; the session stays and the other rows go on.
#include <gtest/gtest.h>

#include <memory>

#include "appserverfixture.h"
#include "qvelattributemodel.h"
#include "qvelattributeplugin.h"
#include "qveldamodel.h"
#include "qvelvariantmodel.h"

namespace {

struct Broken
{
    const char* node;
    const char* reason;   // a part of the reason shown
    int length;           // of the body
    const char* data;     // the body's first bytes, as shown
};

const Broken kBroken[] = {
    {"Broken.Long", "4 bytes follow the end of the structure", 26, "0x0700000002000000"},
    {"Broken.Short", "The body ends before the structure does or does not match it", 10, "0x0700000002000000"},
    {"Broken.Nowhere", "No data type is known for the encoding", 22, "0x0700000002000000"},
    {"Broken.HugeArray", "A length or the nesting in the body exceeds the decoder's limits", 8, "0x07000000ffffff7f"},
    {"Broken.HugeString", "A length or the nesting in the body exceeds the decoder's limits", 14, "0x0700000000000000f0ffff7f"},
    {"Broken.Loop", "A length or the nesting in the body exceeds the decoder's limits", 1024, "0x01010101"},
    {"Broken.Grid", "The field Cells of Grid has value rank 2, which is not decoded", 44, "0x040000006772696402000000"},
    {"Broken.Known", "A length or the nesting in the body exceeds the decoder's limits", 6, "0xf0ffff7f6162"},
};

// The rows of a tree model below parent, as "name=text" lines, to any depth.
QStringList rows(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex(), const QString& indent = {})
{
    QStringList out;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex name = model.index(r, 0, parent);
        out << indent + name.data().toString() + QLatin1Char('=') + model.index(r, 1, parent).data().toString();
        out << rows(model, name, indent + QStringLiteral("  "));
    }
    return out;
}

QString joined(const QStringList& lines) { return lines.join(QLatin1Char('\n')); }

class BrokenValues : public qvtest::AppServerTest
{
protected:
    BrokenValues() { peerUrlEnv = "QV_PEER_BROKEN_URL_FILE"; }

    ProjectServerId serverId() const { return ProjectServerId(node->serverId()); }
    UaNodeId id(const char* name) const { return UaNodeId(UaString(name), 1); }

    QvelAttributePlugin* attributes() const
    {
        return qobject_cast<QvelAttributePlugin*>(
            window->pluginRegistry().byName(QStringLiteral("Attribute Plugin (Static Plugin)")));
    }
    // The dock's rows of one node, once its read has come back and its rows show it.
    QStringList attributeRows(const char* name)
    {
        const QString done = QStringLiteral("Read attributes of node");
        const int before = logCount(done);
        window->setCurrentNode(serverId(), id(name), OpcUa_NodeClass_Variable);
        const QString shown = QString::fromUtf8(id(name).toString().toUtf8());
        QvelAttributeModel* model = attributes()->model();
        if (!qvtest::waitFor([&] {
                return logCount(done) > before && model->index(0, 1).data().toString() == shown;
            }))
            return {};
        return rows(*attributes()->model());
    }

    // The rows the value dialog shows for a row of the data access model.
    static QStringList dialogRows(QvelDaModel& model, int row)
    {
        const QModelIndex cell = model.index(row, 4);
        QvelVariantModel tree(cell.data(32).value<UaVariant>(), cell.data(35).value<UaNodeId>(),
                              cell.data(33).value<QvelTypeCacheInterface*>(), nullptr);
        return rows(tree);
    }

    std::unique_ptr<QvelDaModel> monitor(const QStringList& names)
    {
        auto model = std::make_unique<QvelDaModel>(window.get(), false, nullptr);
        QList<QvelDaItem> items;
        for (const QString& name : names) {
            QvelDaItem item;
            item.nodeId = UaNodeId(UaString(name.toUtf8().constData()), 1);
            item.displayName = name;
            item.monitoringParameters.SamplingInterval = 100.0;
            item.monitoringParameters.QueueSize = 1;
            items.append(item);
        }
        model->addItems(serverId(), items);
        return model;
    }
    static int type(QvelDaModel& model, int row) { return model.index(row, 4).data(32).value<UaVariant>().type(); }
};

} // namespace

TEST_F(BrokenValues, DataAccessShowsTheBytesAndWhyAndGoesOn)
{
    QStringList names{QStringLiteral("Broken.Counter"), QStringLiteral("Broken.Good")};
    for (const Broken& b : kBroken)
        names << QLatin1String(b.node);
    auto model = monitor(names);
    ASSERT_EQ(model->rowCount(), names.size());
    for (int row = 1; row < names.size(); ++row)
        ASSERT_TRUE(qvtest::waitFor([&] { return type(*model, row) == OpcUa_Types_ExtensionObject; }))
            << names[row].toStdString() << ": " << model->index(row, 8).data().toString().toStdString() << "\n"
            << joined(log()).toStdString();

    const QStringList good = dialogRows(*model, 1);
    EXPECT_TRUE(good.contains(QStringLiteral("  Count=7"))) << joined(good).toStdString();
    EXPECT_TRUE(good.contains(QStringLiteral("  Name=ok"))) << joined(good).toStdString();
    for (int i = 0; i < int(sizeof kBroken / sizeof kBroken[0]); ++i) {
        const Broken& b = kBroken[i];
        const int row = i + 2;
        SCOPED_TRACE(b.node);
        const QStringList shown = dialogRows(*model, row);
        const QString text = joined(shown);
        EXPECT_TRUE(text.contains(QStringLiteral("  Reason=")) && text.contains(QLatin1String(b.reason)))
            << text.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("  Length=%1").arg(b.length))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("  Data=") + QLatin1String(b.data))) << text.toStdString();
        // The dialog gives back what came, so accepting it writes nothing else.
        const QModelIndex cell = model->index(row, 4);
        QvelVariantModel tree(cell.data(32).value<UaVariant>(), cell.data(35).value<UaNodeId>(),
                              cell.data(33).value<QvelTypeCacheInterface*>(), nullptr);
        EXPECT_EQ(tree.value(), cell.data(32).value<UaVariant>());
    }

    // The session stays and the counter goes on.
    const QString counted = model->index(0, 4).data().toString();
    EXPECT_TRUE(qvtest::waitFor([&] { return model->index(0, 4).data().toString() != counted; }));
    EXPECT_EQ(node->state(), QvelConnectionStatus::Connected);
    for (const QString& line : log())
        EXPECT_FALSE(line.contains(QStringLiteral("Publish failed")) || line.contains(QStringLiteral("missing")))
            << line.toStdString();
}

TEST_F(BrokenValues, AttributeDockShowsEveryAttributeAndTheBytesAndWhy)
{
    ASSERT_NE(attributes(), nullptr);
    for (const Broken& b : kBroken) {
        SCOPED_TRACE(b.node);
        const QStringList shown = attributeRows(b.node);
        const QString text = joined(shown);
        EXPECT_TRUE(shown.contains(QStringLiteral("BrowseName=1, \"%1\"").arg(QLatin1String(b.node + 7))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Reason=")) && text.contains(QLatin1String(b.reason)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Length=%1").arg(b.length))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Data=") + QLatin1String(b.data))) << text.toStdString();
    }
    EXPECT_EQ(node->state(), QvelConnectionStatus::Connected);
}

// One Boolean row per bit, named by the bit, for an option set in a UInt32 and for one
// in the OptionSet structure with its own encoding; the tree gives the value back.
TEST_F(BrokenValues, OptionSetsShowOneRowPerBit)
{
    auto model = monitor({QStringLiteral("Broken.Access"), QStringLiteral("Broken.Tools")});
    ASSERT_TRUE(qvtest::waitFor([&] { return type(*model, 0) == OpcUa_Types_UInt32; }));
    ASSERT_TRUE(qvtest::waitFor([&] { return type(*model, 1) == OpcUa_Types_ExtensionObject; }));
    const QStringList access = dialogRows(*model, 0);
    EXPECT_EQ(access, (QStringList{QStringLiteral("=Access"), QStringLiteral("  Read=true"),
                                   QStringLiteral("  Write=false"), QStringLiteral("  Exec=true")}))
        << joined(access).toStdString();
    const QStringList tools = dialogRows(*model, 1);
    EXPECT_EQ(tools, (QStringList{QStringLiteral("=Tools"), QStringLiteral("  Cut=true"),
                                  QStringLiteral("  Drill=false"), QStringLiteral("  Mill=true")}))
        << joined(tools).toStdString();
    for (int row : {0, 1}) {
        const QModelIndex cell = model->index(row, 4);
        QvelVariantModel tree(cell.data(32).value<UaVariant>(), cell.data(35).value<UaNodeId>(),
                              cell.data(33).value<QvelTypeCacheInterface*>(), nullptr);
        EXPECT_EQ(tree.value(), cell.data(32).value<UaVariant>()) << row;
    }

    const QStringList dock = attributeRows("Broken.Access");
    EXPECT_TRUE(joined(dock).contains(QStringLiteral("[0] Read=true"))) << joined(dock).toStdString();
    EXPECT_TRUE(joined(dock).contains(QStringLiteral("[2] Exec=true"))) << joined(dock).toStdString();
}

// A value whose answer the decoder refuses as a whole (more elements than it takes) no
// longer hides the node: every other attribute shows, the Value with its status.
TEST_F(BrokenValues, AnAnswerThatDoesNotDecodeStillShowsTheOtherAttributes)
{
    ASSERT_NE(attributes(), nullptr);
    const QStringList shown = attributeRows("Broken.LongArray");
    const QString text = joined(shown);
    EXPECT_TRUE(shown.contains(QStringLiteral("BrowseName=1, \"LongArray\""))) << text.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("ValueRank=1 (OneDimension)"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("StatusCode=")) && text.contains(QStringLiteral("0x80080000")))
        << text.toStdString();
    EXPECT_EQ(logCount(QStringLiteral("Read attributes of node 'NS1|String|Broken.LongArray' succeeded")), 1)
        << joined(log()).toStdString();
    EXPECT_EQ(node->state(), QvelConnectionStatus::Connected);
}
