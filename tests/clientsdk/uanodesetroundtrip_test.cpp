// Two namespaces of the test server exported as nodeset files and loaded by a second
// server instance (an application URI of its own keeps the two own namespaces apart):
// both imported with the browse import, the nodes match by URI, identifier, browse
// name, node class, references, data types and values.

#include <clientsdk/uanodesetbrowseimport.h>
#include <clientsdk/uasession.h>

#include <nodeset/uanodeclasses.h>
#include <nodeset/uanodesetxmlexport.h>

#include <qvtest/stackbench.h>

#include <uabase/uaplatformsetup.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

using namespace UaClientSdk;

namespace {

class NodesetRoundTrip : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    static void connect(UaSession& session, const std::string& url, const char* name)
    {
        SessionConnectInfo info;
        info.SessionName = name;
        SessionSecurityInfo security;
        ASSERT_TRUE(session.connect(url.c_str(), info, security, nullptr).isGood());
    }
    static void disconnect(UaSession& session)
    {
        ServiceSettings settings;
        session.disconnect(settings, OpcUa_True);
    }
};

// Container index of one side to that of the other, by URI; unknown URIs map to 0xFFFF.
std::vector<OpcUa_UInt16> indexMap(const UaBase::Nodeset& from, const UaBase::Nodeset& to)
{
    std::vector<OpcUa_UInt16> map(from.namespaceCount(), 0xFFFF);
    for (OpcUa_UInt32 i = 0; i < from.namespaceCount(); ++i) {
        for (OpcUa_UInt32 j = 0; j < to.namespaceCount(); ++j) {
            if (UaString(&from.namespaceTable()[i]) == UaString(&to.namespaceTable()[j])) {
                map[i] = static_cast<OpcUa_UInt16>(j);
                break;
            }
        }
    }
    return map;
}

UaNodeId mapped(const UaNodeId& id, const std::vector<OpcUa_UInt16>& map)
{
    UaNodeId out = id;
    out.setNamespaceIndex(id.namespaceIndex() < map.size() ? map[id.namespaceIndex()] : 0xFFFF);
    return out;
}

// Values the second server's nodeset loader reads back as written; it takes
// DateTime, StatusCode, ExpandedNodeId, XmlElement, matrices and arrays of 64-bit,
// ByteString,
// SByte and Guid elements differently, and node ids inside values carry the
// container's index. Those are checked against the file by the writer's tests.
bool loaderReads(const UaVariant& value)
{
    const OpcUa_Variant& v = *value.toOpcUaVariant();
    static const std::set<int> scalars = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 21};
    static const std::set<int> arrays = {1, 3, 4, 5, 6, 7, 10, 11, 12, 21};
    if (v.ArrayType == OpcUa_VariantArrayType_Scalar)
        return scalars.count(v.Datatype) != 0;
    if (v.ArrayType == OpcUa_VariantArrayType_Array)
        return arrays.count(v.Datatype) != 0;
    return false;
}

typedef std::set<std::tuple<std::string, bool, std::string>> ReferenceSet;

ReferenceSet references(const UaBase::BaseNode* node, const std::vector<OpcUa_UInt16>* map)
{
    ReferenceSet out;
    for (const UaBase::Reference& r : node->references()) {
        const UaNodeId type = map ? mapped(r.referenceTypeId(), *map) : r.referenceTypeId();
        const UaNodeId target = map ? mapped(r.targetNodeId(), *map) : r.targetNodeId();
        out.emplace(type.toString().toUtf8(), r.isForward(), target.toString().toUtf8());
    }
    return out;
}

