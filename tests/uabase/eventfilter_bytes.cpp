// Our side of the EventFilter check (tests/peers/eventfilter_check.js): prints the
// hex bytes of an event filter written as a binary ExtensionObject.

#include <uabase/uabinaryencoder.h>
#include <uabase/uabytestring.h>
#include <uabase/uaeventfilter.h>
#include <uabase/uaextensionobject.h>

#include <uastack/opcua_encodeable.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Builds an event filter with four select clauses and a where clause, turns it into an
// ExtensionObject with a binary body and prints the encoded bytes as one hex line. The small
// helpers make the operands, whereClause() links them into a tree, and main() runs the encoding
// steps in order. Failures in the checked steps go to stderr with exit code 1, before any hex is
// printed.
UaSimpleAttributeOperand select(OpcUa_UInt32 type, std::initializer_list<const char*> path, OpcUa_UInt32 attribute,
                                const char* indexRange)
{
    UaSimpleAttributeOperand operand;
    operand.setTypeDefinitionId(UaNodeId(type, 0));
    OpcUa_UInt32 i = 0;
    for (const char* name : path)
        operand.setBrowsePathElement(i++, UaQualifiedName(name, 0), static_cast<OpcUa_UInt32>(path.size()));
    operand.setAttributeId(attribute);
    operand.setIndexRange(indexRange);
    return operand;
}

UaLiteralOperand* literal(const UaVariant& value)
{
    auto* operand = new UaLiteralOperand();
    operand->setValue(value);
    return operand;
}

// The index is the position of another element in the same where clause, which is how the flat
// array forms a tree.
UaElementOperand* element(OpcUa_UInt32 index)
{
    auto* operand = new UaElementOperand();
    operand->setIndex(index);
    return operand;
}

// Severity of a BaseEventType at least 500, and of type BaseEventType.
UaPointerArray<UaContentFilterElement>* whereClause()
{
    auto* where = new UaPointerArray<UaContentFilterElement>();
    auto* both = new UaContentFilterElement();
    // Operator 10 is And. Its operands point to elements 1 and 2, and the standard wants such
    // references to point forward, so the root stays at position 0.
    both->setFilterOperator(10);
    both->setOperand(0, element(1), 2);
    both->setOperand(1, element(2), 2);
    auto* severity = new UaContentFilterElement();
    // Operator 4 is GreaterThanOrEqual, so operand order matters: Severity first, then the limit.
    // The limit is a UInt16 because that is Severity's type.
    severity->setFilterOperator(4);
    severity->setOperand(0, new UaSimpleAttributeOperand(select(2041, {"Severity"}, 13, "")), 2);
    severity->setOperand(1, literal(UaVariant(OpcUa_UInt16(500))), 2);
    auto* ofType = new UaContentFilterElement();
    // Operator 14 is OfType, which takes a single operand, hence the count of 1.
    ofType->setFilterOperator(14);
    ofType->setOperand(0, literal(UaVariant(UaNodeId(2041, 0))), 1);
    where->setElement(0, both, 3);
    where->setElement(1, severity, 3);
    where->setElement(2, ofType, 3);
    return where;
}

} // namespace

int main()
{
    UaEventFilter filter;
    filter.setSelectClause(0, select(2041, {"Message"}, 13, ""), 4);
    filter.setSelectClause(1, select(2041, {"Severity"}, 13, ""), 4);
    filter.setSelectClause(2, select(2915, {"EnabledState", "Id"}, 13, "0:1"), 4);
    // An empty path addresses the event's own node, and attribute 1 is its NodeId, whereas the
    // clauses above read attribute 13, the Value.
    filter.setSelectClause(3, select(2041, {}, 1, ""), 4);
    filter.setWhereClause(whereClause());

    OpcUa_ExtensionObject raw;
    OpcUa_ExtensionObject_Initialize(&raw);
    filter.toExtensionObject(raw);
    UaExtensionObject object;
    object.attach(&raw);
    // The body still holds the filter as an object here; it becomes bytes before the surrounding
    // ExtensionObject is written.
    if (object.changeEncoding(OpcUa_ExtensionObjectEncoding_Binary).isBad()) {
        std::cerr << "cannot encode the filter body\n";
        return 1;
    }
    UaBinaryEncoder encoder;
    UaByteString bytes;
    if (encoder.open(0).isBad() || OpcUa_IsBad(encoder.encodeExtensionObject(UaString(), object)) ||
        encoder.getBuffer(bytes).isBad()) {
        std::cerr << "cannot encode the ExtensionObject\n";
        return 1;
    }
    std::string hex;
    // Two digits and the terminator; %02x keeps the leading zero, so byte 5 gives 05.
    char two[3];
    for (OpcUa_Int32 i = 0; i < bytes.length(); ++i) {
        std::snprintf(two, sizeof(two), "%02x", bytes.data()[i]);
        hex += two;
    }
    std::cout << hex << "\n";
    return 0;
}
