/* CmpBinTagUtil.c: the component frame, the writers and the readers of the binary tag format. */
#include "CmpBinTagUtil.h"

#include "SysFile.h"
#include "SysMem.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpBinTagUtil, CMPID_CmpBinTagUtil, 0x0305110A)

#define BTAG_OWNER "CmpBinTagUtil"
#define BTAG_NO_PARENT 0xFFFFFFFFu
#define ERR_BTAG_NO_MORE ERR_NO_OBJECT /* 16 */
#define BTAG_STREAM_GROWTH 65536u

/* The file-stream writers' buffer: the static block until a service outgrows it, then a heap
   block. Writers and readers themselves belong to their callers. */
typedef struct
{
    RTS_UI8 *pBuffer;       /* null before CH_INIT and after CH_EXIT */
    RTS_UI32 ulBufferSize;
    RTS_BOOL bBufferDynamic;
    BINTAGWRITER *pOwner;   /* the stream writer that claims it; changed atomically */
} BTAG_STREAMBUFFER;

static _Alignas(8) RTS_UI8 s_ucStaticBuffer[BTAG_STREAM_BUFFER_SIZE];
static BTAG_STREAMBUFFER s_stream;
static const char s_szEmptyString[1] = "";

static void StreamBufferRelease(void)
{
    if (s_stream.bBufferDynamic && s_stream.pBuffer != NULL)
        (void)SysMemFreeData(BTAG_OWNER, s_stream.pBuffer);
    memset(&s_stream, 0, sizeof s_stream);
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    StreamBufferRelease();
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook) {
    case CH_INIT:
        StreamBufferRelease();
        s_stream.pBuffer = s_ucStaticBuffer;
        s_stream.ulBufferSize = BTAG_STREAM_BUFFER_SIZE;
        return ERR_OK;
    case CH_EXIT:
        StreamBufferRelease();
        return ERR_OK;
    default:
        return ERR_OK;
    }
}

