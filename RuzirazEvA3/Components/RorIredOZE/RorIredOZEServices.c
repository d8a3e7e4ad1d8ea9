/* RorIredOZEServices.c: the certificate services over bin tags, and the status records of
 * background operations. The services keep a store handle and the records of their own, made
 * on first use and released by ExitX509ServiceHandler. */
#include "RorIredOZEServices.h"

#include "CmpBinTagUtil.h"
#include "CmpMemPool.h"
#include "CmpMgr.h"
#include "RorIredOZE.h"
#include "RorIredOZECert.h"
#include "SysSem.h"
#include "SysSocket.h"
#include "SysTimeRtc.h"

#include <stdio.h>
#include <string.h>

/* Passed as the owner name when the record pool is created, when a block is taken from it and when
   it is deleted; these calls have to agree on it. */
#define SERVICES_OWNER "RorIredOZE"
/* Stands for "nothing there" in two places: as the enclosing tag of a top-level tag in
   ReadRequest, and as the search value for an operation or handle that a status request left out. */
#define NO_VALUE 0xFFFFFFFFu
/* Encloses all tags of one use case in the reply of service 6; WriteUseCase opens and closes it
   with this same number. */
#define TAG_USE_CASE 0x81u

/* One record per background operation. GetAsyncResult makes it, FinishedSelfSignedCallback enters
   the outcome, and it goes back to the pool when the outcome is fetched, when its channel is gone,
   or when the job could not be started. */
typedef struct
{
    RTS_UI32 ui32ChannelId;
    /* The number the client gets in tag 27 and sends back to ask for the status. */
    RTS_UI32 ui32Handle;
    RTS_UI32 ui32Operation;
    /* The use case the job works for; NULL once the job has finished, as the use case may be
       removed from then on. */
    CertApplication *pUseCase;
    /* ERR_PENDING until the callback runs, then ERR_OK or ERR_FAILED. GetStatus takes these last
       two as the sign that the record can go. */
    RTS_RESULT status;
    /* Set when the channel closes while the job still runs; it leaves the release of the record to
       the callback. */
    RTS_BOOL bChannelClosed;
} AsyncOperationResult;

/* State shared by all services. ResetState touches just the two handles, so the handle counter and
   the access check outlive ExitX509ServiceHandler. */
static struct
{
    RTS_HANDLE hCertStoreServices;
    RTS_HANDLE hOperationsMemPool;
    /* Counts up under the pool's lock, so two records made at the same time get different numbers. */
    RTS_UI32 ui32NextHandle;
    /* While this is NULL, the services that change the store or start work are refused for all
       channels. */
    PFX509SERVICEACCESSCHECK pfAccessCheck;
} s;
/* Lets ResetState run a single time before SetUp or ExitX509ServiceHandler looks at the handles,
   whichever of them comes first. */
static SYS_SEM_ONCE s_once = SYS_SEM_ONCE_INIT;
/* Guards the creation and the release of both handles against each other. */
static SYS_SEM_STATIC s_setUp = SYS_SEM_STATIC_INIT;

/* For the tags whose content WriteData and WriteFromStore pad before closing; align42 below goes
   with the result tag and its 2 bytes of content. */
static const BTAG_ALIGNMENT align40 = {4, 0};
static const BTAG_ALIGNMENT align42 = {4, 2};

/* Marks both handles as not created. It releases nothing, so it may run only before their first
   use or after they have been closed. */
static void ResetState(void)
{
    s.hCertStoreServices = RTS_INVALID_HANDLE;
    s.hOperationsMemPool = RTS_INVALID_HANDLE;
}

/* The services' store and records, on first use. */
static void SetUp(void)
{
    /* Errors are not passed on from here: a handle that could not be made stays bad, the record
       functions test for that, and the next request tries again. */
    RTS_RESULT r;
    SysSemOnce(&s_once, ResetState);
    /* Test and creation have to be one step; otherwise two first requests could both open a store
       and a pool, and one pair would be lost. */
    SysSemStaticEnter(&s_setUp);
    if (RTS_HANDLE_IS_BAD(s.hCertStoreServices))
        s.hCertStoreServices = X509CertStoreOpen(CMPID_RorIredOZE, &r);
    if (RTS_HANDLE_IS_BAD(s.hOperationsMemPool))
        s.hOperationsMemPool = MemPoolCreateDynamic(SERVICES_OWNER, 16, sizeof(AsyncOperationResult), &r);
    SysSemStaticLeave(&s_setUp);
}

/* Acquires nothing, since SetUp opens the store and the pool with the first request. */
RTS_RESULT InitX509ServiceHandler(void)
{
    return ERR_OK;
}

/* Closes the store and deletes the pool together with the records still in it. A second call finds
   bad handles and does nothing, and a later request would set everything up again. */
RTS_RESULT ExitX509ServiceHandler(void)
{
    /* Needed here too, because the exit may come without any request before it. */
    SysSemOnce(&s_once, ResetState);
    SysSemStaticEnter(&s_setUp);
    if (!RTS_HANDLE_IS_BAD(s.hCertStoreServices))
        (void)X509CertStoreClose(s.hCertStoreServices);
    if (!RTS_HANDLE_IS_BAD(s.hOperationsMemPool))
        (void)MemPoolDelete(s.hOperationsMemPool, SERVICES_OWNER);
    /* Still inside the semaphore, so SetUp sees either usable handles or invalid ones, never
       handles already closed. */
    ResetState();
    SysSemStaticLeave(&s_setUp);
    return ERR_OK;
}