TEST_F(NodesetRoundTrip, ASecondServerLoadingTheFilesShowsTheSameNodes)
{
    qvbench::TestServer original({"--export-model"});
    UaSession first;
    connect(first, original.url(), "roundtrip-original");
    NodesetBrowseImport fromOriginal(&first);
    UaBase::Nodeset exported;
    ASSERT_TRUE(fromOriginal.importNodeset(exported).isGood());
    UaStringArray typesUri;
    typesUri.create(1);
    UaString("urn:quenvale:test:export-types").copyTo(&typesUri[0]);
    const OpcUa_UInt16 types = exported.findNamespaceIndexes(typesUri)[0];
    ASSERT_GT(types, 1);
    const std::string base = "/tmp/nodeset-roundtrip-" + std::to_string(getpid());
    const std::string own = base + "_1.xml";
    const std::string typeFile = base + "_" + std::to_string(types) + ".xml";
    UaBase::NodesetXmlExport writer;
    ASSERT_TRUE(writer.exportNodeset(exported, UaString(own.c_str()), 1).isGood());
    ASSERT_TRUE(writer.exportNodeset(exported, UaString(typeFile.c_str()), types).isGood());

    // The types first: the own namespace's nodes use them.
    qvbench::TestServer again(
        {"--application-uri", "urn:quenvale:reimport", "--nodeset", typeFile, "--nodeset", own});
    UaSession second;
    connect(second, again.url(), "roundtrip-reimport");
    NodesetBrowseImport fromAgain(&second);
    UaBase::Nodeset reimported;
    ASSERT_TRUE(fromAgain.importNodeset(reimported).isGood());
    std::remove(own.c_str());
    std::remove(typeFile.c_str());
    const std::vector<OpcUa_UInt16> map = indexMap(exported, reimported);
    ASSERT_NE(map[1], 0xFFFF);
    ASSERT_NE(map[1], 1); // the namespace stands apart from the second server's own
    ASSERT_NE(map[types], 0xFFFF);

    int compared = 0;
    int values = 0;
    int failures = 0;
    bool colourTyped = false;
    bool typesReferenced = false;
    for (const auto& entry : exported.nodes()) {
        const UaBase::BaseNode* node = entry.second;
        // The server's own model, named by strings, and the types namespace; the
        // diagnostics objects of the open sessions have numbers and GUIDs, and their
        // values are live.
        const OpcUa_UInt16 ns = node->nodeId().namespaceIndex();
        if (!(ns == types || (ns == 1 && node->nodeId().identifierType() == OpcUa_IdentifierType_String)))
            continue;
        ++compared;
        const std::string id = node->nodeId().toString().toUtf8();
        auto found = reimported.nodes().find(mapped(node->nodeId(), map));
        if (found == reimported.nodes().end()) {
            if (++failures < 20)
                ADD_FAILURE() << id << " missing";
            continue;
        }
        const UaBase::BaseNode* other = found->second;
        UaQualifiedName name = node->browseName();
        name.setNamespaceIndex(name.namespaceIndex() < map.size() ? map[name.namespaceIndex()] : 0xFFFF);
        if (!(other->browseName() == name) || other->nodeClass() != node->nodeClass()) {
            if (++failures < 20)
                ADD_FAILURE() << id << " browse name or class";
        }
        // Demo.Palette: its type definition and a reference type lie in the types namespace.
        for (const UaBase::Reference& r : node->references())
            typesReferenced = typesReferenced || (ns == 1 && r.referenceTypeId().namespaceIndex() == types);
        const ReferenceSet want = references(node, &map);
        const ReferenceSet got = references(other, nullptr);
        for (const auto& r : want) {
            if (!got.count(r) && ++failures < 20)
                ADD_FAILURE() << id << " lacks reference " << std::get<0>(r) << " " << std::get<1>(r) << " "
                              << std::get<2>(r);
        }
        if (node->nodeClass() != OpcUa_NodeClass_Variable)
            continue;
        const auto* variable = static_cast<const UaBase::Variable*>(node);
        const auto* otherVariable = static_cast<const UaBase::Variable*>(other);
        if (!(mapped(variable->dataType(), map) == otherVariable->dataType()) && ++failures < 20)
            ADD_FAILURE() << id << " data type";
        if (variable->dataType().namespaceIndex() == types)
            colourTyped = true;
        if (loaderReads(variable->value())) {
            ++values;
            const UaVariant a = variable->value();
            const UaVariant b = otherVariable->value();
            if (!(a == b) && ++failures < 20)
                ADD_FAILURE() << id << " value " << a.toString().toUtf8() << " became " << b.toString().toUtf8();
        }
    }
    EXPECT_GE(compared, 50);
    EXPECT_GE(values, 20);
    EXPECT_TRUE(colourTyped);
    EXPECT_TRUE(typesReferenced);
    EXPECT_EQ(failures, 0);
    disconnect(second);
    disconnect(first);
}

