// The UANodeSet writer: a file of one namespace checked against the nodeset schema
// with xmllint, the namespace numbering, values read back from the file, and a
// failed write that leaves the existing file as it was.

#include <nodeset/uanodeclasses.h>
#include <nodeset/uanodesetxmlexport.h>

#include <qvtest/tracerecorder.h>

#include <uabase/uaatomicfile.h>
#include <uabase/uadatetime.h>
#include <uabase/uaguid.h>
#include <uabase/uaplatformsetup.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <gtest/gtest.h>
#include <set>

#include <cfloat>
#include <clocale>
#include <functional>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include "referencetypeids.h"

using namespace UaBase;

namespace {

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, so comparing it
// with a file that has content fails.
std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One numeric value, the element it must be written as, and the number its text has to turn back
// into.
struct ValueCase
{
    const char* name;
    std::function<void(UaVariant&)> set;
    const char* element;  // the typed element in the Value
    double expected;      // read back; NaN compares as NaN
    // A float has to be parsed as a float. The expected 0.1f is about 0.10000000149 as a double;
    // strtof on the text 0.1 gives just that, while strtod would give the nearest double to 0.1
    // and the comparison would fail.
    bool single;          // read back as float
};

const double kThird = 1.0 / 3.0;

// Covers the ends of small integer ranges, fractions without an exact binary form, the largest and
// the smallest double, and the three special values that have their own spelling in XML. The
// position in the table decides the node id, so the first entry becomes i=1.
const ValueCase kValues[] = {
    {"int32", [](UaVariant& v) { v.setInt32(-5); }, "Int32", -5, false},
    {"byte", [](UaVariant& v) { v.setByte(255); }, "Byte", 255, false},
    {"sbyte", [](UaVariant& v) { v.setSByte(-128); }, "SByte", -128, false},
    {"float_tenth", [](UaVariant& v) { v.setFloat(0.1f); }, "Float", 0.1f, true},
    {"float_large", [](UaVariant& v) { v.setFloat(123456789.0f); }, "Float", 123456789.0f, true},
    {"double_third", [](UaVariant& v) { v.setDouble(kThird); }, "Double", kThird, false},
    {"double_max", [](UaVariant& v) { v.setDouble(DBL_MAX); }, "Double", DBL_MAX, false},
    {"double_denormal", [](UaVariant& v) { v.setDouble(4.9406564584124654e-324); }, "Double",
     4.9406564584124654e-324, false},
    {"double_nan", [](UaVariant& v) { v.setDouble(NAN); }, "Double", NAN, false},
    {"float_inf", [](UaVariant& v) { v.setFloat(INFINITY); }, "Float", INFINITY, true},
    {"double_minus_inf", [](UaVariant& v) { v.setDouble(-INFINITY); }, "Double", -INFINITY, false},
};

// Two copies of a scalar as a one-dimensional array of its type.
UaVariant listOf(const UaVariant& scalar)
{
    // A view into the parameter and not a copy, used as the pattern for both elements.
    const OpcUa_Variant& s = *scalar.toOpcUaVariant();
    const size_t size = UaVariant::elementSize(s.Datatype);
    OpcUa_Variant list;
    OpcUa_Variant_Initialize(&list);
    list.Datatype = s.Datatype;
    list.ArrayType = OpcUa_VariantArrayType_Array;
    list.Value.Array.Length = 2;
    // Taken from the stack's allocator, because OpcUa_Variant_Clear gives it back at the end.
    list.Value.Array.Value.Array = OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(size * 2));
    for (size_t i = 0; i < 2; ++i) {
        // Each element needs a deep copy of its own. Clearing the list releases the content of
        // both elements, so shared strings or ids would be released twice.
        OpcUa_Variant copy;
        OpcUa_Variant_Initialize(&copy);
        UaVariant::copyVariant(&s, &copy);
        // Scalars of these types sit behind a pointer; array elements lie in the array.
        void* boxed = nullptr;
        switch (s.Datatype) {
        case OpcUa_Types_Guid: boxed = copy.Value.Guid; break;
        case OpcUa_Types_NodeId: boxed = copy.Value.NodeId; break;
        case OpcUa_Types_ExpandedNodeId: boxed = copy.Value.ExpandedNodeId; break;
        case OpcUa_Types_QualifiedName: boxed = copy.Value.QualifiedName; break;
        case OpcUa_Types_LocalizedText: boxed = copy.Value.LocalizedText; break;
        case OpcUa_Types_ExtensionObject: boxed = copy.Value.ExtensionObject; break;
        case OpcUa_Types_DataValue: boxed = copy.Value.DataValue; break;
        default: break;
        }
        // Moves the element by its bytes. An Int32 is taken straight from the start of the union,
        // whereas for a Guid the union holds just a pointer and the bytes come from where it
        // points.
        std::memcpy(static_cast<char*>(list.Value.Array.Value.Array) + size * i, boxed ? boxed : &copy.Value, size);
        // Frees only the empty box. What the element itself points to now belongs to the array,
        // which is also why copy is never cleared.
        if (boxed)
            OpcUa_Memory_Free(boxed);
    }
    // The UaVariant takes its own copy first, and only then is the raw list released.
    const UaVariant out(list);
    OpcUa_Variant_Clear(&list);
    return out;
}

