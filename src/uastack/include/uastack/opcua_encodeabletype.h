/* Descriptors of structured types: one static record per structure with a table
 * of its fields, which one engine walks to initialise, clear, copy, compare,
 * encode and decode any structure. */
#ifndef UASTACK_OPCUA_ENCODEABLETYPE_H_
#define UASTACK_OPCUA_ENCODEABLETYPE_H_

#include <uastack/opcua_builtintypes.h>

OPCUA_BEGIN_EXTERN_C

/* FieldDescriptor.Kind: a built-in type id 1..25, or a nested structure. */
#define OpcUa_FieldKind_Structure 26

struct _OpcUa_EncodeableType;

/* IsArray: the field is `Int32 NoOfX; T* X;`, Offset locating the pointer and
 * CountOffset the count. StructType describes a nested structure (Kind 26),
 * held by value, or the elements of an array of them. */
typedef struct _OpcUa_FieldDescriptor
{
    const OpcUa_CharA*                  Name;
    OpcUa_Byte                          Kind;
    OpcUa_Byte                          IsArray;
    OpcUa_UInt16                        Reserved;
    OpcUa_UInt32                        Offset;
    OpcUa_UInt32                        CountOffset;
    const struct _OpcUa_EncodeableType* StructType;
} OpcUa_FieldDescriptor;

/* TypeId is the DataType id; the binary encoding id is what travels on the wire.
 * NamespaceUri is NULL for namespace 0. */
typedef struct _OpcUa_EncodeableType
{
    const OpcUa_CharA*           TypeName;
    OpcUa_UInt32                 TypeId;
    OpcUa_UInt32                 BinaryEncodingTypeId;
    OpcUa_UInt32                 XmlEncodingTypeId;
    const OpcUa_CharA*           NamespaceUri;
    OpcUa_UInt32                 AllocationSize;
    OpcUa_Int32                  NoOfFields;
    const OpcUa_FieldDescriptor* Fields;
} OpcUa_EncodeableType;

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_ENCODEABLETYPE_H_ */
