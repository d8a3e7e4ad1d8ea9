/*
 * Turns an OPC binary schema document into structure and enumeration definitions, in two passes
 * over the XML. The first pass, readTypes, creates the dictionary of one namespace and registers
 * structure names with their documentation, plus complete enumerations. The second pass,
 * readDictionary, looks that dictionary up by namespace and lets fillStructure add the fields, so
 * a field may name a type that is declared further down. Type names are resolved by
 * evaluateTypeName, first against two fixed tables and then against the registered dictionaries.
 * Both passes share the document's cursor, so a helper that moves it has to put it back before it
 * returns.
 */
#include <uabase/uabsdreader.h>

#include <uabase/uadictionarydata.h>
#include <uabase/uatrace.h>
#include <uabase/uaxmldocument.h>

#include <cctype>
#include <cstring>
#include <limits>

namespace {

// Maps a schema type name to a numeric node id in namespace 0 and to the value type number stored
// in the field.
struct TypeRow
{
    const char* name;
    OpcUa_UInt32 dataTypeId;
    int valueType;
};

// Searched for names in the binary schema namespace. String and CharArray are two spellings of the
// same type 12. Bit has no row because evaluateTypeName reports it through isBit before any
// lookup.
const TypeRow kBinarySchemaTypes[] = {
    {"Boolean", 1, 1},   {"SByte", 2, 2},       {"Byte", 3, 3},        {"Int16", 4, 4},       {"UInt16", 5, 5},
    {"Int32", 6, 6},     {"UInt32", 7, 7},      {"Int64", 8, 8},       {"UInt64", 9, 9},      {"Float", 10, 10},
    {"Double", 11, 11},  {"String", 12, 12},    {"CharArray", 12, 12}, {"DateTime", 13, 13},  {"Guid", 14, 14},
    {"ByteString", 15, 15}, {"DiagnosticInfo", 25, 25},
};

// Searched for names in the two UA namespaces. OptionSet and Union keep their own node ids but
// share value type 22 with ExtensionObject.
const TypeRow kUaTypes[] = {
    {"XmlElement", 16, 16},   {"NodeId", 17, 17},        {"ExpandedNodeId", 18, 18}, {"StatusCode", 19, 19},
    {"QualifiedName", 20, 20}, {"LocalizedText", 21, 21}, {"ExtensionObject", 22, 22}, {"DataValue", 23, 23},
    {"Variant", 24, 24},      {"DiagnosticInfo", 25, 25}, {"OptionSet", 12755, 22},  {"Union", 12756, 22},
};

// Gives a null pointer when the attribute has no value, which is how callers tell a missing
// attribute from an empty one. The pointer is borrowed from the value object and must not outlive
// it.
const char* text(const UaXmlValue& value)
{
    return value.pValue ? reinterpret_cast<const char*>(value.pValue) : nullptr;
}

// A decimal number as written in the schema: leading blanks and a sign, then
// digits up to the first other character; no digits read as 0. False when the
// number does not fit [min, max].
bool parseNumber(const char* s, long long min, long long max, long long& out)
{
    // Set first, so the result is 0 on each failure path as well. A null string also succeeds with
    // 0, without a range check, so callers whose range excludes 0 test for presence before
    // calling.
    out = 0;
    if (!s)
        return true;
    // The cast matters: isspace has undefined behaviour for negative char values, which bytes of
    // non-ASCII text can be.
    while (std::isspace(static_cast<unsigned char>(*s)))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    unsigned long long value = 0;
    for (; *s >= '0' && *s <= '9'; ++s) {
        // A value that passes is at most 100000000000000000, so after the next digit it is at most
        // 1000000000000000009. That still fits a signed long long, which makes the cast and the
        // negation below well defined.
        if (value > 100000000000000000ULL)
            return false;  // far beyond every range asked for; stops before overflow
        value = value * 10 + static_cast<unsigned>(*s - '0');
    }
    const long long signedValue = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    if (signedValue < min || signedValue > max)
        return false;
    out = signedValue;
    return true;
}

// Held as long long so that the comparison in parseNumber happens in the wide type, before any
// narrowing to Int32.
const long long kInt32Min = std::numeric_limits<OpcUa_Int32>::min();
const long long kInt32Max = std::numeric_limits<OpcUa_Int32>::max();

// State of fillStructure while it walks the fields. It starts in ModeStart and leaves it at most
// once: for ModeAfterBits when the mask is complete, or for ModeUnion at the first field with a
// SwitchField.
enum Mode { ModeStart, ModeAfterBits, ModeUnion };

} // namespace