// A decoded Argument structure; the description only when given.
UaExtensionObject argumentObject(const char* name, const UaNodeId& dataType, OpcUa_Int32 valueRank,
                                 const char* description = nullptr)
{
    OpcUa_ExtensionObject argument;
    OpcUa_ExtensionObject_Initialize(&argument);
    void* body = nullptr;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns an object.
    EXPECT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_Argument_EncodeableType, &argument, &body), OpcUa_Good);
    // The body is owned by the extension object. It is filled through this pointer and released by
    // the Clear below, after the wrapper has made its copy.
    auto* arg = static_cast<OpcUa_Argument*>(body);
    OpcUa_String_AttachCopy(&arg->Name, name);
    dataType.copyTo(&arg->DataType);
    arg->ValueRank = valueRank;
    if (description)
        OpcUa_String_AttachCopy(&arg->Description.Text, description);
    UaExtensionObject object(argument);
    OpcUa_ExtensionObject_Clear(&argument);
    return object;
}

// An extension object of type ns=2;i=5000, which the stack does not know, with a binary body.
UaVariant unknownTypeValue(const std::string& body)
{
    OpcUa_ExtensionObject unknown;
    OpcUa_ExtensionObject_Initialize(&unknown);
    // The type belongs to namespace 2, so writing this value makes the exporter number that
    // namespace although no node of it is exported.
    unknown.TypeId.NodeId.NamespaceIndex = 2;
    unknown.TypeId.NodeId.Identifier.Numeric = 5000;
    unknown.Encoding = OpcUa_ExtensionObjectEncoding_Binary;
    unknown.Body.Binary.Length = static_cast<OpcUa_Int32>(body.size());
    // The body needs memory from the stack's allocator because OpcUa_ExtensionObject_Clear
    // releases it. Pointing at the string's own buffer would break that.
    unknown.Body.Binary.Data = static_cast<OpcUa_Byte*>(OpcUa_Memory_Alloc(static_cast<OpcUa_UInt32>(body.size())));
    std::memcpy(unknown.Body.Binary.Data, body.data(), body.size());
    UaExtensionObject object(unknown);
    OpcUa_ExtensionObject_Clear(&unknown);
    UaVariant value;
    value.setExtensionObject(object, false);
    return value;
}

UaVariant extensionObjectValue(UaExtensionObject object)
{
    UaVariant value;
    value.setExtensionObject(object, false);
    return value;
}

// One sample of every built-in scalar type, with fixed texts so a file can be
// compared byte for byte.
std::vector<UaVariant> everyScalar()
{
    // The position fixes the node id in the golden file: entry 0 becomes i=1 and its list i=101.
    // Changing the order or a value changes that file.
    std::vector<UaVariant> out(21);
    out[0].setBool(OpcUa_True);
    out[1].setSByte(-128);
    out[2].setByte(255);
    out[3].setInt16(-1234);
    // Above 32767, the largest Int16, so writing it as a signed number would show. The UInt32 and
    // UInt64 samples likewise lie above the largest Int32 and Int64.
    out[4].setUInt16(54321);
    out[5].setInt32(-5);
    out[6].setUInt32(4000000000u);
    out[7].setInt64(-9000000000000000000LL);
    out[8].setUInt64(18000000000000000000ULL);
    out[9].setFloat(0.1f);
    out[10].setDouble(1.0 / 3.0);
    // Holds characters that must be escaped in XML. The XmlElement sample below is markup with a
    // namespace of its own.
    out[11].setString(UaString("Hello & <world>"));
    out[12].setDateTime(UaDateTime::fromString(UaString("2024-03-01T12:00:00Z")));
    UaGuid guid;
    guid.fromString(UaString("72962B91-FA75-4AE6-8D28-B404DC7DAF63"));
    out[13].setGuid(guid);
    const OpcUa_Byte raw[] = {1, 2, 3};
    UaByteString bytes;
    bytes.setByteString(3, raw);
    out[14].setByteString(bytes, false);
    out[15].setXmlElement(UaString("<a xmlns=\"urn:x\">1</a>"));
    // This and the samples after it use namespaces 3, 2 and 1, in that order, so the values alone
    // are enough to call for a Uri for each of them.
    out[16].setNodeId(UaNodeId(42, 3));
    out[17].setExpandedNodeId(UaExpandedNodeId(UaNodeId(43, 2), UaString(), 0));
    out[18].setStatusCode(OpcUa_BadNodeIdUnknown);
    out[19].setQualifiedName(UaQualifiedName(UaString("Name"), 1));
    out[20].setLocalizedText(UaLocalizedText(UaString("en"), UaString("Text")));
    return out;
}

