// The link list and the link address-space model without a server: names of new
// links, the drops and their refusals, deletion, the monitored-value paths, and the
// drag bytes of every node id kind against golden blocks.
#include <QAbstractItemModelTester>
#include <QColor>
#include <QMimeData>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <quenvale/qvelnodeideditor.h>
#include <quenvale/qvelnodemimedata.h>
#include <qvtest/fakeapplication.h>
#include <uabase/uabytestring.h>
#include <uabase/uaguid.h>

#include <memory>

#include "fakeendpoint.h"
#include "qvelapplicationservices.h"
#include "qveldeviceaddressspacemodel.h"
#include "qveldevicesplugin.h"
#include "qvellinksmodel.h"
#include "linkdefaults.h"
#include "qvellinkswidget.h"

namespace {

// Decodes drag data with the program's own checked reader.
class DragApplication : public qvtest::FakeApplication
{
public:
    // Forwards each argument unchanged to the member below, so a malformed block meets the same
    // checks here as in the running program, and a null displayNames or nodeClasses is passed on
    // as null.
    void decodeNodeMimeData(const QMimeData* mimeData, uint& serverId, QList<UaNodeId>& nodeIds,
                            QStringList* displayNames, QList<OpcUa_NodeClass>* nodeClasses) override
    {
        services.decodeNodeMimeData(mimeData, serverId, nodeIds, displayNames, nodeClasses);
    }
    QvelApplicationServices services;
};

// Builds the drag block for the given server. Every node gets the display name N and the class
// Variable, so a test's outcome depends on the server id and the node ids alone. Records keep the
// order of the list, which the test with the nodes 10, 11 and 12 relies on.
std::unique_ptr<QMimeData> dragOf(qint32 serverId, const QList<UaNodeId>& nodes)
{
    QList<QvelNodeMimeRecord> records;
    for (const UaNodeId& node : nodes) {
        QvelNodeMimeRecord record;
        record.nodeId = node;
        record.displayName = QStringLiteral("N");
        record.nodeClass = OpcUa_NodeClass_Variable;
        records << record;
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(QLatin1String(QvelNodeMimeType), qvelWriteNodeMimeData(serverId, records));
    return data;
}

// Sets up the page and its model with a known server but no session, so what the model does here
// is local. A test works on the model and then compares the names, the flags, the log and the
// signal counts.
class LinksFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // QSignalSpy keeps signal arguments as QVariants found through the meta-type system; the
        // tests read UaNodeId values back from such a spy, so the type is registered before one is
        // made.
        qRegisterMetaType<UaNodeId>("UaNodeId");
        app.addServer(1, QStringLiteral("Gateway"));
        plugin.initialize(&app);
        page.reset(new QvelLinksWidget(&app, nullptr));
        // These are the values a new link starts with. The drop test reads the same three back
        // from its links: active, 250.0 and 1.5.
        setDefaults(*page, true, 250.0, 1.5);
        // The position in the list is the namespace index: a node such as UaNodeId(20, 1) belongs
        // to urn:a. The page is passed as the parent and deletes the model.
        model = new QvelLinksModel(1, UaNodeId(7, 1), UaNodeId(8, 1),
                                   {QStringLiteral("http://opcfoundation.org/UA/"), QStringLiteral("urn:a")},
                                   page.get());
    }
    // Keeps the entries of level 100 in log order and leaves out the rest, so a test can compare
    // the whole list and thereby also prove that nothing else was reported at that level.
    QStringList messages()
    {
        QStringList texts;
        for (const auto& entry : app.log()) {
            if (entry.level == 100)
                texts << entry.message;
        }
        return texts;
    }
    QStringList names() const
    {
        QStringList list;
        for (const QvelLinkItem* link : model->links())
            list << link->name;
        return list;
    }
    // Addresses a top-level row, which is a link or the drop row after the last link. The property
    // rows of a link are reached with cell(row, 0) as their parent.
    QModelIndex cell(int row, int column) const { return model->index(row, column); }

    // Members are destroyed in reverse order: the page, and the model with it, goes before the
    // plugin and the application whose address it was given.
    DragApplication app;
    QvelDevicesPlugin plugin;
    std::unique_ptr<QvelLinksWidget> page; // owns the model
    QvelLinksModel* model = nullptr;
};

