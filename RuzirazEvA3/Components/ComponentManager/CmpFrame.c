/* CmpFrame.c: LogAdd over a replaceable sink, the OS hook probe and the class frame. */
#include "CmpFrame.h"

#include <stdio.h>
#include <string.h>

static RTS_RESULT DefaultSink(RTS_HANDLE hLogger, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                              const char *pszInfo, va_list *pargList)
{
    /* Without a logger, only what someone must see goes out: warnings, errors, exceptions. */
    (void)hLogger;
    (void)iInfoID;
    if ((iClassID & (LOG_WARNING | LOG_ERROR | LOG_EXCEPTION)) == 0 || pszInfo == NULL)
        return ERR_OK;
    fprintf(stderr, "[cmp %u class %d err %u] ", (unsigned)cmpId, (int)iClassID, (unsigned)iErrorID);
    vfprintf(stderr, pszInfo, *pargList);
    fputc('\n', stderr);
    return ERR_OK;
}

static PF_RTS_LOG_SINK s_pfSink = DefaultSink;
static PF_RTS_OS_HOOK_PROBE s_pfProbe = NULL;

PF_RTS_LOG_SINK RtsLogSetSink(PF_RTS_LOG_SINK pfSink)
{
    return __atomic_exchange_n(&s_pfSink, pfSink != NULL ? pfSink : DefaultSink, __ATOMIC_ACQ_REL);
}

RTS_RESULT LogAdd(RTS_HANDLE hLogger, CMPID cmpId, RTS_I32 iClassID, RTS_RESULT iErrorID, RTS_I32 iInfoID,
                  const char *pszInfo, ...)
{
    PF_RTS_LOG_SINK pfSink = __atomic_load_n(&s_pfSink, __ATOMIC_ACQUIRE);
    RTS_RESULT r;
    va_list args;
    va_start(args, pszInfo);
    r = pfSink(hLogger, cmpId, iClassID, iErrorID, iInfoID, pszInfo, &args);
    va_end(args);
    return r;
}

PF_RTS_OS_HOOK_PROBE RtsSetOSHookProbe(PF_RTS_OS_HOOK_PROBE pfProbe)
{
    return __atomic_exchange_n(&s_pfProbe, pfProbe, __ATOMIC_ACQ_REL);
}

void RtsOSHookReached(CMPID cmpId, RTS_UI32 ulHook)
{
    PF_RTS_OS_HOOK_PROBE pfProbe = __atomic_load_n(&s_pfProbe, __ATOMIC_ACQUIRE);
    if (pfProbe != NULL)
        pfProbe(cmpId, ulHook);
}

/* ---- classes ---- */

RTS_UI32 RtsClassAddRef(IBase *pBase)
{
    return pBase == NULL ? 0 : (RTS_UI32)++pBase->iRefCount;
}

RTS_UI32 RtsClassRelease(IBase *pBase)
{
    return pBase == NULL ? 0 : (RTS_UI32)--pBase->iRefCount;
}

IBase *RtsClassCreate(const RTS_CLASS *pClass, CLASSID cid, RTS_RESULT *pResult)
{
    IBase *pBase;
    RTS_SIZE i;
    if (pClass == NULL || cid != pClass->classId)
        return NULL;
    pBase = pClass->pfAlloc(pClass, pResult);
    if (pBase == NULL)
        return NULL;
    pBase->AddRef = RtsClassAddRef;
    pBase->Release = RtsClassRelease;
    pBase->QueryInterface = pClass->pfQueryInterface;
    pBase->ClassId = pClass->classId;
    pBase->iRefCount += pClass->iInitialRefs;
    for (i = 0; i < pClass->nItfs; i++) {
        const RTS_CLASS_ITF *itf = &pClass->pItfs[i];
        char *copy = (char *)pBase + itf->offset;
        memcpy(copy, itf->pRecord, itf->size);
        memcpy(copy, &pBase, sizeof pBase);
    }
    if (pResult != NULL)
        *pResult = ERR_OK;
    return pBase;
}

RTS_RESULT RtsClassDelete(const RTS_CLASS *pClass, IBase *pBase)
{
    if (pClass == NULL || pClass->pfFree == NULL)
        return ERR_NOTIMPLEMENTED;
    if (pBase == NULL)
        return pClass->nullDeleteResult;
    return pClass->pfFree(pClass, pBase);
}

void *RtsClassQueryInterface(const RTS_CLASS *pClass, IBase *pBase, ITFID iid, RTS_RESULT *pResult)
{
    void *itf = NULL;
    RTS_SIZE i;
    if (pBase != NULL && iid == 0)
        itf = pBase;
    for (i = 0; pBase != NULL && itf == NULL && i < pClass->nItfs; i++)
        if (pClass->pItfs[i].iid == iid)
            itf = (char *)pBase + pClass->pItfs[i].offset;
    if (itf == NULL) {
        if (pResult != NULL && pClass->unknownResult != RTS_CLASS_RESULT_UNTOUCHED)
            *pResult = pClass->unknownResult;
        return NULL;
    }
    if (itf == pBase || (pClass->flags & RTS_CLASS_ITF_NOREF) == 0)
        pBase->iRefCount++;
    if (pResult != NULL && pClass->unknownResult != RTS_CLASS_RESULT_UNTOUCHED)
        *pResult = ERR_OK;
    return itf;
}