// evaluateTypeName compares namespaces with these three URIs to choose a type table; the first one
// is also the only namespace in which Bit is recognised.
UaBsdReader::UaBsdReader()
    : m_binarySchemaUri("http://opcfoundation.org/BinarySchema/"),
      m_typesUri("http://opcfoundation.org/UA/2008/02/Types.bsd"), m_uaUri("http://opcfoundation.org/UA/")
{
}

UaBsdReader::~UaBsdReader() {}

// Overwrites the passed pointer with a newly allocated dictionary and never deletes it, so
// ownership goes to the caller. Structures are stored here without fields; readDictionary has to
// run afterwards to complete them.
void UaBsdReader::readTypes(UaXmlDocument& document, UaDictionaryData*& data)
{
    UaTrace::traceProgramFlow("--> UaBsdReader::readTypes");
    UaXmlValue target;
    document.getAttribute("TargetNamespace", target);
    data = new UaDictionaryData(UaString(text(target)));
    const UaString targetNamespace = data->namespaceUri();

    UaXmlElementList elements;
    document.getChildren("StructuredType", elements);
    for (UaXmlElement& element : elements) {
        UaStructureDefinition structure = readStructureHeader(element);
        structure.setNamespace(targetNamespace);
        data->addStructure(structure);
        UaTrace::traceData("Structure %s added", structure.name().toUtf8());
    }
    document.getChildren("EnumeratedType", elements);
    for (UaXmlElement& element : elements) {
        UaEnumDefinition enumeration = readEnumeration(element);
        // readEnumeration returns a nameless definition when a value is out of range, so this test
        // drops rejected enumerations as well as unnamed ones.
        if (enumeration.name().isEmpty())
            continue;
        enumeration.setNamespace(targetNamespace);
        data->addEnumeration(enumeration);
        UaXmlValue bits;
        element.getAttribute("LengthInBits", bits);
        // Without the attribute the width is 32. With LengthInBits="8" it becomes 8, and
        // evaluateTypeName later treats fields of this enumeration as Byte.
        long long length = 32;
        if (text(bits) && !parseNumber(text(bits), 0, 64, length))
            length = 0;  // not a width any field can take
        data->setEnumerationLengthInBits(enumeration.name(), static_cast<int>(length));
        UaTrace::traceData("Enumeration %s added", enumeration.name().toUtf8());
    }
    UaTrace::traceProgramFlow("<-- UaBsdReader::readTypes");
}

UaStructureDefinition UaBsdReader::readStructureHeader(UaXmlElement& element)
{
    UaStructureDefinition structure;
    UaXmlValue name;
    element.getAttribute("Name", name);
    structure.setName(UaString(text(name)));
    // A return of 0 means the child was found and the element now stands on it, so getContent
    // reads the documentation text. The reset afterwards returns to the type element.
    if (element.getChild("Documentation") == 0) {
        UaXmlValue documentation;
        element.getContent(documentation);
        structure.setDocumentation(UaLocalizedText(UaString(), UaString(text(documentation))));
        element.reset();
    }
    return structure;
}