TEST_F(LinksFixture, EmptyFolderShowsTheDropRow)
{
    // The tester follows the model's signals and checks its structure on each change; in Fatal
    // mode the first inconsistency ends the test program.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_FALSE(model->hasChildren(cell(0, 0)));
    EXPECT_EQ(cell(0, 2).data().toString(), QStringLiteral("< Drop nodes here >"));
    EXPECT_EQ(cell(0, 3).data().toString(), QStringLiteral("< Drop nodes here >"));
    EXPECT_FALSE(cell(0, 5).data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(model->flags(cell(0, 2)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model->flags(cell(0, 2)) & Qt::ItemIsDropEnabled);
    EXPECT_EQ(model->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Link Status"));
    // Without a session nothing is sent, and the answer comes at once.
    model->sltCreateLink(UaNodeId(1, 1), UaNodeId(2, 1));
    // Starts at -1 so that three outcomes can be told apart: -1 means the callback has not run, 0
    // that it ran with false, 1 that it ran with true. The check right after the call therefore
    // also proves that the callback did not wait for the event loop.
    int sent = -1;
    model->applyChanges([&sent](bool good) { sent = good ? 1 : 0; });
    EXPECT_EQ(sent, 0);
}

struct NameCase
{
    const char* name;
    const char* last; // null: no link yet
    const char* next;
};
// Digits at the end of the last link's name are counted up as one number: the 09 of Pump09 is
// nine, plus one gives Pump10. A name that ends otherwise gets _1 appended, even if it has digits
// further in, as Link_1_b does. Without a link the name is Link_1.
const NameCase kNames[] = {
    {"none", nullptr, "Link_1"},        {"counts_up", "Link_7", "Link_8"}, {"leading_zero", "Pump09", "Pump10"},
    {"no_digits", "Valve", "Valve_1"},  {"inner_digits", "Link_1_b", "Link_1_b_1"},
};

class LinkNames : public LinksFixture, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(LinkNames, NextName)
{
    // The link is created under its automatic name and then renamed through the model, as a user
    // would do it. A null entry leaves the list empty.
    if (GetParam().last) {
        model->sltCreateLink(UaNodeId(), UaNodeId());
        ASSERT_TRUE(model->setData(cell(0, 0), QString::fromUtf8(GetParam().last)));
    }
    EXPECT_EQ(model->nextLinkName(), QString::fromUtf8(GetParam().next));
}
// GoogleTest builds the test names from this text and takes just letters, digits and underscores,
// each name once, so the name column has to keep to that.
INSTANTIATE_TEST_SUITE_P(Table, LinkNames, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinksFixture, AddIconAndDropRowCreateNewLinks)
{
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(model, &QvelLinksModel::sigModelChanged);
    // The drop row moves down as links are added: it is row 0 for the first click and, with Link_1
    // above it, row 1 for the second.
    model->sltClicked(cell(0, 5));
    model->sltClicked(cell(1, 5));
    EXPECT_EQ(names(), QStringList({"Link_1", "Link_2"}));
    const auto drag = dragOf(1, {UaNodeId(10, 1), UaNodeId(11, 1), UaNodeId(12, 1)});
    // Onto the drop row's Target: three links follow the two.
    model->sltDeleteLinks({cell(0, 0), cell(1, 3)});
    // Just the drop row is left. With no last name to count up from, the names of the following
    // drop start at Link_1 again.
    ASSERT_EQ(model->rowCount(), 1);
    // Row and column -1 are Qt's way of saying that the drop landed on the index itself. On the
    // Target cell of the drop row each dragged node becomes the target of a link of its own, and
    // the source stays null.
    EXPECT_TRUE(model->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, cell(0, 3)));
    EXPECT_EQ(names(), QStringList({"Link_1", "Link_2", "Link_3"}));
    for (int i = 0; i < 3; ++i) {
        const QvelLinkItem* link = model->links().at(i);
        EXPECT_EQ(link->targetNode, UaNodeId(OpcUa_UInt32(10 + i), 1));
        EXPECT_TRUE(link->sourceNode.isNull());
        EXPECT_EQ(link->flags, int(QvelLinkItem::New));
        EXPECT_TRUE(link->active);
        EXPECT_EQ(link->samplingInterval, 250.0);
        EXPECT_EQ(link->deadband, 1.5);
    }
    EXPECT_TRUE(model->removedLinks().isEmpty());
    // One signal for each user action, however many links it touches: two clicks, one deletion of
    // two links and one drop of three nodes make four.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(messages().isEmpty());
}

struct DropCase
{
    const char* name;
    qint32 serverId;
    int nodes;          // 1: node 20, 2: nodes 20 and 21, 3: node 5 (the link's target)
    int row, column;    // where the drop lands: -1 -1 onto the cell
    int cellColumn;     // the link row's cell, 2 Source or 3 Target
    const char* logged;
};
// Each row breaks a single rule and keeps the others, so the logged text shows which check refused
// the drop. The first has a row and a column of 0 or more, which Qt uses for a drop between rows;
// the last makes node 5 the source of a link whose target is node 5.
const DropCase kDrops[] = {
    {"between_rows", 1, 1, 0, 0, 2, "Nodes can only be dropped on other nodes"},
    {"other_server", 2, 1, -1, -1, 2, "Only nodes of the same server may be dropped"},
    {"two_onto_source", 1, 2, -1, -1, 2, "Only single nodes may be dropped onto the source/target field"},
    {"onto_itself", 1, 3, -1, -1, 2, "Nodes cannot be linked to themselves"},
};

class LinkDrops : public LinksFixture, public ::testing::WithParamInterface<DropCase>
{
};

TEST_P(LinkDrops, RefusedWithItsText)
{
    const DropCase& c = GetParam();
    model->sltCreateLink(UaNodeId(), UaNodeId(5, 1));
    QList<UaNodeId> nodes;
    if (c.nodes == 1)
        nodes = {UaNodeId(20, 1)};
    else if (c.nodes == 2)
        nodes = {UaNodeId(20, 1), UaNodeId(21, 1)};
    else
        nodes = {UaNodeId(5, 1)};
    const auto drag = dragOf(c.serverId, nodes);
    // Created after the link, so that what it counts can come from the drop alone. A refused drop
    // must leave both the link and this count untouched.
    QSignalSpy changed(model, &QvelLinksModel::sigModelChanged);
    EXPECT_FALSE(model->dropMimeData(drag.get(), Qt::CopyAction, c.row, c.column, cell(0, c.cellColumn)));
    EXPECT_EQ(messages(), QStringList(QString::fromUtf8(c.logged)));
    EXPECT_TRUE(model->links().at(0)->sourceNode.isNull());
    EXPECT_EQ(changed.count(), 0);
}
INSTANTIATE_TEST_SUITE_P(Table, LinkDrops, ::testing::ValuesIn(kDrops),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinksFixture, HostileDragBlocksAreRefused)
{
    model->sltCreateLink(UaNodeId(), UaNodeId());
    // The intact block ends with a node class of four bytes, so cutting three leaves the last
    // field incomplete. The second block announces 0xffffffff records and holds none; the third
    // has one record whose identifier type is 7, while the format knows 0 to 3.
    QByteArray block = dragOf(1, {UaNodeId(UaString("Text"), 1)})->data(QLatin1String(QvelNodeMimeType));
    for (const QByteArray& bad : {block.left(block.size() - 3), QByteArray::fromHex("00000001ffffffff"),
                                  QByteArray::fromHex("0000000100000001000000010000000700")}) {
        QMimeData data;
        data.setData(QLatin1String(QvelNodeMimeType), bad);
        // Tried on both kinds of destination: the Source cell of an existing link, which would be
        // changed, and the drop row, which would gain a link.
        EXPECT_FALSE(model->dropMimeData(&data, Qt::CopyAction, -1, -1, cell(0, 2)));
        EXPECT_FALSE(model->dropMimeData(&data, Qt::CopyAction, -1, -1, cell(1, 3)));
    }
    EXPECT_EQ(model->links().size(), 1);
    EXPECT_TRUE(model->links().at(0)->sourceNode.isNull());
}

TEST_F(LinksFixture, DropOntoSourceMarksModified)
{
    model->sltCreateLink(UaNodeId(), UaNodeId(5, 1));
    const auto drag = dragOf(1, {UaNodeId(20, 1)});
    QSignalSpy changed(model, &QvelLinksModel::sigModelChanged);
    EXPECT_TRUE(model->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, cell(0, 2)));
    EXPECT_EQ(model->links().at(0)->sourceNode, UaNodeId(20, 1));
    // The link is still unknown to the server, so New stays set and Modified is added to it.
    EXPECT_EQ(model->links().at(0)->flags, QvelLinkItem::New | QvelLinkItem::Modified);
    EXPECT_EQ(changed.count(), 1);
    // A node's namespace is shown as its URI, not as a number: index 1 in the list given to the
    // model is urn:a.
    EXPECT_EQ(model->index(0, 1, cell(0, 0)).data().toString(), QStringLiteral("urn:a"));
}

TEST_F(LinksFixture, DeletingRowsGoesFromTheHighest)
{
    for (int i = 0; i < 4; ++i)
        model->sltCreateLink(UaNodeId(), UaNodeId());
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy removed(model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy changed(model, &QvelLinksModel::sigModelChanged);
    // The list names rows 1, 3, 1 and 4: one row twice through different columns, and the drop
    // row, which is no link. What remains to be removed is 3 and then 1. In the opposite order the
    // removal of row 1 would move the link from row 3 to row 2, and a later removal of row 3 would
    // miss it.
    model->sltDeleteLinks({cell(1, 0), cell(3, 2), cell(1, 4), cell(4, 0)});
    ASSERT_EQ(removed.count(), 2);
    // Argument 1 of the signal is the first removed row; argument 0 is the parent.
    EXPECT_EQ(removed.at(0).at(1).toInt(), 3);
    EXPECT_EQ(removed.at(1).at(1).toInt(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(names(), QStringList({"Link_1", "Link_3"}));
    // New links are discarded, not kept for removal.
    EXPECT_TRUE(model->removedLinks().isEmpty());
}

TEST_F(LinksFixture, MonitoredValuesChangeNoFlag)
{
    model->sltCreateLink(UaNodeId(), UaNodeId());
    QvelLinkItem* link = model->links().at(0);
    // Creation has set New. Clearing it makes the link look like one loaded from the server, so
    // that any flag set later shows.
    link->flags = 0;
    QSignalSpy changed(model, &QvelLinksModel::sigModelChanged);
    const QModelIndex writeStatus = model->index(6, 1, cell(0, 0));
    ASSERT_TRUE(model->setData(writeStatus, uint(OpcUa_BadNodeIdUnknown)));
    // A Bad write status colours its own property row and also the value cell of the link, so the
    // failure can be seen while the link is collapsed.
    EXPECT_EQ(writeStatus.data(Qt::BackgroundRole).value<QColor>(), QColor(QStringLiteral("red")));
    EXPECT_EQ(cell(0, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(QStringLiteral("red")));
    ASSERT_TRUE(model->setData(cell(0, 4), 1u));
    EXPECT_EQ(cell(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(QStringLiteral("yellow")));
    ASSERT_TRUE(model->setData(cell(0, 1), QStringLiteral("42")));
    EXPECT_EQ(cell(0, 1).data().toString(), QStringLiteral("42"));
    EXPECT_EQ(link->flags, 0);
    EXPECT_EQ(changed.count(), 0);
    // User edits mark it.
    ASSERT_TRUE(model->setData(model->index(3, 1, cell(0, 0)), 2.5));
    EXPECT_EQ(link->flags, int(QvelLinkItem::Modified));
    EXPECT_EQ(changed.count(), 1);
    // Not every property row takes a value, and the drop row takes none: in both cases setData
    // answers false.
    EXPECT_FALSE(model->setData(model->index(2, 1, cell(0, 0)), 9.0));
    EXPECT_FALSE(model->setData(cell(1, 0), QStringLiteral("drop row")));
}

// The drag block, written by hand from the format's layout.
QByteArray be32(quint32 v)
{
    // Most significant byte first: 0x01020304 is shifted by 24, 16, 8 and 0 and gives 01 02 03 04.
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (24 - 8 * i)) & 0xff);
    return b;
}
QByteArray qstring(const QString& s)
{
    // The length counts bytes, not characters, and each UTF-16 unit follows with its high byte
    // first: V0 gives 00 00 00 04 00 56 00 30.
    QByteArray b = be32(quint32(s.size() * 2));
    for (QChar c : s)
        b += char(c.unicode() >> 8), b += char(c.unicode() & 0xff);
    return b;
}

TEST_F(LinksFixture, DragBytesMatchTheFormat)
{
    OpcUa_Guid guid;
    guid.Data1 = 0x01020304;
    guid.Data2 = 0x0506;
    guid.Data3 = 0x0708;
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = OpcUa_Byte(0x10 + i);
    const QByteArray opaque = QByteArray::fromHex("cafe00");
    // Each expected value is the identifier type followed by the identifier. The GUID is the
    // exception to the byte order: its first three fields go out low byte first, so 0x01020304
    // becomes 04 03 02 01 and 0x0506 becomes 06 05, while the last eight bytes keep their order.
    // The opaque value ends with a zero byte, which handling it as a C string would lose.
    const QList<std::pair<UaNodeId, QByteArray>> cases = {
        {UaNodeId(0x01020304u, 3), be32(0) + be32(0x01020304u)},
        {UaNodeId(UaString("Pump.Speed"), 3), be32(1) + qstring(QStringLiteral("Pump.Speed"))},
        {UaNodeId(UaGuid(guid), 3), be32(2) + QByteArray::fromHex("0403020106050807") +
                                         QByteArray::fromHex("1011121314151617")},
        {UaNodeId(UaByteString(3, reinterpret_cast<const OpcUa_Byte*>(opaque.constData())), 3),
         be32(3) + be32(3) + opaque},
    };
    QvelDeviceAddressSpaceModel tree(1, {}, 0);
    UaReferenceDescriptions references;
    references.create(OpcUa_UInt32(cases.size()));
    for (int i = 0; i < cases.size(); ++i) {
        cases[i].first.copyTo(&references[OpcUa_UInt32(i)].NodeId.NodeId);
        references[OpcUa_UInt32(i)].NodeClass = OpcUa_NodeClass_Variable;
        qvtest::setString(references[OpcUa_UInt32(i)].DisplayName.Text,
                          QStringLiteral("V%1").arg(i).toUtf8().constData());
    }
    // Rows whose read failed show without data type and access level.
    tree.addBrowseResults(tree.rootNode(), references, UaStatus(OpcUa_BadInternalError), UaDataValues());
    ASSERT_EQ(tree.rowCount(tree.index(0, 0)), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        const QModelIndex index = tree.index(i, 0, tree.index(0, 0));
        // Two cells of the same row are passed, yet one record is expected: a row selected across
        // its columns is still one node. The caller owns the returned object.
        std::unique_ptr<QMimeData> data(tree.mimeData({index, tree.index(i, 1, tree.index(0, 0))}));
        // The fields in order: server id, number of records, then for the record its namespace
        // index, identifier type and value, display name and node class.
        const QByteArray expected = be32(1) + be32(1) + be32(3) + cases[i].second +
                                    qstring(QStringLiteral("V%1").arg(i)) + be32(OpcUa_NodeClass_Variable);
        // Compared as hex text so that a failure prints readable bytes.
        EXPECT_EQ(data->data(QLatin1String(QvelNodeMimeType)).toHex(), expected.toHex()) << i;
        uint server = 0;
        QList<UaNodeId> nodes;
        app.decodeNodeMimeData(data.get(), server, nodes, nullptr, nullptr);
        EXPECT_EQ(server, 1u);
        ASSERT_EQ(nodes.size(), 1);
        EXPECT_TRUE(nodes[0] == cases[i].first) << i;
    }
    EXPECT_EQ(app.log().last().level, 20);
}

TEST_F(LinksFixture, AddressSpaceDropsOnlyAnnounceLinks)
{
    QvelDeviceAddressSpaceModel tree(1, {}, 0);
    QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy created(&tree, &QvelDeviceAddressSpaceModel::sigLinkCreated);
    const QModelIndex objects = tree.index(0, 0);
    // Without a session the root stays unbrowsed.
    EXPECT_FALSE(tree.rootNode()->isBrowsed());
    // dropMimeData answers false even for an accepted drop, because the tree itself does not
    // change; the result is the signal, with the dropped node as the first argument and the node
    // under the drop as the second.
    EXPECT_FALSE(tree.dropMimeData(dragOf(1, {UaNodeId(5, 1)}).get(), Qt::CopyAction, -1, -1, objects));
    ASSERT_EQ(created.count(), 1);
    EXPECT_TRUE(created.at(0).at(0).value<UaNodeId>() == UaNodeId(5, 1));
    EXPECT_TRUE(created.at(0).at(1).value<UaNodeId>() == UaNodeId(OpcUaId_ObjectsFolder, 0));
    // The four refusals come in the order of the texts expected below: the root onto itself, two
    // nodes at once, a node of server 2, and a drop between rows. None of them may raise the
    // signal count.
    EXPECT_FALSE(tree.dropMimeData(dragOf(1, {UaNodeId(OpcUaId_ObjectsFolder, 0)}).get(), Qt::CopyAction, -1, -1,
                                   objects));
    EXPECT_FALSE(tree.dropMimeData(dragOf(1, {UaNodeId(5, 1), UaNodeId(6, 1)}).get(), Qt::CopyAction, -1, -1,
                                   objects));
    EXPECT_FALSE(tree.dropMimeData(dragOf(2, {UaNodeId(5, 1)}).get(), Qt::CopyAction, -1, -1, objects));
    EXPECT_FALSE(tree.dropMimeData(dragOf(1, {UaNodeId(5, 1)}).get(), Qt::CopyAction, 0, 0, objects));
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(messages(), QStringList({"Nodes cannot be linked to themselves",
                                       "Only single nodes may be dropped onto the source/target field",
                                       "Only nodes of the same server may be dropped",
                                       "Nodes can only be dropped on other nodes"}));
}

} // namespace
