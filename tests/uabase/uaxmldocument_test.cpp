/*
 * Exercises UaXmlDocument as a cursor over a libxml2 tree: adding or finding a child moves the
 * current node down, getParentNode() moves it up, and calls return 0 on success and -1 on failure.
 * The main concern is what a failed call leaves behind, namely an unmoved cursor and an unchanged
 * tree, or no document at all after a failed load. Trees are compared through shape(), which
 * writes them as text. Both fixtures take a parser reference before their first test and give it
 * back after the last, so the tests run with the parser initialised.
 */
#include <uabase/uaxmldocument.h>

#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

class Xml : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { UaXmlDocument::initParser(); }
    static void TearDownTestSuite() { UaXmlDocument::cleanupParser(); }

    // Passes the length explicitly, so the parser does not depend on a terminator.
    static int load(UaXmlDocument& doc, const std::string& text)
    {
        return doc.loadXmlFromMemory(text.data(), static_cast<int>(text.size()), "test.xml");
    }
};

// The element tree as text: names, attributes and text, nested in brackets.
std::string shape(xmlNodePtr node)
{
    std::string out;
    // Walks the siblings here and the children by recursion, so <o>only text</o> becomes o['only
    // text'].
    for (; node; node = node->next) {
        if (node->type == XML_TEXT_NODE) {
            out += "'" + std::string(reinterpret_cast<const char*>(node->content)) + "'";
            continue;
        }
        // Comments and other node kinds leave no trace in the result.
        if (node->type != XML_ELEMENT_NODE)
            continue;
        out += reinterpret_cast<const char*>(node->name);
        // Writes the namespace URI and not the prefix, so trees that differ in prefixes alone look
        // the same.
        if (node->ns && node->ns->href)
            out += "{" + std::string(reinterpret_cast<const char*>(node->ns->href)) + "}";
        for (xmlAttrPtr a = node->properties; a; a = a->next)
            out += std::string(" @") + reinterpret_cast<const char*>(a->name) + "=" +
                   reinterpret_cast<const char*>(a->children->content);
        out += "[" + shape(node->children) + "]";
    }
    return out;
}

