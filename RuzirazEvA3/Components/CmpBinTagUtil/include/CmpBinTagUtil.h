/* CmpBinTagUtil.h: the binary tag format of services. A tag is an id and a length (both
 * multi-byte unsigned integers, low 7-bit group first) and content; ids with bit 7 clear are
 * data tags, others hold further tags. The writer builds the tree in place in the caller's
 * buffer, widening a length field by 4 bytes when its content outgrows it, so contents keep
 * their 4-byte alignment; the reader walks the tree without copying. */
#ifndef CMPBINTAGUTIL_H
#define CMPBINTAGUTIL_H

#include "CmpFrame.h"
#include "CMUtils.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BTAG_MAX_DEPTH 10
#define BTAG_SERVICE_HEADER_SIZE 20u
/* The file-stream writers' buffer, replaced by a heap block when a service outgrows it. */
#define BTAG_STREAM_BUFFER_SIZE 100000u

/* Writer and reader kinds (iType). */
#define BTAG_WRITER_BUFFER 1
#define BTAG_WRITER_FILE 2
#define BTAG_WRITER_FILESTREAM 3
#define BTAG_READER_BUFFER 1
#define BTAG_READER_FILE 2

/* Element kinds of the reader's stepping. */
#define BTAG_ET_INVALID (-1)
#define BTAG_ET_STARTTAG 0
#define BTAG_ET_ENDTAG 1
#define BTAG_ET_EOF 2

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

/* The service header ahead of a tag stream, in the controller's byte order. */
typedef struct
{
    RTS_UI16 usHeaderTag;
    RTS_UI16 usHeaderLength;   /* bytes after this field: 16 */
    RTS_UI16 usServiceGroup;   /* low half of the group */
    RTS_UI16 usService;
    RTS_UI32 ulSessionID;
    RTS_UI32 ulServiceLength;  /* bytes of the tag stream behind the header */
    RTS_UI16 usCustomerId;     /* high half of the group */
    RTS_UI16 usReserved;
} HEADER_TAG_EXT;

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

typedef struct
{
    RTS_UI32 ulPos;
    BTAG_READERTAGINFO tagStack[BTAG_MAX_DEPTH];
    int nStackPos;
} BINTAGREADERSAVEPOINT;

/* ---- writers ----
 * A buffer writer (kind 1) writes into the caller's buffer, a file writer (2) straight into a
 * file, a file-stream writer (3) into the component's stream buffer and from there into its
 * file. 20 bytes of every buffer stay free for a service header. Once a write overflows, every
 * write answers 1025 until a savepoint taken before it is restored. */

/* A buffer writer. 2 for no buffer or fewer than 20 bytes, 1031 for a buffer off a 4-byte
   boundary. */
RTS_RESULT BTagWriterInit(BINTAGWRITER *pWriter, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize);
/* The same; bSwapHeader: the service header goes out in the other byte order. */
RTS_RESULT BTagWriterInit2(BINTAGWRITER *pWriter, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize, RTS_BOOL bSwapHeader);
/* A file writer on an open file standing at its start (readable too: widening a length field
   reads the bytes behind it back). The file stays the caller's. */
RTS_RESULT BTagWriterFileInit(BINTAGWRITER *pWriter, RTS_HANDLE hFile);
/* Creates the file (for reading and writing) and writes into it; the handle is in hFile until
   BTagWriterFinish clears the record, and the caller closes it. */
RTS_RESULT BTagWriterFileInit2(BINTAGWRITER *pWriter, const char *pszFileName);
/* A file-stream writer: 17 while another holds the stream buffer (or before CH_INIT). The
   claim ends with BTagWriterFinish, successful or not. */
RTS_RESULT BTagWriterFileStreamInit(BINTAGWRITER *pWriter, RTS_HANDLE hFile);
/* The same, and every block written to the file also goes to pfUpdateCRC. */
RTS_RESULT BTagWriterFileStreamInit2(BINTAGWRITER *pWriter, RTS_HANDLE hFile, PFUPDATECRC pfUpdateCRC,
                                     void *pParameterUpdateCRC);
/* Buffer writers: continues in pNewBuffer with what is written so far (the service header
   with it) and hands back the old buffer. 2 for no buffer or under 20 bytes, 1031 off a 4-byte
   boundary, 1025 when the written bytes do not fit or after an overflow, 12 for other kinds. */
RTS_RESULT BTagWriterSwitchBuffer(BINTAGWRITER *pWriter, RTS_UI8 *pNewBuffer, RTS_UI32 ulNewSize,
                                  RTS_UI8 **ppOldBuffer);

