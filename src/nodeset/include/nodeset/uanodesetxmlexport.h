#pragma once

// Writes one namespace of a node container as a UANodeSet XML file, values in the
// OPC UA XML encoding.

#include <nodeset/uaabstractnodesetexport.h>

#include <uabase/uadatavalue.h>
#include <uabase/uaextensionobject.h>
#include <uabase/uavariant.h>

#include <string>
#include <vector>

class UaXmlDocument;

namespace UaBase {

class NodesetXmlExport : public AbstractNodesetExport
{
public:
    NodesetXmlExport();
    ~NodesetXmlExport() override;

    // Namespace 0.
    UaStatus exportNodeset(Nodeset& nodeset, const UaString& fileName) override;
    // Good or Bad. The file is replaced only by a complete export: the document goes
    // to a new file beside it that is renamed over it.
    virtual UaStatus exportNodeset(Nodeset& nodeset, const UaString& fileName, OpcUa_UInt16 namespaceIndex);
    virtual UaStatus exportAllNodes(Nodeset& nodeset, const UaString& fileName);

    // What the last export changed or left out of a node it wrote, one entry per node
    // and kind: a text that XML cannot carry written with U+FFFD in its place, a value
    // without an XML encoding left out, a node that could not be written at all left out.
    struct NodeWarning
    {
        enum Kind { TextReplaced, ValueLeftOut, NodeLeftOut };
        UaNodeId nodeId;
        Kind kind;
    };
    const std::vector<NodeWarning>& warnings() const { return m_warnings; }

    // The document of the last export, kept until the next one.
    UaXmlDocument& document() { return *m_xmlDocument; }

    // One value as typed elements below the current element; false when the value
    // cannot be written, with what was opened closed again.
    bool writeVariant(const UaVariant& value, const char* name = nullptr);
    bool writeExtensionObject(const UaExtensionObject& object, const char* name = nullptr);
    bool writeDataValue(const UaDataValue& dataValue, const char* name = nullptr);

    // The shortest text that reads back to the same value, independent of the
    // locale; "NaN", "INF" and "-INF" as the XML schema types spell them.
    static std::string doubleText(OpcUa_Double value);
    static std::string floatText(OpcUa_Float value);

private:
    UaStatus save(const UaString& fileName);
    void addDocumentNamespaces();
    bool writeNodes(Nodeset& nodeset, OpcUa_UInt16 namespaceIndex, bool allNamespaces);
    bool writeNamespaceUris(Nodeset& nodeset, OpcUa_UInt16 namespaceIndex);
    bool writeNode(BaseNode* node, OpcUa_UInt16 namespaceIndex, bool allNamespaces);
    bool writeNodeAttributes(BaseNode* node);
    bool writeObject(BaseNode* node);
    bool writeObjectType(BaseNode* node);
    bool writeMethod(BaseNode* node);
    bool writeView(BaseNode* node);
    bool writeReferenceType(BaseNode* node);
    bool writeVariable(BaseNode* node);
    bool writeVariableType(BaseNode* node);
    bool writeDataType(BaseNode* node);
    bool writeStructureFields(const UaStructureDefinition& definition);
    bool writeEnumFields(const UaEnumDefinition& definition);
    bool writeOptionSetFields(const UaOptionSetDefinition& definition);
    void writeValueRank(OpcUa_Int32 valueRank, const UaUInt32Array& dimensions);
    void writeValueElement(BaseNode* node, const UaVariant& value);
    bool writeScalar(OpcUa_Byte type, const void* item, const char* name);
    bool writeList(OpcUa_Byte type, OpcUa_Int32 count, const void* items, const char* name);
    bool writeMatrix(const OpcUa_Variant& value, const char* name);
    bool writeXmlElement(const OpcUa_XmlElement& element, const char* name);

    std::string nodeIdText(const UaNodeId& id) const;
    std::string qualifiedNameText(const UaQualifiedName& name) const;
    bool open(const char* name, const char* text = nullptr);
    bool open(const char* name, const UaString& text);
    bool openTyped(const char* name, const char* text = nullptr);
    bool openTyped(const char* name, const std::string& text);
    void close();
    bool attribute(const char* name, const std::string& value);
    std::string xmlText(const char* text, size_t length);
    void warn(NodeWarning::Kind kind);

    UaXmlDocument* m_xmlDocument;
    std::string m_nodeText;        // the node being written, for the replacement's log line
    UaNodeId m_nodeId;             // and for its warning
    bool m_replacedInNode = false; // that line is written once per node
    std::vector<NodeWarning> m_warnings;
};

} // namespace UaBase
