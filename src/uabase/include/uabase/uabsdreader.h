#pragma once

#include <uabase/uaenumdefinition.h>
#include <uabase/uastatus.h>
#include <uabase/uastructuredefinition.h>

#include <map>
#include <string>

class UaDictionaryData;
class UaDictionaryDataMap;
class UaXmlDocument;
class UaXmlElement;

// Reads OPC Binary type dictionaries in two passes: readTypes gives every
// enumeration and every structure header of one document, readDictionary then
// fills the structures' fields. Structures that cannot be represented are removed.
class UaBsdReader
{
public:
    UaBsdReader();
    virtual ~UaBsdReader();

    // A new UaDictionaryData owned by the caller; the cursor must be on the root.
    void readTypes(UaXmlDocument& document, UaDictionaryData*& data);
    UaStructureDefinition readStructureHeader(UaXmlElement& element);
    // A nameless definition when a value is out of range.
    UaEnumDefinition readEnumeration(UaXmlElement& element);
    void readDictionary(UaXmlDocument& document, UaDictionaryDataMap& dictionaries);
    // Good or BadNotSupported; the cursor is on the StructuredType element before and after.
    UaStatusCode fillStructure(UaStructureDefinition& definition, UaXmlDocument& document,
                               UaDictionaryDataMap& dictionaries);
    // Always Good; the outcome is in isBit and in the field.
    UaStatus evaluateTypeName(const char* typeName, UaXmlDocument& document, UaDictionaryDataMap& dictionaries,
                              int& isBit, UaStructureField& field);
    // Namespace declarations of a dictionary's text (UTF-16, zero-terminated).
    void readNamespacePrefixes(const std::u16string& text, std::map<UaString, UaString>& prefixes);

private:
    UaString m_binarySchemaUri;
    UaString m_typesUri;
    UaString m_uaUri;
};
