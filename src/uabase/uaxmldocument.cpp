/*
 * Wraps a libxml2 tree behind cursors. A document owns its tree and points to the root and the
 * current node; an element has its own cursor over nodes it does not own, so elements, lists and
 * name pointers are good only while the document keeps those nodes. Loading or creating frees the
 * old tree first. Steps to a child, sibling or parent return 0 and move the cursor, or return -1
 * and leave it. Both classes share the node helpers, and content and attribute values set by
 * callers pass validUtf8 first.
 */
#include <uabase/uaxmldocument.h>

#include "uabase_p.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<int> g_parserUsers(0);
std::once_flag g_parserSetUp;

void setUpParser()
{
    xmlInitParser();
    xmlCheckVersion(20908);
    xmlKeepBlanksDefault(0);
}

// Blank text between elements is dropped; the network, entity expansion and DTD
// loading stay off for documents that come from servers.
const int kParseOptions = XML_PARSE_NOBLANKS | XML_PARSE_NONET;

bool isElement(xmlNodePtr node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

xmlNodePtr firstElementChild(xmlNodePtr node)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
        if (isElement(c))
            return c;
    }
    return nullptr;
}

xmlNodePtr nextElement(xmlNodePtr node)
{
    for (xmlNodePtr c = node ? node->next : nullptr; c; c = c->next) {
        if (isElement(c))
            return c;
    }
    return nullptr;
}

// Compares the name without its prefix, which libxml2 keeps in ns, so elements from different
// namespaces can match.
xmlNodePtr childNamed(xmlNodePtr node, const char* name)
{
    if (!name)
        return nullptr;
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
        if (isElement(c) && c->name && std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0)
            return c;
    }
    return nullptr;
}

// Clears the list before checking the arguments, so old entries do not survive a failure. -1
// stands for a bad argument as well as for no match.
int childrenNamed(xmlNodePtr node, const char* name, UaXmlElementList& list)
{
    list.clear();
    if (!name || !node)
        return -1;
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (isElement(c) && c->name && std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0)
            list.push_back(UaXmlElement(c));
    }
    return list.empty() ? -1 : 0;
}

// libxml2's own check lets overlong forms and surrogates through; every
// sequence is decoded here as well.
bool validUtf8(const char* text)
{
    if (xmlCheckUTF8(reinterpret_cast<const unsigned char*>(text)) == 0)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t left = std::strlen(text);
    while (left > 0) {
        int32_t cp = 0;
        const int used = uabase::decodeUtf8(p, left, cp);
        // A length of 0 or less would leave p in place and the loop running, so it counts as
        // invalid.
        if (cp < 0 || used <= 0)
            return false;
        p += used;
        left -= static_cast<size_t>(used);
    }
    return true;
}

// Replaces whatever the node contains. Child elements are freed, so UaXmlElement objects on them
// must not be used again. xmlNodeSetContent reads entity references, so an ampersand in text has
// to arrive escaped.
int setNodeContent(xmlNodePtr node, const char* text)
{
    if (!node || !text || !validUtf8(text))
        return -1;
    xmlNodeSetContent(node, reinterpret_cast<const xmlChar*>(text));
    return 0;
}

// xmlNodeGetContent returns a newly allocated string with the text of the node and its
// descendants; value owns it from here on.
void nodeContent(xmlNodePtr node, UaXmlValue& value)
{
    value.clear();
    if (node)
        value.attach(xmlNodeGetContent(node));
}

void nodeAttribute(xmlNodePtr node, const char* name, UaXmlValue& value)
{
    value.clear();
    if (node && name && isElement(node))
        value.attach(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)));
}

} // namespace

// ---- UaXmlValue, UaXmlAttribute

void UaXmlValue::clear()
{
    if (pValue)
        xmlFree(pValue);
    pValue = nullptr;
}

// Takes ownership: text must come from libxml2's allocator, since clear passes it to xmlFree, and
// must not be the pointer already held.
void UaXmlValue::attach(xmlChar* text)
{
    clear();
    pValue = text;
}

const char* UaXmlAttribute::getName() const
{
    if (!m_attribute)
        return nullptr;
    return m_attribute->name ? reinterpret_cast<const char*>(m_attribute->name) : "";
}

const char* UaXmlAttribute::getValue() const
{
    if (!m_attribute)
        return nullptr;
    if (m_attribute->children && m_attribute->children->content)
        return reinterpret_cast<const char*>(m_attribute->children->content);
    return "";
}

// ---- UaXmlElement

int UaXmlElement::reset()
{
    m_current = m_node;
    return 0;
}

int UaXmlElement::getFirstChild()
{
    xmlNodePtr c = firstElementChild(m_current);
    if (!c)
        return -1;
    m_current = c;
    return 0;
}