UaEnumDefinition UaBsdReader::readEnumeration(UaXmlElement& element)
{
    UaTrace::traceProgramFlow("--> UaBsdReader::readEnumeration");
    UaEnumDefinition enumeration;
    UaXmlValue name;
    element.getAttribute("Name", name);
    enumeration.setName(UaString(text(name)));
    if (element.getChild("Documentation") == 0) {
        UaXmlValue documentation;
        element.getContent(documentation);
        enumeration.setDocumentation(UaLocalizedText(UaString(), UaString(text(documentation))));
        // Needed before getChildren below, which has to search the enumeration element and not its
        // Documentation child.
        element.reset();
    }
    UaXmlElementList values;
    element.getChildren("EnumeratedValue", values);
    for (UaXmlElement& valueElement : values) {
        UaXmlValue valueName, valueNumber;
        valueElement.getAttribute("Name", valueName);
        valueElement.getAttribute("Value", valueNumber);
        long long number = 0;
        // One bad number discards the whole enumeration rather than leaving a gap in it. A missing
        // Value attribute is not an error and reads as 0.
        if (!parseNumber(text(valueNumber), kInt32Min, kInt32Max, number)) {
            UaTrace::traceWarning("Value %s of %s in enumeration %s is out of range. Enumeration ignored.",
                                  text(valueNumber), text(valueName), enumeration.name().toUtf8());
            UaTrace::traceProgramFlow("<-- UaBsdReader::readEnumeration");
            return UaEnumDefinition();
        }
        UaEnumValue value;
        value.setName(UaString(text(valueName)));
        value.setValue(static_cast<OpcUa_Int32>(number));
        enumeration.addChild(value);
    }
    UaTrace::traceProgramFlow("<-- UaBsdReader::readEnumeration");
    return enumeration;
}

// Does nothing when no dictionary is registered for the target namespace, so readTypes must have
// run and its result must be in the map. The document is back at its root on every return path.
void UaBsdReader::readDictionary(UaXmlDocument& document, UaDictionaryDataMap& dictionaries)
{
    UaTrace::traceProgramFlow("--> UaBsdReader::readDictionary");
    document.resetToRoot();
    UaXmlValue target;
    document.getAttribute("TargetNamespace", target);
    UaTrace::traceInfo("TargetNamespace %s", text(target) ? text(target) : "");
    UaDictionaryData* data = dictionaries.findByNamespace(UaString(text(target)));
    if (!data || document.getFirstChild() != 0) {
        document.resetToRoot();
        UaTrace::traceProgramFlow("<-- UaBsdReader::readDictionary");
        return;
    }
    // A continue in this loop jumps to the getNextSibling condition, so skipped nodes still
    // advance the cursor.
    do {
        const char* nodeName = document.getNodeName();
        if (!nodeName || std::strcmp(nodeName, "StructuredType") != 0)
            continue;
        UaXmlValue name;
        document.getAttribute("Name", name);
        UaStructureDefinition definition = data->structure(UaString(text(name)));
        if (definition.name().isEmpty()) {
            UaTrace::traceError("Structure %s not found", text(name) ? text(name) : "");
            continue;
        }
        // Works on the local definition, which is stored back only on success. It must leave the
        // cursor on this StructuredType node, or getNextSibling would continue among the fields.
        const UaStatusCode result = fillStructure(definition, document, dictionaries);
        // The two top bits hold the severity, so uncertain codes count as failure just like bad
        // ones. OpcUa_BadNotSupported is 0x803D0000, which leaves 0x80000000 after the mask.
        if (result.statusCode() & 0xC0000000u) {
            data->removeStructure(definition);
            UaTrace::traceWarning("Structure %s is removed from dictionary", definition.name().toUtf8());
        } else {
            data->addStructure(definition);
        }
    } while (document.getNextSibling() == 0);
    document.resetToRoot();
    UaTrace::traceProgramFlow("<-- UaBsdReader::readDictionary");
}

