/* Encodeable types: descriptors of structures, type tables, message contexts. */
#ifndef UASTACK_OPCUA_ENCODEABLE_H_
#define UASTACK_OPCUA_ENCODEABLE_H_

#include <uastack/opcua_builtintypes.h>
#include <uastack/opcua_encodeabletype.h>
#include <uastack/opcua_stream.h>

OPCUA_BEGIN_EXTERN_C

typedef struct _OpcUa_EncodeableTypeTable {
    OpcUa_Int32 Count;
    OpcUa_EncodeableType** Types;
    const OpcUa_Void* Index;             /* lookup index over every id; owned by dynamic tables */
} OpcUa_EncodeableTypeTable;

typedef struct _OpcUa_StringTable {
    OpcUa_UInt32 Count;
    OpcUa_UInt32 Capacity;
    OpcUa_String* Values;
} OpcUa_StringTable;

/* Limits of one encoding or decoding; a value of 0 means the process default. */
typedef struct _OpcUa_MessageContext {
    OpcUa_StringTable* NamespaceUris;    /* NULL: the process table */
    OpcUa_EncodeableTypeTable* KnownTypes; /* NULL: the process table */
    OpcUa_UInt32 MaxArrayLength;
    OpcUa_UInt32 MaxStringLength;
    OpcUa_UInt32 MaxByteStringLength;
    OpcUa_UInt32 MaxMessageLength;
    OpcUa_UInt32 MaxAlloc;
    OpcUa_UInt32 MaxRecursionDepth;
} OpcUa_MessageContext;

/* Sets the current effective limits and recursion depth 100; process tables. */
OpcUa_Void OpcUa_MessageContext_Initialize(OpcUa_MessageContext* c);
/* Owns nothing: re-initialises. */
OpcUa_Void OpcUa_MessageContext_Clear(OpcUa_MessageContext* c);

OpcUa_Void OpcUa_StringTable_Initialize(OpcUa_StringTable* t);
OpcUa_Void OpcUa_StringTable_Clear(OpcUa_StringTable* t);
/* Appends copies; on failure the table is unchanged. */
OpcUa_StatusCode OpcUa_StringTable_AddStrings(OpcUa_StringTable* t, const OpcUa_String* strings, OpcUa_UInt32 count);

OpcUa_Void OpcUa_EncodeableTypeTable_Initialize(OpcUa_EncodeableTypeTable* t);
OpcUa_Void OpcUa_EncodeableTypeTable_Clear(OpcUa_EncodeableTypeTable* t);
/* Adds the types of a NULL-terminated list; types already present are kept once. */
OpcUa_StatusCode OpcUa_EncodeableTypeTable_AddTypes(OpcUa_EncodeableTypeTable* t, OpcUa_EncodeableType** types);
/* Matches id against a type's three ids in namespaceUri (NULL, "" and the standard URI
 * mean namespace 0). BadNotFound when nothing matches. */
OpcUa_StatusCode OpcUa_EncodeableTypeTable_Find(OpcUa_EncodeableTypeTable* t, OpcUa_UInt32 id,
                                                const OpcUa_CharA* namespaceUri, OpcUa_EncodeableType** ppType);

/* New initialised object; *ppObject stays NULL on failure. */
OpcUa_StatusCode OpcUa_EncodeableObject_Create(OpcUa_EncodeableType* type, OpcUa_Void** ppObject);
/* Clears, frees and sets *ppObject NULL; NULL is ignored. */
OpcUa_Void OpcUa_EncodeableObject_Delete(OpcUa_EncodeableType* type, OpcUa_Void** ppObject);
/* Clears ext and gives it a new initialised body of the type (encoding 3, owned by ext),
 * returned in *ppObject. */
OpcUa_StatusCode OpcUa_EncodeableObject_CreateExtension(OpcUa_EncodeableType* type, OpcUa_ExtensionObject* ext,
                                                        OpcUa_Void** ppObject);
/* Writes the body only. ctx NULL: process tables and limits. */
OpcUa_StatusCode OpcUa_EncodeableObject_Encode(OpcUa_EncodeableType* type, const OpcUa_Void* obj,
                                               OpcUa_MessageContext* ctx, OpcUa_OutputStream* s);
/* Fills an initialised object; on failure it is cleared. namespaceUris NULL: process table. */
OpcUa_StatusCode OpcUa_EncodeableObject_Decode(OpcUa_EncodeableType* type, OpcUa_InputStream* s,
                                               OpcUa_StringTable* namespaceUris, OpcUa_Void* obj);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_ENCODEABLE_H_ */