// Each test has its own temporary directory, a Nodeset with four namespaces and an exporter. Most
// tests add nodes to namespace 3, export that namespace and query the file with XPath.
class XmlExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_EQ(UaPlatformSetup::init(), 0); }
    static void TearDownTestSuite() { UaPlatformSetup::cleanup(); }

    void SetUp() override
    {
        // mkdtemp writes the generated name into the array itself, so this cannot be a pointer to
        // a string literal.
        char pattern[] = "/tmp/nodeset-export-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        UaStringArray table;
        // Namespace 3 is the one exported and becomes 1 in the file, so source and file numbers
        // differ and a missed translation is visible.
        table.create(4);
        const char* uris[] = {"http://opcfoundation.org/UA/", "urn:one", "urn:two", "urn:three"};
        for (OpcUa_UInt32 i = 0; i < 4; ++i)
            UaString(uris[i]).copyTo(&table[i]);
        m_nodeset.setNamespaceTable(table);
        // The binary type system folder, which the dictionary reader browses first.
        m_nodeset.newNode(UaNodeId(93, 0), OpcUa_NodeClass_Object);
    }
    void TearDown() override
    {
        // The seam is static and outlives the fixture. Resetting it here keeps an injected fault
        // from reaching later tests when a test stops early on a failed ASSERT.
        UaAtomicFile::setFaultSeam({});
        std::system(("rm -rf " + m_dir).c_str());
    }

    // Adds a variable to the exported namespace: id 7 is ns=3;i=7 in the container and ns=1;i=7 in
    // the file. The node is returned so that the caller can adjust rank or data type.
    Variable* variable(OpcUa_UInt32 id, const UaVariant& value)
    {
        auto* node = static_cast<Variable*>(m_nodeset.newNode(UaNodeId(id, 3), OpcUa_NodeClass_Variable));
        node->setBrowseName(UaQualifiedName(UaString(("v" + std::to_string(id)).c_str()), 3));
        // BaseDataType, so that a value of any type fits the declared data type.
        node->setDataType(UaNodeId(24, 0));
        node->setAccessLevel(1);
        node->setValue(value);
        return node;
    }

    // The plant object: first a reference of a namespace-2 type, later a target in
    // namespace 1, so the file numbers them 0, 3, 2, 1.
    void addPlant()
    {
        BaseNode* plant = m_nodeset.newNode(UaNodeId(100, 3), OpcUa_NodeClass_Object);
        plant->setBrowseName(UaQualifiedName(UaString("Plant"), 3));
        plant->setDisplayName(UaLocalizedText(UaString("en"), UaString("Plant")));
        // The order of these three references matters twice: the tests address them by position in
        // the file, and namespace 2 has to be met before namespace 1.
        plant->addReference(Reference(UaNodeId(700, 2), true, UaNodeId(101, 3)));
        plant->addReference(Reference(kOrganizes, false, UaNodeId(85, 0)));
        plant->addReference(Reference(kOrganizes, true, UaNodeId(5, 1)));
        m_nodeset.newNode(UaNodeId(5, 1), OpcUa_NodeClass_Object); // not exported
    }

    // Exports namespace 3. A failed export is recorded as a test failure, but the name is still
    // returned and the checks that follow run on whatever file there is.
    std::string exportFile(const char* name = "out.xml")
    {
        const std::string file = m_dir + "/" + name;
        EXPECT_EQ(m_export.exportNodeset(m_nodeset, UaString(file.c_str()), 3).statusCode(), OpcUa_Good);
        return file;
    }

    // Runs xmllint through the shell and treats any exit status other than zero as invalid, which
    // includes a missing xmllint. Its output goes to a file beside the export and is added to the
    // test failure.
    static bool schemaValid(const std::string& file)
    {
        const std::string command = "xmllint --noout --schema " QV_SCHEMA_DIR "/v1.04/UANodeSet.xsd " + file +
                                    " > " + file + ".lint 2>&1";
        const bool valid = std::system(command.c_str()) == 0;
        if (!valid)
            ADD_FAILURE() << readFile(file + ".lint");
        return valid;
    }

    // Compares a file with its golden copy; QV_UPDATE_GOLDEN=1 writes the copy instead.
    static void matchesGolden(const std::string& file, const char* golden)
    {
        const std::string path = std::string(QV_GOLDEN_DIR "/") + golden;
        // Only the presence of the variable counts, so any value switches to writing. Nothing is
        // compared in that mode and the test passes, so the new copy has to be read by a person.
        if (std::getenv("QV_UPDATE_GOLDEN")) {
            std::ofstream(path, std::ios::binary) << readFile(file);
            return;
        }
        EXPECT_EQ(readFile(file), readFile(path)) << "differs from " << path;
    }

    // Text of the first element matched by an XPath with n: the nodeset and
    // u: the types namespace.
    static std::string xpathText(const std::string& file, const std::string& path)
    {
        // Gives three distinct answers: a file that does not parse yields "(no document)", a path
        // without a match "(none)", and an empty element an empty string. Tests use "(none)" to
        // show that something was left out.
        xmlDocPtr doc = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
        if (!doc)
            return "(no document)";
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        xmlXPathRegisterNs(context, BAD_CAST "n", BAD_CAST "http://opcfoundation.org/UA/2011/03/UANodeSet.xsd");
        xmlXPathRegisterNs(context, BAD_CAST "u", BAD_CAST "http://opcfoundation.org/UA/2008/02/Types.xsd");
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST path.c_str(), context);
        std::string text = "(none)";
        // A path without a match can give either no node set or an empty one, so both are tested
        // before the first entry is used.
        if (result && result->nodesetval && result->nodesetval->nodeNr > 0) {
            // Works for attributes as well as elements, which is why paths ending in @Name can be
            // used. The text is a new allocation, copied into the string before it is freed.
            xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[0]);
            text = content ? reinterpret_cast<const char*>(content) : "";
            xmlFree(content);
        }
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        xmlFreeDoc(doc);
        return text;
    }

    std::string m_dir;
    Nodeset m_nodeset;
    NodesetXmlExport m_export;
};

