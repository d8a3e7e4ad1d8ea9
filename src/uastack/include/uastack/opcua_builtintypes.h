/* The built-in types of OPC UA as C structures, and their per-type functions.
 *
 * The SDK's value classes reinterpret these layouts, so they are pinned by the
 * asserts at the end of this header.
 *
 * Per type T: T_Initialize gives the empty state and allocates nothing;
 * T_Clear frees everything owned and re-initialises (repeatable); T_CopyTo makes
 * a deep copy without reading or freeing the destination's earlier content and,
 * on failure, leaves the destination initialised; T_Copy allocates the copy and
 * leaves *ppCopy NULL on failure; T_Compare gives 0 for equal values and a
 * consistent order otherwise, NULL sorting first. NULL pointers are ignored by
 * Initialize and Clear and give OpcUa_BadInvalidArgument elsewhere. */
#ifndef UASTACK_OPCUA_BUILTINTYPES_H_
#define UASTACK_OPCUA_BUILTINTYPES_H_

#include <uastack/opcua_platformdefs.h>
#include <opcua_statuscodes.h>

OPCUA_BEGIN_EXTERN_C

/* Built-in type ids as they travel in a Variant. */
typedef enum _OpcUa_BuiltInType
{
    OpcUa_Types_Null            = 0,
    OpcUa_Types_Boolean         = 1,
    OpcUa_Types_SByte           = 2,
    OpcUa_Types_Byte            = 3,
    OpcUa_Types_Int16           = 4,
    OpcUa_Types_UInt16          = 5,
    OpcUa_Types_Int32           = 6,
    OpcUa_Types_UInt32          = 7,
    OpcUa_Types_Int64           = 8,
    OpcUa_Types_UInt64          = 9,
    OpcUa_Types_Float           = 10,
    OpcUa_Types_Double          = 11,
    OpcUa_Types_String          = 12,
    OpcUa_Types_DateTime        = 13,
    OpcUa_Types_Guid            = 14,
    OpcUa_Types_ByteString      = 15,
    OpcUa_Types_XmlElement      = 16,
    OpcUa_Types_NodeId          = 17,
    OpcUa_Types_ExpandedNodeId  = 18,
    OpcUa_Types_StatusCode      = 19,
    OpcUa_Types_QualifiedName   = 20,
    OpcUa_Types_LocalizedText   = 21,
    OpcUa_Types_ExtensionObject = 22,
    OpcUa_Types_DataValue       = 23,
    OpcUa_Types_Variant         = 24,
    OpcUa_Types_DiagnosticInfo  = 25
} OpcUa_BuiltInType;

/* Variant.ArrayType */
#define OpcUa_VariantArrayType_Scalar 0
#define OpcUa_VariantArrayType_Array  1
#define OpcUa_VariantArrayType_Matrix 2

/* NodeId.IdentifierType */
typedef enum _OpcUa_IdentifierType
{
    OpcUa_IdentifierType_Numeric = 0,
    OpcUa_IdentifierType_String  = 1,
    OpcUa_IdentifierType_Guid    = 2,
    OpcUa_IdentifierType_Opaque  = 3
} OpcUa_IdentifierType;

/* UTF-8 text. strContent NULL is the null string; the empty string points to ""
 * with length 0. The content is NUL-terminated at uLength, but the length rules,
 * so embedded NULs survive. flags bit 0: the content is owned (freed by Clear). */
typedef struct _OpcUa_String
{
    OpcUa_UInt16 flags;
    OpcUa_UInt32 uLength;
    OpcUa_CharA* strContent;
} OpcUa_String;

#define OPCUA_STRING_FLAG_OWNED 0x0001U

/* Length -1: null (Data NULL); 0: empty; above 0: owned bytes. */
typedef struct _OpcUa_ByteString
{
    OpcUa_Int32 Length;
    OpcUa_Byte* Data;
} OpcUa_ByteString;

typedef OpcUa_ByteString OpcUa_XmlElement;

typedef struct _OpcUa_Guid
{
    OpcUa_UInt32 Data1;
    OpcUa_UInt16 Data2;
    OpcUa_UInt16 Data3;
    OpcUa_Byte   Data4[8];
} OpcUa_Guid;

/* 100 ns ticks since 1601-01-01 UTC, split in two halves; 0 means "not given". */
typedef struct _OpcUa_DateTime
{
    OpcUa_UInt32 dwLowDateTime;
    OpcUa_UInt32 dwHighDateTime;
} OpcUa_DateTime;