TEST_F(Xml, CreateSaveReloadGivesTheSameTree)
{
    UaXmlDocument doc;
    ASSERT_EQ(doc.createDocument("UANodeSet"), 0);
    ASSERT_EQ(doc.addNamespace("http://opcfoundation.org/UA/2011/03/UANodeSet.xsd", nullptr), 0);
    // Declaring the same namespace again succeeds without a second declaration;
    // defaultNamespaceDeclaredOnce below counts them.
    ASSERT_EQ(doc.addNamespace("http://opcfoundation.org/UA/2011/03/UANodeSet.xsd", nullptr), 0);
    ASSERT_EQ(doc.addNamespace("urn:other", "o"), 0);
    ASSERT_EQ(doc.addChildNs("NamespaceUris", nullptr, nullptr), 0);
    // The cursor stands on NamespaceUris after the previous call, so Uri is nested in it. The two
    // steps up that follow lead back to the root, which makes UAVariable a sibling of
    // NamespaceUris.
    ASSERT_EQ(doc.addChildNs("Uri", "urn:x \xC3\xA4", nullptr), 0);
    ASSERT_EQ(doc.getParentNode(), 0);
    ASSERT_EQ(doc.getParentNode(), 0);
    ASSERT_EQ(doc.addChildNs("UAVariable", nullptr, "o"), 0);
    ASSERT_EQ(doc.addAttribute("NodeId", "ns=1;i=5"), 0);
    ASSERT_EQ(doc.setAttribute("BrowseName", "1:Pump"), 0);
    // Replaces the value set just before; the expected tree holds BrowseName once, with 1:Valve.
    ASSERT_EQ(doc.setAttribute("BrowseName", "1:Valve"), 0);
    // Gets no prefix, so after reloading it belongs to the default namespace of the root, although
    // its parent is in urn:other.
    ASSERT_EQ(doc.addChild("DisplayName", "Valve"), 0);

    // A writable array, because mkstemp puts the chosen name in place of the X characters. The
    // descriptor is closed at once, as saving goes by path.
    char path[] = "/tmp/uaxmlXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_EQ(doc.saveXmlFile(path), 0);

    UaXmlDocument reloaded;
    ASSERT_EQ(reloaded.loadXmlFile(path), 0);
    // The tree is in memory by now, so the file can go before any check that might end the test.
    std::remove(path);
    EXPECT_EQ(shape(reloaded.document()->children),
              "UANodeSet{http://opcfoundation.org/UA/2011/03/UANodeSet.xsd}["
              "NamespaceUris{http://opcfoundation.org/UA/2011/03/UANodeSet.xsd}["
              "Uri{http://opcfoundation.org/UA/2011/03/UANodeSet.xsd}['urn:x \xC3\xA4']]"
              "UAVariable{urn:other} @NodeId=ns=1;i=5 @BrowseName=1:Valve"
              "[DisplayName{http://opcfoundation.org/UA/2011/03/UANodeSet.xsd}['Valve']]]");

    // saveToMemory() hands over a buffer that the caller releases with xmlFree.
    xmlChar* buffer = nullptr;
    int size = 0;
    ASSERT_EQ(reloaded.saveToMemory(&buffer, &size), 0);
    UaXmlDocument fromMemory;
    ASSERT_EQ(fromMemory.loadXmlFromMemory(reinterpret_cast<const char*>(buffer), size, nullptr), 0);
    xmlFree(buffer);
    EXPECT_EQ(shape(fromMemory.document()->children), shape(reloaded.document()->children));
    xmlChar* original = nullptr;
    int originalSize = 0;
    ASSERT_EQ(doc.saveToMemory(&original, &originalSize), 0);
    ASSERT_EQ(fromMemory.saveToMemory(&buffer, &size), 0);
    // Compares bytes, which also catches changed prefixes or repeated declarations that shape()
    // does not show. The text has by then gone through a file and through memory.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(size)),
              std::string(reinterpret_cast<char*>(original), static_cast<size_t>(originalSize)));
    xmlFree(buffer);
    xmlFree(original);
}

// Each case is a function that runs inside the test body. A failed ASSERT in it leaves that
// function, which ends the test since nothing follows.
struct EdgeCase
{
    const char* name;
    std::function<void()> check;
};

// The first Field is in urn:p and the second in no namespace, so a search by local name must find
// both. The element o has a text node but no child element.
const char* kSmall = "<r xmlns:p='urn:p'><p:Field Name='a'/><Field Name='b'>t</Field><o>only text</o></r>";

class XmlEdge : public ::testing::TestWithParam<EdgeCase>
{
protected:
    static void SetUpTestSuite() { UaXmlDocument::initParser(); }
    static void TearDownTestSuite() { UaXmlDocument::cleanupParser(); }
};

TEST_P(XmlEdge, Behaves)
{
    GetParam().check();
}

int loadText(UaXmlDocument& doc, const char* text)
{
    return doc.loadXmlFromMemory(text, static_cast<int>(std::strlen(text)), nullptr);
}

