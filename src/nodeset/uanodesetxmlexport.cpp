/*
 * Turns an in-memory nodeset into a UANodeSet XML document and puts it in a file. An export builds
 * a tree in m_xmlDocument, which keeps one current element: the open functions step into a new
 * child, close steps back to the parent, so calls have to pair up. Definitions are loaded first,
 * then the namespace mapping where one is written, then the nodes, and save serialises the tree
 * last. Each node passes through writeNode, which sets the node state that xmlText and warn read.
 * A false from a nested writer makes writeNode or writeValueElement take the part-written element
 * out again.
 */
#include <nodeset/uanodesetxmlexport.h>

#include <nodeset/uanodeclasses.h>

#include <uabase/uaatomicfile.h>
#include <uabase/uadatetime.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uaguid.h>
#include <uabase/uatrace.h>
#include <uabase/uaxmldocument.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace UaBase {

namespace {

const char* const kTypesPrefix = "uax";
// Numeric ids from namespace 0, compared through isStandardId. A data type equal to kBaseDataType
// is left unwritten because that is the schema's default. kStructure and kUnion mark base types
// that bring no fields of their own.
const OpcUa_UInt32 kBaseDataType = 24;
const OpcUa_UInt32 kStructure = 22;
const OpcUa_UInt32 kUnion = 12756;

// Indexed by the built-in type id, so the order must stay as it is: 1 gives "Boolean", 6 gives
// "Int32", 24 gives "Variant". Entry 0 is the null type and has no name. writeVariant checks the
// type id before writeList or writeScalar index this table with it.
const char* const kTypeNames[] = {
    nullptr,         "Boolean",      "SByte",         "Byte",           "Int16",      "UInt16",
    "Int32",         "UInt32",       "Int64",         "UInt64",         "Float",      "Double",
    "String",        "DateTime",     "Guid",          "ByteString",     "XmlElement", "NodeId",
    "ExpandedNodeId", "StatusCode",  "QualifiedName", "LocalizedText",  "ExtensionObject",
    "DataValue",     "Variant"};

// All of its bytes: a NUL inside is no end of the text.
std::string stringText(const OpcUa_String& text)
{
    // Null and empty strings both come out as an empty std::string. Callers that must tell them
    // apart test OpcUa_String_IsNull before calling.
    const UaString s(&text);
    return s.size() > 0 ? std::string(s.toUtf8(), size_t(s.size())) : std::string();
}

std::string base64(const OpcUa_ByteString& bytes)
{
    // encodeBase64 hands over a char array that belongs to the caller, so it is copied into the
    // result and then released with delete[].
    char* text = UaByteString::encodeBase64(bytes.Length, bytes.Data);
    std::string out(text);
    delete[] text;
    return out;
}

// Two upper-case digits for each byte, high half first: 0x3F becomes "3F" and 0x0A becomes "0A".
// No bytes give an empty text.
std::string hex(const UaByteString& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (OpcUa_Int32 i = 0; i < bytes.length(); ++i) {
        out.push_back(digits[bytes.data()[i] >> 4]);
        out.push_back(digits[bytes.data()[i] & 0xF]);
    }
    return out;
}

// The address of one element: scalars of these types sit behind a pointer in the
// variant, array elements always lie in the array.
const void* scalarItem(const OpcUa_Variant& value)
{
    // writeScalar casts the returned address to the type named by Datatype, so both switches have
    // to agree. The default branch serves the types whose value lies inside the union itself, such
    // as numbers, strings and byte strings, where the union's own address is the item's address.
    switch (value.Datatype) {
    case OpcUa_Types_Guid: return value.Value.Guid;
    case OpcUa_Types_NodeId: return value.Value.NodeId;
    case OpcUa_Types_ExpandedNodeId: return value.Value.ExpandedNodeId;
    case OpcUa_Types_QualifiedName: return value.Value.QualifiedName;
    case OpcUa_Types_LocalizedText: return value.Value.LocalizedText;
    case OpcUa_Types_ExtensionObject: return value.Value.ExtensionObject;
    case OpcUa_Types_DataValue: return value.Value.DataValue;
    default: return &value.Value;
    }
}

// Text as XML 1.0 can carry it: a byte sequence that is no UTF-8 and a character that is no
// XML character (controls other than tab and line ends, surrogates, U+FFFE, U+FFFF) become
// U+FFFD. Sets replaced when anything was changed.
std::string xmlCharacters(const char* text, size_t length, bool& replaced)
{
    // The flag is set but not cleared here, so the caller starts it at false. A null text gives an
    // empty result whatever the length says.
    std::string out;
    if (!text)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = p + length;
    const char* const kReplacement = "\xEF\xBF\xBD";
    while (p < end) {
        unsigned code = *p;
        // Counts the bytes of the character at p and hides the parameter of the same name, which
        // is already part of end.
        int length = 1;
        if (code >= 0x80) {
            // The lead byte gives the sequence length. 0x80 to 0xC1 cannot start a character: they
            // are continuation bytes or could begin nothing but an overlong form. Above 0xF4 the
            // code would pass U+10FFFF. Such a byte is replaced alone and reading resumes at the
            // next one.
            length = code >= 0xF0 ? 4 : code >= 0xE0 ? 3 : code >= 0xC2 ? 2 : 0;
            if (length == 0 || code > 0xF4) {
                out += kReplacement;
                replaced = true;
                ++p;
                continue;
            }
            // Strips the length marker from the lead byte. For C3 A9 the length is 2, the mask is
            // 0xFF >> 3 = 0x1F, and 0xC3 leaves 3; the loop then makes (3 << 6) | 0x29 = 0xE9.
            code &= 0xFF >> (length + 1);
            int i = 1;
            // The p + i < end test keeps a sequence cut off by the end of the text from being read
            // past it. The loop also stops at the first byte that is no continuation byte, which
            // leaves i below length.
            for (; i < length && p + i < end && (p[i] & 0xC0) == 0x80; ++i)
                code = (code << 6) | (p[i] & 0x3F);
            // The smallest code that needs this many bytes; anything lower is an overlong form. E0
            // 80 80 decodes to 0, which is below 0x800, and is replaced.
            const unsigned minimum = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
            if (i < length || code < minimum || code > 0x10FFFF) {
                out += kReplacement;
                replaced = true;
                // Skips just the bytes that were taken as part of the sequence. For E2 28 the loop
                // ends with i = 1, so one U+FFFD stands for E2 and the 28 is read again as "(".
                p += i;
                continue;
            }
        }
        // Well-formed sequences can still be characters XML forbids. ED A0 80 decodes to 0xD800, a
        // surrogate, and passes the checks above but not this one; its three bytes become one
        // U+FFFD.
        const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                             (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
        if (allowed) {
            out.append(reinterpret_cast<const char*>(p), size_t(length));
        } else {
            out += kReplacement;
            replaced = true;
        }
        p += length;
    }
    return out;
}

} // namespace

// The object owns the document through a raw pointer and releases it in the destructor. Each
// export calls createDocument on it before adding anything.
NodesetXmlExport::NodesetXmlExport() : m_xmlDocument(new UaXmlDocument) {}

NodesetXmlExport::~NodesetXmlExport()
{
    delete m_xmlDocument;
}

namespace {
// Shortest for the value's own type: a float's text reads back to the same float.
template <typename Real>
std::string realText(Real value)
{
    // to_chars would spell these values "nan" and "inf", while XML Schema wants NaN, INF and -INF,
    // so they are handled before it.
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    char buffer[64];
    // Without a precision to_chars gives the shortest text that reads back to the same value. The
    // longest double needs 24 characters, so 64 are enough. It writes no terminating NUL, which is
    // why the string is built up to result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}
} // namespace

std::string NodesetXmlExport::doubleText(OpcUa_Double value)
{
    return realText(value);
}

std::string NodesetXmlExport::floatText(OpcUa_Float value)
{
    // Must stay a float up to this call: widened to double, 0.1f would be written as
    // 0.10000000149011612 instead of 0.1.
    return realText(value);
}

// ---- document helpers ----------------------------------------------------------

std::string NodesetXmlExport::xmlText(const char* text, size_t length)
{
    // The text helpers for elements and attributes pass through here, so this is where replaced
    // characters are noticed. m_replacedInNode limits the trace to one for each node however many
    // texts are affected; writeNode resets it.
    bool replaced = false;
    std::string out = xmlCharacters(text, length, replaced);
    if (replaced && !m_replacedInNode) {
        m_replacedInNode = true;
        UaTrace::traceWarning("NodesetXmlExport: node '%s' has text that XML cannot carry; it is written with "
                              "U+FFFD in its place", m_nodeText.c_str());
        warn(NodeWarning::TextReplaced);
    }
    return out;
}

void NodesetXmlExport::warn(NodeWarning::Kind kind)
{
    // Keeps one entry for each pair of node and kind, so a node may appear twice with different
    // kinds. The node is the one in m_nodeId, so writeNode has to set that before anything can
    // warn.
    for (const NodeWarning& w : m_warnings)
        if (w.kind == kind && w.nodeId == m_nodeId)
            return;
    m_warnings.push_back({m_nodeId, kind});
}

// True means the new element was added and is now the current one, and the caller owes a close().
// On false nothing was entered, and a close() would step out of the parent. A null text adds the
// element without text.
bool NodesetXmlExport::open(const char* name, const char* text)
{
    if (!text)
        return m_xmlDocument->addChild(name, nullptr) == 0;
    return m_xmlDocument->addChild(name, xmlText(text, std::strlen(text)).c_str()) == 0;
}

bool NodesetXmlExport::open(const char* name, const UaString& text)
{
    // Goes by the string's size and not by a terminating NUL, so a NUL inside the text reaches
    // xmlCharacters and becomes U+FFFD instead of cutting off the rest.
    const int size = text.size();
    return m_xmlDocument->addChild(name, xmlText(text.toUtf8(), size > 0 ? size_t(size) : 0).c_str()) == 0;
}

bool NodesetXmlExport::openTyped(const char* name, const char* text)
{
    if (!text)
        return m_xmlDocument->addChildNs(name, nullptr, kTypesPrefix) == 0;
    return m_xmlDocument->addChildNs(name, xmlText(text, std::strlen(text)).c_str(), kTypesPrefix) == 0;
}

// Takes the length from the string, so embedded NULs are seen. The overload for a char pointer
// stops at the first NUL and suits text made by this code, such as numbers and ids.
bool NodesetXmlExport::openTyped(const char* name, const std::string& text)
{
    return m_xmlDocument->addChildNs(name, xmlText(text.data(), text.size()).c_str(), kTypesPrefix) == 0;
}

void NodesetXmlExport::close()
{
    m_xmlDocument->getParentNode();
}

// Applies to the current element, so it has to be called after that element's open and before its
// close, with any child opened in between closed again.
bool NodesetXmlExport::attribute(const char* name, const std::string& value)
{
    return m_xmlDocument->addAttribute(name, xmlText(value.data(), value.size()).c_str()) == 0;
}

std::string NodesetXmlExport::nodeIdText(const UaNodeId& id) const
{
    // A null id is written as it is. Other ids are copied and get the index their namespace has in
    // the written file, so in an export of one namespace createNamespaceMapping must have run
    // before any id is turned into text.
    if (id.isNull())
        return id.toString().toUtf8();
    UaNodeId mapped = id;
    mapped.setNamespaceIndex(mapNamespaceIndex(id.namespaceIndex()));
    return mapped.toString().toUtf8();
}

std::string NodesetXmlExport::qualifiedNameText(const UaQualifiedName& name) const
{
    UaQualifiedName mapped = name;
    mapped.setNamespaceIndex(mapNamespaceIndex(name.namespaceIndex()));
    return mapped.toString().toUtf8();
}

// ---- exports ---------------------------------------------------------------------

UaStatus NodesetXmlExport::exportNodeset(Nodeset& nodeset, const UaString& fileName)
{
    return exportNodeset(nodeset, fileName, 0);
}

UaStatus NodesetXmlExport::exportNodeset(Nodeset& nodeset, const UaString& fileName, OpcUa_UInt16 namespaceIndex)
{
    // The warnings describe the latest export alone. They are cleared before the range check, so a
    // call refused for its index leaves an empty list as well.
    m_warnings.clear();
    if (namespaceIndex >= nodeset.namespaceCount())
        return UaStatus(OpcUa_Bad);
    UaXmlDocument::initParser();
    bool good = m_xmlDocument->createDocument("UANodeSet") == 0;
    if (good) {
        addDocumentNamespaces();
        // Needed before the nodes: writeDataType looks up structure and enumeration definitions,
        // and writeExtensionObject needs them to write a body field by field.
        good = loadDefinitions(nodeset);
        if (!good)
            UaTrace::traceError("NodesetXmlExport::exportNodeset: the data type definitions could not be read");
    }
    // Has to come before writeNodes, because it builds the mapping that nodeIdText and
    // qualifiedNameText apply to each index.
    if (good)
        good = writeNamespaceUris(nodeset, namespaceIndex);
    if (good)
        good = writeNodes(nodeset, namespaceIndex, false);
    // Starts as bad and changes only through save, so a failed stage before it leaves the target
    // file untouched, and every way out still reaches cleanupParser.
    UaStatus status(OpcUa_Bad);
    if (good)
        status = save(fileName);
    UaXmlDocument::cleanupParser();
    return status;
}

UaStatus NodesetXmlExport::exportAllNodes(Nodeset& nodeset, const UaString& fileName)
{
    m_warnings.clear();
    UaXmlDocument::initParser();
    bool good = m_xmlDocument->createDocument("UANodeSet") == 0;
    if (good) {
        addDocumentNamespaces();
        const bool definitions = loadDefinitions(nodeset);
        // The nodes are written even when the definitions could not be read, so their warnings are
        // collected, but the file is saved only if both succeeded. The 0 is a filler: with
        // allNamespaces set, writeNode does not look at the index.
        good = writeNodes(nodeset, 0, true) && definitions;
    }
    UaStatus status(OpcUa_Bad);
    if (good)
        status = save(fileName);
    UaXmlDocument::cleanupParser();
    return status;
}

void NodesetXmlExport::addDocumentNamespaces()
{
    m_xmlDocument->addNamespace("http://www.w3.org/2001/XMLSchema-instance", "xsi");
    m_xmlDocument->addNamespace("http://opcfoundation.org/UA/2008/02/Types.xsd", kTypesPrefix);
    m_xmlDocument->addNamespace("http://opcfoundation.org/UA/2011/03/UANodeSet.xsd", nullptr);
    m_xmlDocument->addNamespace("http://www.w3.org/2001/XMLSchema", "xsd");
}

// A node that cannot be written is left out (writeNode); the others are written.
bool NodesetXmlExport::writeNodes(Nodeset& nodeset, OpcUa_UInt16 namespaceIndex, bool allNamespaces)
{
    // False comes back for a node without a valid class or one whose element cannot be opened, and
    // ends the loop. Null entries, nodes of other namespaces and nodes that were left out count as
    // true.
    for (const auto& entry : nodeset.nodes())
        if (!writeNode(entry.second, namespaceIndex, allNamespaces))
            return false;
    return true;
}

UaStatus NodesetXmlExport::save(const UaString& fileName)
{
    // Serialised into a string that grows by doubling: libxml2's own memory dump
    // grows its buffer in small steps, which costs more than the whole tree.
    std::string text;
    text.reserve(1u << 20);
    // The callback appends each block to the string behind context and returns the length to
    // report it as fully written. There is no close callback because the string lives on this
    // stack frame.
    xmlOutputBufferPtr output = xmlOutputBufferCreateIO(
        [](void* context, const char* buffer, int length) {
            static_cast<std::string*>(context)->append(buffer, static_cast<size_t>(length));
            return length;
        },
        nullptr, &text, nullptr);
    // xmlSaveFormatFileTo closes the output buffer on success and on failure, so it must not be
    // closed again here. The final 1 asks for indented output.
    if (!output || xmlSaveFormatFileTo(output, m_xmlDocument->document(), "UTF-8", 1) < 0)
        return UaStatus(OpcUa_Bad);
    // The file is replaced only after the whole text has been produced, so an error while
    // serialising does not reach it. A result of 0 means success.
    const int error = UaAtomicFile::replace(fileName, text.data(), text.size(), UaAtomicFile::Readable);
    if (error != 0) {
        UaTrace::traceError("NodesetXmlExport::exportNodeset: writing '%s' failed with error %d", fileName.toUtf8(),
                            error);
        return UaStatus(OpcUa_Bad);
    }
    return UaStatus(OpcUa_Good);
}

bool NodesetXmlExport::writeNamespaceUris(Nodeset& nodeset, OpcUa_UInt16 namespaceIndex)
{
    open("NamespaceUris");
    createNamespaceMapping(nodeset, namespaceIndex);
    UaStringArray uris;
    exportNamespaceTable(nodeset, uris);
    // Starts at 1 because index 0 is fixed to the OPC UA namespace and is not listed. An empty URI
    // still gets its Uri element: readers derive the index from the position, so dropping one
    // would shift those after it.
    for (OpcUa_UInt32 i = 1; i < uris.length(); ++i) {
        const std::string uri = stringText(uris[i]);
        if (open("Uri", uri.empty() ? nullptr : uri.c_str()))
            close();
    }
    close();
    return true;
}

// ---- nodes -----------------------------------------------------------------------

bool NodesetXmlExport::writeNode(BaseNode* node, OpcUa_UInt16 namespaceIndex, bool allNamespaces)
{
    // A null node or one of another namespace is skipped and reported as success, so that
    // writeNodes goes on.
    if (!node)
        return true;
    if (!allNamespaces && node->nodeId().namespaceIndex() != namespaceIndex)
        return true;
    const char* element = nullptr;
    switch (node->nodeClass()) {
    case OpcUa_NodeClass_Object: element = "UAObject"; break;
    case OpcUa_NodeClass_Variable: element = "UAVariable"; break;
    case OpcUa_NodeClass_Method: element = "UAMethod"; break;
    case OpcUa_NodeClass_ObjectType: element = "UAObjectType"; break;
    case OpcUa_NodeClass_VariableType: element = "UAVariableType"; break;
    case OpcUa_NodeClass_ReferenceType: element = "UAReferenceType"; break;
    case OpcUa_NodeClass_DataType: element = "UADataType"; break;
    case OpcUa_NodeClass_View: element = "UAView"; break;
    default:
        UaTrace::traceError("NodesetXmlExport::writeNode: node '%s' has no valid node class",
                            node->nodeId().toString().toUtf8());
        return false;
    }
    // Set before the first element is opened, because xmlText and warn use these members to name
    // the node and to hold back repeated traces.
    m_nodeText = node->nodeId().toString().toUtf8();
    m_nodeId = node->nodeId();
    m_replacedInNode = false;
    if (!open(element))
        return false;
    writeNodeAttributes(node);
    bool good = true;
    // The class picks the writer, and each writer casts the node to the matching type without a
    // check of its own. The default branch can only be a View, since the first switch has returned
    // for anything invalid.
    switch (node->nodeClass()) {
    case OpcUa_NodeClass_Object: good = writeObject(node); break;
    case OpcUa_NodeClass_Variable: good = writeVariable(node); break;
    case OpcUa_NodeClass_Method: good = writeMethod(node); break;
    case OpcUa_NodeClass_ObjectType: good = writeObjectType(node); break;
    case OpcUa_NodeClass_VariableType: good = writeVariableType(node); break;
    case OpcUa_NodeClass_ReferenceType: good = writeReferenceType(node); break;
    case OpcUa_NodeClass_DataType: good = writeDataType(node); break;
    default: good = writeView(node); break;
    }
    if (!good) {
        // A node written in part would not be the node: it goes with what it wrote,
        // and the others are written all the same.
        m_xmlDocument->removeCurrentNode();
        UaTrace::traceWarning("NodesetXmlExport::writeNode: node '%s' could not be written and is left out",
                              m_nodeText.c_str());
        warn(NodeWarning::NodeLeftOut);
        return true;
    }
    close();
    return true;
}

bool NodesetXmlExport::writeNodeAttributes(BaseNode* node)
{
    attribute("NodeId", nodeIdText(node->nodeId()));
    attribute("BrowseName", qualifiedNameText(node->browseName()));
    // Values equal to the schema default are left out here and in the writers for each class: a
    // write mask of 0, a forward reference, an executable method, an access level of 1.
    if (node->writeMask() != 0)
        attribute("WriteMask", std::to_string(node->writeMask()));
    const UaLocalizedText texts[2] = {node->displayName(), node->description()};
    const char* names[2] = {"DisplayName", "Description"};
    for (int i = 0; i < 2; ++i) {
        // A null text writes no element at all. A text without a locale gets the element but no
        // Locale attribute.
        if (texts[i].isNull())
            continue;
        if (!open(names[i], texts[i].text()))
            continue;
        if (!UaString(texts[i].locale()).isEmpty())
            attribute("Locale", texts[i].locale().toUtf8());
        close();
    }
    if (!node->references().empty() && open("References")) {
        for (const Reference& reference : node->references()) {
            // The element's text is the target id and the attributes describe the reference
            // itself. Both ids go through nodeIdText, so they follow the same mapping as the
            // node's own id.
            if (!open("Reference", nodeIdText(reference.targetNodeId()).c_str()))
                continue;
            attribute("ReferenceType", nodeIdText(reference.referenceTypeId()));
            if (!reference.isForward())
                attribute("IsForward", "false");
            close();
        }
        close();
    }
    if (!node->extensions().empty() && open("Extensions")) {
        for (const NodeExtension& extension : node->extensions()) {
            if (!open("Extension"))
                continue;
            // The extension's own name becomes the element name and its content is written as hex
            // digits, so arbitrary bytes come through as plain XML text.
            if (open(extension.name().toUtf8(), hex(extension.content()).c_str())) {
                if (!extension.namespaceUri().isEmpty())
                    m_xmlDocument->addNamespace(extension.namespaceUri().toUtf8(), nullptr);
                close();
            }
            close();
        }
        close();
    }
    return true;
}

bool NodesetXmlExport::writeObject(BaseNode* node)
{
    const OpcUa_Byte notifier = static_cast<Object*>(node)->eventNotifier();
    if (notifier != 0)
        attribute("EventNotifier", std::to_string(notifier));
    return true;
}

bool NodesetXmlExport::writeObjectType(BaseNode* node)
{
    if (static_cast<ObjectType*>(node)->isAbstract())
        attribute("IsAbstract", "true");
    return true;
}

bool NodesetXmlExport::writeMethod(BaseNode* node)
{
    if (!static_cast<Method*>(node)->executable())
        attribute("Executable", "false");
    return true;
}

bool NodesetXmlExport::writeView(BaseNode* node)
{
    auto* view = static_cast<View*>(node);
    if (view->containsNoLoops())
        attribute("ContainsNoLoops", "true");
    if (view->eventNotifier() != 0)
        attribute("EventNotifier", std::to_string(view->eventNotifier()));
    return true;
}

bool NodesetXmlExport::writeReferenceType(BaseNode* node)
{
    auto* type = static_cast<ReferenceType*>(node);
    if (type->isAbstract())
        attribute("IsAbstract", "true");
    if (type->symmetric())
        attribute("Symmetric", "true");
    const UaLocalizedText inverse = type->inverseName();
    if (!inverse.isNull() && open("InverseName", inverse.text())) {
        if (!inverse.locale().isEmpty())
            attribute("Locale", inverse.locale().toUtf8());
        close();
    }
    return true;
}

void NodesetXmlExport::writeValueRank(OpcUa_Int32 valueRank, const UaUInt32Array& dimensions)
{
    // -1 means scalar and is the default, so neither the rank nor any dimensions are written. For
    // other ranks the dimensions are joined with commas: 2 and 3 become "2,3".
    if (valueRank == -1)
        return;
    attribute("ValueRank", std::to_string(valueRank));
    if (dimensions.length() == 0)
        return;
    std::string text;
    for (OpcUa_UInt32 i = 0; i < dimensions.length(); ++i) {
        if (i > 0)
            text += ",";
        text += std::to_string(dimensions[i]);
    }
    attribute("ArrayDimensions", text);
}

void NodesetXmlExport::writeValueElement(BaseNode* node, const UaVariant& value)
{
    if (!open("Value"))
        return;
    // False means the value cannot be expressed. The Value element is then removed and the node
    // itself stays, with a ValueLeftOut warning. A null value counts as success and leaves the
    // element empty.
    if (!writeVariant(value)) {
        // What the value wrote so far goes with the element: a Value with a part of
        // the value or a placeholder text would not be the node's value.
        m_xmlDocument->removeCurrentNode();
        UaTrace::traceWarning("NodesetXmlExport::writeValue: the value of node '%s' has no XML encoding and is "
                              "left out",
                              node->nodeId().toString().toUtf8());
        warn(NodeWarning::ValueLeftOut);
        return;
    }
    close();
}

bool NodesetXmlExport::writeVariable(BaseNode* node)
{
    auto* variable = static_cast<Variable*>(node);
    if (!isStandardId(variable->dataType(), kBaseDataType))
        attribute("DataType", nodeIdText(variable->dataType()));
    writeValueRank(variable->valueRank(), variable->arrayDimensions());
    if (variable->accessLevel() != 1)
        attribute("AccessLevel", std::to_string(variable->accessLevel()));
    if (variable->minimumSamplingInterval() != 0.0)
        attribute("MinimumSamplingInterval", doubleText(variable->minimumSamplingInterval()));
    if (variable->historizing())
        attribute("Historizing", "true");
    writeValueElement(node, variable->value());
    return true;
}

bool NodesetXmlExport::writeVariableType(BaseNode* node)
{
    auto* type = static_cast<VariableType*>(node);
    if (type->isAbstract())
        attribute("IsAbstract", "true");
    if (!isStandardId(type->dataType(), kBaseDataType))
        attribute("DataType", nodeIdText(type->dataType()));
    writeValueRank(type->valueRank(), type->arrayDimensions());
    writeValueElement(node, type->value());
    return true;
}

bool NodesetXmlExport::writeDataType(BaseNode* node)
{
    auto* type = static_cast<DataType*>(node);
    if (type->isAbstract())
        attribute("IsAbstract", "true");
    // A data type without either definition is complete with its attributes, so that is success.
    // If both lookups succeed, the structure is the one written.
    const bool structure = hasStructureDefinition(node->nodeId());
    if (!structure && !hasEnumDefinition(node->nodeId()))
        return true;
    if (!open("Definition"))
        return true;
    attribute("Name", qualifiedNameText(node->browseName()));
    const bool good = structure ? writeStructureFields(structureDefinition(node->nodeId()))
                                : writeEnumFields(enumDefinition(node->nodeId()));
    // Closed before the result is returned, also on failure, so that writeNode finds the node's
    // own element as the current one when it removes it.
    close();
    return good;
}

bool NodesetXmlExport::writeStructureFields(const UaStructureDefinition& definition)
{
    if (definition.isUnion())
        attribute("IsUnion", "true");
    // The definition lists inherited fields first, but the file should hold just the type's own.
    // With 2 fields in the base and 5 here, the loop covers indexes 2 to 4. If the base has no
    // definition, first stays 0 and all fields are written.
    int first = 0;
    const UaNodeId base = definition.baseTypeId();
    if (!isStandardId(base, kStructure) && !isStandardId(base, kUnion)) {
        const UaStructureDefinition baseDefinition = structureDefinition(base);
        if (!baseDefinition.isNull())
            first = baseDefinition.childrenCount();
    }
    for (int i = first; i < definition.childrenCount(); ++i) {
        const UaStructureField field = definition.child(i);
        if (!open("Field"))
            continue;
        attribute("Name", field.name().toUtf8());
        bool known = true;
        const UaNodeId type = field.dataTypeId();
        // The field's own id comes first. If it is null, the id is taken from the first nested
        // definition that has children: structure, enumeration, then option set. With none of
        // these the type is unknown, and the function returns false once Field is closed.
        if (!type.isNull()) {
            if (!isStandardId(type, kBaseDataType))
                attribute("DataType", nodeIdText(type));
        } else if (field.structureDefinition().childrenCount() > 0) {
            attribute("DataType", nodeIdText(field.structureDefinition().dataTypeId()));
        } else if (field.enumDefinition().childrenCount() > 0) {
            attribute("DataType", nodeIdText(field.enumDefinition().dataTypeId()));
        } else if (field.optionSetDefinition().childrenCount() > 0) {
            attribute("DataType", nodeIdText(field.optionSetDefinition().dataTypeId()));
        } else {
            attribute("DataType", UaNodeId().toString().toUtf8());
            known = false;
        }
        if (field.arrayType() == 1)
            attribute("ValueRank", "1");
        if (field.isOptional())
            attribute("IsOptional", "true");
        const UaLocalizedText documentation = field.documentation();
        if (!documentation.isNull() && open("Description", documentation.text())) {
            if (!documentation.locale().isEmpty())
                attribute("Locale", documentation.locale().toUtf8());
            close();
        }
        close();
        if (!known) {
            UaTrace::traceError("NodesetXmlExport::writeStructureFields: field '%s' of '%s' has no data type",
                                field.name().toUtf8(), definition.name().toUtf8());
            return false;
        }
    }
    return true;
}

bool NodesetXmlExport::writeEnumFields(const UaEnumDefinition& definition)
{
    for (int i = 0; i < definition.childrenCount(); ++i) {
        const UaEnumValue value = definition.child(i);
        if (!open("Field"))
            return false;
        const bool good = attribute("Name", value.name().toUtf8()) &&
                          attribute("Value", std::to_string(static_cast<long long>(value.value())));
        // Closed before the result is tested, so Definition is the current element again on both
        // paths. A failed field makes the whole node be left out instead of leaving an enumeration
        // with a gap.
        close();
        if (!good)
            return false;
    }
    return true;
}

bool NodesetXmlExport::writeOptionSetFields(const UaOptionSetDefinition& definition)
{
    if (m_xmlDocument->addAttribute("IsOptionSet", "true") != 0)
        return false;
    const UaLocalizedTextArray names = definition.children();
    for (OpcUa_UInt32 i = 0; i < names.length(); ++i) {
        if (!open("Field"))
            return false;
        const bool good =
            attribute("Name", UaLocalizedText(names[i]).text().toUtf8()) && attribute("Value", std::to_string(i));
        close();
        if (!good)
            return false;
    }
    return true;
}

// ---- values ----------------------------------------------------------------------

bool NodesetXmlExport::writeVariant(const UaVariant& value, const char* name)
{
    const OpcUa_Variant& v = *value.toOpcUaVariant();
    if (v.ArrayType == OpcUa_VariantArrayType_Scalar) {
        // A null scalar writes nothing and is a success. A scalar above DataValue is refused, so a
        // Variant directly inside a Variant has no form, while an array of Variants is accepted
        // below.
        if (v.Datatype == OpcUa_Types_Null)
            return true;
        if (v.Datatype > OpcUa_Types_DataValue)
            return false;
        return writeScalar(v.Datatype, scalarItem(v), name);
    }
    // Holds the type id within kTypeNames, whose last entry is Variant, before writeList uses it
    // as an index. An array of the null type writes nothing and counts as success.
    if (v.Datatype > OpcUa_Types_Variant || v.Datatype == OpcUa_Types_Null)
        return v.Datatype == OpcUa_Types_Null;
    if (v.ArrayType == OpcUa_VariantArrayType_Matrix)
        return writeMatrix(v, name);
    return writeList(v.Datatype, v.Value.Array.Length, v.Value.Array.Value.Array, name);
}

bool NodesetXmlExport::writeList(OpcUa_Byte type, OpcUa_Int32 count, const void* items, const char* name)
{
    // Without a given name the element is called after its content, for example "ListOfInt32". A
    // count of 0 still writes the element, so an empty array stays an array.
    const std::string listName = std::string("ListOf") + kTypeNames[type];
    if (!openTyped(name ? name : listName.c_str()))
        return false;
    const size_t size = UaVariant::elementSize(type);
    for (OpcUa_Int32 i = 0; i < count; ++i) {
        // The items are untyped, so the address is computed from the element size: with 4-byte
        // Int32 items, item 2 starts at byte 8.
        const void* item = static_cast<const char*>(items) + size * static_cast<size_t>(i);
        bool good = true;
        // Variants in an array are wrapped as Variant and Value around the content, and
        // writeVariant is called again for it, so lists may nest. Both wrappers are closed before
        // the result is looked at.
        if (type == OpcUa_Types_Variant) {
            good = false;
            if (openTyped("Variant")) {
                if (openTyped("Value")) {
                    good = writeVariant(UaVariant(*static_cast<const OpcUa_Variant*>(item)));
                    close();
                }
                close();
            }
        } else {
            good = writeScalar(type, item, nullptr);
        }
        if (!good) {
            close();
            return false;
        }
    }
    close();
    return true;
}

bool NodesetXmlExport::writeMatrix(const OpcUa_Variant& value, const char* name)
{
    const OpcUa_VariantMatrixValue& matrix = value.Value.Matrix;
    // The number of elements is the product of the dimensions: 2 by 3 gives 6. Starting at 0 when
    // there are no dimensions avoids reading one element that does not exist.
    OpcUa_Int32 count = matrix.NoOfDimensions > 0 ? 1 : 0;
    for (OpcUa_Int32 i = 0; i < matrix.NoOfDimensions; ++i)
        count *= matrix.Dimensions[i];
    if (!openTyped(name ? name : "Matrix"))
        return false;
    // The dimensions are written as an Int32 list, followed by all elements as one flat list. If
    // the first list fails the second is not tried; the outer element is closed either way.
    bool good = writeList(OpcUa_Types_Int32, matrix.NoOfDimensions, matrix.Dimensions, "Dimensions") &&
                writeList(value.Datatype, count, matrix.Value.Array, "Elements");
    close();
    return good;
}

bool NodesetXmlExport::writeXmlElement(const OpcUa_XmlElement& element, const char* name)
{
    if (!openTyped(name ? name : "XmlElement"))
        return false;
    bool good = true;
    if (element.Length > 0) {
        // The bytes are parsed as a document of their own, so text that is not well formed gives
        // no root and the result is false. The options forbid network access and keep libxml2 from
        // printing its messages.
        xmlDocPtr fragment = xmlReadMemory(reinterpret_cast<const char*>(element.Data), element.Length, nullptr,
                                           nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        xmlNodePtr root = fragment ? xmlDocGetRootElement(fragment) : nullptr;
        // A node belongs to the document it was parsed in, so the root is copied with its whole
        // subtree into the export's document. That allows the fragment to be freed below.
        xmlNodePtr copy = root ? xmlDocCopyNode(root, m_xmlDocument->document(), 1) : nullptr;
        good = copy != nullptr && xmlAddChild(m_xmlDocument->currentNode(), copy) != nullptr;
        // On success xmlAddChild gives the copy to the tree, which frees it later. If it could not
        // be added, it still belongs to this function.
        if (copy && !good)
            xmlFreeNode(copy);
        if (fragment)
            xmlFreeDoc(fragment);
    }
    close();
    return good;
}

// The caller guarantees that item points to a value of the given type; nothing here can check it.
// Simple types fill text and break to the shared ending, while types with child elements write
// them and return from their own case.
bool NodesetXmlExport::writeScalar(OpcUa_Byte type, const void* item, const char* name)
{
    const char* element = name ? name : kTypeNames[type];
    std::string text;
    switch (type) {
    case OpcUa_Types_Boolean: text = *static_cast<const OpcUa_Boolean*>(item) ? "true" : "false"; break;
    case OpcUa_Types_SByte: text = std::to_string(*static_cast<const OpcUa_SByte*>(item)); break;
    case OpcUa_Types_Byte: text = std::to_string(*static_cast<const OpcUa_Byte*>(item)); break;
    case OpcUa_Types_Int16: text = std::to_string(*static_cast<const OpcUa_Int16*>(item)); break;
    case OpcUa_Types_UInt16: text = std::to_string(*static_cast<const OpcUa_UInt16*>(item)); break;
    case OpcUa_Types_Int32: text = std::to_string(*static_cast<const OpcUa_Int32*>(item)); break;
    case OpcUa_Types_UInt32: text = std::to_string(*static_cast<const OpcUa_UInt32*>(item)); break;
    case OpcUa_Types_Int64: text = std::to_string(*static_cast<const OpcUa_Int64*>(item)); break;
    case OpcUa_Types_UInt64: text = std::to_string(*static_cast<const OpcUa_UInt64*>(item)); break;
    case OpcUa_Types_Float: text = floatText(*static_cast<const OpcUa_Float*>(item)); break;
    case OpcUa_Types_Double: text = doubleText(*static_cast<const OpcUa_Double*>(item)); break;
    case OpcUa_Types_String: {
        const OpcUa_String& s = *static_cast<const OpcUa_String*>(item);
        // A null string becomes an element without text, an empty one an element given an empty
        // text. The two go through different overloads for that reason.
        if (!(OpcUa_String_IsNull(&s) ? openTyped(element) : openTyped(element, stringText(s))))
            return true;
        close();
        return true;
    }
    case OpcUa_Types_DateTime:
        text = UaDateTime(*static_cast<const OpcUa_DateTime*>(item)).toString().toUtf8();
        break;
    case OpcUa_Types_Guid: {
        // The XML encoding has the bare digits and hyphens, without the braces of the text form.
        std::string guid = UaGuid(*static_cast<const OpcUa_Guid*>(item)).toString().toUtf8();
        // The size test comes first because front() and back() need a string that is not empty. A
        // text of 38 characters with braces becomes the 36 inside them.
        if (guid.size() >= 2 && guid.front() == '{' && guid.back() == '}')
            guid = guid.substr(1, guid.size() - 2);
        if (openTyped(element)) {
            if (openTyped("String", guid.c_str()))
                close();
            close();
        }
        return true;
    }
    case OpcUa_Types_ByteString: text = base64(*static_cast<const OpcUa_ByteString*>(item)); break;
    case OpcUa_Types_XmlElement: return writeXmlElement(*static_cast<const OpcUa_XmlElement*>(item), name);
    case OpcUa_Types_NodeId:
    case OpcUa_Types_ExpandedNodeId:
    case OpcUa_Types_StatusCode: {
        std::string inner;
        if (type == OpcUa_Types_NodeId)
            inner = nodeIdText(UaNodeId(*static_cast<const OpcUa_NodeId*>(item)));
        else if (type == OpcUa_Types_ExpandedNodeId)
            inner = nodeIdText(UaNodeId(static_cast<const OpcUa_ExpandedNodeId*>(item)->NodeId));
        else
            inner = std::to_string(*static_cast<const OpcUa_StatusCode*>(item));
        // These types hold their text in a child element: Identifier for the ids, Code for a
        // status. A status is written as a decimal number, so 0x80000000 appears as 2147483648.
        if (openTyped(element)) {
            if (openTyped(type == OpcUa_Types_StatusCode ? "Code" : "Identifier", inner.c_str()))
                close();
            close();
        }
        return true;
    }
    case OpcUa_Types_QualifiedName: {
        const auto* q = static_cast<const OpcUa_QualifiedName*>(item);
        if (openTyped(element)) {
            // Index 0 is the default and is left out. Other indexes get the same mapping as the
            // node ids, so names in values match the written namespace table.
            if (q->NamespaceIndex != 0 &&
                openTyped("NamespaceIndex", std::to_string(mapNamespaceIndex(q->NamespaceIndex)).c_str()))
                close();
            if (!OpcUa_String_IsNull(&q->Name) && openTyped("Name", stringText(q->Name)))
                close();
            close();
        }
        return true;
    }
    case OpcUa_Types_LocalizedText: {
        const auto* t = static_cast<const OpcUa_LocalizedText*>(item);
        if (openTyped(element)) {
            if (!OpcUa_String_IsNull(&t->Locale) && openTyped("Locale", stringText(t->Locale)))
                close();
            if (!OpcUa_String_IsNull(&t->Text) && openTyped("Text", stringText(t->Text)))
                close();
            close();
        }
        return true;
    }
    case OpcUa_Types_ExtensionObject:
        return writeExtensionObject(UaExtensionObject(*static_cast<const OpcUa_ExtensionObject*>(item)), name);
    case OpcUa_Types_DataValue:
        return writeDataValue(UaDataValue(*static_cast<const OpcUa_DataValue*>(item)), name);
    default:
        return false;
    }
    if (openTyped(element, text.c_str()))
        close();
    return true;
}

// Writes the object as TypeId and Body. The body holds the single fields when the type is an
// encodeable one without a namespace URI, and otherwise the binary encoding as a base64
// ByteString.
bool NodesetXmlExport::writeExtensionObject(const UaExtensionObject& object, const char* name)
{
    const char* element = name ? name : "ExtensionObject";
    if (object.encoding() == OpcUa_ExtensionObjectEncoding_None) {
        if (openTyped(element))
            close();
        return true;
    }
    // Works on a copy because changeEncoding below alters the object, and the argument is const.
    UaExtensionObject copy(object);
    UaNodeId typeId;
    bool decoded = false;
    if (copy.encoding() == OpcUa_ExtensionObjectEncoding_EncodeableObject) {
        const OpcUa_EncodeableType* type = copy.objectType();
        // The XML encoding id is taken while the object is still decoded, since objectType is only
        // asked for in that state. The id belongs to namespace 0, which fits a type without a
        // namespace URI.
        if (type && type->NamespaceUri == nullptr) {
            typeId = UaNodeId(type->XmlEncodingTypeId, 0);
            decoded = true;
        }
        if (!copy.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).isGood())
            return false;
    }
    if (copy.encoding() != OpcUa_ExtensionObjectEncoding_Binary)
        return false;
    UaStructureDefinition definition;
    // The lookup uses the copy's encoding id after the change to binary. It happens before any
    // element is opened, so returning false here needs no close().
    if (decoded) {
        definition = structureDefinition(copy.encodingTypeId());
        if (definition.isNull())
            return false;
    } else {
        typeId = copy.encodingTypeId();
    }
    if (!openTyped(element))
        return false;
    if (openTyped("TypeId")) {
        if (openTyped("Identifier", nodeIdText(typeId).c_str()))
            close();
        close();
    }
    if (!openTyped("Body")) {
        close();
        return false;
    }
    bool good = true;
    if (!decoded) {
        if (openTyped("ByteString", base64(*copy.binaryBody()).c_str()))
            close();
    } else {
        // Decodes the binary copy against the definition, which gives access to the values by
        // field index without knowing the C++ type. The loop ends at the first field that cannot
        // be written.
        const UaGenericStructureValue fields(copy, definition);
        if (openTyped(definition.name().toUtf8())) {
            for (int i = 0; i < definition.childrenCount() && good; ++i) {
                const UaStructureField field = definition.child(i);
                const UaVariant value = fields.value(i);
                // Enumerations are written as "<name>_<value>", as the XML encoding has them.
                UaEnumDefinition enumeration = field.enumDefinition();
                if (enumeration.childrenCount() == 0)
                    enumeration = enumDefinition(field.dataTypeId());
                const OpcUa_Variant& raw = *value.toOpcUaVariant();
                // Applies to a single Int32 whose field has an enumeration, either attached to the
                // field or found by its data type. With a member Running = 0, the value 0 is
                // written as "Running_0"; a value without a member stays a bare number.
                if (enumeration.childrenCount() > 0 && raw.ArrayType == OpcUa_VariantArrayType_Scalar &&
                    raw.Datatype == OpcUa_Types_Int32) {
                    std::string text = std::to_string(raw.Value.Int32);
                    for (int e = 0; e < enumeration.childrenCount(); ++e) {
                        if (enumeration.child(e).value() == raw.Value.Int32)
                            text = std::string(enumeration.child(e).name().toUtf8()) + "_" + text;
                    }
                    if (openTyped(field.name().toUtf8(), text.c_str()))
                        close();
                    continue;
                }
                good = writeVariant(value, field.name().toUtf8());
            }
            close();
        }
    }
    // Closes Body and then the object's own element. Both are closed even when a field failed, so
    // the caller can remove its element as a whole.
    close();
    close();
    return good;
}

bool NodesetXmlExport::writeDataValue(const UaDataValue& dataValue, const char* name)
{
    if (!openTyped(name ? name : "DataValue"))
        return true;
    const OpcUa_DataValue& dv = *dataValue.toOpcUaDataValue();
    // The two nested Value elements are no repetition: the outer one is the DataValue's member and
    // the inner one belongs to the Variant it holds.
    if (dv.Value.Datatype != OpcUa_Types_Null && openTyped("Value")) {
        if (openTyped("Value")) {
            writeVariant(UaVariant(dv.Value));
            close();
        }
        close();
    }
    // The members follow the order of the schema's sequence, so these blocks must not be swapped.
    // A status of 0 is left out, and picoseconds are written only together with their timestamp.
    if (dv.StatusCode != 0)
        writeScalar(OpcUa_Types_StatusCode, &dv.StatusCode, "StatusCode");
    if (dataValue.isSourceTimestampSet()) {
        writeScalar(OpcUa_Types_DateTime, &dv.SourceTimestamp, "SourceTimestamp");
        if (dv.SourcePicoseconds != 0)
            writeScalar(OpcUa_Types_UInt16, &dv.SourcePicoseconds, "SourcePicoseconds");
    }
    if (dataValue.isServerTimestampSet()) {
        writeScalar(OpcUa_Types_DateTime, &dv.ServerTimestamp, "ServerTimestamp");
        if (dv.ServerPicoseconds != 0)
            writeScalar(OpcUa_Types_UInt16, &dv.ServerPicoseconds, "ServerPicoseconds");
    }
    close();
    return true;
}

} // namespace UaBase