// Walks the Field children once and accepts three layouts: plain fields, a 32 bit mask followed by
// optional fields, and a union led by a UInt32 selector. Anything else is rejected with
// OpcUa_BadNotSupported. The definition may already be partly changed by then, so the caller must
// not store it after a failure.
UaStatusCode UaBsdReader::fillStructure(UaStructureDefinition& definition, UaXmlDocument& document,
                                        UaDictionaryDataMap& dictionaries)
{
    UaTrace::traceProgramFlow("--> UaBsdReader::fillStructure");
    const xmlNodePtr structureNode = document.currentNode();
    const UaString structureName = definition.name();

    // Common exit for errors inside the field loop. It climbs back to the structure node if the
    // cursor has moved below it. Each format takes exactly two strings, so messages with one
    // argument end in %s and pass an empty one.
    auto reject = [&](const char* format, const char* a, const char* b) -> UaStatusCode {
        UaTrace::traceWarning(format, a ? a : "", b ? b : "");
        if (document.currentNode() != structureNode)
            document.getParentNode();
        UaTrace::traceProgramFlow("<-- UaBsdReader::fillStructure");
        return OpcUa_BadNotSupported;
    };

    UaXmlValue baseType;
    document.getAttribute("BaseType", baseType);
    if (text(baseType)) {
        // Only the data type id is taken from this field. An unresolved base type is traced by
        // evaluateTypeName but does not reject the structure.
        UaStructureField scratch;
        int isBit = 0;
        evaluateTypeName(text(baseType), document, dictionaries, isBit, scratch);
        definition.setBaseTypeIdInPlace(scratch.dataTypeId());
    }

    // bitCount is the mask width so far, while bitNames lists the mask fields in declaration
    // order. nextBit is the index in that list which the next optional field has to use.
    int bitCount = 0;
    std::vector<UaString> bitNames;
    size_t nextBit = 0;
    long long nextSwitchValue = 1;
    Mode mode = ModeStart;

    if (document.getFirstChild() == 0) {
        do {
            const char* nodeName = document.getNodeName();
            if (!nodeName || std::strcmp(nodeName, "Field") != 0)
                continue;
            UaXmlValue name, typeName, length, lengthField, switchField, switchValue, switchOperand, terminator,
                lengthInBytes;
            document.getAttribute("Name", name);
            document.getAttribute("TypeName", typeName);
            document.getAttribute("Length", length);
            document.getAttribute("LengthField", lengthField);
            document.getAttribute("SwitchField", switchField);
            document.getAttribute("SwitchValue", switchValue);
            document.getAttribute("SwitchOperand", switchOperand);
            document.getAttribute("Terminator", terminator);
            document.getAttribute("IsLengthInBytes", lengthInBytes);
            const char* fieldName = text(name) ? text(name) : "";

            UaStructureField field;
            field.setName(UaString(fieldName));
            if (text(terminator))
                return reject("BsdReader cannot not deal with attribute \"Terminator\" in field %s%s", fieldName, "");
            if (text(lengthInBytes))
                return reject("BsdReader cannot not deal with attribute \"IsLengthInBytes\" in field %s%s",
                              fieldName, "");
            // The returned status carries no failure; an unknown type shows up as value type 0,
            // which is tested after the Bit handling.
            int isBit = 0;
            evaluateTypeName(text(typeName) ? text(typeName) : "", document, dictionaries, isBit, field);

            if (isBit) {
                long long bits = 1;
                // A mask is at most 32 bits wide; more, or none, cannot be laid out.
                if (text(length) && !parseNumber(text(length), 1, 32, bits))
                    return reject("Length of Bit field %s is out of range%s", fieldName, "");
                if (mode == ModeStart) {
                    // Children exist only if a field other than Bit came earlier, and the mask has
                    // to come first.
                    if (definition.childrenCount() > 0)
                        return reject("BsdReader only supports the DataType Bit at the beginning of a structure "
                                      "definition (type %s, field %s)",
                                      structureName.toUtf8(), fieldName);
                    bitCount += static_cast<int>(bits);
                    // A Bit with a Length closes the list of names. Two single bits and a reserved
                    // field with Length="30" give widths 1, 2 and 32, and three entries in
                    // bitNames.
                    if (text(length))
                        mode = ModeAfterBits;
                    bitNames.push_back(UaString(fieldName));
                    if (bitCount == 32)
                        mode = ModeAfterBits;
                } else if (mode == ModeAfterBits) {
                    if (!text(length))
                        return reject("BsdReader does not support the DataType Bit after an array of bits is set "
                                      "(type %s, field %s)",
                                      structureName.toUtf8(), fieldName);
                    UaTrace::traceWarning("BsdReader ignores additions field with attribute \"Length\" in field %s",
                                          fieldName);
                    bitCount += static_cast<int>(bits);
                } else {
                    return reject("BsdReader does not support the DataType Bit within unions (type %s, field %s)",
                                  structureName.toUtf8(), fieldName);
                }
                // Tested after each Bit field, and one field adds at most 32, so the sum cannot
                // overflow. A total below 32 is caught after the loop.
                if (bitCount > 32)
                    return reject("Invalid number of bits in field %s%s", fieldName, "");
                // Bit fields never become children; they live on only in bitNames, for matching
                // the SwitchField attributes.
                continue;
            }

            if (field.valueType() == 0)
                return reject("BsdReader could not interpret type %s in field %s", text(typeName), fieldName);
            if (text(length))
                return reject("BsdReader cannot not deal with attribute \"Length\" in field %s%s", fieldName, "");
            const bool isArray = text(lengthField) != nullptr;
            if (isArray) {
                field.setArrayType(UaStructureField::ArrayType_Array);
                // The array replaces its length field. NoOfItems followed by Items with
                // LengthField="NoOfItems" leaves only Items. This happens before the switch
                // checks, which count the children.
                definition.removeChildInPlace(UaString(text(lengthField)));
            }

            const char* switchName = text(switchField);
            if (mode == ModeStart) {
                if (switchName) {
                    // The selector must be the only child when the first switched field arrives.
                    // The checks below also require it to be a UInt32 with the name given in
                    // SwitchField.
                    if (definition.childrenCount() != 1)
                        return reject("Attribute \"SwitchField\" not allowed for first field in field %s.%s",
                                      fieldName, "");
                    if (definition.child(0).valueType() != OpcUa_Types_UInt32)
                        return reject("DataType of \"SwitchField\" should be UInt32 in field %s.%s", fieldName, "");
                    if (definition.child(0).name() != UaString(switchName))
                        return reject("\"SwitchField\" should be first field of a structure in field %s.%s",
                                      fieldName, "");
                    definition.setUnionInPlace(true);
                    mode = ModeUnion;
                }
            } else if (mode == ModeAfterBits) {
                // A field without SwitchField after the mask stays mandatory and does not use up a
                // bit.
                if (switchName) {
                    // Bits must be used in order and without gaps. If a length field took bit 0,
                    // nextBit is 1; its array steps back to index 0, matches the same name and
                    // leaves nextBit at 1.
                    size_t index = nextBit;
                    if (isArray && index > 0)
                        --index;  // an array shares the bit of its length field
                    if (index >= bitNames.size() || bitNames[index] != UaString(switchName))
                        return reject("BsdReader cannot not deal with attribute \"SwitchField\" in field %s%s",
                                      fieldName, "");
                    nextBit = index + 1;
                    field.setOptional(true);
                }
            } else {
                if (!switchName)
                    return reject("All fields of a union should have a \"SwitchField\" attribute in field %s.%s",
                                  fieldName, "");
                // The selector remains child 0 until the loop has ended, so each alternative can
                // be compared with it.
                if (definition.childrenCount() == 0 || definition.child(0).name() != UaString(switchName))
                    return reject("\"SwitchField\" should be first field of a structure in field %s.%s", fieldName,
                                  "");
            }

            // The mode may have changed a few lines above, so the first alternative of a union is
            // already checked as ModeUnion and needs a SwitchValue.
            if (text(switchValue)) {
                long long value = 0;
                if (!parseNumber(text(switchValue), kInt32Min, kInt32Max, value))
                    return reject("SwitchValue of field %s is out of range%s", fieldName, "");
                if (mode == ModeStart)
                    return reject("BsdReader cannot not deal with attribute \"SwitchValue\" in field %s%s", fieldName,
                                  "");
                if (mode == ModeAfterBits && value != 1)
                    return reject("Attribute \"SwitchValue\" of field %s must be 1%s", fieldName, "");
                if (mode == ModeUnion) {
                    // Alternatives are numbered from 1 without gaps. When a length field has taken
                    // value 2, nextSwitchValue is 3; its array must also carry 2, and
                    // nextSwitchValue stays 3.
                    const long long expected = isArray ? nextSwitchValue - 1 : nextSwitchValue;
                    if (value != expected) {
                        const std::string wanted = std::to_string(expected);
                        return reject("Field %s must have the SwitchValue %s", fieldName, wanted.c_str());
                    }
                    nextSwitchValue = expected + 1;
                }
            } else if (mode == ModeUnion) {
                return reject("Field %s must have attribute \"SwitchValue\"%s", fieldName, "");
            }

            if (text(switchOperand)) {
                if (mode == ModeStart)
                    return reject("BsdReader cannot not deal with attribute \"SwitchOperand\" in field %s%s",
                                  fieldName, "");
                if (std::strcmp(text(switchOperand), "Equal") != 0)
                    return reject("BsdReader cannot not deal with other values than \"Equal\" for attribute "
                                  "\"SwitchOperand\" in field %s%s",
                                  fieldName, "");
            }
            definition.addChildInPlace(field);
        } while (document.getNextSibling() == 0);
        // Undoes getFirstChild, so the caller can go on to the next structure.
        document.getParentNode();
    }

    // The cursor is already back on the structure node, so this returns directly instead of using
    // reject. Three single bits and nothing more give 3 and end here.
    if (bitCount > 0 && bitCount != 32) {
        UaTrace::traceWarning("Invalid number of bits");
        UaTrace::traceProgramFlow("<-- UaBsdReader::fillStructure");
        return OpcUa_BadNotSupported;
    }
    // The selector was needed only for the checks above; the finished union holds just its
    // alternatives.
    if (definition.isUnion() && definition.childrenCount() > 0)
        definition.removeChildInPlace(definition.child(0).name());

    // Skips the loop and its string conversions unless data tracing is on.
    if (UaTrace::getTraceLevel() >= UaTrace::Data) {
        UaTrace::traceData("%s%s", structureName.toUtf8(), definition.isUnion() ? " - Union" : "");
        for (int i = 0; i < definition.childrenCount(); ++i) {
            const UaStructureField f = definition.child(i);
            UaTrace::traceData("    %s [DataTypeId: %s%s%s]", f.name().toUtf8(), f.dataTypeId().toString().toUtf8(),
                               f.arrayType() == UaStructureField::ArrayType_Array ? ", Array" : "",
                               f.isOptional() ? " - Optional" : "");
        }
    }
    UaTrace::traceProgramFlow("<-- UaBsdReader::fillStructure");
    return OpcUa_Good;
}