/* Registers the function that X509ServiceHandler asks before services 1, 3, 4 and 7. Services 2,
   5, 6 and 9 run without asking it. */
void X509ServiceSetAccessCheck(PFX509SERVICEACCESSCHECK pfCheck)
{
    s.pfAccessCheck = pfCheck;
}

/* ---- status records ---- */

static AsyncOperationResult *GetAsyncResult(RTS_UI32 ui32Operation, RTS_UI32 ui32ChannelId, CertApplication *pUseCase)
{
    /* Returns NULL when there is no pool or no free block, and CreateSelfSignedService reports
       that as ERR_FAILED. The caller may use the record after the unlock: while it is pending,
       neither GetStatus nor RemoveChannel releases it. */
    AsyncOperationResult *p;
    RTS_RESULT r;
    if (RTS_HANDLE_IS_BAD(s.hOperationsMemPool))
        return NULL;
    MemPoolLock(s.hOperationsMemPool);
    p = (AsyncOperationResult *)MemPoolGetBlock2(s.hOperationsMemPool, 1, SERVICES_OWNER, &r);
    if (p != NULL) {
        /* Also clears bChannelClosed, which may be left over from the block's former use. */
        memset(p, 0, sizeof *p);
        p->status = ERR_PENDING;
        p->ui32ChannelId = ui32ChannelId;
        p->ui32Operation = ui32Operation;
        /* The first record gets handle 0 and the next one 1, so 0 is a valid handle and can't
           serve as "none". */
        p->ui32Handle = s.ui32NextHandle++;
        p->pUseCase = pUseCase;
        (void)MemPoolAddUsedBlock(p);
    }
    MemPoolUnlock(s.hOperationsMemPool);
    return p;
}

/* Under the pool's lock. */
static void Release(AsyncOperationResult *p)
{
    (void)MemPoolRemoveUsedBlock(p);
    (void)MemPoolPutBlock(p);
}

/* A record answers only the channel that started it. */
static RTS_RESULT GetStatus(RTS_UI32 ui32Operation, RTS_UI32 ui32Handle, RTS_UI32 ui32ChannelId)
{
    /* Walks the records until operation, handle and channel all match. A wrong handle and a handle
       of another channel give the same ERR_INVALID_HANDLE, so a client learns nothing about
       foreign operations. */
    AsyncOperationResult *p;
    RTS_RESULT r = ERR_INVALID_HANDLE, rr;
    if (RTS_HANDLE_IS_BAD(s.hOperationsMemPool))
        return ERR_INVALID_HANDLE;
    MemPoolLock(s.hOperationsMemPool);
    for (p = (AsyncOperationResult *)MemPoolGetFirstBlock(s.hOperationsMemPool, &rr); p != NULL;
         p = (AsyncOperationResult *)MemPoolGetNextBlock(s.hOperationsMemPool, p, &rr)) {
        if (p->ui32Operation == ui32Operation && p->ui32Handle == ui32Handle && p->ui32ChannelId == ui32ChannelId) {
            r = p->status;
            /* A final status is delivered once: the record goes with it, and asking again gives
               ERR_INVALID_HANDLE. ERR_PENDING leaves the record for the next question. */
            if (r == ERR_OK || r == ERR_FAILED)
                Release(p);
            /* Must leave the loop here, since the record may just have been released and can't
               lead to the next one. */
            break;
        }
    }
    MemPoolUnlock(s.hOperationsMemPool);
    return r;
}

/* Counts the records in use: running operations as well as finished ones whose status nobody has
   fetched. Without a pool the count is 0. */
RTS_I32 X509ServiceOperationCount(void)
{
    RTS_I32 n = 0;
    RTS_RESULT r;
    void *p;
    if (RTS_HANDLE_IS_BAD(s.hOperationsMemPool))
        return 0;
    MemPoolLock(s.hOperationsMemPool);
    for (p = MemPoolGetFirstBlock(s.hOperationsMemPool, &r); p != NULL;
         p = MemPoolGetNextBlock(s.hOperationsMemPool, p, &r))
        n++;
    MemPoolUnlock(s.hOperationsMemPool);
    return n;
}

/* Drops what a closed channel leaves behind. Finished records go at once; running ones are marked
   and go when their job ends. */
RTS_RESULT RemoveChannel(RTS_UI32 ui32ChannelId)
{
    AsyncOperationResult *p, *next;
    RTS_RESULT r;
    if (RTS_HANDLE_IS_BAD(s.hOperationsMemPool))
        return ERR_OK;
    MemPoolLock(s.hOperationsMemPool);
    for (p = (AsyncOperationResult *)MemPoolGetFirstBlock(s.hOperationsMemPool, &r); p != NULL; p = next) {
        /* Fetched before the record is handled, because Release takes it out of the list. */
        next = (AsyncOperationResult *)MemPoolGetNextBlock(s.hOperationsMemPool, p, &r);
        if (p->ui32ChannelId != ui32ChannelId)
            continue;
        /* The running job holds a pointer to this record as its callback parameter, so the block
           must not return to the pool yet. */
        if (p->status == ERR_PENDING)
            p->bChannelClosed = 1;
        else
            Release(p);
    }
    MemPoolUnlock(s.hOperationsMemPool);
    return ERR_OK;
}

