#pragma once
// The built-in data type table: the definitions of the standard's namespace-0 enumerations
// and structures, without asking a server for a dictionary.

#include <map>

#include <uabase/uadictionarydata.h>
#include <uabase/uaenumdefinition.h>
#include <uabase/uanodeid.h>
#include <uabase/uaqualifiedname.h>
#include <uabase/uastring.h>
#include <uabase/uastructuredefinition.h>
#include <uabase/uawidestring.h>

// UaStructureDefinitionMap and UaEnumDefinitionMap (keyed by node id) come from uadictionarydata.h.
typedef std::map<UaQualifiedName, UaStructureDefinition> UaStructureDefinitionByNameMap;
typedef std::map<UaQualifiedName, UaEnumDefinition> UaEnumDefinitionByNameMap;

// Keys each structure by its DataType id and its DefaultBinary id, each enumeration by its
// DataType id. Entries under other keys stay; entries under the table's keys are replaced.
void fillNamespaceZeroDefinitions(UaStructureDefinitionMap& structureMap, UaEnumDefinitionMap& enumMap);

// The same definitions keyed by their browse name in namespace 0.
void fillNamespaceZeroDefinitionsByName(UaStructureDefinitionByNameMap& structureMap,
                                        UaEnumDefinitionByNameMap& enumMap);

// Shared by every definition of the table.
extern const UaString g_UaNamespaceZeroUri;
extern const UaString g_UaEmptyLocale;

// The type names a binary dictionary may use for the built-in types, as UTF-16 text.
enum { UaBuiltInTypeNameCount = 28 };
extern const UaWideString g_UaBuiltInTypeNames[UaBuiltInTypeNameCount];