TEST_F(XmlExportTest, ValuesReadBackToTheSameNumbers)
{
    OpcUa_UInt32 id = 1;
    for (const ValueCase& c : kValues) {
        UaVariant v;
        c.set(v);
        variable(id++, v);
    }
    // The id is not advanced here. After the 11 table entries it is 12, and the locale checks
    // below use it to find this node.
    variable(id, UaVariant(OpcUa_Double(2.5)))->setMinimumSamplingInterval(0.125);
    // Written under a locale with a decimal comma, as the program may have set one.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because the next setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = previous ? previous : "C";
    // When the locale is not installed, setlocale changes nothing and returns null. The two checks
    // below are then skipped and the rest of the test still runs.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    const std::string file = exportFile();
    // Restored before the numbers are parsed, since strtod follows the locale too. With a decimal
    // comma it would stop at the point and read 2.5 as 2.
    std::setlocale(LC_ALL, saved.c_str());
    if (german) {
        EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=" + std::to_string(id) + "']/n:Value/u:Double"), "2.5");
        EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=" + std::to_string(id) + "']/@MinimumSamplingInterval"),
                  "0.125");
    }
    ASSERT_TRUE(schemaValid(file));
    // Starts again at 1 and walks the table in the same order, so each case meets the node it was
    // written to.
    id = 1;
    for (const ValueCase& c : kValues) {
        const std::string text = xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=" + std::to_string(id++) +
                                                     "']/n:Value/u:" + c.element);
        double back = 0;
        // The three special spellings are matched by hand, so a file that wrote nan or inf some
        // other way, which strtod would accept, is held to the table only through these names and
        // the schema.
        if (text == "NaN")
            back = NAN;
        else if (text == "INF")
            back = INFINITY;
        else if (text == "-INF")
            back = -INFINITY;
        else
            back = c.single ? static_cast<double>(std::strtof(text.c_str(), nullptr)) : std::strtod(text.c_str(), nullptr);
        // NaN is not equal to itself, so it needs a check of its own.
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(back)) << c.name << " " << text;
        else
            EXPECT_EQ(back, c.expected) << c.name << " " << text;
        // The longest text a double needs with 17 digits has 24 characters: a sign, one digit, the
        // point, 16 digits and an exponent such as e-308.
        EXPECT_LE(text.size(), 24u) << c.name;
    }
}

