/* CmpBinTagUtil.c: the component frame, the buffer writer and the buffer reader of the binary
 * tag format. */
#include "CmpBinTagUtil.h"

#include <string.h>

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpBinTagUtil, CMPID_CmpBinTagUtil, 0x0305110A)

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit; /* no state: writers and readers belong to their callers */
    return 0;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulHook;
    (void)ulParam1;
    (void)ulParam2;
    return ERR_OK;
}

#define BTAG_WRITER_BUFFER 1
#define BTAG_READER_BUFFER 1
#define BTAG_ET_INVALID (-1)
#define BTAG_ET_STARTTAG 0
#define BTAG_ET_ENDTAG 1
#define BTAG_ET_EOF 2
#define BTAG_NO_PARENT 0xFFFFFFFFu
#define ERR_BTAG_NO_MORE ERR_NO_OBJECT /* 16 */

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

/* ---- writer ---- */

RTS_RESULT BTagWriterInit(BINTAGWRITER *pWriter, RTS_UI8 *pBuffer, RTS_UI32 ulBufferSize)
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
    return ERR_OK;
}

/* Makes room for c more content bytes in every open tag, widening length fields that would
   overflow; with bReserve only the widths are prepared. */
static RTS_RESULT Grow(BINTAGWRITER *w, RTS_UI32 c, int bReserve)
{
    RTS_UI64 t = c;
    RTS_UI32 d = c;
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
    if ((RTS_UI64)(w->ulBufferSize - w->ulPos) < t) {
        w->bBufferOverflow = 1;
        return ERR_BTAG_BUFFER_OVERFLOW;
    }
    for (i = w->nStackPos; i >= 0; i--) {
        BTAG_WRITERTAGINFO *e = &w->tagStack[i];
        e->ulSize += d;
        if (e->ulSize > aulLengthBounds[e->ucSizeLength]) {
            RTS_UI32 start = e->ulSizePos + e->ucSizeLength;
            memmove(w->pBuffer + start + 4, w->pBuffer + start, w->ulPos - start);
            w->ulPos += 4;
            e->ucSizeLength = (RTS_UI8)(e->ucSizeLength + 4);
            d += 4;
            for (j = i + 1; j <= w->nStackPos; j++)
                w->tagStack[j].ulSizePos += 4;
        }
        if (bReserve)
            e->ulSize -= c;
        (void)WriteMbui(w->pBuffer + e->ulSizePos, e->ulSize, e->ucSizeLength);
    }
    return ERR_OK;
}

RTS_RESULT BTagWriterStartTag(BINTAGWRITER *pWriter, RTS_UI32 ulTagId, BTAG_ALIGNMENT contentAlignment,
                              RTS_UI32 ulMinLengthSize)
{
    RTS_UI32 n, h, a;
    RTS_RESULT r;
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
    r = Grow(pWriter, h, 0);
    if (r != ERR_OK)
        return r;
    (void)WriteMbui(pWriter->pBuffer + pWriter->ulPos, ulTagId, n);
    (void)WriteMbui(pWriter->pBuffer + pWriter->ulPos + n, 0, h - n);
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
    if (r != ERR_OK)
        return r;
    if (ulSize > 0)
        memcpy(pWriter->pBuffer + pWriter->ulPos, pBlob, ulSize);
    pWriter->ulPos += ulSize;
    return ERR_OK;
}

RTS_RESULT BTagWriterAppendRaw(BINTAGWRITER *pWriter, RTS_UI8 **ppBuffer, RTS_UI32 ulSize)
{
    RTS_RESULT r;
    if (pWriter == NULL || ppBuffer == NULL)
        return ERR_PARAMETER;
    *ppBuffer = NULL;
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

static RTS_UI32 TagEnd(const BTAG_READERTAGINFO *t)
{
    return t->ulContentPos + t->ulSize;
}

/* One MBUI below the bound: 1025 past the buffer, 1024 past the enclosing tag, 14 too large. */
static RTS_RESULT ReadMbui(BINTAGREADER *r, RTS_UI32 bound, RTS_UI32 *pValue)
{
    RTS_UI32 mask = 0xFFFFFFFFu, v = 0, i = 0;
    for (;;) {
        RTS_UI8 b, group;
        if (r->ulPos >= r->ulBufferSize)
            return ERR_BTAG_BUFFER_OVERFLOW;
        if (r->ulPos >= bound)
            return ERR_BTAG_TAG_OVERRUN;
        b = r->pBuffer[r->ulPos++];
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
    RTS_UI32 bound, start = r->ulPos, id = 0, len = 0;
    RTS_RESULT res;
    *pResult = ERR_OK;
    if (cur == NULL && r->ulPos >= r->ulBufferSize)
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
    bound = cur != NULL ? TagEnd(cur) : r->ulBufferSize;
    res = ReadMbui(r, bound, &id);
    if (res == ERR_OK)
        res = ReadMbui(r, bound, &len);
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

/* Takes the current data tag's content and steps past its end. */
static RTS_UI8 *TakeData(BINTAGREADER *r, RTS_UI32 *pulSize, RTS_RESULT *pResult)
{
    BTAG_READERTAGINFO *t = &r->tagStack[r->nStackPos];
    RTS_UI8 *p = r->pBuffer + t->ulContentPos;
    RTS_RESULT res;
    if (pulSize != NULL)
        *pulSize = t->ulSize;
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
