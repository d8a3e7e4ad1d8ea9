/* CmpFrame.c: LogAdd over a replaceable sink, and the OS hook probe. */
#include "CmpFrame.h"

#include <stdio.h>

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