/* Event hook that turns the closing of a channel into RemoveChannel; other events and a missing
   parameter are ignored. */
void CBX509ServerChannelClosed(EventParam *pEventParam)
{
    /* The parameter is read as a 32-bit number of which the low 16 bits count: 0x00030005 removes
       the records of channel 5. */
    if (pEventParam != NULL && pEventParam->EventId == 0x10001 && pEventParam->usParamId == 1 &&
        pEventParam->pParameter != NULL)
        (void)RemoveChannel(*(const RTS_UI32 *)pEventParam->pParameter & 0xFFFFu);
}

/* Ends a self-signed job: stores the outcome, frees the use case for the next job and closes the
   certificate handle, which belongs to this function. */
static void FinishedSelfSignedCallback(X509AsyncResult *pResult)
{
    AsyncOperationResult *p;
    RTS_HANDLE hCert;
    /* The selfSigned part of the result is read only for operation 1. */
    if (pResult == NULL || pResult->ui32Operation != 1)
        return;
    /* The record that CreateSelfSignedService handed over when it started the job. */
    p = (AsyncOperationResult *)pResult->pCallbackParam;
    hCert = pResult->Result.selfSigned.hCert;
    if (p != NULL && !RTS_HANDLE_IS_BAD(s.hOperationsMemPool)) {
        /* Lock order: the pool first, then the use cases. CreateSelfSignedService gives up the use
           case lock before it takes the pool's; holding both the other way round could block the
           two for good. */
        MemPoolLock(s.hOperationsMemPool);
        CertApplicationLock();
        p->status = RTS_HANDLE_IS_BAD(hCert) ? ERR_FAILED : ERR_OK;
        if (p->pUseCase != NULL) {
            /* Cleared before the removal check. That call may end the use case, so it is not
               touched afterwards and the record forgets it. */
            p->pUseCase->bGeneratingSelfSigned = 0;
            CertApplicationCheckRemove(p->pUseCase);
        }
        p->pUseCase = NULL;
        CertApplicationUnlock();
        /* With the channel closed nobody can fetch the status any more, so the record ends here. */
        if (p->bChannelClosed)
            Release(p);
        MemPoolUnlock(s.hOperationsMemPool);
    }
    /* Done outside the locks, and also when there was no record or pool to report to. */
    if (!RTS_HANDLE_IS_BAD(hCert))
        (void)X509CertClose(hCert);
}

/* ---- requests ---- */

typedef struct
{
    /* From tags 1 and 7; RTS_TRUST_NONE when the tag is missing. */
    RTS_I16 trustLevel, destLevel;
    /* This and cert point into the request's own bytes without a copy, so they are valid only as
       long as the request buffer. */
    RtsByteString thumbprint;
    RtsByteString cert;
    /* From tags 3, 9, 24, 27 and 28, in this order. */
    RTS_UI32 useCase, keyLength, days, statusHandle, operation;
    /* They tell a missing tag from one with the value 0, and let ReadRequest notice a tag sent
       twice. */
    RTS_BOOL hasTrust, hasDest, hasThumb, hasCert, hasUseCase, hasKeyLength, hasDays, hasHandle, hasOperation;
    /* Set by the presence of a tag 23 with 4 bytes; its value is not looked at. */
    RTS_BOOL bDeleteKey;
} X509Request;

/* Accepts exactly 4 bytes with a value from 1 to 4; a 5, or a 2-byte tag, gives RTS_TRUST_NONE and
   ERR_PARAMETER. On success *pResult is left alone, so the caller has to preset it. */
static RTS_I16 parseTrustLevel(RTS_UI32 tagSize, const RTS_UI8 *pContent, RTS_RESULT *pResult)
{
    RTS_UI32 v;
    if (tagSize == 4) {
        /* Copied instead of read through a pointer, as the content need not be aligned for a
           32-bit access. */
        memcpy(&v, pContent, 4);
        if (v >= 1 && v <= 4)
            return (RTS_I16)v;
    }
    if (pResult != NULL)
        *pResult = ERR_PARAMETER;
    return RTS_TRUST_NONE;
}

/* A 32-bit number from the first 4 bytes; 0 when the content is shorter. */
static int First4(const RTS_UI8 *p, RTS_UI32 size, RTS_UI32 *pValue)
{
    /* Longer content is accepted and its rest ignored; for shorter content *pValue keeps its old
       value. */
    if (size < 4)
        return 0;
    memcpy(pValue, p, 4);
    return 1;
}

