// A binary body decoded as one of a few structure, union and option-set types
// (the first byte picks): what decodes is shown, copied and encoded again, and
// that encoding must decode and encode to the same bytes.
#include <uabase/uabinarydecoder.h>
#include <uabase/uabinaryencoder.h>
#include <uabase/uabytestring.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uagenericoptionsetvalue.h>
#include <uabase/uagenericstructurevalue.h>
#include <uabase/uaoptionsetdefinition.h>
#include <uabase/uastructuredefinition.h>
#include <uabase/uastructurefield.h>

#include "../uadefinition_builders.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using uadefinitions::structure;
using uadefinitions::builtIn;

// One set of definitions shared by all inputs. The option set stands apart from the vector because
// it is decoded through another value class.
struct Types
{
    std::vector<UaStructureDefinition> structures;
    UaOptionSetDefinition optionSet;
};

// Builds the definitions on the first call and hands out the same object afterwards, so references
// into it stay valid for the whole run.
const Types& types()
{
    static const Types t = [] {
        Types r;
        // Every built-in type as a scalar, and again as an array.
        std::vector<UaStructureField> scalars;
        std::vector<UaStructureField> arrays;
        // Each id gives one field in both lists, for example F3 as a single value and F3 as an
        // array; the names may repeat because the lists end up in different structures.
        for (OpcUa_UInt32 id = 1; id <= 25; ++id) {
            const std::string name = "F" + std::to_string(id);
            scalars.push_back(builtIn(name.c_str(), id));
            arrays.push_back(builtIn(name.c_str(), id, false, true));
        }
        const UaStructureDefinition allScalars = structure("AllScalars", 1, scalars);
        const UaStructureDefinition allArrays = structure("AllArrays", 2, arrays);
        // The optional fields B and C stand between two mandatory ones, so the place where D
        // starts in the body depends on which of them are present.
        const UaStructureDefinition optional =
            structure("Optional", 3,
                      {builtIn("A", 3), builtIn("B", 12, true), builtIn("C", 6, true, true), builtIn("D", 11)});
        const UaStructureDefinition pair = structure("Pair", 4, {builtIn("X", 3), builtIn("Y", 6)});
        // The trailing true makes this a union, which the entry point recognises by isUnion() and
        // decodes with the union value class.
        const UaStructureDefinition choice =
            structure("Choice", 5, {builtIn("I", 6), builtIn("S", 12), builtIn("L", 21, false, true)}, true);

        UaEnumDefinition colours;
        colours.setDataTypeId(UaNodeId(6, 1));
        for (int i = 0; i < 3; ++i) {
            UaEnumValue v;
            v.setValue(i);
            v.setName(("C" + std::to_string(i)).c_str());
            colours.addChild(v);
        }
        r.optionSet.setDataTypeId(UaNodeId(7, 1));
        r.optionSet.setBinaryEncodingId(UaNodeId(1007, 1));
        r.optionSet.setBaseType(UaOptionSetDefinition::BaseType_OptionSet);
        // Ten names, B0 to B9, need ten bits, so the set does not fit into a single byte.
        for (int i = 0; i < 10; ++i)
            r.optionSet.addChild(UaLocalizedText("", ("B" + std::to_string(i)).c_str()));

        const UaStructureField nestedPair = uadefinitions::nested("P", pair);
        UaStructureField nestedChoices = uadefinitions::nested("U", choice);
        nestedChoices.setArrayType(UaStructureField::ArrayType_Array);
        UaStructureField colour;
        colour.setName("E");
        colour.setEnumDefinition(colours);
        UaStructureField bits;
        bits.setName("O");
        bits.setOptionSetDefinition(r.optionSet);
        bits.setOptional(true);
        // Combines the remaining field kinds: a nested structure, an array of unions, an
        // enumeration and an optional option set.
        UaStructureDefinition mixed = structure("Mixed", 8, {builtIn("V", 24)});
        mixed.addChild(nestedPair);
        mixed.addChild(nestedChoices);
        mixed.addChild(colour);
        mixed.addChild(bits);

        // Node { Int32 V; optional Node Next } refers to itself.
        UaStructureDefinition node = structure("Node", 9, {builtIn("V", 6)});
        // The field is added to the finished definition because it refers to that same definition.
        // It must be optional: a mandatory Next would need another Node inside each Node, and no
        // finite body could end.
        node.addChildInPlace(uadefinitions::nested("Next", node, true));

        // The position here is what the first input byte selects, so reordering or inserting
        // entries changes the meaning of existing inputs. Pair is left out, as it is reached only
        // through Mixed.
        r.structures = {allScalars, allArrays, optional, choice, mixed, node};
        return r;
    }();
    return t;
}

