/*
 * Loads node set XML files into an in-memory graph and answers browse and read requests from it.
 * addNodeSet translates a file's own namespace indexes to a table shared by the loaded files, then
 * stores nodes, values and references in m_nodes, with m_links filtering out repeated references.
 * Several files can be added in turn, and a reference may name a node that a later file describes.
 * The query methods look only at this graph, so nodes must be loaded before they are asked for.
 */
#include "uanodesetreader.h"

#include <uabase/uabytestring.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uaxmldocument.h>

#include <libxml/tree.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

const char* attr(xmlNodePtr node, const char* name)
{
    return reinterpret_cast<const char*>(UaXml::attributeValue(node, name));
}

// Gathers the text of the node and its descendants. libxml2 returns an allocated copy, which is
// freed once its text is in the std::string. A null node gives an empty string, so callers can
// pass the result of a failed lookup.
std::string content(xmlNodePtr node)
{
    if (!node)
        return std::string();
    xmlChar* text = xmlNodeGetContent(node);
    std::string out = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return out;
}

// Looks at direct children only and returns the first match. A null parent gives null, which lets
// lookups be nested without checks in between.
xmlNodePtr child(xmlNodePtr node, const char* name)
{
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0)
            return c;
    }
    return nullptr;
}

// A null name selects every child element; text and comments between elements are skipped. The
// pointers belong to the document and are valid only while it exists.
std::vector<xmlNodePtr> children(xmlNodePtr node, const char* name = nullptr)
{
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next) {
        if (c->type == XML_ELEMENT_NODE && (!name || std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0))
            out.push_back(c);
    }
    return out;
}

UaLocalizedText localizedText(xmlNodePtr node)
{
    return UaLocalizedText(UaString(content(child(node, "Locale")).c_str()),
                           UaString(content(child(node, "Text")).c_str()));
}

} // namespace