TEST_F(XmlExportTest, AFileOfOneNamespaceIsSchemaValidAndNumbersEveryNamespaceItUses)
{
    addPlant();
    UaVariant list;
    UaVariantArray items;
    items.create(2);
    // Two elements of different types, so each one has to be written inside a Variant with its own
    // typed element.
    UaVariant(OpcUa_Int32(4)).copyTo(&items[0]);
    UaVariant(UaString("four")).copyTo(&items[1]);
    list.setVariantArray(items);
    variable(1, list);

    variable(2, extensionObjectValue(argumentObject("speed", UaNodeId(11, 0), -1)));
    variable(3, unknownTypeValue(std::string("\x01\x02\x03", 3)));

    UaDataValue dataValue;
    UaVariant inner(OpcUa_Int32(9));
    // Only the value and, next, the source timestamp are set. The checks below expect that the
    // server timestamp and the Good status are then left out of the file.
    dataValue.setValue(inner, false, false);
    dataValue.setSourceTimestamp(UaDateTime::now().toOpcUaDateTime());
    UaVariant dataValueVariant;
    dataValueVariant.setDataValue(dataValue, false);
    variable(4, dataValueVariant);

    UaInt32Array elements;
    // The element count has to equal the product of the dimensions, here 2 * 3 = 6. The elements
    // stay 0, so the sixth one is read back as 0.
    elements.create(6);
    UaInt32Array dimensions;
    dimensions.create(2);
    dimensions[0] = 2;
    dimensions[1] = 3;
    UaVariant matrix;
    ASSERT_EQ(matrix.setInt32Matrix(elements, dimensions), OpcUa_Good);
    variable(5, matrix)->setValueRank(2);

    // Never created, so the array has length 0. It must be written as an empty list element and
    // not dropped like a missing value.
    UaInt32Array none;
    UaVariant empty;
    empty.setInt32Array(none);
    variable(6, empty)->setValueRank(1);

    // The value is itself a node id, so its namespace has to be translated like that of a node:
    // ns=1 in the container becomes ns=3 in the file.
    Variable* typed = variable(7, UaVariant(UaNodeId(42, 1)));
    typed->setDataType(UaNodeId(17, 0));
    UaVariant qualified;
    qualified.setQualifiedName(UaQualifiedName(UaString("q"), 1));
    variable(8, qualified);

    OpcUa_ExtensionObject application;
    OpcUa_ExtensionObject_Initialize(&application);
    void* description = nullptr;
    ASSERT_EQ(OpcUa_EncodeableObject_CreateExtension(&OpcUa_ApplicationDescription_EncodeableType, &application,
                                                     &description),
              OpcUa_Good);
    // Enumeration values are written as name and number joined by an underscore, so Client with
    // the value 1 reads Client_1.
    static_cast<OpcUa_ApplicationDescription*>(description)->ApplicationType = OpcUa_ApplicationType_Client;
    UaExtensionObject applicationObject(application);
    OpcUa_ExtensionObject_Clear(&application);
    UaVariant applicationValue;
    applicationValue.setExtensionObject(applicationObject, false);
    variable(9, applicationValue);

    const std::string file = exportFile();
    ASSERT_TRUE(schemaValid(file));
    const std::string text = readFile(file);
    // Namespace 0 has no Uri, so the n-th Uri belongs to file index n: urn:three is 1, urn:two is
    // 2 and urn:one is 3.
    EXPECT_EQ(xpathText(file, "//n:NamespaceUris/n:Uri[1]"), "urn:three");
    EXPECT_EQ(xpathText(file, "//n:NamespaceUris/n:Uri[2]"), "urn:two");
    EXPECT_EQ(xpathText(file, "//n:NamespaceUris/n:Uri[3]"), "urn:one");
    EXPECT_EQ(xpathText(file, "//n:UAObject[@NodeId='ns=1;i=100']/n:References/n:Reference[1]/@ReferenceType"),
              "ns=2;i=700");
    EXPECT_EQ(xpathText(file, "//n:UAObject[@NodeId='ns=1;i=100']/n:References/n:Reference[3]"), "ns=3;i=5");
    EXPECT_EQ(xpathText(file, "//n:UAObject[@NodeId='ns=1;i=100']/n:References/n:Reference[2]/@IsForward"), "false");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=1']/n:Value/u:ListOfVariant/u:Variant[1]/u:Value/u:Int32"),
              "4");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=1']/n:Value/u:ListOfVariant/u:Variant[2]/u:Value/u:String"),
              "four");
    // The id written is that of Argument's XML encoding, i=297, and not the DataType's own id 296.
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=2']//u:TypeId/u:Identifier"), "i=297");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=2']//u:Body/u:Argument/u:Name"), "speed");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=3']//u:TypeId/u:Identifier"), "ns=2;i=5000");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=9']//u:Body/u:ApplicationDescription/u:ApplicationType"),
              "Client_1");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=3']//u:Body/u:ByteString"), "AQID");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=4']/n:Value/u:DataValue/u:Value/u:Value/u:Int32"), "9");
    // The timestamp was the current time, so only its presence can be checked.
    EXPECT_NE(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=4']//u:SourceTimestamp"), "(none)");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=4']//u:ServerTimestamp"), "(none)");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=4']//u:StatusCode"), "(none)");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=5']/n:Value/u:Matrix/u:Dimensions/u:Int32[2]"), "3");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=5']/n:Value/u:Matrix/u:Elements/u:Int32[6]"), "0");
    EXPECT_NE(text.find("<uax:ListOfInt32/>"), std::string::npos);
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=7']/n:Value/u:NodeId/u:Identifier"), "ns=3;i=42");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=8']/n:Value/u:QualifiedName/u:NamespaceIndex"), "3");
    // The node is named as a reference target, but being in namespace 1 it must not appear as an
    // element of its own.
    EXPECT_EQ(xpathText(file, "//n:UAObject[@NodeId='ns=3;i=5']"), "(none)");
}

