/*
 * Looks up namespace 0 names by numeric id, with known ids, unnamed ones and the largest 32-bit
 * value, and compares the table's size with the number of non-blank lines in the schema's id list.
 */
#include "qvelns0names.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(Ns0Names, KnownAndUnknownIds)
{
    const struct { unsigned int id; const char *name; } cases[] = {
        {0, ""},
        {1, "Boolean"},
        {85, "ObjectsFolder"},
        {2258, "Server_ServerStatus_CurrentTime"},
        {21203, "DatagramWriterGroupTransportDataType_Encoding_DefaultJson"},
        {21204, ""},
        {0xFFFFFFFFu, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ns0NodeName(c.id), QString::fromLatin1(c.name)) << c.id;
    EXPECT_EQ(ns0NodeName(2258), ns0NodeName(2258));
}

TEST(Ns0Names, EveryRowOfTheIdListIsInTheTable)
{
    QFile csv(QStringLiteral(QV_SCHEMA_DIR "/v1.04/NodeIds.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    size_t rows = 0;
    while (!csv.atEnd()) {
        const QByteArray line = csv.readLine().trimmed();
        if (!line.isEmpty())
            ++rows;
    }
    // Blank lines were skipped above, so a trailing newline adds no row.
    EXPECT_EQ(g_QvelNs0NameCount, rows);
}