const EdgeCase kEdges[] = {
    {"noElement",
     [] {
         UaXmlDocument doc;
         // Well-formed markup is not enough: without a root element the load fails and no document
         // is kept.
         EXPECT_EQ(loadText(doc, "<?xml version='1.0'?><!-- nothing -->"), -1);
         EXPECT_EQ(doc.document(), nullptr);
     }},
    {"failedLoadDropsOldDocument",
     [] {
         UaXmlDocument doc;
         ASSERT_EQ(loadText(doc, kSmall), 0);
         // The earlier document is given up even though the new text is unusable, so there is no
         // node to name afterwards.
         EXPECT_EQ(loadText(doc, "<r><unclosed></r>"), -1);
         EXPECT_EQ(doc.document(), nullptr);
         EXPECT_EQ(doc.getNodeName(), nullptr);
         EXPECT_NE(UaXmlDocument::getLastErrorMessage(), nullptr);
     }},
    {"childByLocalNameCaseSensitive",
     [] {
         UaXmlDocument doc;
         ASSERT_EQ(loadText(doc, kSmall), 0);
         UaXmlElementList fields;
         EXPECT_EQ(doc.getChildren("Field", fields), 0);
         EXPECT_EQ(fields.size(), 2u);
         // The search respects case, and as it fails, the cursor stays on r.
         EXPECT_EQ(doc.getChild("field"), -1);
         EXPECT_STREQ(doc.getNodeName(), "r");
         ASSERT_EQ(doc.getChild("Field"), 0);
         UaXmlValue name;
         doc.getAttribute("Name", name);
         // "a" belongs to the first Field in document order, the prefixed one.
         EXPECT_STREQ(reinterpret_cast<const char*>(name.pValue), "a");
     }},
    {"firstChildOfTextOnlyElement",
     [] {
         UaXmlDocument doc;
         ASSERT_EQ(loadText(doc, kSmall), 0);
         ASSERT_EQ(doc.getChild("o"), 0);
         // Text nodes do not count as children here, so there is nothing to move to and the cursor
         // stays on o.
         EXPECT_EQ(doc.getFirstChild(), -1);
         EXPECT_STREQ(doc.getNodeName(), "o");
     }},
    {"invalidUtf8ContentAddsNothing",
     [] {
         UaXmlDocument doc;
         ASSERT_EQ(doc.createDocument("r"), 0);
         // C3 announces a two-byte character, but 0x28 is no continuation byte. Content is checked
         // before the tree changes: the next lines find no child c and the cursor still on r.
         EXPECT_EQ(doc.addChild("c", "bad \xC3\x28"), -1);
         EXPECT_STREQ(doc.getNodeName(), "r");
         EXPECT_EQ(doc.getFirstChild(), -1);
         EXPECT_EQ(doc.addAttribute("a", "\xFF"), -1);
         // The first two bytes of a three-byte character; a cut sequence is refused like a wrong
         // one.
         EXPECT_EQ(doc.setContent("\xE2\x82"), -1);
         UaXmlAttributeList attributes;
         EXPECT_EQ(doc.getAttributes(attributes), 0);
         EXPECT_TRUE(attributes.empty());
         // C0 AF is an overlong form of '/', which UTF-8 forbids.
         EXPECT_EQ(doc.createDocument("r", "\xC0\xAF"), -1);
     }},
    {"defaultNamespaceDeclaredOnce",
     [] {
         UaXmlDocument doc;
         ASSERT_EQ(doc.createDocument("r"), 0);
         EXPECT_EQ(doc.addNamespace("urn:d", nullptr), 0);
         EXPECT_EQ(doc.addNamespace("urn:d", nullptr), 0);
         int declarations = 0;
         // Reads the libxml2 list directly, as a repeated declaration would not show in the return
         // values.
         for (xmlNsPtr ns = doc.currentNode()->nsDef; ns; ns = ns->next)
             ++declarations;
         EXPECT_EQ(declarations, 1);
     }},
    {"parentOfRootIsDocumentThenNothing",
     [] {
         UaXmlDocument doc;
         ASSERT_EQ(loadText(doc, kSmall), 0);
         EXPECT_EQ(doc.getParentNode(), 0);
         // The document node sits above the root and can be the current node; above it there is
         // nothing, so the next step up fails.
         EXPECT_EQ(doc.currentNode()->type, XML_DOCUMENT_NODE);
         EXPECT_EQ(doc.getParentNode(), -1);
     }},
    {"childrenWithoutMatch",
     [] {
         UaXmlDocument doc;
         ASSERT_EQ(loadText(doc, kSmall), 0);
         UaXmlElementList list(3);
         // On failure the list must come back empty, so that a caller does not take other entries
         // for results.
         EXPECT_EQ(doc.getChildren("Missing", list), -1);
         EXPECT_TRUE(list.empty());
     }},
    {"dumpHasExactSizeWithoutTerminator",
     [] {
         UaXmlDocument doc;
         ASSERT_EQ(loadText(doc, kSmall), 0);
         ASSERT_EQ(doc.getChild("o"), 0);
         char* buffer = nullptr;
         int size = 0;
         ASSERT_EQ(doc.dumpCurrentNode(&buffer, &size), 0);
         // The size is 3 + 9 + 4 = 16 bytes with no terminator after them, hence the string built
         // from pointer and length.
         EXPECT_EQ(std::string(buffer, static_cast<size_t>(size)), "<o>only text</o>");
         xmlFree(buffer);
     }},
};