int UaXmlElement::getChild(const char* name)
{
    xmlNodePtr c = childNamed(m_current, name);
    if (!c)
        return -1;
    m_current = c;
    return 0;
}

int UaXmlElement::getNextSibling()
{
    xmlNodePtr c = nextElement(m_current);
    if (!c)
        return -1;
    m_current = c;
    return 0;
}

// Can climb above the node the element began with; reset goes back there. Above the root lies the
// document node, which is no element.
int UaXmlElement::getParentNode()
{
    if (!m_current || !m_current->parent)
        return -1;
    m_current = m_current->parent;
    return 0;
}

const char* UaXmlElement::getNodeName() const
{
    return m_current ? reinterpret_cast<const char*>(m_current->name) : nullptr;
}

void UaXmlElement::getCurrentElement(UaXmlElement& element) const
{
    if (m_current)
        element = UaXmlElement(m_current);
}

int UaXmlElement::setContent(const char* text)
{
    return setNodeContent(m_current, text);
}

void UaXmlElement::getContent(UaXmlValue& value) const
{
    nodeContent(m_current, value);
}

void UaXmlElement::getAttribute(const char* name, UaXmlValue& value) const
{
    nodeAttribute(m_current, name, value);
}

int UaXmlElement::getChildren(const char* name, UaXmlElementList& list) const
{
    return childrenNamed(m_current, name, list);
}

// ---- UaXmlDocument

UaXmlDocument::UaXmlDocument() : m_document(nullptr), m_root(nullptr), m_current(nullptr) {}

// The result of the load is not kept; after a failure the document is empty and getNodeName
// returns null.
UaXmlDocument::UaXmlDocument(const char* fileName) : UaXmlDocument()
{
    loadXmlFile(fileName);
}

UaXmlDocument::~UaXmlDocument()
{
    freeDocument();
}

void UaXmlDocument::initParser()
{
    // Once per process; a caller that comes while another sets the library up waits
    // for it to finish.
    std::call_once(g_parserSetUp, setUpParser);
    g_parserUsers.fetch_add(1);
}

void UaXmlDocument::cleanupParser()
{
    // Giving back the last reference never tears libxml2 down: its clean-up frees the
    // locks and the thread states another thread may be using or about to take, and
    // any thread may give back the last reference. The library's memory goes with the
    // process.
    g_parserUsers.fetch_sub(1);
}

// libxml2 keeps the last error per thread, so ask on the thread that parsed. The message belongs
// to the library and is good until the next error.
const char* UaXmlDocument::getLastErrorMessage()
{
    xmlErrorPtr error = xmlGetLastError();
    return error ? error->message : nullptr;
}

int UaXmlDocument::getLastErrorLine()
{
    xmlErrorPtr error = xmlGetLastError();
    return error ? error->line : 0;
}

void UaXmlDocument::freeDocument()
{
    if (m_document)
        xmlFreeDoc(m_document);
    m_document = nullptr;
    m_root = nullptr;
    m_current = nullptr;
}

// Takes over parsed and frees it when it has no root element. m_document is overwritten without
// being freed, so callers run freeDocument first.
int UaXmlDocument::takeParsed(xmlDocPtr parsed)
{
    if (!parsed)
        return -1;
    xmlNodePtr root = xmlDocGetRootElement(parsed);
    if (!root) {
        xmlFreeDoc(parsed);
        return -1;
    }
    m_document = parsed;
    m_root = root;
    m_current = root;
    return 0;
}

// A null name leaves the old document in place; past that check it is gone even if parsing fails.
int UaXmlDocument::loadXmlFile(const char* fileName)
{
    if (!fileName)
        return -1;
    freeDocument();
    return takeParsed(xmlReadFile(fileName, nullptr, kParseOptions));
}

int UaXmlDocument::loadXmlFromMemory(const char* buffer, int size, const char* url)
{
    if (!buffer)
        return -1;
    freeDocument();
    if (size < 0)
        return -1;
    return takeParsed(xmlReadMemory(buffer, size, url, nullptr, kParseOptions));
}

int UaXmlDocument::createDocument(const char* rootName, const char* content)
{
    freeDocument();
    if (!rootName)
        return -1;
    m_document = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
    if (!m_document)
        return -1;
    if (content && !validUtf8(content))
        return -1;
    xmlNodePtr root = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>(rootName));
    if (!root)
        return -1;
    xmlDocSetRootElement(m_document, root);
    // Plain text is expected here, unlike in setContent: libxml2 escapes special characters when
    // it writes the tree.
    if (content)
        xmlNodeAddContent(root, reinterpret_cast<const xmlChar*>(content));
    m_root = root;
    m_current = root;
    return 0;
}