// The definitions come from the server's own dictionary and definitions as the
// container holds them: a structure with an optional field, a union, and an option
// set, which gets none.
TEST_F(NodesetRoundTrip, DefinitionsOfAServersTypesAreWritten)
{
    qvbench::TestServer server({"--attribute-values"});
    UaSession session;
    connect(session, server.url(), "roundtrip-definitions");
    NodesetBrowseImport import(&session);
    UaBase::Nodeset nodeset;
    const UaString uri("urn:quenvale:test:attribute-types");
    ASSERT_TRUE(import.importNodeset(nodeset, uri).isGood());
    UaStringArray uris;
    uris.create(1);
    uri.copyTo(&uris[0]);
    const OpcUa_UInt16 index = nodeset.findNamespaceIndexes(uris)[0];
    ASSERT_NE(index, 0);
    const std::string file = "/tmp/nodeset-definitions-" + std::to_string(getpid()) + ".xml";
    UaBase::NodesetXmlExport writer;
    ASSERT_TRUE(writer.exportNodeset(nodeset, UaString(file.c_str()), index).isGood());
    const std::string lint = "xmllint --noout --schema " QV_SCHEMA_DIR "/v1.04/UANodeSet.xsd " + file + " 2>/dev/null";
    EXPECT_EQ(std::system(lint.c_str()), 0);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    EXPECT_NE(text.find("<Definition Name=\"1:SampleSettings\">"), std::string::npos) << text;
    EXPECT_NE(text.find("<Field Name=\"Label\" DataType=\"i=12\" IsOptional=\"true\"/>"), std::string::npos);
    EXPECT_NE(text.find("<Definition Name=\"1:SampleChoice\" IsUnion=\"true\">"), std::string::npos);
    EXPECT_EQ(text.find("<Definition Name=\"1:SampleFlags\""), std::string::npos);
    disconnect(session);
}

// A structure, one derived from it and an enumeration, from a dictionary of their
// own: the derived one writes only the field it adds.
TEST_F(NodesetRoundTrip, ADerivedStructureWritesOnlyItsOwnFields)
{
    qvbench::TestServer server({"--export-model"});
    UaSession session;
    connect(session, server.url(), "roundtrip-derived");
    NodesetBrowseImport import(&session);
    UaBase::Nodeset nodeset;
    const UaString uri("urn:quenvale:test:export-types");
    ASSERT_TRUE(import.importNodeset(nodeset, uri).isGood());
    UaStringArray uris;
    uris.create(1);
    uri.copyTo(&uris[0]);
    const OpcUa_UInt16 index = nodeset.findNamespaceIndexes(uris)[0];
    ASSERT_NE(index, 0);
    const std::string file = "/tmp/nodeset-derived-" + std::to_string(getpid()) + ".xml";
    UaBase::NodesetXmlExport writer;
    ASSERT_TRUE(writer.exportNodeset(nodeset, UaString(file.c_str()), index).isGood());
    const std::string lint = "xmllint --noout --schema " QV_SCHEMA_DIR "/v1.04/UANodeSet.xsd " + file + " 2>/dev/null";
    EXPECT_EQ(std::system(lint.c_str()), 0);
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(file.c_str());
    const auto definition = [&text](const char* name) {
        const size_t at = text.find(std::string("<Definition Name=\"1:") + name + "\"");
        return at == std::string::npos ? std::string() : text.substr(at, text.find("</Definition>", at) - at);
    };
    const std::string base = definition("BasePoint");
    EXPECT_NE(base.find("<Field Name=\"X\" DataType=\"i=11\"/>"), std::string::npos) << text;
    EXPECT_NE(base.find("<Field Name=\"Y\""), std::string::npos);
    const std::string derived = definition("LabelledPoint");
    EXPECT_NE(derived.find("<Field Name=\"Label\" DataType=\"i=12\"/>"), std::string::npos) << text;
    EXPECT_EQ(derived.find("<Field Name=\"X\""), std::string::npos);
    const std::string colour = definition("Colour");
    EXPECT_NE(colour.find("<Field Name=\"Red\" Value=\"0\"/>"), std::string::npos) << text;
    EXPECT_NE(colour.find("<Field Name=\"Green\" Value=\"1\"/>"), std::string::npos);
    disconnect(session);
}

} // namespace
