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

    // The instance's log also holds the requests of earlier runs against it: only this
    // import's are checked below.
    std::streamoff logStart = 0;
    {
        std::ifstream before(QV_BROWSEIMPORT_SERVICE_LOG, std::ios::ate);
        if (before)
            logStart = before.tellg();
    }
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

    // The server hands out 3 references per part, so the p-th BrowseNext after a
    // Browse must carry a point for exactly the nodes of that Browse that hold more
    // than 3p references: only results that came with a point go on.
    const auto referenceCount = [&nodeset](const std::string& text) -> size_t {
        auto found = nodeset.nodes().find(UaNodeId::fromXmlString(UaString(text.c_str())));
        return found == nodeset.nodes().end() ? 0 : found->second->references().size();
    };
    std::ifstream log(QV_BROWSEIMPORT_SERVICE_LOG);
    log.seekg(logStart);
    std::string line;
    size_t browses = 0;
    size_t nexts = 0;
    std::vector<size_t> counts;  // reference counts of the nodes of the last Browse
    size_t pass = 0;
    const auto expectedPoints = [&counts, &pass]() {
        return static_cast<size_t>(
            std::count_if(counts.begin(), counts.end(), [&pass](size_t n) { return n > 3 * pass; }));
    };
    while (std::getline(log, line)) {
        if (line.find("\"name\":\"BrowseRequest\"") != std::string::npos) {
            if (browses > 0) {
                ++pass;
                EXPECT_EQ(expectedPoints(), 0u) << "a BrowseNext is missing before " << line;
            }
            ++browses;
            counts.clear();
            pass = 0;
            const std::string key = "\"nodeId\":\"";
            for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at)) {
                at += key.size();
                counts.push_back(referenceCount(line.substr(at, line.find('"', at) - at)));
            }
            EXPECT_GE(counts.size(), 1u);
            EXPECT_LE(counts.size(), 5u) << line;
        } else if (line.find("\"name\":\"BrowseNextRequest\"") != std::string::npos) {
            ++nexts;
            ++pass;
            const std::vector<std::string> points = stringArray(line, "continuationPoints");
            EXPECT_EQ(points.size(), expectedPoints()) << "pass " << pass << ": " << line;
            for (const std::string& point : points)
                EXPECT_FALSE(point.empty());
            EXPECT_NE(line.find("\"releaseContinuationPoints\":false"), std::string::npos) << line;
        }
    }
    EXPECT_GE(browses, served / 5);
    EXPECT_GT(nexts, 0u);
}

} // namespace
