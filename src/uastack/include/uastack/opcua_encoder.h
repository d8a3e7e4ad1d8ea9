/* The binary encoder and decoder records: one Write/Read pair per built-in type. */
#ifndef UASTACK_OPCUA_ENCODER_H_
#define UASTACK_OPCUA_ENCODER_H_

#include <uastack/opcua_encodeable.h>

OPCUA_BEGIN_EXTERN_C

/* The built-in types 1..25 in id order, as X(Name). */
#define OPCUA_BUILTIN_TYPES(X) \
    X(Boolean) X(SByte) X(Byte) X(Int16) X(UInt16) X(Int32) X(UInt32) X(Int64) X(UInt64) X(Float) \
    X(Double) X(String) X(DateTime) X(Guid) X(ByteString) X(XmlElement) X(NodeId) X(ExpandedNodeId) \
    X(StatusCode) X(QualifiedName) X(LocalizedText) X(ExtensionObject) X(DataValue) X(Variant) X(DiagnosticInfo)

#define OpcUa_EncoderType_Binary 1u

/* Field names are ignored by the binary encoding. A non-NULL pSize computes the
 * encoded size and writes nothing. After the first failure every call returns it. */
#define OPCUA_ENCODER_WRITE_MEMBERS(T) \
    OpcUa_StatusCode (*Write##T)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, const OpcUa_##T* value, \
                                 OpcUa_Int32* pSize); \
    OpcUa_StatusCode (*Write##T##Array)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, const OpcUa_##T* array, \
                                        OpcUa_Int32 count, OpcUa_Int32* pSize);

typedef struct _OpcUa_Encoder {
    OpcUa_Handle Handle;
    OpcUa_UInt32 EncoderType;
    /* ctx NULL: process tables and limits. *phCtx is the handle of the other calls. */
    OpcUa_StatusCode (*Open)(struct _OpcUa_Encoder* e, OpcUa_OutputStream* s, OpcUa_MessageContext* ctx,
                             OpcUa_Handle* phCtx);
    OPCUA_BUILTIN_TYPES(OPCUA_ENCODER_WRITE_MEMBERS)
    OpcUa_StatusCode (*WriteEncodeable)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, const OpcUa_Void* value,
                                        OpcUa_EncodeableType* type, OpcUa_Int32* pSize);
    OpcUa_StatusCode (*WriteEncodeableArray)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, const OpcUa_Void* array,
                                             OpcUa_Int32 count, OpcUa_EncodeableType* type, OpcUa_Int32* pSize);
    OpcUa_StatusCode (*WriteEnumerated)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, const OpcUa_Int32* value,
                                        OpcUa_Int32* pSize);
    /* The type's binary encoding NodeId, then the body. */
    OpcUa_StatusCode (*WriteMessage)(OpcUa_Handle hCtx, const OpcUa_Void* message, OpcUa_EncodeableType* type);
} OpcUa_Encoder;

/* Scalar targets are left initialised on failure; array reads give NULL and 0. */
#define OPCUA_DECODER_READ_MEMBERS(T) \
    OpcUa_StatusCode (*Read##T)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, OpcUa_##T* value); \
    OpcUa_StatusCode (*Read##T##Array)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, OpcUa_##T** pArray, \
                                       OpcUa_Int32* pCount);

typedef struct _OpcUa_Decoder {
    OpcUa_Handle Handle;
    OpcUa_UInt32 DecoderType;
    OpcUa_StatusCode (*Open)(struct _OpcUa_Decoder* d, OpcUa_InputStream* s, OpcUa_MessageContext* ctx,
                             OpcUa_Handle* phCtx);
    OPCUA_BUILTIN_TYPES(OPCUA_DECODER_READ_MEMBERS)
    /* value is an initialised object of the type; cleared on failure. */
    OpcUa_StatusCode (*ReadEncodeable)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, OpcUa_EncodeableType* type,
                                       OpcUa_Void* value);
    OpcUa_StatusCode (*ReadEncodeableArray)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, OpcUa_EncodeableType* type,
                                            OpcUa_Void** pArray, OpcUa_Int32* pCount);
    OpcUa_StatusCode (*ReadEnumerated)(OpcUa_Handle hCtx, const OpcUa_CharA* fieldName, OpcUa_Int32* value);
    /* Reads a binary encoding NodeId, looks the type up among the known types and decodes
     * a new object of it; the caller deletes it with OpcUa_EncodeableObject_Delete. */
    OpcUa_StatusCode (*ReadMessage)(OpcUa_Handle hCtx, OpcUa_EncodeableType** ppType, OpcUa_Void** ppMessage);
} OpcUa_Decoder;

OpcUa_StatusCode OpcUa_BinaryEncoder_Create(OpcUa_Encoder** pp);
/* Finishes the writes into the stream and frees the context; *phCtx becomes NULL. */
OpcUa_Void OpcUa_Encoder_Close(OpcUa_Encoder* e, OpcUa_Handle* phCtx);
OpcUa_Void OpcUa_Encoder_Delete(OpcUa_Encoder** pp);
OpcUa_StatusCode OpcUa_BinaryDecoder_Create(OpcUa_Decoder** pp);
OpcUa_Void OpcUa_Decoder_Close(OpcUa_Decoder* d, OpcUa_Handle* phCtx);
OpcUa_Void OpcUa_Decoder_Delete(OpcUa_Decoder** pp);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_ENCODER_H_ */