int UaXmlDocument::saveXmlFile(const char* fileName) const
{
    if (!fileName || !m_document)
        return -1;
    return xmlSaveFormatFile(fileName, m_document, 1) < 0 ? -1 : 0;
}

// The block comes from libxml2 and the caller frees it with xmlFree. Both outputs are cleared
// first, so a size of 0 afterwards tells a failed dump.
int UaXmlDocument::saveToMemory(xmlChar** buffer, int* size) const
{
    if (!buffer || !size || !m_document)
        return -1;
    *buffer = nullptr;
    *size = 0;
    xmlDocDumpFormatMemory(m_document, buffer, size, 1);
    if (*size == 0) {
        if (*buffer)
            xmlFree(*buffer);
        *buffer = nullptr;
        return -1;
    }
    return 0;
}

// Writes the current node with its subtree. The text is copied out because xmlBufferFree releases
// the dump's own memory. The block has no terminator, so the caller goes by size, and frees it
// with xmlFree.
int UaXmlDocument::dumpCurrentNode(char** buffer, int* size) const
{
    if (!buffer || !size || !m_document || !m_current)
        return -1;
    xmlBufferPtr dump = xmlBufferCreate();
    if (!dump)
        return -1;
    const int length = xmlNodeDump(dump, m_document, m_current, 1, 1);
    if (length <= 0) {
        xmlBufferFree(dump);
        return -1;
    }
    char* block = static_cast<char*>(xmlMalloc(static_cast<size_t>(length)));
    if (!block) {
        xmlBufferFree(dump);
        return -1;
    }
    std::memcpy(block, xmlBufferContent(dump), static_cast<size_t>(length));
    xmlBufferFree(dump);
    *buffer = block;
    *size = length;
    return 0;
}

int UaXmlDocument::resetToRoot()
{
    m_current = m_root;
    return 0;
}

int UaXmlDocument::getFirstChild()
{
    if (!m_document)
        return -1;
    xmlNodePtr c = firstElementChild(m_current);
    if (!c)
        return -1;
    m_current = c;
    return 0;
}

int UaXmlDocument::getChild(const char* name)
{
    if (!m_document)
        return -1;
    xmlNodePtr c = childNamed(m_current, name);
    if (!c)
        return -1;
    m_current = c;
    return 0;
}

int UaXmlDocument::getNextSibling()
{
    if (!m_document)
        return -1;
    xmlNodePtr c = nextElement(m_current);
    if (!c)
        return -1;
    m_current = c;
    return 0;
}

int UaXmlDocument::getParentNode()
{
    if (!m_document || !m_current || !m_current->parent)
        return -1;
    m_current = m_current->parent;
    return 0;
}

const char* UaXmlDocument::getNodeName() const
{
    if (!m_document || !m_current)
        return nullptr;
    return reinterpret_cast<const char*>(m_current->name);
}