/* Reads every tag of the request: 0, or 2 for a malformed one. */
static RTS_RESULT ReadRequest(BINTAGREADER *pReader, RTS_UI16 usService, X509Request *q)
{
    RTS_UI32 top, tag, size;
    RTS_RESULT r, res = ERR_OK;
    RTS_UI8 *p;
    memset(q, 0, sizeof *q);
    /* The memset alone would leave 0 here, which is not what stands for a missing level. */
    q->trustLevel = q->destLevel = RTS_TRUST_NONE;
    for (p = BTagReaderGetFirstTag(pReader, &top, &tag, &size, &r); r == ERR_OK;
         p = BTagReaderGetNextTag(pReader, &top, &tag, &size, &r)) {
        /* The tags of a request all lie at the top level; a nested one makes it malformed. */
        if (top != NO_VALUE || p == NULL)
            return ERR_PARAMETER;
        /* Service 2 is strict about its tags, while the other services skip those they don't know.
           Tag 2 is let through but has no effect below. */
        if (usService == 2 && tag != 1 && tag != 2 && tag != 4)
            return ERR_PARAMETER;
        switch (tag) {
        case 1:
        case 7:
            /* A second tag of the same kind is refused instead of overriding the first, so a
               request has one meaning. */
            if (tag == 1 ? q->hasTrust : q->hasDest)
                return ERR_PARAMETER;
            *(tag == 1 ? &q->trustLevel : &q->destLevel) = parseTrustLevel(size, p, &res);
            if (res != ERR_OK)
                return res;
            *(tag == 1 ? &q->hasTrust : &q->hasDest) = 1;
            break;
        case 3:
            if (q->hasUseCase)
                return ERR_PARAMETER;
            /* Service 6 wants exactly 4 bytes. Elsewhere longer content is cut to its first 4, and
               shorter content counts as a missing tag. */
            if (usService == 6 && size != 4)
                return ERR_PARAMETER;
            q->hasUseCase = First4(p, size, &q->useCase);
            break;
        case 4:
        case 5:
            /* An empty thumbprint or certificate counts as not sent, so it doesn't block a later
               tag with content. */
            if (size == 0)
                break;
            if (tag == 4 ? q->hasThumb : q->hasCert)
                return ERR_PARAMETER;
            {
                RtsByteString *b = tag == 4 ? &q->thumbprint : &q->cert;
                b->pByData = p;
                b->ui32Len = b->ui32MaxLen = size;
            }
            *(tag == 4 ? &q->hasThumb : &q->hasCert) = 1;
            break;
        case 9:
        case 24:
            /* Content that is too short leaves the flag at 0, and the service falls back to its
               default. */
            if (tag == 9 ? q->hasKeyLength : q->hasDays)
                return ERR_PARAMETER;
            *(tag == 9 ? &q->hasKeyLength : &q->hasDays) = First4(p, size, tag == 9 ? &q->keyLength : &q->days);
            break;
        case 23:
            if (size == 4)
                q->bDeleteKey = 1;
            break;
        case 27:
        case 28:
            if (tag == 27 ? q->hasHandle : q->hasOperation)
                return ERR_PARAMETER;
            /* Unlike key length and days, a handle or operation that is too short makes the whole
               request malformed. */
            if (!First4(p, size, tag == 27 ? &q->statusHandle : &q->operation))
                return ERR_PARAMETER;
            *(tag == 27 ? &q->hasHandle : &q->hasOperation) = 1;
            break;
        default:
            break;
        }
    }
    /* The end of the request or a stream the reader gives up on ends the reading. */
    return ERR_OK;
}

/* ---- replies ---- */

static RTS_RESULT WriteData(BINTAGWRITER *w, RTS_UI32 tag, const void *p, RTS_UI32 size)
{
    /* Start, content, padding and end must follow in this order; the first failing step skips the
       rest and is returned. Size 0 writes an empty tag, which tags 25 and 26 use as a plain flag. */
    RTS_RESULT r = BTagWriterStartTag(w, tag, align40, 0);
    if (r == ERR_OK && size > 0)
        r = BTagWriterAppendBlob(w, p, size);
    if (r == ERR_OK)
        r = BTagWriterAppendFillBytes(w, 0, align40);
    if (r == ERR_OK)
        r = BTagWriterEndTag(w, tag);
    return r;
}

/* The terminating zero is not part of the content, so an empty text becomes an empty tag. */
static RTS_RESULT WriteText(BINTAGWRITER *w, RTS_UI32 tag, const char *psz)
{
    return WriteData(w, tag, psz, (RTS_UI32)strlen(psz));
}

/* The result tag with room for the result, filled in at the end. */
static RTS_RESULT ReserveResult(BINTAGWRITER *w, RTS_UI8 **ppResult)
{
    RTS_RESULT r = BTagWriterStartTag(w, X509_SERVICE_RESULT_TAG, align42, 0);
    /* The returned place lies in the reply buffer itself. The result can thus stand first in the
       reply although it is known last. */
    if (r == ERR_OK)
        r = BTagWriterAppendRaw(w, ppResult, 2);
    if (r == ERR_OK)
        r = BTagWriterEndTag(w, X509_SERVICE_RESULT_TAG);
    return r;
}

/* The reply carries 16 bits of the result. A NULL place means that the reservation failed, and
   nothing is stored. */
static void StoreResult(RTS_UI8 *p, RTS_RESULT result)
{
    RTS_I16 v = (RTS_I16)result;
    if (p != NULL)
        memcpy(p, &v, 2);
}