/* Writes the service header ahead of the stream; once per writer, before any tag (else 2). */
RTS_RESULT BTagWriterStartService(BINTAGWRITER *pWriter, RTS_UI32 ulSessionID, RTS_UI16 usHeaderTag,
                                  RTS_UI32 ulServiceGroup, RTS_UI16 usService);
/* Stores the stream's length in the header; the header's start and header plus stream size.
   Checks neither open tags nor overflow: BTagWriterFinish does. A stream writer writes the
   service to its file and starts over empty; a file writer hands back no buffer. */
RTS_RESULT BTagWriterFinishService(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize);
/* Swaps the header's fields in place when bSwap is set; a header that arrived in the other
   byte order (length above 255) is recognised by its swapped length. */
RTS_RESULT BTagSwapHeader(HEADER_TAG_EXT *pHeader, RTS_BOOL bSwap);

/* Opens a tag whose content starts at a position p with p mod 4 = the remainder. */
RTS_RESULT BTagWriterStartTag(BINTAGWRITER *pWriter, RTS_UI32 ulTagId, BTAG_ALIGNMENT contentAlignment,
                              RTS_UI32 ulMinLengthSize);
RTS_RESULT BTagWriterEndTag(BINTAGWRITER *pWriter, RTS_UI32 ulTagId);
/* A data tag in one call: start, content, zero fill to 4 bytes when asked, end. */
RTS_RESULT BTagWriteSingleTag(BINTAGWRITER *pWriter, RTS_UI32 ulTag, BTAG_ALIGNMENT align, RTS_BOOL bFillBytes,
                              const void *pContent, RTS_UI32 ulSize);
/* A data tag from pieces, up to the first size 0. Always 0: a failure shows at BTagWriterFinish. */
RTS_RESULT BTagWriteSingleTag2(BINTAGWRITER *pWriter, RTS_UI32 ulTag, BTAG_ALIGNMENT align,
                               const RTS_UI8 **ppContentList, const RTS_UI32 *paulSize);
RTS_RESULT BTagWriterAppendBlob(BINTAGWRITER *pWriter, const void *pBlob, RTS_UI32 ulSize);
/* With the terminating zero. */
RTS_RESULT BTagWriterAppendString(BINTAGWRITER *pWriter, const char *pszString);
RTS_RESULT BTagWriterAppendWString(BINTAGWRITER *pWriter, const RTS_WCHAR *wszString);
/* The 16 bytes as they lie in memory. */
RTS_RESULT BTagWriterAppendGUID(BINTAGWRITER *pWriter, const RTS_GUID *pGuid);
/* Reserves content bytes of the open data tag for the caller to fill (memory writers). */
RTS_RESULT BTagWriterAppendRaw(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 ulSize);
/* Pads until the position is the alignment's remainder; a failure leaves the writer as it was. */
RTS_RESULT BTagWriterAppendFillBytes(BINTAGWRITER *pWriter, RTS_UI8 byFillByte, BTAG_ALIGNMENT alignment);
/* ulSize copies of the byte; a failure leaves the writer as it was. */
RTS_RESULT BTagWriterAppendDummyBytes(BINTAGWRITER *pWriter, RTS_UI8 byFillByte, RTS_UI32 ulSize);
RTS_RESULT BTagWriterCreateSavepoint(BINTAGWRITER *pWriter, BINTAGSAVEPOINT *pSavepoint);
/* Memory writers; 12 for a file writer. */
RTS_RESULT BTagWriterRestoreSavepoint(BINTAGWRITER *pWriter, BINTAGSAVEPOINT *pSavepoint);
/* Bytes that can still be appended, after room for the open length fields to grow. */
RTS_UI32 BTagWriterGetAvailableBuffer(BINTAGWRITER *pWriter);
/* With every tag closed and no overflow: the stream and its size, and the writer cleared. */
RTS_RESULT BTagWriterFinish(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize);

/* ---- readers ----
 * A buffer reader hands out pointers into its buffer; a file reader reads the tags from a file
 * and copies contents into the caller's scratch buffer, using it up. Neither reads past the
 * stream or the enclosing tag: 1025 past the stream, 1024 past the tag, 14 for a number over
 * 32 bits, 1026 for an eleventh level, and the read position stays where it was. */

