// Exporting a container of 10,000 variables with values and references to a file,
// beside a bare libxml2 routine that builds and saves a tree of the same elements
// and attributes from prepared strings (the anchor).

#include <nodeset/uanodeclasses.h>
#include <nodeset/uanodesetxmlexport.h>

#include <uabase/uaplatformsetup.h>

#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace UaBase;

namespace {

// Both benchmarks loop to this count, so their times stay comparable when it changes.
const int kVariables = 10000;

// Ties the platform layer to a scope: whatever is declared after a Setup is destroyed before
// cleanup() runs.
struct Setup
{
    Setup() { UaPlatformSetup::init(); }
    ~Setup() { UaPlatformSetup::cleanup(); }
};

// The process id keeps two runs at the same time from writing the same file: name "nodeset-export"
// in process 4711 gives /tmp/nodeset-export-4711.xml.
std::string benchFile(const char* name)
{
    return std::string("/tmp/") + name + "-" + std::to_string(getpid()) + ".xml";
}

// Every variable brings three addReference() calls, two on itself and one on the folder, so the
// folder ends with 10,000 references.
void fill(Nodeset& nodeset)
{
    // The position in this table is the namespace index: urn:bench is index 1, which the node ids
    // below carry.
    UaStringArray table;
    table.create(2);
    UaString("http://opcfoundation.org/UA/").copyTo(&table[0]);
    UaString("urn:bench").copyTo(&table[1]);
    nodeset.setNamespaceTable(table);
    // The anchor tree has no element for this namespace 0 node.
    nodeset.newNode(UaNodeId(93, 0), OpcUa_NodeClass_Object);
    BaseNode* folder = nodeset.newNode(UaNodeId(1, 1), OpcUa_NodeClass_Object);
    folder->setBrowseName(UaQualifiedName(UaString("Folder"), 1));
    for (int i = 0; i < kVariables; ++i) {
        // Ids start at 100, clear of the folder's id 1: i = 0 gives ns=1;i=100 and the last
        // variable is ns=1;i=10099.
        const UaNodeId id(static_cast<OpcUa_UInt32>(100 + i), 1);
        auto* variable = static_cast<Variable*>(nodeset.newNode(id, OpcUa_NodeClass_Variable));
        const std::string name = "Variable" + std::to_string(i);
        variable->setBrowseName(UaQualifiedName(UaString(name.c_str()), 1));
        variable->setDisplayName(UaLocalizedText(UaString(""), UaString(name.c_str())));
        // Data type, access level and value have to agree with what the anchor writes for each
        // row, or the two trees differ.
        variable->setDataType(UaNodeId(11, 0));
        variable->setAccessLevel(3);
        variable->setValue(UaVariant(OpcUa_Double(i * 0.25)));
        variable->addReference(Reference(UaNodeId(40, 0), true, UaNodeId(63, 0)));
        // The link between folder and variable is stored at both ends, inverse here and forward on
        // the folder; the anchor writes both as well.
        variable->addReference(Reference(UaNodeId(47, 0), false, folder->nodeId()));
        folder->addReference(Reference(UaNodeId(47, 0), true, id));
    }
}

void BM_NodesetXmlExport(benchmark::State& state)
{
    // Declared before the nodeset, so that the nodeset is gone when the platform is cleaned up.
    Setup setup;
    Nodeset nodeset;
    fill(nodeset);
    const std::string file = benchFile("nodeset-export");
    // The nodeset is filled before the loop; only building the exporter and exporting are timed.
    for (auto _ : state) {
        NodesetXmlExport exporter;
        if (!exporter.exportNodeset(nodeset, UaString(file.c_str()), 1).isGood())
            state.SkipWithError("export failed");
    }
    std::remove(file.c_str());
}
BENCHMARK(BM_NodesetXmlExport)->Unit(benchmark::kMillisecond);

// The same elements and attributes straight into libxml2.
void BM_Libxml2Anchor(benchmark::State& state)
{
    // Holds the texts of one variable, formatted before the timed loop so that the anchor measures
    // libxml2 and not string building.
    struct Row
    {
        std::string nodeId, browseName, displayName, value, index;
    };
    std::vector<Row> rows;
    for (int i = 0; i < kVariables; ++i) {
        const std::string name = "Variable" + std::to_string(i);
        char value[32];
        // %g keeps six significant digits, just enough here: i = 9999 gives 2499.75. From 10000.25
        // on, values would be rounded.
        std::snprintf(value, sizeof(value), "%g", i * 0.25);
        rows.push_back({"ns=1;i=" + std::to_string(100 + i), "1:" + name, name, value, std::to_string(i)});
    }
    const std::string file = benchFile("libxml2-anchor");
    // A null text makes an empty element. xmlNewTextChild escapes characters such as & in the
    // text, and a null ns takes over the parent's namespace.
    auto add = [](xmlNodePtr parent, xmlNsPtr ns, const char* name, const char* text) {
        return xmlNewTextChild(parent, ns, BAD_CAST name, text ? BAD_CAST text : nullptr);
    };
    for (auto _ : state) {
        xmlDocPtr doc = xmlNewDoc(BAD_CAST "1.0");
        xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "UANodeSet");
        // Once the root hangs on the document, xmlFreeDoc() frees the whole tree.
        xmlDocSetRootElement(doc, root);
        xmlNewNs(root, BAD_CAST "http://www.w3.org/2001/XMLSchema-instance", BAD_CAST "xsi");
        // Only this namespace pointer is kept, since the Double elements need its prefix; the
        // other calls just add declarations to the root.
        xmlNsPtr uax = xmlNewNs(root, BAD_CAST "http://opcfoundation.org/UA/2008/02/Types.xsd", BAD_CAST "uax");
        xmlNewNs(root, BAD_CAST "http://opcfoundation.org/UA/2011/03/UANodeSet.xsd", nullptr);
        xmlNewNs(root, BAD_CAST "http://www.w3.org/2001/XMLSchema", BAD_CAST "xsd");
        xmlNodePtr uris = add(root, nullptr, "NamespaceUris", nullptr);
        add(uris, nullptr, "Uri", "urn:bench");
        xmlNodePtr folder = add(root, nullptr, "UAObject", nullptr);
        xmlNewProp(folder, BAD_CAST "NodeId", BAD_CAST "ns=1;i=1");
        xmlNewProp(folder, BAD_CAST "BrowseName", BAD_CAST "1:Folder");
        xmlNodePtr folderRefs = add(folder, nullptr, "References", nullptr);
        for (const Row& row : rows) {
            xmlNodePtr r = add(folderRefs, nullptr, "Reference", row.nodeId.c_str());
            xmlNewProp(r, BAD_CAST "ReferenceType", BAD_CAST "i=47");
        }
        for (const Row& row : rows) {
            xmlNodePtr v = add(root, nullptr, "UAVariable", nullptr);
            xmlNewProp(v, BAD_CAST "NodeId", BAD_CAST row.nodeId.c_str());
            xmlNewProp(v, BAD_CAST "BrowseName", BAD_CAST row.browseName.c_str());
            xmlNewProp(v, BAD_CAST "DataType", BAD_CAST "i=11");
            xmlNewProp(v, BAD_CAST "AccessLevel", BAD_CAST "3");
            add(v, nullptr, "DisplayName", row.displayName.c_str());
            xmlNodePtr refs = add(v, nullptr, "References", nullptr);
            xmlNodePtr t = add(refs, nullptr, "Reference", "i=63");
            xmlNewProp(t, BAD_CAST "ReferenceType", BAD_CAST "i=40");
            xmlNodePtr p = add(refs, nullptr, "Reference", "ns=1;i=1");
            xmlNewProp(p, BAD_CAST "ReferenceType", BAD_CAST "i=47");
            xmlNewProp(p, BAD_CAST "IsForward", BAD_CAST "false");
            xmlNodePtr value = add(v, nullptr, "Value", nullptr);
            add(value, uax, "Double", row.value.c_str());
        }
        // The last argument asks for indented output; a negative result means that the file was
        // not written.
        if (xmlSaveFormatFile(file.c_str(), doc, 1) < 0)
            state.SkipWithError("save failed");
        // Freed in each pass, so the anchor's time includes tearing the tree down.
        xmlFreeDoc(doc);
    }
    std::remove(file.c_str());
}
BENCHMARK(BM_Libxml2Anchor)->Unit(benchmark::kMillisecond);

} // namespace