typedef struct _OpcUa_NodeId
{
    OpcUa_UInt16 IdentifierType;
    OpcUa_UInt16 NamespaceIndex;
    union
    {
        OpcUa_UInt32     Numeric;
        OpcUa_String     String;
        OpcUa_Guid*      Guid;
        OpcUa_ByteString ByteString;
    } Identifier;
} OpcUa_NodeId;

typedef struct _OpcUa_ExpandedNodeId
{
    OpcUa_NodeId NodeId;
    OpcUa_String NamespaceUri;
    OpcUa_UInt32 ServerIndex;
} OpcUa_ExpandedNodeId;

typedef struct _OpcUa_QualifiedName
{
    OpcUa_UInt16 NamespaceIndex;
    OpcUa_UInt16 Reserved;
    OpcUa_String Name;
} OpcUa_QualifiedName;

typedef struct _OpcUa_LocalizedText
{
    OpcUa_String Locale;
    OpcUa_String Text;
} OpcUa_LocalizedText;

typedef enum _OpcUa_ExtensionObjectEncoding
{
    OpcUa_ExtensionObjectEncoding_None             = 0,
    OpcUa_ExtensionObjectEncoding_Binary           = 1,
    OpcUa_ExtensionObjectEncoding_Xml              = 2,
    OpcUa_ExtensionObjectEncoding_EncodeableObject = 3
} OpcUa_ExtensionObjectEncoding;

struct _OpcUa_EncodeableType;

/* Encoding 3 owns Object and refers to the static descriptor Type. BodySize is
 * the body length seen on the wire; copies keep it, comparisons ignore it. */
typedef struct _OpcUa_ExtensionObject
{
    OpcUa_ExpandedNodeId TypeId;
    OpcUa_Int32          Encoding;
    union
    {
        OpcUa_ByteString Binary;
        OpcUa_XmlElement Xml;
        struct
        {
            OpcUa_Void*                   Object;
            struct _OpcUa_EncodeableType* Type;
        } EncodeableObject;
    } Body;
    OpcUa_Int32 BodySize;
} OpcUa_ExtensionObject;

struct _OpcUa_Variant;
struct _OpcUa_DataValue;
struct _OpcUa_DiagnosticInfo;

/* Arrays hold contiguous blocks of elements. */
typedef union _OpcUa_VariantArrayUnion
{
    OpcUa_Void*                   Array;
    OpcUa_Boolean*                BooleanArray;
    OpcUa_SByte*                  SByteArray;
    OpcUa_Byte*                   ByteArray;
    OpcUa_Int16*                  Int16Array;
    OpcUa_UInt16*                 UInt16Array;
    OpcUa_Int32*                  Int32Array;
    OpcUa_UInt32*                 UInt32Array;
    OpcUa_Int64*                  Int64Array;
    OpcUa_UInt64*                 UInt64Array;
    OpcUa_Float*                  FloatArray;
    OpcUa_Double*                 DoubleArray;
    OpcUa_String*                 StringArray;
    OpcUa_DateTime*               DateTimeArray;
    OpcUa_Guid*                   GuidArray;
    OpcUa_ByteString*             ByteStringArray;
    OpcUa_XmlElement*             XmlElementArray;
    OpcUa_NodeId*                 NodeIdArray;
    OpcUa_ExpandedNodeId*         ExpandedNodeIdArray;
    OpcUa_StatusCode*             StatusCodeArray;
    OpcUa_QualifiedName*          QualifiedNameArray;
    OpcUa_LocalizedText*          LocalizedTextArray;
    OpcUa_ExtensionObject*        ExtensionObjectArray;
    struct _OpcUa_DataValue*      DataValueArray;
    struct _OpcUa_Variant*        VariantArray;
    struct _OpcUa_DiagnosticInfo* DiagnosticInfoArray;
} OpcUa_VariantArrayUnion;

typedef struct _OpcUa_VariantArrayValue
{
    OpcUa_Int32             Length;
    OpcUa_VariantArrayUnion Value;
} OpcUa_VariantArrayValue;

/* One flat block of the product of Dimensions elements. */
typedef struct _OpcUa_VariantMatrixValue
{
    OpcUa_Int32             NoOfDimensions;
    OpcUa_Int32*            Dimensions;
    OpcUa_VariantArrayUnion Value;
} OpcUa_VariantMatrixValue;

