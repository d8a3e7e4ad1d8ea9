// The drag format of address-space nodes: the writer's bytes, round trips of every
// identifier type, and blocks from elsewhere that the reader must refuse.
#include <QDataStream>
#include <functional>
#include <gtest/gtest.h>
#include <uabase/uabytestring.h>
#include <uabase/uaguid.h>
#include <uabase/uastring.h>

#include <quenvale/qvelnodemimedata.h>

namespace {

QvelNodeMimeRecord record(const UaNodeId& id, const QString& name, OpcUa_UInt32 nodeClass)
{
    QvelNodeMimeRecord r;
    r.nodeId = id;
    r.displayName = name;
    r.nodeClass = nodeClass;
    return r;
}

// A one-record block whose bytes the first test pins down. The truncation cases are cut from it,
// so a cut ends inside a known field or at its border.
QByteArray objectsBlock()
{
    return qvelWriteNodeMimeData(3, {record(UaNodeId(85, 0), QStringLiteral("Objects"), 1)});
}

TEST(NodeMimeData, ObjectsFolderFromServerThreeHasTheKnownBytes)
{
    // Big-endian, as QDataStream writes by default: server 3, count 1, namespace 0, identifier
    // type 0 (numeric), identifier 0x55 = 85, then the text's length in bytes, 0x0e = 14 for seven
    // UTF-16 units, the text itself, and node class 1.
    const QByteArray expected = QByteArray::fromHex("00000003" "00000001" "00000000" "00000000" "00000055"
                                                    "0000000e" "004f0062006a0065006300740073" "00000001");
    EXPECT_EQ(objectsBlock().toHex(), expected.toHex());
}

TEST(NodeMimeData, EveryIdentifierTypeRoundTripsInOrder)
{
    // All sixteen bytes differ, so a swap shows: 0x01020304 must appear as 04 03 02 01, 0x0506 as
    // 06 05, 0x0708 as 08 07, and the last eight bytes as they stand.
    OpcUa_Guid guid = {0x01020304u, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
    const OpcUa_Byte opaque[] = {0, 0xff, 7};
    // Several values sit on an edge: namespace 65535, numeric identifier 4294967295, a null and an
    // empty name, node class 0. The first string literal is split before "en" because \x9f would
    // otherwise take the e as a further hex digit.
    const QList<QvelNodeMimeRecord> written = {
        record(UaNodeId(UaString("Temperatur \xc3\xa4u\xc3\x9f" "en \xe2\x82\xac"), 2), QStringLiteral("Au\u00dfen"), 2),
        record(UaNodeId(UaGuid(guid), 7), QStringLiteral("guid"), 1),
        record(UaNodeId(UaByteString(3, opaque), 65535), QString(), 4),
        record(UaNodeId(UaByteString(0, nullptr), 1), QStringLiteral(""), 128),
        record(UaNodeId(UaByteString(), 1), QStringLiteral("null"), 0),
        record(UaNodeId(4294967295u, 0), QStringLiteral("max"), 64),
    };
    const QByteArray block = qvelWriteNodeMimeData(-5, written);

    qint32 serverId = 0;
    QList<QvelNodeMimeRecord> read;
    ASSERT_TRUE(qvelReadNodeMimeData(block, serverId, read));
    EXPECT_EQ(serverId, -5);
    // Asserted, because the loop below indexes read with the positions of written.
    ASSERT_EQ(read.size(), written.size());
    for (int i = 0; i < written.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(read[i].nodeId == written[i].nodeId) << read[i].nodeId.toFullString().toUtf8();
        EXPECT_EQ(read[i].displayName, written[i].displayName);
        // QString's == takes null and empty for equal, so the difference needs a check of its own.
        EXPECT_EQ(read[i].displayName.isNull(), written[i].displayName.isNull());
        EXPECT_EQ(read[i].nodeClass, written[i].nodeClass);
    }
    EXPECT_STREQ(UaString(read[0].nodeId.identifierString()).toUtf8(),
                 "Temperatur \xc3\xa4u\xc3\x9f" "en \xe2\x82\xac");
    // The GUID travels in the order of its binary encoding.
    EXPECT_NE(block.toHex().indexOf("0403020106050807090a0b0c0d0e0f10"), -1);
    // Empty and null opaque identifiers stay apart.
    EXPECT_EQ(read[3].nodeId.toOpcUaNodeId()->Identifier.ByteString.Length, 0);
    EXPECT_EQ(read[4].nodeId.toOpcUaNodeId()->Identifier.ByteString.Length, -1);
}

// Runs a writer on an empty block with the stream's default settings, so that the cases below can
// spell out a layout field by field, wrong values included.
QByteArray bytes(const std::function<void(QDataStream&)>& write)
{
    QByteArray block;
    QDataStream out(&block, QIODevice::WriteOnly);
    write(out);
    return block;
}

TEST(NodeMimeData, MalformedBlocksYieldNoNodes)
{
    const QByteArray good = objectsBlock();
    struct Case
    {
        const char* what;
        QByteArray block;
    };
    // The hand-written blocks go wrong at the field they name. The odd text length 3 is followed
    // by eight bytes, so it cannot be refused for lack of data; namespace 65536 would become 0 if
    // cut to 16 bits; node class 3 is two class bits at once.
    QList<Case> cases = {
        {"negative count", bytes([](QDataStream& o) { o << qint32(1) << qint32(-1); })},
        {"count beyond the bytes left",
         bytes([](QDataStream& o) { o << qint32(1) << qint32(0x7fffffff) << quint32(0) << quint32(0); })},
        {"identifier type 7",
         bytes([](QDataStream& o) { o << qint32(1) << qint32(1) << quint32(0) << quint32(7) << quint32(0)
                                      << quint32(0) << quint32(0) << quint32(0); })},
        {"namespace above 65535",
         bytes([](QDataStream& o) { o << qint32(1) << qint32(1) << quint32(65536) << quint32(0) << quint32(85)
                                      << QString() << quint32(1); })},
        {"opaque length beyond the bytes left",
         bytes([](QDataStream& o) { o << qint32(1) << qint32(1) << quint32(0) << quint32(3) << qint32(0x7ffffff0)
                                      << QString() << quint32(1); })},
        {"opaque length below -1",
         bytes([](QDataStream& o) { o << qint32(1) << qint32(1) << quint32(0) << quint32(3) << qint32(-2)
                                      << QString() << quint32(1); })},
        {"text length beyond the bytes left",
         bytes([](QDataStream& o) { o << qint32(1) << qint32(1) << quint32(0) << quint32(0) << quint32(1)
                                      << quint32(0x7ffffff0) << quint32(1); })},
        {"odd text length",
         bytes([](QDataStream& o) { o << qint32(1) << qint32(1) << quint32(0) << quint32(0) << quint32(1)
                                      << quint32(3) << quint32(0) << quint32(1); })},
        {"unknown node class",
         bytes([](QDataStream& o) { o << qint32(1) << qint32(1) << quint32(0) << quint32(0) << quint32(85)
                                      << QString() << quint32(3); })},
    };
    // Every cut of a good block.
    for (int n = 0; n < good.size(); ++n)
        cases.append({"truncated", good.left(n)});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The truncated cases share one name, so the hex dump tells which cut failed. The good
        // block has 42 bytes, which gives cuts of 0 to 41 bytes.
        SCOPED_TRACE(c.block.toHex().constData());
        qint32 serverId = 42;
        // Both outputs start with values of their own: a refused block must empty the list, even
        // of older records, but leave the server id as it was.
        QList<QvelNodeMimeRecord> read = {record(UaNodeId(1, 0), QStringLiteral("stale"), 1)};
        EXPECT_FALSE(qvelReadNodeMimeData(c.block, serverId, read));
        EXPECT_TRUE(read.isEmpty());
        EXPECT_EQ(serverId, 42);
    }
}

} // namespace
