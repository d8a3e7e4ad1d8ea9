// XML from files of others (nodesets, configuration) through UaXmlDocument: loaded
// without network or entities, walked depth-first with names, contents and
// attributes read, and saved to memory again.
#include <cstdint>
#include <libxml/xmlmemory.h>

#include <uabase/uaxmldocument.h>

namespace {
void walk(UaXmlDocument& doc, int depth)
{
    if (depth > 64)
        return;
    UaXmlValue content;
    doc.getContent(content);
    UaXmlAttributeList attributes;
    doc.getAttributes(attributes);
    (void)doc.getNodeName();
    (void)doc.getNamespaceUri();
    if (doc.getFirstChild() != 0)
        return;
    do
        walk(doc, depth + 1);
    while (doc.getNextSibling() == 0);
    doc.getParentNode();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (UaXmlDocument::initParser(), true);
    (void)ready;
    UaXmlDocument doc;
    if (doc.loadXmlFromMemory(reinterpret_cast<const char*>(data), static_cast<int>(size), "fuzz.xml") != 0)
        return 0;
    if (doc.resetToRoot() == 0)
        walk(doc, 0);
    xmlChar* buffer = nullptr;
    int length = 0;
    if (doc.saveToMemory(&buffer, &length) == 0)
        xmlFree(buffer);
    return 0;
}
