// The whole browse import against the test server, which takes at most 5 nodes per
// Browse and hands out at most 3 references per node and part: the container ends up
// with the server's own node count, and the requests stay within the limits.

#include <clientsdk/uanodesetbrowseimport.h>
#include <clientsdk/uasession.h>

#include <nodeset/uanodeclasses.h>

#include <qvtest/channelsession.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

using namespace UaClientSdk;

namespace {

// How often `needle` occurs in `text`.
size_t occurrences(const std::string& text, const std::string& needle)
{
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size()))
        ++count;
    return count;
}

// The elements of the JSON string array `field` in a log line.
std::vector<std::string> stringArray(const std::string& line, const std::string& field)
{
    std::vector<std::string> out;
    const std::string key = "\"" + field + "\":[";
    size_t at = line.find(key);
    if (at == std::string::npos)
        return out;
    at += key.size();
    const size_t end = line.find(']', at);
    while (at < end) {
        const size_t open = line.find('"', at);
        if (open == std::string::npos || open > end)
            break;
        const size_t close = line.find('"', open + 1);
        out.push_back(line.substr(open + 1, close - open - 1));
        at = close + 1;
    }
    return out;
}

class NodesetBrowseImportTest : public qvtest::ChannelSessionFixture
{
};

TEST_F(NodesetBrowseImportTest, ImportsTheServersNodesWithinItsLimits)
{
    open("QV_PEER_BROWSEIMPORT_URL_FILE");
    ASSERT_EQ(m_session->updateNamespaceTable(), OpcUa_Good);
    NodesetBrowseImport import(m_session.get());
    EXPECT_EQ(import.maxNodesPerBrowse(), 5u);

    UaBase::Nodeset nodeset;
    ASSERT_EQ(import.importNodeset(nodeset).statusCode(), OpcUa_Good);

    std::ifstream countFile(QV_BROWSEIMPORT_COUNT_FILE);
    size_t served = 0;
    ASSERT_TRUE(countFile >> served);
    EXPECT_EQ(nodeset.nodes().size(), served);
    EXPECT_EQ(nodeset.namespaceCount(), m_session->getNamespaceTable().length());

    // Attributes arrived: the Server object and the namespace array's value.
    auto server = nodeset.nodes().find(UaNodeId(2253, 0));
    ASSERT_NE(server, nodeset.nodes().end());
    EXPECT_EQ(server->second->browseName(), UaQualifiedName(UaString("Server"), 0));
    EXPECT_EQ(server->second->displayName().text(), UaString("Server"));
    EXPECT_TRUE(server->second->isBrowsed());
    auto array = nodeset.nodes().find(UaNodeId(2255, 0));
    ASSERT_NE(array, nodeset.nodes().end());
    const UaVariant value = static_cast<UaBase::Variable*>(array->second)->value();
    EXPECT_EQ(value.type(), OpcUa_Types_String);
    EXPECT_EQ(static_cast<OpcUa_UInt32>(value.arraySize()), nodeset.namespaceCount());
    // A reference stands on both its ends.
    const UaBase::ReferenceList& rootRefs = nodeset.nodes().find(UaNodeId(84, 0))->second->references();
    EXPECT_NE(std::find(rootRefs.begin(), rootRefs.end(), UaBase::Reference(UaNodeId(35, 0), true, UaNodeId(85, 0))),
              rootRefs.end());
    const UaBase::ReferenceList& objectsRefs = nodeset.nodes().find(UaNodeId(85, 0))->second->references();
    EXPECT_NE(
        std::find(objectsRefs.begin(), objectsRefs.end(), UaBase::Reference(UaNodeId(35, 0), false, UaNodeId(84, 0))),
        objectsRefs.end());

    std::ifstream log(QV_BROWSEIMPORT_SERVICE_LOG);
    std::string line;
    size_t browses = 0;
    size_t nexts = 0;
    size_t pointsAfterBrowse = 0;
    size_t lastCount = 0;
    while (std::getline(log, line)) {
        if (line.find("\"name\":\"BrowseRequest\"") != std::string::npos) {
            ++browses;
            lastCount = occurrences(line, "\"browseDirection\"");
            EXPECT_GE(lastCount, 1u);
            EXPECT_LE(lastCount, 5u) << line;
            pointsAfterBrowse = lastCount;
        } else if (line.find("\"name\":\"BrowseNextRequest\"") != std::string::npos) {
            ++nexts;
            const std::vector<std::string> points = stringArray(line, "continuationPoints");
            // Only the results that came with a point go on, so a pass never
            // carries more points than the one before it had nodes or points.
            EXPECT_GE(points.size(), 1u);
            EXPECT_LE(points.size(), pointsAfterBrowse) << line;
            for (const std::string& point : points)
                EXPECT_FALSE(point.empty());
            EXPECT_NE(line.find("\"releaseContinuationPoints\":false"), std::string::npos) << line;
            pointsAfterBrowse = points.size();
        }
    }
    EXPECT_GE(browses, served / 5);
    EXPECT_GT(nexts, 0u);
}

} // namespace