/* A tag whose content the store writes straight into the reply: tag 5 the DER form, tag 4 the
   thumbprint. */
static RTS_RESULT WriteFromStore(BINTAGWRITER *w, RTS_UI32 tag, RTS_HANDLE hCert)
{
    RtsByteString b = {0, 0, NULL, 0};
    RTS_UI32 alg = 0;
    RTS_UI8 *place = NULL;
    RTS_RESULT r = BTagWriterStartTag(w, tag, align40, 0);
    if (r != ERR_OK)
        return r;
    /* The DER form has no fixed length: this first call, without a buffer, asks for it, and the
       call below fills the place. A thumbprint gets a fixed 20 bytes. */
    if (tag == 5) {
        (void)X509CertGetBinary(hCert, RTS_ENCODING_DER, &b);
    } else {
        b.ui32MaxLen = 0;
        b.ui32Len = 20;
    }
    if (b.ui32Len == 0)
        return ERR_FAILED;
    r = BTagWriterAppendRaw(w, &place, b.ui32Len);
    /* An overflow keeps its own code, and other writer errors become ERR_FAILED. */
    if (r != ERR_OK)
        return r == ERR_BTAG_BUFFER_OVERFLOW ? r : ERR_FAILED;
    /* Now the byte string describes the reserved place: room for what was asked, nothing in it
       yet. */
    b.pByData = place;
    b.ui32MaxLen = b.ui32Len;
    b.ui32Len = 0;
    r = tag == 5 ? X509CertGetBinary(hCert, RTS_ENCODING_DER, &b) : X509CertGetThumbprint(hCert, &alg, &b);
    if (r == ERR_OK)
        r = BTagWriterAppendFillBytes(w, 0, align40);
    if (r == ERR_OK)
        r = BTagWriterEndTag(w, tag);
    return r;
}

/* Looks for the first certificate with the request's trust level and thumbprint. The caller has to
   close the returned handle; the filter refers to q's thumbprint without copying it. */
static RTS_HANDLE Search(X509Request *q, RTS_RESULT *pResult)
{
    RtsX509CertFilter f[2];
    memset(f, 0, sizeof f);
    f[0].filterType = RTS_CERT_FILTER_TRUSTLEVEL;
    f[0].filterContent.trustLevel = q->trustLevel;
    f[1].filterType = RTS_CERT_FILTER_THUMBPRINT;
    f[1].filterContent.thumpbrint = &q->thumbprint;
    return X509CertStoreSearchGetFirst(s.hCertStoreServices, f, 2, pResult);
}

/* Service 1. There is no content besides the result, so the result tag is written whole at the end
   instead of being reserved. A refused access skips reading and storing and becomes the reply's
   result. */
static RTS_RESULT ImportCertService(BINTAGREADER *pReader, BINTAGWRITER *pWriter, RTS_RESULT access)
{
    X509Request q;
    RTS_RESULT r = access;
    if (r == ERR_OK)
        r = ReadRequest(pReader, 1, &q);
    if (r == ERR_OK) {
        RTS_RESULT pr;
        /* Without a certificate tag, or when parsing fails, the store is called with a bad handle
           and its answer becomes the result. */
        RTS_HANDLE hCert = q.hasCert ? X509ParseCertificate(&q.cert, RTS_ENCODING_DER, &pr) : RTS_INVALID_HANDLE;
        r = X509CertStoreAddCert(s.hCertStoreServices, RTS_INVALID_HANDLE, hCert, q.trustLevel);
        if (!RTS_HANDLE_IS_BAD(hCert))
            (void)X509CertClose(hCert);
    }
    {
        RTS_I16 v = (RTS_I16)r;
        RTS_RESULT w = BTagWriterStartTag(pWriter, X509_SERVICE_RESULT_TAG, align42, 0);
        if (w == ERR_OK)
            w = BTagWriterAppendBlob(pWriter, &v, 2);
        if (w == ERR_OK)
            (void)BTagWriterEndTag(pWriter, X509_SERVICE_RESULT_TAG);
    }
    return r;
}

/* Services 2 (export), 3 (delete) and 4 (move) share the search for the certificate. r comes in as
   the access result, and an error in it ends the call before the request is read. */
static RTS_RESULT ExportDeleteMove(RTS_UI16 usService, BINTAGREADER *pReader, BINTAGWRITER *pWriter, RTS_RESULT r)
{
    X509Request q;
    RTS_HANDLE hCert;
    if (r == ERR_OK)
        r = ReadRequest(pReader, usService, &q);
    /* Checked before the search, so a move without a destination changes nothing in the store. */
    if (r == ERR_OK && usService == 4 && !q.hasDest)
        r = ERR_PARAMETER;
    if (r != ERR_OK)
        return r;
    hCert = Search(&q, &r);
    /* The search can end without an error and without a match; that case becomes ERR_NO_OBJECT. */
    if (RTS_HANDLE_IS_BAD(hCert))
        return r != ERR_OK ? r : ERR_NO_OBJECT;
    if (usService == 2) {
        r = WriteFromStore(pWriter, 5, hCert);
    } else {
        /* A move is a removal followed by an add at the new level, with hCert kept open so that
           the certificate is still there to add. The key is deleted only when service 3 asks for
           it; a move passes 0. */
        r = X509CertStoreRemoveCert(s.hCertStoreServices, RTS_INVALID_HANDLE, hCert,
                                    usService == 3 ? q.bDeleteKey : 0);
        if (usService == 4 && r == ERR_OK)
            r = X509CertStoreAddCert(s.hCertStoreServices, RTS_INVALID_HANDLE, hCert, q.destLevel);
    }
    (void)X509CertClose(hCert);
    return r;
}