// Every kind of value the writer has an encoding for, and the numbering 0, 3, 2, 1
// (namespace 2 met first, in a value, then namespace 1) with a Uri for each index
// used, against a file checked by hand.
TEST_F(XmlExportTest, GoldenFileOfEveryValueKind)
{
    addPlant();
    OpcUa_UInt32 id = 1;
    // The 21 samples take the ids 1 to 21 and their lists 101 to 121. The values added afterwards
    // start at 200 so that they cannot collide.
    for (const UaVariant& scalar : everyScalar()) {
        variable(id, scalar);
        variable(100 + id, listOf(scalar))->setValueRank(1);
        ++id;
    }
    UaVariantArray items;
    items.create(2);
    UaVariant(OpcUa_Int32(4)).copyTo(&items[0]);
    UaVariant(UaString("four")).copyTo(&items[1]);
    UaVariant list;
    list.setVariantArray(items);
    variable(200, list)->setValueRank(1);

    variable(201, extensionObjectValue(argumentObject("speed", UaNodeId(11, 0), 1, "metres per second")));
    variable(202, unknownTypeValue(std::string("\x01\x02\x03\xff", 4)));

    UaDataValue dataValue;
    UaVariant inner(OpcUa_Int32(9));
    dataValue.setValue(inner, false, false);
    // A fixed time, since the current one would make the file differ on each run.
    dataValue.setSourceTimestamp(UaDateTime::fromString(UaString("2024-03-01T12:00:00Z")).toOpcUaDateTime());
    UaVariant dataValueVariant;
    dataValueVariant.setDataValue(dataValue, false);
    variable(203, dataValueVariant);

    const std::string file = exportFile("golden.xml");
    // Stands before the golden comparison so that a file which breaks the schema is not stored as
    // the new golden copy in update mode.
    ASSERT_TRUE(schemaValid(file));
    matchesGolden(file, "every-value-kind.xml");
}

// A method argument of a type of another namespace: the node id inside the decoded
// structure gets the file's index, and that namespace a Uri.
TEST_F(XmlExportTest, NodeIdsInsideDecodedStructuresAreNumberedToo)
{
    // Without the plant, namespace 1 is the only one used besides the exported namespace 3. It
    // therefore gets file index 2 here, where the tests with the plant give it 3.
    const UaExtensionObject object = argumentObject("colour", UaNodeId(3001, 1), -1);
    UaExtensionObjectArray arguments;
    arguments.create(1);
    object.copyTo(&arguments[0]);
    UaVariant value;
    value.setExtensionObjectArray(arguments);
    variable(1, value)->setValueRank(1);
    const std::string file = exportFile();
    ASSERT_TRUE(schemaValid(file));
    EXPECT_EQ(xpathText(file, "//n:NamespaceUris/n:Uri[2]"), "urn:one");
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=1']//u:Argument/u:DataType/u:Identifier"),
              "ns=2;i=3001");
}

TEST_F(XmlExportTest, AValueWithoutXmlEncodingIsLeftOutWithAWarning)
{
    qvtest::TraceRecorder trace(qvtest::TraceHook::All, UaTrace::Warning);
    OpcUa_ExtensionObject xmlBody;
    // The encoding says XML but there is no body, which leaves the exporter nothing it could write
    // as a value.
    OpcUa_ExtensionObject_Initialize(&xmlBody);
    xmlBody.TypeId.NodeId.Identifier.Numeric = 298;
    xmlBody.Encoding = OpcUa_ExtensionObjectEncoding_Xml;
    UaExtensionObject object(xmlBody);
    UaVariant value;
    value.setExtensionObject(object, false);
    variable(1, value);
    const std::string file = exportFile();
    ASSERT_TRUE(schemaValid(file));
    EXPECT_EQ(readFile(file).find("ERROR"), std::string::npos);
    // The Value element has to be missing altogether, because an empty or partial one could be
    // taken for a real value.
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=1']/n:Value"), "(none)");
    // The warning names the node as the container knows it, ns=3, and not by its number in the
    // file.
    EXPECT_TRUE(trace.contains("the value of node 'ns=3;i=1' has no XML encoding"));
}

