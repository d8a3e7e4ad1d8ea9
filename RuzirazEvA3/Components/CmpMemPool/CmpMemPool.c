/* CmpMemPool.c: the component frame and its hooks. */
#include "CmpMemPool.h"
#include "MemPoolInternal.h"

#include <string.h>

CmpMemPoolState g_CmpMemPool = {0, RTS_INVALID_HANDLE, {0}};

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2);
static int EntryInit(INIT_STRUCT *pInit);
RTS_DEFAULT_IMPORT
RTS_NO_INSTANCES
RTS_COMPONENT_ENTRY(CmpMemPool, CMPID_CmpMemPool, 0x0305110A)

void MemPoolStateReset(void)
{
    memset(&g_CmpMemPool, 0, sizeof(g_CmpMemPool));
    g_CmpMemPool.hMemPoolHashTables = RTS_INVALID_HANDLE;
}

static int EntryInit(INIT_STRUCT *pInit)
{
    (void)pInit;
    MemPoolStateReset();
    return 0;
}

static RTS_RESULT OnInitSystem(void)
{
    RTS_RESULT r = ERR_OK;
    __atomic_store_n(&g_CmpMemPool.bInitDone, 1, __ATOMIC_RELEASE);
    if (g_CmpMemPool.hMemPoolHashTables == RTS_INVALID_HANDLE)
        g_CmpMemPool.hMemPoolHashTables = MemPoolCreateStatic(
            sizeof(MemPoolHashTable), sizeof(g_CmpMemPool.hashTableBuffer), g_CmpMemPool.hashTableBuffer, &r);
    return r;
}

static RTS_RESULT HookFunction(RTS_UI32 ulHook, RTS_UINTPTR ulParam1, RTS_UINTPTR ulParam2)
{
    (void)ulParam1;
    (void)ulParam2;
    switch (ulHook)
    {
    case CH_INIT_SYSTEM:
        return OnInitSystem();
    case CH_EXIT:
        if (g_CmpMemPool.hMemPoolHashTables != RTS_INVALID_HANDLE)
            (void)MemPoolDelete(g_CmpMemPool.hMemPoolHashTables, "CmpMemPool");
        g_CmpMemPool.hMemPoolHashTables = RTS_INVALID_HANDLE;
        return ERR_OK;
    case CH_EXIT_SYSTEM:
        __atomic_store_n(&g_CmpMemPool.bInitDone, 0, __ATOMIC_RELEASE);
        return ERR_OK;
    default:
        return ERR_OK;
    }
}
