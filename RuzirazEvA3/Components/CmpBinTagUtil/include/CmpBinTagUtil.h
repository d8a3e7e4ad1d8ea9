/* CmpBinTagUtil.h: the binary tag format of services. A tag is an id and a length (both
 * multi-byte unsigned integers, low 7-bit group first) and content; ids with bit 7 clear are
 * data tags, others hold further tags. The writer builds the tree in place in the caller's
 * buffer, widening a length field by 4 bytes when its content outgrows it, so contents keep
 * their 4-byte alignment; the reader walks the tree without copying. */
#ifndef CMPBINTAGUTIL_H
#define CMPBINTAGUTIL_H

#include "CmpFrame.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BTAG_MAX_DEPTH 10
#define BTAG_SERVICE_HEADER_SIZE 20u

enum
{
    ERR_BTAG_TAG_OVERRUN = 1024,   /* a tag runs past the end of its parent */
    ERR_BTAG_BUFFER_OVERFLOW = 1025,
    ERR_BTAG_TOO_DEEP = 1026,
    ERR_BTAG_NO_TAG = 1027,
    ERR_BTAG_NOT_DATA_TAG = 1028,
    ERR_BTAG_IN_DATA_TAG = 1029,
    ERR_BTAG_TAGS_OPEN = 1030,
    ERR_BTAG_ALIGNMENT = 1031
};

typedef struct
{
    RTS_UI16 usModulus;
    RTS_UI16 usRemainder;
} BTAG_ALIGNMENT;

typedef struct
{
    RTS_UI32 ulTagId;
    RTS_UI32 ulSizePos;
    RTS_UI32 ulSize;
    RTS_UI8 ucSizeLength;
    RTS_I8 bIsDataTag;
} BTAG_WRITERTAGINFO;

typedef RTS_RESULT (*PFUPDATECRC)(const RTS_UI8 *pData, RTS_UI32 ulSize, void *pParameter);

typedef struct
{
    RTS_UI8 *pBuffer;
    RTS_HANDLE hFile;
    RTS_UI32 ulBufferSize;
    RTS_UI32 ulPos;
    BTAG_WRITERTAGINFO tagStack[BTAG_MAX_DEPTH];
    int nStackPos;
    int iType;
    RTS_UI32 ulEndServicePos;
    RTS_BOOL bSwapHeader;
    RTS_BOOL bBufferOverflow;
    PFUPDATECRC pfUpdateCRC;
    void *pParameterUpdateCRC;
} BINTAGWRITER;

typedef struct
{
    RTS_UI32 ulPos;
    BTAG_WRITERTAGINFO tagStack[BTAG_MAX_DEPTH];
    int nStackPos;
    RTS_BOOL bBufferOverflow;
} BINTAGSAVEPOINT;

typedef struct
{
    RTS_UI32 ulTagId;
    RTS_UI32 ulSize;
    RTS_UI32 ulContentPos;
} BTAG_READERTAGINFO;

typedef struct
{
    RTS_UI8 *pBuffer;
    RTS_UI32 ulBufferSize;
    RTS_HANDLE hFile;
    RTS_UI32 ulPos;
    BTAG_READERTAGINFO tagStack[BTAG_MAX_DEPTH];
    int nStackPos;
    int iType;
    RTS_UI32 ulStartServicePos;
} BINTAGREADER;

/* A buffer writer; 20 bytes of the buffer stay free for a service header. 2 for no buffer or
   fewer than 20 bytes, 1031 for a buffer off a 4-byte boundary. */
RTS_RESULT BTagWriterInit(BINTAGWRITER *pWriter, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize);
/* Opens a tag whose content starts at a position p with p mod 4 = the remainder. */
RTS_RESULT BTagWriterStartTag(BINTAGWRITER *pWriter, RTS_UI32 ulTagId, BTAG_ALIGNMENT contentAlignment,
                              RTS_UI32 ulMinLengthSize);
RTS_RESULT BTagWriterEndTag(BINTAGWRITER *pWriter, RTS_UI32 ulTagId);
RTS_RESULT BTagWriterAppendBlob(BINTAGWRITER *pWriter, const void *pBlob, RTS_UI32 ulSize);
/* Reserves content bytes of the open data tag for the caller to fill. */
RTS_RESULT BTagWriterAppendRaw(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 ulSize);
RTS_RESULT BTagWriterAppendFillBytes(BINTAGWRITER *pWriter, RTS_UI8 byFillByte, BTAG_ALIGNMENT alignment);
RTS_RESULT BTagWriterCreateSavepoint(BINTAGWRITER *pWriter, BINTAGSAVEPOINT *pSavepoint);
RTS_RESULT BTagWriterRestoreSavepoint(BINTAGWRITER *pWriter, BINTAGSAVEPOINT *pSavepoint);
/* Bytes that can still be appended, after room for the open length fields to grow. */
RTS_UI32 BTagWriterGetAvailableBuffer(BINTAGWRITER *pWriter);
/* With every tag closed and no overflow: the stream and its size, and the writer cleared. */
RTS_RESULT BTagWriterFinish(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize);

RTS_RESULT BTagReaderInit(BINTAGREADER *pReader, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize);
/* A walk over the data tags of a stream of top-level data tags and parents of data tags: the
   content of the next one, its id, its parent's id (all bits set at top level) and size; the
   result 0, 16 at the end, 1 for a malformed stream, 2 for missing pointers. */
RTS_UI8 *BTagReaderGetFirstTag(BINTAGREADER *pReader, RTS_UI32 *pulToplevelTag, RTS_UI32 *pulTag,
                               RTS_UI32 *pulSize, RTS_RESULT *pResult);
RTS_UI8 *BTagReaderGetNextTag(BINTAGREADER *pReader, RTS_UI32 *pulToplevelTag, RTS_UI32 *pulTag,
                              RTS_UI32 *pulSize, RTS_RESULT *pResult);

#ifdef __cplusplus
}
#endif

#define CmpBinTagUtil_ITF(X)                                                                                 \
    X(BTagWriterInit) X(BTagWriterStartTag) X(BTagWriterEndTag) X(BTagWriterAppendBlob)                       \
    X(BTagWriterAppendRaw) X(BTagWriterAppendFillBytes) X(BTagWriterCreateSavepoint)                         \
    X(BTagWriterRestoreSavepoint) X(BTagWriterGetAvailableBuffer) X(BTagWriterFinish) X(BTagReaderInit)     \
    X(BTagReaderGetFirstTag) X(BTagReaderGetNextTag)
#define CmpBinTagUtil_EXT(X)

RTS_DECLARE_COMPONENT(CmpBinTagUtil)

#endif /* CMPBINTAGUTIL_H */