// Text a server sends that XML 1.0 cannot carry (controls, U+FFFE and U+FFFF, byte sequences
// that are no UTF-8) is written with U+FFFD in its place, once logged per node: the file parses
// with libxml2 and validates, and no required attribute or value is lost.
TEST_F(XmlExportTest, TextXmlCannotCarryIsReplacedAndTheFileStaysXml)
{
    const std::string replacement = "\xEF\xBF\xBD";
    // One ill-formed sequence becomes one replacement, and valid bytes after it are kept: C3 28
    // gives a replacement and then the bracket. A truncated E2 82 and the surrogate ED A0 80 give
    // one each, while C0 AF gives two. The literals are split after a hex escape because a
    // following letter such as b would be read as another hex digit.
    const struct
    {
        const char* name;
        std::string text;
        std::string written;
    } cases[] = {
        {"control", std::string("a\x01" "b\x1F"), "a" + replacement + "b" + replacement},
        {"noncharacters", std::string("x\xEF\xBF\xBE" "y\xEF\xBF\xBF"), "x" + replacement + "y" + replacement},
        {"invalid_utf8", std::string("c\xC3\x28" "d\xFF"), "c" + replacement + "(d" + replacement},
        {"truncated", std::string("e\xE2\x82"), "e" + replacement},
        {"overlong", std::string("\xC0\xAF" "f"), replacement + replacement + "f"},
        {"surrogate", std::string("\xED\xA0\x80" "g"), replacement + "g"},
        {"kept", std::string("tab\tline\nend \xE2\x82\xAC \xF0\x9F\x98\x80"), "tab\tline\nend \xE2\x82\xAC \xF0\x9F\x98\x80"},
    };
    OpcUa_UInt32 id = 1;
    for (const auto& c : cases) {
        // The text passes through c_str, so a case cannot contain a zero byte. The same text goes
        // into value, browse name and display name, which are written as element content and as an
        // attribute.
        Variable* node = variable(id++, UaVariant(UaString(c.text.c_str())));
        node->setBrowseName(UaQualifiedName(UaString(c.text.c_str()), 3));
        node->setDisplayName(UaLocalizedText(UaString("en"), UaString(c.text.c_str())));
    }
    qvtest::TraceRecorder trace(qvtest::TraceHook::Errors);
    const std::string file = exportFile("hostile.xml");
    // Parsed without the recovery option, so libxml2 returns null for a file that is not
    // well-formed.
    xmlDocPtr strict = xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET);
    EXPECT_NE(strict, nullptr) << "libxml2 refuses the written file";
    xmlFreeDoc(strict);
    EXPECT_TRUE(schemaValid(file));
    id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = "//n:UAVariable[@NodeId='ns=1;i=" + std::to_string(id++) + "']";
        // The prefix is the file's index of namespace 3, and only the name after it is subject to
        // replacement.
        EXPECT_EQ(xpathText(file, at + "/@BrowseName"), "1:" + c.written);
        EXPECT_EQ(xpathText(file, at + "/n:DisplayName"), c.written);
        EXPECT_EQ(xpathText(file, at + "/n:Value/u:String"), c.written);
    }
    // One warning for each node that needed replacements.
    EXPECT_EQ(trace.count(UaTrace::Warning, "cannot carry"), 6);
}

TEST_F(XmlExportTest, AFailedWriteLeavesTheExistingFile)
{
    addPlant();
    const std::string file = m_dir + "/keep.xml";
    { std::ofstream(file) << "old content"; }
    // Makes only the write step fail, after the target file already exists with known content.
    UaAtomicFile::setFaultSeam([](UaAtomicFile::Step step) { return step == UaAtomicFile::Write; });
    EXPECT_EQ(m_export.exportNodeset(m_nodeset, UaString(file.c_str()), 3).statusCode(), OpcUa_Bad);
    EXPECT_EQ(readFile(file), "old content");
    UaAtomicFile::setFaultSeam({});
    // The seam is removed first, so this failure comes from the index alone: the table has four
    // entries and 9 is not among them. The file must be left alone in this case too.
    EXPECT_EQ(m_export.exportNodeset(m_nodeset, UaString(file.c_str()), 9).statusCode(), OpcUa_Bad);
    EXPECT_EQ(readFile(file), "old content");
}

TEST_F(XmlExportTest, DefinitionsOfStructuresAndEnumerations)
{
    const struct
    {
        OpcUa_UInt32 id;
        const char* name;
    } types[] = {{296, "Argument"}, {257, "NodeClass"}, {24, "BaseDataType"}};
    for (const auto& t : types) {
        // The nodes get only an id and a browse name, so the fields checked below cannot come from
        // the container.
        BaseNode* type = m_nodeset.newNode(UaNodeId(t.id, 0), OpcUa_NodeClass_DataType);
        type->setBrowseName(UaQualifiedName(UaString(t.name), 0));
    }
    const std::string file = m_dir + "/ns0.xml";
    ASSERT_EQ(m_export.exportNodeset(m_nodeset, UaString(file.c_str()), 0).statusCode(), OpcUa_Good);
    ASSERT_TRUE(schemaValid(file));
    // Namespace 0 is never listed, so a file that uses nothing else has no Uri, and its node ids
    // carry no namespace prefix.
    EXPECT_EQ(xpathText(file, "//n:NamespaceUris/n:Uri"), "(none)");
    EXPECT_EQ(xpathText(file, "//n:UADataType[@NodeId='i=296']/n:Definition/@Name"), "Argument");
    EXPECT_EQ(xpathText(file, "//n:UADataType[@NodeId='i=296']/n:Definition/n:Field[1]/@Name"), "Name");
    EXPECT_EQ(xpathText(file, "//n:UADataType[@NodeId='i=296']/n:Definition/n:Field[4]/@ValueRank"), "1");
    // XPath counts from 1 while the enumeration starts at 0, so the second field is Object with
    // the value 1.
    EXPECT_EQ(xpathText(file, "//n:UADataType[@NodeId='i=257']/n:Definition/n:Field[2]/@Name"), "Object");
    EXPECT_EQ(xpathText(file, "//n:UADataType[@NodeId='i=257']/n:Definition/n:Field[2]/@Value"), "1");
    EXPECT_EQ(xpathText(file, "//n:UADataType[@NodeId='i=24']/n:Definition"), "(none)");
}

