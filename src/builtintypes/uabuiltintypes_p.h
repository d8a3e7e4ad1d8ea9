/*
 * Describes the definitions as flat constant arrays linked by index: an enum or structure row
 * selects a slice of the value or field array, and a field row may point to the row it nests. The
 * build functions turn one row into a map entry, for either kind of key.
 */
#pragma once
// Row layout of the generated table (gen/uabuiltintypes_table.cpp) and the engine over it.

#include <builtintypes/uabuiltintypes.h>

namespace UaBuiltInTable {

// Tells which array a field's nested index refers to.
enum FieldKind { Kind_BuiltIn = 0, Kind_Enum = 1, Kind_Structure = 2 };

struct EnumValueRow { const char* name; int value; };
struct EnumRow { const char* name; unsigned id; const char* documentation; int firstValue; int valueCount; };
struct FieldRow {
    const char* name;
    unsigned dataTypeId;
    int valueType;
    int kind;     // FieldKind
    int isArray;
    int nested;   // index into enums or structures, -1 for none
};
struct StructRow {
    const char* name; unsigned id; unsigned binaryId; unsigned xmlId;
    const char* documentation; int firstField; int fieldCount;
};

extern const EnumValueRow enumValues[];
extern const EnumRow enums[];
extern const FieldRow fields[];
extern const StructRow structures[];
// Row indexes into structures, arranged so that a nested structure comes before those containing
// it.
extern const unsigned short structureFillOrder[];
extern const int enumCount;
extern const int structureCount;
extern const int enumValueCount;
extern const int fieldCount;

void buildEnum(int index, UaEnumDefinitionMap& enumMap);
void buildEnum(int index, UaEnumDefinitionByNameMap& enumMap);
// enumMap may be null; enumeration fields then carry no definition.
void buildStructure(int index, UaStructureDefinitionMap& structureMap, UaEnumDefinitionMap* enumMap);
void buildStructure(int index, UaStructureDefinitionByNameMap& structureMap, UaEnumDefinitionByNameMap* enumMap);

} // namespace UaBuiltInTable