/* Service 5, readable in parts: without a thumbprint the list begins with the first certificate of
   the level, with one it begins after that certificate. If A and B fit but C doesn't, the reply
   holds A and B with ERR_LIST_CUT, and a request with B's thumbprint goes on at C. */
static RTS_RESULT ListCertsService(BINTAGREADER *pReader, BINTAGWRITER *pWriter)
{
    X509Request q;
    RTS_HANDLE hCert;
    RTS_RESULT r = ReadRequest(pReader, 5, &q);
    if (r != ERR_OK)
        return r;
    if (q.hasThumb) {
        RTS_HANDLE hFound = Search(&q, &r);
        if (RTS_HANDLE_IS_BAD(hFound))
            return r != ERR_OK ? r : ERR_NO_OBJECT;
        /* hFound must still be open here, as it marks the position in the store. */
        hCert = X509CertStoreGetNextCert(s.hCertStoreServices, RTS_INVALID_HANDLE, hFound, &r);
        (void)X509CertClose(hFound);
    } else {
        hCert = X509CertStoreGetFirstCert(s.hCertStoreServices, RTS_INVALID_HANDLE, q.trustLevel, &r);
    }
    /* Past the last certificate the walk simply ends. */
    if (RTS_HANDLE_IS_BAD(hCert))
        return q.trustLevel == RTS_TRUST_NONE ? r : ERR_OK;
    /* Forgets what the lookup left in r; from here on the list either completes or is cut. */
    r = ERR_OK;
    while (!RTS_HANDLE_IS_BAD(hCert)) {
        BINTAGSAVEPOINT sp;
        RTS_HANDLE hNext;
        RTS_RESULT rr;
        (void)BTagWriterCreateSavepoint(pWriter, &sp);
        /* DER form and thumbprint belong together. When one of them fails, the savepoint removes
           both, so no half entry is sent. */
        if (WriteFromStore(pWriter, 5, hCert) != ERR_OK || WriteFromStore(pWriter, 4, hCert) != ERR_OK) {
            (void)BTagWriterRestoreSavepoint(pWriter, &sp);
            (void)X509CertClose(hCert);
            return ERR_LIST_CUT;
        }
        /* The next certificate is found from the current one, so that is closed only afterwards. */
        hNext = X509CertStoreGetNextCert(s.hCertStoreServices, RTS_INVALID_HANDLE, hCert, &rr);
        (void)X509CertClose(hCert);
        hCert = hNext;
    }
    return r;
}

/* Keeps the first error of a series of writes, so WriteUseCase can go on without testing each step
   and still report what went wrong first. */
static RTS_RESULT FirstError(RTS_RESULT *pFirst, RTS_RESULT r)
{
    if (*pFirst == ERR_OK)
        *pFirst = r;
    return r;
}

static void WriteOid(BINTAGWRITER *w, RTS_UI32 tag, const RtsOID *pOid, RTS_RESULT *pFirst)
{
    char text[56];
    /* Offers 55 of the 56 bytes, which leaves the last one for the terminator. */
    RtsByteString b = {0, 55, (RTS_UI8 *)text, 0};
    memset(text, 0, sizeof text);
    /* An OID that can't be turned into text is written as an empty tag, so it still pairs with the
       value tag that follows. */
    if (RtsOIDGetID(pOid, &b) != ERR_OK)
        text[0] = '\0';
    text[sizeof text - 1] = '\0';
    (void)FirstError(pFirst, WriteText(w, tag, text));
}

/* Writes one use case and returns the first error. It undoes nothing itself: ListUseCasesService
   takes the entry back through its savepoint. The caller holds the use case lock. */