static int StreamClaim(BINTAGWRITER *w)
{
    BINTAGWRITER *none = NULL;
    return __atomic_compare_exchange_n(&s_stream.pOwner, &none, w, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

/* Only the claimant gives the claim up, so a writer finished twice cannot free another's. */
static void StreamUnclaim(BINTAGWRITER *w)
{
    BINTAGWRITER *owner = w;
    (void)__atomic_compare_exchange_n(&s_stream.pOwner, &owner, NULL, 0, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

/* The largest value a length field of each width holds. */
static const RTS_UI32 aulLengthBounds[9] = {0,          127,        16383,      2097151,   268435455,
                                            4294967295u, 4294967295u, 4294967295u, 4294967295u};

static RTS_UI32 MbuiWidth(RTS_UI32 v)
{
    RTS_UI32 n = 1;
    while (v >= 128) {
        v >>= 7;
        n++;
    }
    return n;
}

static RTS_RESULT WriteMbui(RTS_UI8 *p, RTS_UI32 v, RTS_UI32 width)
{
    RTS_UI32 i;
    if (width == 0)
        return ERR_PARAMETER;
    for (i = 0; i + 1 < width; i++) {
        p[i] = (RTS_UI8)((v & 0x7F) | 0x80);
        v >>= 7;
    }
    p[width - 1] = (RTS_UI8)(v & 0x7F);
    return v >= 128 ? ERR_PARAMETER : ERR_OK;
}

/* ---- file access of the writers ---- */

static RTS_RESULT FileWrite(RTS_HANDLE hFile, const RTS_UI8 *p, RTS_UI32 n)
{
    RTS_RESULT r = ERR_OK;
    RTS_SIZE done;
    if (n == 0)
        return ERR_OK;
    done = SysFileWrite(hFile, p, n, &r);
    if (done == n && r == ERR_OK)
        return ERR_OK;
    return r == ERR_DEVICE_FULL ? ERR_DEVICE_FULL : ERR_FAILED;
}

static RTS_RESULT FileSeek(RTS_HANDLE hFile, RTS_SIZE pos)
{
    return SysFileSetPos(hFile, pos) == ERR_OK ? ERR_OK : ERR_FAILED;
}

/* A stream writer's output: to the file, then to the checksum callback. */
static RTS_RESULT StreamOut(BINTAGWRITER *w, const RTS_UI8 *p, RTS_UI32 n)
{
    RTS_RESULT r = FileWrite(w->hFile, p, n);
    if (r == ERR_OK && w->pfUpdateCRC != NULL && n > 0)
        (void)w->pfUpdateCRC(p, n, w->pParameterUpdateCRC);
    return r;
}

/* n bytes at a position of the tag stream. A file writer stands at the stream's end between
   calls, and returns there. */
static RTS_RESULT PutAt(BINTAGWRITER *w, RTS_UI32 pos, const RTS_UI8 *p, RTS_UI32 n)
{
    RTS_RESULT r;
    if (w->iType != BTAG_WRITER_FILE) {
        memcpy(w->pBuffer + pos, p, n);
        return ERR_OK;
    }
    if (pos == w->ulPos)
        return FileWrite(w->hFile, p, n);
    r = FileSeek(w->hFile, (RTS_SIZE)w->ulEndServicePos + pos);
    if (r == ERR_OK)
        r = FileWrite(w->hFile, p, n);
    if (r == ERR_OK)
        r = FileSeek(w->hFile, (RTS_SIZE)w->ulEndServicePos + w->ulPos);
    return r;
}

static RTS_RESULT WriteLength(BINTAGWRITER *w, const BTAG_WRITERTAGINFO *e)
{
    RTS_UI8 field[8];
    (void)WriteMbui(field, e->ulSize, e->ucSizeLength);
    return PutAt(w, e->ulSizePos, field, e->ucSizeLength);
}

/* Inserts 4 bytes behind a tag's length field: everything from its content to the end moves. */
static RTS_RESULT Widen(BINTAGWRITER *w, const BTAG_WRITERTAGINFO *e)
{
    RTS_UI32 start = e->ulSizePos + e->ucSizeLength, n = w->ulPos - start;
    RTS_UI8 zeros[12] = {0};
    RTS_UI8 *saved = NULL;
    RTS_RESULT r = ERR_OK;
    if (w->iType != BTAG_WRITER_FILE) {
        memmove(w->pBuffer + start + 4, w->pBuffer + start, n);
        return ERR_OK;
    }
    if (n > 0) {
        saved = (RTS_UI8 *)SysMemAllocData(BTAG_OWNER, n, NULL);
        if (saved == NULL)
            return ERR_NOMEMORY;
        r = FileSeek(w->hFile, (RTS_SIZE)w->ulEndServicePos + start);
        if (r == ERR_OK && SysFileRead(w->hFile, saved, n, &r) != n)
            r = ERR_FAILED;
    }
    if (r == ERR_OK)
        r = FileSeek(w->hFile, (RTS_SIZE)w->ulEndServicePos + e->ulSizePos);
    if (r == ERR_OK)
        r = FileWrite(w->hFile, zeros, (RTS_UI32)e->ucSizeLength + 4);
    if (r == ERR_OK && saved != NULL)
        r = FileWrite(w->hFile, saved, n);
    if (saved != NULL)
        (void)SysMemFreeData(BTAG_OWNER, saved);
    return r;
}

/* A stream writer outgrows the stream buffer: the buffer becomes a heap block with room for t
   more bytes and some to spare. */
static RTS_RESULT EnlargeStream(BINTAGWRITER *w, RTS_UI32 t)
{
    RTS_UI32 offset = (RTS_UI32)(w->pBuffer - s_stream.pBuffer);
    RTS_UI64 want = (RTS_UI64)w->ulPos + t + BTAG_STREAM_GROWTH;
    RTS_UI8 *p;
    if (want > 0xFFFFFFFFu)
        return ERR_NOMEMORY;
    if (s_stream.bBufferDynamic) {
        p = (RTS_UI8 *)SysMemReallocData(BTAG_OWNER, s_stream.pBuffer, (RTS_SIZE)want, NULL);
    } else {
        p = (RTS_UI8 *)SysMemAllocData(BTAG_OWNER, (RTS_SIZE)want, NULL);
        if (p != NULL)
            memcpy(p, s_stream.pBuffer, s_stream.ulBufferSize);
    }
    if (p == NULL)
        return ERR_NOMEMORY;
    s_stream.pBuffer = p;
    s_stream.ulBufferSize = (RTS_UI32)want;
    s_stream.bBufferDynamic = 1;
    w->pBuffer = p + offset;
    w->ulBufferSize = (RTS_UI32)want - BTAG_SERVICE_HEADER_SIZE;
    return ERR_OK;
}

/* ---- writer ---- */

RTS_RESULT BTagWriterInit(BINTAGWRITER *pWriter, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize)
{
    return BTagWriterInit2(pWriter, pBuffer, ulBufferSize, 0);
}

RTS_RESULT BTagWriterInit2(BINTAGWRITER *pWriter, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize, RTS_BOOL bSwapHeader)
{
    if (pWriter == NULL || pBuffer == NULL || ulBufferSize < BTAG_SERVICE_HEADER_SIZE)
        return ERR_PARAMETER;
    if (((RTS_UINTPTR)pBuffer & 3u) != 0)
        return ERR_BTAG_ALIGNMENT;
    memset(pWriter, 0, sizeof *pWriter);
    pWriter->pBuffer = pBuffer;
    pWriter->hFile = RTS_INVALID_HANDLE;
    pWriter->ulBufferSize = ulBufferSize - BTAG_SERVICE_HEADER_SIZE;
    pWriter->nStackPos = -1;
    pWriter->iType = BTAG_WRITER_BUFFER;
    pWriter->bSwapHeader = bSwapHeader ? 1 : 0;
    return ERR_OK;
}

RTS_RESULT BTagWriterFileInit(BINTAGWRITER *pWriter, RTS_HANDLE hFile)
{
    if (pWriter == NULL || RTS_HANDLE_IS_BAD(hFile))
        return ERR_PARAMETER;
    memset(pWriter, 0, sizeof *pWriter);
    pWriter->hFile = hFile;
    pWriter->ulBufferSize = 0xFFFFFFFFu;
    pWriter->nStackPos = -1;
    pWriter->iType = BTAG_WRITER_FILE;
    return ERR_OK;
}

RTS_RESULT BTagWriterFileInit2(BINTAGWRITER *pWriter, const char *pszFileName)
{
    RTS_RESULT r = ERR_FAILED;
    RTS_HANDLE h;
    if (pWriter == NULL || pszFileName == NULL)
        return ERR_PARAMETER;
    /* Read access too: a widened length field moves the bytes behind it. */
    h = SysFileOpen(pszFileName, AM_WRITE_PLUS, &r);
    if (RTS_HANDLE_IS_BAD(h))
        return r != ERR_OK ? r : ERR_FAILED;
    return BTagWriterFileInit(pWriter, h);
}

RTS_RESULT BTagWriterFileStreamInit(BINTAGWRITER *pWriter, RTS_HANDLE hFile)
{
    if (pWriter == NULL || RTS_HANDLE_IS_BAD(hFile))
        return ERR_PARAMETER;
    if (s_stream.pBuffer == NULL || !StreamClaim(pWriter))
        return ERR_NOMEMORY;
    memset(pWriter, 0, sizeof *pWriter);
    pWriter->pBuffer = s_stream.pBuffer;
    pWriter->hFile = hFile;
    pWriter->ulBufferSize = s_stream.ulBufferSize - BTAG_SERVICE_HEADER_SIZE;
    pWriter->nStackPos = -1;
    pWriter->iType = BTAG_WRITER_FILESTREAM;
    return ERR_OK;
}

RTS_RESULT BTagWriterFileStreamInit2(BINTAGWRITER *pWriter, RTS_HANDLE hFile, PFUPDATECRC pfUpdateCRC,
                                     void *pParameterUpdateCRC)
{
    RTS_RESULT r = BTagWriterFileStreamInit(pWriter, hFile);
    if (pWriter != NULL) {
        pWriter->pfUpdateCRC = pfUpdateCRC;
        pWriter->pParameterUpdateCRC = pParameterUpdateCRC;
    }
    return r;
}

RTS_RESULT BTagWriterSwitchBuffer(BINTAGWRITER *pWriter, RTS_UI8 *pNewBuffer, RTS_UI32 ulNewSize,
                                  RTS_UI8 **ppOldBuffer)
{
    RTS_UI8 *old;
    if (pWriter == NULL)
        return ERR_PARAMETER;
    if (pWriter->iType != BTAG_WRITER_BUFFER)
        return ERR_NOTIMPLEMENTED;
    if (pNewBuffer == NULL || ulNewSize < BTAG_SERVICE_HEADER_SIZE)
        return ERR_PARAMETER;
    if (((RTS_UINTPTR)pNewBuffer & 3u) != 0)
        return ERR_BTAG_ALIGNMENT;
    if (pWriter->bBufferOverflow || ulNewSize - BTAG_SERVICE_HEADER_SIZE < pWriter->ulPos)
        return ERR_BTAG_BUFFER_OVERFLOW;
    /* ulEndServicePos is 20 once a service header lies ahead of the stream: it moves too. */
    old = pWriter->pBuffer - pWriter->ulEndServicePos;
    memmove(pNewBuffer, old, (RTS_SIZE)pWriter->ulEndServicePos + pWriter->ulPos);
    pWriter->pBuffer = pNewBuffer + pWriter->ulEndServicePos;
    pWriter->ulBufferSize = ulNewSize - BTAG_SERVICE_HEADER_SIZE;
    if (ppOldBuffer != NULL)
        *ppOldBuffer = old;
    return ERR_OK;
}

/* ---- service frame ---- */

RTS_RESULT BTagSwapHeader(HEADER_TAG_EXT *pHeader, RTS_BOOL bSwap)
{
    RTS_UI16 usLength;
    if (pHeader == NULL)
        return ERR_PARAMETER;
    if (!bSwap)
        return ERR_OK;
    usLength = pHeader->usHeaderLength;
    (void)SysMemForceSwap((RTS_UI8 *)&pHeader->usHeaderTag, 2, 4);
    (void)SysMemForceSwap((RTS_UI8 *)&pHeader->ulSessionID, 4, 2);
    /* No header is longer than 255 bytes: such a length arrived in the other byte order. */
    if (usLength > 255)
        usLength = pHeader->usHeaderLength;
    if (usLength >= 16)
        (void)SysMemForceSwap((RTS_UI8 *)&pHeader->usCustomerId, 2, 2);
    return ERR_OK;
}

RTS_RESULT BTagWriterStartService(BINTAGWRITER *pWriter, RTS_UI32 ulSessionID, RTS_UI16 usHeaderTag,
                                  RTS_UI32 ulServiceGroup, RTS_UI16 usService)
{
    HEADER_TAG_EXT h;
    RTS_RESULT r;
    if (pWriter == NULL)
        return ERR_PARAMETER;
    /* The header goes ahead of the stream, once: behind written tags it would overwrite them. */
    if (pWriter->ulPos != 0 || pWriter->nStackPos >= 0 || pWriter->ulEndServicePos != 0)
        return ERR_PARAMETER;
    h.usHeaderTag = usHeaderTag;
    h.usHeaderLength = (RTS_UI16)(BTAG_SERVICE_HEADER_SIZE - 4);
    h.usServiceGroup = (RTS_UI16)(ulServiceGroup & 0xFFFFu);
    h.usService = usService;
    h.ulSessionID = ulSessionID;
    h.ulServiceLength = 0;
    h.usCustomerId = (RTS_UI16)(ulServiceGroup >> 16);
    h.usReserved = 0;
    (void)BTagSwapHeader(&h, pWriter->bSwapHeader);
    switch (pWriter->iType) {
    case BTAG_WRITER_BUFFER:
    case BTAG_WRITER_FILESTREAM:
        memcpy(pWriter->pBuffer, &h, BTAG_SERVICE_HEADER_SIZE);
        pWriter->pBuffer += BTAG_SERVICE_HEADER_SIZE;
        pWriter->ulEndServicePos = BTAG_SERVICE_HEADER_SIZE;
        return ERR_OK;
    case BTAG_WRITER_FILE:
        r = FileWrite(pWriter->hFile, (const RTS_UI8 *)&h, BTAG_SERVICE_HEADER_SIZE);
        if (r == ERR_OK)
            pWriter->ulEndServicePos = BTAG_SERVICE_HEADER_SIZE;
        return r;
    default:
        return ERR_PARAMETER;
    }
}

RTS_RESULT BTagWriterFinishService(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize)
{
    RTS_UI32 ulLength;
    RTS_UI8 *pHeader;
    RTS_RESULT r;
    if (pWriter == NULL || pWriter->ulEndServicePos != BTAG_SERVICE_HEADER_SIZE)
        return ERR_PARAMETER;
    ulLength = pWriter->ulPos;
    if (pWriter->bSwapHeader)
        (void)SysMemForceSwap((RTS_UI8 *)&ulLength, 4, 1);
    if (pWriter->iType == BTAG_WRITER_FILE) {
        if (ppBuffer != NULL)
            *ppBuffer = NULL;
        if (pulSize != NULL)
            *pulSize = 0;
        if (FileSeek(pWriter->hFile, pWriter->ulEndServicePos - 8) != ERR_OK)
            return ERR_FAILED;
        r = FileWrite(pWriter->hFile, (const RTS_UI8 *)&ulLength, 4);
        if (r == ERR_OK)
            r = FileSeek(pWriter->hFile, (RTS_SIZE)pWriter->ulEndServicePos + pWriter->ulPos);
        return r;
    }
    pHeader = pWriter->pBuffer - BTAG_SERVICE_HEADER_SIZE;
    memcpy(pHeader + offsetof(HEADER_TAG_EXT, ulServiceLength), &ulLength, 4);
    if (ppBuffer != NULL)
        *ppBuffer = pHeader;
    if (pulSize != NULL)
        *pulSize = pWriter->ulPos + BTAG_SERVICE_HEADER_SIZE;
    if (pWriter->iType == BTAG_WRITER_FILESTREAM) {
        r = StreamOut(pWriter, pHeader, pWriter->ulPos + BTAG_SERVICE_HEADER_SIZE);
        if (r != ERR_OK)
            return r;
        /* Ready for the next service in the same buffer. */
        pWriter->pBuffer = s_stream.pBuffer;
        pWriter->ulBufferSize = s_stream.ulBufferSize - BTAG_SERVICE_HEADER_SIZE;
        pWriter->ulPos = 0;
        pWriter->nStackPos = -1;
        pWriter->ulEndServicePos = 0;
        pWriter->bBufferOverflow = 0;
    }
    return ERR_OK;
}

/* Makes room for c more content bytes in every open tag, widening length fields that would
   overflow; with bReserve only the widths are prepared. */
static RTS_RESULT Grow(BINTAGWRITER *w, RTS_UI32 c, int bReserve)
{
    RTS_UI64 t = c;
    RTS_UI32 d = c;
    RTS_RESULT r;
    int i, j;
    if (w->bBufferOverflow)
        return ERR_BTAG_BUFFER_OVERFLOW;
    for (i = w->nStackPos; i >= 0; i--) {
        if ((RTS_UI64)aulLengthBounds[w->tagStack[i].ucSizeLength] < (RTS_UI64)w->tagStack[i].ulSize + t)
            t += 4;
        if (t > 0xFFFFFFFFu) {
            w->bBufferOverflow = 1;
            return ERR_BTAG_BUFFER_OVERFLOW;
        }
    }
    if ((RTS_UI64)(w->ulBufferSize - w->ulPos) < t &&
        (w->iType != BTAG_WRITER_FILESTREAM || EnlargeStream(w, (RTS_UI32)t) != ERR_OK)) {
        w->bBufferOverflow = 1;
        return ERR_BTAG_BUFFER_OVERFLOW;
    }
    for (i = w->nStackPos; i >= 0; i--) {
        BTAG_WRITERTAGINFO *e = &w->tagStack[i];
        e->ulSize += d;
        if (e->ulSize > aulLengthBounds[e->ucSizeLength]) {
            r = Widen(w, e);
            if (r != ERR_OK)
                return r;
            w->ulPos += 4;
            e->ucSizeLength = (RTS_UI8)(e->ucSizeLength + 4);
            d += 4;
            for (j = i + 1; j <= w->nStackPos; j++)
                w->tagStack[j].ulSizePos += 4;
        }
        if (bReserve)
            e->ulSize -= c;
        r = WriteLength(w, e);
        if (r != ERR_OK)
            return r;
    }
    return ERR_OK;
}

RTS_RESULT BTagWriterStartTag(BINTAGWRITER *pWriter, RTS_UI32 ulTagId, BTAG_ALIGNMENT contentAlignment,
                              RTS_UI32 ulMinLengthSize)
{
    RTS_UI32 n, h, a;
    RTS_RESULT r;
    RTS_UI8 header[16];
    BTAG_WRITERTAGINFO *e;
    int bData = (ulTagId & 0x80u) == 0;
    if (pWriter == NULL)
        return ERR_PARAMETER;
    if (pWriter->bBufferOverflow)
        return ERR_BTAG_BUFFER_OVERFLOW;
    if (contentAlignment.usModulus != 4 || (!bData && contentAlignment.usRemainder % 4 != 0))
        return ERR_BTAG_ALIGNMENT;
    if (pWriter->nStackPos >= BTAG_MAX_DEPTH - 2)
        return ERR_BTAG_TOO_DEEP;
    if (pWriter->nStackPos >= 0 && pWriter->tagStack[pWriter->nStackPos].bIsDataTag)
        return ERR_BTAG_IN_DATA_TAG;
    if (ulMinLengthSize > 8)
        return ERR_PARAMETER;
    n = MbuiWidth(ulTagId);
    h = n + (ulMinLengthSize != 0 ? ulMinLengthSize : 1);
    a = h % contentAlignment.usModulus;
    if (a < contentAlignment.usRemainder)
        h += contentAlignment.usRemainder - a;
    else if (a > contentAlignment.usRemainder)
        h += contentAlignment.usModulus + contentAlignment.usRemainder - a;
    /* A data tag's remainder past the modulus would stretch the length field beyond 8 bytes. */
    if (h - n > 8)
        return ERR_BTAG_ALIGNMENT;
    r = Grow(pWriter, h, 0);
    if (r != ERR_OK)
        return r;
    (void)WriteMbui(header, ulTagId, n);
    (void)WriteMbui(header + n, 0, h - n);
    r = PutAt(pWriter, pWriter->ulPos, header, h);
    if (r != ERR_OK)
        return r;
    e = &pWriter->tagStack[++pWriter->nStackPos];
    e->ulTagId = ulTagId;
    e->ulSizePos = pWriter->ulPos + n;
    e->ulSize = 0;
    e->ucSizeLength = (RTS_UI8)(h - n);
    e->bIsDataTag = (RTS_I8)bData;
    pWriter->ulPos += h;
    return ERR_OK;
}

RTS_RESULT BTagWriterEndTag(BINTAGWRITER *pWriter, RTS_UI32 ulTagId)
{
    if (pWriter == NULL)
        return ERR_PARAMETER;
    if (pWriter->bBufferOverflow)
        return ERR_BTAG_BUFFER_OVERFLOW;
    if (pWriter->nStackPos < 0)
        return ERR_BTAG_NO_TAG;
    if (pWriter->tagStack[pWriter->nStackPos].ulTagId != ulTagId)
        return ERR_PARAMETER;
    if (pWriter->ulPos % 4 != 0)
        return ERR_BTAG_ALIGNMENT;
    pWriter->nStackPos--;
    return ERR_OK;
}

RTS_RESULT BTagWriteSingleTag(BINTAGWRITER *pWriter, RTS_UI32 ulTag, BTAG_ALIGNMENT align, RTS_BOOL bFillBytes,
                              const void *pContent, RTS_UI32 ulSize)
{
    static const BTAG_ALIGNMENT align40 = {4, 0};
    RTS_RESULT r = BTagWriterStartTag(pWriter, ulTag, align, 0);
    if (r == ERR_OK)
        r = BTagWriterAppendBlob(pWriter, pContent, ulSize);
    if (r == ERR_OK && bFillBytes)
        r = BTagWriterAppendFillBytes(pWriter, 0, align40);
    if (r == ERR_OK)
        r = BTagWriterEndTag(pWriter, ulTag);
    return r;
}

RTS_RESULT BTagWriteSingleTag2(BINTAGWRITER *pWriter, RTS_UI32 ulTag, BTAG_ALIGNMENT align,
                               const RTS_UI8 **ppContentList, const RTS_UI32 *paulSize)
{
    int i;
    (void)BTagWriterStartTag(pWriter, ulTag, align, 0);
    for (i = 0; ppContentList != NULL && paulSize != NULL && paulSize[i] != 0; i++)
        (void)BTagWriterAppendBlob(pWriter, ppContentList[i], paulSize[i]);
    (void)BTagWriterEndTag(pWriter, ulTag);
    return ERR_OK;
}

static RTS_RESULT DataTagCheck(BINTAGWRITER *w)
{
    if (w->bBufferOverflow)
        return ERR_BTAG_BUFFER_OVERFLOW;
    if (w->nStackPos < 0 || !w->tagStack[w->nStackPos].bIsDataTag)
        return ERR_BTAG_NOT_DATA_TAG;
    return ERR_OK;
}

RTS_RESULT BTagWriterAppendBlob(BINTAGWRITER *pWriter, const void *pBlob, RTS_UI32 ulSize)
{
    RTS_RESULT r;
    if (pWriter == NULL || (pBlob == NULL && ulSize > 0))
        return ERR_PARAMETER;
    r = DataTagCheck(pWriter);
    if (r == ERR_OK)
        r = Grow(pWriter, ulSize, 0);
    if (r == ERR_OK && ulSize > 0)
        r = PutAt(pWriter, pWriter->ulPos, (const RTS_UI8 *)pBlob, ulSize);
    if (r != ERR_OK)
        return r;
    pWriter->ulPos += ulSize;
    return ERR_OK;
}

RTS_RESULT BTagWriterAppendString(BINTAGWRITER *pWriter, const char *pszString)
{
    if (pszString == NULL)
        return ERR_PARAMETER;
    return BTagWriterAppendBlob(pWriter, pszString, (RTS_UI32)strlen(pszString) + 1);
}

RTS_RESULT BTagWriterAppendWString(BINTAGWRITER *pWriter, const RTS_WCHAR *wszString)
{
    if (wszString == NULL)
        return ERR_PARAMETER;
    return BTagWriterAppendBlob(pWriter, wszString, 2 * ((RTS_UI32)CMUtlwstrlen(wszString) + 1));
}

RTS_RESULT BTagWriterAppendGUID(BINTAGWRITER *pWriter, const RTS_GUID *pGuid)
{
    if (pGuid == NULL)
        return ERR_PARAMETER;
    return BTagWriterAppendBlob(pWriter, pGuid, (RTS_UI32)sizeof *pGuid);
}

RTS_RESULT BTagWriterAppendRaw(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 ulSize)
{
    RTS_RESULT r;
    if (pWriter == NULL || ppBuffer == NULL)
        return ERR_PARAMETER;
    *ppBuffer = NULL;
    if (pWriter->iType == BTAG_WRITER_FILE)
        return ERR_NOTIMPLEMENTED;
    r = DataTagCheck(pWriter);
    if (r != ERR_OK)
        return r;
    /* The caller fills the bytes later: outer length fields get their final width now, so
       nothing moves behind its back. */
    if (pWriter->nStackPos >= 1) {
        r = Grow(pWriter, BTagWriterGetAvailableBuffer(pWriter), 1);
        if (r != ERR_OK)
            return r;
    }
    r = Grow(pWriter, ulSize, 0);
    if (r != ERR_OK)
        return r;
    *ppBuffer = pWriter->pBuffer + pWriter->ulPos;
    pWriter->ulPos += ulSize;
    return ERR_OK;
}

RTS_RESULT BTagWriterAppendFillBytes(BINTAGWRITER *pWriter, RTS_UI8 byFillByte, BTAG_ALIGNMENT alignment)
{
    BINTAGSAVEPOINT sp;
    RTS_RESULT r;
    if (pWriter == NULL || alignment.usModulus == 0)
        return ERR_PARAMETER;
    if (pWriter->bBufferOverflow)
        return ERR_BTAG_BUFFER_OVERFLOW;
    if (pWriter->nStackPos < 0)
        return ERR_BTAG_NO_TAG;
    (void)BTagWriterCreateSavepoint(pWriter, &sp);
    while (pWriter->ulPos % alignment.usModulus != alignment.usRemainder) {
        r = BTagWriterAppendBlob(pWriter, &byFillByte, 1);
        if (r != ERR_OK) {
            (void)BTagWriterRestoreSavepoint(pWriter, &sp);
            return r;
        }
    }
    return ERR_OK;
}

RTS_RESULT BTagWriterAppendDummyBytes(BINTAGWRITER *pWriter, RTS_UI8 byFillByte, RTS_UI32 ulSize)
{
    BINTAGSAVEPOINT sp;
    RTS_RESULT r;
    RTS_UI32 i;
    if (pWriter == NULL)
        return ERR_PARAMETER;
    if (pWriter->bBufferOverflow)
        return ERR_BTAG_BUFFER_OVERFLOW;
    if (pWriter->nStackPos < 0)
        return ERR_BTAG_NO_TAG;
    (void)BTagWriterCreateSavepoint(pWriter, &sp);
    for (i = 0; i < ulSize; i++) {
        r = BTagWriterAppendBlob(pWriter, &byFillByte, 1);
        if (r != ERR_OK) {
            (void)BTagWriterRestoreSavepoint(pWriter, &sp);
            return r;
        }
    }
    return ERR_OK;
}

RTS_RESULT BTagWriterCreateSavepoint(BINTAGWRITER *pWriter, BINTAGSAVEPOINT *pSavepoint)
{
    if (pWriter == NULL || pSavepoint == NULL)
        return ERR_PARAMETER;
    pSavepoint->ulPos = pWriter->ulPos;
    memcpy(pSavepoint->tagStack, pWriter->tagStack, sizeof pSavepoint->tagStack);
    pSavepoint->nStackPos = pWriter->nStackPos;
    pSavepoint->bBufferOverflow = pWriter->bBufferOverflow;
    return ERR_OK;
}

/* A length field as it lies in the buffer: value and width; 0 when it is not well formed. */
static int ReadField(const RTS_UI8 *p, RTS_UI32 maxWidth, RTS_UI32 *pValue, RTS_UI32 *pWidth)
{
    RTS_UI64 v = 0;
    RTS_UI32 i;
    for (i = 0; i < maxWidth; i++) {
        if (i < 5)
            v |= (RTS_UI64)(p[i] & 0x7F) << (7 * i);
        if ((p[i] & 0x80) == 0) {
            *pValue = (RTS_UI32)v;
            *pWidth = i + 1;
            return v <= 0xFFFFFFFFu;
        }
    }
    return 0;
}

RTS_RESULT BTagWriterRestoreSavepoint(BINTAGWRITER *pWriter, BINTAGSAVEPOINT *pSavepoint)
{
    int i;
    if (pWriter == NULL || pSavepoint == NULL || pWriter->ulPos < pSavepoint->ulPos ||
        pSavepoint->nStackPos >= BTAG_MAX_DEPTH)
        return ERR_PARAMETER;
    if (pWriter->iType == BTAG_WRITER_FILE)
        return ERR_NOTIMPLEMENTED;
    for (i = 0; i <= pSavepoint->nStackPos; i++) {
        BTAG_WRITERTAGINFO *saved = &pSavepoint->tagStack[i];
        RTS_UI32 v, width;
        pWriter->tagStack[i] = *saved;
        if (saved->ulSizePos >= pWriter->ulPos ||
            !ReadField(pWriter->pBuffer + saved->ulSizePos, 8, &v, &width) || v < saved->ulSize ||
            width < saved->ucSizeLength)
            return ERR_PARAMETER;
        (void)WriteMbui(pWriter->pBuffer + saved->ulSizePos, saved->ulSize, saved->ucSizeLength);
        if (width > saved->ucSizeLength)
            memmove(pWriter->pBuffer + saved->ulSizePos + saved->ucSizeLength, pWriter->pBuffer + saved->ulSizePos + width,
                    v);
    }
    pWriter->ulPos = pSavepoint->ulPos;
    pWriter->nStackPos = pSavepoint->nStackPos;
    pWriter->bBufferOverflow = pSavepoint->bBufferOverflow;
    return ERR_OK;
}

RTS_UI32 BTagWriterGetAvailableBuffer(BINTAGWRITER *pWriter)
{
    RTS_UI32 d, k = 0;
    int i;
    if (pWriter == NULL || pWriter->bBufferOverflow)
        return 0;
    d = pWriter->ulBufferSize - pWriter->ulPos;
    for (i = 0; i <= pWriter->nStackPos; i++)
        if ((RTS_UI64)aulLengthBounds[pWriter->tagStack[i].ucSizeLength] < (RTS_UI64)pWriter->tagStack[i].ulSize + d)
            k++;
    return d < 4 * k ? 0 : d - 4 * k;
}

RTS_RESULT BTagWriterFinish(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize)
{
    RTS_RESULT r = ERR_OK;
    if (pWriter == NULL)
        return ERR_PARAMETER;
    if (pWriter->bBufferOverflow)
        r = ERR_BTAG_BUFFER_OVERFLOW;
    else if (pWriter->nStackPos >= 0)
        r = ERR_BTAG_TAGS_OPEN;
    else if (pWriter->iType == BTAG_WRITER_FILESTREAM && pWriter->ulPos != 0)
        r = StreamOut(pWriter, pWriter->pBuffer, pWriter->ulPos);
    /* A stream writer gives the stream buffer up either way: a failed one is not retried. */
    if (pWriter->iType == BTAG_WRITER_FILESTREAM)
        StreamUnclaim(pWriter);
    if (r != ERR_OK) {
        if (pulSize != NULL)
            *pulSize = 0;
        return r;
    }
    if (ppBuffer != NULL)
        *ppBuffer = pWriter->pBuffer;
    if (pulSize != NULL)
        *pulSize = pWriter->ulPos;
    memset(pWriter, 0, sizeof *pWriter);
    return ERR_OK;
}

/* ---- reader ---- */

RTS_RESULT BTagReaderInit(BINTAGREADER *pReader, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize)
{
    if (pReader == NULL)
        return ERR_PARAMETER;
    memset(pReader, 0, sizeof *pReader);
    pReader->pBuffer = pBuffer;
    pReader->ulBufferSize = pBuffer != NULL ? ulBufferSize : 0;
    pReader->hFile = RTS_INVALID_HANDLE;
    pReader->nStackPos = -1;
    pReader->iType = BTAG_READER_BUFFER;
    return ERR_OK;
}

RTS_RESULT BTagReaderFileInit(BINTAGREADER *pReader, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize, RTS_HANDLE hFile)
{
    RTS_SIZE pos = 0;
    if (pReader == NULL || RTS_HANDLE_IS_BAD(hFile) || SysFileGetPos(hFile, &pos) != ERR_OK)
        return ERR_PARAMETER;
    (void)BTagReaderInit(pReader, pBuffer, ulBufferSize);
    pReader->hFile = hFile;
    pReader->iType = BTAG_READER_FILE;
    pReader->ulStartServicePos = (RTS_UI32)pos;
    return ERR_OK;
}

/* Length of the stream: the buffer, or the file from the stream's start. */
static RTS_UI32 StreamEnd(BINTAGREADER *r)
{
    RTS_RESULT res = ERR_OK;
    RTS_SIZE size;
    if (r->iType != BTAG_READER_FILE)
        return r->ulBufferSize;
    size = SysFileGetSizeByHandle(r->hFile, &res);
    if (res != ERR_OK || size <= r->ulStartServicePos)
        return 0;
    size -= r->ulStartServicePos;
    return size > 0xFFFFFFFFu ? 0xFFFFFFFFu : (RTS_UI32)size;
}

/* n bytes of the stream at pos, which the caller has checked to lie in it. */
static RTS_RESULT ReadAt(BINTAGREADER *r, RTS_UI32 pos, RTS_UI8 *p, RTS_UI32 n)
{
    RTS_RESULT res = ERR_OK;
    if (r->iType != BTAG_READER_FILE) {
        memcpy(p, r->pBuffer + pos, n);
        return ERR_OK;
    }
    if (SysFileSetPos(r->hFile, (RTS_SIZE)r->ulStartServicePos + pos) != ERR_OK)
        return ERR_FAILED;
    return SysFileRead(r->hFile, p, n, &res) == n && res == ERR_OK ? ERR_OK : ERR_FAILED;
}

static RTS_UI32 TagEnd(const BTAG_READERTAGINFO *t)
{
    return t->ulContentPos + t->ulSize;
}

/* One MBUI below the bound: 1025 past the stream, 1024 past the enclosing tag, 14 too large. */
static RTS_RESULT ReadMbui(BINTAGREADER *r, RTS_UI32 end, RTS_UI32 bound, RTS_UI32 *pValue)
{
    RTS_UI32 mask = 0xFFFFFFFFu, v = 0, i = 0;
    /* Most ids and lengths are one byte in a buffer: read it at once. */
    if (r->iType != BTAG_READER_FILE && r->ulPos < end && r->ulPos < bound && (r->pBuffer[r->ulPos] & 0x80) == 0) {
        *pValue = r->pBuffer[r->ulPos++];
        return ERR_OK;
    }
    for (;;) {
        RTS_UI8 b, group;
        if (r->ulPos >= end)
            return ERR_BTAG_BUFFER_OVERFLOW;
        if (r->ulPos >= bound)
            return ERR_BTAG_TAG_OVERRUN;
        if (ReadAt(r, r->ulPos, &b, 1) != ERR_OK)
            return ERR_BTAG_BUFFER_OVERFLOW;
        r->ulPos++;
        group = b & 0x7F;
        if (group > mask)
            return ERR_TIME_OUT_OF_RANGE; /* 14: more than 32 bits */
        if (i < 5)
            v += (RTS_UI32)group << (7 * i);
        mask >>= 7;
        i++;
        if ((b & 0x80) == 0)
            break;
    }
    *pValue = v;
    return ERR_OK;
}

static int Step(BINTAGREADER *r, int bMove, RTS_RESULT *pResult)
{
    BTAG_READERTAGINFO *cur = r->nStackPos >= 0 ? &r->tagStack[r->nStackPos] : NULL;
    RTS_UI32 end, bound, start = r->ulPos, id = 0, len = 0;
    RTS_RESULT res;
    *pResult = ERR_OK;
    end = cur == NULL || bMove ? StreamEnd(r) : 0;
    if (cur == NULL && r->ulPos >= end)
        return BTAG_ET_EOF;
    if (cur != NULL && r->ulPos == TagEnd(cur)) {
        if (bMove)
            r->nStackPos--;
        return BTAG_ET_ENDTAG;
    }
    if (cur != NULL && (cur->ulTagId & 0x80u) == 0) {
        *pResult = ERR_FAILED;
        return BTAG_ET_INVALID;
    }
    if (!bMove)
        return BTAG_ET_STARTTAG;
    if (r->nStackPos >= BTAG_MAX_DEPTH - 1) {
        *pResult = ERR_BTAG_TOO_DEEP;
        return BTAG_ET_INVALID;
    }
    bound = cur != NULL ? TagEnd(cur) : end;
    res = ReadMbui(r, end, bound, &id);
    if (res == ERR_OK)
        res = ReadMbui(r, end, bound, &len);
    if (res == ERR_OK && bound - r->ulPos < len)
        res = cur != NULL ? ERR_BTAG_TAG_OVERRUN : ERR_BTAG_BUFFER_OVERFLOW;
    if (res != ERR_OK) {
        r->ulPos = start;
        *pResult = res;
        return BTAG_ET_INVALID;
    }
    cur = &r->tagStack[++r->nStackPos];
    cur->ulTagId = id;
    cur->ulSize = len;
    cur->ulContentPos = r->ulPos;
    if ((id & 0x80u) == 0)
        r->ulPos += len;
    return BTAG_ET_STARTTAG;
}

RTS_RESULT BTagReaderMoveNext(BINTAGREADER *pReader, int *pnElementType)
{
    RTS_RESULT r;
    int et;
    if (pReader == NULL)
        return ERR_PARAMETER;
    et = Step(pReader, 1, &r);
    if (pnElementType != NULL)
        *pnElementType = et;
    return r;
}

int BTagReaderPeekNext(BINTAGREADER *pReader)
{
    RTS_RESULT r;
    if (pReader == NULL)
        return BTAG_ET_INVALID;
    return Step(pReader, 0, &r);
}

RTS_RESULT BTagReaderSkipContent(BINTAGREADER *pReader)
{
    if (pReader == NULL)
        return ERR_PARAMETER;
    if (pReader->nStackPos < 0)
        return ERR_BTAG_NO_TAG;
    pReader->ulPos = TagEnd(&pReader->tagStack[pReader->nStackPos]);
    if (pReader->iType == BTAG_READER_FILE &&
        SysFileSetPos(pReader->hFile, (RTS_SIZE)pReader->ulStartServicePos + pReader->ulPos) != ERR_OK)
        return ERR_FAILED;
    return ERR_OK;
}

/* The current tag, or null with the result for its absence. */
static const BTAG_READERTAGINFO *Current(BINTAGREADER *r, const void *pOut, RTS_RESULT *pResult)
{
    if (r == NULL || pOut == NULL) {
        *pResult = ERR_PARAMETER;
        return NULL;
    }
    if (r->nStackPos < 0) {
        *pResult = ERR_BTAG_NO_TAG;
        return NULL;
    }
    *pResult = ERR_OK;
    return &r->tagStack[r->nStackPos];
}

RTS_RESULT BTagReaderGetTagId(BINTAGREADER *pReader, RTS_UI32 *pulTagId)
{
    RTS_RESULT r;
    const BTAG_READERTAGINFO *t = Current(pReader, pulTagId, &r);
    if (t != NULL)
        *pulTagId = t->ulTagId;
    return r;
}

RTS_RESULT BTagReaderGetTagLen(BINTAGREADER *pReader, RTS_UI32 *pulTagLen)
{
    RTS_RESULT r;
    const BTAG_READERTAGINFO *t = Current(pReader, pulTagLen, &r);
    if (t != NULL)
        *pulTagLen = t->ulSize;
    return r;
}

RTS_RESULT BTagReaderIsDataTag(BINTAGREADER *pReader, RTS_BOOL *pbIsDataTag)
{
    RTS_RESULT r;
    const BTAG_READERTAGINFO *t = Current(pReader, pbIsDataTag, &r);
    if (t != NULL)
        *pbIsDataTag = (t->ulTagId & 0x80u) == 0;
    return r;
}

RTS_RESULT BTagReaderGetComplexContent(BINTAGREADER *pReader, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize)
{
    RTS_RESULT r;
    const BTAG_READERTAGINFO *t = Current(pReader, ppBuffer, &r);
    if (t == NULL)
        return r;
    if (pReader->iType != BTAG_READER_FILE) {
        *ppBuffer = pReader->pBuffer + t->ulContentPos;
    } else {
        /* Each content takes its own part of the scratch buffer. */
        if (t->ulSize > pReader->ulBufferSize || ReadAt(pReader, t->ulContentPos, pReader->pBuffer, t->ulSize) != ERR_OK)
            return ERR_FAILED;
        *ppBuffer = pReader->pBuffer;
        pReader->pBuffer += t->ulSize;
        pReader->ulBufferSize -= t->ulSize;
    }
    if (pulSize != NULL)
        *pulSize = t->ulSize;
    return ERR_OK;
}

RTS_RESULT BTagReaderGetContent(BINTAGREADER *pReader, RTS_UI8 **ppBuffer, RTS_UI32 *pulSize)
{
    RTS_RESULT r;
    const BTAG_READERTAGINFO *t = Current(pReader, ppBuffer, &r);
    if (t == NULL)
        return r;
    if ((t->ulTagId & 0x80u) != 0)
        return ERR_BTAG_NOT_DATA_TAG;
    return BTagReaderGetComplexContent(pReader, ppBuffer, pulSize);
}

RTS_RESULT BTagReaderGetString(BINTAGREADER *pReader, char **ppString, RTS_UI32 *pulSize, RTS_BOOL bAddEndOfString)
{
    RTS_UI8 *p = NULL, *z;
    RTS_UI32 n = 0;
    RTS_RESULT r;
    if (ppString == NULL || pulSize == NULL)
        return ERR_PARAMETER;
    r = BTagReaderGetContent(pReader, &p, &n);
    if (r != ERR_OK)
        return r;
    if (n == 0) {
        *ppString = (char *)s_szEmptyString;
        *pulSize = bAddEndOfString ? 1 : 0;
        return ERR_OK;
    }
    *ppString = (char *)p;
    z = (RTS_UI8 *)memchr(p, 0, n);
    if (z != NULL) {
        *pulSize = (RTS_UI32)(z - p) + 1;
        return ERR_OK;
    }
    *pulSize = n;
    if (!bAddEndOfString)
        return ERR_OK;
    /* Callers rely on a terminated string: the last character gives way, and the answer says so. */
    p[n - 1] = 0;
    return ERR_BUFFERSIZE;
}

RTS_RESULT BTagReaderCreateSavepoint(BINTAGREADER *pReader, BINTAGREADERSAVEPOINT *pSavepoint)
{
    if (pReader == NULL || pSavepoint == NULL)
        return ERR_PARAMETER;
    pSavepoint->ulPos = pReader->ulPos;
    memcpy(pSavepoint->tagStack, pReader->tagStack, sizeof pSavepoint->tagStack);
    pSavepoint->nStackPos = pReader->nStackPos;
    return ERR_OK;
}

RTS_RESULT BTagReaderRestoreSavepoint(BINTAGREADER *pReader, BINTAGREADERSAVEPOINT *pSavepoint)
{
    if (pReader == NULL || pSavepoint == NULL || pReader->ulPos < pSavepoint->ulPos ||
        pSavepoint->nStackPos < -1 || pSavepoint->nStackPos >= BTAG_MAX_DEPTH)
        return ERR_PARAMETER;
    pReader->ulPos = pSavepoint->ulPos;
    memcpy(pReader->tagStack, pSavepoint->tagStack, sizeof pReader->tagStack);
    pReader->nStackPos = pSavepoint->nStackPos;
    return ERR_OK;
}

/* Takes the current data tag's content and steps past its end. */
static RTS_UI8 *TakeData(BINTAGREADER *r, RTS_UI32 *pulSize, RTS_RESULT *pResult)
{
    BTAG_READERTAGINFO *t = &r->tagStack[r->nStackPos];
    RTS_UI8 *p = NULL;
    RTS_RESULT res;
    if (BTagReaderGetComplexContent(r, &p, pulSize) != ERR_OK) {
        *pResult = ERR_FAILED;
        return NULL;
    }
    r->ulPos = TagEnd(t);
    if (Step(r, 1, &res) != BTAG_ET_ENDTAG) {
        *pResult = ERR_FAILED;
        return NULL;
    }
    *pResult = ERR_OK;
    return p;
}

/* The reader stands in a top-level tag just entered. */
static RTS_UI8 *FromTopLevel(BINTAGREADER *r, RTS_UI32 *pulTop, RTS_UI32 *pulTag, RTS_UI32 *pulSize,
                             RTS_RESULT *pResult)
{
    RTS_UI32 id = r->tagStack[r->nStackPos].ulTagId;
    RTS_RESULT res;
    if ((id & 0x80u) != 0) {
        *pulTop = id;
        if (Step(r, 0, &res) != BTAG_ET_STARTTAG || Step(r, 1, &res) != BTAG_ET_STARTTAG) {
            *pResult = ERR_FAILED;
            return NULL;
        }
        *pulTag = r->tagStack[r->nStackPos].ulTagId;
        /* Two levels only: a parent inside a parent is not such a stream. */
        if ((*pulTag & 0x80u) != 0) {
            *pResult = ERR_FAILED;
            return NULL;
        }
    } else {
        *pulTop = BTAG_NO_PARENT;
        *pulTag = id;
    }
    return TakeData(r, pulSize, pResult);
}

static RTS_UI8 *Done(RTS_UI8 *p, RTS_RESULT r, RTS_RESULT *pResult)
{
    if (pResult != NULL)
        *pResult = r;
    return r == ERR_OK ? p : NULL;
}

RTS_UI8 *BTagReaderGetFirstTag(BINTAGREADER *pReader, RTS_UI32 *pulToplevelTag, RTS_UI32 *pulTag,
                               RTS_UI32 *pulSize, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    RTS_UI8 *p;
    int et;
    if (pReader == NULL || pulToplevelTag == NULL || pulTag == NULL)
        return Done(NULL, ERR_PARAMETER, pResult);
    et = Step(pReader, 1, &r);
    if (r != ERR_OK)
        return Done(NULL, ERR_FAILED, pResult);
    if (et != BTAG_ET_STARTTAG)
        return Done(NULL, ERR_BTAG_NO_MORE, pResult);
    p = FromTopLevel(pReader, pulToplevelTag, pulTag, pulSize, &r);
    return Done(p, r, pResult);
}

RTS_UI8 *BTagReaderGetNextTag(BINTAGREADER *pReader, RTS_UI32 *pulToplevelTag, RTS_UI32 *pulTag,
                              RTS_UI32 *pulSize, RTS_RESULT *pResult)
{
    RTS_RESULT r;
    RTS_UI8 *p;
    int et;
    if (pReader == NULL || pulToplevelTag == NULL || pulTag == NULL)
        return Done(NULL, ERR_PARAMETER, pResult);
    if (Step(pReader, 0, &r) == BTAG_ET_STARTTAG) {
        if (Step(pReader, 1, &r) != BTAG_ET_STARTTAG)
            return Done(NULL, ERR_FAILED, pResult);
        *pulTag = pReader->tagStack[pReader->nStackPos].ulTagId;
        if ((*pulTag & 0x80u) != 0) {
            /* A parent after a top-level data tag starts a new group of its own. */
            if (pReader->nStackPos != 0)
                return Done(NULL, ERR_FAILED, pResult);
            p = FromTopLevel(pReader, pulToplevelTag, pulTag, pulSize, &r);
            return Done(p, r, pResult);
        }
        if (pReader->nStackPos == 0)
            *pulToplevelTag = BTAG_NO_PARENT;
        p = TakeData(pReader, pulSize, &r);
        return Done(p, r, pResult);
    }
    if (pReader->nStackPos >= 0) {
        pReader->ulPos = TagEnd(&pReader->tagStack[pReader->nStackPos]);
        if (Step(pReader, 1, &r) != BTAG_ET_ENDTAG)
            return Done(NULL, ERR_FAILED, pResult);
    }
    et = Step(pReader, 1, &r);
    if (r != ERR_OK || et != BTAG_ET_STARTTAG)
        return Done(NULL, ERR_BTAG_NO_MORE, pResult);
    p = FromTopLevel(pReader, pulToplevelTag, pulTag, pulSize, &r);
    return Done(p, r, pResult);
}