bool UaNodeSetReader::addNodeSet(const char* fileName)
{
    // The standard namespace must hold index 0 before any file adds its URIs, because local index
    // 0 is mapped straight to it.
    if (m_namespaces.length() == 0) {
        m_namespaces.create(1);
        UaString("http://opcfoundation.org/UA/").copyTo(&m_namespaces[0]);
    }
    UaXmlDocument doc;
    if (doc.loadXmlFile(fileName) != 0)
        return false;
    xmlNodePtr root = doc.currentNode();

    // Local namespace index -> index in the table.
    std::vector<OpcUa_UInt16> nsMap(1, 0);
    // A file's listed URIs count from local index 1. If the table holds the standard URI and A,
    // and the file lists B then A, B is appended at 2 and A is found at 1, so nsMap becomes {0, 2,
    // 1}.
    for (xmlNodePtr uri : children(child(root, "NamespaceUris"), "Uri")) {
        const UaString text(content(uri).c_str());
        OpcUa_UInt32 i = 0;
        while (i < m_namespaces.length() && UaString(&m_namespaces[i]) != text)
            ++i;
        if (i == m_namespaces.length()) {
            m_namespaces.resize(i + 1);
            text.copyTo(&m_namespaces[i]);
        }
        nsMap.push_back(static_cast<OpcUa_UInt16>(i));
    }
    std::map<std::string, std::string> aliases;
    for (xmlNodePtr alias : children(child(root, "Aliases"), "Alias"))
        aliases[attr(alias, "Alias") ? attr(alias, "Alias") : ""] = content(alias);

    // Replaces an alias by its id text, parses that, then maps the namespace. With nsMap {0, 2,
    // 1}, "ns=1;i=5" becomes an id in namespace 2. Alias values are not looked up again, and an
    // index beyond the map is left unchanged.
    auto nodeId = [&](std::string text) {
        auto a = aliases.find(text);
        if (a != aliases.end())
            text = a->second;
        UaNodeId id = UaNodeId::fromXmlString(UaString(text.c_str()));
        if (id.namespaceIndex() < nsMap.size())
            id.setNamespaceIndex(nsMap[id.namespaceIndex()]);
        return id;
    };
    auto qualifiedName = [&](const char* text) {
        std::string s = text ? text : "";
        OpcUa_UInt16 ns = 0;
        const size_t colon = s.find(':');
        // The prefix counts as a namespace only if it is non-empty and purely digits. "1:Pump"
        // gives the name Pump with local index 1 mapped, while "a:b" stays whole in namespace 0.
        if (colon != std::string::npos && colon > 0 &&
            s.find_first_not_of("0123456789") == colon) {
            const unsigned long local = std::strtoul(s.substr(0, colon).c_str(), nullptr, 10);
            ns = local < nsMap.size() ? nsMap[local] : static_cast<OpcUa_UInt16>(local);
            s = s.substr(colon + 1);
        }
        return UaQualifiedName(UaString(s.c_str()), ns);
    };

    const std::map<std::string, OpcUa_NodeClass> classes = {
        {"UAObject", OpcUa_NodeClass_Object},         {"UAVariable", OpcUa_NodeClass_Variable},
        {"UAMethod", OpcUa_NodeClass_Method},         {"UAObjectType", OpcUa_NodeClass_ObjectType},
        {"UAVariableType", OpcUa_NodeClass_VariableType}, {"UAReferenceType", OpcUa_NodeClass_ReferenceType},
        {"UADataType", OpcUa_NodeClass_DataType},     {"UAView", OpcUa_NodeClass_View},
    };
    for (xmlNodePtr element : children(root)) {
        // Only these element names describe nodes; others, such as Aliases and NamespaceUris, are
        // passed over here.
        auto nodeClass = classes.find(reinterpret_cast<const char*>(element->name));
        if (nodeClass == classes.end() || !attr(element, "NodeId"))
            continue;
        const UaNodeId id = nodeId(attr(element, "NodeId"));
        // May pick up an entry that link() already made for a reference target, keeping its
        // references. The reference node is used until the end of the loop body while link() adds
        // entries, so m_nodes must be a container that does not move its elements on insertion.
        Node& node = m_nodes[id];
        node.nodeClass = nodeClass->second;
        node.browseName = qualifiedName(attr(element, "BrowseName"));
        if (xmlNodePtr description = child(element, "Description"))
            node.description = UaLocalizedText(UaString(attr(description, "Locale")),
                                               UaString(content(description).c_str()));
        for (xmlNodePtr reference : children(child(element, "References"), "Reference")) {
            const UaNodeId type = nodeId(attr(reference, "ReferenceType") ? attr(reference, "ReferenceType") : "");
            const UaNodeId target = nodeId(content(reference));
            // A missing IsForward means forward. An inverse reference is stored with its ends
            // swapped, so both notations produce the same link.
            const char* isForward = attr(reference, "IsForward");
            if (isForward && std::strcmp(isForward, "false") == 0)
                link(target, type, id);
            else
                link(id, type, target);
        }
        xmlNodePtr valueElement = child(element, "Value");
        std::vector<xmlNodePtr> inner = children(valueElement);
        // The node keeps its class, names and references but gets no value, which readValue
        // reports as a bad attribute.
        if (inner.empty())
            continue;
        const std::string kind = reinterpret_cast<const char*>(inner[0]->name);
        auto value = std::make_shared<UaVariant>();
        if (kind == "ByteString") {
            std::string text;
            // Base64 in XML is often wrapped and indented, so white space is removed before
            // decoding. The cast is needed because isspace is undefined for negative char values.
            for (char c : content(inner[0])) {
                if (!std::isspace(static_cast<unsigned char>(c)))
                    text += c;
            }
            UaByteString bytes;
            if (OpcUa_IsGood(UaByteString::decodeBase64(text.c_str(), bytes)))
                value->setByteString(bytes, true);
        } else if (kind == "String") {
            value->setString(UaString(content(inner[0]).c_str()));
        } else if (kind == "ListOfLocalizedText") {
            std::vector<xmlNodePtr> items = children(inner[0], "LocalizedText");
            UaLocalizedTextArray texts;
            texts.create(static_cast<OpcUa_UInt32>(items.size()));
            for (size_t i = 0; i < items.size(); ++i)
                localizedText(items[i]).copyTo(&texts[static_cast<OpcUa_UInt32>(i)]);
            value->setLocalizedTextArray(texts, true);
        } else if (kind == "ListOfExtensionObject") {
            std::vector<xmlNodePtr> items = children(inner[0], "ExtensionObject");
            UaExtensionObjectArray objects;
            objects.create(static_cast<OpcUa_UInt32>(items.size()));
            for (size_t i = 0; i < items.size(); ++i) {
                xmlNodePtr body = child(child(items[i], "Body"), "EnumValueType");
                // A skipped item leaves its array slot as created, so later items keep their
                // positions.
                if (!body)
                    continue;
                void* object = nullptr;
                OpcUa_ExtensionObject& ext = objects[static_cast<OpcUa_UInt32>(i)];
                // On success object points to a record held by ext, so the fields are filled in
                // place and nothing is freed here.
                if (OpcUa_EncodeableObject_CreateExtension(&OpcUa_EnumValueType_EncodeableType, &ext, &object) != 0)
                    continue;
                OpcUa_EnumValueType* record = static_cast<OpcUa_EnumValueType*>(object);
                // A missing Value element yields empty text, which strtoll turns into 0.
                record->Value = std::strtoll(content(child(body, "Value")).c_str(), nullptr, 10);
                localizedText(child(body, "DisplayName")).copyTo(&record->DisplayName);
                localizedText(child(body, "Description")).copyTo(&record->Description);
            }
            value->setExtensionObjectArray(objects, true);
        } else {
            // Other value types are not stored; such a node looks the same to readValue as one
            // without a value.
            continue;
        }
        node.value = value;
    }
    return true;
}