static RTS_RESULT WriteUseCase(BINTAGWRITER *w, CertApplication *u)
{
    RTS_RESULT first = ERR_OK;
    RtsX509CertInfo *ci = &u->certInfo;
    char name[33];
    RTS_UI32 i;
    RTS_HANDLE hCert;
    RTS_RESULT r;
    (void)FirstError(&first, BTagWriterStartTag(w, TAG_USE_CASE, align40, 0));
    (void)FirstError(&first, WriteData(w, 3, &u->ui32ID, 4));
    memset(name, 0, sizeof name);
    /* A component without a name is shown by its number in hex, so an ID of 18 reads "0x12". */
    if (CMGetCmpName(u->cmpID, name, 32) != ERR_OK || name[0] == '\0')
        (void)snprintf(name, sizeof name, "0x%x", (unsigned)u->cmpID);
    (void)FirstError(&first, WriteText(w, 22, name));
    if (u->UseCaseName != NULL)
        (void)FirstError(&first, WriteText(w, 10, u->UseCaseName));
    if (u->UseCaseDescription != NULL)
        (void)FirstError(&first, WriteText(w, 11, u->UseCaseDescription));
    /* Each subject entry is a pair, tag 12 for the OID and tag 13 for the value. A missing value
       is written empty to keep the pairs in step. */
    for (i = 0; i < ci->subject.numOfEntries; i++) {
        WriteOid(w, 12, &ci->subject.entries[i].id, &first);
        (void)FirstError(&first, WriteText(w, 13, ci->subject.entries[i].value != NULL ? ci->subject.entries[i].value
                                                                                         : ""));
    }
    for (i = 0; i < ci->numOfAltNames; i++) {
        RtsX509AltName *a = &ci->pAltNames[i];
        char ip[20];
        /* The tag number tells the reader the kind of name; kinds without a case are left out. */
        switch (a->valueType) {
        case RTS_X509_ALTNAME_EMAIL:
            (void)FirstError(&first, WriteText(w, 14, a->value.pEmail != NULL ? a->value.pEmail : ""));
            break;
        case RTS_X509_ALTNAME_DNS:
            (void)FirstError(&first, WriteText(w, 15, a->value.pDnsName != NULL ? a->value.pDnsName : ""));
            break;
        case RTS_X509_ALTNAME_URI:
            (void)FirstError(&first, WriteText(w, 16, a->value.pUri != NULL ? a->value.pUri : ""));
            break;
        case RTS_X509_ALTNAME_IP:
            if (SysSockInetNtoa(&a->value.ipAddress, ip, (int)sizeof ip) != ERR_OK)
                ip[0] = '\0';
            (void)FirstError(&first, WriteText(w, 18, ip));
            break;
        case RTS_X509_ALTNAME_RID:
            WriteOid(w, 19, &a->value.registerdID, &first);
            break;
        default:
            break;
        }
    }
    /* Left out when no usage bit is set, so a missing tag means none. */
    if (ci->keyUsage != 0)
        (void)FirstError(&first, WriteData(w, 20, &ci->keyUsage, 4));
    for (i = 0; i < ci->numOfExKeyUsages; i++)
        WriteOid(w, 21, &ci->pExKeyUsages[i], &first);
    /* The address of the use case serves as the handle under which its certificate is registered.
       Without a certificate the entry has no tag 4. */
    hCert = X509CertStoreGetRegisteredCert(s.hCertStoreServices, (RTS_HANDLE)u, &r);
    if (!RTS_HANDLE_IS_BAD(hCert)) {
        (void)WriteFromStore(w, 4, hCert); /* its errors don't count */
        (void)X509CertClose(hCert);
    }
    if (u->bGeneratingSelfSigned)
        (void)FirstError(&first, WriteData(w, 25, NULL, 0));
    if (u->bGeneratingCSR)
        (void)FirstError(&first, WriteData(w, 26, NULL, 0));
    (void)FirstError(&first, BTagWriterEndTag(w, TAG_USE_CASE));
    return first;
}

/* Service 6, cut and continued like service 5, but with a use case ID in place of the thumbprint. */
static RTS_RESULT ListUseCasesService(BINTAGREADER *pReader, BINTAGWRITER *pWriter)
{
    X509Request q;
    CertApplication *u;
    RTS_RESULT r = ReadRequest(pReader, 6, &q), rr;
    if (r != ERR_OK)
        return r;
    /* Held for the whole walk, so that no use case disappears while its strings are being copied
       into the reply. */
    CertApplicationLock();
    for (u = CertApplicationGetFirst(&rr); u != NULL; u = CertApplicationGetNext(u, &rr)) {
        BINTAGSAVEPOINT sp;
        /* The ID sent is the last one the client already has: with 3, the list takes up IDs from 4
           on. */
        if (q.hasUseCase && u->ui32ID <= q.useCase)
            continue;
        (void)BTagWriterCreateSavepoint(pWriter, &sp);
        if (WriteUseCase(pWriter, u) != ERR_OK) {
            (void)BTagWriterRestoreSavepoint(pWriter, &sp);
            r = ERR_LIST_CUT;
            break;
        }
    }
    CertApplicationUnlock();
    return r;
}

/* For a record whose job never started; Release itself expects the pool's lock to be held. */
static void ReleaseOperation(AsyncOperationResult *p)
{
    MemPoolLock(s.hOperationsMemPool);
    Release(p);
    MemPoolUnlock(s.hOperationsMemPool);
}

/* Service 7: claims the use case, makes a record, starts the job and answers with the record's
   handle in tag 27. The outcome is fetched later through service 9. */