INSTANTIATE_TEST_SUITE_P(Edges, XmlEdge, ::testing::ValuesIn(kEdges),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Xml, InvalidUtf8LeavesTheCursor)
{
    UaXmlDocument doc;
    ASSERT_EQ(doc.createDocument("root"), 0);
    ASSERT_EQ(doc.addChild("a"), 0);
    ASSERT_STREQ(doc.getNodeName(), "a");
    EXPECT_EQ(doc.addChildNs("b", "\xED\xA0\x80", nullptr), -1);  // a surrogate in UTF-8
    EXPECT_STREQ(doc.getNodeName(), "a");
    // The element must not have been created first and then left behind without its content.
    EXPECT_EQ(doc.currentNode()->children, nullptr);
}

TEST_F(Xml, ElementHandleWalksOnItsOwn)
{
    UaXmlDocument doc;
    ASSERT_EQ(load(doc, "<r><s Name='S'><Field Name='x'/><Documentation>d</Documentation></s></r>"), 0);
    ASSERT_EQ(doc.getChild("s"), 0);
    UaXmlElement element;
    // The handle starts at the document's current node but moves by itself: it goes down to
    // Documentation while the document stays on s.
    doc.getCurrentElement(element);
    ASSERT_EQ(element.getChild("Documentation"), 0);
    UaXmlValue text;
    element.getContent(text);
    EXPECT_STREQ(reinterpret_cast<const char*>(text.pValue), "d");
    EXPECT_EQ(element.getNextSibling(), -1);
    // Returns to the node the handle was taken from, not to the root.
    element.reset();
    EXPECT_STREQ(element.getNodeName(), "s");
    EXPECT_STREQ(doc.getNodeName(), "s");
    EXPECT_STREQ(reinterpret_cast<const char*>(UaXml::attributeValue(doc.currentNode(), "Name")), "S");
    // A missing attribute gives null, which differs from an attribute with an empty value.
    EXPECT_EQ(UaXml::attributeValue(doc.currentNode(), "Missing"), nullptr);
}

TEST_F(Xml, EntitiesAreNotExpandedAndNoDtdIsLoaded)
{
    UaXmlDocument doc;
    const char* text = "<!DOCTYPE r [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><r>&e;</r>";
    // The parser may refuse the text or accept it; when it accepts, the content must not hold the
    // text of the file that the entity names.
    if (load(doc, text) == 0) {
        UaXmlValue content;
        doc.getContent(content);
        const char* got = content.pValue ? reinterpret_cast<const char*>(content.pValue) : "";
        EXPECT_EQ(std::strstr(got, "root:"), nullptr);
    }
}

TEST_F(Xml, StandardTypeDictionaryLoads)
{
    UaXmlDocument doc;
    // QV_SCHEMA_DIR has to be a string literal, since it is joined with the path at compile time.
    ASSERT_EQ(doc.loadXmlFile(QV_SCHEMA_DIR "/v1.04/Opc.Ua.Types.bsd"), 0);
    EXPECT_STREQ(doc.getNodeName(), "TypeDictionary");
    // The prefix is looked up from the current node, which is the root after loading.
    EXPECT_STREQ(doc.getNamespaceUriForPrefix("opc"), "http://opcfoundation.org/BinarySchema/");
    UaXmlValue target;
    doc.getAttribute("TargetNamespace", target);
    EXPECT_STREQ(reinterpret_cast<const char*>(target.pValue), "http://opcfoundation.org/UA/");
}

} // namespace
