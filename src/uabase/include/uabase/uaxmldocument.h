#pragma once

#include <vector>

// libxml2's handle types, opaque here (the same declarations as libxml2's own), so
// users of this header need neither libxml2's headers nor its include path. Code that
// looks inside a node or frees a buffer includes libxml2 itself.
typedef unsigned char xmlChar;
typedef struct _xmlAttr xmlAttr;
typedef xmlAttr* xmlAttrPtr;
typedef struct _xmlNode xmlNode;
typedef xmlNode* xmlNodePtr;
typedef struct _xmlDoc xmlDoc;
typedef xmlDoc* xmlDocPtr;

// A string allocated by libxml2, freed with xmlFree. pValue is null when absent.
class UaXmlValue
{
public:
    UaXmlValue() : pValue(nullptr) {}
    ~UaXmlValue() { clear(); }
    void clear();
    // Clears, then takes the string over.
    void attach(xmlChar* text);

    xmlChar* pValue;

private:
    UaXmlValue(const UaXmlValue&) = delete;
    UaXmlValue& operator=(const UaXmlValue&) = delete;
};

// A handle of one attribute node; owns nothing.
class UaXmlAttribute
{
public:
    UaXmlAttribute() : m_attribute(nullptr) {}
    explicit UaXmlAttribute(xmlAttrPtr attribute) : m_attribute(attribute) {}
    // "" when the attribute has no name or text; null for an empty handle.
    const char* getName() const;
    const char* getValue() const;

private:
    xmlAttrPtr m_attribute;
};
typedef std::vector<UaXmlAttribute> UaXmlAttributeList;

class UaXmlElement;
typedef std::vector<UaXmlElement> UaXmlElementList;

// A handle of the node it was made for plus a cursor of its own; owns nothing.
// Operations return 0 for success and -1 for failure; a failure leaves the cursor.
class UaXmlElement
{
public:
    UaXmlElement() : m_node(nullptr), m_current(nullptr) {}
    explicit UaXmlElement(xmlNodePtr node) : m_node(node), m_current(node) {}

    int reset();
    int getFirstChild();
    int getChild(const char* name);
    int getNextSibling();
    int getParentNode();
    const char* getNodeName() const;
    void getCurrentElement(UaXmlElement& element) const;
    int setContent(const char* text);
    void getContent(UaXmlValue& value) const;
    void getAttribute(const char* name, UaXmlValue& value) const;
    int getChildren(const char* name, UaXmlElementList& list) const;
    xmlNodePtr node() const { return m_current; }

private:
    xmlNodePtr m_node;
    xmlNodePtr m_current;
};

// An owned libxml2 document with a current-node cursor. Operations return 0 for
// success and -1 for failure; a failure leaves document and cursor as they were,
// except loads and creates, which drop the previous document first.
class UaXmlDocument
{
public:
    UaXmlDocument();
    explicit UaXmlDocument(const char* fileName);
    ~UaXmlDocument();

    // Process-wide libxml2 set-up, counted: the first reference sets it up, once per
    // process; giving back the last one leaves it set up (libxml2 is never torn down
    // while the process runs).
    static void initParser();
    static void cleanupParser();
    static const char* getLastErrorMessage();
    static int getLastErrorLine();

    void freeDocument();
    // Parsing never reaches the network, expands no entities and loads no DTD.
    int loadXmlFile(const char* fileName);
    int loadXmlFromMemory(const char* buffer, int size, const char* url);
    int createDocument(const char* rootName, const char* content = nullptr);
    int saveXmlFile(const char* fileName) const;
    // The caller frees buffer with xmlFree.
    int saveToMemory(xmlChar** buffer, int* size) const;
    // A block from xmlMalloc of exactly size bytes, without terminating zero.
    int dumpCurrentNode(char** buffer, int* size) const;

    int resetToRoot();
    int getFirstChild();
    int getChild(const char* name);
    int getNextSibling();
    int getParentNode();
    const char* getNodeName() const;
    void removeCurrentNode();
    void getCurrentElement(UaXmlElement& element) const;
    int getChildren(const char* name, UaXmlElementList& list) const;
    int getAttributes(UaXmlAttributeList& list) const;

    void getContent(UaXmlValue& value) const;
    void getAttribute(const char* name, UaXmlValue& value) const;
    int setContent(const char* text);
    int addChild(const char* name, const char* content = nullptr);
    int addChildNs(const char* name, const char* content, const char* prefix);
    int addAttribute(const char* name, const char* value);
    int setAttribute(const char* name, const char* value);
    const char* getNamespaceUri() const;
    const char* getNamespaceUriForPrefix(const char* prefix) const;
    int addNamespace(const char* href, const char* prefix);

    xmlDocPtr document() const { return m_document; }
    xmlNodePtr currentNode() const { return m_current; }

private:
    UaXmlDocument(const UaXmlDocument&) = delete;
    UaXmlDocument& operator=(const UaXmlDocument&) = delete;
    int takeParsed(xmlDocPtr parsed);

    xmlDocPtr m_document;
    xmlNodePtr m_root;
    xmlNodePtr m_current;
};

// Helpers on plain libxml2 nodes.
namespace UaXml {
// The content of the first child when it is not an element; else null.
const xmlChar* firstText(xmlNodePtr node);
// The text of the first attribute of that name, "" without text; null when absent.
const xmlChar* attributeValue(xmlNodePtr node, const char* name);
xmlNodePtr previousElementSibling(xmlNodePtr node);
int addText(xmlNodePtr node, const char* text);
} // namespace UaXml