static RTS_RESULT CreateSelfSignedService(BINTAGREADER *pReader, BINTAGWRITER *pWriter, RTS_UI32 ulChannelId,
                                          RTS_RESULT r)
{
    X509Request q;
    CertApplication *u;
    AsyncOperationResult *p;
    RTS_RESULT rr;
    RTS_UI64 now;
    if (r == ERR_OK)
        r = ReadRequest(pReader, 7, &q);
    if (r != ERR_OK)
        return r;
    CertApplicationLock();
    /* A request without tag 3 matches no use case, and the walk ends with NULL. */
    for (u = CertApplicationGetFirst(&rr); u != NULL && !(q.hasUseCase && u->ui32ID == q.useCase);
         u = CertApplicationGetNext(u, &rr)) {
    }
    if (u == NULL) {
        CertApplicationUnlock();
        return ERR_OK;
    }
    /* One job per use case. Test and claim happen under the same lock, so of two requests at the
       same time one gets ERR_PENDING. */
    if (u->bGeneratingSelfSigned) {
        CertApplicationUnlock();
        return ERR_PENDING;
    }
    u->bGeneratingSelfSigned = 1;
    CertApplicationUnlock();
    /* Made before the job starts, since the job needs it as callback parameter and might finish at
       once. */
    p = GetAsyncResult(X509_OPERATION_SELF_SIGNED, ulChannelId, u);
    if (p == NULL)
        r = ERR_FAILED;
    if (r == ERR_OK) {
        RTS_SYSTIME t = 0;
        (void)SysTimeRtcHighResGet(&t);
        /* Start and end of validity are derived from the same moment. Missing days or 0 give 365
           days. */
        now = (RTS_UI64)t;
        u->certInfo.notBefore = now;
        (void)AddDays(&now, q.hasDays && q.days != 0 ? (RTS_I32)q.days : 365, &u->certInfo.notAfter);
        r = X509CertCreateSelfSignedAsync(s.hCertStoreServices, RTS_INVALID_HANDLE, &u->certInfo,
                                          q.hasKeyLength ? q.keyLength : 0, p, FinishedSelfSignedCallback);
    }
    if (r != ERR_OK) {
        /* Nothing runs: the use case is free again and no record waits for a job. */
        CertApplicationLock();
        /* Without this the use case would answer ERR_PENDING to all later requests. */
        u->bGeneratingSelfSigned = 0;
        CertApplicationUnlock();
        if (p != NULL)
            ReleaseOperation(p);
        return r;
    }
    (void)WriteData(pWriter, 27, &p->ui32Handle, 4);
    return ERR_OK;
}

/* Entry of the certificate services 1 to 7 and 9. It returns ERR_OK once its arguments are usable;
   the service's own outcome travels in the result tag. ulCount of the send buffer comes in as the
   room and leaves as the reply's length, 0 for no reply. */
RTS_RESULT X509ServiceHandler(RTS_UI32 ulChannelId, HEADER_TAG *pHeaderTag, PROTOCOL_DATA_UNIT pduData,
                              PROTOCOL_DATA_UNIT *pduSendBuffer)
{
    BINTAGWRITER writer;
    BINTAGREADER reader;
    RTS_UI8 *pResult = NULL;
    RTS_RESULT r = ERR_OK, access = ERR_OK;
    RTS_UI16 svc;
    if (pHeaderTag == NULL || pduData.pData == NULL || pduSendBuffer == NULL || pduSendBuffer->pData == NULL ||
        pduSendBuffer->ulCount == 0)
        return ERR_FAILED;
    svc = pHeaderTag->usService;
    if (svc == 0 || svc == 8 || svc > 9) {
        pduSendBuffer->ulCount = 0; /* no service: no reply */
        return ERR_OK;
    }
    SetUp();
    if (BTagWriterInit(&writer, pduSendBuffer->pData, pduSendBuffer->ulCount + BTAG_SERVICE_HEADER_SIZE) != ERR_OK ||
        BTagReaderInit(&reader, pduData.pData, pduData.ulCount) != ERR_OK) {
        pduSendBuffer->ulCount = 0;
        return ERR_OK;
    }
    /* Changing the store and starting work need the dispatcher's permission for the channel. */
    if (svc == 1 || svc == 3 || svc == 4 || svc == 7)
        access = s.pfAccessCheck == NULL || s.pfAccessCheck(ulChannelId, svc) != ERR_OK ? ERR_NO_ACCESS_RIGHTS
                                                                                         : ERR_OK;
    if (svc == 1) {
        r = ImportCertService(&reader, &writer, access);
    } else {
        /* Reserved before the service runs, so the result precedes the content. If it fails, the
           service still runs and StoreResult skips the result. */
        if (ReserveResult(&writer, &pResult) != ERR_OK)
            pResult = NULL;
        switch (svc) {
        case 2:
        case 3:
        case 4:
            r = ExportDeleteMove(svc, &reader, &writer, access);
            break;
        case 5:
            r = ListCertsService(&reader, &writer);
            break;
        case 6:
            r = ListUseCasesService(&reader, &writer);
            break;
        case 7:
            r = CreateSelfSignedService(&reader, &writer, ulChannelId, access);
            break;
        case 9: {
            /* A missing operation or handle is searched as NO_VALUE, and an operation of that
               number is not recorded, so the answer is ERR_INVALID_HANDLE. */
            X509Request q;
            r = ReadRequest(&reader, 9, &q);
            if (r == ERR_OK)
                r = GetStatus(q.hasOperation ? q.operation : NO_VALUE, q.hasHandle ? q.statusHandle : NO_VALUE,
                              ulChannelId);
            break;
        }
        default:
            break;
        }
        StoreResult(pResult, r);
    }
    /* Sets the final length; a reply that can't be finished is not sent. */
    if (BTagWriterFinish(&writer, NULL, &pduSendBuffer->ulCount) != ERR_OK)
        pduSendBuffer->ulCount = 0;
    return ERR_OK;
}