void UaNodeSetReader::link(const UaNodeId& source, const UaNodeId& type, const UaNodeId& target)
{
    // The set accepts a link once. If A lists B as forward and B lists A as inverse, both calls
    // arrive here with the same source, type and target, and the second is dropped.
    if (!m_links.insert(std::make_tuple(source, type, target)).second)
        return;  // declared on both ends
    // Each end records the reference type and the opposite node. Indexing creates an entry for an
    // end that is not loaded yet; addNodeSet fills in its attributes if a file describes it.
    m_nodes[source].forward.emplace_back(type, target);
    m_nodes[target].inverse.emplace_back(type, source);
}

UaStatus UaNodeSetReader::references(const UaNodeId& start, const UaNodeId& referenceType, bool forward,
                                     UaReferenceDescriptions& out)
{
    // Cleared before the lookup, so an unknown start node leaves an empty result.
    out.clear();
    auto node = m_nodes.find(start);
    if (node == m_nodes.end())
        return OpcUa_BadNodeIdUnknown;
    const auto& list = forward ? node->second.forward : node->second.inverse;
    // Matches are collected first because the output array needs its size up front. The pointers
    // stay good since nothing changes the list meanwhile.
    std::vector<const std::pair<UaNodeId, UaNodeId>*> matches;
    for (const auto& reference : list) {
        // Compares the exact type; references of a subtype are not returned.
        if (reference.first == referenceType)
            matches.push_back(&reference);
    }
    out.create(static_cast<OpcUa_UInt32>(matches.size()));
    const UaNodeId hasTypeDefinition(OpcUaId_HasTypeDefinition, 0);
    for (size_t i = 0; i < matches.size(); ++i) {
        OpcUa_ReferenceDescription& d = out[static_cast<OpcUa_UInt32>(i)];
        matches[i]->first.copyTo(&d.ReferenceTypeId);
        d.IsForward = forward ? OpcUa_True : OpcUa_False;
        matches[i]->second.copyTo(&d.NodeId.NodeId);
        auto target = m_nodes.find(matches[i]->second);
        if (target == m_nodes.end())
            continue;
        target->second.browseName.copyTo(&d.BrowseName);
        d.NodeClass = target->second.nodeClass;
        // The type definition is the target of the node's first HasTypeDefinition reference.
        // Without one, the field stays as the array created it.
        for (const auto& reference : target->second.forward) {
            if (reference.first == hasTypeDefinition) {
                reference.second.copyTo(&d.TypeDefinition.NodeId);
                break;
            }
        }
    }
    return OpcUa_Good;
}

UaStatus UaNodeSetReader::browse(const UaNodeId& startNode, const UaNodeId& referenceType,
                                 UaReferenceDescriptions& references)
{
    // The parameter named references hides the method, so the call needs this->.
    return this->references(startNode, referenceType, true, references);
}

UaStatus UaNodeSetReader::browseInverse(const UaNodeId& startNode, const UaNodeId& referenceType,
                                        UaReferenceDescriptions& references)
{
    return this->references(startNode, referenceType, false, references);
}

// Tells an unknown node from a known one without a stored value by the status. In both cases the
// caller's variant is left untouched.
UaStatus UaNodeSetReader::readValue(const UaNodeId& node, UaVariant& value)
{
    auto found = m_nodes.find(node);
    if (found == m_nodes.end())
        return OpcUa_BadNodeIdUnknown;
    if (!found->second.value)
        return OpcUa_BadAttributeIdInvalid;
    value = *found->second.value;
    return OpcUa_Good;
}

// Failures are reported per node in StatusCode, beside an empty variant, while the call itself
// returns good. Results keep the order of the requested nodes.
UaStatus UaNodeSetReader::readValues(const UaNodeIdArray& nodes, UaDataValues& values)
{
    values.create(nodes.length());
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        UaVariant value;
        values[i].StatusCode = readValue(UaNodeId(nodes[i]), value).statusCode();
        value.copyTo(&values[i].Value);
    }
    return OpcUa_Good;
}

UaStatus UaNodeSetReader::readNodeDescriptions(const UaNodeIdArray& nodes, UaLocalizedTextArray& descriptions)
{
    descriptions.create(nodes.length());
    for (OpcUa_UInt32 i = 0; i < nodes.length(); ++i) {
        auto found = m_nodes.find(UaNodeId(nodes[i]));
        // An unknown node leaves its slot as created, so descriptions still line up with nodes by
        // index.
        if (found != m_nodes.end())
            found->second.description.copyTo(&descriptions[i]);
    }
    return OpcUa_Good;
}