/* Scalars of Guid, NodeId, ExpandedNodeId, QualifiedName, LocalizedText,
 * ExtensionObject, DataValue and DiagnosticInfo are held by pointer (a NULL
 * pointer reads as the type's null value), the others in place. */
typedef union _OpcUa_VariantUnion
{
    OpcUa_Boolean                 Boolean;
    OpcUa_SByte                   SByte;
    OpcUa_Byte                    Byte;
    OpcUa_Int16                   Int16;
    OpcUa_UInt16                  UInt16;
    OpcUa_Int32                   Int32;
    OpcUa_UInt32                  UInt32;
    OpcUa_Int64                   Int64;
    OpcUa_UInt64                  UInt64;
    OpcUa_Float                   Float;
    OpcUa_Double                  Double;
    OpcUa_String                  String;
    OpcUa_DateTime                DateTime;
    OpcUa_Guid*                   Guid;
    OpcUa_ByteString              ByteString;
    OpcUa_XmlElement              XmlElement;
    OpcUa_NodeId*                 NodeId;
    OpcUa_ExpandedNodeId*         ExpandedNodeId;
    OpcUa_StatusCode              StatusCode;
    OpcUa_QualifiedName*          QualifiedName;
    OpcUa_LocalizedText*          LocalizedText;
    OpcUa_ExtensionObject*        ExtensionObject;
    struct _OpcUa_DataValue*      DataValue;
    struct _OpcUa_DiagnosticInfo* DiagnosticInfo;
    OpcUa_VariantArrayValue       Array;
    OpcUa_VariantMatrixValue      Matrix;
} OpcUa_VariantUnion;

/* Datatype: OpcUa_BuiltInType (Variant, 24, only in arrays); ArrayType: 0 scalar,
 * 1 array, 2 matrix. Cleared: type 0, array type 0, value zeroed. */
typedef struct _OpcUa_Variant
{
    OpcUa_Byte         Datatype;
    OpcUa_Byte         ArrayType;
    OpcUa_UInt16       Reserved;
    OpcUa_VariantUnion Value;
} OpcUa_Variant;

/* A timestamp of 0 is absent. */
typedef struct _OpcUa_DataValue
{
    OpcUa_Variant    Value;
    OpcUa_StatusCode StatusCode;
    OpcUa_DateTime   SourceTimestamp;
    OpcUa_DateTime   ServerTimestamp;
    OpcUa_UInt16     SourcePicoseconds;
    OpcUa_UInt16     ServerPicoseconds;
} OpcUa_DataValue;

/* The four indexes point into the response's string table; -1 is absent. */
typedef struct _OpcUa_DiagnosticInfo
{
    OpcUa_Int32                   SymbolicId;
    OpcUa_Int32                   NamespaceUri;
    OpcUa_Int32                   Locale;
    OpcUa_Int32                   LocalizedText;
    OpcUa_String                  AdditionalInfo;
    OpcUa_StatusCode              InnerStatusCode;
    struct _OpcUa_DiagnosticInfo* InnerDiagnosticInfo;
} OpcUa_DiagnosticInfo;

#define OPCUA_DECLARE_BUILTIN_FUNCTIONS(xType)                                                      \
    OPCUA_EXPORT OpcUa_Void OpcUa_##xType##_Initialize(OpcUa_##xType* pValue);                      \
    OPCUA_EXPORT OpcUa_Void OpcUa_##xType##_Clear(OpcUa_##xType* pValue);                           \
    OPCUA_EXPORT OpcUa_StatusCode OpcUa_##xType##_CopyTo(const OpcUa_##xType* pSource,              \
                                                         OpcUa_##xType* pDestination);              \
    OPCUA_EXPORT OpcUa_StatusCode OpcUa_##xType##_Copy(const OpcUa_##xType* pSource,                \
                                                       OpcUa_##xType** ppCopy);                     \
    OPCUA_EXPORT OpcUa_Int32 OpcUa_##xType##_Compare(const OpcUa_##xType* pValue1,                  \
                                                     const OpcUa_##xType* pValue2);

OPCUA_DECLARE_BUILTIN_FUNCTIONS(String)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(ByteString)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(XmlElement)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(Guid)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(NodeId)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(ExpandedNodeId)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(QualifiedName)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(LocalizedText)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(ExtensionObject)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(Variant)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(DataValue)
OPCUA_DECLARE_BUILTIN_FUNCTIONS(DiagnosticInfo)