RTS_RESULT BTagReaderInit(BINTAGREADER *pReader, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize);
/* The stream runs from the file's current position to its end. */
RTS_RESULT BTagReaderFileInit(BINTAGREADER *pReader, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize, RTS_HANDLE hFile);
/* The next element (BTAG_ET_*). */
RTS_RESULT BTagReaderMoveNext(BINTAGREADER *pReader, int *pnElementType);
/* What BTagReaderMoveNext would report, without moving. */
int BTagReaderPeekNext(BINTAGREADER *pReader);
RTS_RESULT BTagReaderSkipContent(BINTAGREADER *pReader);
RTS_RESULT BTagReaderGetTagId(BINTAGREADER *pReader, RTS_UI32 *pulTagId);
RTS_RESULT BTagReaderGetTagLen(BINTAGREADER *pReader, RTS_UI32 *pulTagLen);
RTS_RESULT BTagReaderIsDataTag(BINTAGREADER *pReader, RTS_BOOL *pbIsDataTag);
/* Content of the current data tag: 1028 for a parent, 1027 without a current tag. */
RTS_RESULT BTagReaderGetContent(BINTAGREADER *pReader, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize);
/* Content of the current tag of either kind. */
RTS_RESULT BTagReaderGetComplexContent(BINTAGREADER *pReader, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize);
/* The current data tag as a string; the size counts the terminator. Content without one
   keeps its last byte only when bAddEndOfString is clear; with it set the last byte becomes
   the terminator in the buffer and the answer is 15 (text cut). */
RTS_RESULT BTagReaderGetString(BINTAGREADER *pReader, char **ppString, RTS_UI32 *pulSize, RTS_BOOL bAddEndOfString);
RTS_RESULT BTagReaderCreateSavepoint(BINTAGREADER *pReader, BINTAGREADERSAVEPOINT *pSavepoint);
/* 2 for a savepoint ahead of the read position. */
RTS_RESULT BTagReaderRestoreSavepoint(BINTAGREADER *pReader, BINTAGREADERSAVEPOINT *pSavepoint);
/* A walk over the data tags of a stream of top-level data tags and parents of data tags: the
   content of the next one, its id, its parent's id (all bits set at top level) and size; the
   result 0, 16 at the end, 1 for a malformed stream (a third level included), 2 for missing
   pointers. */
RTS_UI8 *BTagReaderGetFirstTag(BINTAGREADER *pReader, RTS_UI32 *pulToplevelTag, RTS_UI32 *pulTag,
                               RTS_UI32 *pulSize, RTS_RESULT *pResult);
RTS_UI8 *BTagReaderGetNextTag(BINTAGREADER *pReader, RTS_UI32 *pulToplevelTag, RTS_UI32 *pulTag,
                              RTS_UI32 *pulSize, RTS_RESULT *pResult);

#ifdef __cplusplus
}
#endif

#define CmpBinTagUtil_ITF(X)                                                                                 \
    X(BTagWriterInit) X(BTagWriterInit2) X(BTagWriterFileInit) X(BTagWriterFileInit2)                         \
    X(BTagWriterFileStreamInit) X(BTagWriterFileStreamInit2) X(BTagWriterSwitchBuffer)                       \
    X(BTagWriterStartService) X(BTagWriterFinishService) X(BTagSwapHeader) X(BTagWriterStartTag)             \
    X(BTagWriterEndTag) X(BTagWriteSingleTag) X(BTagWriteSingleTag2) X(BTagWriterAppendBlob)                 \
    X(BTagWriterAppendString) X(BTagWriterAppendWString) X(BTagWriterAppendGUID) X(BTagWriterAppendRaw)      \
    X(BTagWriterAppendFillBytes) X(BTagWriterAppendDummyBytes) X(BTagWriterCreateSavepoint)                  \
    X(BTagWriterRestoreSavepoint) X(BTagWriterGetAvailableBuffer) X(BTagWriterFinish) X(BTagReaderInit)     \
    X(BTagReaderFileInit) X(BTagReaderMoveNext) X(BTagReaderPeekNext) X(BTagReaderSkipContent)               \
    X(BTagReaderGetTagId) X(BTagReaderGetTagLen) X(BTagReaderIsDataTag) X(BTagReaderGetContent)              \
    X(BTagReaderGetComplexContent) X(BTagReaderGetString) X(BTagReaderCreateSavepoint)                       \
    X(BTagReaderRestoreSavepoint) X(BTagReaderGetFirstTag) X(BTagReaderGetNextTag)
#define CmpBinTagUtil_EXT(X)

RTS_DECLARE_COMPONENT(CmpBinTagUtil)

#endif /* CMPBINTAGUTIL_H */