// Resolves a possibly prefixed type name into the field. It returns OpcUa_Good even for unknown
// names, so callers must inspect isBit and the field's value type or data type id.
UaStatus UaBsdReader::evaluateTypeName(const char* typeName, UaXmlDocument& document,
                                       UaDictionaryDataMap& dictionaries, int& isBit, UaStructureField& field)
{
    UaTrace::traceProgramFlow("--> UaBsdReader::evaluateTypeName");
    isBit = 0;
    const std::string name = typeName ? typeName : "";
    UaString uri;
    std::string localName;
    // Without a colon the document's own namespace applies, with one colon the namespace bound to
    // the prefix. With more than one, uri and localName stay empty and only the lookup in the
    // dictionaries is left.
    const size_t colon = name.find(':');
    if (colon == std::string::npos) {
        uri = UaString(document.getNamespaceUri());
        localName = name;
    } else if (name.find(':', colon + 1) == std::string::npos) {
        uri = UaString(document.getNamespaceUriForPrefix(name.substr(0, colon).c_str()));
        localName = name.substr(colon + 1);
    } else {
        UaTrace::traceError("UaBsdReader::evaluateTypeName: Invalid TypeName %s.", name.c_str());
    }

    if (uri == m_binarySchemaUri && localName == "Bit") {
        isBit = 1;
        UaTrace::traceProgramFlow("<-- UaBsdReader::evaluateTypeName");
        return OpcUa_Good;
    }
    // Leaves the field untouched when no row matches; the test below relies on that to go on to
    // the dictionaries.
    auto lookUp = [&](const TypeRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (localName == rows[i].name) {
                field.setDataTypeId(UaNodeId(rows[i].dataTypeId, 0));
                field.setValueType(rows[i].valueType);
                return;
            }
        }
    };
    if (uri == m_binarySchemaUri)
        lookUp(kBinarySchemaTypes, sizeof(kBinarySchemaTypes) / sizeof(kBinarySchemaTypes[0]));
    else if (uri == m_typesUri || uri == m_uaUri)
        lookUp(kUaTypes, sizeof(kUaTypes) / sizeof(kUaTypes[0]));

    // Both properties are tested because either can be set alone: an 8 bit enumeration sets a
    // value type but no data type id.
    if (field.dataTypeId().isNull() && field.valueType() == 0) {
        UaDictionaryData* data = dictionaries.findByNamespace(uri);
        if (!data) {
            UaTrace::traceError("UaBsdReader::evaluateTypeName: Could not find dictionary data for namespace %s",
                                uri.toUtf8());
            UaTrace::traceProgramFlow("<-- UaBsdReader::evaluateTypeName");
            return OpcUa_Good;
        }
        const UaString local(localName.c_str());
        // Structures are tried first, so a structure hides an enumeration of the same name in that
        // namespace.
        UaStructureDefinition structure = data->structure(local);
        if (!structure.name().isEmpty()) {
            field.setStructureDefinition(structure);
        } else {
            UaEnumDefinition enumeration = data->enumeration(local);
            if (!enumeration.name().isEmpty()) {
                // The wire width follows LengthInBits: 32 is the Int32 of an
                // enumeration, other widths travel as plain unsigned numbers.
                switch (data->enumerationLengthInBits(local)) {
                case 32: field.setEnumDefinition(enumeration); break;
                case 8: field.setValueType(OpcUa_Types_Byte); break;
                case 16: field.setValueType(OpcUa_Types_UInt16); break;
                case 64: field.setValueType(OpcUa_Types_UInt64); break;
                // Covers widths such as 12 and the 0 that readTypes stores for an unusable
                // attribute. The field keeps value type 0, which makes fillStructure reject the
                // structure using it.
                default:
                    UaTrace::traceError("UaBsdReader::evaluateTypeName: Enumeration %s has an unsupported "
                                        "LengthInBits",
                                        local.toUtf8());
                    break;
                }
            }
        }
    }
    if (field.dataTypeId().isNull() && field.valueType() == 0)
        UaTrace::traceError("UaBsdReader::evaluateTypeName: Could not determine data type of TypeName %s",
                            name.c_str());
    UaTrace::traceProgramFlow("<-- UaBsdReader::evaluateTypeName");
    return OpcUa_Good;
}