// Node ids inside a DataValue and inside a matrix are numbered too: here namespace 2 appears
// only inside a DataValue and namespace 1 only in a matrix, and each gets its Uri.
TEST_F(XmlExportTest, NodeIdsInsideDataValuesAndMatricesGetTheirUris)
{
    UaDataValue dataValue;
    UaVariant inner(UaNodeId(7, 2));
    dataValue.setValue(inner, false, false);
    UaVariant holder;
    holder.setDataValue(dataValue, false);
    variable(1, holder);

    OpcUa_Variant raw;
    OpcUa_Variant_Initialize(&raw);
    raw.Datatype = OpcUa_Types_NodeId;
    raw.ArrayType = OpcUa_VariantArrayType_Matrix;
    raw.Value.Matrix.NoOfDimensions = 2;
    // Dimensions and elements come from the stack's allocator because OpcUa_Variant_Clear releases
    // both.
    raw.Value.Matrix.Dimensions = static_cast<OpcUa_Int32*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_Int32)));
    raw.Value.Matrix.Dimensions[0] = 1;
    raw.Value.Matrix.Dimensions[1] = 2;
    raw.Value.Matrix.Value.NodeIdArray = static_cast<OpcUa_NodeId*>(OpcUa_Memory_Alloc(2 * sizeof(OpcUa_NodeId)));
    // The allocation is not initialised, so both ids are set to null ids before they are used or
    // cleared. The first stays in namespace 0 and only the second uses namespace 1, so a search
    // that looked at the first element alone would miss it.
    OpcUa_NodeId_Initialize(&raw.Value.Matrix.Value.NodeIdArray[0]);
    OpcUa_NodeId_Initialize(&raw.Value.Matrix.Value.NodeIdArray[1]);
    raw.Value.Matrix.Value.NodeIdArray[1].NamespaceIndex = 1;
    raw.Value.Matrix.Value.NodeIdArray[1].Identifier.Numeric = 9;
    const UaVariant matrix(raw);
    OpcUa_Variant_Clear(&raw);
    variable(2, matrix)->setValueRank(2);

    // The mapping is also built directly, so that a missing namespace shows here before the file
    // is written.
    m_export.createNamespaceMapping(m_nodeset, 3);
    // Collected in a set because this check is about which namespaces are mapped, not in which
    // order.
    std::set<OpcUa_UInt16> mapped;
    for (OpcUa_UInt32 i = 0; i < m_export.namespaceMapping().length(); ++i)
        mapped.insert(m_export.namespaceMapping()[i]);
    EXPECT_EQ(mapped, (std::set<OpcUa_UInt16>{0, 1, 2, 3}));

    const std::string file = exportFile("inner.xml");
    ASSERT_TRUE(schemaValid(file));
    // File index 2 (ns 2 met first) and 3 (ns 1), each with its Uri.
    EXPECT_EQ(xpathText(file, "//n:UAVariable[@NodeId='ns=1;i=1']/n:Value/u:DataValue/u:Value/u:Value/u:NodeId/u:Identifier"),
              "ns=2;i=7");
    EXPECT_EQ(xpathText(file, "//n:NamespaceUris/n:Uri[2]"), "urn:two");
    EXPECT_NE(readFile(file).find("ns=3;i=9"), std::string::npos);
    EXPECT_EQ(xpathText(file, "//n:NamespaceUris/n:Uri[3]"), "urn:one");
}

TEST_F(XmlExportTest, NamespaceMappingOfOneNamespaceOrOnlyNamespaceZero)
{
    addPlant();
    m_export.createNamespaceMapping(m_nodeset, 3);
    ASSERT_EQ(m_export.namespaceMapping().length(), 4u);
    // Translates from the container's index to the file's. The exported namespace always comes
    // right after namespace 0; the others follow in the order they are met, which makes 2 map to
    // itself here.
    EXPECT_EQ(m_export.mapNamespaceIndex(3), 1);
    EXPECT_EQ(m_export.mapNamespaceIndex(2), 2);
    EXPECT_EQ(m_export.mapNamespaceIndex(1), 3);
    Nodeset single;
    UaStringArray table;
    table.create(1);
    UaString("http://opcfoundation.org/UA/").copyTo(&table[0]);
    single.setNamespaceTable(table);
    single.newNode(UaNodeId(84, 0), OpcUa_NodeClass_Object);
    // The same exporter is used again, and the length of 1 shows that a new mapping replaces the
    // earlier one of four entries.
    m_export.createNamespaceMapping(single, 0);
    EXPECT_EQ(m_export.namespaceMapping().length(), 1u);
}

} // namespace