// Frees the node with its subtree and moves to the parent, which is read first because unlinking
// clears it. Removing the root leaves the cursor on the document node and m_root null. The
// document node itself is refused, as it goes with freeDocument.
void UaXmlDocument::removeCurrentNode()
{
    if (!m_document || !m_current || m_current->type == XML_DOCUMENT_NODE)
        return;
    xmlNodePtr node = m_current;
    m_current = node->parent;
    if (node == m_root)
        m_root = nullptr;
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

void UaXmlDocument::getCurrentElement(UaXmlElement& element) const
{
    if (m_document && m_current)
        element = UaXmlElement(m_current);
}

int UaXmlDocument::getChildren(const char* name, UaXmlElementList& list) const
{
    if (!m_document) {
        list.clear();
        return -1;
    }
    return childrenNamed(m_current, name, list);
}

// Entries point into the tree. Namespace declarations are not among them, as libxml2 keeps those
// apart from properties. A current node that is no element gives 0 and an empty list.
int UaXmlDocument::getAttributes(UaXmlAttributeList& list) const
{
    list.clear();
    if (!m_document || !m_current)
        return -1;
    if (isElement(m_current)) {
        for (xmlAttrPtr a = m_current->properties; a; a = a->next)
            list.push_back(UaXmlAttribute(a));
    }
    return 0;
}

void UaXmlDocument::getContent(UaXmlValue& value) const
{
    nodeContent(m_document ? m_current : nullptr, value);
}

void UaXmlDocument::getAttribute(const char* name, UaXmlValue& value) const
{
    nodeAttribute(m_document ? m_current : nullptr, name, value);
}

int UaXmlDocument::setContent(const char* text)
{
    if (!m_document)
        return -1;
    return setNodeContent(m_current, text);
}

int UaXmlDocument::addChild(const char* name, const char* content)
{
    return addChildNs(name, content, nullptr);
}

// Makes the new child the current node, so two calls in a row nest: "a" then "b" puts b inside a.
// For siblings, call getParentNode in between.
int UaXmlDocument::addChildNs(const char* name, const char* content, const char* prefix)
{
    if (!m_document || !m_current || !name)
        return -1;
    if (content && !validUtf8(content))
        return -1;
    xmlNsPtr ns = nullptr;
    // Without a prefix the child gets the root's namespace. With one, the search starts at the
    // root, so a prefix declared further down is not found and the child has no namespace.
    if (prefix || m_root) {
        if (!prefix && m_root && m_root->ns)
            ns = m_root->ns;
        else if (prefix && m_root)
            ns = xmlSearchNs(m_document, m_root, reinterpret_cast<const xmlChar*>(prefix));
    }
    xmlNodePtr child = xmlNewNode(ns, reinterpret_cast<const xmlChar*>(name));
    if (!child)
        return -1;
    if (!xmlAddChild(m_current, child)) {
        xmlFreeNode(child);
        return -1;
    }
    if (content)
        xmlNodeAddContent(child, reinterpret_cast<const xmlChar*>(content));
    m_current = child;
    return 0;
}

// xmlNewProp does not look for an attribute of that name, so name must be new to the element;
// setAttribute replaces an existing value.
int UaXmlDocument::addAttribute(const char* name, const char* value)
{
    if (!m_document || !isElement(m_current) || !name || !value || !validUtf8(value))
        return -1;
    return xmlNewProp(m_current, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(value))
               ? 0
               : -1;
}

int UaXmlDocument::setAttribute(const char* name, const char* value)
{
    if (!m_document || !isElement(m_current) || !name || !value || !validUtf8(value))
        return -1;
    return xmlSetProp(m_current, reinterpret_cast<const xmlChar*>(name), reinterpret_cast<const xmlChar*>(value))
               ? 0
               : -1;
}

const char* UaXmlDocument::getNamespaceUri() const
{
    return getNamespaceUriForPrefix(nullptr);
}

// Without a prefix the element's own namespace wins, even a prefixed one; otherwise the
// declarations in scope are searched. No match gives "", not null, so addNamespace can pass the
// result to strcmp.
const char* UaXmlDocument::getNamespaceUriForPrefix(const char* prefix) const
{
    if (!m_document || !m_current)
        return "";
    if (!prefix && m_current->type == XML_ELEMENT_NODE && m_current->ns && m_current->ns->href)
        return reinterpret_cast<const char*>(m_current->ns->href);
    xmlNsPtr ns = xmlSearchNs(m_document, m_current, reinterpret_cast<const xmlChar*>(prefix));
    if (!ns || !ns->href)
        return "";
    return reinterpret_cast<const char*>(ns->href);
}

// Declares the namespace on the current node but does not move the node into it. If
// getNamespaceUri already returns href, nothing is added, whatever prefix is. xmlNewNs refuses a
// prefix the node itself already declares, which gives -1.
int UaXmlDocument::addNamespace(const char* href, const char* prefix)
{
    if (!m_document || !m_current || !href)
        return -1;
    if (std::strcmp(href, getNamespaceUri()) == 0)
        return 0;
    return xmlNewNs(m_current, reinterpret_cast<const xmlChar*>(href), reinterpret_cast<const xmlChar*>(prefix))
               ? 0
               : -1;
}

// ---- helpers on plain nodes

namespace UaXml {

// Looks at the first child and no further: null if that is an element, even when text follows. The
// pointer belongs to the tree.
const xmlChar* firstText(xmlNodePtr node)
{
    if (!node || !node->children || isElement(node->children))
        return nullptr;
    return node->children->content;
}

// Returns the tree's own string, where nodeAttribute hands out a copy, so the caller must not free
// it. Null means missing and "" means empty.
const xmlChar* attributeValue(xmlNodePtr node, const char* name)
{
    if (!isElement(node) || !name)
        return nullptr;
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        if (xmlStrEqual(a->name, reinterpret_cast<const xmlChar*>(name))) {
            if (a->children && a->children->content)
                return a->children->content;
            return reinterpret_cast<const xmlChar*>("");
        }
    }
    return nullptr;
}

xmlNodePtr previousElementSibling(xmlNodePtr node)
{
    for (xmlNodePtr c = node ? node->prev : nullptr; c; c = c->prev) {
        if (isElement(c))
            return c;
    }
    return nullptr;
}

// Appends to what the node has and keeps its children, unlike setNodeContent; text is plain and
// needs no escaping.
int addText(xmlNodePtr node, const char* text)
{
    if (!node || !text || !validUtf8(text))
        return -1;
    xmlNodeAddContent(node, reinterpret_cast<const xmlChar*>(text));
    return 0;
}

} // namespace UaXml