// Returns an empty byte string when opening or encoding fails, which checkStable takes as nothing
// to compare.
template <typename Value>
UaByteString encoded(const Value& value)
{
    UaBinaryEncoder encoder;
    UaByteString bytes;
    if (encoder.open(0).isGood() && value.encode(&encoder).isGood())
        encoder.getBuffer(bytes);
    return bytes;
}

// Gives option sets the same call shape as setFromByteString, so that checkStable can take either.
// The value is first rebuilt from the definition, since the body carries only bits and not their
// names.
UaStatus decodeOptionSet(const UaByteString& body, const UaOptionSetDefinition& definition,
                         UaGenericOptionSetValue& value)
{
    value = UaGenericOptionSetValue(definition);
    UaBinaryDecoder decoder;
    UaStatus status = decoder.open(body);
    return status.isGood() ? value.decode(&decoder) : status;
}

// Decoding what was encoded gives a value that encodes to the same bytes.
template <typename Value, typename Decode>
void checkStable(const Value& value, Decode decode)
{
    // Only the encoder's own output is compared, not the fuzz input, so a body that decodes but is
    // written differently is no failure. From here on a refused decode is one.
    const UaByteString once = encoded(value);
    if (once.length() <= 0)
        return;
    Value again;
    if (decode(once, again).isBad())
        std::abort();
    if (!(encoded(again) == once))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const Types& t = types();
    const UaByteString body(static_cast<OpcUa_Int32>(size - 1), data + 1);
    // One more choice than there are structures: with six of them, byte 10 gives 10 % 7 = 3, the
    // union Choice, and byte 13 gives 6, the option set.
    const size_t pick = data[0] % (t.structures.size() + 1);
    if (pick == t.structures.size()) {
        auto decode = [&t](const UaByteString& bytes, UaGenericOptionSetValue& v) {
            return decodeOptionSet(bytes, t.optionSet, v);
        };
        UaGenericOptionSetValue bits;
        if (decode(body, bits).isGood()) {
            (void)bits.toString();
            checkStable(bits, decode);
        }
        return 0;
    }
    const UaStructureDefinition& definition = t.structures[pick];
    if (definition.isUnion()) {
        UaGenericUnionValue value;
        if (value.setFromByteString(body, definition).isGood()) {
            (void)value.toString();
            const UaGenericUnionValue copy(value);
            if (!(copy == value))
                std::abort();
            checkStable(value, [&definition](const UaByteString& bytes, UaGenericUnionValue& v) {
                return v.setFromByteString(bytes, definition);
            });
        }
        return 0;
    }
    UaGenericStructureValue value;
    if (value.setFromByteString(body, definition).isGood()) {
        (void)value.toString();
        // Fields are read by the index of their definition, so value and definition must agree on
        // number and order.
        for (int i = 0; i < definition.childrenCount(); ++i)
            (void)UaGenericStructureValue::fieldToString(definition.child(i), value.field(i));
        UaExtensionObject eo;
        (void)value.toExtensionObject(eo);
        checkStable(value, [&definition](const UaByteString& bytes, UaGenericStructureValue& v) {
            return v.setFromByteString(bytes, definition);
        });
    }
    return 0;
}