/* Numeric order; +0 equals -0; NaN equals NaN and sorts after every number. */
OPCUA_EXPORT OpcUa_Int32 OpcUa_Float_Compare(const OpcUa_Float* pValue1, const OpcUa_Float* pValue2);
OPCUA_EXPORT OpcUa_Int32 OpcUa_Double_Compare(const OpcUa_Double* pValue1, const OpcUa_Double* pValue2);

/* True for NULL and for namespace 0 with numeric 0, an empty string or opaque
 * identifier, or a NULL or all-zero GUID. */
OPCUA_EXPORT OpcUa_Boolean OpcUa_NodeId_IsNull(const OpcUa_NodeId* pValue);

/* True for a null NodeId with an empty NamespaceUri and ServerIndex 0. */
OPCUA_EXPORT OpcUa_Boolean OpcUa_ExpandedNodeId_IsNull(const OpcUa_ExpandedNodeId* pValue);

OPCUA_END_EXTERN_C

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFU
/* LP64 layouts that the SDK relies on. */
OPCUA_STATIC_ASSERT(sizeof(OpcUa_String) == 16, "OpcUa_String layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_String, uLength) == 4, "OpcUa_String layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_String, strContent) == 8, "OpcUa_String layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_ByteString) == 16, "OpcUa_ByteString layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_ByteString, Data) == 8, "OpcUa_ByteString layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_Guid) == 16, "OpcUa_Guid layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_Guid, Data4) == 8, "OpcUa_Guid layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_DateTime) == 8, "OpcUa_DateTime layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DateTime, dwHighDateTime) == 4, "OpcUa_DateTime layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_NodeId) == 24, "OpcUa_NodeId layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_NodeId, NamespaceIndex) == 2, "OpcUa_NodeId layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_NodeId, Identifier) == 8, "OpcUa_NodeId layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_ExpandedNodeId) == 48, "OpcUa_ExpandedNodeId layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_ExpandedNodeId, NamespaceUri) == 24, "OpcUa_ExpandedNodeId layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_ExpandedNodeId, ServerIndex) == 40, "OpcUa_ExpandedNodeId layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_QualifiedName) == 24, "OpcUa_QualifiedName layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_QualifiedName, Name) == 8, "OpcUa_QualifiedName layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_LocalizedText) == 32, "OpcUa_LocalizedText layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_LocalizedText, Text) == 16, "OpcUa_LocalizedText layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_ExtensionObject) == 80, "OpcUa_ExtensionObject layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_ExtensionObject, Encoding) == 48, "OpcUa_ExtensionObject layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_ExtensionObject, Body) == 56, "OpcUa_ExtensionObject layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_ExtensionObject, BodySize) == 72, "OpcUa_ExtensionObject layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_VariantArrayValue) == 16, "OpcUa_VariantArrayValue layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_VariantMatrixValue) == 24, "OpcUa_VariantMatrixValue layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_VariantMatrixValue, Value) == 16, "OpcUa_VariantMatrixValue layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_Variant) == 32, "OpcUa_Variant layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_Variant, ArrayType) == 1, "OpcUa_Variant layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_Variant, Value) == 8, "OpcUa_Variant layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_DataValue) == 56, "OpcUa_DataValue layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DataValue, StatusCode) == 32, "OpcUa_DataValue layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DataValue, SourceTimestamp) == 36, "OpcUa_DataValue layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DataValue, ServerTimestamp) == 44, "OpcUa_DataValue layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DataValue, SourcePicoseconds) == 52, "OpcUa_DataValue layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DataValue, ServerPicoseconds) == 54, "OpcUa_DataValue layout");
OPCUA_STATIC_ASSERT(sizeof(OpcUa_DiagnosticInfo) == 48, "OpcUa_DiagnosticInfo layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DiagnosticInfo, AdditionalInfo) == 16, "OpcUa_DiagnosticInfo layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DiagnosticInfo, InnerStatusCode) == 32, "OpcUa_DiagnosticInfo layout");
OPCUA_STATIC_ASSERT(offsetof(OpcUa_DiagnosticInfo, InnerDiagnosticInfo) == 40, "OpcUa_DiagnosticInfo layout");
#endif

#endif /* UASTACK_OPCUA_BUILTINTYPES_H_ */