// Collects prefix declarations by scanning the raw text, without an XML parser. Entries are added
// to the given map, and a prefix declared again replaces the earlier URI.
void UaBsdReader::readNamespacePrefixes(const std::u16string& text, std::map<UaString, UaString>& prefixes)
{
    const std::u16string marker = u"xmlns:";
    for (size_t at = text.find(marker); at != std::u16string::npos; at = text.find(marker, at + 1)) {
        const size_t nameStart = at + marker.size();
        const size_t equals = text.find(u'=', nameStart);
        // Ensures that a character follows the equals sign, so uriStart never lies beyond the end
        // of the text.
        if (equals == std::u16string::npos || equals + 2 > text.size())
            break;
        // Steps over the equals sign and the opening quote. For xmlns:ua="urn:x" at position 0,
        // nameStart is 6, equals is 8, uriStart is 10 and quote is 15, which gives prefix ua and
        // URI urn:x.
        const size_t uriStart = equals + 2;
        const size_t quote = text.find(u'"', uriStart);
        if (quote == std::u16string::npos)
            break;
        const UaString prefix(text.substr(nameStart, equals - nameStart).c_str());
        const UaString uri(text.substr(uriStart, quote - uriStart).c_str());
        prefixes[prefix] = uri;
        if (uri == m_binarySchemaUri)
            m_binarySchemaUri = uri;
        else if (uri == m_typesUri)
            m_typesUri = uri;
        else if (uri == m_uaUri)
            m_uaUri = uri;
    }
}
