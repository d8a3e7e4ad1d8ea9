/* Buffers and streams: the byte sources and sinks of the encoder and decoder. */
#ifndef UASTACK_OPCUA_STREAM_H_
#define UASTACK_OPCUA_STREAM_H_

#include <uastack/opcua_builtintypes.h>

OPCUA_BEGIN_EXTERN_C

/* Data[0, EndOfData) holds bytes; Position is the next byte read or written.
 * A growable buffer grows in BlockSize steps up to MaxSize (0: no limit). */
typedef struct _OpcUa_Buffer {
    OpcUa_Byte* Data;
    OpcUa_UInt32 Size;
    OpcUa_UInt32 EndOfData;
    OpcUa_UInt32 Position;
    OpcUa_UInt32 BlockSize;
    OpcUa_UInt32 MaxSize;
    OpcUa_Boolean FreeBuffer;
} OpcUa_Buffer;

/* data NULL with size > 0 allocates size bytes (owned). freeBuffer: Clear frees data. */
OpcUa_StatusCode OpcUa_Buffer_Initialize(OpcUa_Buffer* b, OpcUa_Byte* data, OpcUa_UInt32 size,
                                         OpcUa_UInt32 blockSize, OpcUa_UInt32 maxSize, OpcUa_Boolean freeBuffer);
OpcUa_Void OpcUa_Buffer_Clear(OpcUa_Buffer* b);

#define OpcUa_StreamType_Input 1u
#define OpcUa_StreamType_Output 2u

typedef struct _OpcUa_Stream {
    OpcUa_UInt32 Type;
    OpcUa_Handle Handle;
    OpcUa_StatusCode (*Read)(struct _OpcUa_Stream* s, OpcUa_Byte* buf, OpcUa_UInt32* count);
    OpcUa_StatusCode (*Write)(struct _OpcUa_Stream* s, const OpcUa_Byte* buf, OpcUa_UInt32 count);
    OpcUa_StatusCode (*Flush)(struct _OpcUa_Stream* s);
    OpcUa_StatusCode (*Close)(struct _OpcUa_Stream* s);
    OpcUa_Void (*Delete)(struct _OpcUa_Stream** pp);
    OpcUa_StatusCode (*GetPosition)(struct _OpcUa_Stream* s, OpcUa_UInt32* pos);
    OpcUa_StatusCode (*SetPosition)(struct _OpcUa_Stream* s, OpcUa_UInt32 pos);
    OpcUa_StatusCode (*AttachBuffer)(struct _OpcUa_Stream* s, OpcUa_Buffer* b);
    OpcUa_StatusCode (*DetachBuffer)(struct _OpcUa_Stream* s, OpcUa_Buffer* b);
} OpcUa_Stream;
typedef OpcUa_Stream OpcUa_InputStream;
typedef OpcUa_Stream OpcUa_OutputStream;

/* blockSize 0: 4 KiB growth steps; maxSize 0: no limit. Writes past maxSize give
 * BadEncodingLimitsExceeded and write nothing. */
OpcUa_StatusCode OpcUa_MemoryStream_CreateWriteable(OpcUa_UInt32 blockSize, OpcUa_UInt32 maxSize, OpcUa_OutputStream** pp);
/* Reads the caller's bytes in place; they must outlive the stream. freeOnDelete hands
 * them over (freed with OpcUa_Memory_Free). */
OpcUa_StatusCode OpcUa_MemoryStream_CreateReadable(OpcUa_Byte* data, OpcUa_UInt32 length, OpcUa_Boolean freeOnDelete,
                                                   OpcUa_InputStream** pp);
/* Hands the written bytes to the caller (OpcUa_Memory_Free); an empty stream gives NULL and 0. */
OpcUa_StatusCode OpcUa_MemoryStream_DetachBuffer(OpcUa_OutputStream* s, OpcUa_Byte** ppData, OpcUa_UInt32* pLength);
/* Attaches a buffer to a memory stream, or hands the stream's buffer out. */
OpcUa_StatusCode OpcUa_Stream_AttachBuffer(OpcUa_Stream* s, OpcUa_Buffer* b);
OpcUa_StatusCode OpcUa_Stream_DetachBuffer(OpcUa_Stream* s, OpcUa_Buffer* b);
OpcUa_StatusCode OpcUa_Stream_Read(OpcUa_Stream* s, OpcUa_Byte* buf, OpcUa_UInt32* count);
OpcUa_StatusCode OpcUa_Stream_Write(OpcUa_Stream* s, const OpcUa_Byte* buf, OpcUa_UInt32 count);
OpcUa_StatusCode OpcUa_Stream_Flush(OpcUa_Stream* s);
OpcUa_StatusCode OpcUa_Stream_GetPosition(OpcUa_Stream* s, OpcUa_UInt32* pos);
OpcUa_StatusCode OpcUa_Stream_SetPosition(OpcUa_Stream* s, OpcUa_UInt32 pos);
OpcUa_StatusCode OpcUa_Stream_Close(OpcUa_Stream* s);
/* Deletes and sets *pp NULL; NULL or *pp NULL is ignored. */
OpcUa_Void OpcUa_Stream_Delete(OpcUa_Stream** pp);

OPCUA_END_EXTERN_C

#endif /* UASTACK_OPCUA_STREAM_H_ */
