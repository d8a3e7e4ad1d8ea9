#pragma once

#include <clientsdk/uaclientsdk.h>
#include <uabase/uaarrays.h>
#include <uabase/uadictionarydata.h>

namespace UaClientSdk {

// The server's namespaces and data types (uasessiondatatypes.cpp). Guarded by the
// session's m_mutex.
struct SessionDataTypes
{
    UaStringArray namespaceTable;
    TypeDictionaryMode typeDictionaryMode = FirstUse;
    bool dictionariesLoaded = false;
    UaStructureDefinitionMap structureDefinitions;
    UaEnumDefinitionMap enumDefinitions;
    UaOptionSetDefinitionMap optionSetDefinitions;

    // The built-in types of namespace 0, once.
    void ensureNamespaceZeroTypes();
    bool allTypeMapsEmpty() const
    {
        return structureDefinitions.empty() && enumDefinitions.empty() && optionSetDefinitions.empty();
    }
    // A new server session: the types of namespaces 1 and up belong to the old one.
    void clearServerTypes();
};

} // namespace UaClientSdk
